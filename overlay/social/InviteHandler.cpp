/*
 * Turns an invite message into a yes/no question and, on a yes, opens the game's detail page.
 * DisplayMessage checks the message, waits for the game catalogue, looks up the game and the
 * friend, and queues the popup. Each way out of it runs the callback, so the message is finished
 * whether it was unusable, declined or accepted.
 */
#include "overlay/social/InviteHandler.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/util/RichText.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/UserMessageIdentifiers.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    void InviteHandler::InitialiseInternal()
    {
        // Without a friends service the pointer stays null, and the question shows the friend's id
        // in place of a name.
        if (auto* friends = GlobalDirector::FindService<FriendsService>()) m_friendsService = friends;
    }

    bool InviteHandler::IsMessageValid(const JsonDictionary& message)
    {
        return !Text(message, UserMessageIdentifiers::k_inviteGame).empty() && !Text(message, UserMessageIdentifiers::k_inviteFriend).empty();
    }

    void InviteHandler::DisplayMessage(const JsonDictionary& message, Platform::Action callback)
    {
        // An invalid message and an absent catalogue both end in a null pointer, so one test
        // covers the two.
        GameDataLoader* catalogue = IsMessageValid(message) ? Catalogue() : nullptr;
        if (!catalogue)
        {
            callback();
            return;
        }
        const std::string gameID = Text(message, UserMessageIdentifiers::k_inviteGame);
        const std::string friendID = Text(message, UserMessageIdentifiers::k_inviteFriend);
        // The ids are captured as copies, since the catalogue may finish loading after this call
        // has returned.
        catalogue->OnDataLoaded.CallWhenTriggered([this, catalogue, gameID, friendID, callback] {
            // A game the catalogue lacks cannot be offered: the invite is done with.
            std::shared_ptr<GameData> game = catalogue->IsLoaded(gameID) ? catalogue->GetItem(gameID) : nullptr;
            if (!game)
            {
                callback();
                return;
            }
            ProfilePtr inviter = m_friendsService ? m_friendsService->GetFriendProfile(friendID) : nullptr;
            const std::string name = inviter && !inviter->GetDisplayName().empty() ? inviter->GetDisplayName() : friendID;
            PopupYesNoView* popup = QueueQuestion(k_popupID);
            if (!popup)
            {
                callback();
                return;
            }
            popup->SetHeaderText(LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_inviteHeader));
            // The name is another player's: shown as written.
            popup->SetBodyText(
                LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_inviteBody, RichText::Escape(name), game->m_name));
            SetGameIcon(*popup, game->m_pictureID);
            std::shared_ptr<const GameData> shown = game;
            // From here the callback belongs to the answer: it runs after a yes has opened the
            // page, or straight away on a no. The captured pointer keeps the game's record alive
            // while the question waits.
            popup->OnPopupDecided.Add([callback, shown](bool confirmed) {
                if (confirmed) OverlayLocalDirector::ShowOverlay(PageType::GameDetail, shown);
                callback();
            });
        });
    }
}
