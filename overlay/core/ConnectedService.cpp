/*
 * Holds callbacks until the connection flag is set, then runs each once; the flag goes up first,
 * so CallWhenConnected made from inside one runs at once.
 */
#include "overlay/core/ConnectedService.h"

namespace DazudodarUvevoro
{
    void ConnectedService::CallWhenConnected(Platform::Action callback)
    {
        if (m_connected)
        {
            if (callback) callback();
            return;
        }
        if (callback) OnServiceConnected.Add(std::move(callback));
    }

    void ConnectedService::OnConnected()
    {
        m_connected = true;
        if (OnServiceConnected.Empty()) return;
        auto waiting = OnServiceConnected.TakeAll();
        for (auto& callback : waiting) callback();
    }
}
