/*
 * Answers the deep-link calls from memory and the data folder instead of a service. Each request
 * first goes through Record, then changes or reads the scripted state, and a call that owes an
 * answer creates its reply and settles it before returning. Initialise takes the opening link from
 * the file unless SetOpeningLink supplied one. Credits live in two numbers, those waiting and
 * those last loaded, which LoadRewards brings together and RedeemRewards lowers.
 */
#include "platform/attribution/LocalDeepLinks.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Platform
{
    void LocalDeepLinks::Record(const std::string& request)
    {
        // The in-memory list is filled before the folder check, so Requests is complete even when
        // there is no data folder to write to.
        m_requests.push_back(request);
        Log::Info("DeepLinks: " + request);
        if (Application::DataFolder().empty()) return;
        // The temporary stream opens in append mode and closes at the end of the statement, so
        // earlier lines survive and each request is handed to the file before the call goes on.
        std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << request << '\n';
    }

    void LocalDeepLinks::SetOpeningLink(std::map<std::string, std::string> metadata, std::string channel)
    {
        // From here on Initialise no longer looks at the file, even if the metadata and channel
        // given are empty.
        m_openingLinkScripted = true;
        m_openingLink.hasContent = true;
        m_openingLink.metadata = std::move(metadata);
        m_openingLink.channel = std::move(channel);
    }

    std::optional<DeepLinkSession> LocalDeepLinks::ReadOpeningLink()
    {
        if (Application::DataFolder().empty()) return std::nullopt;
        std::ifstream in(Application::DataFolder() + "/" + k_openingLinkFileName, std::ios::binary);
        if (!in) return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document file;
        // The iterative parser keeps its own stack instead of recursing, so deeply nested JSON
        // cannot exhaust the call stack.
        file.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (file.HasParseError() || !file.IsObject())
        {
            Log::Warning(std::string("DeepLinks: ") + k_openingLinkFileName + " is no JSON object; no link opened the game");
            return std::nullopt;
        }
        DeepLinkSession link;
        link.hasContent = true;
        // Members by index: the library's iterator comparisons are ambiguous under C++20.
        if (file.HasMember("Metadata") && file["Metadata"].IsObject())
        {
            const rapidjson::Value& metadata = file["Metadata"];
            for (rapidjson::SizeType i = 0; i < metadata.MemberCount(); ++i)
            {
                const auto& member = *(metadata.MemberBegin() + i);
                // Passing the length keeps text that contains a zero character whole; the pointer
                // alone would cut it there.
                const std::string key(member.name.GetString(), member.name.GetStringLength());
                // Assigning by key means that of two text members with the same name the later one
                // wins.
                if (member.value.IsString()) link.metadata[key] = std::string(member.value.GetString(), member.value.GetStringLength());
                else Log::Warning("DeepLinks: the metadata " + key + " is no text; left out");
            }
        }
        if (file.HasMember("Channel") && file["Channel"].IsString())
            link.channel = std::string(file["Channel"].GetString(), file["Channel"].GetStringLength());
        return link;
    }

    std::shared_ptr<BackendReply<DeepLinkSession>> LocalDeepLinks::Initialise()
    {
        Record("Initialise");
        auto reply = std::make_shared<BackendReply<DeepLinkSession>>("DeepLinksInitialise");
        // The file is read again on each call while no link is scripted, and a link found there
        // replaces the one held.
        if (!m_openingLinkScripted)
            if (std::optional<DeepLinkSession> link = ReadOpeningLink()) m_openingLink = std::move(*link);
        // A start error outranks the link: the reply fails even when one was read or scripted.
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
        // The map iterates in key order, so the text is the same however the state was filled:
        // "Win" with level=3 and area=2 becomes "Win area=2 level=3".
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
        // Credits answers this copy, so a new SetCredits value shows there only after the next
        // load.
        m_loadedCredits = m_credits;
        auto reply = std::make_shared<BackendReply<bool>>("DeepLinksLoadRewards");
        reply->Succeed(true);
        return reply;
    }

    std::shared_ptr<BackendReply<bool>> LocalDeepLinks::RedeemRewards(int count)
    {
        // Recorded before the checks, so refused redemptions appear too; only a scripted error is
        // added to the line, not a refusal over the count.
        Record("RedeemRewards " + std::to_string(count) + (m_redeemError.empty() ? "" : " -> " + m_redeemError));
        auto reply = std::make_shared<BackendReply<bool>>("DeepLinksRedeemRewards");
        // The platform redeems what is waiting, all or nothing.
        if (!m_redeemError.empty() || count < 1 || count > m_credits)
        {
            // A scripted error takes precedence over the count message, and returning here leaves
            // all three credit counters untouched.
            reply->Fail({BackendErrorCode::k_unknown, m_redeemError.empty() ? "Not that many credits" : m_redeemError});
            return reply;
        }
        m_credits -= count;
        // The loaded count can be older than the waiting one, hence the floor at zero: with 10
        // waiting but 4 loaded, redeeming 6 leaves 4 waiting and 0 loaded.
        m_loadedCredits = std::max(0, m_loadedCredits - count);
        m_redeemed += count;
        reply->Succeed(true);
        return reply;
    }

    std::shared_ptr<BackendReply<std::string>> LocalDeepLinks::GetShortUrl(const DeepLinkContent& content, const DeepLinkProperties& properties)
    {
        Record("GetShortUrl " + content.canonicalIdentifier + " channel=" + properties.channel + " feature=" + properties.feature);
        auto reply = std::make_shared<BackendReply<std::string>>("DeepLinksGetShortUrl");
        // The link counter rises only on success, so a failed request uses up no number and the
        // first link made ends in 1.
        if (!m_shortUrlError.empty()) reply->Fail({BackendErrorCode::k_unknown, m_shortUrlError});
        else reply->Succeed(std::string(k_linkDomain) + std::to_string(++m_links));
        return reply;
    }

    std::shared_ptr<BackendReply<std::map<std::string, std::string>>> LocalDeepLinks::ShareLink(const std::string& url, const std::string& message)
    {
        Record("ShareLink " + url + " \"" + message + "\"");
        auto reply = std::make_shared<BackendReply<std::map<std::string, std::string>>>("DeepLinksShareLink");
        // A cancelled sheet is a success with an empty map, which lets the caller tell it from a
        // sheet that failed to open.
        switch (m_share)
        {
        case Share::Shared: reply->Succeed({{"sharedLink", url}, {"sharedChannel", "local"}}); break;
        case Share::Cancelled: reply->Succeed({}); break;
        case Share::Failed: reply->Fail({BackendErrorCode::k_unknown, "The share sheet could not be opened"}); break;
        }
        return reply;
    }
}
