#pragma once

#include <string>

namespace DazudodarUvevoro
{
    class GameData;
    class MetricsService;

    // The store page of a catalogue game. The catalogue is downloaded, so
    // its addresses are outside input: only an https address whose host the
    // build settings list ("m_storeHosts") is opened; any other is logged
    // and left alone.
    class StoreLink
    {
    public:
        // The host of an https address without user part or port, in lower
        // case; empty when the address has no such host.
        static std::string HostOf(const std::string& url);
        static bool IsAllowed(const std::string& url);
        // Logs "crosspromo" with the game's name and opens the game's store
        // address for this device; false (and nothing logged to analytics)
        // for an empty or refused address.
        static bool Open(const GameData& game, MetricsService* metrics);
    };
}
