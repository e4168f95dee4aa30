#include "platform/attribution/LocalDeepLinks.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fstream>

namespace Platform
{
    void LocalDeepLinks::Record(const std::string& request)
    {
        m_requests.push_back(request);
        Log::Info("DeepLinks: " + request);
        if (Application::DataFolder().empty()) return;
        std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << request << '\n';
    }

    void LocalDeepLinks::SetOpeningLink(std::map<std::string, std::string> metadata, std::string channel)
    {
        m_openingLink.hasContent = true;
        m_openingLink.metadata = std::move(metadata);
        m_openingLink.channel = std::move(channel);
    }

    std::shared_ptr<BackendReply<DeepLinkSession>> LocalDeepLinks::Initialise()
    {
        Record("Initialise");
        auto reply = std::make_shared<BackendReply<DeepLinkSession>>("DeepLinksInitialise");
        if (!m_startError.empty()) reply->Fail({BackendErrorCode::k_unknown, m_startError});
        else reply->Succeed(m_openingLink);
        return reply;
    }

    void LocalDeepLinks::SetIdentity(const std::string& userId)
    {
        m_identity = userId;
        Record("SetIdentity " + userId);
    }

    void LocalDeepLinks::UserCompletedAction(const std::string& name, const std::map<std::string, std::string>& state)
    {
        std::string line = name;
        for (const auto& [key, value] : state) line += " " + key + "=" + value;
        m_actions.push_back(line);
        Record("UserCompletedAction " + line);
    }

    void LocalDeepLinks::SendStandardEvent(const std::string& eventType)
    {
        m_standardEvents.push_back(eventType);
        Record("SendStandardEvent " + eventType);
    }

    std::shared_ptr<BackendReply<bool>> LocalDeepLinks::LoadRewards()
    {
        Record("LoadRewards");
        m_loadedCredits = m_credits;
        auto reply = std::make_shared<BackendReply<bool>>("DeepLinksLoadRewards");
        reply->Succeed(true);
        return reply;
    }

    void LocalDeepLinks::RedeemRewards(int count)
    {
        Record("RedeemRewards " + std::to_string(count));
        // The platform redeems at most what is waiting.
        const int redeemed = std::clamp(count, 0, m_credits);
        m_credits -= redeemed;
        m_loadedCredits = std::max(0, m_loadedCredits - redeemed);
        m_redeemed += redeemed;
    }

    std::shared_ptr<BackendReply<std::string>> LocalDeepLinks::GetShortUrl(const DeepLinkContent& content, const DeepLinkProperties& properties)
    {
        Record("GetShortUrl " + content.canonicalIdentifier + " channel=" + properties.channel + " feature=" + properties.feature);
        auto reply = std::make_shared<BackendReply<std::string>>("DeepLinksGetShortUrl");
        if (!m_shortUrlError.empty()) reply->Fail({BackendErrorCode::k_unknown, m_shortUrlError});
        else reply->Succeed(std::string(k_linkDomain) + std::to_string(++m_links));
        return reply;
    }

    std::shared_ptr<BackendReply<std::map<std::string, std::string>>> LocalDeepLinks::ShareLink(const std::string& url, const std::string& message)
    {
        Record("ShareLink " + url + " \"" + message + "\"");
        auto reply = std::make_shared<BackendReply<std::map<std::string, std::string>>>("DeepLinksShareLink");
        switch (m_share)
        {
        case Share::Shared: reply->Succeed({{"sharedLink", url}, {"sharedChannel", "local"}}); break;
        case Share::Cancelled: reply->Succeed({}); break;
        case Share::Failed: reply->Fail({BackendErrorCode::k_unknown, "The share sheet could not be opened"}); break;
        }
        return reply;
    }
}
