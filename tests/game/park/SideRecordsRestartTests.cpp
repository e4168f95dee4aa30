// The hive, the petting card and the banner poles over days of play on one
// device, then the next start of the game finding them as they were left.
#include "game/support/ParkDeviceFixture.h"

#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/BannerService.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingModel.h"
#include "game/model/PettingService.h"
#include "game/world/ui/BannerView.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Murro;
using namespace CoreFramework;
using Platform::TimeSpan;

namespace
{
    // Each test plays, ends the game through Pause or Kill, and calls Start again on the same
    // folder. The service pointers and poles belong to the latest Start and must be fetched anew
    // after it.
    class SideRecordsRestartTest : public Testing::ParkDeviceFixture
    {
    protected:
        void SetUp() override
        {
            ParkDeviceFixture::SetUp();
            MetadataService::SetDefaultLoader<BannerData, BannerDataLoader>();
            MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();
            // StartPark registers the services, so these have to be handed over before it is
            // called. The function stays set for the whole test, which gives the second start the
            // same services as the first.
            m_extraServices = [](ServiceSupplier& services) {
                services.RegisterService<GameTransactionService>();
                services.RegisterService<BeekeepingService>();
                services.RegisterService<PettingService>();
                services.RegisterService<BannerService>();
            };
        }

        bool Start()
        {
            GamePopups::RegisterTemplates();
            if (!StartPark()) return false;
            // Looked up after StartPark because the services exist only from then on, and on a
            // second start the earlier pointers are stale.
            m_hive = GlobalDirector::Service<BeekeepingService>();
            m_petting = GlobalDirector::Service<PettingService>();
            m_banners = GlobalDirector::Service<BannerService>();
            // The poles of the previous start are dropped first; otherwise the list would grow to
            // six and mix old views with new ones.
            m_poles.clear();
            for (int i = 0; i < 3; ++i) m_poles.push_back(Platform::GameObject::Create("Pole" + std::to_string(i))->AddComponent<BannerView>());
            return StepUntil([&] { return m_banners->IsLoaded(); });
        }

        // The park map's daily visit, its popups closed as they come.
        void Visit()
        {
            bool done = false;
            m_hive->ShowHiveProgress([&] { done = true; });
            // The condition does the work itself: at every poll it asks shown popups to close,
            // skipping those already closing, until the hive's callback sets the flag. Waiting
            // without this would hang on the first popup.
            ASSERT_TRUE(StepUntil([&] {
                for (PopupView* popup : m_popups->NormalQueue())
                    if (popup->IsShown() && !popup->IsDismissing()) popup->RequestDismiss();
                return done;
            }));
            EnterParkMap();
        }

        // The park map reads the pole file anew and hands over its poles.
        void EnterParkMap()
        {
            // Must come before the load. With the flag of the last load still set, the wait below
            // would end at once and the poles would be registered on old data.
            m_banners->SetLoaded(false);
            SavableExtension::Load(m_banners);
            ASSERT_TRUE(StepUntil([&] { return m_banners->IsLoaded(); }));
            m_banners->RegisterBanners(m_poles);
        }

        // Puts the state of all three records into one line of text, so a single comparison covers
        // them and a failure prints both sides in full. A field left out here is not checked over
        // the restart.
        std::string Left() const
        {
            const BeekeepingModel& hive = m_hive->GetBeekeepingModel();
            const PettingModel& card = m_petting->GetModel();
            std::string text = "bees " + std::to_string(hive.m_bees) + " honey " + std::to_string(hive.m_honey) + " on " + hive.m_date.ToString()
                               + "; card " + std::to_string(card.m_chosen) + " peeled";
            for (int32_t sticker : card.m_stickers) text += " " + std::to_string(sticker);
            text += " on " + card.m_date.ToString() + "; poles";
            for (int i = 0; i < 3; ++i) text += " " + m_banners->BannerOf("Banner" + std::to_string(i));
            return text;
        }

        BeekeepingService* m_hive = nullptr;
        PettingService* m_petting = nullptr;
        BannerService* m_banners = nullptr;
        std::vector<BannerView*> m_poles;
    };

    TEST_F(SideRecordsRestartTest, TheNextStartFindsTheHiveTheStickerCardAndThePolesAsTheyWereLeft)
    {
        ASSERT_TRUE(Start());
        m_park->SetTutorialCompleted();
        Open("Himalaya");
        Open("Arctic");
        // Day 0, 1 and 2 peel the stickers of the same numbers, provided the card is ready, and
        // each round ends by moving the clock a full day on. The card then reads "peeled 0 1 2"
        // and the hive "bees 3".
        for (int day = 0; day < 3; ++day)
        {
            Visit();
            if (m_petting->IsStickerReady()) m_petting->ChooseSticker(day);
            Advance(TimeSpan(1, 0, 0, 0));
        }
        m_petting->ChooseNextAnimal();
        // The banner has to be owned before it is put up, or the next start would replace it with
        // the default, as the other test shows.
        m_banners->UnlockBanner(1);
        m_banners->SetBanner("Banner1", "FlagStripes01");
        const std::string left = Left();
        // These three checks make sure that something was really recorded. Two parks in which
        // nothing happened would also compare equal at the end.
        EXPECT_NE(left.find("bees 3"), std::string::npos) << left;
        EXPECT_NE(left.find("peeled 0 1 2"), std::string::npos) << left;
        EXPECT_NE(left.find("FlagStripes01"), std::string::npos) << left;
        Pause();

        ASSERT_TRUE(Start());
        // The poles are compared after the map has been entered, since that is when the pole file
        // is read again and its banners handed to the views.
        EnterParkMap();
        EXPECT_EQ(Left(), left);
    }

    // The pole file and the ownership are saved apart, so a game closed between the two leaves a
    // banner that nobody owns. The start after it has to settle the difference by ownership.
    TEST_F(SideRecordsRestartTest, APoleWrittenBeforeItsBannerWasPaidForFliesTheDefaultAtTheNextStart)
    {
        ASSERT_TRUE(Start());
        m_park->SetTutorialCompleted();
        Open("Himalaya");
        Open("Arctic");
        EnterParkMap();
        // One bought and paid before, one free.
        m_banners->UnlockBanner(2);
        m_banners->SetBanner("Banner1", "Giraffe");
        m_banners->SetBanner("Banner2", "FlagVanilla01");
        Pause();

        // The banner shop's choice reaches the pole file at once; the game
        // is closed before the payment and the ownership reach the player's data.
        m_banners->SetBanner("Banner0", "FlagStripes01");
        const std::string poles = Platform::Application::PersistentDataPath() + "/SaveData/Murro.BannerService.json";
        // Waits until the file on disk holds the new banner. Killing the game earlier would test a
        // choice that was never written.
        ASSERT_TRUE(StepUntil([&] {
            std::ifstream in(poles);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).find("FlagStripes01") != std::string::npos;
        }));
        // Payment and ownership change in memory only, because Kill follows without the save that
        // Pause would bring. After the restart the striped flag is therefore still unpaid.
        m_bank->Withdraw("credits", 3500);
        m_banners->UnlockBanner(1);
        Kill();

        ASSERT_TRUE(Start());
        EnterParkMap();
        EXPECT_EQ(m_banners->BannerOf("Banner0"), BannerService::k_bannerDefault) << "never paid for";
        // Unlock 2 was saved by the Pause above, so this banner survives, which shows that the
        // start resets single poles and not the whole file.
        EXPECT_EQ(m_banners->BannerOf("Banner1"), "Giraffe") << "owned";
        EXPECT_EQ(m_banners->BannerOf("Banner2"), "FlagVanilla01") << "free";
    }
}
