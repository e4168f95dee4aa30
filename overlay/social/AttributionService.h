#pragma once

#include "framework/core/Service.h"
#include "framework/data/JsonValue.h"
#include "overlay/social/ShareLinkData.h"
#include "platform/core/Event.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
    class PlayerProgressionService;
    class ServerDataService;

    // The game's door to the deep-link and referral platform: it starts the
    // platform once the language is loaded, keeps the data of the link that
    // opened the game, reports the link's channel to analytics, claims a
    // currency reward carried by a link once per link id (the claimed ids
    // travel with the player in the progression record), redeems referral
    // credits and shares referral links. Nothing reaches the platform unless
    // the build enables deep linking; callbacks then run at once.
    //
    // Main thread only; the platform's answers are polled there.
    class AttributionService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(AttributionService, "DazudodarUvevoro.AttributionService")

        using LinkData = std::map<std::string, std::string>;
        using Dictionary = CoreFramework::Json::JsonDictionary;

        static constexpr const char* k_keyID = "ID";
        static constexpr const char* k_keyReward = "Reward";
        static constexpr const char* k_keyFrom = "From";
        static constexpr const char* k_keyAllowDouble = "AllowDouble";
        // Title data: the offers links may grant, {id: {"CurrencyID", "Value", "From", "AllowDouble"}}.
        static constexpr const char* k_keyLinkRewards = "LinkRewards";
        static constexpr const char* k_keySharedLink = "sharedLink";
        static constexpr const char* k_eventCompleteTutorial = "COMPLETE_TUTORIAL";
        static constexpr const char* k_textRewardsHeader = "RewardsHeader";
        static constexpr const char* k_textRewardsBody = "RewardsBodyFormat";

        // The opening link's metadata.
        Platform::Event<const LinkData&> OnDeepLinkReceived;
        // A link's reward object, for a listener that grants it itself.
        Platform::Event<const Dictionary&> OnRewardReceived;

        ~AttributionService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<AttributionService>(); }

        // Starts the platform's session and takes the opening link's data.
        virtual void Initialise();
        // The platform's user identity (the back-end player id).
        void SetID(const std::string& userID);
        void LogCustomEvent(const std::string& eventName);
        void LogCustomEvent(const std::string& eventName, const LinkData& data);
        // The platform's standard tutorial-completed event.
        void LogCompleteTutorialEvent();
        void CallIfEnabled(Platform::Action callback);

        bool IsEnabled() const { return m_attributionEnabled; }
        // The last identity given, and how often the tutorial was reported,
        // whether or not deep linking is on (for whoever inspects the run).
        const std::string& GetUserID() const { return m_userID; }
        int TutorialEventCount() const { return m_tutorialEvents; }
        bool DeepLinkReceived() const { return m_attributionEnabled && !m_deepLinkParameters.empty(); }
        const LinkData& GetDeepLinkData() const { return m_deepLinkParameters; }
        std::optional<std::string> GetDeepLinkData(const std::string& key) const;

        // Checks link rewards from now on; with a callback, a reward goes to
        // it instead of the service's own popup. Link data that has arrived
        // already is raised again at once, to every subscriber.
        void ListenForRewards(Platform::Delegate<const Dictionary&> rewardCallback = {});
        void StopListeningForRewards(const Platform::Delegate<const Dictionary&>& rewardCallback = {});
        // Redeems the referral credits waiting on the platform.
        void TryRedeemReferralRewards(Platform::Action callback);

        virtual void ShareReferralLink(ShareLinkData data, Platform::Action callback = {});
        // Grants the referral reward of the build settings, times the referrals.
        virtual void OnReferralRewardRedeemed(int referrals, Platform::Action callback);

    protected:
        void LogLinkEvent(const std::string& eventType);
        void Mark(const CoreFramework::Json::JsonValue& id);

        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        MetricsService* m_metricsService = nullptr;
        PlayerProgressionService* m_progressService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        LinkData m_deepLinkParameters;
        bool m_attributionEnabled = false;
        bool m_showingPopup = false;
        std::string m_userID;
        int m_tutorialEvents = 0;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    private:
        // Ids whose offer is being looked up: one check per id at a time.
        std::set<std::string> m_checkingOffers;
        void OnDeepLinkReward(const LinkData& linkData);
        // The id's key among the offers; none for an id that is no text or whole number.
        static std::optional<std::string> OfferID(const CoreFramework::Json::JsonValue& id);
        bool IsClaimed(const CoreFramework::Json::JsonValue& id) const;
        // Looks the offer up in the title data and claims what it grants.
        void CheckOffer(const std::string& offerID, const CoreFramework::Json::JsonValue& id);
        void Claim(const Dictionary& reward, const CoreFramework::Json::JsonValue& id);
    };
}
