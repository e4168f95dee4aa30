#pragma once

namespace DazudodarUvevoro
{
    // The keys and kinds of the data of a push message.
    struct PushIdentifiers
    {
        static constexpr const char* k_pushType = "Type";
        static constexpr const char* k_pushSender = "Sender";
        static constexpr const char* k_pushChallenge = "Challenge";
    };
}
