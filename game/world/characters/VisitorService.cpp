/*
 * Fills the environment with visitors, a tourist and beekeepers from the character factory, and
 * keeps them in one list that the timed events draw from. ServiceUpdate prunes that list, then
 * runs two countdowns: one drops a pickup at a visitor, the other shows a smiley in a speech
 * bubble. OnCompleteInitialisation finds the services and Initialise supplies the environment and
 * the parent object; visitors and tourists can be spawned only after both. Callbacks that may fire
 * late hold a weak pointer to m_alive and give up once OnUnregister has replaced it.
 */
#include "game/world/characters/VisitorService.h"

#include "game/meta/MomentItemView.h"
#include "game/meta/MomentsService.h"
#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/util/DictionaryListExtension.h"
#include "framework/util/RandomUtils.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameUtils.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/park/EnvironmentView.h"
#include "game/world/park/SpeechBubbleView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;

    void VisitorService::ResetStatics()
    {
        // With no id set, SpawnVisitors adds no tourist.
        s_touristEnclosureID.clear();
        OnTouristFound.TakeAll();
    }

    void VisitorService::OnCompleteInitialisation()
    {
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_settingsService = GlobalDirector::FindService<GameSettingsService>();
        if (m_ownerDirector) m_characterFactory = m_ownerDirector->GetFactory<CharacterFactory>();
        // Set before the first schedule, which multiplies the drawn time by it.
        m_timeModifier = 1;
        ScheduleCollectable();
        // Every smiley belongs to the mood its name gives without its last
        // character: "Nice0" and "Nice1" are two of the "Nice" mood.
        for (const std::shared_ptr<Platform::Sprite>& sprite : Platform::Resources::LoadAllSprites(k_smileyFolder))
        {
            const std::string& name = sprite->Name();
            // A shorter name would leave nothing for the mood once its last character is cut.
            if (name.size() < 2) continue;
            m_smileyDictionary[name.substr(0, name.size() - 1)].push_back(sprite);
        }
    }

    void VisitorService::OnUnregister()
    {
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_routine = {};
        // Replacing the token expires the weak pointers held by the tourist's tap handler and the
        // end of a celebration, so neither touches this service afterwards.
        m_alive = std::make_shared<int>(0);
    }

    void VisitorService::Initialise(EnvironmentView* environmentView, Platform::GameObject* visitorsParent)
    {
        m_environmentView = environmentView;
        m_visitorParent = visitorsParent;
    }

    void VisitorService::Prune()
    {
        // Figures can be disposed while still listed. The loops in SpawnCollectable and Celebrate
        // use the entries without a null check and rely on this having run just before.
        std::erase_if(m_visitors, [](const std::shared_ptr<VisitorController>& visitor) { return !visitor || visitor->IsDisposed(); });
    }

    int VisitorService::VisitorCount() const
    {
        // Counts around disposed entries instead of erasing them, so the number is right between
        // two prunings as well.
        return static_cast<int>(std::count_if(m_visitors.begin(), m_visitors.end(), [](const auto& v) { return v && !v->IsDisposed(); }));
    }

    void VisitorService::ScheduleCollectable()
    {
        const CoreFramework::RangeFloat range = m_settingsService ? m_settingsService->VisitorDropTime() : CoreFramework::RangeFloat(5, 15);
        // A draw of 8 seconds with a modifier of 0.5 gives a wait of 4 seconds.
        m_collectableTimer = range.GetRandomValue() * m_timeModifier;
    }

    void VisitorService::SetTimeModifier(float timeModifier)
    {
        m_timeModifier = timeModifier;
        // Draws a fresh wait so that the new modifier counts at once; the time already waited is
        // given up.
        ScheduleCollectable();
    }

    void VisitorService::ServiceUpdate()
    {
        Prune();
        // Comes after the pruning, so that a list of disposed figures counts as empty. Both
        // countdowns stand still while nobody is there.
        if (m_visitors.empty()) return;
        const float delta = Platform::Time::DeltaTime();
        if (m_collectableEnabled)
        {
            m_collectableTimer -= delta;
            if (m_collectableTimer <= 0)
            {
                SpawnCollectable();
                // The wait starts afresh rather than carrying over the overshoot, so one long
                // frame drops a single pickup.
                ScheduleCollectable();
            }
        }
        if (m_speechBubbleEnabled)
        {
            m_bubbleTimer -= delta;
            if (m_bubbleTimer <= 0)
            {
                ShowRandomBubble();
                // Drawn again even when no bubble could be shown, so the next attempt comes after
                // a whole interval and not on the next frame.
                m_bubbleTimer = k_bubbleTimer.GetRandomValue();
            }
        }
    }

    void VisitorService::SpawnCollectable()
    {
        // An empty list must end here: the draw below would have no index to give, and the search
        // takes a remainder by the list's size.
        if (!m_settingsService || m_settingsService->VisitorDropOdds().empty() || m_visitors.empty()) return;
        const std::string id = CoreFramework::DictionaryListExtension::GetWeightedKey(m_settingsService->VisitorDropOdds());
        const size_t chosen = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(m_visitors.size())));
        // The drawn visitor drops, or the next one that stands in the open
        // middle of the screen: a pickup under the bottom bar, the top panel
        // or the banners could not be seen or tapped. With nobody there, the
        // drawn visitor's pickup lands at the nearest open place. The draws
        // stay the same either way, so a seeded run plays on as before.
        CharacterView* view = nullptr;
        // Goes once round the list from the drawn index: with five visitors and index 3 the order
        // is 3, 4, 0, 1, 2.
        for (size_t i = 0; i < m_visitors.size() && !view; ++i)
        {
            CharacterView* candidate = m_visitors[(chosen + i) % m_visitors.size()]->GetCharacterView();
            if (candidate && IsInOpenScreen(candidate->GetGameObject().GetTransform().Position())) view = candidate;
        }
        if (!view) view = m_visitors[chosen]->GetCharacterView();
        if (!view) return;
        const std::string path = CoreFramework::StringFormat::Format(k_collectablePath, id);
        // Checked before the sound, so an id without a template is logged and makes no noise.
        if (!Platform::Resources::HasTemplate(path))
        {
            Platform::Log::Error("Visitors: no pickup " + path + " for the drop odds' \"" + id + "\"; nothing dropped");
            return;
        }
        if (m_audioService) m_audioService->PlaySFXRandom(DazudodarUvevoro::AudioIdentifiers::k_randomVisitor);
        Platform::GameObject* pickup = Platform::Resources::Instantiate(path, m_visitorParent.Get());
        if (!pickup) return;
        pickup->SetName(id);
        // A position already in the open area comes back unchanged, so only the fallback visitor's
        // pickup is shifted.
        pickup->GetTransform().SetPosition(IntoOpenScreen(view->GetGameObject().GetTransform().Position()));
        ++m_dropped;
    }

    bool VisitorService::IsInOpenScreen(Platform::Vector3 position)
    {
        Platform::Camera* camera = Platform::Camera::Main();
        // Without a camera every place counts as open, so drops still work.
        if (!camera) return true;
        const Platform::Vector3 screen = camera->WorldToScreenPoint(position);
        const float width = static_cast<float>(Platform::Screen::Width()), height = static_cast<float>(Platform::Screen::Height());
        // The limits are fractions of the screen and count as inside: a margin of 0.1 on a width
        // of 1000 accepts x from 100 to 900.
        return screen.x >= width * k_openMargin && screen.x <= width * (1 - k_openMargin) && screen.y >= height * k_openBottom &&
               screen.y <= height * k_openTop;
    }

    Platform::Vector3 VisitorService::IntoOpenScreen(Platform::Vector3 position)
    {
        Platform::Camera* camera = Platform::Camera::Main();
        if (!camera || IsInOpenScreen(position)) return position;
        Platform::Vector3 screen = camera->WorldToScreenPoint(position);
        const float width = static_cast<float>(Platform::Screen::Width()), height = static_cast<float>(Platform::Screen::Height());
        // A pixel inside the edges, so that the point is still inside once back in the world.
        screen.x = std::clamp(screen.x, width * k_openMargin + 1, width * (1 - k_openMargin) - 1);
        // std::clamp requires the lower limit not to exceed the upper one, so the open area must
        // stay at least two pixels high, and likewise wide.
        screen.y = std::clamp(screen.y, height * k_openBottom + 1, height * k_openTop - 1);
        const Platform::Vector3 moved = camera->ScreenToWorldPoint(screen);
        // Only x and y follow the shift; the original z keeps the pickup at the visitor's depth.
        return {moved.x, moved.y, position.z};
    }

    void VisitorService::ShowRandomBubble()
    {
        auto smileys = m_smileyDictionary.find(m_currentMood);
        // A mood without loaded smileys shows nothing.
        if (smileys == m_smileyDictionary.end() || smileys->second.empty()) return;
        std::vector<SpeechBubbleView*> candidates;
        for (const std::shared_ptr<VisitorController>& visitor : m_visitors)
        {
            CharacterView* view = visitor ? visitor->GetCharacterView() : nullptr;
            SpeechBubbleView* bubble = view ? view->GetSpeechBubbleView() : nullptr;
            // Bubbles already showing are left out, so a smiley on display is not replaced early.
            if (bubble && !bubble->Showing()) candidates.push_back(bubble);
        }
        if (candidates.empty()) return;
        const auto& sprites = smileys->second;
        SpeechBubbleView* bubble = candidates[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(candidates.size())))];
        bubble->ShowBubble(sprites[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(sprites.size())))]);
    }

    void VisitorService::Track(const std::shared_ptr<VisitorController>& visitor)
    {
        // The size is taken after adding and counts whoever is listed now. With nine listed, one
        // leaving and one arriving makes nine again, so the newcomer waits too.
        m_visitors.push_back(visitor);
        // The third, sixth, ninth figure of the list waits out an idle time first.
        if (m_visitors.size() % static_cast<size_t>(GameUtils::k_stillCharacter) == 0) visitor->m_startMoving = false;
    }

    void VisitorService::SpawnVisitors(int amount, const std::string& enclosureID, float scale)
    {
        EnvironmentView* environment = m_environmentView.Get();
        if (!m_characterFactory || !environment) return;
        for (int i = 0; i < amount; ++i)
        {
            auto visitor = m_characterFactory->CreateVisitorController(m_visitorParent.Get(), environment->GetVisitorPosition());
            // A figure that could not be created is skipped and not tried again, so fewer than the
            // requested amount may appear.
            if (!visitor) continue;
            if (CharacterView* view = visitor->GetCharacterView()) view->SetScale(scale);
            Track(visitor);
        }
        // The tourist comes on top of the amount, and only for the enclosure whose id matches.
        if (!s_touristEnclosureID.empty() && s_touristEnclosureID == enclosureID) SpawnTourist(scale);
    }

    void VisitorService::SpawnTourist(float scale)
    {
        EnvironmentView* environment = m_environmentView.Get();
        if (!m_characterFactory || !environment) return;
        auto tourist = m_characterFactory->CreateTouristController(m_visitorParent.Get(), environment->GetVisitorPosition());
        if (!tourist) return;
        CharacterView* view = tourist->GetCharacterView();
        if (view) view->SetScale(scale);
        // Added without Track, so the tourist is never held back at the start, but it still counts
        // towards the sizes Track checks.
        m_visitors.push_back(tourist);
        if (!view) return;
        // Weak, because a shared pointer stored in the view's own event would keep the controller
        // alive for as long as that handler stays.
        std::weak_ptr<VisitorController> found = tourist;
        std::weak_ptr<int> alive = m_alive;
        view->OnTouchRequested.Add([this, found, alive](Platform::Vector2) {
            std::shared_ptr<VisitorController> touristNow = found.lock();
            // The token is tested before any member is used, and a tourist already disposed
            // ignores further taps.
            if (alive.expired() || !touristNow || touristNow->IsDisposed()) return;
            if (CharacterView* shown = touristNow->GetCharacterView())
                MomentItemView::Spawn(MomentsService::k_momentTourist, nullptr, shown->GetGameObject().GetTransform().Position());
            OnTouristFound.Invoke();
            // The local shared pointer keeps the controller alive once it has left the list, so
            // Dispose can still be called. The moment item was placed earlier, while the view's
            // position could still be read.
            std::erase(m_visitors, touristNow);
            touristNow->Dispose();
        });
    }

    void VisitorService::SpawnBeekeeper(Platform::Vector3 hivePosition)
    {
        if (!m_characterFactory) return;
        // The random offset keeps several beekeepers of one hive from standing on the same spot.
        const Platform::Vector3 position = hivePosition + CoreFramework::RandomUtils::GetRandomVector3(-0.5f, 0.5f);
        auto beekeeper = m_characterFactory->CreateBeekeeper(m_visitorParent.Get(), position);
        if (beekeeper) Track(beekeeper);
    }

    void VisitorService::Celebrate(float seconds)
    {
        m_currentMood = k_moodExcited;
        Prune();
        for (const std::shared_ptr<VisitorController>& visitor : m_visitors) visitor->StartCelebrating();
        // Cancels the end of an earlier celebration: a second call of 5 seconds made 3 seconds
        // into the first lasts until second 8, instead of being cut off at second 5.
        CoreFramework::RoutineExtension::Stop(m_routine);
        std::weak_ptr<int> alive = m_alive;
        m_routine = GlobalDirector::WaitFor(seconds, [this, alive] {
            if (alive.expired()) return;
            // Visitors may have been disposed during the wait, so the list is pruned again. Those
            // who joined meanwhile get StopCelebrating too.
            Prune();
            for (const std::shared_ptr<VisitorController>& visitor : m_visitors) visitor->StopCelebrating();
        });
    }
}
