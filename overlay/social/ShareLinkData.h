#pragma once

#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // The content of one share link: what the link shows, who it is for, the
    // analytics event of a real share and the share sheet's message.
    class ShareLinkData
    {
    public:
        std::string m_imageUrl;
        std::string m_title;
        std::string m_contentDescription;
        // Empty: the game fills in the player's back-end id.
        std::string m_canonicalIdentifier;
        // Logged when the player really shared the link; empty logs nothing.
        std::string m_metricsEvent;
        std::string m_message;
        std::string m_channel = "Game";
        std::string m_feature = "invite";
        // Not passed to the platform.
        std::vector<std::string> m_tags;
    };
}
