#pragma once

#include "overlay/social/MessageHandler.h"

namespace DazudodarUvevoro
{
    class FriendsService;

    // "Invite": a friend invites the player to a game of the catalogue. The
    // question names the friend and the game; the message is done with once
    // the player has answered.
    class InviteHandler : public MessageHandler
    {
    public:
        PLATFORM_TYPE(InviteHandler, "DazudodarUvevoro.InviteHandler")

        static constexpr const char* k_popupID = "PopupGameInvite";

        // "Game" and "Friend" are texts that are not empty.
        bool IsMessageValid(const CoreFramework::Json::JsonDictionary& message) override;
        void DisplayMessage(const CoreFramework::Json::JsonDictionary& message, Platform::Action callback) override;

    protected:
        void InitialiseInternal() override;

        FriendsService* m_friendsService = nullptr;
    };
}
