#pragma once

#include "framework/data/JsonValue.h"
#include "platform/core/Event.h"
#include "platform/core/TypeId.h"

#include <string>

namespace CoreFramework
{
    class PopupYesNoView;
}

namespace DazudodarUvevoro
{
    class GameDataLoader;
    class LocalisationService;

    // Decides whether a player message is well formed and shows it. The
    // inbox keeps one handler per message type and a plain MessageHandler for
    // every other type: it shows the message's "Header" and "Body" (text
    // keys) in the information popup. A display calls its callback exactly
    // once: when the player is done with the message, at once when the
    // message is invalid, or when it cannot be shown.
    class MessageHandler
    {
    public:
        PLATFORM_TYPE_NAME("DazudodarUvevoro.MessageHandler")
        virtual Platform::TypeId GetType() const { return Platform::TypeOf<MessageHandler>(); }

        virtual ~MessageHandler() = default;

        virtual bool IsMessageValid(const CoreFramework::Json::JsonDictionary& message);
        virtual void DisplayMessage(const CoreFramework::Json::JsonDictionary& message, Platform::Action callback);
        // Called once, when the inbox registers the handler.
        void Initialise();

    protected:
        virtual void InitialiseInternal() {}

        // The message's text under the key, empty when absent or no text.
        static std::string Text(const CoreFramework::Json::JsonDictionary& message, const char* key);
        // The information popup with the texts; `dismissed` runs when it is
        // dismissed, or at once when no popup could be shown.
        static void ShowInformation(const std::string& header, const std::string& body, Platform::Action dismissed);
        // The question popup of that id, else the framework's question popup; null when neither can be shown.
        static CoreFramework::PopupYesNoView* QueueQuestion(const std::string& popupID);
        // Shows the game's icon when the popup has one.
        static void SetGameIcon(CoreFramework::PopupYesNoView& popup, const std::string& pictureID);
        // The games catalogue; null when there is none.
        static GameDataLoader* Catalogue();

        LocalisationService* m_localisationService = nullptr;
    };
}
