/*
 * Works out an enclosure's coins and droppings from a few stored dates whenever it is asked.
 * GetRent replays the droppings timeline over a span, GetAccrued limits the result to the room
 * left, and CashIn moves it into m_current. Since the replay uses the rate, count and dates as
 * they stand now, a method that changes one of them while coins are accruing has to call CashIn
 * first, or time already spent is paid on the new terms. The largest date in m_lastClean marks a
 * pause and, as an answer, means "never".
 */
#include "game/model/RentModel.h"

#include "framework/data/JsonWrapper.h"
#include "game/model/DroppingModel.h"
#include "game/model/JsonFields.h"
#include "game/model/RecordNotes.h"
#include "overlay/core/EnergyModel.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using Platform::DateTime;

    namespace
    {
        DateTime Now() { return Platform::Time::Now(); }

        // Whole coins of a float sum, saturating where a span of years at a
        // high rate would leave the 32-bit range.
        int32_t WholeCoins(float sum)
        {
            const float whole = std::floor(sum);
            // Converting a NaN or an out-of-range float to an integer is undefined, so these cases
            // are settled before the cast.
            if (std::isnan(whole)) return 0;
            // As a float the 32-bit maximum rounds up to 2147483648, so "at least" catches each
            // sum the cast could not hold.
            if (whole >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
            if (whole <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
            return static_cast<int32_t>(whole);
        }
    }

    // ---------------------------------------------------------------- droppings

    float RentModel::GetSpeedFactor(int32_t droppings)
    {
        if (droppings <= 0) return 1.0f;
        // Three droppings give 0.7. The count must not pass ten, or the factor turns negative.
        return 1.0f - static_cast<float>(droppings) / static_cast<float>(k_droppingMax);
    }

    int32_t RentModel::GetDroppings() const { return GetDroppings(Now()); }

    int32_t RentModel::GetDroppings(DateTime date) const
    {
        if (Paused()) return m_droppings;
        int32_t count = m_droppings;
        DateTime start = GetStartDroppingDate();
        // The step is taken off the date rather than added to the start, which may be the largest
        // date. A step counts only once it is fully past: with a start at 12:00, 12:06 still adds
        // none, 12:07 adds one and 12:13 two.
        const DateTime counted = date - k_dropTimer;
        while (start < counted && count < k_droppingMax)
        {
            ++count;
            start = start + k_dropTimer;
        }
        return count;
    }

    DateTime RentModel::GetStartDroppingDate() const
    {
        if (Paused()) return DateTime::MaxValue();
        // The grace only opens the timeline; the first dropping takes one more step, so it comes
        // 36 minutes after the cleaning.
        if (m_droppings <= 0) return m_lastClean + k_droppingGracePeriod;
        return m_dropChange;
    }

    DateTime RentModel::GetStopDroppingDate() const
    {
        const DateTime start = GetStartDroppingDate();
        // A stored count can stand beside a change date that was never set; the largest date is
        // passed on, as adding steps to it would overflow.
        if (Paused() || start == DateTime::MaxValue()) return DateTime::MaxValue();
        // Four droppings last changed at 12:00 leave six steps of 6 minutes, so the stop is 12:36.
        const int64_t steps = std::max(0, k_droppingMax - m_droppings);
        return start + Platform::TimeSpan(k_dropTimer.Ticks() * steps);
    }

    // A start that has come, also exactly now, counts as past: a scene that
    // wakes at the answer and asks again is given a later date, not the same.
    DateTime RentModel::GetNextDroppingDate() const
    {
        if (Paused() || m_droppings >= k_droppingMax) return DateTime::MaxValue();
        const DateTime start = GetStartDroppingDate();
        // Only one step is added, so the answer can already be past when UpdateDroppings has not
        // yet stored the droppings that are due.
        return start <= Now() ? start + k_dropTimer : start;
    }

    DateTime RentModel::GetLastDroppingDate() const
    {
        if (Paused() || m_droppings >= k_droppingMax) return DateTime::MaxValue();
        const DateTime stop = GetStopDroppingDate();
        return stop <= Now() ? stop + k_dropTimer : stop;
    }

    // ------------------------------------------------------------------- income

    float RentModel::GetRent(DateTime dateFrom, DateTime dateTo, float rate)
    {
        if (dateTo <= dateFrom) return 0.0f;
        return static_cast<float>((dateTo - dateFrom).TotalSeconds()) * rate;
    }

    int32_t RentModel::GetRent(DateTime dateFrom, DateTime dateTo) const
    {
        const float firstRate = GetSpeedFactor(GetDroppings(dateFrom)) * m_rate;
        // A pause freezes the count, so one factor holds for the whole span.
        if (Paused()) return WholeCoins(GetRent(dateFrom, dateTo, firstRate));
        const DateTime stop = GetStopDroppingDate();
        if (dateFrom >= stop) return 0;
        const DateTime start = GetStartDroppingDate();
        if (dateTo < start) return WholeCoins(GetRent(dateFrom, dateTo, firstRate));

        // Before the droppings start, at the first rate; then one step of
        // the droppings timeline after the other, each at the rate of the
        // count at its beginning, up to the span's end or the tenth dropping.
        float sum = GetRent(dateFrom, start, firstRate);
        // When the span begins after the start, the sum so far is 0 and the steps run from
        // dateFrom. Example at 1 coin per second, cleaned at 12:00, asked for 12:00 to 12:45: 1800
        // up to 12:30, 360 from 12:30 and 360 from 12:36 with no dropping counted yet, then 180 s
        // from 12:42 at 0.9 for 162, in all 2682.
        DateTime segmentStart = std::max(start, dateFrom);
        const DateTime limit = std::min(dateTo, stop);
        while (true)
        {
            const DateTime segmentEnd = segmentStart + k_dropTimer;
            const float segmentRate = GetSpeedFactor(GetDroppings(segmentStart)) * m_rate;
            if (segmentEnd < limit)
            {
                sum += GetRent(segmentStart, segmentEnd, segmentRate);
                segmentStart = segmentEnd;
                continue;
            }
            sum += GetRent(segmentStart, limit, segmentRate);
            break;
        }
        return WholeCoins(sum);
    }

    int32_t RentModel::GetAccrued() const
    {
        // With 480 stored of 500 and 60 earned, only 20 accrue. Stored coins above the capacity
        // are left alone and simply earn nothing more.
        const int64_t room = int64_t{m_capacity} - int64_t{m_current};
        if (room <= 0) return 0;
        return static_cast<int32_t>(std::clamp<int64_t>(GetRent(m_collectedDate, Now()), 0, room));
    }

    int32_t RentModel::GetTotal() const { return m_current + GetAccrued(); }

    bool RentModel::IsFull() const { return GetTotal() == m_capacity; }

    float RentModel::GetDisplayRate() const { return IsFull() ? 0.0f : GetSpeedFactor(GetDroppings()) * m_rate; }

    float RentModel::GetModifiedRate(DateTime date) const { return GetSpeedFactor(GetDroppings(date)) * m_rate; }

    void RentModel::CashIn()
    {
        m_current += GetAccrued();
        // While nothing is stored the date stays, so a slow rate is not cheated of its first coin:
        // 5 s at 0.1 per second floor to 0, and those seconds still count next time.
        if (m_current > 0) m_collectedDate = Now();
    }

    void RentModel::ChangeRate(float rate)
    {
        CashIn();
        // CashIn may leave the date where it was; it is moved here in any case so the new rate
        // never applies to time before the change.
        m_collectedDate = Now();
        m_rate = rate;
    }

    void RentModel::ChangeCapacity(int32_t newCapacity)
    {
        // The capacity is not saved, so 0 means it has not been set since loading. Cashing in then
        // would find no room yet could still move the date, and the coins earned while the game
        // was closed would be lost.
        if (m_capacity > 0)
        {
            CashIn();
            m_collectedDate = Now();
        }
        m_capacity = newCapacity;
    }

    // Needs the capacity to be set first, since the total is cut to it. The collection date stays,
    // so accrual goes on from where it was.
    void RentModel::SetTotal(int32_t total) { m_current = std::min(total, m_capacity); }

    void RentModel::ResetRent()
    {
        m_current = 0;
        m_collectedDate = Now();
    }

    void RentModel::ResetDroppings()
    {
        m_lastClean = Now();
        m_dropChange = Now();
    }

    void RentModel::Reset()
    {
        ResetRent();
        ResetDroppings();
    }

    // --------------------------------------------------------- droppings changes

    void RentModel::AddDropping(DateTime dropDate, int32_t amount)
    {
        if (m_droppings > k_droppingMax - 1) return;
        // Added in 64 bits so that a huge amount cannot overflow before the clamp; 7 and 5 more
        // give 10.
        m_droppings = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_droppings} + amount, 0, k_droppingMax));
        m_dropChange = dropDate;
    }

    void RentModel::UpdateDroppings()
    {
        const int32_t now = GetDroppings();
        if (m_droppings >= now || m_droppings > k_droppingMax - 1) return;
        // Cashed in while the old count and change date still stand, because GetRent replays the
        // steps from them. The next step then runs from now.
        CashIn();
        m_droppings = now;
        m_dropChange = Now();
    }

    void RentModel::RemoveDropping()
    {
        // Works on the stored count: droppings that only the clock has added cannot be removed
        // until UpdateDroppings has stored them.
        if (m_droppings <= 0) return;
        // The time spent at ten droppings earned nothing.
        if (m_droppings == k_droppingMax) m_collectedDate = Now();
        CashIn();
        --m_droppings;
        m_dropChange = Now();
        // The last one gone counts as a cleaning and opens a new grace period.
        if (m_droppings == 0) m_lastClean = Now();
    }

    void RentModel::PauseDroppings()
    {
        if (Paused()) return;
        // Must come before the pause is set, as GetRent would otherwise pay the time before it at
        // a single factor.
        CashIn();
        m_lastClean = DateTime::MaxValue();
    }

    void RentModel::ResumeDroppings()
    {
        if (!Paused()) return;
        // Still paused here, so the time of the pause is paid at its frozen factor before the
        // timeline restarts.
        CashIn();
        const DateTime now = Now();
        m_lastClean = now;
        // With droppings stored the timeline starts at the last change of
        // the count, which lies before the pause; a change set ahead (a
        // keeper's hire) is kept.
        if (m_droppings > 0 && m_dropChange < now) m_dropChange = now;
    }

    void RentModel::Initialise(const DroppingModel& droppingModel)
    {
        m_droppings = std::clamp(droppingModel.m_amount, 0, k_droppingMax);
        // The smallest date turns into the largest, so such a record starts paused; in Read the
        // same date becomes now instead.
        m_lastClean = droppingModel.m_lastClean == DateTime::MinValue() ? DateTime::MaxValue() : droppingModel.m_lastClean;
        m_dropChange = droppingModel.m_lastDrop;
    }

    void RentModel::Initialise(const DazudodarUvevoro::EnergyModel& energyModel)
    {
        // Rate and capacity are not taken over and keep the values they have.
        m_current = energyModel.GetCurrent();
        m_collectedDate = energyModel.GetStartDate();
    }

    // ------------------------------------------------------------------- record

    JsonValue RentModel::Serialize() const
    {
        // Keys left out rely on being read into a new model: a paused one writes no "CL" and comes
        // back paused, because the member keeps its largest date.
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        if (m_droppings > 0) data.Set(k_keyDroppings, m_droppings);
        if (m_dropChange != DateTime::MaxValue()) data.Set(k_keyDropChange, JsonWrapper::DateToString(m_dropChange));
        if (m_lastClean != DateTime::MaxValue()) data.Set(k_keyLastClean, JsonWrapper::DateToString(m_lastClean));
        if (m_rate > 0.0f) data.Set(k_keyRate, JsonWrapper::FloatJson(m_rate, k_ratePrecision));
        if (m_current > 0) data.Set(k_keyCurrent, m_current);
        if (m_collectedDate != DateTime::MaxValue()) data.Set(k_keyCollected, JsonWrapper::DateToString(m_collectedDate));
        return data;
    }

    void RentModel::Deserialize(const JsonValue& data)
    {
        RecordNotes notes;
        Read(data, notes, "RM");
        notes.LogWarnings();
    }

    void RentModel::Read(const JsonValue& data, RecordNotes& notes, const std::string& member)
    {
        // The timeline counts one step per dropping still to come, so the
        // count must stay within 0 to 10.
        m_droppings = notes.Within(member + "." + k_keyDroppings + " (droppings)", JsonFields::IntOr(data, k_keyDroppings, m_droppings), 0, k_droppingMax);
        JsonFields::ReadDate(data, k_keyDropChange, m_dropChange);
        JsonFields::ReadDate(data, k_keyLastClean, m_lastClean);
        const JsonValue& rate = JsonWrapper::GetValue(data, k_keyRate);
        if (!rate.IsNull()) m_rate = JsonWrapper::AsFloatJson(rate, k_ratePrecision);
        // Written as a negation so that a NaN rate is caught along with a negative one.
        if (!(m_rate >= 0.0f))
        {
            notes.Dropped(member + "." + k_keyRate + " (coins per second)", "is negative", "read as 0");
            m_rate = 0.0f;
        }
        // No upper bound is checked, as the capacity is not part of the record.
        m_current = notes.Within(member + "." + k_keyCurrent + " (stored coins)", JsonFields::IntOr(data, k_keyCurrent, m_current), 0);
        JsonFields::ReadDate(data, k_keyCollected, m_collectedDate);

        const DateTime now = Now();
        // Left at the smallest date, the cleaning would bring ten droppings at once and the
        // collection date would span centuries of income. The largest date is not touched, so a
        // pause survives loading.
        if (m_lastClean == DateTime::MinValue()) m_lastClean = now;
        if (m_collectedDate == DateTime::MinValue()) m_collectedDate = now;
        if (m_dropChange == DateTime::MinValue()) m_dropChange = now;
    }
}
