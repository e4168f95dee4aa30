#pragma once

#include "platform/backend/Backend.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    // The link that opened the program: its custom metadata and its channel.
    // Without content (no link opened it) both are empty.
    struct DeepLinkSession
    {
        bool hasContent = false;
        std::map<std::string, std::string> metadata;
        std::string channel;
    };

    // What a share link points at.
    struct DeepLinkContent
    {
        int indexMode = 0;
        std::string imageUrl;
        std::string canonicalIdentifier;
        std::string title;
        std::string contentDescription;
    };

    struct DeepLinkProperties
    {
        std::string channel;
        std::string feature;
    };

    // The deep-link and referral platform, as the game reaches it. Answers
    // come as replies polled on the main thread (done from the next frame
    // on); their errors carry the platform's error text as the message.
    class DeepLinks
    {
    public:
        virtual ~DeepLinks() = default;

        // Starts the session; answers the opening link (none: no content),
        // or fails with the platform's error.
        virtual std::shared_ptr<BackendReply<DeepLinkSession>> Initialise() = 0;
        virtual void SetIdentity(const std::string& userId) = 0;
        // A completed action by name, with optional state.
        virtual void UserCompletedAction(const std::string& name, const std::map<std::string, std::string>& state = {}) = 0;
        // One of the platform's standard events, by type ("COMPLETE_TUTORIAL").
        virtual void SendStandardEvent(const std::string& eventType) = 0;
        // Loads the referral credits; answers whether they loaded (the count
        // is read with Credits, which answers what was loaded last).
        virtual std::shared_ptr<BackendReply<bool>> LoadRewards() = 0;
        virtual int Credits() const = 0;
        // Redeems that many credits; answers whether the platform did.
        virtual std::shared_ptr<BackendReply<bool>> RedeemRewards(int count) = 0;
        virtual std::shared_ptr<BackendReply<std::string>> GetShortUrl(const DeepLinkContent& content, const DeepLinkProperties& properties) = 0;
        // Opens the share sheet with the link; answers the sheet's result
        // ("sharedLink" and "sharedChannel" when the player shared it, nothing
        // when the player cancelled), or fails with the platform's error.
        virtual std::shared_ptr<BackendReply<std::map<std::string, std::string>>> ShareLink(const std::string& url, const std::string& message) = 0;

        // The platform the program talks to; made on first use (LocalDeepLinks).
        static DeepLinks& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<DeepLinks> deepLinks);
    };
}
