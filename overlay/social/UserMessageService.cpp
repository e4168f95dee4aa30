/*
 * Keeps one ordered set of messages that mixes player messages from the back-end with news from
 * the title data, and shows them one by one through handlers chosen by type. Coming online or an
 * explicit check starts a retrieval, which rebuilds the set from the player messages and then adds
 * the unread news. Displaying ends in RemoveMessage, where the list of news ids decides whether
 * the removal is saved on the device or queued for the back-end. Asynchronous answers that touch
 * the service first test a shared life token, which OnUnregister drops.
 */
#include "overlay/social/UserMessageService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/UserMessageIdentifiers.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    // HandlerFor dereferences the default handler without a test, so it has to exist from
    // construction on.
    UserMessageService::UserMessageService() : m_defaultHandler(std::make_unique<MessageHandler>()) {}

    UserMessageService::~UserMessageService() = default;

    void UserMessageService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (services && services->HasService<CloudScriptService>()) m_cloudScriptService = services->GetService<CloudScriptService>();
        if (services && services->HasService<ServerDataService>()) m_serverDataService = services->GetService<ServerDataService>();
        m_defaultHandler->Initialise();
        CoreFramework::SavableExtension::RegisterCaching(this);
        // Subscribed last, so that the services, the default handler and the caching are in place
        // whenever OnOnline runs.
        if (m_connectionService) m_connectionService->CallWhenOnline(Platform::Action::Bind(this, &UserMessageService::OnOnline));
    }

    void UserMessageService::OnUnregister()
    {
        if (m_connectionService) m_connectionService->OnOnline.Remove(this, &UserMessageService::OnOnline);
        // Pending answers hold only weak references to this token. Once it is gone they return
        // before touching the service, and their callers are not called back.
        m_alive.reset();
        m_connectionService = nullptr;
        m_cloudScriptService = nullptr;
        m_serverDataService = nullptr;
    }

    void UserMessageService::OnOnline() { RetrieveMessages({}); }

    void UserMessageService::Save()
    {
        // Before the file has been read, a save would forget the news read in earlier runs.
        if (m_loaded) CoreFramework::SavableExtension::Save(this);
    }

    std::string UserMessageService::RunningGameID() const
    {
        const GameSettings* settings = GameSettings::Instance();
        return settings ? settings->m_gameID : std::string();
    }

    bool UserMessageService::IsNews(const std::string& messageID) const
    {
        return std::find(m_newsToRead.begin(), m_newsToRead.end(), messageID) != m_newsToRead.end();
    }

    MessageHandler& UserMessageService::HandlerFor(const std::string& messageType)
    {
        auto found = m_handlers.find(messageType);
        return found == m_handlers.end() ? *m_defaultHandler : *found->second;
    }

    void UserMessageService::CheckNewMessages(CountCallback callback)
    {
        if (!m_connectionService)
        {
            // Without a connection this method reports 0 even if messages are still held, whereas
            // RetrieveMessages reports the held number.
            if (callback) callback(0);
            return;
        }
        // Offline the connection service first offers to try again.
        std::weak_ptr<int> alive = m_alive;
        m_connectionService->RequestConnect([this, alive, callback] {
            if (alive.expired()) return;
            if (m_connectionService && m_connectionService->IsOnline()) SyncMessages(callback);
            else if (callback) callback(0);
        });
    }

    void UserMessageService::SyncMessages(CountCallback callback)
    {
        if (m_serverDataService)
        {
            // Marked stale before the retrieval, so that the news is not answered from the cache.
            m_serverDataService->SetGlobalCacheDirty();
            m_serverDataService->SetTitleCacheDirty();
        }
        RetrieveMessages(std::move(callback));
    }

    void UserMessageService::RetrieveMessages(CountCallback callback)
    {
        if (!m_cloudScriptService)
        {
            if (callback) callback(GetMessageAmount());
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_cloudScriptService->ImmediateCloudScript(
            k_functionGetMessages, std::nullopt,
            [this, alive, callback](const JsonDictionary* answer) {
                if (alive.expired()) return;
                if (answer)
                {
                    const std::string gameID = RunningGameID();
                    // The set is rebuilt and not merged, so messages the back-end no longer lists
                    // disappear. News goes too and is put back by RetrieveNews below. A null
                    // answer skips this and keeps what is held.
                    m_messages.clear();
                    for (const auto& [messageID, value] : *answer)
                    {
                        const JsonDictionary* message = value.TryObject();
                        if (!message)
                        {
                            Platform::Log::Warning("getMessages: the message " + messageID + " is no JSON object; skipped");
                            continue;
                        }
                        const std::string* game = message->Get(UserMessageIdentifiers::k_keyGame).TryString();
                        // A message without a text under "Game" takes the running id and so
                        // passes. When "g1" runs, a message for "g2" is skipped, and one for "g1"
                        // or for no game is kept.
                        if ((game ? *game : gameID) != gameID) continue;
                        m_messages.insert_or_assign(messageID, *message);
                    }
                }
                // The count and the event wait for the news, so listeners hear once about the
                // finished set and not about a half filled one.
                RetrieveNews([this, alive, callback] {
                    if (alive.expired()) return;
                    if (callback) callback(GetMessageAmount());
                    OnMessageAmountChanged.Invoke();
                });
            },
            [this, alive, callback] {
                // A failed call leaves the set as it was: the caller gets the old count, no news
                // is fetched and the change event stays silent.
                if (!alive.expired() && callback) callback(GetMessageAmount());
            });
    }

    void UserMessageService::RetrieveNews(Platform::Action callback)
    {
        if (!m_serverDataService)
        {
            // Unlike the count callbacks, this one is run without a test for emptiness, so a
            // caller has to pass a real one.
            callback();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrieveTitleData(
            UserMessageIdentifiers::k_keyMessages,
            [this, alive, callback](const JsonDictionary* news) {
                if (alive.expired()) return;
                if (news)
                {
                    for (const auto& [newsID, value] : *news)
                    {
                        const JsonDictionary* message = value.TryObject();
                        if (!message)
                        {
                            Platform::Log::Warning("Messages: the news " + newsID + " is no JSON object; skipped");
                            continue;
                        }
                        if (std::find(m_newsRead.begin(), m_newsRead.end(), newsID) != m_newsRead.end()) continue;
                        // News and player messages share one key space: a news item whose id
                        // equals a player message's id replaces it and is from then on removed as
                        // news.
                        m_messages.insert_or_assign(newsID, *message);
                        // Only tells news from player messages: once per id is enough.
                        if (!IsNews(newsID)) m_newsToRead.push_back(newsID);
                    }
                }
                callback();
            },
            [alive, callback] {
                // Failed news still completes the chain, so the player messages already stored are
                // reported.
                if (!alive.expired()) callback();
            });
    }

    void UserMessageService::DisplayFirstMessage(CountCallback callback)
    {
        if (m_messages.empty())
        {
            if (callback) callback(GetMessageAmount());
            return;
        }
        // A message on screen is shown once: a second request (the park
        // map's welcome and the profile page at once) hears back with the first.
        if (m_displaying)
        {
            if (callback) m_displayWaiters.push_back(std::move(callback));
            return;
        }
        // Set before the handler is called, because a handler may complete within the call, as the
        // news handler does for an invalid item. Set afterwards, the flag would stay true and
        // block later messages.
        m_displaying = true;
        // Id and message are copied because a retrieval may rebuild the set while the popup is
        // open.
        const std::string messageID = m_messages.begin()->first;
        const Message message = m_messages.begin()->second;
        const std::string* type = message.Get(UserMessageIdentifiers::k_keyType).TryString();
        std::weak_ptr<int> alive = m_alive;
        // The handler runs its completion once; a second run must not remove another message.
        auto done = std::make_shared<bool>(false);
        // A message without a type is looked up under the empty string, which leads to the default
        // handler unless one is registered for that key.
        HandlerFor(type ? *type : std::string())
            .DisplayMessage(message, [this, alive, done, messageID, callback] {
                if (alive.expired() || *done) return;
                *done = true;
                m_displaying = false;
                // The waiters are taken out before any callback runs, since a callback may ask for
                // the next message and so add new waiters, which belong to that message.
                std::vector<CountCallback> waiters = std::move(m_displayWaiters);
                m_displayWaiters.clear();
                // The first caller and the waiters get the same count: with three messages held
                // and two callers, both hear 2.
                RemoveMessage(messageID, [callback, waiters](int count) {
                    if (callback) callback(count);
                    for (const CountCallback& waiter : waiters) waiter(count);
                });
            });
    }

    void UserMessageService::RemoveMessage(const std::string& messageID, CountCallback callback)
    {
        if (m_messages.empty())
        {
            if (callback) callback(GetMessageAmount());
            return;
        }
        // The message leaves the inbox and listeners are told before the back-end knows of it, so
        // the display does not depend on the network.
        m_messages.erase(messageID);
        OnMessageAmountChanged.Invoke();
        if (messageID.empty())
        {
            if (callback) callback(GetMessageAmount());
            return;
        }
        if (IsNews(messageID))
        {
            // Remembering the id makes RetrieveNews skip the item next time; the test keeps the
            // saved list free of duplicates.
            if (std::find(m_newsRead.begin(), m_newsRead.end(), messageID) == m_newsRead.end()) m_newsRead.push_back(messageID);
            Save();
            if (callback) callback(GetMessageAmount());
            return;
        }
        if (!m_cloudScriptService)
        {
            if (callback) callback(GetMessageAmount());
            return;
        }
        JsonDictionary parameter;
        parameter.Set(k_keyMessageID, messageID);
        // Queued calls only run while logged in: waiting for the answer would
        // leave an offline caller (the park map's message loop) without one.
        // The removal is saved in the queue, so the caller hears back now.
        auto answered = [](bool success) {
            if (success) Platform::Log::Info("RemoveMessage = True");
            else Platform::Log::Warning("RemoveMessage = False");
        };
        m_cloudScriptService->QueueCloudScript(
            k_functionRemoveMessage, std::move(parameter), [answered](const JsonDictionary*) { answered(true); }, [answered] { answered(false); });
        if (callback) callback(GetMessageAmount());
    }

    void UserMessageService::SendMessage(const std::string& playerID, const std::string& type, Message message, ResultCallback callback)
    {
        // The handler registered here for the type also judges outgoing messages, so a type
        // without its own handler is held to the default one's rules.
        if (!HandlerFor(type).IsMessageValid(message))
        {
            Platform::Log::Warning("Invalid message of type " + type + ":\n" + JsonWrapper::Serialize(message));
            if (callback) callback(false);
            return;
        }
        if (!m_cloudScriptService)
        {
            if (callback) callback(false);
            return;
        }
        // Written after the check and over any "Type" the caller put in, so the type sent is the
        // one that was checked.
        message.Set(UserMessageIdentifiers::k_keyType, type);
        JsonDictionary parameter;
        parameter.Set(k_keyFriendID, playerID);
        parameter.Set(k_keyMessage, std::move(message));
        m_cloudScriptService->QueueCloudScript(
            k_functionSendMessage, std::move(parameter),
            [callback](const JsonDictionary* result) {
                // Only an explicit false counts as a refusal. {"success": false} reports false,
                // while an empty answer, no answer object or a value that is not a boolean reports
                // true.
                const bool* success = result ? result->Get(k_keySuccess).TryBool() : nullptr;
                if (callback) callback(!success || *success);
            },
            [callback] {
                if (callback) callback(false);
            });
    }

    JsonValue UserMessageService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        // Only the ids of read news are saved; the messages themselves are retrieved again.
        data.Set(k_keyNewsRead, JsonWrapper::SerializeListOfTypes(m_newsRead));
        return data;
    }

    void UserMessageService::Deserialize(const JsonValue& data)
    {
        if (const JsonValue* read = data.TryObject() ? data.TryObject()->Find(k_keyNewsRead) : nullptr)
        {
            try
            {
                // News read in this run before the file was read stay read.
                std::vector<std::string> loaded = JsonWrapper::AsList<std::string>(*read);
                // With [a, b] in the file and [b, c] read in this run, the result is [a, b, c]. If
                // the list cannot be converted, the exception comes before the assignment and the
                // ids of this run stay.
                for (const std::string& id : m_newsRead)
                    if (std::find(loaded.begin(), loaded.end(), id) == loaded.end()) loaded.push_back(id);
                m_newsRead = std::move(loaded);
            }
            catch (const JsonException& e)
            {
                Platform::Log::Error(std::string("The news read cannot be read: ") + e.what());
            }
        }
        // Set even when the data held no usable list, because Save writes nothing until this is
        // true.
        m_loaded = true;
    }

    void UserMessageService::Clear()
    {
        m_messages.clear();
        m_newsToRead.clear();
        m_newsRead.clear();
        // Saving is blocked again until the next Deserialize, so the emptied list is not written
        // over the file by Save.
        m_loaded = false;
    }
}
