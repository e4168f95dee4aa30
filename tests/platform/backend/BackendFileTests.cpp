/*
 * Drives LocalBackend's file calls as a game client would: ask for an upload address, PUT the
 * bytes to it over loopback HTTP, finalise, then list the entity's files and GET the download
 * address. Back-end calls hand out replies that Await and ErrorOf wait for by stepping frames,
 * while the HTTP transfers block until they are through. Each test makes its own back-end and logs
 * in first, because access is judged by the player of the current session. What one step leaves
 * behind, a pending upload, a stored file or a policy, is what the next step of the same test
 * builds on.
 */
#include "BackendFixture.h"

#include "platform/backend/LocalBackend.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
    // The helpers take the back-end as a parameter because some tests run two at once. Upload
    // returns void since ASSERT macros need that; a failed ASSERT leaves only the helper, and the
    // calling test carries on.
    class BackendFileTest : public Testing::BackendFixture
    {
    protected:
        // Initiate, PUT, finalise: the three steps of an upload.
        void Upload(LocalBackend& backend, const BackendEntityKey& entity, const std::string& fileName, const std::string& content)
        {
            // Await returns a reference to its argument, here a temporary, so the reply has to be
            // copied with auto; binding a reference to it would dangle after this line.
            auto ticket = Await(backend.InitiateFileUpload(entity, fileName));
            ASSERT_FALSE(ticket->IsError()) << ticket->Error().message;
            // The bytes must arrive before the finalise call, which is refused while nothing has
            // been sent.
            ASSERT_EQ(HttpPut(ticket->Result().uploadUrl, content)->ResponseCode(), 200);
            // The name has to be the one given at the start; another name is answered with
            // k_noFileOperationPending.
            auto finalised = Await(backend.FinalizeFileUpload(entity, fileName));
            ASSERT_FALSE(finalised->IsError()) << finalised->Error().message;
        }

        // The first listed file's content, read from its download address.
        std::string Download(LocalBackend& backend, const BackendEntityKey& entity)
        {
            auto list = Await(backend.GetFiles(entity));
            EXPECT_FALSE(list->IsError()) << list->Error().message;
            // An entity without a file has no front() to read. The marker makes the caller's
            // comparison fail with a readable value instead.
            if (list->IsError() || list->Result().files.empty()) return "(none)";
            return HttpGet(list->Result().files.front().downloadUrl)->Text();
        }

        // Builds one policy statement about the GlobalData.json of playerId, the owner; principal
        // is the reader it applies to, "*" for everyone. For owner "A1" the resource ends in
        // "!A1/Profile/Files/GlobalData.json". The members are filled by position, so their order
        // here must follow the struct.
        static BackendPolicyStatement ReadGlobalData(const std::string& playerId, const std::string& principal = "*",
                                                     const std::string& effect = "Allow")
        {
            return {"Read", effect, "pfrn:data--master_player_account!" + playerId + "/Profile/Files/GlobalData.json", principal, "", ""};
        }
    };
}

