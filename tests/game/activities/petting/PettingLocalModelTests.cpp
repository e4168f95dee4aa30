// The device's pet counter of a petting animal: its pause over calendar
// days, its record form, and what an edited record reads as.
#include "support/EngineFixture.h"

#include "framework/data/JsonWrapper.h"
#include "game/activities/petting/PettingLocalModel.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using Murro::PettingLocalModel;
using CoreFramework::Json::JsonWrapper;
using Platform::DateTime;

namespace
{
    class PettingLocalModelTest : public Testing::EngineFixture
    {
    };

    TEST_F(PettingLocalModelTest, TheFifthPetPausesTheAnimalUntilTheNextCalendarDay)
    {
        // Ten minutes before midnight, so that the move to 00:05 below crosses into a new day
        // after only 15 minutes.
        Platform::Time::SetNow(DateTime(2024, 5, 1, 23, 50, 0));
        PettingLocalModel model;
        EXPECT_TRUE(model.IsReady());
        for (int pet = 0; pet < 4; ++pet) model.Pet();
        // Four pets set a count but no date, and a field without a value is left out of the
        // record.
        EXPECT_EQ(JsonWrapper::Serialize(model.Serialize()), R"({"A":4})");
        model.Pet();
        // The fifth pet does not store a 5: it sets the count back to 0 and stamps the date, which
        // is what makes the animal pause.
        EXPECT_EQ(model.m_amount, 0);
        EXPECT_FALSE(model.IsReady());
        Platform::Time::SetNow(DateTime(2024, 5, 2, 0, 5, 0));
        EXPECT_TRUE(model.IsReady()) << "a calendar day, not 24 hours";
        PettingLocalModel read;
        read.Deserialize(model.Serialize());
        EXPECT_EQ(read.m_date, DateTime(2024, 5, 1, 23, 50, 0));
        EXPECT_EQ(JsonWrapper::Serialize(PettingLocalModel().Serialize()), "{}");
    }

    TEST_F(PettingLocalModelTest, AnEditedRecordReadsSafeValuesAndSaysWhatItLeftOut)
    {
        struct Case
        {
            const char* record;
            int32_t amount;
            bool dated;
            bool logged;
        };
        // 4 is the highest count a record can hold, since the fifth pet returns it to 0. So 5 and
        // -1 both read as 0 with a log entry. The date "Min" and a record that is an array also
        // give the defaults, but without a log entry.
        const Case cases[] = {
            {R"({"A":4,"D":"2024/05/01-10:00:00"})", 4, true, false},
            {R"({"A":5})", 0, false, true},
            {R"({"A":-1})", 0, false, true},
            {R"({"A":"many"})", 0, false, true},
            {R"({"D":"soon"})", 0, false, true},
            {R"({"D":12})", 0, false, true},
            {R"({"D":"Min"})", 0, false, false},
            {R"([1,2])", 0, false, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.record);
            // The log would otherwise still hold the message of an earlier case and make
            // Contains() true for this one.
            m_log.Clear();
            PettingLocalModel model;
            model.Deserialize(JsonWrapper::Deserialize(c.record));
            EXPECT_EQ(model.m_amount, c.amount);
            // MinValue stands for no date, so a date that cannot be read must leave the model
            // there.
            EXPECT_EQ(model.m_date != DateTime::MinValue(), c.dated);
            EXPECT_EQ(m_log.Contains("Petting record"), c.logged);
        }
    }
}
