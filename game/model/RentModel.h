#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeId.h"

#include <cstdint>
#include <string>

namespace DazudodarUvevoro
{
    class EnergyModel;
}

namespace Murro
{
    class RecordNotes;

    class DroppingModel;

    // An enclosure's coin income: a rate in coins per second, a capacity, the
    // coins stored, and the date from which new coins accrue; and the
    // droppings that pile up (one more every 6 minutes, from 30 minutes after
    // a cleaning, up to 10) and each take a tenth off the rate. Nothing runs
    // on a timer: every query computes from the stored dates and the device
    // clock, and every change first folds the coins earned so far into the
    // stored ones. While the droppings are paused (the last cleaning is the
    // largest date) the count stays as it is and the income runs at its
    // factor. Main thread only.
    class RentModel : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.RentModel")

        static constexpr int32_t k_droppingMax = 10;
        static constexpr double k_ratePrecision = 4;
        static constexpr Platform::TimeSpan k_droppingPeriod = Platform::TimeSpan(1, 0, 0);
        static constexpr Platform::TimeSpan k_dropTimer = Platform::TimeSpan(k_droppingPeriod.Ticks() / k_droppingMax);
        static constexpr Platform::TimeSpan k_droppingGracePeriod = Platform::TimeSpan(0, 30, 0);
        static constexpr Platform::TimeSpan k_droppingShort = Platform::TimeSpan(0, 1, 0);

        static constexpr const char* k_keyDroppings = "D";
        static constexpr const char* k_keyDropChange = "DC";
        static constexpr const char* k_keyLastClean = "CL";
        static constexpr const char* k_keyRate = "R";
        static constexpr const char* k_keyCurrent = "CR";
        static constexpr const char* k_keyCollected = "CO";

        bool Paused() const { return m_lastClean == Platform::DateTime::MaxValue(); }

        int32_t GetDroppings() const;
        int32_t GetDroppings(Platform::DateTime date) const;
        // From when the next droppings are counted: the last change of the
        // count, or 30 minutes after the last cleaning when there are none.
        Platform::DateTime GetStartDroppingDate() const;
        // When the count would reach 10.
        Platform::DateTime GetStopDroppingDate() const;
        Platform::DateTime GetNextDroppingDate() const;
        Platform::DateTime GetLastDroppingDate() const;

        // Whole coins earned between the two dates, droppings counted.
        int32_t GetRent(Platform::DateTime dateFrom, Platform::DateTime dateTo) const;
        // The seconds between the dates times the rate; 0 unless the second is later.
        static float GetRent(Platform::DateTime dateFrom, Platform::DateTime dateTo, float rate);

        // Coins earned since the collection date and not yet stored, within the room left.
        int32_t GetAccrued() const;
        int32_t GetTotal() const;
        bool IsFull() const;
        // The rate the enclosure earns at now: 0 when full.
        float GetDisplayRate() const;
        float GetModifiedRate(Platform::DateTime date) const;
        // The factor of a droppings count: 1 for none, 0 for ten.
        static float GetSpeedFactor(int32_t droppings);

        void CashIn();
        void ChangeRate(float rate);
        void ChangeCapacity(int32_t newCapacity);
        void SetTotal(int32_t total);
        void ResetRent();
        void ResetDroppings();
        void Reset();

        // Only while below 10; nothing is cashed in.
        void AddDropping(Platform::DateTime dropDate, int32_t amount);
        // Brings the stored count up to the clock's.
        void UpdateDroppings();
        void RemoveDropping();
        void PauseDroppings();
        // The count goes on from now, so the pause never counts as time in
        // which droppings piled up: with droppings stored the next one comes
        // 6 minutes after the resume (or after a later last change, as a
        // keeper's hire sets one), with none 36 minutes after it (the grace
        // that follows a cleaning, and one step).
        void ResumeDroppings();

        // Takes over the droppings record of the first save format.
        void Initialise(const DroppingModel& droppingModel);
        // Takes over the income generator of the first save format.
        void Initialise(const DazudodarUvevoro::EnergyModel& energyModel);

        // "D", "DC", "CL", "R" (the rate × 10000 as an integer), "CR", "CO",
        // each only when it differs from a new model's value.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Each key when present; afterwards a date that reads as the smallest
        // date (none, or unreadable) becomes now. A count outside the rules
        // (droppings beyond 0 to 10, a negative rate or stored amount) reads
        // as the nearer bound, logged as a warning.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        // The same, the changes noted under the member's name ("Categories.SV.RM").
        void Read(const CoreFramework::Json::JsonValue& data, RecordNotes& notes, const std::string& member);

        // Not saved: set from the ticket-hut level.
        int32_t m_capacity = 0;
        int32_t m_current = 0;
        // Coins per second with no droppings.
        float m_rate = 0.0f;
        Platform::DateTime m_collectedDate = Platform::DateTime::MaxValue();
        int32_t m_droppings = 0;
        Platform::DateTime m_dropChange = Platform::DateTime::MaxValue();
        Platform::DateTime m_lastClean = Platform::DateTime::MaxValue();
    };
}
