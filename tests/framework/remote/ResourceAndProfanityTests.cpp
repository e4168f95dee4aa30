/*
 * Checks the loading queue for prefabs, the direct loading helpers, the sprite listing of an
 * atlas, and the word filter fed by a downloaded list. The loading tests share a registered
 * template that counts how often it is built, and a collector that records each callback's
 * instance, so that counts and order can be compared after stepping the engine. The filter tests
 * publish a list, load the master manifest and wait until the checker holds words before they
 * judge text. Several checks run before the first step on purpose, to pin down what happens inside
 * a call and what happens in a later frame.
 */
#include "framework/core/TaskSchedulerService.h"
#include "framework/remote/ProfanityCheckerService.h"
#include "framework/remote/ResourceService.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/remote/SpriteAtlasExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/image/Texture.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    constexpr const char* k_box = "Prefabs/Testing/Box";

    class ResourceServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            // Static because the template's builder captures nothing, so it must be set back to
            // zero for each test.
            s_built = 0;
            Platform::Resources::RegisterTemplate(k_box, [](Platform::GameObject& root) {
                root.CreateChild("Lid");
                ++s_built;
            });
            StartGlobalDirector<TaskSchedulerService, ResourceService>();
            m_resources = GlobalDirector::Service<ResourceService>();
            // Records how many callbacks had run when the event was raised. One vector thus shows
            // both how often it came and when: {15} means once, after fifteen callbacks.
            m_resources->OnResourcesLoaded.Add([this] { m_loadedEvents.push_back(m_instances.size()); });
        }

        void TearDown() override
        {
            // Templates are registered statically, so this one is taken out before the next test
            // registers its own.
            Platform::Resources::RemoveTemplate(k_box);
            DirectorFixture::TearDown();
        }

        ResourceService::InstanceCallback Collect()
        {
            // Null instances are stored too, so the size counts answers and not objects made. The
            // callback holds this fixture, which must outlive the requests.
            return [this](Platform::GameObject* instance) { m_instances.push_back(instance); };
        }

        static inline int s_built = 0;
        ResourceService* m_resources = nullptr;
        std::vector<Platform::GameObject*> m_instances;
        std::vector<size_t> m_loadedEvents;
    };
}

TEST_F(ResourceServiceTest, AtMostTenLoadsRunAndTheEventComesAfterTheLast)
{
    Platform::GameObject* parent = Platform::GameObject::Create("Parent");
    for (int i = 0; i < 15; ++i) m_resources->RequestLoad(k_box, parent, "Box" + std::to_string(i), Collect());
    // Looked at before any step: of 15 requests 10 are running and the other 5 wait.
    EXPECT_EQ(m_resources->LoadingCount(), 10);
    EXPECT_EQ(m_resources->QueuedCount(), 5u);

    ASSERT_TRUE(StepUntil([&] { return m_instances.size() == 15; }, 2.0));
    // Further steps give a wrongly repeated event the time to show.
    Step(3);
    EXPECT_EQ(m_loadedEvents, std::vector<size_t>{15}) << "raised once, after the fifteenth callback";
    ASSERT_NE(m_instances.back(), nullptr);
    // The last request is also the last to be answered, with its own name and parent.
    EXPECT_EQ(m_instances.back()->GetName(), "Box14");
    EXPECT_EQ(m_instances.back()->GetParent(), parent);
    EXPECT_EQ(s_built, 15);
    EXPECT_EQ(m_resources->LoadingCount(), 0);
}

