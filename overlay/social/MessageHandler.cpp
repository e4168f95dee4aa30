/*
 * Checks a player message for its two text keys, localises them and shows them in a queued
 * information popup. The callback travels from DisplayMessage through ShowInformation to the
 * popup's dismissal event, and each path that shows no popup runs it directly, so the caller can
 * always move on. The remaining helpers serve derived handlers that ask a question or need the
 * games catalogue.
 */
#include "overlay/social/MessageHandler.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/ui/PopupGameInviteView.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/UserMessageIdentifiers.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    void MessageHandler::Initialise()
    {
        m_localisationService = GlobalDirector::FindService<LocalisationService>();
        // Runs after the lookup, so an override can already use m_localisationService, which may
        // be null.
        InitialiseInternal();
    }

    std::string MessageHandler::Text(const JsonDictionary& message, const char* key)
    {
        const std::string* text = message.Get(key).TryString();
        return text ? *text : std::string();
    }

    // Only the presence of the keys counts. A value that is not text passes here and reaches the
    // localisation as an empty string.
    bool MessageHandler::IsMessageValid(const JsonDictionary& message)
    {
        return message.ContainsKey(UserMessageIdentifiers::k_defaultHeader) && message.ContainsKey(UserMessageIdentifiers::k_defaultBody);
    }

    void MessageHandler::DisplayMessage(const JsonDictionary& message, Platform::Action callback)
    {
        if (!IsMessageValid(message))
        {
            callback();
            return;
        }
        ShowInformation(LocalisationExtension::Localise(Text(message, UserMessageIdentifiers::k_defaultHeader)),
                        LocalisationExtension::Localise(Text(message, UserMessageIdentifiers::k_defaultBody)), callback);
    }

    void MessageHandler::ShowInformation(const std::string& header, const std::string& body, Platform::Action dismissed)
    {
        auto* popups = GlobalDirector::FindService<PopupService>();
        PopupView* popup = popups ? popups->QueuePopup(PopupService::InfoID, true) : nullptr;
        if (!popup)
        {
            // The inbox must not wait for a popup that will never close.
            Platform::Log::Error("A player message could not be shown: no information popup");
            dismissed();
            return;
        }
        popup->SetHeaderText(header);
        popup->SetBodyText(body);
        // The callback is captured by value because the popup is dismissed after this function has
        // returned.
        popup->OnPopupDismissed.Add([dismissed](PopupView*) { dismissed(); });
    }

    PopupYesNoView* MessageHandler::QueueQuestion(const std::string& popupID)
    {
        auto* popups = GlobalDirector::FindService<PopupService>();
        if (!popups) return nullptr;
        // The fallback covers an id that yields no yes/no popup, so callers must not assume that
        // they got the specific view they asked for.
        if (auto* question = popups->QueuePopup<PopupYesNoView>(popupID, true)) return question;
        return popups->QueuePopup<PopupYesNoView>(PopupService::QuestionID, true);
    }

    void MessageHandler::SetGameIcon(PopupYesNoView& popup, const std::string& pictureID)
    {
        // The framework's question popup from QueueQuestion's fallback fails this cast and simply
        // stays without an icon.
        if (auto* invite = dynamic_cast<PopupGameInviteView*>(&popup)) invite->SetGameIcon(pictureID);
    }

    GameDataLoader* MessageHandler::Catalogue()
    {
        auto* metadata = GlobalDirector::FindService<MetadataService>();
        // Null both when the metadata service is absent and when its loader for GameData is of
        // another class.
        return metadata ? dynamic_cast<GameDataLoader*>(metadata->GetLoader<GameData>()) : nullptr;
    }
}
