#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"

namespace DazudodarUvevoro
{
    // The player's own settings kept on the device: today the graphics
    // choice, which the settings scene toggles and the game's scenes read
    // (decorations and trails show only with high graphics). Every change is
    // handed to the save writer at once.
    //
    // Main thread only.
    class PlayerSettingsService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(PlayerSettingsService, "DazudodarUvevoro.PlayerSettingsService")

        static constexpr const char* k_keyGraphics = "Graphics";

        void OnCompleteInitialisation() override;

        // ISavable. Clear keeps the settings.
        void Clear() override {}
        CoreFramework::Json::JsonValue Serialize() const override;
        // "Graphics" as a boolean, high when absent.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        bool GraphicsHigh() const { return m_graphicsHigh; }
        // Sets the flag and saves.
        void SetGraphicsHigh(bool graphicsHigh);

    private:
        bool m_graphicsHigh = true;
    };
}
