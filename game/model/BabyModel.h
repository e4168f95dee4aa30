#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace Murro
{
    // One baby animal: its species and how often it was fed. The feeding
    // date and sleep are run time only (the animal service keeps feed dates
    // in its own file).
    class BabyModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.BabyModel")

        static constexpr const char* k_keyFeedAmount = "F";

        explicit BabyModel(std::string animalID) : m_animalID(std::move(animalID)) {}
        BabyModel(const BabyModel&) = delete;
        BabyModel& operator=(const BabyModel&) = delete;

        void RequestFeed() { OnFeedRequested.Invoke(); }

        // {"F": feed count}, "F" only when above 0; the form of the oldest
        // saves, only ever read inside their baby list.
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        Platform::Event<> OnFeedRequested;
        std::string m_animalID;
        int32_t m_feedAmount = 0;
        Platform::DateTime m_lastFeed = Platform::DateTime::MinValue();
        bool m_sleeping = false;
    };
}
