#pragma once

#include "overlay/core/OverlayGlobalDirector.h"

#include <array>

namespace CoreFramework
{
    class ServiceSupplier;
}

namespace Murro
{
    // The game's global director. It decides which services exist and in
    // which order they are created, initialised, updated, paused and resumed:
    // the game's own services first, then the overlay's (which keep the game's
    // kinds registered under their base types), then the per-game bank and
    // last the progress service. It sets the game's popup ids, toast id and
    // button sounds, the local currencies, the loaders of the game's data and
    // its text categories. When the device cannot write the game's files it
    // tells the player once. After an account reset it shows the restart notice
    // and ends the run once the player closes it: the player starts the game
    // again on the account chosen.
    class GameGlobalDirector : public DazudodarUvevoro::OverlayGlobalDirector
    {
    public:
        PLATFORM_TYPE(GameGlobalDirector, "Murro.GameGlobalDirector")

        // The restart notice's text (category "Game").
        static constexpr const char* k_keyAccountClashRestart = "AccountClashRestart";
        // The notice that the device cannot keep the game (category "Game").
        static constexpr const char* k_keySaveFailedHeader = "SaveFailedHeader";
        static constexpr const char* k_keySaveFailedBody = "SaveFailedBody";
        // The game's own text categories, loaded after the overlay's.
        static constexpr const char* k_categoryAnimals = "Animals";
        static constexpr const char* k_categoryInfos = "Infos";

        // One place of the game's service table: the service's name and how
        // it is registered, or no registration while the service is not built.
        struct ServiceSlot
        {
            const char* name;
            void (*registration)(CoreFramework::ServiceSupplier&);
        };
        static const std::array<ServiceSlot, 28> k_gameServices;

        void OnGameRestart() override;

    protected:
        void OnStartAddServicesState() override;

    private:
        // Once the texts are there: a notice shown with its keys would tell nothing.
        void ShowSaveFailedNotice();
    };
}
