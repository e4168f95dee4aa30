/*
 * Starts each kind of ceremony through CeremonyService and checks what the call leaves in the
 * statics of CeremonyLocalDirector, called Hand here, and of EnclosureLocalDirector. The first two
 * tests read those statics right after the call, with no frame stepped in between. The last one
 * registers the ceremony scene and steps frames until the scene has emptied them. The statics
 * outlive a single start, so the loops reset Hand before each one.
 */
#include "game/model/AnimalData.h"
#include "game/support/UnlockFixture.h"
#include "game/world/EnclosureLocalDirector.h"
#include "platform/core/Random.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    using Hand = CeremonyLocalDirector;

    class CeremonyServiceTest : public Testing::UnlockFixture
    {
    protected:
        // The base fixture comes first and the service lookup last, once the park is there. The
        // enclosure statics are cleared before the park so that values from an earlier test cannot
        // satisfy a check here.
        void SetUp() override
        {
            UnlockFixture::SetUp();
            EnclosureLocalDirector::ResetStatics();
            NewUnlockPark();
            m_ceremonies = GlobalDirector::Service<CeremonyService>();
        }

        void TearDown() override
        {
            EnclosureLocalDirector::ResetStatics();
            UnlockFixture::TearDown();
        }

        // Dereferences the lookup without a check, so the id must be one the animal data knows.
        AnimalData& Animal(const std::string& id) const { return *m_animals->GetAnimalData(id); }
        static std::string Entity(const char* key)
        {
            // Uses find instead of operator[], which would insert the key and spoil later checks
            // that the map is empty or lacks a slot. A missing slot reads as "", the same as a
            // slot with an empty path.
            auto found = Hand::s_entityPaths.find(key);
            return found == Hand::s_entityPaths.end() ? std::string() : found->second;
        }
        static std::string Sound(const char* key)
        {
            auto found = Hand::s_soundPaths.find(key);
            return found == Hand::s_soundPaths.end() ? std::string() : found->second;
        }
        // "none" keeps a ceremony without share content apart from one whose record has an empty
        // event name.
        static std::string ShareEvent() { return Hand::s_shareData ? Hand::s_shareData->m_metricsEvent : std::string("none"); }

        CeremonyService* m_ceremonies = nullptr;
    };
}

