/*
 * Drives a LocalBackend through posting scores, making friends and reading boards, then checks the
 * title data in the packaged folder. In the board test, Post enters each player with a name and a
 * score, and Board turns a reply into short strings, so that a whole ranking is compared at once,
 * order included. One backend serves all the players there and a call acts for whoever logged in
 * last, so the order of the logins is part of what is checked.
 */
#include "BackendFixture.h"

#include "platform/backend/LocalBackend.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

using namespace Platform;

namespace
{
    class BackendLeaderboardTest : public Testing::BackendFixture
    {
    protected:
        // "name:position:value" per entry.
        std::vector<std::string> Board(LocalBackend& backend, BackendLeaderboardRequest request)
        {
            // The request is the helper's own copy, so callers fill in only the range or the
            // filter and can reuse their request for the next board.
            request.statisticName = "Score";
            auto reply = Await(backend.GetLeaderboard(request));
            EXPECT_FALSE(reply->IsError()) << reply->Error().message;
            std::vector<std::string> lines;
            for (const BackendLeaderboardEntry& entry : reply->Result())
                lines.push_back(entry.displayName + ":" + std::to_string(entry.position) + ":" + std::to_string(entry.value));
            return lines;
        }

        // Leaves the posted player logged in. An ASSERT here ends only this helper, so the test
        // itself runs on after a failure, with no id recorded for that player.
        void Post(LocalBackend& backend, const std::string& customId, int value)
        {
            Player player = LogIn(backend, customId);
            ASSERT_EQ(ErrorOf(backend.UpdateTitleDisplayName(customId)), 0);
            // Each player also gets an equal value in a second statistic, which must not show up
            // in the Score boards.
            ASSERT_EQ(ErrorOf(backend.UpdatePlayerStatistics({{"Score", value}, {"Other", 1}})), 0);
            m_ids[customId] = player.id;
        }

        // Player ids by custom id; the friend functions are called with the player id.
        std::map<std::string, std::string> m_ids;
    };
}

