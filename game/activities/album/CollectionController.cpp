/*
 * Runs the species album as two states. Init starts a routine that makes one card per frame and
 * moves straight on to idle, where species info can be opened while cards are still appearing.
 * Sorting and filtering are attached only once the routine has finished, so they work on the
 * complete set. The cards are kept in creation order in m_collectionViews, with m_cardIndex
 * mapping a species id to its place there; sorting changes only the sibling order of the objects,
 * never these two.
 */
#include "game/activities/album/CollectionController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/PopupService.h"
#include "game/activities/album/CollectionItemView.h"
#include "game/activities/album/CollectionView.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <algorithm>
#include <set>

namespace Murro
{
    using CoreFramework::GlobalDirector;

    // The services found here may be missing; the methods that use them check for null first.
    CollectionController::CollectionController(CoreFramework::LocalDirector* localDirector, CollectionView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
    }

    CollectionController::~CollectionController() = default;

    bool CollectionController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    // Gives null both for a species without a card and for a card whose handle no longer yields an
    // object, so callers check one result.
    CollectionItemView* CollectionController::Card(const std::string& animalID) const
    {
        auto found = m_cardIndex.find(animalID);
        return found == m_cardIndex.end() ? nullptr : m_collectionViews[found->second].second.Get();
    }

    void CollectionController::OnConstructed()
    {
        // Both states are registered before the first action is executed, so that entering init
        // already finds its callback.
        m_fsm.RegisterStateCallback(k_stateInit, [this] { EnterStateInit(); }, nullptr, [this] { ExitStateInit(); });
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.ExecuteAction(k_actionNext);
    }

    void CollectionController::OnDispose()
    {
        // Stopped first, so that no further card is made while the subscriptions are being taken
        // down.
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_routine = {};
        // Leaving idle does the same removals; the two flags make it harmless whichever comes
        // first.
        UnregisterSortOptions();
        if (m_infoSubscribed)
            if (CollectionView* view = m_view.Get()) view->OnInfoRequested.Remove(this, &CollectionController::OnInfoRequested);
        m_infoSubscribed = false;
        SceneFSMController::OnDispose();
    }

