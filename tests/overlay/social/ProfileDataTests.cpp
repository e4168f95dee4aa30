/*
 * Pins down how a profile record is read from JSON and written back, and what is derived from it:
 * the friendship state, the score and the name shown. The round-trip tests compare the serialised
 * text as a whole, so member order and spacing are part of the expectation. The others read a text
 * or set values and check the getters. The game list is rebuilt at each read, while a null picture
 * leaves its field alone.
 */
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "overlay/social/ProfileData.h"
#include "overlay/social/ProfileStates.h"

#include <gtest/gtest.h>

using namespace DazudodarUvevoro;
using namespace CoreFramework::Json;

namespace
{
    JsonValue Parse(const char* text) { return JsonWrapper::Deserialize(text); }
}

TEST(ProfileDataTest, AFreshRecordWritesAllSixMembersAndReadsBackTheSame)
{
    ProfileData fresh;
    const std::string text = JsonWrapper::Serialize(fresh.Serialize());
    EXPECT_EQ(text, R"({"PlayfabID":"","Name":"","Tags":[],"Picture":"ProfilePictures/Default.png","LastRetrieved":"Min","GameList":{}})");

    ProfileData read;
    read.Deserialize(Parse(text.c_str()));
    EXPECT_EQ(JsonWrapper::Serialize(read.Serialize()), text);
    EXPECT_EQ(read.GetState(), ProfileStates::k_none);

    // Reading an empty object leaves the defaults, so it serialises to the same text as a record
    // never read.
    ProfileData empty;
    empty.Deserialize(Parse("{}"));
    EXPECT_EQ(JsonWrapper::Serialize(empty.Serialize()), text);
    EXPECT_EQ(empty.GetOverallScore(), 0);
}

TEST(ProfileDataTest, AFullRecordSurvivesARoundTrip)
{
    const char* text = R"({"PlayfabID":"A1B2","Name":"Ana","Tags":["friend","pending"],"Picture":"ProfilePictures/Owl.png",)"
                       R"("LastRetrieved":"2025/03/01-12:30:05","GameList":{"Murro":{"Achievements":[3,5,9]},"Other":{"Achievements":[]}}})";
    ProfileData profile;
    profile.Deserialize(Parse(text));
    EXPECT_EQ(JsonWrapper::Serialize(profile.Serialize()), text);
    // "friend" comes first but does not name a state, so the next tag decides.
    EXPECT_EQ(profile.GetState(), ProfileStates::k_pending);
    EXPECT_EQ(profile.m_lastRetrieved, Platform::DateTime(2025, 3, 1, 12, 30, 5));
    // The score is the number of achievements, 3 for [3,5,9] plus 0 for the empty list, not the
    // sum of their values.
    EXPECT_EQ(profile.GetOverallScore(), 3);
}

TEST(ProfileDataTest, TheStateIsTheFirstServerTagInListOrder)
{
    struct Case
    {
        std::vector<std::string> tags;
        const char* state;
    };
    const Case cases[] = {
        {{"x", "request", "pending"}, ProfileStates::k_request},
        {{"pending", "request"}, ProfileStates::k_pending},
        {{"x"}, ProfileStates::k_none},
        {{}, ProfileStates::k_none},
    };
    for (const Case& c : cases)
    {
        ProfileData profile;
        profile.SetTags(c.tags);
        EXPECT_EQ(profile.GetState(), c.state) << ::testing::PrintToString(c.tags);
    }
}

TEST(ProfileDataTest, GamesAreReadAnewAtEveryReadAndKeepTheScoreInStep)
{
    ProfileData profile;
    profile.Deserialize(Parse(R"({"GameList":{"A":{"Achievements":[3,5,9]},"B":{}}})"));
    ASSERT_EQ(profile.GetGamesDetail().size(), 2u);
    EXPECT_EQ(profile.GetGamesDetail()[0].m_score, 3);
    EXPECT_EQ(profile.GetGamesDetail()[1].m_score, 0);
    EXPECT_EQ(profile.GetOverallScore(), 3);
    EXPECT_TRUE(profile.IsPlaying("B"));
    EXPECT_FALSE(profile.IsPlaying("C"));

    // The second read replaces A and B by C, so the score is 1 and not 3 + 1.
    profile.Deserialize(Parse(R"({"GameList":{"C":{"Achievements":[1]}}})"));
    ASSERT_EQ(profile.GetGamesDetail().size(), 1u);
    EXPECT_EQ(profile.GetOverallScore(), 1);
    profile.Deserialize(Parse(R"({"Name":"Kept"})"));
    EXPECT_TRUE(profile.GetGamesDetail().empty()) << "a read without GameList still drops the games";

    profile.AddGame("A", Parse(R"({"Achievements":[1,2]})"));
    // Clearing has to reset the score with the list; otherwise the result would be 2 + 1 = 3.
    profile.ClearGames();
    profile.AddGame("A", Parse(R"({"Achievements":[1]})"));
    EXPECT_EQ(profile.GetOverallScore(), 1);
}

TEST(ProfileDataTest, MembersOfAnotherKindLeaveNoTextAndTheNameFallsBackToTheId)
{
    ProfileData profile;
    profile.Deserialize(Parse(R"({"PlayfabID":"ID7","Name":5,"Picture":null})"));
    // A number where text belongs gives an empty name, and the getter then falls back to the id.
    EXPECT_EQ(profile.m_displayName, "");
    EXPECT_EQ(profile.GetDisplayName(), "ID7");
    EXPECT_EQ(profile.m_pictureID, ProfileData::k_defaultProfilePicture) << "null keeps the field";
    profile.Deserialize(Parse(R"({"Name":"Ana"})"));
    EXPECT_EQ(profile.GetDisplayName(), "Ana");

    // A text among the achievement numbers is not skipped; the exception goes to the caller.
    EXPECT_THROW(profile.Deserialize(Parse(R"({"GameList":{"A":{"Achievements":["x"]}}})")), JsonException)
        << "the reader of the whole record decides what bad data means";
}
