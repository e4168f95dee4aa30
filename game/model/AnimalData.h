#pragma once

#include "framework/data/CurrencyItem.h"
#include "framework/data/IMetaDataSerializable.h"
#include "framework/data/ISerializable.h"
#include "game/world/MoveData.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Murro
{
    // The definition of one species, in its regular or its mythical form
    // (the regular id followed by "+", a file of its own): its save code,
    // income, breeding, hatching, sleep, food, movement, rewards, sound and
    // conservation path. One packaged file per species in "Metadata/Animals",
    // named by the species id. Never written.
    class AnimalData : public CoreFramework::IMetaDataSerializable, public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.AnimalData")

        static constexpr const char* k_mythical = "+";
        static constexpr const char* k_sfxFormat = "Animals/{0}";
        static constexpr const char* k_rateMinutesFormat = "0.00/m";
        static constexpr const char* k_currencyCredits = "credits";
        static constexpr const char* k_currencyFood = "food";

        static constexpr const char* k_keyCode = "Code";
        static constexpr const char* k_keyRate = "Rate";
        static constexpr const char* k_keyScale = "Scale";
        static constexpr const char* k_keyBreedTime = "BreedTime";
        static constexpr const char* k_keyBreedReward = "BreedReward";
        static constexpr const char* k_keyMythicalCost = "MythicalCost";
        static constexpr const char* k_keyIncubateTime = "IncubateTime";
        static constexpr const char* k_keyIncubateCost = "IncubateCost";
        static constexpr const char* k_keyBirth = "Birth";
        static constexpr const char* k_keySFX = "SFX";
        static constexpr const char* k_keyDanger = "Danger";
        static constexpr const char* k_keyDangerStart = "DangerStart";
        static constexpr const char* k_keyDangerUps = "DangerUps";
        static constexpr const char* k_keyMoveData = "MoveData";
        static constexpr const char* k_keyOddReward = "OddReward";
        static constexpr const char* k_keyFeedSeconds = "FeedSeconds";
        static constexpr const char* k_keySleepTime = "SleepTime";
        static constexpr const char* k_keyFood = "Food";
        static constexpr const char* k_keyReturnReward = "ReturnReward";
        static constexpr const char* k_keyReleaseReward = "ReleaseReward";

        // A mythical id (one holding "+") without its last character; any other id as it is.
        static std::string GetRegularID(const std::string& animalID);
        // The mythical form's id is the regular id with the mark at its end;
        // the whole-park totals ask this of every species, so it looks only there.
        static bool IsMythical(const std::string& animalID) { return !animalID.empty() && animalID.back() == k_mythical[0]; }
        // The id followed by "+", unless it already holds one.
        static std::string GetMythicalID(const std::string& animalID);

        const std::string& GetId() const override { return m_id; }
        void SetId(const std::string& id) override { m_id = id; }

        CoreFramework::Json::JsonValue Serialize() const override;
        // Every key is optional; the id is set before. Anything but an object
        // is refused (the loader logs the file).
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_id;
        std::string m_code;
        // Coins per second that one shown adult adds to its enclosure.
        float m_rate = 1.0f;
        float m_scale = 1.0f;
        // Seconds.
        int32_t m_breedTime = 300;
        CoreFramework::CurrencyItem m_breedReward{k_currencyCredits, 0};
        // Tokens that turn an adult into the mythical form.
        int32_t m_mythicalCost = 0;
        // Seconds.
        int32_t m_incubateTime = 0;
        // DNA samples that start an incubation.
        int32_t m_incubateCost = 0;
        std::string m_birthType;
        std::string m_sfxPath = "Animals/";
        // Read and held; no rule uses it.
        std::string m_endangeredType;
        // "EX", "EW", "CR", "EN", "VU" or "LC".
        std::string m_endangeredStart;
        // Releases needed for each conservation step.
        std::vector<int32_t> m_dangerUps;
        MoveData m_moveData;
        CoreFramework::CurrencyItem m_oddReward{k_currencyCredits, 0};
        // Until a fed baby is hungry again.
        Platform::TimeSpan m_feedDelay;
        // How long an adult stays tired after breeding.
        Platform::TimeSpan m_sleepTime = Platform::TimeSpan(0, 10, 0);
        CoreFramework::CurrencyItem m_foodNeeded{k_currencyFood, 1};
        CoreFramework::CurrencyItem m_returnReward{k_currencyCredits, 10};
        CoreFramework::CurrencyItem m_releaseReward{k_currencyCredits, 10};

        bool m_mythical = false;
        // The per-minute label of the animal panel: a rate of 0.5 reads "30.00/m".
        std::string m_rateMinutes = "60.00/m";
    };
}
