/*
 * Starts the park's random moments on a timer and pays for the hunts when the player finishes
 * them. TriggerMoment draws a ready moment, tries to start it and always schedules the next
 * attempt. A hunt puts its state in static members of VisitorService or EnclosureSceneController,
 * adds a request and subscribes to the matching static event. The find handler then clears that
 * state, unsubscribes, removes the request and ends in ShowFound, which banks the reward and
 * queues the popup. Because state and events are static, they outlive this service, and it has to
 * detach itself in OnUnregister.
 */
#include "game/meta/MomentsService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/DictionaryListExtension.h"
#include "framework/util/List.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/RequestsService.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/characters/VisitorService.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::List;
    using CoreFramework::PopupIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;

    // The keys are also passed to the requests service as request IDs, which is how
    // OnRequestRemoved finds the moment that belongs to a removed request.
    MomentsService::MomentsService()
        : m_globalMoments{
              {k_momentSell, MomentModel(1.0f, 300.0)},
              {k_momentTourist, MomentModel(1.0f, 900.0)},
              {k_momentEscape, MomentModel(1.0f, 900.0)},
              {k_momentBabies, MomentModel(1.0f, 900.0)},
          }
    {
        // The weights add up to 1.1, so they can't be read as probabilities. GetHideAndSeekReward
        // looks up the drawn key in the amounts with at(), so a currency added here needs an
        // amount too.
        m_hideSeekWeights["credits"] = 0.75f;
        m_hideSeekWeights["food"] = 0.25f;
        m_hideSeekWeights["premium"] = 0.1f;
        m_hideSeekAmounts = {{"credits", 500}, {"food", 25}, {"premium", 2}};
    }

    void MomentsService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_bankService = CoreFramework::FindService<CoreFramework::BankService>(services);
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_audioService = CoreFramework::FindService<DazudodarUvevoro::AudioService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_achievementService = CoreFramework::FindService<DazudodarUvevoro::AchievementService>(services);
        m_animalService = CoreFramework::FindService<AnimalService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_requestsService = CoreFramework::FindService<RequestsService>(services);
        m_tutorialService = CoreFramework::FindService<TutorialService>(services);
        m_settingsService = CoreFramework::FindService<GameSettingsService>(services);
        if (m_sceneService)
        {
            m_sceneService->OnSceneActive.Add(this, &MomentsService::OnSceneChanged);
            // The event reports later changes, so the scene already active is read once by hand.
            m_activeScene = m_sceneService->GetActiveScene();
        }
        if (m_requestsService) m_requestsService->OnRemovedRequest.Add(this, &MomentsService::OnRequestRemoved);
        // The first wait has a range of its own; TriggerMoment uses another for those that follow.
        // Without settings it lies between 60 and 80.
        ScheduleMoment(m_settingsService ? m_settingsService->MomentsInitialRange() : CoreFramework::RangeFloat(60.0f, 80.0f));
    }

    void MomentsService::OnUnregister()
    {
        if (m_timerRunning) CoreFramework::GlobalDirector::CancelRoutine(m_timer);
        m_timerRunning = false;
        // Expires the weak pointer held by the timer's callback, which then returns before it
        // touches this object.
        m_alive.reset();
        UnsubscribeFinds();
        if (m_sceneService) m_sceneService->OnSceneActive.Remove(this, &MomentsService::OnSceneChanged);
        if (m_requestsService) m_requestsService->OnRemovedRequest.Remove(this, &MomentsService::OnRequestRemoved);
        // Cleared after the handlers are removed, because the removals above still go through
        // these pointers.
        m_sceneService = nullptr;
        m_requestsService = nullptr;
    }

    void MomentsService::OnSceneChanged(const std::string& sceneName) { m_activeScene = sceneName; }

    void MomentsService::OnRequestRemoved(const std::string& requestID)
    {
        auto moment = m_globalMoments.find(requestID);
        // Stamps the moment a second time, after TriggerMoment did so at its start, so the
        // last-triggered time moves on to the end of the request. Requests that are not moments
        // aren't in the map and are ignored.
        if (moment != m_globalMoments.end()) moment->second.m_lastTriggered = Platform::Time::Now();
    }

    // --- the timer ---

    void MomentsService::ScheduleMoment(const CoreFramework::RangeFloat& range)
    {
        std::weak_ptr<int> alive = m_alive;
        m_timerRunning = true;
        m_timer = CoreFramework::GlobalDirector::WaitFor(range.GetRandomValue(), [this, alive] {
            if (alive.expired()) return;
            // Cleared before TriggerMoment, which schedules the next timer and sets the flag
            // again. In the other order the flag would stay false while a timer runs, and
            // OnUnregister would not cancel it.
            m_timerRunning = false;
            TriggerMoment();
        });
    }

    void MomentsService::TriggerMoment()
    {
        const std::string momentID = GetNextMomentID();
        // The time is stamped if the moment really started. One that found no room or too few
        // enclosures keeps its old time and can be drawn again at the next attempt.
        if (!momentID.empty() && Trigger(momentID)) m_globalMoments.at(momentID).m_lastTriggered = Platform::Time::Now();
        // Reached whether or not a moment started; skipping it would end the chain of timers for
        // good.
        ScheduleMoment(m_settingsService ? m_settingsService->MomentsRange() : CoreFramework::RangeFloat(180.0f, 300.0f));
    }

    // Draws among the moments whose CanTrigger holds, by weight. An empty string means that none
    // may start now, which is also the answer until the tutorial is complete or when its service
    // is absent.
    std::string MomentsService::GetNextMomentID() const
    {
        if (!m_tutorialService || !m_tutorialService->IsTutorialComplete()) return {};
        CoreFramework::OrderedDictionary<std::string, float> ready;
        for (const auto& [id, moment] : m_globalMoments)
            if (moment.CanTrigger()) ready[id] = moment.m_weight;
        if (ready.empty()) return {};
        return CoreFramework::DictionaryListExtension::GetWeightedKey(ready);
    }

    // True means that the moment has started; an unknown ID gives false, as does a moment whose
    // conditions aren't met.
    bool MomentsService::Trigger(const std::string& momentID)
    {
        if (momentID == k_momentSell) return TriggerRequestGenuine();
        if (momentID == k_momentTourist) return TriggerTourist();
        if (momentID == k_momentEscape) return TriggerEscape();
        if (momentID == k_momentBabies) return TriggerBabies();
        return false;
    }

    std::vector<std::string> MomentsService::GetCandidateEnclosures() const
    {
        std::vector<std::string> candidates = m_categoryService ? m_categoryService->GetInhabitedLandCategories() : std::vector<std::string>{};
        // While the enclosure scene is open, the enclosure it shows is neither a source nor a
        // hiding place for a new hunt.
        if (m_activeScene == k_enclosureScene) std::erase(candidates, EnclosureLocalDirector::s_categoryID);
        return candidates;
    }

    CoreFramework::CurrencyItem MomentsService::GetHideAndSeekReward() const
    {
        const std::string currency = CoreFramework::DictionaryListExtension::GetWeightedKey(m_hideSeekWeights);
        CoreFramework::CurrencyItem reward(currency, m_hideSeekAmounts.at(currency));
        // Premium stays at its flat 2, while the others grow with the number of inhabited
        // enclosures: with 4 of them, 500 credits become 2000 and 25 food become 100. The count is
        // taken at the find, not at the start of the hunt, and with none the reward is 0.
        if (currency != "premium")
        {
            const size_t enclosures = m_categoryService ? m_categoryService->GetInhabitedLandCategories().size() : 0;
            reward.m_value *= static_cast<int32_t>(enclosures);
        }
        return reward;
    }

    // --- the four moments ---

    bool MomentsService::TriggerRequestGenuine() { return m_requestsService && m_requestsService->AddRequest(k_momentSell); }

    bool MomentsService::TriggerTourist()
    {
        std::vector<std::string> candidates = GetCandidateEnclosures();
        // The order matters: AddRequest comes last, so no request is added when there are fewer
        // than two enclosures to choose from.
        if (candidates.size() < 2 || !m_requestsService || !m_requestsService->AddRequest(k_momentTourist)) return false;
        VisitorService::s_touristEnclosureID = List::GetRandom(candidates);
        // Removing first keeps the handler from being subscribed twice, and so from paying twice,
        // if an earlier hunt was never finished. The other two hunts do the same.
        VisitorService::OnTouristFound.Remove(this, &MomentsService::OnTouristFound);
        VisitorService::OnTouristFound.Add(this, &MomentsService::OnTouristFound);
        return true;
    }

    bool MomentsService::TriggerEscape()
    {
        if (!m_requestsService || !m_animalService || !m_categoryService) return false;
        std::vector<std::string> candidates = GetCandidateEnclosures();
        // Two candidates are needed, one to escape from and one to hide in. ExtractRandom takes
        // the source out of the list, so the loop ends and the animal can't hide in its own home.
        // With A, B and C, if B is drawn and has no active animals, A may be drawn next and C is
        // the hiding place; if A fails too, one is left and the method returns false.
        while (candidates.size() > 1 && m_requestsService->CanAddNewRequest(k_momentEscape))
        {
            std::shared_ptr<CategoryData> source = m_categoryService->GetCategoryData(List::ExtractRandom(candidates));
            if (!source) continue;
            std::vector<std::string> species = source->m_animals;
            // Shuffled so that the first species with an active animal is a random one, not the
            // first in the enclosure's own order.
            List::Shuffle(species);
            auto escaped = std::find_if(species.begin(), species.end(),
                                        [this](const std::string& id) { return !m_animalService->GetActiveEnclosedModels(id).empty(); });
            if (escaped == species.end()) continue;
            EnclosureSceneController::s_escapedAnimalID = *escaped;
            EnclosureSceneController::s_escapedEnclosureID = List::GetRandom(candidates);
            EnclosureSceneController::OnEscapedTapped.Remove(this, &MomentsService::OnEscapedTapped);
            EnclosureSceneController::OnEscapedTapped.Add(this, &MomentsService::OnEscapedTapped);
            m_requestsService->AddRequest(k_momentEscape);
            return true;
        }
        return false;
    }

    // Takes all the babies of one random enclosure and spreads them over others. The static state
    // is written after the last check that can fail, so a refused start leaves an earlier hunt's
    // state as it was.
    bool MomentsService::TriggerBabies()
    {
        if (!m_requestsService || !m_animalService || !m_categoryService || !m_requestsService->CanAddNewRequest(k_momentBabies)) return false;
        std::vector<std::string> candidates = GetCandidateEnclosures();
        List::Shuffle(candidates);
        std::string source;
        std::vector<std::string> babies;
        for (const std::string& candidate : candidates)
        {
            std::shared_ptr<CategoryData> definition = m_categoryService->GetCategoryData(candidate);
            if (!definition || m_animalService->GetBabyCount(definition->m_animals) <= 0) continue;
            source = candidate;
            // Lists a species once per baby: two of one and one of another give three entries. The
            // lower limit of 0 matters because a negative count would turn into a huge size.
            for (const std::string& species : definition->m_animals)
                babies.insert(babies.end(), static_cast<size_t>(std::max(0, m_animalService->GetBabyCount(species))), species);
            break;
        }
        if (source.empty()) return false;
        std::erase(candidates, source);
        // The source is already out of the list, so the hunt needs four enclosures in all, not
        // counting the one on screen.
        if (candidates.size() < 3) return false;

        List::Shuffle(babies);
        const int found = static_cast<int>(babies.size());
        EnclosureSceneController::s_babiesEscapedTarget = found;
        EnclosureSceneController::s_babiesEscapedFound = 0;
        EnclosureSceneController::s_babiesEscapedFrom = source;
        EnclosureSceneController::s_escapedBabies.clear();
        // Two targets at least, fewer than the candidates and the babies; a
        // single baby hides in one enclosure.
        const int bound = std::min(static_cast<int>(candidates.size()), found);
        // With at least three candidates, a bound of 1 or 2 comes from the number of babies. Two
        // is a case of its own because a range from 2 to below 2 would be empty. With 5 candidates
        // and 4 babies the bound is 4, and 2 or 3 targets are drawn.
        const int targetCount = bound <= 1 ? 1 : bound == 2 ? 2 : Platform::Random::Range(2, bound);
        const std::vector<std::string> targets = List::GetDistinctRandoms(candidates, targetCount);
        // Each baby draws its target on its own, so several can share one and a chosen target can
        // stay empty. Just the enclosures that receive a baby get an entry in the map.
        for (const std::string& baby : babies) EnclosureSceneController::s_escapedBabies[List::GetRandom(targets)].push_back(baby);
        EnclosureSceneController::OnEscapedBabyTapped.Remove(this, &MomentsService::OnEscapedBabyTapped);
        EnclosureSceneController::OnEscapedBabyTapped.Add(this, &MomentsService::OnEscapedBabyTapped);
        m_requestsService->AddRequest(k_momentBabies);
        return true;
    }

    // --- the finds ---

    void MomentsService::UnsubscribeFinds()
    {
        // These events belong to the classes, not to an instance, and would otherwise keep a
        // pointer to this service after it is gone.
        VisitorService::OnTouristFound.Remove(this, &MomentsService::OnTouristFound);
        EnclosureSceneController::OnEscapedTapped.Remove(this, &MomentsService::OnEscapedTapped);
        EnclosureSceneController::OnEscapedBabyTapped.Remove(this, &MomentsService::OnEscapedBabyTapped);
    }

    void MomentsService::OnTouristFound()
    {
        VisitorService::s_touristEnclosureID.clear();
        VisitorService::OnTouristFound.Remove(this, &MomentsService::OnTouristFound);
        // When the requests service reports the removal, OnRequestRemoved stamps the moment's time
        // again.
        if (m_requestsService) m_requestsService->RemoveRequest(k_momentTourist);
        if (m_achievementService) m_achievementService->LogEvent(k_achievementTourist);
        ShowFound(PopupIdentifiers::k_touristFound, GameTextIdentifiers::k_touristFoundBody, MetricsIdentifiers::k_eventTouristFound);
    }

    void MomentsService::OnEscapedTapped()
    {
        // Both IDs are cleared together, as they describe one escape: which animal is out and
        // where it hides.
        EnclosureSceneController::s_escapedAnimalID.clear();
        EnclosureSceneController::s_escapedEnclosureID.clear();
        EnclosureSceneController::OnEscapedTapped.Remove(this, &MomentsService::OnEscapedTapped);
        if (m_requestsService) m_requestsService->RemoveRequest(k_momentEscape);
        ShowFound(PopupIdentifiers::k_escapedFound, GameTextIdentifiers::k_escapedFoundBody, MetricsIdentifiers::k_eventEscapedFound);
    }

    void MomentsService::OnEscapedBabyTapped(const std::string& enclosureID, const std::string& babyID)
    {
        // A baby found already (or never hidden there) counts once.
        auto hiding = EnclosureSceneController::s_escapedBabies.find(enclosureID);
        if (hiding == EnclosureSceneController::s_escapedBabies.end()) return;
        // The IDs are species, so two babies of one kind in the same enclosure are equal entries.
        // A tap erases one of them, and the second tap finds the other.
        auto baby = std::find(hiding->second.begin(), hiding->second.end(), babyID);
        if (baby == hiding->second.end()) return;
        if (m_audioService) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxTouristFound);
        hiding->second.erase(baby);
        // Returns until the last baby is found: with a target of 3 the first two taps stop here at
        // 1 and 2, and the third goes on to end the hunt.
        if (++EnclosureSceneController::s_babiesEscapedFound < EnclosureSceneController::s_babiesEscapedTarget) return;
        EnclosureSceneController::s_babiesEscapedFound = 0;
        EnclosureSceneController::s_babiesEscapedTarget = 0;
        EnclosureSceneController::s_babiesEscapedFrom.clear();
        // Ends the life of the iterators found above, so nothing after this may use them.
        EnclosureSceneController::s_escapedBabies.clear();
        EnclosureSceneController::OnEscapedBabyTapped.Remove(this, &MomentsService::OnEscapedBabyTapped);
        if (m_requestsService) m_requestsService->RemoveRequest(k_momentBabies);
        ShowFound(PopupIdentifiers::k_babiesFound, GameTextIdentifiers::k_babiesFoundBody, MetricsIdentifiers::k_eventBabiesFound);
    }

    void MomentsService::ShowFound(const std::string& popupID, const std::string& bodyKey, const std::string& eventID)
    {
        // Drawn once and then passed on by value, so that the metrics, the bank, the popup's text
        // and the flight agree on the same currency and amount.
        const CoreFramework::CurrencyItem reward = GetHideAndSeekReward();
        if (m_metricsService) m_metricsService->LogEvent(eventID, reward);
        // The babies' last find has played it with the tap.
        if (m_audioService && popupID != PopupIdentifiers::k_babiesFound) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxTouristFound);
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(popupID, true) : nullptr;
        if (!popup)
        {
            // The find must still pay.
            Platform::Log::Error("MomentsService: no popup \"" + popupID + "\"; the reward is banked at once");
            // Here there is no popup to wait for, so nothing is marked as pending and the method
            // ends.
            TopPanelView::BankRewardScreen(reward, {});
            return;
        }
        // The find is over: banked now, held back from the counters until
        // the popup's flight lands, so that a game closed meanwhile keeps it.
        if (m_bankService && reward.m_value > 0)
        {
            m_bankService->Deposit(reward);
            // Has to be matched by the RemovePending below with the same reward, or the counters
            // would go on holding this amount back.
            m_bankService->AddPending(reward);
        }
        popup->SetBodyText(LocalisationExtension::LocaliseGame(bodyKey, GameTextIdentifiers::LocaliseReward(reward)));
        // Captures the reward but not this service, which may be unregistered before the player
        // dismisses the popup. The bank is looked up afresh for the same reason.
        popup->OnPopupDismissed.Add([reward](CoreFramework::PopupView* view) {
            // The flight starts where the popup stood, or at the origin if no view is passed.
            TopPanelView::SpawnRewardScreen(reward, view ? view->GetGameObject().GetTransform().Position() : Platform::Vector3{}, [reward] {
                if (auto* bank = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>()) bank->RemovePending(reward);
            });
        });
    }
}
