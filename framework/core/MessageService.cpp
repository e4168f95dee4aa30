/*
 * Keeps two listener tables under the same integer ids and serves both from one PostMessage call,
 * plain listeners first. Nothing is stored for later, so a message without listeners at that
 * moment is lost silently.
 */
#include "framework/core/MessageService.h"

namespace CoreFramework
{
    void MessageService::PostMessage(int messageID, const MessageData* data)
    {
        if (auto it = m_messageCallbacks.find(messageID); it != m_messageCallbacks.end()) it->second.Invoke();
        // Looked up after the plain listeners have run, so a data listener that one of them adds
        // for this id can still be found.
        if (auto it = m_messageWithData.find(messageID); it != m_messageWithData.end()) it->second.Invoke(data);
    }

    void MessageService::AddListener(int messageID, Listener callback) { m_messageCallbacks[messageID].Add(std::move(callback)); }

    void MessageService::AddListener(int messageID, DataListener callback) { m_messageWithData[messageID].Add(std::move(callback)); }

    void MessageService::RemoveListener(int messageID, const Listener& callback)
    {
        // Uses find instead of operator[], so removing from an unknown id creates no empty entry.
        if (auto it = m_messageCallbacks.find(messageID); it != m_messageCallbacks.end()) it->second.Remove(callback);
    }

    void MessageService::RemoveListener(int messageID, const DataListener& callback)
    {
        if (auto it = m_messageWithData.find(messageID); it != m_messageWithData.end()) it->second.Remove(callback);
    }

    // Empties the events but leaves them in the maps, so a listener calling this does not destroy
    // the event that is calling it.
    void MessageService::RemoveListeners(int messageID)
    {
        if (auto it = m_messageCallbacks.find(messageID); it != m_messageCallbacks.end()) it->second.Clear();
        if (auto it = m_messageWithData.find(messageID); it != m_messageWithData.end()) it->second.Clear();
    }
}