TEST_F(CeremonyServiceTest, EachStartHandsOverItsCeremonyTextsSlotsAndNextScene)
{
    struct Case
    {
        const char* name;
        std::function<void()> start;
        // The variant is drawn at random, so a case passes when the drawn name is in this set.
        std::set<std::string> ceremonies; // the variants it may draw
        const char* next;
        const char* title;
        const char* body;
        const char* status;
        bool mythical;
        const char* share;
        const char* enclosure; // EnclosureLocalDirector's new animal
        bool baby;
        std::vector<std::pair<const char*, const char*>> entities;
    };
    // The starts are lambdas, so Category and Animal are looked up only when the loop calls them,
    // after the resets.
    const std::vector<Case> cases = {
        {"opening", [this] { m_ceremonies->StartNewEnclosure(*Category("Savanna")); }, {"Opening"}, "Enclosure", "", "NewEnclosure", "",
         false, "none", "", false, {{"Background", "Prefabs/Backgrounds/Savanna"}}},
        {"underwater opening", [this] { m_ceremonies->StartNewEnclosure(*Category("Reef")); }, {"OpeningUnderwater"}, "Enclosure", "",
         "NewEnclosure", "", false, "none", "", false, {{"Background", "Prefabs/Backgrounds/Underwater"}}},
        {"rescue", [this] { m_ceremonies->StartRescue(*Category("Savanna"), "Elephant"); }, {"Rescue1", "Rescue2", "Rescue3"},
         "Enclosure", "Elephant", "RescueNew", "EN", false, "share_rescue", "Elephant", false,
         {{"Animal", "Prefabs/Animals/Elephant"}, {"Background", "Prefabs/Backgrounds/Savanna"}}},
        {"birth", [this] { m_ceremonies->StartBirth(*Category("Savanna"), Animal("Elephant")); },
         {"BirthMammal1", "BirthMammal2", "BirthMammal3"}, "Enclosure", "BabyDelivered", "", "", false, "share_baby", "Elephant", true,
         {{"Animal", "Prefabs/Animals/Elephant"}, {"Baby", "Prefabs/Babies/Elephant"}}},
        {"incubate", [this] { m_ceremonies->StartIncubate(*Category("Reef"), Animal("Hawksbill")); }, {"Incubate"}, "Enclosure",
         "BabyDelivered", "", "", false, "none", "Hawksbill", true, {{"Baby", "Prefabs/Babies/Hawksbill"}}},
        {"mythical", [this] { m_ceremonies->StartMythical(*Category("Savanna"), Animal("Giraffe")); }, {"Mythical"}, "Enclosure",
         "Giraffe", "UpgradedMythical", "", true, "share_special", "Giraffe+", false,
         {{"Animal", "Prefabs/Animals/Giraffe"}, {"Animal1", "Prefabs/Animals/Giraffe+"}}},
        {"release", [this] { m_ceremonies->StartRelease(*Category("Savanna"), Animal("Elephant+")); },
         {"Release1", "Release2", "Release3"}, "Enclosure", "", "ReleasedInfo", "", false, "none", "", false,
         {{"Animal1", "Prefabs/Animals/Elephant"}, {"Animal4", "Prefabs/Animals/Elephant"}}},
        {"release of a species extinct in the wild", [this] { m_ceremonies->StartRelease(*Category("Savanna"), Animal("Oryx")); },
         {"ReleaseExtinct"}, "Enclosure", "", "ReleasedInfo", "", false, "share_release", "", false, {{"Animal1", ""}}},
        {"animal of the day", [this] { m_ceremonies->StartZany(Animal("Elephant")); }, {"Zany1", "Zany2", "Zany3", "Zany4"},
         "MainMenu", "Elephant", "AnimalOfTheDay", "", true, "none", "", false, {{"Animal", "Prefabs/Animals/Elephant"}, {"Background", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without the resets a case could pass on leftovers: the mythical case sets s_mythical,
        // and the release after it expects false.
        Hand::ResetStatics();
        EnclosureLocalDirector::ResetStatics();
        c.start();
        EXPECT_TRUE(c.ceremonies.count(Hand::s_ceremonyID)) << Hand::s_ceremonyID;
        EXPECT_EQ(Hand::s_sceneID, c.next);
        // Title and body only have to contain the expected key, as the full text may hold more
        // around it.
        EXPECT_NE(Hand::s_nameText.find(c.title), std::string::npos) << Hand::s_nameText;
        EXPECT_NE(Hand::s_bodyText.find(c.body), std::string::npos) << Hand::s_bodyText;
        // Searching for "" always succeeds, so the two searches above prove nothing for an empty
        // expectation. These two lines close that gap: the opening case, with title "", needs an
        // empty name text, and "Elephant" needs one that is not empty.
        EXPECT_EQ(c.title[0] == '\0', Hand::s_nameText.empty());
        EXPECT_EQ(c.body[0] == '\0', Hand::s_bodyText.empty());
        EXPECT_EQ(Hand::s_conservationStatus, c.status);
        EXPECT_EQ(Hand::s_mythical, c.mythical);
        EXPECT_EQ(ShareEvent(), c.share);
        EXPECT_EQ(EnclosureLocalDirector::s_newAnimalID, c.enclosure);
        EXPECT_EQ(EnclosureLocalDirector::s_newBaby, c.baby);
        // Only the listed slots are compared; further slots in the map go unnoticed. A listed ""
        // passes for a slot that is missing or empty.
        for (const auto& [key, path] : c.entities) EXPECT_EQ(Entity(key), path) << key;
        // Only the animal of the day has music; the rest play with it faded out.
        const bool zany = std::string(c.next) == "MainMenu";
        EXPECT_EQ(Hand::s_musicID, zany ? "Menu" : "");
        EXPECT_FLOAT_EQ(Hand::s_musicPitch, zany ? 2.0f : 1.0f);
        // Every start that leads to an enclosure must name its category, while the animal of the
        // day leads to the menu and leaves it empty.
        EXPECT_EQ(EnclosureLocalDirector::s_categoryID.empty(), zany);
    }
}

TEST_F(CeremonyServiceTest, SlotsCarryPictureAndSoundAndRescueTellsAFirstCatch)
{
    m_ceremonies->StartBirth(*Category("Savanna"), Animal("Elephant"));
    // The baby's sound is the species id with "Baby" appended, in the same folder as the adult's.
    EXPECT_EQ(Sound("Animal"), "Animals/Elephant");
    EXPECT_EQ(Sound("Baby"), "Animals/ElephantBaby");
    EXPECT_EQ(Hand::s_spritePaths.count("Animal"), 1u);
    EXPECT_EQ(Hand::s_spritePaths.count("Baby"), 1u);
    EXPECT_EQ(Hand::s_spritePaths.count("Background"), 0u) << "a background has no picture";

    // The share content: the image address of the species and the texts of the row.
    ASSERT_TRUE(Hand::s_shareData);
    // Only the part that names the species and the occasion is compared, so the rest of the
    // address may change.
    EXPECT_NE(Hand::s_shareData->m_imageUrl.find("Elephant_Baby"), std::string::npos) << Hand::s_shareData->m_imageUrl;
    EXPECT_EQ(Hand::s_shareData->m_title, "ShareBabyTitle");
    EXPECT_EQ(Hand::s_shareData->m_message, "ShareBabyMessage");
    EXPECT_EQ(Hand::s_shareData->m_contentDescription, "ShareBabyDescription");
    EXPECT_EQ(Hand::s_shareData->m_channel, "Game");

    // Captured counts after the grant: 1 is the first of its kind.
    for (int32_t captured : {1, 2})
    {
        // The count is written directly, with no grant, so StartRescue sees exactly 1 and then 2.
        // With 1 the body is "RescueNew", with 2 it is "RescueRegular".
        Species("Giraffe").m_captured = captured;
        Hand::ResetStatics();
        m_ceremonies->StartRescue(*Category("Savanna"), "Giraffe");
        EXPECT_EQ(Hand::s_bodyText, captured == 1 ? "RescueNew" : "RescueRegular") << captured;
    }
}

TEST_F(CeremonyServiceTest, AStartSwitchesToTheCeremonyOnceAndTheSceneReadsTheHandOverOnce)
{
    CeremonyLocalDirector::RegisterScene();
    m_ceremonies->StartIncubate(*Category("Savanna"), Animal("Elephant"));
    EXPECT_FALSE(m_log.Contains(Platform::LogLevel::Warning, "dropped")) << "the incubation's birth asks the only switch";
    // The scene empties the id when it takes the values over, so an empty id is the sign that it
    // has read them. The maps and the share record checked below must be gone by then too.
    ASSERT_TRUE(StepUntil([] { return Hand::s_ceremonyID.empty(); }));
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->GetName(), "Ceremony");
    // The log line still names both the ceremony and the next scene, which shows that they were
    // copied before the statics were emptied.
    EXPECT_TRUE(m_log.Contains("Ceremony scene ready: Incubate then Enclosure"));
    EXPECT_TRUE(Hand::s_entityPaths.empty());
    EXPECT_TRUE(Hand::s_spritePaths.empty());
    EXPECT_FALSE(Hand::s_shareData);
}
