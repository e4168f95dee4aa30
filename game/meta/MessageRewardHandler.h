#pragma once

#include "overlay/social/MessageHandler.h"

namespace CoreFramework
{
    class CurrencyItem;
}

namespace Murro
{
    // "Reward" messages, which only the operators post: a "Reward" of one
    // currency item (a banner by index with "Banner", referred friends with
    // "Referral", else a currency through the reward popup), or without it
    // "Currencies", several amounts at once: positive ones are deposited,
    // negative ones withdrawn. Every field is type-checked: one of the wrong
    // kind makes the whole message invalid, and an invalid message grants
    // nothing.
    //
    // What the message grants is in the bank or the progress record before
    // the inbox hears that it is done (and removes it on the back-end), so a
    // quit at any moment cannot lose it.
    class MessageRewardHandler : public DazudodarUvevoro::MessageHandler
    {
    public:
        PLATFORM_TYPE(MessageRewardHandler, "Murro.MessageRewardHandler")

        static constexpr const char* k_banner = "Banner";
        static constexpr const char* k_referral = "Referral";
        // How far the deposits' particles burst out from the centre, as a share of the screen's width.
        static constexpr float k_burstFactor = 0.25f;

        bool IsMessageValid(const CoreFramework::Json::JsonDictionary& message) override;
        void DisplayMessage(const CoreFramework::Json::JsonDictionary& message, Platform::Action callback) override;

    private:
        static void RewardItem(const CoreFramework::CurrencyItem& reward, const std::string& body, Platform::Action callback);
        static void RewardCurrencies(const CoreFramework::Json::JsonDictionary& currencies, const std::string& body, Platform::Action callback);
    };
}
