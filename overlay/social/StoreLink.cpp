/*
 * Decides whether a game's store address may be opened, and opens it. Open asks IsAllowed, which
 * takes the host from HostOf and looks it up in the settings' list. An empty host stands for
 * refusal all the way through.
 */
#include "overlay/social/StoreLink.h"

#include "overlay/core/GameSettings.h"
#include "overlay/social/GameData.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/url/UrlOpener.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace DazudodarUvevoro
{
    std::string StoreLink::HostOf(const std::string& url)
    {
        static constexpr std::string_view k_scheme = "https://";
        if (!Platform::UrlOpener::IsOpenable(url)) return {};
        // Drops the eight characters of k_scheme, so what IsOpenable accepts must begin with that
        // scheme. The authority then ends at the first slash, question mark or hash, or at the end
        // of the text.
        const std::string_view rest = std::string_view(url).substr(k_scheme.size());
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        // A user part or a port would let a listed name stand for another server.
        if (authority.empty() || authority.find_first_of("@:\\%") != std::string_view::npos) return {};
        std::string host(authority);
        std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // One closing dot is dropped, so "ABC.Def." becomes "abc.def"; a lone "." becomes empty
        // and is refused.
        if (host.back() == '.') host.pop_back();
        return host;
    }

    bool StoreLink::IsAllowed(const std::string& url)
    {
        const std::string host = HostOf(url);
        if (host.empty()) return false;
        const GameSettings* settings = GameSettings::Instance();
        if (!settings) return false;
        // The whole host must match, ignoring case: a listed "abc.def" does not admit "x.abc.def".
        // An empty list refuses everything.
        return std::any_of(settings->m_storeHosts.begin(), settings->m_storeHosts.end(), [&](const std::string& listed) {
            std::string lower = listed;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return lower == host;
        });
    }

    bool StoreLink::Open(const GameData& game, MetricsService* metrics)
    {
        const std::string& url = game.GetStoreURL();
        if (url.empty()) return false;
        if (!IsAllowed(url))
        {
            Platform::Log::Warning("The store address of the game " + game.m_id + " is not an https address of a listed store; it is not opened");
            return false;
        }
        // Logged before the opener runs, so the event counts attempts, even those for which Open
        // then returns false.
        if (metrics) metrics->LogEvent(MetricsIdentifiers::k_eventCrossPromo, MetricsIdentifiers::k_keyItemName, game.m_name);
        return Platform::UrlOpener::Instance().Open(url);
    }
}
