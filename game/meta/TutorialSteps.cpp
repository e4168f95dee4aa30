// The steps of the onboarding, each at the moment a scene calls it: how it
// shows (script dialogue or popup template), what gates it, what it records.
#include "framework/core/RoutineExtension.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/util/RandomUtils.h"
#include "framework/util/StringFormat.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Random.h"

#include <string>

namespace Murro
{
    using CoreFramework::StringFormat;
    using DazudodarUvevoro::LocalisationExtension;
    using Ids = TutorialIdentifiers;

    namespace
    {
        // Shared by ShowTracking and ForceTracking, which pass the number of chances as the text's
        // argument.
        constexpr const char* k_keyTracking = "TutorialTracking";
        // The number of tracks becomes part of the key itself: 2 tracks look up
        // "TutorialTrackingEnd2", so every count a caller passes needs its own text.
        constexpr const char* k_keyTrackingEnd = "TutorialTrackingEnd{0}";

    }

    void TutorialService::ShowGameStarted(BoolCallback callback) { TryTutorialEncounter(Ids::k_gameStarted, std::move(callback)); }

    // No check of the tutorial flag or of earlier showings, unlike the steps that go through
    // TryTutorialEncounter: the caller decides when this one is due.
    void TutorialService::ShowDropping(Callback callback) { DisplayTutorialPopup(Ids::k_dropping, std::move(callback)); }

    void TutorialService::ShowCleaned(BoolCallback callback) { TryTutorialEncounter(Ids::k_cleaned, std::move(callback)); }

    void TutorialService::ShowCategoryBank(Callback callback) { DisplayTutorialPopup(Ids::k_bank, std::move(callback)); }

    void TutorialService::ShowCategoryBanked(BoolCallback callback)
    {
        // Must run before the mark below: it tests whether the id is still unseen, so marking
        // first would keep the dialogue from ever showing.
        TryTutorialEncounter(Ids::k_banked, std::move(callback));
        // Marked whether or not it showed: the coins were collected.
        if (m_firstEncounterService) m_firstEncounterService->SetEncountered(Ids::k_banked);
    }

    void TutorialService::ShowFieldTrip() { TryTutorialEncounter(Ids::k_fieldTrip, nullptr); }

    void TutorialService::ShowTracking(int32_t chances, Callback callback)
    {
        // The popup comes back null when the step is not due, hence the test before its text is
        // set.
        CoreFramework::PopupView* popup = TryTutorialPopup(Ids::k_tracking, std::move(callback));
        if (popup) popup->SetBodyText(LocalisationExtension::LocaliseGame(k_keyTracking, chances));
    }

    // Shows the tracking popup with the same text as ShowTracking but past its gates: it appears
    // even after the tutorial or when the id was seen, and leaves no mark.
    void TutorialService::ForceTracking(int32_t chances, Callback callback)
    {
        CoreFramework::PopupView* popup = ShowTutorialPopup(Ids::k_tracking, std::move(callback));
        if (popup) popup->SetBodyText(LocalisationExtension::LocaliseGame(k_keyTracking, chances));
    }

    void TutorialService::ShowTrackingEnd(int32_t tracks, BoolCallback callback)
    {
        CoreFramework::PopupView* popup = TryTutorialPopup(Ids::k_trackingEnd, std::move(callback));
        // Two steps: the count is formatted into the key, then the finished key is localised
        // without further arguments.
        if (popup) popup->SetBodyText(LocalisationExtension::LocaliseGame(StringFormat::Format(k_keyTrackingEnd, tracks)));
    }

    void TutorialService::ForceTrackingEnd()
    {
        // Logged here because ShowTutorialPopup bypasses the gated path that logs. No track count
        // is known, so the body text is left as the template has it.
        LogMetricsEvent(Ids::k_trackingEnd);
        ShowTutorialPopup(Ids::k_trackingEnd, nullptr);
    }

    void TutorialService::ShowTrackingFail(Callback callback) { ShowTutorialPopup(Ids::k_trackingFail, std::move(callback)); }

    // Shows on every call, whatever was seen before. The mark is set at once rather than left to
    // the dismissal, so the step counts as seen while the dialogue is still open, and even if its
    // script could not be read.
    void TutorialService::ShowTagging()
    {
        LogMetricsEvent(Ids::k_tagging);
        DisplayTutorialPopup(Ids::k_tagging, nullptr);
        if (m_firstEncounterService) m_firstEncounterService->SetEncountered(Ids::k_tagging);
    }

