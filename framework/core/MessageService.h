#pragma once

#include "framework/core/Service.h"

#include <any>
#include <map>
#include <string>

namespace CoreFramework
{
    // The data a message may carry: keys and values of any kind.
    using MessageData = std::map<std::string, std::any>;

    // Framework-wide messages by integer id, to plain listeners and to
    // listeners that receive the posted data (which may be null).
    class MessageService : public Service
    {
    public:
        PLATFORM_TYPE(MessageService, "CoreFramework.MessageService")

        using Listener = Platform::Action;
        using DataListener = Platform::Delegate<const MessageData*>;

        void PostMessage(int messageID, const MessageData* data = nullptr);
        void AddListener(int messageID, Listener callback);
        void AddListener(int messageID, DataListener callback);
        void RemoveListener(int messageID, const Listener& callback);
        void RemoveListener(int messageID, const DataListener& callback);
        void RemoveListeners(int messageID);

    private:
        std::map<int, Platform::Event<>> m_messageCallbacks;
        std::map<int, Platform::Event<const MessageData*>> m_messageWithData;
    };
}