TEST_F(BackendFileTest, AFileTravelsOverLoopbackHttpAndAPendingUploadBlocksTheNext)
{
    auto backend = MakeBackend();
    Player player = LogIn(*backend, "device-1");
    // A player who never uploaded gets an empty list, not an error.
    auto empty = Await(backend->GetFiles(player.title));
    ASSERT_FALSE(empty->IsError());
    EXPECT_TRUE(empty->Result().files.empty());

    auto ticket = Await(backend->InitiateFileUpload(player.title, "UserData.json"));
    ASSERT_FALSE(ticket->IsError()) << ticket->Error().message;
    EXPECT_EQ(ticket->Result().fileName, "UserData.json");
    // rfind with position 0 can match only at the start, so this is a prefix test; the port after
    // the colon is left open.
    EXPECT_EQ(ticket->Result().uploadUrl.rfind("http://127.0.0.1:", 0), 0u) << ticket->Result().uploadUrl;
    EXPECT_EQ(ErrorOf(backend->InitiateFileUpload(player.title, "UserData.json")), BackendErrorCode::k_filePending);
    // The block holds for the whole entity, not for one file name: a different name is refused as
    // well.
    EXPECT_EQ(ErrorOf(backend->InitiateFileUpload(player.title, "Other.json")), BackendErrorCode::k_filePending);
    // The early finalise does not use up the ticket, since the PUT to the same address below still
    // succeeds.
    EXPECT_EQ(ErrorOf(backend->FinalizeFileUpload(player.title, "UserData.json")), BackendErrorCode::k_noFileOperationPending)
        << "nothing was sent yet";
    // Another entity of the player is free.
    EXPECT_EQ(ErrorOf(backend->InitiateFileUpload(player.master, "GlobalData.json")), 0);

    // The accented letters take more than one byte in UTF-8, so the size check below passes only
    // if the back-end counts bytes, not characters.
    const std::string content = R"({"Progression":{"Init":true},"Text":"é ü"})";
    ASSERT_EQ(HttpPut(ticket->Result().uploadUrl, content)->ResponseCode(), 200);
    // A finalise under the wrong name fails and leaves the upload pending, so the right name still
    // works on the next line.
    EXPECT_EQ(ErrorOf(backend->FinalizeFileUpload(player.title, "Other.json")), BackendErrorCode::k_noFileOperationPending);
    auto finalised = Await(backend->FinalizeFileUpload(player.title, "UserData.json"));
    ASSERT_FALSE(finalised->IsError()) << finalised->Error().message;
    ASSERT_EQ(finalised->Result().files.size(), 1u);
    // This refers into the reply held by finalised, which stays alive to the end of the test. It
    // keeps the first download address for the check after the second upload.
    const BackendFile& file = finalised->Result().files.front();
    EXPECT_EQ(file.fileName, "UserData.json");
    EXPECT_EQ(file.size, static_cast<int64_t>(content.size()));
    EXPECT_EQ(HttpGet(file.downloadUrl)->Text(), content);
    // The ticket was for one upload.
    EXPECT_EQ(HttpPut(ticket->Result().uploadUrl, "{}")->ResponseCode(), 404);

    // One file per entity, under the name of its last upload; the old address is gone.
    Upload(*backend, player.title, "Renamed.json", R"({"v":2})");
    auto list = Await(backend->GetFiles(player.title));
    ASSERT_EQ(list->Result().files.size(), 1u);
    EXPECT_EQ(list->Result().files.front().fileName, "Renamed.json");
    EXPECT_EQ(HttpGet(list->Result().files.front().downloadUrl)->Text(), R"({"v":2})");
    // The address comes from the first reply, so it still names the replaced file and must lead
    // nowhere.
    EXPECT_EQ(HttpGet(file.downloadUrl)->ResponseCode(), 404);
    // FileOf returns an optional; it is checked here because the next line dereferences it.
    ASSERT_TRUE(backend->FileOf(player.title));
    EXPECT_EQ(backend->FileOf(player.title)->content, R"({"v":2})");
}