    void TutorialService::ShowTaggingFailed(BoolCallback callback) { TryTutorialEncounter(Ids::k_taggingFailed, std::move(callback)); }

    void TutorialService::ShowCounting()
    {
        LogMetricsEvent(Ids::k_counting);
        DisplayTutorialPopup(Ids::k_counting, nullptr);
        if (m_firstEncounterService) m_firstEncounterService->SetEncountered(Ids::k_counting);
    }

    // Works like ShowTagging, but hands the caller's callback to the dialogue, which runs it at
    // once if the script is missing. The id may therefore still be unmarked when the callback
    // runs.
    void TutorialService::ShowProtecting(Callback callback)
    {
        LogMetricsEvent(Ids::k_protecting);
        DisplayTutorialPopup(Ids::k_protecting, std::move(callback));
        if (m_firstEncounterService) m_firstEncounterService->SetEncountered(Ids::k_protecting);
    }

    TutorialPopup* TutorialService::ShowNewAnimal() { return TryTutorialEncounter(Ids::k_newAnimal, nullptr); }

    void TutorialService::ShowBreeding(BoolCallback callback) { TryTutorialEncounter(Ids::k_breeding, std::move(callback)); }

    TutorialPopup* TutorialService::ShowNewBaby()
    {
        // The dialogue can outlive the service. The weak pointer expires with m_alive, so a late
        // callback returns before it touches this.
        std::weak_ptr<int> alive = m_alive;
        return TryTutorialEncounter(Ids::k_newBaby, [this, alive](bool shown) {
            // False means the dialogue was not due, so a baby born later in the tutorial pays no
            // second 250 food.
            if (alive.expired() || !shown) return;
            PayFromCentre(CoreFramework::CurrencyItem(k_newBabyCurrency, k_newBabyAmount), nullptr);
        });
    }

    void TutorialService::ShowBabyFed()
    {
        if (IsTutorialComplete() || m_endPopup) return;
        std::weak_ptr<int> alive = m_alive;
        // The end waits for the dismissal: CompleteTutorial does not run while the popup is open,
        // and until then the handle turns further calls away.
        m_endPopup = ShowTutorialPopup(Ids::k_tutorialEnd, [this, alive] {
            if (!alive.expired()) CompleteTutorial();
        });
    }

    void TutorialService::ShowFullPen()
    {
        DisplayTutorialPopup(Ids::k_fullPen, nullptr);
        if (m_firstEncounterService) m_firstEncounterService->SetEncountered(Ids::k_fullPen);
    }

    // These four are kept once per player by the progress record, not by the first-encounter
    // counts, so they do not depend on what this device has seen.
    void TutorialService::ShowCollection(Callback callback) { ShowQuestPopup(Ids::k_collection, std::move(callback)); }
    void TutorialService::ShowDnaEnclosure() { ShowQuestPopup(Ids::k_dnaEnclosure, nullptr); }
    void TutorialService::ShowDnaIncubator() { ShowQuestPopup(Ids::k_dnaIncubator, nullptr); }
    void TutorialService::ShowDnaDrilling(Callback callback) { ShowQuestPopup(Ids::k_dnaDrilling, std::move(callback)); }

    TutorialPopup* TutorialService::ShowVillainNewAnimal()
    {
        // The tutorial test comes first, so no random draw is made while the tutorial runs.
        // Callers must accept null as the ordinary answer of a lost draw.
        if (!IsTutorialComplete() || !CoreFramework::RandomUtils::IsRandomSuccess(50)) return nullptr;
        const auto& villains = Ids::k_storyVillainNewAnimal;
        const std::string id(villains[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(villains.size())))]);
        // Earlier showings are not checked, so the same villain dialogue can come up again for a
        // later animal.
        return DisplayTutorialPopup(id, nullptr);
    }

    void TutorialService::ShowDailyReward(Callback callback)
    {
        // The daily reward's own popup comes with the daily reward; until
        // then its introduction shows (only ever during the tutorial) and
        // the caller goes on.
        TryTutorialEncounter(Ids::k_dailyReward, [callback](bool) {
            // The flag is ignored on purpose: shown or not, the caller goes on, at once when the
            // introduction is not due and after its dismissal otherwise.
            if (callback) callback();
        });
    }
}