    void CollectionController::PlayNeutral() const
    {
        if (m_audioService) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonNeutral);
    }

    // --- states ---

    void CollectionController::EnterStateInit()
    {
        RegisterBackButton();
        std::weak_ptr<CoreFramework::Controller> weak = weak_from_this();
        // The callback holds a weak pointer because it runs frames later, when the album may
        // already be closed. A strong one would keep the controller alive for as long as the
        // routine exists.
        m_routine = GlobalDirector::ExecuteRoutine(StaggerCreateCollection([weak] {
            std::shared_ptr<CoreFramework::Controller> live = weak.lock();
            if (live && !live->IsDisposed()) static_cast<CollectionController*>(live.get())->RegisterSortOptions();
        }));
        m_fsm.ExecuteAction(k_actionNext);
    }

    void CollectionController::ExitStateInit() { UnregisterBackButton(); }

    void CollectionController::EnterStateIdle()
    {
        RegisterBackButton();
        // The flag keeps a repeated entry from subscribing twice, which would open the info for
        // one request more than once.
        if (CollectionView* view = m_view.Get(); view && !m_infoSubscribed)
        {
            view->OnInfoRequested.Add(this, &CollectionController::OnInfoRequested);
            m_infoSubscribed = true;
        }
    }

    void CollectionController::ExitStateIdle()
    {
        UnregisterBackButton();
        if (CollectionView* view = m_view.Get(); view && m_infoSubscribed) view->OnInfoRequested.Remove(this, &CollectionController::OnInfoRequested);
        m_infoSubscribed = false;
        UnregisterSortOptions();
    }

    // --- the cards ---

    Platform::Routine CollectionController::StaggerCreateCollection(Platform::Action callback)
    {
        // The controller may be disposed or destroyed during any wait, so after one the routine
        // reaches members only through a freshly locked pointer and not through its own this.
        std::weak_ptr<CoreFramework::Controller> weak = weak_from_this();
        const std::vector<std::string> order = GetBiomeOrder(true);
        // Reserves room for the listed ids, an upper limit: unknown and repeated species get no
        // card.
        if (CollectionView* view = m_view.Get())
            if (CoreFramework::AutoGridLayout* grid = view->CollectionContent()) grid->ReserveItemCount(static_cast<int>(order.size()));
        int index = 0;
        for (const std::string& id : order)
        {
            std::shared_ptr<CoreFramework::Controller> live = weak.lock();
            if (!live || live->IsDisposed()) co_return;
            auto* self = static_cast<CollectionController*>(live.get());
            std::shared_ptr<AnimalData> data = self->m_animalService ? self->m_animalService->GetAnimalData(id) : nullptr;
            if (!data)
            {
                Platform::Log::Warning("Species album: no species \"" + id + "\", no card");
                // Skipping goes past the wait below, so an id without a card costs neither a frame
                // nor a background index.
                continue;
            }
            if (self->m_cardIndex.count(id))
            {
                Platform::Log::Warning("Species album: \"" + id + "\" is listed by two enclosures; one card, at its first place");
                continue;
            }
            if (CollectionItemView* card = self->CreateCollectionItem(*data, index))
            {
                // The size is read before the append and is therefore the place the new card is
                // about to take: 0 for the first one.
                self->m_cardIndex[id] = self->m_collectionViews.size();
                self->m_collectionViews.emplace_back(id, card);
                ++index;
            }
            // Released before the wait; held across it, this reference would itself keep the
            // controller alive and the check at the top of the loop could not see it go.
            live.reset();
            co_await Platform::WaitForNextFrame{};
        }
        std::shared_ptr<CoreFramework::Controller> live = weak.lock();
        if (!live || live->IsDisposed()) co_return;
        // Forgets the finished routine before calling back, so that a later dispose has no stale
        // one to stop.
        static_cast<CollectionController*>(live.get())->m_routine = {};
        if (callback) callback();
    }

    // Makes one card under the view's holder and fills it from the services. It returns null when
    // the animal service, the view or the template's card component is missing; the routine then
    // records nothing and goes on with the next species.
    CollectionItemView* CollectionController::CreateCollectionItem(const AnimalData& animalData, int index)
    {
        CollectionView* view = m_view.Get();
        if (!m_animalService || !view) return nullptr;
        const std::string status = m_animalService->GetSpeciesEndangerment(animalData.m_id);
        Platform::GameObject* object = Platform::Resources::Instantiate(k_collectionTemplatePath, view->CollectionHolder());
        CollectionItemView* card = object ? object->GetComponent<CollectionItemView>() : nullptr;
        if (!card)
        {
            Platform::Log::Error("Species album: the card template has no card view");
            return nullptr;
        }
        object->SetName(animalData.m_id);
        view->RegisterCollectionItem(*card);
        card->SetAnimal(animalData, status, m_animalService->GetEndangermentProgress(animalData));
        // A species found neither as an adult nor as a baby gets an empty name, so its card does
        // not give the name away.
        card->SetName(m_animalService->IsAnimalOrBabyDiscovered(animalData.m_id) ? GameTextIdentifiers::LocaliseAnimal(animalData.m_id) : std::string());
        std::shared_ptr<CategoryData> category = m_categoryService ? m_categoryService->GetAnimalCategory(animalData.m_id) : nullptr;
        // The variant cycles through 0, 1, 2 over the cards made so far, across enclosures: the
        // fourth card gets 0 again even when it opens a new enclosure.
        if (category) card->SetBackground(category->m_type, index % 3);
        RefreshCollectionItem(*card, animalData.m_id);
        return card;
    }

    // Sets the badges and then exactly one state, the strongest first: captured, discovered,
    // locked. A discovered mythical form counts as captured even when the regular animal was never
    // caught. It can be called again at any time to bring a card up to date.
    void CollectionController::RefreshCollectionItem(CollectionItemView& collectionItemView, const std::string& animalID)
    {
        if (!m_animalService) return;
        const bool mythical = m_animalService->IsAnimalDiscovered(AnimalData::GetMythicalID(animalID));
        collectionItemView.ShowMythical(mythical);
        collectionItemView.ShowBaby(m_animalService->GetBorn(animalID) > 0);
        if (mythical || m_animalService->GetAnimalCaptured(animalID) > 0) collectionItemView.SetCaptured();
        else if (m_animalService->IsAnimalDiscovered(animalID)) collectionItemView.SetDiscovered();
        else collectionItemView.SetLocked();
    }

    // Lists the species enclosure by enclosure. Without progress only the enclosures are reversed,
    // not the species inside them: A with a1, a2 and B with b1, b2 give b1, b2, a1, a2. A species
    // of two enclosures appears twice, which the card routine has to handle.
    std::vector<std::string> CollectionController::GetBiomeOrder(bool progress) const
    {
        std::vector<std::string> order;
        if (!m_categoryService) return order;
        std::vector<std::shared_ptr<CategoryData>> categories = m_categoryService->GetAccessibleCategories();
        if (!progress) std::reverse(categories.begin(), categories.end());
        for (const auto& category : categories)
            if (category) order.insert(order.end(), category->m_regulars.begin(), category->m_regulars.end());
        return order;
    }

    // Counts the animals of each card's group at the time of the call. The stable sort leaves
    // equal counts in album order, but the reversal for the decreasing order turns them round too:
    // a 2, b 5, c 2 give a, c, b when increasing and b, c, a when decreasing. Without the animal
    // service every count is 0.
    std::vector<std::string> CollectionController::GetPopulationOrder(bool increasing) const
    {
        std::vector<std::pair<int32_t, std::string>> counted;
        counted.reserve(m_collectionViews.size());
        for (const auto& entry : m_collectionViews)
            counted.emplace_back(m_animalService ? m_animalService->GetAnimalCount(AnimalService::GetAnimalGroup(entry.first)) : 0, entry.first);
        std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> order;
        order.reserve(counted.size());
        for (auto& entry : counted) order.push_back(std::move(entry.second));
        if (!increasing) std::reverse(order.begin(), order.end());
        return order;
    }

    // The position advances only for an id that has a card, so skipped species leave no holes in
    // the sibling order.
    void CollectionController::SortItems(const std::vector<std::string>& orderedKeys)
    {
        int position = 0;
        for (const std::string& id : orderedKeys)
            if (CollectionItemView* card = Card(id)) card->GetGameObject().SetSiblingIndex(position++);
    }

    // --- sorting and filtering ---

    void CollectionController::RegisterSortOptions()
    {
        CollectionView* view = m_view.Get();
        // The card routine calls this when it ends, and by then the album may have left idle;
        // attaching then would leave sorting active outside the state that removes it.
        if (!view || m_sortRegistered || !InState(k_stateIdle)) return;
        view->OnSortByNameRequested.Add(this, &CollectionController::OnSortByNameRequested);
        view->OnSortByBiomeRequested.Add(this, &CollectionController::OnSortByBiomeRequested);
        view->OnSortByPopulationRequested.Add(this, &CollectionController::OnSortByPopulationRequested);
        view->OnFilterToggled.Add(this, &CollectionController::OnFilterToggled);
        m_sortRegistered = true;
    }

    void CollectionController::UnregisterSortOptions()
    {
        CollectionView* view = m_view.Get();
        // Returns when nothing is attached, so both leaving idle and disposing may call it.
        if (!view || !m_sortRegistered) return;
        view->OnSortByNameRequested.Remove(this, &CollectionController::OnSortByNameRequested);
        view->OnSortByBiomeRequested.Remove(this, &CollectionController::OnSortByBiomeRequested);
        view->OnSortByPopulationRequested.Remove(this, &CollectionController::OnSortByPopulationRequested);
        view->OnFilterToggled.Remove(this, &CollectionController::OnFilterToggled);
        m_sortRegistered = false;
    }

    void CollectionController::OnSortByNameRequested(bool alphabetical)
    {
        PlayNeutral();
        if (CollectionView* view = m_view.Get())
        {
            // The chosen sort's marker follows the requested direction and the other two are
            // reset, so at most one of the three is set.
            view->ShowReverseName(alphabetical);
            view->ShowReverseBiome(false);
            view->ShowReversePopulation(false);
        }
        std::vector<std::string> order;
        order.reserve(m_collectionViews.size());
        for (const auto& entry : m_collectionViews) order.push_back(entry.first);
        // Compares the species ids, the keys the cards are stored under.
        std::sort(order.begin(), order.end());
        if (!alphabetical) std::reverse(order.begin(), order.end());
        SortItems(order);
    }

    void CollectionController::OnSortByBiomeRequested(bool progress)
    {
        PlayNeutral();
        if (CollectionView* view = m_view.Get())
        {
            view->ShowReverseName(false);
            view->ShowReverseBiome(progress);
            view->ShowReversePopulation(false);
        }
        // The list comes from the enclosures and not from the cards, so it may name species
        // without one; SortItems passes over them.
        SortItems(GetBiomeOrder(progress));
    }

    void CollectionController::OnSortByPopulationRequested(bool increasing)
    {
        PlayNeutral();
        if (CollectionView* view = m_view.Get())
        {
            view->ShowReverseName(false);
            view->ShowReverseBiome(false);
            view->ShowReversePopulation(increasing);
        }
        SortItems(GetPopulationOrder(increasing));
    }

    // Switching the filter on hides the cards whose group has no captured animal; switching it off
    // shows them again and refreshes their state, which may have changed meanwhile. Cards with a
    // captured animal are left alone both ways, since the filter never hid them.
    void CollectionController::OnFilterToggled(bool filterOn)
    {
        PlayNeutral();
        if (!m_animalService) return;
        for (const auto& [id, handle] : m_collectionViews)
        {
            CollectionItemView* card = handle.Get();
            if (!card || m_animalService->GetAnimalCaptured(AnimalService::GetAnimalGroup(id)) > 0) continue;
            card->GetGameObject().SetActive(!filterOn);
            if (!filterOn) RefreshCollectionItem(*card, id);
        }
    }

    // Opens the info popup for one species. An unknown id is logged and ends here, before anything
    // is queued; no popup from the service ends it quietly.
    void CollectionController::OnInfoRequested(const std::string& animalID)
    {
        PlayNeutral();
        std::shared_ptr<AnimalData> data = m_animalService ? m_animalService->GetAnimalData(animalID) : nullptr;
        if (!data) return Platform::Log::Warning("Species album: no species \"" + animalID + "\" to show");
        auto* popup = m_popupService ? m_popupService->QueuePopup<PopupAnimalInfo>(PopupAnimalInfo::k_popupID, true) : nullptr;
        if (!popup) return;
        popup->HideCollectionButton();
        std::shared_ptr<CategoryData> category = m_categoryService ? m_categoryService->GetAnimalCategory(animalID) : nullptr;
        // The enclosure is passed as a plain pointer, null when the species has none; the shared
        // pointer here keeps it alive only until this method returns.
        popup->InitialiseWithAnimal(*data, category.get(), GameUtils::GetAnimalSprite(animalID));
    }
}
