// Exchanges of the player's currencies killed at each frame after they were
// made: the next start of the game finds either the state before the
// exchange or the state after it, never a half.
#include "game/support/ParkDeviceFixture.h"

#include "framework/ui/PopupView.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/ui/GamePopups.h"
#include "game/meta/ui/ParticleReward.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/BeekeepingModel.h"
#include "game/model/BeekeepingService.h"
#include "game/model/CategoryData.h"
#include "game/model/GameTransactionService.h"
#include "game/model/VehicleService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UILayer.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    // Starts the park with the player's bank, hive and vehicle services, so that an exchange can
    // be made, the game killed, and the stored result looked at after the next Start.
    class ExchangeKillTest : public Testing::ParkDeviceFixture
    {
    protected:
        void SetUp() override
        {
            ParkDeviceFixture::SetUp();
            m_extraServices = [](ServiceSupplier& services) {
                RegisterUserBank(services);
                services.RegisterService<GameTransactionService>();
                services.RegisterService<BeekeepingService>();
                services.RegisterService<VehicleService>();
            };
        }

        // The next start, with a top panel for the rewards to fly to.
        bool Start()
        {
            GamePopups::RegisterTemplates();
            ParticleUtils::RegisterTemplates();
            if (!StartPark()) return false;
            Platform::GameObject* layer = Platform::GameObject::Create("Layer");
            layer->AddComponent<Platform::UILayer>();
            layer->AddComponent<Platform::UI::CanvasScaler>();
            TopPanelView::Build(*layer, {"credits", "premium", "food"});
            // The panel is waited for, because the rewards need it as their target as soon as an
            // exchange is made.
            return StepUntil([] { return TopPanelView::Current() != nullptr; });
        }

        // Closes the popups that come, as the player's taps do.
        bool CloseThePopup()
        {
            // One call closes one popup: the wait ends with the first dismissal. Popups still
            // hidden or already closing are passed over until one can be closed.
            return StepUntil([&] {
                for (PopupView* popup : m_popups->NormalQueue())
                    if (popup->IsShown() && !popup->IsDismissing())
                    {
                        popup->RequestDismiss();
                        return true;
                    }
                return false;
            });
        }

        int32_t Premium() const { return m_bank->GetBalance("premium"); }
        int32_t Credits() const { return m_bank->GetBalance("credits"); }

        // Steps until the player's data as it stands now is on the disk.
        bool UntilWritten()
        {
            // Both conditions are needed. While a save is still requested, the last write may be
            // an older one that is on the disk but lacks the latest change.
            return StepUntil([&] { return !m_park->IsSaveRequested() && m_data->IsUserWriteOnDisk(m_data->UserContainer().LastWrite()); });
        }
    };

    TEST_F(ExchangeKillTest, TheHivesRewardIsBankedWithItsEmptyPotAtEveryFrameOfItsFlight)
    {
        ASSERT_TRUE(Start());
        const int32_t reward = m_settings->HiveReward().m_value;
        ASSERT_GT(reward, 0);
        // -1: once the player's data holding the exchange is on the disk.
        for (int frames : {0, 1, 2, 3, 5, 10, 30, -1})
        {
            SCOPED_TRACE(frames);
            // The hive is fetched in each round, since the restart at the end of the round before
            // has replaced the park that held it.
            BeekeepingModel& hive = m_park->GetBeekeepingModel();
            hive.m_honey = BeekeepingService::k_maxHoney;
            m_park->RequestSave();
            // The full pot is stored before collecting, so the state before the exchange is a
            // known one on the disk. Whatever the last round ended with is overwritten.
            Pause();
            const int32_t before = Premium();

            GlobalDirector::Service<BeekeepingService>()->CollectHoney();
            ASSERT_TRUE(CloseThePopup());
            // The frames are counted from the moment the reward is in flight, so 0 means a kill
            // before it has moved on by a frame.
            ASSERT_TRUE(StepUntil([] { return !Platform::SceneManager::FindObjectsOfType<ParticleReward>().empty(); })) << "the reward flies";
            if (frames >= 0) Step(frames);
            else ASSERT_TRUE(UntilWritten());
            Kill();

            ASSERT_TRUE(Start());
            const int32_t honey = m_park->GetBeekeepingModel().m_honey;
            // The pot tells which of the two states was stored, and the balance must match it.
            // With a reward of 5 and 20 before, an empty pot needs 25 and a full one 20.
            const bool taken = honey == 0;
            EXPECT_TRUE(taken || honey == BeekeepingService::k_maxHoney) << honey;
            EXPECT_EQ(Premium(), before + (taken ? reward : 0)) << (taken ? "the empty pot came with its reward" : "the full pot is still there");
            // An early kill may find either state. After the write has been waited for, the full
            // pot is no longer accepted.
            EXPECT_TRUE(taken || frames >= 0) << "written";
        }
    }

    TEST_F(ExchangeKillTest, ATripLeftOpenByAClosedGameIsPaidBackOnceAndAnEndedTripIsNot)
    {
        ASSERT_TRUE(Start());
        m_bank->SetBalance("credits", 10000);
        Pause();
        auto* vehicles = GlobalDirector::Service<VehicleService>();
        // The shared pointer keeps this definition alive over the restarts, and it is used again
        // for the last trip.
        std::shared_ptr<CategoryData> savanna = m_categories->GetCategoryData("Savanna");
        ASSERT_NE(savanna, nullptr);
        const CurrencyItem price = vehicles->GetRescueCost(*savanna);
        ASSERT_GT(price.m_value, 0);
        ASSERT_EQ(price.m_currencyID, "credits");

        // Paid, and extra lives bought on its board; the game dies in the rescue.
        vehicles->RequestFieldTripImmediate(*savanna);
        EXPECT_TRUE(vehicles->HasOpenTrip());
        // Taking the money and noting it on the open trip are two calls. The second is what makes
        // the 40 part of the sum to be paid back.
        m_bank->Withdraw("credits", 40);
        vehicles->AddTripPayment({"credits", 40});
        EXPECT_EQ(Credits(), 10000 - price.m_value - 40);
        ASSERT_TRUE(UntilWritten());
        Kill();

        ASSERT_TRUE(Start());
        vehicles = GlobalDirector::Service<VehicleService>();
        // The refund closes the trip. With a price of 100, the stored balance of 9860 goes back to
        // 10000.
        ASSERT_TRUE(StepUntil([&] { return !vehicles->HasOpenTrip(); }));
        EXPECT_EQ(Credits(), 10000) << "the trip's price and what was bought for it, back";
        // The refund has to be on the disk before the next kill; otherwise the following start
        // would read the open trip again and prove nothing about a second refund.
        ASSERT_TRUE(UntilWritten());
        Kill();

        ASSERT_TRUE(Start());
        // No event marks a refund that does not happen, so some frames are left for one to show up
        // in the balance.
        Step(10);
        EXPECT_EQ(Credits(), 10000) << "given back once";

        // A trip that reached its end gives nothing back.
        vehicles = GlobalDirector::Service<VehicleService>();
        vehicles->RequestFieldTripImmediate(*savanna);
        // The trip is closed before the write, so the stored data holds the payment without an
        // open trip and the price stays spent.
        vehicles->CloseTrip();
        ASSERT_TRUE(UntilWritten());
        Kill();
        ASSERT_TRUE(Start());
        Step(10);
        EXPECT_EQ(Credits(), 10000 - price.m_value);
    }
}