// The PUT accepts the bytes in all cases; it is the finalise call that judges the content. An
// empty or absent name passes, while an overlong name or broken UTF-8 is refused with
// k_invalidParams.
TEST_F(BackendFileTest, TheCrossGameFileIsStoredOnlyWithAProfileNameOthersMaySee)
{
    auto backend = MakeBackend();
    Player player = LogIn(*backend, "device-1");
    struct Case
    {
        std::string content;
        // Whether the finalise call must accept the content and replace the stored file.
        bool stored;
    };
    // The first case has to be one that is stored, as each round then expects the entity to have a
    // file. The last two are ordinary strings because raw ones would not turn \xFF or \xC0\xAF
    // into bytes. Neither is valid UTF-8, and the second sits outside the profile, so the encoding
    // counts for more than the name.
    const Case cases[] = {
        {R"({"Profile":{"Name":"Ann","Picture":"ProfilePictures/Fox.png"},"Murro":{}})", true},
        {R"({"Profile":{"Name":""}})", true},
        {R"({"Murro":{"Achievements":[]}})", true},
        {R"({"Profile":{"Name":")" + std::string(50'000, 'x') + R"("}})", false},
        {"{\"Profile\":{\"Name\":\"Ann\xFF\"}}", false},
        {"{\"Murro\":\"\xC0\xAF\"}", false},
    };
    for (const Case& c : cases)
    {
        // Only the first 60 characters go into the trace, as one case is more than 50,000
        // characters long.
        SCOPED_TRACE(c.content.substr(0, 60));
        auto ticket = Await(backend->InitiateFileUpload(player.master, "GlobalData.json"));
        ASSERT_FALSE(ticket->IsError()) << ticket->Error().message;
        ASSERT_EQ(HttpPut(ticket->Result().uploadUrl, c.content)->ResponseCode(), 200);
        EXPECT_EQ(ErrorOf(backend->FinalizeFileUpload(player.master, "GlobalData.json")), c.stored ? 0 : BackendErrorCode::k_invalidParams);
        ASSERT_TRUE(backend->FileOf(player.master));
        // One comparison covers both outcomes: an accepted upload is now the stored content, a
        // refused one leaves the content of the last accepted round.
        EXPECT_EQ(backend->FileOf(player.master)->content == c.content, c.stored);
        // Clears what the refused finalise leaves pending; a pending upload would make the next
        // round's initiate fail with k_filePending.
        if (!c.stored) Await(backend->AbortFileUploads(player.master, "GlobalData.json"));
    }
    // The per-game file publishes nothing: its names are not looked at.
    Upload(*backend, player.title, "UserData.json", R"({"Profile":{"Name":")" + std::string(100, 'y') + R"("}})");
}

TEST_F(BackendFileTest, AnAbortDropsThePendingUploadAndKeepsTheStoredFile)
{
    auto backend = MakeBackend();
    Player player = LogIn(*backend, "device-1");
    Upload(*backend, player.master, "GlobalData.json", R"({"kept":true})");

    // Starts a replacement for the stored file, so the test can tell the pending upload from what
    // is already kept.
    auto ticket = Await(backend->InitiateFileUpload(player.master, "GlobalData.json"));
    ASSERT_FALSE(ticket->IsError());
    // An abort must name the pending file. The wrong name changes nothing, as the correct abort on
    // the next line still finds the upload.
    EXPECT_EQ(ErrorOf(backend->AbortFileUploads(player.master, "Other.json")), BackendErrorCode::k_noFileOperationPending);
    EXPECT_EQ(ErrorOf(backend->AbortFileUploads(player.master, "GlobalData.json")), 0);
    // Aborting twice is an error, not a silent success.
    EXPECT_EQ(ErrorOf(backend->AbortFileUploads(player.master, "GlobalData.json")), BackendErrorCode::k_noFileOperationPending);
    // The upload address dies with the abort, so a late PUT cannot bring the content in.
    EXPECT_EQ(HttpPut(ticket->Result().uploadUrl, R"({"lost":true})")->ResponseCode(), 404);
    EXPECT_EQ(ErrorOf(backend->FinalizeFileUpload(player.master, "GlobalData.json")), BackendErrorCode::k_noFileOperationPending);
    EXPECT_EQ(Download(*backend, player.master), R"({"kept":true})");
    // The entity takes a new upload at once.
    Upload(*backend, player.master, "GlobalData.json", R"({"next":true})");
    EXPECT_EQ(Download(*backend, player.master), R"({"next":true})");
}