TEST_F(ResourceServiceTest, CancelledRequestsAreSkippedWithoutCallingBack)
{
    Platform::GameObject* keep = Platform::GameObject::Create("Keep");
    Platform::GameObject* drop = Platform::GameObject::Create("Drop");
    // With all ten places taken, the four requests that follow stay queued, which is where the
    // cancelling below must find them.
    for (int i = 0; i < 10; ++i) m_resources->RequestLoad(k_box, keep, Collect()); // fill the running loads
    m_resources->RequestLoad("Prefabs/Testing/Other", keep, Collect());
    m_resources->RequestLoad("Prefabs/Testing/Other", keep, Collect());
    m_resources->RequestLoad(k_box, drop, Collect());
    m_resources->RequestLoad(k_box, drop, Collect());
    // Takes out one request for the path, the earlier, and leaves the second to run.
    m_resources->CancelRequestWithPath("Prefabs/Testing/Other");
    m_resources->CancelAllRequestsWithParent(drop);

    ASSERT_TRUE(StepUntil([&] { return !m_loadedEvents.empty(); }, 2.0));
    // Of 14 requests one is cancelled by path and two by parent, which leaves 11.
    EXPECT_EQ(m_instances.size(), 11u) << "ten boxes and the later of the two other requests";
    // A load that fails still calls back, with null, and so counts towards the event. The
    // cancelled ones do not call back at all.
    EXPECT_EQ(m_instances.back(), nullptr) << "there is no template at that path";
    EXPECT_EQ(m_loadedEvents, std::vector<size_t>{11});

    m_resources->RequestLoad(k_box, keep, Collect());
    m_resources->CancelAllRequests();
    EXPECT_EQ(m_resources->QueuedCount(), 0u);
}

TEST_F(ResourceServiceTest, ResourceUtilsLoadsAndInstantiatesNowOrInALaterFrame)
{
    EXPECT_EQ(ResourceUtils::LoadAndInstantiate("Prefabs/Testing/Missing"), nullptr);
    EXPECT_EQ(s_built, 0) << "nothing was made";
    Platform::GameObject* named = ResourceUtils::LoadAndInstantiate(k_box, "");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetName(), "") << "the synchronous forms give any name, also an empty one";

    Platform::GameObject* parent = Platform::GameObject::Create("Parent");
    std::vector<Platform::GameObject*> answers;
    ResourceUtils::LoadAndInstantiateAsync(k_box, parent, "", [&](Platform::GameObject* instance) { answers.push_back(instance); });
    ResourceUtils::LoadAndInstantiateAsync(k_box, parent, "Named", [&](Platform::GameObject* instance) { answers.push_back(instance); });
    EXPECT_TRUE(answers.empty()) << "the asynchronous form answers in a later frame";
    // One step is enough for both requests, and they are answered in the order they were made.
    Step();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]->GetName(), "Box") << "an empty name keeps the template's";
    EXPECT_EQ(answers[1]->GetName(), "Named");

    answers.clear();
    ResourceUtils::LoadAndInstantiateAsync(k_box, parent, [&](Platform::GameObject* instance) { answers.push_back(instance); });
    // The parent goes after the request but before its answer. The callback must still come, with
    // null instead of an instance.
    Platform::Object::Destroy(parent);
    Step(2);
    EXPECT_EQ(answers, std::vector<Platform::GameObject*>{nullptr}) << "a parent gone meanwhile gets nothing, once";
}

TEST(SpriteAtlasExtensionTest, ListsTheSpritesUnderTheirPlainNames)
{
    auto texture = std::make_shared<Platform::Texture>(4, 4);
    Platform::SpriteAtlas atlas("Icons");
    atlas.Add(std::make_shared<Platform::Sprite>(texture, Platform::Rect{0, 0, 2, 2}, Platform::Sprite::k_pivotCentre, "Star"));
    // The suffix is the one that instantiated copies carry; the listing must strip it and keep the
    // order of adding.
    atlas.Add(std::make_shared<Platform::Sprite>(texture, Platform::Rect{2, 2, 2, 2}, Platform::Sprite::k_pivotCentre, "Moon(Clone)"));
    std::vector<std::string> names;
    for (const auto& sprite : SpriteAtlasExtension::GetSpritesList(atlas)) names.push_back(sprite->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Star", "Moon"}));
}

namespace
{
    class ProfanityCheckerTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            StartContentServices<ProfanityCheckerService>();
            m_checker = GlobalDirector::Service<ProfanityCheckerService>();
            ASSERT_NE(m_checker, nullptr);
        }

        ProfanityCheckerService* m_checker = nullptr;
    };
}

