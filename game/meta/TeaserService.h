#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <memory>

namespace CoreFramework
{
    class BankService;
    class PopupService;
    class PopupYesNoView;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class RatingService;
}

namespace Murro
{
    class CategoryService;
    class GameProgressService;
    class GameSettingsService;
    class TutorialService;
    class VehicleService;

    // Teasers: promotional questions that point an established player at
    // what they do not have yet (the starter pack, the mythical, tiny and
    // booster packs, the sea vehicle, currency when premium runs low) and at
    // the rating prompt. At most one shows at a time, each at most once per
    // run, with at least 120 s of real time between two. The park map asks
    // once per run as part of its welcome; an enclosure asks each time it
    // becomes idle. Nothing is saved: a new run may show them all again.
    //
    // Main thread only.
    class TeaserService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(TeaserService, "Murro.TeaserService")

        // Seconds of real time (unscaled, since start-up) between two teasers.
        static constexpr double k_intervalBetweenTeasers = 120.0;
        // Built enclosures before any teaser shows.
        static constexpr int32_t k_enclosureTeaserMin = 2;
        // Built enclosures for the pack, sea and low-premium teasers.
        static constexpr int32_t k_enclosureBuiltMin = 4;
        // The low-premium teaser needs a premium balance below this.
        static constexpr int32_t k_thresholdPremium = 25;
        static constexpr const char* k_vehicleSea = "Sea";
        static constexpr const char* k_packMythical = "Mythical";
        static constexpr const char* k_packTiny = "Tiny";
        static constexpr const char* k_packBooster = "Booster";
        static constexpr const char* k_focusPacks = "packs";
        // The shop's section of the shard exchange.
        static constexpr const char* k_focusShards = "packs";
        static constexpr const char* k_focusPremium = "premium";
        static constexpr const char* k_lowPremiumHeader = "TeaserLowPremiumHeader";
        static constexpr const char* k_lowPremiumBody = "TeaserLowPremiumBody";

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The tutorial is over, enough enclosures are built, and no teaser
        // was stamped in this run or the interval has passed since.
        bool CanShowTeaser() const;
        // The park map's teaser (never the rating prompt); the callback runs
        // when its popup is dismissed, or at once when none shows.
        void ShowMainMenuTeasers(Platform::Action callback);
        // An idle enclosure's teaser, the rating prompt among them.
        void ShowEnclosureTeasers();

        // The candidates: each queues its popup and answers it, or none when
        // it has nothing to show.
        CoreFramework::PopupYesNoView* ShowStarterpack();
        CoreFramework::PopupYesNoView* ShowMythical();
        CoreFramework::PopupYesNoView* ShowTiny();
        CoreFramework::PopupYesNoView* ShowBooster();
        CoreFramework::PopupYesNoView* ShowSea();
        CoreFramework::PopupYesNoView* ShowLowPremium();
        // The rating prompt, which brings its own popup.
        bool ShowRating();

    private:
        int32_t BuiltEnclosures() const;
        bool TutorialComplete() const;
        void Stamp();
        CoreFramework::PopupYesNoView* Queue(const char* popupID);
        // A pack teaser: skipped when shown already in this run, the pack is owned or too few are built.
        CoreFramework::PopupYesNoView* ShowPack(bool& shown, bool owned, const char* popupID);

        double m_timeShown = 0.0;
        bool m_firstShown = false;
        bool m_mainMenuShown = false;
        bool m_starterpackRequested = false;
        bool m_mythicalShown = false;
        bool m_tinyShown = false;
        bool m_boosterShown = false;
        bool m_seaShown = false;
        bool m_lowPremium = false;

        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        DazudodarUvevoro::RatingService* m_ratingService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        GameProgressService* m_progressService = nullptr;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