TEST_F(BackendFileTest, UploadsGoOnlyToThePlayersOwnEntitiesUnderPlainNames)
{
    auto backend = MakeBackend();
    Player other = LogIn(*backend, "device-other");
    // The login order matters: the last login owns the session, so the calls below are made as
    // player, and other is the stranger.
    Player player = LogIn(*backend, "device-1");
    struct Case
    {
        BackendEntityKey entity;
        std::string fileName;
        int error;
    };
    // The refusals are kept apart: another player's entity is k_notAuthorized, an id without an
    // account k_accountNotFound, and an unknown entity type or a name that is empty or contains a
    // slash or backslash k_invalidParams.
    const Case cases[] = {
        {other.master, "GlobalData.json", BackendErrorCode::k_notAuthorized},
        {other.title, "UserData.json", BackendErrorCode::k_notAuthorized},
        {{"0000000000000000", BackendEntityType::k_masterPlayerAccount}, "GlobalData.json", BackendErrorCode::k_accountNotFound},
        {{player.id, "group"}, "GlobalData.json", BackendErrorCode::k_invalidParams},
        {player.master, "../GlobalData.json", BackendErrorCode::k_invalidParams},
        {player.master, "", BackendErrorCode::k_invalidParams},
        {player.master, "a\\b.json", BackendErrorCode::k_invalidParams},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(backend->InitiateFileUpload(c.entity, c.fileName)), c.error) << c.entity.type << " " << c.entity.id << " " << c.fileName;
    // Nothing is pending on this entity, yet the answer is k_notAuthorized and not
    // k_noFileOperationPending: ownership is checked first.
    EXPECT_EQ(ErrorOf(backend->FinalizeFileUpload(other.title, "UserData.json")), BackendErrorCode::k_notAuthorized);
    EXPECT_EQ(ErrorOf(backend->AbortFileUploads(other.title, "UserData.json")), BackendErrorCode::k_notAuthorized);
    // The statement itself is well formed for that owner, so only the caller can be the reason for
    // the refusal.
    EXPECT_EQ(ErrorOf(backend->SetProfilePolicy(other.master, {ReadGlobalData(other.id)})), BackendErrorCode::k_notAuthorized);

    backend->Logout();
    // Even the player's own files need a session.
    EXPECT_EQ(ErrorOf(backend->GetFiles(player.master)), BackendErrorCode::k_notAuthenticated);
}