TEST_F(ProfanityCheckerTest, FindsBlacklistedWordsInFlattenedTextOnceTheListHasArrived)
{
    // Each word tries one rule: a plain word that can match, one with a capital, one with a digit,
    // and an empty one.
    Publish("Profanity/Blacklist.json", R"({"Blacklist": ["badword", "Capital", "b4d", ""]})");
    ASSERT_TRUE(InitialiseDownloader());
    // This same text is refused below, so the change is due to the list and not to the text.
    EXPECT_TRUE(m_checker->IsDecent("B4d W0rd!")) << "no list before the master manifest";

    ASSERT_TRUE(LoadMasterManifest());
    ASSERT_TRUE(StepUntil([&] { return !m_checker->GetBlacklist().empty(); }));
    // Capitals are lowered, 4 becomes a, 0 becomes o, ! becomes i and the space is dropped. The
    // result holds "badword" with a letter after it, so a listed word is found inside longer text.
    EXPECT_EQ(m_checker->FlattenString("B4d W0rd!"), "badwordi");
    EXPECT_FALSE(m_checker->IsDecent("B4d W0rd!"));
    // The text is flattened but the listed word is not: "capitalidea" does not contain "Capital".
    EXPECT_TRUE(m_checker->IsDecent("Capital idea")) << "a listed word with a capital never matches";
    // The text becomes "bad", which contains neither "b4d" nor "badword".
    EXPECT_TRUE(m_checker->IsDecent("b4d")) << "nor does one with a digit";
    // An empty word is found in every string, so keeping it would make all text indecent.
    EXPECT_TRUE(m_checker->IsDecent("")) << "the empty word is not kept";
    EXPECT_TRUE(m_checker->IsDecent("Good name"));

    struct Case
    {
        const char* text;
        const char* flat;
    };
    // The first row covers symbols and digits that stand for letters. In the second 5, 3 and 1
    // become s, e and i, while hyphen, underscore, space and brackets vanish. In the third the
    // accented capitals are lowered but keep their accents.
    const Case cases[] = {{"@€1 0£$7", "aeiolst"}, {"5h3-11_y (x)", "sheiiyx"}, {"\u00C9L\u00C9PH4NT", "\u00E9l\u00E9phant"}};
    for (const Case& c : cases) EXPECT_EQ(m_checker->FlattenString(c.text), c.flat) << c.text;
}

TEST_F(ProfanityCheckerTest, AListThatCannotBeFetchedLeavesTheOldOne)
{
    Publish("Profanity/Blacklist.json", R"({"Blacklist": ["badword"]})");
    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(StepUntil([&] { return !m_checker->GetBlacklist().empty(); }));

    // From now on the server answers the list's address with 404, while the manifest can still be
    // loaded.
    m_server.Serve("/Content/Profanity/Blacklist.json", {Testing::LoopbackServer::Response::Status(404)});
    // New content and a later date make the entry differ from the cached one, which gives the
    // downloader a reason to fetch again.
    Publish("Profanity/Blacklist.json", R"({"Blacklist": ["other"]})", "01.01.2021 00:00:00");
    ASSERT_TRUE(LoadMasterManifest());
    // The second request on the server proves that the fetch was tried; without it an unchanged
    // list would show nothing.
    ASSERT_TRUE(StepUntil([&] { return m_downloader->PendingDownloads() == 0 && m_server.Count("/Content/Profanity/Blacklist.json") >= 2; }));
    // Leaves time for the failed answer to reach the checker before the old list is compared.
    Step(10);
    EXPECT_EQ(m_checker->GetBlacklist(), std::vector<std::string>{"badword"});
}
