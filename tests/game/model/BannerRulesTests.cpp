// The park map's banner poles: which are in use, what each flies, what the
// player may choose and owns.
#include "support/DirectorFixture.h"

#include "framework/core/TaskSchedulerService.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/BannerService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryModel.h"
#include "game/world/ui/BannerView.h"
#include "platform/core/Application.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Runs the real banner, progress and save services on five poles, so the tests cover the path
    // from progress through the saved file to what a pole shows.
    class BannerRulesTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first, then the loaders, then the services, so that
            // MetadataService starts with its default loaders in place.
            DirectorFixture::SetUp();
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            MetadataService::SetDefaultLoader<BannerData, BannerDataLoader>();
            StartGlobalDirector<SaveService, TaskSchedulerService, MetadataService, GameProgressService, BannerService>();
            m_progress = GlobalDirector::Service<GameProgressService>();
            m_banners = GlobalDirector::Service<BannerService>();
            // The objects are named Pole0 to Pole4, while the service is asked by the poles'
            // banner ids, Banner0 onwards. Five poles leave two spare when three enclosures are
            // built.
            for (int i = 0; i < 5; ++i) m_poles.push_back(Platform::GameObject::Create("Pole" + std::to_string(i))->AddComponent<BannerView>());
        }

        void TearDown() override
        {
            DirectorFixture::TearDown();
            // The default loaders are registered statically and would outlast the director, so
            // they are cleared to keep them from later tests.
            MetadataService::ClearDefaultLoaders();
        }

        // The park map entered with this many built enclosures: the file read anew, the poles handed over.
        void EnterParkMap(int built, bool tutorialDone = true)
        {
            if (tutorialDone) m_progress->SetTutorialCompleted();
            else m_progress->ResetTutorial();
            // Starts from no categories, so a second visit with 3 gives three built enclosures
            // again and nothing left over from the first.
            m_progress->m_categories.clear();
            for (int i = 0; i < built; ++i)
            {
                auto category = std::make_shared<CategoryModel>("C" + std::to_string(i));
                category->SetBuilt();
                m_progress->m_categories["Enclosure" + std::to_string(i)] = category;
            }
            // The same service instance is used for every visit, so its loaded mark is taken back
            // before Load. The poles are registered last, when both the progress and the saved
            // choices are in place.
            m_banners->SetLoaded(false);
            SavableExtension::Load(m_banners);
            m_banners->RegisterBanners(m_poles);
        }

        // One entry per pole in creation order, so a comparison tells which poles are shown and
        // not just how many.
        std::vector<bool> Shown() const
        {
            std::vector<bool> shown;
            for (BannerView* pole : m_poles) shown.push_back(pole->IsShown());
            return shown;
        }

        // A file that does not exist yet gives an empty string, which lets a test poll this while
        // the save is still on its way.
        std::string SavedFile() const
        {
            std::ifstream in(Platform::Application::PersistentDataPath() + "/SaveData/Murro.BannerService.json");
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }

        // Keeps the service's order, which the tests compare along with the contents.
        std::vector<std::string> Available() const
        {
            std::vector<std::string> ids;
            for (const auto& banner : m_banners->GetAvailableBanners()) ids.push_back(banner->m_id);
            return ids;
        }

        GameProgressService* m_progress = nullptr;
        BannerService* m_banners = nullptr;
        // Plain pointers to components created on the game objects; the fixture does not delete
        // them itself.
        std::vector<BannerView*> m_poles;
    };

    TEST_F(BannerRulesTest, OnePolePerBuiltEnclosureOnceTheTutorialIsDoneEachWithTheDefaultFlag)
    {
        // Three enclosures are built here too, so the unfinished tutorial alone keeps the poles
        // hidden.
        EnterParkMap(3, false);
        EXPECT_EQ(Shown(), std::vector<bool>(5, false)) << "none before the tutorial";
        EnterParkMap(3);
        EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false, false}));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(m_poles[i]->GetBannerID(), "Banner" + std::to_string(i));
            EXPECT_EQ(m_banners->BannerOf(m_poles[i]->GetBannerID()), BannerService::k_bannerDefault);
        }
        // The event hands over the id of the banner being flown, not the pole's id, so tapping
        // pole 1 reports the default flag.
        std::string selected;
        m_banners->OnBannerSelected.Add([&](BannerView*, const std::string& banner) { selected = banner; });
        m_poles[1]->Tap();
        EXPECT_EQ(selected, BannerService::k_bannerDefault);
    }

    TEST_F(BannerRulesTest, APoleSetByIdIsWrittenAndFliesItsBannerAtTheNextVisit)
    {
        EnterParkMap(3);
        m_banners->SetBanner("Banner1", "FlagStripes01");
        // With three enclosures built, only Banner0 to Banner2 are in use, so this choice is
        // dropped and must not appear in the file either.
        m_banners->SetBanner("Banner4", "Giraffe");
        EXPECT_EQ(m_banners->BannerOf("Banner4"), BannerService::k_bannerDefault) << "a pole without a view is not set";
        GlobalDirector::Service<SaveService>()->RequestSaveImmediate();
        // The request does not promise that the file is there on return, so the engine is stepped
        // until the new flag appears in it, for 5.0 at most. The assertion ends the test if it
        // does not.
        ASSERT_TRUE(StepUntil([&] { return SavedFile().find("FlagStripes01") != std::string::npos; }, 5.0));
        // Both sides are parsed, so spacing does not matter. Poles still flying the default are
        // written out as well, not just the changed one.
        EXPECT_EQ(Json::JsonWrapper::Deserialize(SavedFile()), Json::JsonWrapper::Deserialize(R"({"Banner0": "FlagVanilla01", "Banner1": "FlagStripes01", "Banner2": "FlagVanilla01"})"));

        EnterParkMap(3);
        EXPECT_EQ(m_banners->BannerOf("Banner1"), "FlagStripes01");
        EXPECT_EQ(m_banners->BannerOf("Banner2"), BannerService::k_bannerDefault);
    }

    TEST_F(BannerRulesTest, ThePoleFileSkipsWhatIsNoText)
    {
        // The valid entry stands between a number and an object, which shows that an unusable
        // value costs its own pole the choice and does not stop the reading.
        m_banners->Deserialize(Json::JsonWrapper::Deserialize(R"({"Banner0": 7, "Banner1": "FlagStripes01", "Banner2": {"a": 1}})"));
        EXPECT_EQ(m_banners->BannerOf("Banner0"), BannerService::k_bannerDefault);
        EXPECT_EQ(m_banners->BannerOf("Banner1"), "FlagStripes01");
        EXPECT_EQ(m_banners->BannerOf("Banner2"), BannerService::k_bannerDefault);
    }

    TEST_F(BannerRulesTest, WhatThePlayerMayChooseAndOwns)
    {
        auto* loader = dynamic_cast<BannerDataLoader*>(GlobalDirector::Service<MetadataService>()->GetLoader<BannerData>());
        // The loader is dereferenced from here on, so a failed cast must end the test.
        ASSERT_NE(loader, nullptr);
        // A new park owns nothing: the default flag every pole starts with
        // is listed all the same, so a pole can always go back to it.
        EXPECT_EQ(Available(), (std::vector<std::string>{"FlagVanilla01", "FlagStripes01"})) << "the giraffe is not discovered";
        auto gift = std::make_shared<BannerData>();
        gift->m_id = "FlagGift";
        // The index is what UnlockBanner takes, while the id is what the list shows; the order of
        // 50 puts this banner last.
        gift->m_index = 50;
        gift->m_order = 50;
        gift->m_animal = false;
        gift->m_canBuy = false;
        loader->AddItem(gift, "");
        EXPECT_EQ(Available(), (std::vector<std::string>{"FlagVanilla01", "FlagStripes01"})) << "a banner not sold is listed once owned";
        auto giraffe = std::make_shared<AnimalSpeciesModel>("Giraffe", "");
        // Discovery in the progress is enough to list the animal's banner; no unlock is made for
        // it.
        giraffe->m_discovered = true;
        m_progress->m_animals["Giraffe"] = giraffe;
        // The second unlock of the same index must leave the owned banners as they are, so the
        // size below stays 1.
        m_banners->UnlockBanner(50);
        m_banners->UnlockBanner(50);
        EXPECT_EQ(m_progress->m_banners.size(), 1u) << "one entry";
        EXPECT_TRUE(m_progress->IsSaveRequested());
        EXPECT_EQ(Available(), (std::vector<std::string>{"FlagVanilla01", "Giraffe", "FlagStripes01", "FlagGift"}));

        EXPECT_TRUE(m_banners->IsBannerUnlocked(*loader->GetItem("FlagVanilla01"))) << "free";
        // Being listed is not the same as being owned: FlagStripes01 has been available from the
        // start but is unlocked only after index 1 is added.
        EXPECT_FALSE(m_banners->IsBannerUnlocked(*loader->GetItem("FlagStripes01")));
        m_banners->UnlockBanner(1);
        EXPECT_TRUE(m_banners->IsBannerUnlocked(*loader->GetItem("FlagStripes01")));
    }
}
