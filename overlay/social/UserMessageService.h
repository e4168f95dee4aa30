#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "framework/data/JsonValue.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/social/MessageHandler.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/TypeId.h"

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class CloudScriptService;
    class ConnectionService;
    class ServerDataService;

    // The player's inbox in this game: the player messages kept on the
    // back-end ("getMessages") and the game's news from the title data
    // "Messages". Messages are shown one at a time by the handler of their
    // type and removed once shown: a player message on the back-end, a news
    // item by remembering its id on the device. Messages to other players go
    // through the server-function queue.
    //
    // Main thread only.
    class UserMessageService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(UserMessageService, "DazudodarUvevoro.UserMessageService")

        using CountCallback = std::function<void(int count)>;
        using ResultCallback = std::function<void(bool success)>;
        using Message = CoreFramework::Json::JsonDictionary;

        static constexpr const char* k_keyNewsRead = "NewsRead";
        static constexpr const char* k_functionGetMessages = "getMessages";
        static constexpr const char* k_functionSendMessage = "sendMessage";
        static constexpr const char* k_functionRemoveMessage = "removeMessage";
        static constexpr const char* k_keyFriendID = "friendID";
        static constexpr const char* k_keyMessage = "message";
        static constexpr const char* k_keyMessageID = "messageID";
        static constexpr const char* k_keySuccess = "success";

        // The number of held messages may have changed.
        Platform::Event<> OnMessageAmountChanged;

        UserMessageService();
        ~UserMessageService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // One handler of class T for the type; a second registration for the
        // type, or a class that is no MessageHandler, is refused with an error.
        template <class T>
        void RegisterHandler(const std::string& messageType)
        {
            if (auto existing = m_handlers.find(messageType); existing != m_handlers.end())
            {
                Platform::Log::Error("Message of type " + messageType + " already handler by " + std::string(existing->second->GetType().name) +
                                     ". Cannot add " + std::string(Platform::TypeNameOf<T>()) + " as handler");
                return;
            }
            if constexpr (std::derived_from<T, MessageHandler> && std::default_initializable<T>)
            {
                auto handler = std::make_unique<T>();
                handler->Initialise();
                m_handlers.emplace(messageType, std::move(handler));
            }
            else
            {
                Platform::Log::Error("Cannot add " + std::string(Platform::TypeNameOf<T>()) + " as handler for message of type " + messageType);
            }
        }

        // Asks for a connection, then syncs; 0 when still offline.
        void CheckNewMessages(CountCallback callback);
        // Marks the cross-game and title data stale, then retrieves.
        void SyncMessages(CountCallback callback);
        // Player messages, then news; the callback gets the number held.
        void RetrieveMessages(CountCallback callback);
        void RetrieveNews(Platform::Action callback);
        bool HasMessages() const { return GetMessageAmount() > 0; }
        int GetMessageAmount() const { return static_cast<int>(m_messages.size()); }
        bool HasNews() const { return !m_newsToRead.empty(); }
        // Shows the first message and removes it once shown; the callback gets
        // the number left. Asked again while a message shows, it shows nothing
        // more and calls back when that message is done with.
        void DisplayFirstMessage(CountCallback callback);
        void SendMessage(const std::string& playerID, const std::string& type, Message message, ResultCallback callback);
        // Takes one message out of the inbox. A player message's removal on
        // the back-end is queued; the callback runs once it is queued, not
        // when the back-end answers.
        void RemoveMessage(const std::string& messageID, CountCallback callback);

        // The handler shown for a type: its own, else the default one.
        MessageHandler& HandlerFor(const std::string& messageType);
        const CoreFramework::OrderedDictionary<std::string, Message>& Messages() const { return m_messages; }
        const std::vector<std::string>& NewsRead() const { return m_newsRead; }

        // --- ISavable: {"NewsRead": [ids]} ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override;

    private:
        void OnOnline();
        void Save();
        bool IsNews(const std::string& messageID) const;
        std::string RunningGameID() const;

        ConnectionService* m_connectionService = nullptr;
        CloudScriptService* m_cloudScriptService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        std::unique_ptr<MessageHandler> m_defaultHandler;
        bool m_displaying = false;
        std::vector<CountCallback> m_displayWaiters;
        std::map<std::string, std::unique_ptr<MessageHandler>> m_handlers;
        CoreFramework::OrderedDictionary<std::string, Message> m_messages;
        std::vector<std::string> m_newsToRead;
        std::vector<std::string> m_newsRead;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