TEST_F(BackendFileTest, AnotherPlayerReadsGlobalDataOnlyWhereThePolicyAllows)
{
    // Two devices, two players, one back-end.
    auto deviceA = MakeBackend();
    // Opening the first one's database file gives both the same accounts, files and policies,
    // while each keeps its own login.
    auto deviceB = MakeBackend(deviceA->DatabaseFile());
    Player a = LogIn(*deviceA, "device-a");
    Player b = LogIn(*deviceB, "device-b");
    Upload(*deviceA, a.master, "GlobalData.json", R"({"Profile":{"Name":"Ann"}})");
    Upload(*deviceA, a.title, "UserData.json", R"({"Progression":{}})");

    EXPECT_EQ(ErrorOf(deviceB->GetFiles(a.master)), BackendErrorCode::k_notAuthorized) << "no policy yet";
    EXPECT_EQ(ErrorOf(deviceB->GetProfilePolicy(a.master)), BackendErrorCode::k_notAuthorized);

    // What the store's read policy sets.
    ASSERT_EQ(ErrorOf(deviceA->SetProfilePolicy(a.master, {ReadGlobalData(a.id)})), 0);
    // The upload came before the policy, so a policy also opens files that are already stored.
    EXPECT_EQ(Download(*deviceB, a.master), R"({"Profile":{"Name":"Ann"}})");
    auto policy = Await(deviceA->GetProfilePolicy(a.master));
    EXPECT_EQ(policy->Result(), (std::vector<BackendPolicyStatement>{ReadGlobalData(a.id)}));
    // The per-game file has no policy: never readable by another player.
    EXPECT_EQ(ErrorOf(deviceB->GetFiles(a.title)), BackendErrorCode::k_notAuthorized);
    // An entity without files lists nothing, whatever its policy.
    auto none = Await(deviceA->GetFiles(b.master));
    ASSERT_FALSE(none->IsError());
    EXPECT_TRUE(none->Result().files.empty());

    // The policy names the file: one of another name is not readable.
    Upload(*deviceA, a.master, "Secret.json", R"({})");
    // The upload of Secret.json replaced GlobalData.json, since an entity holds one file. The
    // policy does not cover the new name, so the whole listing is refused.
    EXPECT_EQ(ErrorOf(deviceB->GetFiles(a.master)), BackendErrorCode::k_notAuthorized);
    Upload(*deviceA, a.master, "GlobalData.json", R"({"v":2})");
    // Readable again without setting the policy anew: it belongs to the entity and outlives the
    // files.
    EXPECT_EQ(Download(*deviceB, a.master), R"({"v":2})");

    // A deny wins over an allow; a principal names one player.
    ASSERT_EQ(ErrorOf(deviceA->SetProfilePolicy(a.master, {ReadGlobalData(a.id), ReadGlobalData(a.id, b.id, "Deny")})), 0);
    EXPECT_EQ(ErrorOf(deviceB->GetFiles(a.master)), BackendErrorCode::k_notAuthorized);
    BackendPolicyStatement wildcard = ReadGlobalData(a.id, b.id);
    // The trailing "*" stands for any file name, and the principal stays B alone.
    wildcard.resource = "pfrn:data--master_player_account!" + a.id + "/Profile/Files/*";
    // Setting a policy replaces the whole list. If the deny from the step before were still there,
    // B's download below would fail.
    ASSERT_EQ(ErrorOf(deviceA->SetProfilePolicy(a.master, {wildcard})), 0);
    EXPECT_EQ(Download(*deviceB, a.master), R"({"v":2})");

    // Statements the back-end cannot hold to are refused.
    BackendPolicyStatement conditioned = ReadGlobalData(a.id);
    conditioned.condition = R"({"CallingEntityType":"title_player_account"})";
    BackendPolicyStatement foreign = ReadGlobalData(b.id);
    BackendPolicyStatement noEffect = ReadGlobalData(a.id, "*", "Maybe");
    // Each statement is sent alone, so that one refusal cannot hide another: one has a condition,
    // one names B's file in A's policy, one has an effect other than Allow or Deny.
    for (const BackendPolicyStatement& statement : {conditioned, foreign, noEffect})
        EXPECT_EQ(ErrorOf(deviceA->SetProfilePolicy(a.master, {statement})), BackendErrorCode::k_invalidParams) << statement.resource;
}

