#pragma once

#include "overlay/social/MessageHandler.h"

namespace DazudodarUvevoro
{
    // "News": the game's news, shown in the information popup, or, when it
    // names a game of the catalogue, as a question that offers that game.
    class TitleNewsHandler : public MessageHandler
    {
    public:
        PLATFORM_TYPE(TitleNewsHandler, "DazudodarUvevoro.TitleNewsHandler")

        static constexpr const char* k_popupID = "PopupGameNews";

        // "Header" and "Body" are texts that are not empty.
        bool IsMessageValid(const CoreFramework::Json::JsonDictionary& message) override;
        void DisplayMessage(const CoreFramework::Json::JsonDictionary& message, Platform::Action callback) override;
    };
}
