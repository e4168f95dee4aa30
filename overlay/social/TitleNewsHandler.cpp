/*
 * Turns a news message into a popup, and treats the caller's callback as the signal that the item
 * is dealt with. DisplayMessage takes one of two paths: text without a game id goes to the
 * information popup, while text with one waits for the game catalogue and then becomes a yes/no
 * question. Each path that cannot show anything runs the callback itself, so the inbox is not held
 * up by an item that has no popup.
 */
#include "overlay/social/TitleNewsHandler.h"

#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/UserMessageIdentifiers.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    bool TitleNewsHandler::IsMessageValid(const JsonDictionary& message)
    {
        return !Text(message, UserMessageIdentifiers::k_defaultBody).empty() && !Text(message, UserMessageIdentifiers::k_defaultHeader).empty();
    }

    void TitleNewsHandler::DisplayMessage(const JsonDictionary& message, Platform::Action callback)
    {
        if (!IsMessageValid(message))
        {
            // Completing at once lets the caller drop a message with no header or body, instead of
            // waiting for a popup that never opens.
            callback();
            return;
        }
        const std::string header = LocalisationExtension::Localise(Text(message, UserMessageIdentifiers::k_defaultHeader));
        const std::string body = LocalisationExtension::Localise(Text(message, UserMessageIdentifiers::k_defaultBody));
        const std::string gameID = Text(message, UserMessageIdentifiers::k_keyGame);
        if (gameID.empty())
        {
            ShowInformation(header, body, callback);
            return;
        }
        GameDataLoader* catalogue = Catalogue();
        if (!catalogue)
        {
            callback();
            return;
        }
        // The strings and the callback are captured by copy, because the catalogue may load after
        // this method has returned and its locals are gone.
        catalogue->OnDataLoaded.CallWhenTriggered([catalogue, gameID, header, body, callback] {
            // A news item about a game the catalogue lacks counts as read.
            std::shared_ptr<GameData> game = catalogue->IsLoaded(gameID) ? catalogue->GetItem(gameID) : nullptr;
            if (!game)
            {
                callback();
                return;
            }
            PopupYesNoView* popup = QueueQuestion(k_popupID);
            if (!popup)
            {
                callback();
                return;
            }
            popup->SetHeaderText(header);
            popup->SetBodyText(body);
            SetGameIcon(*popup, game->m_pictureID);
            // The popup's listener holds this pointer, which keeps the game data alive until the
            // player decides.
            std::shared_ptr<const GameData> shown = game;
            popup->OnPopupDecided.Add([callback, shown](bool confirmed) {
                // Read once the player has looked at the game's page.
                if (confirmed) OverlayLocalDirector::ShowOverlay(callback, PageType::GameDetail, shown);
                else callback();
            });
        });
    }
}