TEST_F(BackendFileTest, TwoInstancesOnOneDatabaseAreTwoDevicesOfOneBackEnd)
{
    auto first = MakeBackend();
    auto second = MakeBackend(first->DatabaseFile());
    Player player = LogIn(*first, "device-1");
    Player same = LogIn(*second, "device-1");
    // LogIn asks to create the account when needed; here the shared database already knows the
    // device id, so the second login finds the same player.
    EXPECT_EQ(same.id, player.id);
    EXPECT_EQ(same.title, player.title);
    EXPECT_NE(first->ContentUrl(), second->ContentUrl());

    // A file stored through one is downloaded through the other's endpoint.
    Upload(*first, player.title, "UserData.json", R"({"from":"first"})");
    auto list = Await(second->GetFiles(player.title));
    ASSERT_EQ(list->Result().files.size(), 1u);
    // Cuts the last eight characters off second's ContentUrl and expects the rest at the start of
    // the address: the link leads to the endpoint that was asked, not to the one that took the
    // upload.
    EXPECT_EQ(list->Result().files.front().downloadUrl.rfind(second->ContentUrl().substr(0, second->ContentUrl().size() - 8), 0), 0u);
    EXPECT_EQ(HttpGet(list->Result().files.front().downloadUrl)->Text(), R"({"from":"first"})");

    // An upload pending on one device blocks the other; its abort ends the first one's.
    auto ticket = Await(first->InitiateFileUpload(player.title, "UserData.json"));
    ASSERT_FALSE(ticket->IsError());
    EXPECT_EQ(ErrorOf(second->InitiateFileUpload(player.title, "UserData.json")), BackendErrorCode::k_filePending);
    // The pending state is shared, so a device can abort an upload it did not start.
    EXPECT_EQ(ErrorOf(second->AbortFileUploads(player.title, "UserData.json")), 0);
    EXPECT_EQ(HttpPut(ticket->Result().uploadUrl, R"({"from":"late"})")->ResponseCode(), 404);
    EXPECT_EQ(ErrorOf(first->FinalizeFileUpload(player.title, "UserData.json")), BackendErrorCode::k_noFileOperationPending);

    // Each holds its own session.
    Player other = LogIn(*second, "device-2");
    EXPECT_NE(other.id, player.id);
    EXPECT_EQ(ErrorOf(first->InitiateFileUpload(player.title, "UserData.json")), 0);
    // The second back-end is now logged in as device-2, so the title entity of device-1 is foreign
    // to it, while the first still works on it.
    EXPECT_EQ(ErrorOf(second->InitiateFileUpload(player.title, "UserData.json")), BackendErrorCode::k_notAuthorized);
}

TEST_F(BackendFileTest, TheEndpointFollowsTheSwitches)
{
    auto backend = MakeBackend();
    Player player = LogIn(*backend, "device-1");
    auto ticket = Await(backend->InitiateFileUpload(player.title, "UserData.json"));
    ASSERT_FALSE(ticket->IsError());

    // An injected error is used up by one call unless a count is given.
    backend->InjectError("FileUpload", {503, "busy"});
    EXPECT_EQ(HttpPut(ticket->Result().uploadUrl, "{}")->ResponseCode(), 503);
    backend->SetOffline(true);
    EXPECT_EQ(HttpPut(ticket->Result().uploadUrl, "{}")->ResponseCode(), 503);
    // Back-end calls report k_connectionError while offline, whereas the HTTP endpoint above
    // answers 503.
    EXPECT_EQ(ErrorOf(backend->FinalizeFileUpload(player.title, "UserData.json")), BackendErrorCode::k_connectionError);
    backend->SetOffline(false);
    // 17 * 1024 * 1024 is 17,825,792 bytes, which is over the endpoint's limit. The ticket
    // survives this and both 503 answers, as the next PUT succeeds.
    EXPECT_EQ(HttpPut(ticket->Result().uploadUrl, std::string(17u * 1024u * 1024u, 'x'))->ResponseCode(), 413);
    ASSERT_EQ(HttpPut(ticket->Result().uploadUrl, R"({"ok":1})")->ResponseCode(), 200);
    ASSERT_EQ(ErrorOf(backend->FinalizeFileUpload(player.title, "UserData.json")), 0);
    // Refused transfers count too: the injected 503, the offline 503, the 413 and the final 200
    // make four.
    EXPECT_EQ(backend->CallCount("FileUpload"), 4);

    auto list = Await(backend->GetFiles(player.title));
    const std::string url = list->Result().files.front().downloadUrl;
    // Code 0 is no HTTP status, and the endpoint answers 500 in its place.
    backend->InjectError("FileDownload", {0, "broken"});
    EXPECT_EQ(HttpGet(url)->ResponseCode(), 500);
    EXPECT_EQ(HttpGet(url)->Text(), R"({"ok":1})");
}

