/*
 * Decides which onboarding steps, quests and stories are shown, and records them. A request checks
 * the saved progress, queues a popup and runs the caller's callback when that popup is dismissed,
 * or at once when there is nothing to show, so the flow waiting on it goes on. Steps are recorded
 * in the first-encounter service, quests and story slots in the progress record. Callbacks that
 * outlive a call hold a weak pointer to m_alive, and unregistering replaces that token to silence
 * them. Finishing the tutorial marks it complete, pays a reward and then offers the daily one.
 */
#include "game/meta/TutorialService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupService.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameUtils.h"
#include "game/meta/DailyRewardService.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <algorithm>
#include <cctype>

namespace Murro
{
    using CoreFramework::PopupView;
    using CoreFramework::StringFormat;
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        // A callback that may be none.
        void SafeInvoke(const TutorialService::Callback& callback)
        {
            if (callback) callback();
        }

        void SafeInvoke(const TutorialService::BoolCallback& callback, bool shown)
        {
            if (callback) callback(shown);
        }
    }

    CoreFramework::ServiceSupplier* TutorialService::Services() const
    {
        return m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
    }

    void TutorialService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = Services();
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_animalService = CoreFramework::FindService<AnimalService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_gameProgressService = CoreFramework::FindService<GameProgressService>(services);
        m_firstEncounterService = CoreFramework::FindService<DazudodarUvevoro::FirstEncounterService>(services);
        m_bankService = CoreFramework::FindService<CoreFramework::BankService>(services);
    }

    void TutorialService::OnUnregister()
    {
        m_popupService = nullptr;
        m_animalService = nullptr;
        m_metricsService = nullptr;
        m_gameProgressService = nullptr;
        m_firstEncounterService = nullptr;
        m_bankService = nullptr;
        // The old token goes away here, so the weak pointers held by pending popup callbacks
        // expire and those callbacks return without touching the cleared services. The fresh token
        // serves callbacks made after a new registration.
        m_alive = std::make_shared<int>(0);
    }

    // --- queries ---

    bool TutorialService::IsTutorialComplete() const { return m_gameProgressService && m_gameProgressService->TutorialDone(); }

    bool TutorialService::IsEncountered(const std::string& eventID) const
    {
        return m_firstEncounterService && m_firstEncounterService->IsEncountered(eventID);
    }

    // A completed tutorial counts as enough even when its two dropping steps were never recorded.
    bool TutorialService::IsDroppingDone() const
    {
        return IsTutorialComplete() || (IsEncountered(TutorialIdentifiers::k_dropping) && IsEncountered(TutorialIdentifiers::k_cleaned));
    }

    // A quest is looked up by its place in k_tutorialQuests: "Tutorial_DNAIncubator" is found at 2
    // and is done when m_questsDone holds a 2. An id outside the list is reported as not done.
    bool TutorialService::IsQuestDone(std::string_view eventID) const
    {
        if (!m_gameProgressService) return false;
        const auto& quests = TutorialIdentifiers::k_tutorialQuests;
        auto found = std::find(quests.begin(), quests.end(), eventID);
        if (found == quests.end()) return false;
        const auto& done = m_gameProgressService->m_questsDone;
        return std::find(done.begin(), done.end(), static_cast<int32_t>(found - quests.begin())) != done.end();
    }

    bool TutorialService::IsPlayerEngaged() const
    {
        // The comparison is strict: 10 captures are not enough, 11 are.
        return IsTutorialComplete() && m_animalService && m_animalService->GetTotalCapturedCount() > TutorialIdentifiers::k_engagedCaptures;
    }

    // An index that is negative or past the end reads as k_progressNone, so a record with one slot
    // answers 0 for the ranking story without being padded first.
    int32_t TutorialService::GetStoryProgress(int32_t storyIndex) const
    {
        if (!m_gameProgressService || storyIndex < 0) return TutorialIdentifiers::k_progressNone;
        const std::vector<int32_t>& stories = m_gameProgressService->m_stories;
        return static_cast<size_t>(storyIndex) < stories.size() ? stories[static_cast<size_t>(storyIndex)] : TutorialIdentifiers::k_progressNone;
    }

    // --- stories ---

    void TutorialService::InitialiseStories()
    {
        // Pads a shorter record to two slots so that the main and ranking stories can be written
        // by index. Values already there are kept.
        if (!m_gameProgressService) return;
        std::vector<int32_t>& stories = m_gameProgressService->m_stories;
        while (stories.size() < 2) stories.push_back(TutorialIdentifiers::k_progressNone);
    }

    void TutorialService::UpdateMainStoryProgress()
    {
        if (!m_gameProgressService) return;
        InitialiseStories();
        // The reference is taken after the padding because push_back may move the vector's
        // elements and leave an earlier reference dangling.
        int32_t& main = m_gameProgressService->m_stories[TutorialIdentifiers::k_indexMain];
        // A story once reached stays reached: the animal count is not looked at again, even if it
        // drops back to 40 or fewer.
        if (main != TutorialIdentifiers::k_progressNone) return;
        if (m_animalService && m_animalService->GetTotalAnimalCount() > TutorialIdentifiers::k_mainThreshold)
            main = TutorialIdentifiers::k_progressReach40;
        m_gameProgressService->RequestSave();
    }

    TutorialPopup* TutorialService::ShowStory(const std::string& storyID, Callback callback)
    {
        return DisplayTutorialPopup(storyID, std::move(callback));
    }

    void TutorialService::ShowStatsPanel(Callback callback)
    {
        auto* stats = m_popupService ? m_popupService->QueuePopup<StatsPanelView>(StatsPanelView::k_statsPanel, true) : nullptr;
        if (!stats)
        {
            Platform::Log::Error("Tutorial: no statistics panel to show; the story goes on without it");
            SafeInvoke(callback);
            return;
        }
        stats->InitialiseGlobalStats();
        std::weak_ptr<int> alive = m_alive;
        stats->OnPopupDismissed.Add([alive, callback](PopupView*) {
            if (!alive.expired()) SafeInvoke(callback);
        });
    }

    // Takes one of three ways. If the ranking story was already told, only a rise in rating is
    // announced. With 4 animals or fewer nothing is shown; 5 are enough to start. Otherwise the
    // first story part, the statistics panel and the second part follow one another, each started
    // when the one before is dismissed. On all three ways the callback runs at the end, unless the
    // service is unregistered meanwhile.
    void TutorialService::UpdateRankingStoryProgress(Callback callback)
    {
        InitialiseStories();
        if (!m_gameProgressService || !m_animalService)
        {
            SafeInvoke(callback);
            return;
        }
        if (GetStoryProgress(TutorialIdentifiers::k_indexRanking) != TutorialIdentifiers::k_progressNone)
        {
            const int32_t rating = GameUtils::GetZooRatingIndex(m_animalService->CalculateNewZooScore());
            // Strictly lower: an unchanged or fallen rating goes straight to the callback.
            if (m_gameProgressService->GetStatsModel().m_rating < rating) ShowRankingUp(std::move(callback));
            else SafeInvoke(callback);
            return;
        }
        if (m_animalService->GetTotalAnimalCount() <= TutorialIdentifiers::k_rankThreshold)
        {
            SafeInvoke(callback);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        DisplayTutorialPopup(TutorialIdentifiers::k_storyRanking1, [this, alive, callback] {
            if (alive.expired()) return;
            ShowStatsPanel([this, alive, callback] {
                // A live token also means that the service pointers are still set, since
                // OnUnregister clears both together. That is why m_gameProgressService, tested on
                // entry, is used below without another test.
                if (alive.expired()) return;
                ShowStory(TutorialIdentifiers::k_storyRanking2, callback);
                // Told as soon as the last part is on its way.
                m_gameProgressService->m_stories[TutorialIdentifiers::k_indexRanking] = TutorialIdentifiers::k_progressRanked;
                m_gameProgressService->RequestSave();
            });
        });
    }

    // Builds its panel in code. The body key stays empty, so the popup shows the text as given,
    // without localising it. The right speaker stays empty and hidden, and the default speak state
    // lets the left one talk.
    TutorialPopup* TutorialService::ShowSinglePanel(const std::string& leftSpeaker, const std::string& text, Callback callback)
    {
        auto* popup = m_popupService ? m_popupService->QueuePopup<TutorialPopup>(TutorialPopup::k_popupID, true) : nullptr;
        if (!popup)
        {
            SafeInvoke(callback);
            return nullptr;
        }
        TutorialPanelData panel;
        panel.m_leftID = leftSpeaker;
        panel.m_bodyText = text;
        popup->AddPanel(panel);
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDismissed.Add([alive, callback](PopupView*) {
            if (!alive.expired()) SafeInvoke(callback);
        });
        return popup;
    }

    // Needs m_gameProgressService to be set; UpdateRankingStoryProgress checks it before calling.
    // Two speeches enclose the statistics panel. The zoo's name is worked out once and captured,
    // so both speeches use the same name even if the score changes while the first is open.
    void TutorialService::ShowRankingUp(Callback callback)
    {
        const int32_t rating = GameUtils::GetZooRatingIndex(m_gameProgressService->GetStatsModel().m_score);
        const std::string zoo = LocalisationExtension::LocaliseGame(StringFormat::Format(StatsPanelView::k_zooFormat, rating));
        std::weak_ptr<int> alive = m_alive;
        ShowSinglePanel(k_speakerMayorHappy, LocalisationExtension::LocaliseGame(k_keyRankingLevelUp, zoo), [this, alive, zoo, callback] {
            if (alive.expired()) return;
            ShowStatsPanel([this, alive, zoo, callback] {
                if (alive.expired()) return;
                ShowSinglePanel(k_speakerMayor, LocalisationExtension::LocaliseGame(k_keyRankingTop, zoo), callback);
            });
        });
    }

    // --- display primitives ---

    void TutorialService::LogMetricsEvent(const std::string& eventID)
    {
        if (!m_metricsService) return;
        std::string name = eventID;
        // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast to unsigned char. "Tutorial_Bank" is logged as "tutorial_bank".
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        m_metricsService->LogEvent(name);
    }

    // Plays an event's script as a dialogue. Without a panel list in the script, or without a
    // popup, the callback runs at once, null is returned and nothing is recorded. Otherwise the
    // event is recorded on dismissal, not on display, so a dialogue that was never closed does not
    // count as encountered.
    TutorialPopup* TutorialService::DisplayTutorialPopup(const std::string& eventID, Callback callback)
    {
        const CoreFramework::Json::JsonValue script =
            CoreFramework::Json::JsonWrapper::ParseJsonFromTextResource(Platform::Resources::LoadText(StringFormat::Format(k_filePathFormat, eventID)));
        // The order of the tests matters: TryObject is dereferenced only once the script is known
        // to be an object.
        if (!script.IsObject() || !script.TryObject()->ContainsKey(k_keyPanels))
        {
            SafeInvoke(callback);
            return nullptr;
        }
        auto* popup = m_popupService ? m_popupService->QueuePopup<TutorialPopup>(TutorialPopup::k_popupID, true) : nullptr;
        if (!popup)
        {
            SafeInvoke(callback);
            return nullptr;
        }
        try
        {
            for (const TutorialPanelData& panel :
                 CoreFramework::Json::JsonWrapper::AsListOfSerializables<TutorialPanelData>(CoreFramework::Json::JsonWrapper::GetValue(script, k_keyPanels)))
                popup->AddPanel(panel);
        }
        catch (const CoreFramework::Json::JsonException& e)
        {
            // The dialogue shows what could be read; its first tap closes it.
            Platform::Log::Error("Tutorial script " + eventID + ": " + e.what());
        }
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDismissed.Add([this, alive, eventID, callback](PopupView*) {
            if (alive.expired()) return;
            // Recorded before the callback, so that a next step started from there can already
            // find this one encountered.
            if (m_firstEncounterService) m_firstEncounterService->SetEncountered(eventID);
            SafeInvoke(callback);
        });
        return popup;
    }

    // Here the event id is itself the id of the popup to queue, with no script involved. Nothing
    // is recorded; callers such as ShowQuestPopup do that in the callback they pass.
    PopupView* TutorialService::ShowTutorialPopup(const std::string& eventID, Callback callback)
    {
        PopupView* popup = m_popupService ? m_popupService->QueuePopup(eventID, true) : nullptr;
        if (!popup)
        {
            // A step without its popup must not hold up whoever waits for it.
            Platform::Log::Error("Tutorial: no popup " + eventID + " to show; going on without it");
            SafeInvoke(callback);
            return nullptr;
        }
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDismissed.Add([alive, callback](PopupView*) {
            if (!alive.expired()) SafeInvoke(callback);
        });
        return popup;
    }

    // The callback gets false when the step is skipped as already done, and true after an attempt,
    // including one that found no script or popup and so finished at once.
    TutorialPopup* TutorialService::TryTutorialEncounter(const std::string& eventID, BoolCallback callback)
    {
        if (IsTutorialComplete() || IsEncountered(eventID))
        {
            SafeInvoke(callback, false);
            return nullptr;
        }
        LogMetricsEvent(eventID);
        return DisplayTutorialPopup(eventID, [callback] { SafeInvoke(callback, true); });
    }

    // Tests only the event's own record, so it can still show its popup after the tutorial;
    // TryTutorialPopup adds that check. The record is written in the callback, which
    // ShowTutorialPopup also runs when it has no popup, so such an event counts as encountered
    // too.
    PopupView* TutorialService::ShowFirstEncounterPopup(const std::string& eventID, BoolCallback callback)
    {
        if (IsEncountered(eventID))
        {
            SafeInvoke(callback, false);
            return nullptr;
        }
        LogMetricsEvent(eventID);
        std::weak_ptr<int> alive = m_alive;
        return ShowTutorialPopup(eventID, [this, alive, eventID, callback] {
            if (alive.expired()) return;
            if (m_firstEncounterService) m_firstEncounterService->SetEncountered(eventID);
            SafeInvoke(callback, true);
        });
    }

    PopupView* TutorialService::TryTutorialPopup(const std::string& eventID, BoolCallback callback)
    {
        if (IsTutorialComplete())
        {
            SafeInvoke(callback, false);
            return nullptr;
        }
        return ShowFirstEncounterPopup(eventID, std::move(callback));
    }

    // For callers that only need to go on: the flag is dropped and the callback runs whether the
    // popup was skipped or shown.
    PopupView* TutorialService::TryTutorialPopup(const std::string& eventID, Callback callback)
    {
        return TryTutorialPopup(eventID, BoolCallback([callback](bool) { SafeInvoke(callback); }));
    }

    PopupView* TutorialService::ShowQuestPopup(const std::string& eventID, Callback callback)
    {
        const auto& quests = TutorialIdentifiers::k_tutorialQuests;
        auto found = std::find(quests.begin(), quests.end(), eventID);
        // The index is what gets saved, 3 for "Tutorial_DNADrilling". An id outside the list gets
        // -1, which is never stored, so its popup can be shown again on every call.
        const int32_t index = found == quests.end() ? -1 : static_cast<int32_t>(found - quests.begin());
        if (!m_gameProgressService || IsQuestDone(eventID))
        {
            SafeInvoke(callback);
            return nullptr;
        }
        LogMetricsEvent(eventID);
        std::weak_ptr<int> alive = m_alive;
        return ShowTutorialPopup(eventID, [this, alive, index, callback] {
            if (alive.expired()) return;
            if (index >= 0) m_gameProgressService->m_questsDone.push_back(index);
            m_gameProgressService->RequestSave();
            SafeInvoke(callback);
        });
    }

    // --- the end of the tutorial ---

    void TutorialService::CompleteTutorial()
    {
        // The end pays once, however many of its popups were queued.
        if (!m_gameProgressService || IsTutorialComplete()) return;
        // Marked first, so that a repeated call stops at the check above and listeners of
        // OnTutorialCompleted run with the tutorial already over.
        m_gameProgressService->SetTutorialCompleted();
        if (m_firstEncounterService) m_firstEncounterService->SetEncountered(TutorialIdentifiers::k_tutorialEnd);
        OnTutorialCompleted.Invoke();
        std::weak_ptr<int> alive = m_alive;
        // The daily reward is offered from the landing callback, so it does not open while the
        // payment is still on its way.
        PayFromCentre(CoreFramework::CurrencyItem(k_tutorialEndCurrency, k_tutorialEndAmount), [this, alive] {
            if (!alive.expired()) OfferFirstDailyReward();
        });
    }

    void TutorialService::OfferFirstDailyReward()
    {
        // Straight to the reward: its introduction only ever shows while the tutorial runs.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (auto* daily = CoreFramework::FindService<DailyRewardService>(services)) daily->ShowDailyReward(nullptr);
    }

    void TutorialService::PayFromCentre(const CoreFramework::CurrencyItem& reward, Callback landed)
    {
        // Deposited now and shown as pending while it flies: a game closed
        // during the flight keeps it. The landing shows it on the counter.
        if (m_bankService && reward.m_value > 0)
        {
            m_bankService->Deposit(reward);
            m_bankService->AddPending(reward);
        }
        // The flight starts at half the screen's width and height. The casts come before the
        // division to keep halves: 1080 by 1921 gives (540, 960.5).
        const Platform::Vector3 centre(static_cast<float>(Platform::Screen::Width()) / 2, static_cast<float>(Platform::Screen::Height()) / 2, 0);
        std::weak_ptr<int> alive = m_alive;
        TopPanelView::SpawnRewardScreen(reward, centre, [this, alive, landed] {
            if (alive.expired()) return;
            // Flushed before the landing callback runs, so that whatever it opens comes after the
            // pending amount has been released.
            if (m_bankService) m_bankService->FlushPendingCurrencies();
            SafeInvoke(landed);
        });
    }
}
