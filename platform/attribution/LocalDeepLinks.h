#pragma once

#include "platform/attribution/DeepLinks.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    // The deep-link stand-in. The link that opens the program is read at
    // every start from k_openingLinkFileName in the data folder,
    // {"Metadata": {text: text}, "Channel": text}, unless a test scripts one;
    // tests also script a start error, the referral credits waiting, whether
    // redeeming them succeeds and how the player answers the share sheet.
    // Short links point at k_linkDomain. Every request is logged and
    // appended to the file k_recordFileName in the data folder.
    class LocalDeepLinks : public DeepLinks
    {
    public:
        static constexpr const char* k_recordFileName = "deep-links.log";
        static constexpr const char* k_openingLinkFileName = "DeepLink.json";
        static constexpr const char* k_linkDomain = "https://link.murro.invalid/";

        enum class Share
        {
            Shared,
            Cancelled,
            Failed,
        };

        std::shared_ptr<BackendReply<DeepLinkSession>> Initialise() override;
        void SetIdentity(const std::string& userId) override;
        void UserCompletedAction(const std::string& name, const std::map<std::string, std::string>& state = {}) override;
        void SendStandardEvent(const std::string& eventType) override;
        std::shared_ptr<BackendReply<bool>> LoadRewards() override;
        int Credits() const override { return m_loadedCredits; }
        std::shared_ptr<BackendReply<bool>> RedeemRewards(int count) override;
        std::shared_ptr<BackendReply<std::string>> GetShortUrl(const DeepLinkContent& content, const DeepLinkProperties& properties) override;
        std::shared_ptr<BackendReply<std::map<std::string, std::string>>> ShareLink(const std::string& url, const std::string& message) override;

        // --- script (tests) ---
        void SetOpeningLink(std::map<std::string, std::string> metadata, std::string channel = "");
        void SetStartError(std::string error) { m_startError = std::move(error); }
        // Credits waiting on the platform for this player.
        void SetCredits(int credits) { m_credits = credits; }
        void SetShare(Share share) { m_share = share; }
        void SetShortUrlError(std::string error) { m_shortUrlError = std::move(error); }
        // A redemption fails with the error (empty: it succeeds); nothing is redeemed.
        void SetRedeemError(std::string error) { m_redeemError = std::move(error); }

        // --- what was asked, for tests ---
        const std::vector<std::string>& Requests() const { return m_requests; }
        const std::optional<std::string>& Identity() const { return m_identity; }
        const std::vector<std::string>& CompletedActions() const { return m_actions; }
        const std::vector<std::string>& StandardEvents() const { return m_standardEvents; }
        int RedeemedCredits() const { return m_redeemed; }
        int WaitingCredits() const { return m_credits; }

    private:
        void Record(const std::string& request);
        // The link of the data folder's file; none without a readable one.
        static std::optional<DeepLinkSession> ReadOpeningLink();

        DeepLinkSession m_openingLink;
        bool m_openingLinkScripted = false;
        std::string m_redeemError;
        std::string m_startError;
        int m_credits = 0;
        int m_loadedCredits = 0;
        int m_redeemed = 0;
        int m_links = 0;
        Share m_share = Share::Shared;
        std::string m_shortUrlError;
        std::vector<std::string> m_requests;
        std::optional<std::string> m_identity;
        std::vector<std::string> m_actions;
        std::vector<std::string> m_standardEvents;
    };
}
