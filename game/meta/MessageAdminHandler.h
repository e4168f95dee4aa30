#pragma once

#include "overlay/social/MessageHandler.h"

#include <string>
#include <vector>

namespace CoreFramework
{
    class ServiceSupplier;
}

namespace Murro
{
    class AnimalService;
    class BeekeepingService;
    class CategoryData;
    class CategoryService;
    class GameProgressService;
    class PackService;
    class PettingService;

    // "Admin" messages, which only the operators post: shown as an
    // information popup, then, once it is dismissed, they change the park
    // directly: unlock vehicles, fast-track enclosures (every earlier
    // enclosure of the vehicle too, unlocked, built, filled, with release
    // draws), activate packs, set the hive, unlock petting animals and set
    // balances. Every field is type-checked: one of the wrong kind makes the
    // whole message invalid, and an invalid message changes nothing.
    class MessageAdminHandler : public DazudodarUvevoro::MessageHandler
    {
    public:
        PLATFORM_TYPE(MessageAdminHandler, "Murro.MessageAdminHandler")

        static constexpr const char* k_enclosures = "Enclosures";
        static constexpr const char* k_vehicles = "Vehicles";
        static constexpr const char* k_packs = "Packs";
        static constexpr const char* k_bees = "Bees";
        static constexpr const char* k_honey = "Honey";
        static constexpr const char* k_petting = "Petting";
        static constexpr const char* k_packBooster = "Booster";
        static constexpr const char* k_packMythical = "Mythical";
        static constexpr const char* k_packTiny = "Tiny";
        // Release draws per fast-tracked enclosure.
        static constexpr int k_releaseDraws = 10;

        bool IsMessageValid(const CoreFramework::Json::JsonDictionary& message) override;
        void DisplayMessage(const CoreFramework::Json::JsonDictionary& message, Platform::Action callback) override;

        // Unlocks each coded enclosure and every earlier one of its vehicle, and completes the tutorial.
        void FastTrackPlayer(const std::vector<std::string>& codes);
        void UnlockEnclosure(const CategoryData& data);

        // --- shared with the reward handler ---
        // "Body" is a text that is not empty.
        static bool HasBody(const CoreFramework::Json::JsonDictionary& message);
        // An object of whole amounts that fit a balance.
        static bool IsCurrencyObject(const CoreFramework::Json::JsonValue& value);
        // The body as shown: its text in the first category that has it, else as written.
        static std::string Body(const CoreFramework::Json::JsonDictionary& message);

    private:
        void LookUpServices();
        void Apply(const CoreFramework::Json::JsonDictionary& message);

        PackService* m_packService = nullptr;
        AnimalService* m_animalService = nullptr;
        PettingService* m_pettingService = nullptr;
        CategoryService* m_categoryService = nullptr;
        BeekeepingService* m_beekeepingService = nullptr;
        GameProgressService* m_progressService = nullptr;
    };
}
