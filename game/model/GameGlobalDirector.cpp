/*
 * Wires the game's own services, popups, data loaders and texts into the shared framework and
 * overlay at start, and shows the two notices that concern the player's stored data. The start
 * step works in a fixed order: the service table, the overlay's own step, then the settings and
 * late services that build on both. Its last act is to subscribe the save-failed notice to the
 * save service, so that notice can appear at any later time. The restart notice is the other path,
 * and it ends with the application quitting. Both notices go through the popup service and handle
 * the case where no popup can be had.
 */
#include "game/model/GameGlobalDirector.h"
#include "game/meta/IAPService.h"

#include "framework/core/ServiceSupplier.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/activities/CeremonyService.h"
#include "game/core/GameAdminFlagService.h"
#include "game/core/GameAttributionService.h"
#include "game/core/GameClashService.h"
#include "game/core/GameLegalService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/AnimalDataLoader.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/DailyRewardService.h"
#include "game/meta/MessageAdminHandler.h"
#include "game/meta/MessageRewardHandler.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/MomentItemView.h"
#include "game/meta/MomentsService.h"
#include "game/meta/RequestsService.h"
#include "game/meta/RequestsView.h"
#include "game/meta/TeaserService.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalService.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/BeekeepingService.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/PackService.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingService.h"
#include "game/model/RewardService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "game/meta/ui/GamePopups.h"
#include "game/world/enclosure/EnclosurePanelPrefabs.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/InventoryService.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/UserBankService.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/RatingService.h"
#include "overlay/social/SocialPages.h"
#include "overlay/social/UserMessageIdentifiers.h"
#include "overlay/social/UserMessageService.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace DazudodarUvevoro;

    namespace
    {
        // Gives every service type a plain function of one common signature, so the table can hold
        // them as pointers and one loop can run them. The pointer returned by RegisterService is
        // dropped; services that need more set-up, such as the bank, are registered by hand
        // further down.
        template <class T>
        void Register(ServiceSupplier& services)
        {
            services.RegisterService<T>();
        }
    }

    // In this order; a slot without a registration is a service still to be
    // built, which takes its place here when it is.
    const std::array<GameGlobalDirector::ServiceSlot, 28> GameGlobalDirector::k_gameServices = {{
        {"LocalSaveService", &Register<LocalSaveService>},
        {"InventoryService", &Register<InventoryService>},
        {"GameTransactionService", &Register<GameTransactionService>}, // also under TransactionService
        {"GameSettingsService", &Register<GameSettingsService>},
        {"GameUnlockableService", &Register<GameUnlockableService>}, // also under UnlockableService
        {"GameAttributionService", &Register<GameAttributionService>}, // also under AttributionService
        {"GameLegalService", &Register<GameLegalService>},         // also under LegalService
        {"GameAdminFlagService", &Register<GameAdminFlagService>}, // also under AdminFlagService
        {"RatingService", &Register<RatingService>},
        {"AnimalService", &Register<AnimalService>},
        {"CategoryService", &Register<CategoryService>},
        {"EnergyService", &Register<EnergyService>},
        {"VehicleService", &Register<VehicleService>},
        {"CeremonyService", &Register<CeremonyService>},
        {"UpgradeService", &Register<UpgradeService>},
        {"RequestsService", &Register<RequestsService>},
        {"TutorialService", &Register<TutorialService>},
        {"FirstEncounterService", &Register<FirstEncounterService>},
        {"MomentsService", &Register<MomentsService>},
        {"RewardService", &Register<RewardService>},
        {"DailyRewardService", &Register<DailyRewardService>},
        {"TeaserService", &Register<TeaserService>},
        {"PlayerSettingsService", &Register<PlayerSettingsService>},
        {"ChallengeService", &Register<ChallengeService>},
        {"PackService", &Register<PackService>},
        {"BeekeepingService", &Register<BeekeepingService>},
        {"PettingService", &Register<PettingService>},
        {"GameClashService", &Register<GameClashService>}, // also under ClashService
    }};

    // Runs once the supplier exists, since it is dereferenced without a check. The order of the
    // blocks matters: later ones look up or configure what earlier ones registered, so move a
    // block only after checking which services it uses.
    void GameGlobalDirector::OnStartAddServicesState()
    {
        ServiceSupplier& services = *m_serviceSupplier;
        // Array order is registration order. For example, AnimalService is registered before
        // CategoryService, and both come before anything the overlay adds.
        for (const ServiceSlot& slot : k_gameServices)
            if (slot.registration) slot.registration(services);

        // The overlay's step sits between the game's table and the registrations below. Everything
        // after this call can look up services from both groups; code moved above it would find
        // only those of the table.
        OverlayGlobalDirector::OnStartAddServicesState();

        GamePopups::RegisterTemplates();
        EnclosurePanelPrefabs::RegisterTemplates();
        RequestsView::RegisterTemplates();
        MomentItemView::RegisterTemplates();
        ParticleUtils::RegisterTemplates();
        // These ids are static, so they belong to the class and not to one popup service instance.
        // Code that reads them from here on gets the game's popups.
        PopupService::InfoID = PopupIdentifiers::k_gameInfo;
        PopupService::QuestionID = PopupIdentifiers::k_gameQuestion;
        PopupService::RateID = PopupIdentifiers::k_gameRate;
        PopupService::SetUpdateSuggestedID(PopupIdentifiers::k_gameUpdateSuggested);
        PopupService::SetUpdateForcedID(PopupIdentifiers::k_gameUpdatedForced);
        // The achievement service is optional here: it is fetched only after the check, and
        // without it the toast id is simply not set.
        if (services.HasService<AchievementService>())
            services.GetService<AchievementService>()->SetToastID(PopupIdentifiers::k_toastGameAchievement);
        PopupView::s_sfxConfirmPressed = AudioIdentifiers::k_sfxButtonPositive;
        PopupView::s_sfxBackPressed = AudioIdentifiers::k_sfxButtonBack;

        // A new service after the overlay's; the list order is the stored
        // order of the local bank's balances.
        auto* bank = services.RegisterService<UserBankService>();
        for (const std::string& currencyID : OverlayBankIdentifiers::k_currencies) bank->RegisterCurrency(currencyID);
        // The shop's catalogue and purchases through the store.
        services.RegisterService<IAPService>();

        // The last service, found also as PlayerProgressionService: it is
        // initialised and updated after the connection, data and bank services.
        auto* progress = services.RegisterService<GameProgressService>();
        // This only tells the progress service about the 10 units of premium currency; no balance
        // of the bank is touched at this point.
        progress->AddStartCurrency(OverlayBankIdentifiers::k_currencyPremium, 10);

        // Each call pairs a data type with its loader through the template arguments, so a new
        // type that needs its own default loader gets another line here.
        MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
        MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
        MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
        MetadataService::SetDefaultLoader<BannerData, BannerDataLoader>();
        MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();

        // The inbox may be absent, in which case neither handler is registered. Each handler class
        // is bound to one message type id, so a further type needs a registration of its own.
        if (auto* inbox = services.FindService<UserMessageService>())
        {
            inbox->RegisterHandler<MessageAdminHandler>(UserMessageIdentifiers::k_typeAdmin);
            inbox->RegisterHandler<MessageRewardHandler>(UserMessageIdentifiers::k_typeReward);
        }

        // The overlay's social pages and their templates, before the overlay first opens.
        SocialPages::Register();

        if (m_localisationService)
        {
            // A category here is a group of texts to load, unlike the enclosures that
            // CategoryService calls categories. Without a localisation service both groups are
            // skipped.
            m_localisationService->AddCategoryToLoad(k_categoryAnimals, nullptr);
            m_localisationService->AddCategoryToLoad(k_categoryInfos, nullptr);
        }

        // The game plays on (the back-end still gets the player's data), but
        // the player must know that the device keeps nothing of it.
        if (auto* save = services.FindService<SaveService>()) save->OnWriteFailed.Add([this] { ShowSaveFailedNotice(); });
    }

    // Called by the save service's write-failed event and again by itself while the texts are not
    // ready. The callbacks hold a bare pointer to this director, so it must still exist when they
    // run.
    void GameGlobalDirector::ShowSaveFailedNotice()
    {
        if (!m_localisationService || !m_localisationService->IsLoaded())
        {
            // Asks to be called again instead of blocking, then returns. If the texts become ready
            // after three such waits, the fourth call goes on to queue the popup.
            GlobalDirector::WaitForFrame([this] { ShowSaveFailedNotice(); });
            return;
        }
        auto* popups = GetService<PopupService>();
        // Null stands for two cases, no popup service or no popup from the queue, and both are
        // handled by the one check below.
        PopupView* notice = popups ? popups->QueuePopup(PopupIdentifiers::k_gameInfo, true) : nullptr;
        if (!notice)
        {
            // Failing to show this notice is only logged and play goes on, in contrast to the
            // restart notice, whose failure ends the game.
            Platform::Log::Error("The notice that the game cannot be saved could not be shown");
            return;
        }
        notice->SetHeaderText(LocalisationExtension::LocaliseGame(k_keySaveFailedHeader));
        notice->SetBodyText(LocalisationExtension::LocaliseGame(k_keySaveFailedBody));
    }

    // Despite its name, nothing here starts the game again: each path leads to Quit, at once when
    // there is no popup, otherwise when the popup is dismissed.
    void GameGlobalDirector::OnGameRestart()
    {
        auto* popups = GetService<PopupService>();
        PopupView* notice = popups ? popups->QueuePopup(PopupIdentifiers::k_gameInfo) : nullptr;
        if (!notice)
        {
            // The run must end after an account reset, with or without the notice.
            Platform::Log::Error("The restart notice could not be shown; the game ends now");
            Platform::Application::Quit();
            return;
        }
        notice->SetHeaderText("");
        notice->SetBodyText(LocalisationExtension::LocaliseGame(k_keyAccountClashRestart));
        // Only its confirm button closes it.
        notice->DisableBackButton();
        // The quit hangs on the dismissal, so the game keeps running behind the notice until then.
        // The handler captures nothing and so does not depend on this director still being there.
        notice->OnPopupDismissed.Add([](PopupView*) { Platform::Application::Quit(); });
    }
}