// The credits of a conversion are in the player's file from the moment the
// points go: a device wiped before its next upload downloads them. A copy
// the device made before it granted them does not take them out again.
TEST_F(BackendFileTest, AConversionsCreditsStayInThePlayersFileUntilAnUploadCarriesThem)
{
    auto backend = MakeBackend();
    Player player = LogIn(*backend, "device-1");
    // At 2.5 credits a point, the 10 points of each conversion below are worth 25 credits.
    backend->SetTitleData("Conversion", R"({"AP":2.5})");
    backend->SetGlobalBalance(player.id, "AP", 100);
    // Converts 10 points under the given call id and returns the refusal name, "" on success.
    auto convert = [&](const std::string& id) {
        return RefusalOf(*backend, "convertGlobalToLocalCurrency", R"({"globalCurrency":"AP","amount":10,"amountConverted":25,"callID":")" + id + "\"}");
    };
    // Reads the file straight from the back-end on each call, so it shows what is stored at that
    // moment; "(none)" stands in when there is no file.
    auto stored = [&] { return backend->FileOf(player.title).value_or(LocalBackend::StoredFile{"(none)", ""}).content; };

    // No file yet: one holding only the grant.
    ASSERT_EQ(convert("c1"), "");
    EXPECT_EQ(stored(), R"({"LocalBank":{"credits":25,"Applied":["c1"]}})");
    EXPECT_EQ(Download(*backend, player.title), stored());

    // The device's record with the balances by position, credits first.
    Upload(*backend, player.title, "UserData.json", R"({"Progression":{"V":6},"LocalBank":{"C":[275,10],"Applied":["c1"]}})");
    EXPECT_EQ(stored(), R"({"Progression":{"V":6},"LocalBank":{"C":[275,10],"Applied":["c1"]}})") << "settled: nothing added";
    ASSERT_EQ(convert("c2"), "");
    // The grant goes into the first entry of C, 275 + 25 = 300, and its id joins Applied. The rest
    // of the file stays as it was.
    EXPECT_EQ(stored(), R"({"Progression":{"V":6},"LocalBank":{"C":[300,10],"Applied":["c1","c2"]}})");
    // A repeated call is answered again and grants nothing more.
    ASSERT_EQ(convert("c2"), "");
    EXPECT_EQ(stored(), R"({"Progression":{"V":6},"LocalBank":{"C":[300,10],"Applied":["c1","c2"]}})");

    // Copies made before the device applied the answer: each gets the grant back.
    for (int i = 0; i < 2; ++i)
    {
        Upload(*backend, player.title, "UserData.json", R"({"Progression":{"V":6},"LocalBank":{"C":[280,10]}})");
        // 280 + 25 = 305. Only c2 comes back, as c1 was settled by an earlier upload that listed
        // it. The second round shows that a copy without the id does not settle the grant.
        EXPECT_EQ(stored(), R"({"Progression":{"V":6},"LocalBank":{"C":[305,10],"Applied":["c2"]}})");
    }
    // The device's copy with the grant settles it: later copies without the id are the device's own.
    Upload(*backend, player.title, "UserData.json", R"({"LocalBank":{"C":[305,10],"Applied":["c2"]}})");
    // Had c2 still been open, this copy would have been raised to 315.
    Upload(*backend, player.title, "UserData.json", R"({"LocalBank":{"C":[290,10]}})");
    EXPECT_EQ(stored(), R"({"LocalBank":{"C":[290,10]}})");

    // Without a call id nothing tells a copy that holds the credits from one that does not.
    ASSERT_EQ(RefusalOf(*backend, "convertGlobalToLocalCurrency", R"({"globalCurrency":"AP","amount":10,"amountConverted":25})"), "");
    EXPECT_EQ(stored(), R"({"LocalBank":{"C":[290,10]}})");
    // Three conversions of 10 points were paid for, c1, c2 and the one without an id; the repeated
    // c2 cost nothing.
    EXPECT_EQ(backend->GlobalBalance(player.id, "AP"), 70);
}
