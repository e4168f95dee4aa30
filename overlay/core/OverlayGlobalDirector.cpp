/*
 * Builds the overlay's set of services on the supplier and wires up those that need more than
 * registration. Three optional services depend on the game settings; localisation gets its text
 * categories, the inbox its message handlers and the global bank its currency. A restart message
 * posted through the message service comes back to OnGameRestart, which uses the scene service
 * kept from the first registration. Default metadata loaders are set last, one for each of three
 * data types.
 */
#include "overlay/core/OverlayGlobalDirector.h"

#include "framework/core/InputService.h"
#include "framework/core/MessageIdentifiers.h"
#include "framework/core/MessageService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SaveService.h"
#include "framework/remote/ProfanityCheckerService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/remote/ServerTimeService.h"
#include "framework/remote/WebRequestService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AdminFlagService.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ClashService.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/GlobalBankService.h"
#include "overlay/core/LegalService.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/core/TimeService.h"
#include "overlay/core/VersionControlService.h"
#include "overlay/social/AchievementDataLoader.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AdService.h"
#include "overlay/social/AttributionService.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/GooglePlayService.h"
#include "overlay/social/InviteHandler.h"
#include "overlay/social/LeaderboardService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/MultiplayerService.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/PushService.h"
#include "overlay/social/TitleNewsHandler.h"
#include "overlay/social/UserMessageFactory.h"
#include "overlay/social/UserMessageIdentifiers.h"
#include "overlay/social/UserMessageService.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    // The service and factory suppliers must exist before this state starts, since both are
    // dereferenced without a check. A lookup made while this list is still running finds just the
    // services registered above that point.
    void OverlayGlobalDirector::OnStartAddServicesState()
    {
        ServiceSupplier& services = *m_serviceSupplier;
        // Kept in a member because OnGameRestart switches scenes through it.
        m_sceneService = services.RegisterService<SceneService>();
        services.RegisterService<SaveService>();
        services.RegisterService<TaskSchedulerService>();
        services.RegisterService<PopupService>();
        services.RegisterService<WebRequestService>();
        services.RegisterService<ResourceDownloaderService>();
        services.RegisterService<ServerTimeService>();
        services.RegisterService<MetadataService>();
        services.RegisterService<ServerDataService>();
        services.RegisterService<CloudScriptService>();
        services.RegisterService<VersionControlService>();
        services.RegisterService<ConnectionService>();
        // LoginService has pointers to SocialService and AttributionService, which are both
        // registered further down. It therefore cannot fetch them while it is being registered;
        // moving such a lookup earlier would find nothing.
        services.RegisterService<LoginService>();
        services.RegisterService<ProfileService>();
        services.RegisterService<FriendsService>();
        services.RegisterService<AchievementService>();
        services.RegisterService<InputService>();
        services.RegisterService<MetricsService>();
        services.RegisterService<ProfanityCheckerService>();
        services.RegisterService<AttributionService>();
        services.RegisterService<PushService>();
        services.RegisterService<LocalNotificationService>();
        services.RegisterService<LegalService>();
        services.RegisterService<AdminFlagService>();
        services.RegisterService<AudioService>();
        services.RegisterService<TimeService>();
        services.RegisterService<ClashService>();
        // The platform sign-in; callers find it as SocialService.
        services.RegisterService<GooglePlayService>();
        // The switches are read now: a service left out is simply absent.
        const GameSettings* settings = GameSettings::Instance();
        // Without a settings object all three optional services stay out, just as if each switch
        // were off. Code that looks one of them up must accept null.
        if (settings && settings->MultiplayerEnabled()) services.RegisterService<MultiplayerService>();
        if (settings && settings->LeaderboardsEnabled()) services.RegisterService<LeaderboardService>();
        if (settings && settings->AdsEnabled()) services.RegisterService<AdService>();
        // The pointer is needed at once: the loop below queues four text categories on it.
        m_localisationService = services.RegisterService<LocalisationService>();
        for (const char* category : {LocalisedTextIdentifiers::k_categoryAchievements, LocalisedTextIdentifiers::k_categoryFramework,
                                     LocalisedTextIdentifiers::k_categoryGames, LocalisedTextIdentifiers::k_categoryGame})
            m_localisationService->AddCategoryToLoad(category, nullptr);
        m_factorySupplier->RegisterFactory<UserMessageFactory>();
        // Each handler class is bound to one message type key, so a new kind of message needs its
        // own registration here.
        auto* inbox = services.RegisterService<UserMessageService>();
        inbox->RegisterHandler<InviteHandler>(UserMessageIdentifiers::k_typeInvite);
        inbox->RegisterHandler<TitleNewsHandler>(UserMessageIdentifiers::k_typeNews);
        services.RegisterService<BankService>();
        // "AP" goes to the global bank and is not part of the stored order in
        // OverlayBankIdentifiers::k_currencies, so registering it leaves the positions in saved
        // per-game records unchanged. BankService is given no currency here.
        services.RegisterService<GlobalBankService>()->RegisterCurrency(OverlayBankIdentifiers::k_currencyAP);
        // Through the virtual call, so that a game's own restart runs; the
        // listener stays for the whole run, so every later post runs it again.
        services.RegisterService<MessageService>()->AddListener(MessageIdentifiers::k_restartGame, [this] { OnGameRestart(); });
        // Fetched by type from the supplier, which works because the service was registered
        // earlier in this method.
        m_metadataService = services.GetService<MetadataService>();
        // These calls are static and pair a data type with its loader, so they do not use the
        // pointer fetched above. A new metadata type that relies on a default loader needs a line
        // here too.
        MetadataService::SetDefaultLoader<GameData, GameDataLoader>();
        MetadataService::SetDefaultLoader<AchievementData, AchievementDataLoader>();
        MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
    }

    // Goes back to the startup scene and does nothing else: services stay registered and their
    // state is not reset here. Before the services are added the scene pointer may be null, and
    // the call then has no effect. A game that overrides this and still wants the scene switch has
    // to call this version or switch by itself.
    void OverlayGlobalDirector::OnGameRestart()
    {
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_startup);
    }
}
