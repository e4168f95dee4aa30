/*
 * The current culture is state shared by the whole process: a known language replaces it, a
 * refused name leaves it alone, and Reset returns it to English.
 */
#include "platform/core/Culture.h"

#include <gtest/gtest.h>

using Platform::Culture;

TEST(Culture, KnownLanguagesHaveTheirMarksAndOthersChangeNothing)
{
    Culture::Reset();
    EXPECT_EQ(Culture::Current().name, "English");
    EXPECT_EQ(Culture::Current().groupSeparator, ",");
    EXPECT_EQ(Culture::Current().decimalMark, ".");

    EXPECT_TRUE(Culture::SetCurrent("German"));
    EXPECT_EQ(Culture::Current().groupSeparator, ".");
    EXPECT_EQ(Culture::Current().decimalMark, ",");

    EXPECT_FALSE(Culture::SetCurrent("Klingon"));
    EXPECT_FALSE(Culture::SetCurrent("Unknown"));
    // German still stands, so a refused name does not fall back to English.
    EXPECT_EQ(Culture::Current().name, "German");

    for (const std::string& language : Culture::KnownLanguages())
    {
        auto culture = Culture::ForLanguage(language);
        ASSERT_TRUE(culture) << language;
        EXPECT_NE(culture->groupSeparator, culture->decimalMark) << language;
    }
    // Without this reset the German marks would carry into later tests of the same process.
    Culture::Reset();
    EXPECT_EQ(Culture::Current().decimalMark, ".");
}
