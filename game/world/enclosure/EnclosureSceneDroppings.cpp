// The enclosure scene's droppings (laid, scheduled and cleaned for a coin
// each), the visitors' mood and the coins collected on the card.
#include "game/world/enclosure/EnclosureSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "game/core/GameIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/RentModel.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/characters/ZookeeperController.h"
#include "game/world/enclosure/EnclosureSceneView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace Murro
{
    using namespace DazudodarUvevoro;
    using CoreFramework::GlobalDirector;
    using CoreFramework::RoutineExtension;

    namespace
    {
        // Share of the enclosure's maximum population that the droppings may reach before visitors
        // turn grumpy; UpdateVisitorsMood rounds the result up.
        constexpr float k_grumpyShare = 0.3f;
    }

    void EnclosureSceneController::SpawnDropping(Platform::Vector3 position)
    {
        // Without a factory, or when it makes nothing, the method ends before the list, the
        // request flag and the keeper are touched. Otherwise the dropping is listed as a handle,
        // which reads null once its object is destroyed, and a present keeper gets it queued for
        // cleaning.
        auto* factory = SceneFactory<AnimalFactory>();
        EnclosureSceneView* view = m_view.Get();
        DroppingView* dropping = factory ? factory->CreateDropping(view ? view->ObjectsHolder() : nullptr, position) : nullptr;
        if (!dropping) return;
        if (m_categoryData->IsUnderwater()) dropping->SetUnderwater();
        if (view) view->RegisterDropping(dropping);
        m_droppings.emplace_back(dropping);
        m_requestDrop = true;
        if (m_zookeeperController) m_zookeeperController->QueueDropping(dropping);
    }

    void EnclosureSceneController::SpawnDropping()
    {
        // Picks a random adult that is not disposed and drops at its place. Babies are never
        // drawn, and with no adult left nothing is laid and no sound plays. The list of live
        // adults also keeps the random index within range.
        std::vector<EnclosedController*> adults;
        for (const auto& adult : m_animals)
            if (!adult->IsDisposed()) adults.push_back(adult.get());
        if (adults.empty()) return;
        PlaySound(AudioIdentifiers::k_sfxDropSpawn);
        EnclosedController* adult = adults[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(adults.size())))];
        AnimalView* view = adult->GetAnimalView();
        Platform::GameObject* target = view ? view->DropTarget() : nullptr;
        // The place falls back in steps: the view's drop target, then the view's own position,
        // then a default vector when the adult has no view.
        const Platform::Vector3 position =
            target ? target->GetTransform().Position() : (view ? view->GetGameObject().GetTransform().Position() : Platform::Vector3());
        SpawnDropping(position);
        UpdateVisitorsMood();
    }

    void EnclosureSceneController::ScheduleDrop()
    {
        // Stopping the earlier timer keeps at most one drop pending, however often this is called.
        // The timer does not rearm itself: its callback clears the handle, and a laid dropping
        // raises m_requestDrop.
        RoutineExtension::Stop(m_dropRoutine);
        m_dropRoutine = {};
        std::weak_ptr<EnclosureSceneController> self = Weak();
        if (m_zookeeperController)
        {
            // The keeper cleans these as they come: the stored count stays.
            m_dropRoutine = GlobalDirector::WaitFor(RentModel::k_droppingShort.TotalSeconds(), [self] {
                std::shared_ptr<EnclosureSceneController> scene = self.lock();
                if (!scene || scene->IsDisposed()) return;
                scene->m_dropRoutine = {};
                scene->SpawnDropping();
            });
            return;
        }
        auto* categories = GlobalDirector::FindService<CategoryService>();
        if (!categories) return;
        const Platform::DateTime next = categories->GetNextDroppingDate(m_categoryData->m_id);
        // MaxValue stands for no dropping due. The cap counts listed handles, so with ten of them
        // no timer starts.
        if (next == Platform::DateTime::MaxValue() || static_cast<int>(m_droppings.size()) >= k_maxDroppingsShown) return;
        const double due = (next - Platform::Time::Now()).TotalSeconds();
        const std::string enclosureID = m_categoryData->m_id;
        // The wait is the time left until the due date, but at least five seconds. A dropping due
        // in 40 seconds waits 40; one overdue by 2 seconds gives -2 and waits 5.
        m_dropRoutine = GlobalDirector::WaitFor(std::max(k_minDropDelay, due), [self, enclosureID] {
            std::shared_ptr<EnclosureSceneController> scene = self.lock();
            if (!scene || scene->IsDisposed()) return;
            scene->m_dropRoutine = {};
            // The stored droppings are updated before the new one appears. The keeper's branch
            // above leaves this call out.
            if (auto* rules = GlobalDirector::FindService<CategoryService>()) rules->UpdateDroppings(enclosureID);
            scene->SpawnDropping();
        });
    }

    void EnclosureSceneController::OnDroppingTapped(DroppingView* droppingView, Platform::Vector2 position)
    {
        // Two presses in one frame, or the keeper's cleaning with the
        // player's, reach here twice: only a dropping still lying counts.
        auto found = std::find_if(m_droppings.begin(), m_droppings.end(), [droppingView](const auto& handle) { return handle.Get() == droppingView; });
        if (!droppingView || found == m_droppings.end()) return;
        if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->RemoveDropping(m_categoryData->m_id);
        // The tapped handle is erased first, because the sweep for dead handles below would
        // invalidate the iterator. Both happen before the object is destroyed, so a repeated tap
        // no longer finds it.
        m_droppings.erase(found);
        std::erase_if(m_droppings, [](const auto& handle) { return handle.Get() == nullptr; });
        Platform::Object::Destroy(&droppingView->GetGameObject());
        // Taken after the sweep, so dead handles do not count. With three handles, one dead and
        // one tapped, one remains and this is false. The value is copied into the reward callback
        // and describes the moment of the tap, not of the coin's arrival.
        const bool last = m_droppings.empty();
        PlaySound(AudioIdentifiers::k_sfxDropTap);

        const Platform::Vector3 screen(position.x, position.y, 0);
        if (EnclosureSceneView* view = m_view.Get(); view && view->Canvas())
            ParticleUtils::SpawnParticles(ParticleIdentifiers::k_clean, &view->Canvas()->GetTransform(), screen);
        std::weak_ptr<EnclosureSceneController> self = Weak();
        // The cleaning step of the tutorial waits for the reward's callback and follows only the
        // tap that emptied the list, if the step was not encountered before. Once shown, it wakes
        // the first adult and enters Idle anew.
        TopPanelView::BankRewardScreen(k_dropReward, screen, [self, last] {
            std::shared_ptr<EnclosureSceneController> scene = self.lock();
            if (!scene || scene->IsDisposed()) return;
            auto* tutorial = GlobalDirector::FindService<TutorialService>();
            if (!last || !tutorial || tutorial->IsEncountered(TutorialIdentifiers::k_cleaned)) return;
            tutorial->ShowCleaned([self](bool shown) {
                std::shared_ptr<EnclosureSceneController> live = self.lock();
                if (!shown || !live || live->IsDisposed()) return;
                if (!live->m_animals.empty()) live->m_animals.front()->WakeUp();
                live->m_fsm.ExecuteAction(k_actionReload);
            });
        });
        // Runs after the list has shrunk, so the mood follows the new count.
        UpdateVisitorsMood();
        m_requestDrop = true;
    }

    void EnclosureSceneController::UpdateVisitorsMood()
    {
        // The breeding hut outranks the droppings: while it is occupied visitors are excited or
        // embarrassed, and the droppings are not counted. Without visitors nothing is set.
        auto* visitors = SceneService<VisitorService>();
        if (!visitors || visitors->VisitorCount() <= 0) return;
        auto* categories = GlobalDirector::FindService<CategoryService>();
        std::shared_ptr<BreedingModel> hut = categories ? categories->GetBreedingInfo(m_categoryData->m_id) : nullptr;
        if (hut && hut->IsOccupied())
        {
            if (hut->IsBreedingDone()) visitors->SetMoodExcited();
            else visitors->SetMoodEmbarrassed();
            return;
        }
        // For a maximum population of 12 the limit is ceil(3.6) = 4. The comparison is strict, so
        // four droppings still leave visitors happy and the fifth makes them grumpy.
        const float limit = std::ceil(static_cast<float>(m_categoryData->m_maxPopulation) * k_grumpyShare);
        if (static_cast<float>(m_droppings.size()) > limit) visitors->SetMoodGrumpy();
        else visitors->SetMoodHappy();
    }

    void EnclosureSceneController::OnBankCollected()
    {
        PlaySound(AudioIdentifiers::k_sfxCollectCurrency);
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        if (!tutorial || tutorial->IsTutorialComplete()) return;
        std::weak_ptr<EnclosureSceneController> self = Weak();
        // A new collection restarts the wait, so quick collections lead to one tutorial step.
        // Collecting at 0 and again at 1 second shows it at 2.5 seconds, 1.5 after the last. If
        // the step is shown, Idle is entered anew.
        RoutineExtension::Stop(m_collectRoutine);
        m_collectRoutine = GlobalDirector::WaitFor(k_collectTutorialDelay, [self] {
            std::shared_ptr<EnclosureSceneController> scene = self.lock();
            if (!scene || scene->IsDisposed()) return;
            scene->m_collectRoutine = {};
            auto* steps = GlobalDirector::FindService<TutorialService>();
            if (!steps) return;
            steps->ShowCategoryBanked([self](bool shown) {
                std::shared_ptr<EnclosureSceneController> live = self.lock();
                if (shown && live && !live->IsDisposed()) live->m_fsm.ExecuteAction(k_actionReload);
            });
        });
    }
}