TEST_F(BackendLeaderboardTest, LeaderboardsRankEverybodyOrTheFriendsByValue)
{
    auto backend = MakeBackend();
    Post(*backend, "ann", 50);
    Post(*backend, "bob", 70);
    Post(*backend, "cat", 10);
    Post(*backend, "dan", 50); // ties with ann, who came first
    Post(*backend, "eve", 90);
    // A statistic keeps the best: eve's second device posts a lower value,
    // which changes nothing; dan's equal value again keeps ann first.
    LogIn(*backend, "eve");
    ASSERT_EQ(ErrorOf(backend->UpdatePlayerStatistics({{"Score", 30}})), 0);
    LogIn(*backend, "dan");
    ASSERT_EQ(ErrorOf(backend->UpdatePlayerStatistics({{"Score", 50}})), 0);

    LogIn(*backend, "ann");
    // Ann asks both, but only cat accepts below; bob's open request is there to be absent from the
    // friends board later.
    ASSERT_FALSE(Run(*backend, "makeFriendRequest", R"({"friendID":")" + m_ids["cat"] + R"("})").error);
    ASSERT_FALSE(Run(*backend, "makeFriendRequest", R"({"friendID":")" + m_ids["bob"] + R"("})").error);
    LogIn(*backend, "cat");
    ASSERT_FALSE(Run(*backend, "acceptFriendRequest", R"({"friendID":")" + m_ids["ann"] + R"("})").error);
    LogIn(*backend, "ann");

    BackendLeaderboardRequest top;
    EXPECT_EQ(Board(*backend, top), (std::vector<std::string>{"eve:0:90", "bob:1:70", "ann:2:50", "dan:3:50", "cat:4:10"}));
    // Positions count from zero and stay those of the full board: starting at 3 of five entries
    // leaves 3 and 4, fewer than the five allowed.
    top.startPosition = 3;
    top.maxResults = 5;
    EXPECT_EQ(Board(*backend, top), (std::vector<std::string>{"dan:3:50", "cat:4:10"}));

    BackendLeaderboardRequest around;
    around.aroundPlayer = true;
    around.maxResults = 3;
    EXPECT_EQ(Board(*backend, around), (std::vector<std::string>{"bob:1:70", "ann:2:50", "dan:3:50"}));
    LogIn(*backend, "cat");
    // Ann at position 2 got places 1 to 3. Cat is last at 4, so the window moves up to 2 to 4 and
    // still holds three entries.
    EXPECT_EQ(Board(*backend, around), (std::vector<std::string>{"ann:2:50", "dan:3:50", "cat:4:10"}));
    // A higher value is taken.
    ASSERT_EQ(ErrorOf(backend->UpdatePlayerStatistics({{"Score", 60}})), 0);
    top.startPosition = 0;
    EXPECT_EQ(Board(*backend, top), (std::vector<std::string>{"eve:0:90", "bob:1:70", "cat:2:60", "ann:3:50", "dan:4:50"}));

    // Friends: the player and the confirmed friends (bob has not answered ann).
    LogIn(*backend, "ann");
    BackendLeaderboardRequest friends;
    friends.friendsOnly = true;
    // Positions are counted within the filtered board: cat is 0 here but 2 among everybody.
    EXPECT_EQ(Board(*backend, friends), (std::vector<std::string>{"cat:0:60", "ann:1:50"}));

    // A player without a value is not listed; around him, the last places.
    LogIn(*backend, "fay");
    around.maxResults = 2;
    EXPECT_EQ(Board(*backend, around), (std::vector<std::string>{"ann:3:50", "dan:4:50"}));
    friends.friendsOnly = true;
    EXPECT_TRUE(Board(*backend, friends).empty());

    // Another game has boards of its own.
    LogIn(*backend, "ann", "OtherGame");
    EXPECT_TRUE(Board(*backend, top).empty());

    for (int results : {0, 101})
    {
        BackendLeaderboardRequest bad;
        bad.statisticName = "Score";
        bad.maxResults = results;
        EXPECT_EQ(ErrorOf(backend->GetLeaderboard(bad)), BackendErrorCode::k_invalidParams) << results;
    }
    EXPECT_EQ(ErrorOf(backend->UpdatePlayerStatistics({})), BackendErrorCode::k_invalidParams);
    EXPECT_EQ(ErrorOf(backend->UpdatePlayerStatistics({{"", 1}})), BackendErrorCode::k_invalidParams);
    backend->Logout();
    EXPECT_EQ(ErrorOf(backend->UpdatePlayerStatistics({{"Score", 1}})), BackendErrorCode::k_notAuthenticated);
}

TEST_F(BackendLeaderboardTest, ThePackagedTitleDataHoldsTheRatesAndTheVersionRecord)
{
    LocalBackend::Options options;
    options.folder = DataFolder() + "/LocalBackend";
    options.startEndpoint = false;
    LocalBackend backend(options);
    ASSERT_TRUE(backend.Open());
    auto data = Await(backend.GetTitleData({"Conversion", "Versions"}));
    ASSERT_EQ(data->Result().size(), 2u);

    rapidjson::Document conversion;
    conversion.Parse(data->Result().at("Conversion").c_str());
    ASSERT_TRUE(conversion.IsObject() && conversion.HasMember("AP"));
    // 2.5 has an exact binary form, so comparing the doubles for equality holds.
    EXPECT_EQ(conversion["AP"].GetDouble(), 2.5);

    rapidjson::Document versions;
    versions.Parse(data->Result().at("Versions").c_str());
    ASSERT_TRUE(versions.IsObject());
    // The terms version is a JSON string holding a decimal integer.
    ASSERT_TRUE(versions.HasMember("LegalTerms") && versions["LegalTerms"].IsString());
    EXPECT_STREQ(versions["LegalTerms"].GetString(), "1");
    for (const char* platform : {"Android", "Amazon"})
    {
        ASSERT_TRUE(versions.HasMember(platform) && versions[platform].IsArray()) << platform;
        // Size() is unsigned, so on an empty array the index of the last element below would wrap
        // around.
        ASSERT_GE(versions[platform].Size(), 1u);
        EXPECT_STREQ(versions[platform][versions[platform].Size() - 1].GetString(), "1.0.0") << "the installed version runs";
    }
}
