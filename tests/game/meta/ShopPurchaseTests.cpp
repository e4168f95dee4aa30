/*
 * Drives whole purchases through a scripted store, the receipt check and the bank, and proves that
 * premium currency and packs are granted once for an accepted receipt and not at all otherwise. A
 * test starts the game with Start(), buys with Buy(), then compares the balance, the logged
 * events, the back-end's call count and the store's list of unfinished transactions. Restarts are
 * played by Pause() or Kill() followed by another Start(), which replaces both the store and the
 * service pointer. The list of unfinished transactions links the runs: a purchase leaves it only
 * when it has been dealt with.
 */
#include "game/support/ParkDeviceFixture.h"

#include "game/meta/IAPService.h"
#include "game/model/PackService.h"
#include "overlay/core/LocalSaveService.h"
#include "platform/store/LocalStore.h"
#include "platform/store/StoreReceipt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Murro;
using namespace CoreFramework;
using Platform::StorePurchaseState;
using Result = IAPService::PurchaseResult;

namespace
{
    // Purchases through the store stand-in, checked by the local back-end,
    // on a park device that can be restarted.
    class ShopPurchaseTest : public Testing::ParkDeviceFixture
    {
    protected:
        void SetUp() override
        {
            ParkDeviceFixture::SetUp();
            // Stored here and not run: the services are registered on the supplier that is passed
            // in later. The lambda captures nothing, so it carries no state from one start to the
            // next.
            m_extraServices = [](ServiceSupplier& services) {
                services.RegisterService<DazudodarUvevoro::LocalSaveService>();
                services.RegisterService<PackService>();
                RegisterUserBank(services);
                services.RegisterService<IAPService>();
            };
        }

        void TearDown() override
        {
            // The base fixture shuts down while the store is still installed. Installing null
            // afterwards keeps this store from leaking into the next test.
            ParkDeviceFixture::TearDown();
            Platform::Store::Install(nullptr);
        }

        // A start of the game with a store that reads what the last run left.
        bool Start()
        {
            // Ownership goes to Install(), so the raw pointer has to be taken before the move,
            // which leaves the unique_ptr empty. The store is in place before the park and its
            // services start.
            auto store = std::make_unique<Platform::LocalStore>();
            m_store = store.get();
            Platform::Store::Install(std::move(store));
            if (!StartPark()) return false;
            // Looked up again on each start, so the pointer belongs to the current run and not to
            // the one before.
            m_iap = GlobalDirector::Service<IAPService>();
            return StepUntil([&] { return m_iap->IsCatalogueAvailable(); });
        }

        // The answer is scripted before the purchase is made, then frames run until the callback
        // has filled the result. If no callback comes in time the result stays empty, which
        // matches none of the expected outcomes, so a silent purchase fails the caller's
        // comparison.
        std::optional<Result> Buy(const std::string& productID, StorePurchaseState answer, std::vector<CurrencyItem>* rewards = nullptr)
        {
            m_store->ScriptAnswers({answer});
            std::optional<Result> result;
            m_iap->Purchase(productID, [&](Result r, const std::vector<CurrencyItem>& granted) {
                result = r;
                if (rewards) *rewards = granted;
            });
            StepUntil([&] { return result.has_value(); });
            return result;
        }

        // Products granted in this run (a pack logs its own event).
        int Grants(const char* event = "iap_purchase") const
        {
            const auto& events = GlobalDirector::Service<DazudodarUvevoro::MetricsService>()->LoggedEvents();
            return static_cast<int>(std::count(events.begin(), events.end(), event));
        }

        // The balance the counters will show once the flights have landed.
        int32_t Premium() const { return m_bank->GetBalance("premium"); }

        Platform::LocalStore* m_store = nullptr;
        IAPService* m_iap = nullptr;
    };

    TEST_F(ShopPurchaseTest, OnlyAnApprovedPurchaseWithAnAcceptedReceiptGrants)
    {
        ASSERT_TRUE(Start());
        struct Case
        {
            // The last field is the change in balance and not the balance itself, because the rows
            // run one after another in the same game.
            const char* product;
            StorePurchaseState answer;
            Result result;
            int32_t premiumGained;
        };
        const Case cases[] = {
            {"premium_small", StorePurchaseState::Approved, Result::Granted, 50},
            {"premium_small", StorePurchaseState::Cancelled, Result::Cancelled, 0},
            {"premium_small", StorePurchaseState::Failed, Result::Failed, 0},
            {"Booster", StorePurchaseState::Approved, Result::Granted, 100},
        };
        for (const Case& c : cases)
        {
            // Both counts are taken anew for each row. After the first row the balance is 50
            // higher, and the Booster row must add its 100 on top of that.
            const int32_t before = Premium();
            const int checks = m_backend->CallCount(Platform::BackendCallName::k_executeFunction);
            std::vector<CurrencyItem> rewards;
            EXPECT_EQ(Buy(c.product, c.answer, &rewards), std::optional<Result>(c.result)) << c.product;
            EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_executeFunction) - checks, c.answer == StorePurchaseState::Approved ? 1 : 0)
                << c.product << ": one receipt check per approved purchase";
            EXPECT_EQ(Premium() - before, c.premiumGained) << c.product;
            EXPECT_EQ(m_bank->GetPendingBalance("premium"), c.premiumGained) << "held back for the flight";
            // Clears what this row left pending. Without it the 50 of the first row would still be
            // pending in the cancelled row, which expects 0.
            m_bank->FlushPendingCurrencies();
            // Cancelled and failed purchases must leave the list too, not only the granted one.
            EXPECT_TRUE(StepUntil([&] { return m_store->UnfinishedTransactions().empty(); })) << c.product;
        }
        // The pack gives more than currency: its flag in the park is set as well.
        EXPECT_TRUE(m_park->m_boosterPack);
    }

    TEST_F(ShopPurchaseTest, AForgedReplayedOrAnotherPlayersReceiptGrantsNothing)
    {
        // One genuine purchase comes first, since the replay needs a transaction that the park has
        // already granted.
        ASSERT_TRUE(Start());
        ASSERT_EQ(Buy("premium_small", StorePurchaseState::Approved), std::optional<Result>(Result::Granted));
        const std::string key = Platform::StoreReceipt::Key(false);
        // The first purchase's receipt, for its replays.
        std::string granted;
        // A request line that starts with the prefix carries the transaction's id in the rest of
        // the line. rfind with position 0 tests only the start of the line.
        for (const std::string& line : m_store->Requests())
            if (line.rfind("Approved premium_small ", 0) == 0) granted = line.substr(std::string("Approved premium_small ").size());
        ASSERT_FALSE(granted.empty());
        // Signed over the same id, product and player as the granted purchase, with the same key,
        // so nothing but the earlier grant can speak against it.
        const std::string replayReceipt =
            Platform::StoreReceipt::Sign({granted, "premium_small", m_login->GetPlayFabID(), 0}, key);

        struct Case
        {
            const char* name;
            Platform::StoreTransaction transaction;
            bool nextStart;
        };
        // Each refused row has one thing wrong: the first a different signing key, the second a
        // different player, the third a receipt for premium_small on a premium_large transaction.
        const Case cases[] = {
            {"forged", {"T-FORGED", "premium_large", StorePurchaseState::Approved,
                        Platform::StoreReceipt::Sign({"T-FORGED", "premium_large", m_login->GetPlayFabID(), 0}, std::string(64, 'f')), "", false}, false},
            {"another player's", {"T-OTHER", "premium_large", StorePurchaseState::Approved,
                                  Platform::StoreReceipt::Sign({"T-OTHER", "premium_large", "SOMEONEELSE", 0}, key), "", false}, false},
            {"another product's", {"T-PRODUCT", "premium_large", StorePurchaseState::Approved,
                                   Platform::StoreReceipt::Sign({"T-PRODUCT", "premium_small", m_login->GetPlayFabID(), 0}, key), "", false}, false},
            // Its buyer's receipt on a later start, whose record holds the grant.
            {"replayed", {granted, "premium_small", StorePurchaseState::Approved, replayReceipt, "", false}, true},
        };
        for (const Case& c : cases)
        {
            if (c.nextStart)
            {
                Pause();
                ASSERT_TRUE(Start());
            }
            // Read after the possible restart, so that loading the saved park is not mistaken for
            // a grant.
            const int32_t before = Premium();
            const int checks = m_backend->CallCount(Platform::BackendCallName::k_executeFunction);
            // Delivered without a Purchase() call, so there is no callback to wait for. The
            // emptied list of unfinished transactions is the sign that it was handled.
            m_store->InjectTransaction(c.transaction);
            ASSERT_TRUE(StepUntil([&] { return m_store->UnfinishedTransactions().empty(); })) << c.name << ": finished, never delivered again";
            EXPECT_EQ(Premium(), before) << c.name;
            EXPECT_EQ(m_backend->CallCount(Platform::BackendCallName::k_executeFunction), checks + (c.nextStart ? 0 : 1))
                << c.name << (c.nextStart ? ": the park's record knows it" : ": the back-end decided");
        }
    }

    TEST_F(ShopPurchaseTest, APendingPurchaseIsGrantedOnceAtTheNextStart)
    {
        ASSERT_TRUE(Start());
        // Kept across all three starts: the later balances are measured against this one, so a
        // second grant would show as 300 instead of 150.
        const int32_t before = Premium();
        EXPECT_EQ(Buy("premium_medium", StorePurchaseState::Pending), std::optional<Result>(Result::Pending));
        EXPECT_EQ(Premium(), before);
        EXPECT_EQ(Grants(), 0);
        Pause();

        ASSERT_TRUE(Start());
        ASSERT_TRUE(StepUntil([&] { return Grants() == 1; })) << "approved meanwhile, granted at the start";
        EXPECT_EQ(Premium(), before + 150);
        EXPECT_TRUE(StepUntil([&] { return m_store->UnfinishedTransactions().empty(); }));
        EXPECT_EQ(m_bank->GetPendingBalance("premium"), 0) << "nobody flies it: the counter shows it at once";
        Pause();

        ASSERT_TRUE(Start());
        // An absent grant gives nothing to wait for, so a fixed number of frames gives a repeated
        // one time to appear.
        Step(60);
        EXPECT_EQ(Grants(), 0) << "granted once";
        EXPECT_EQ(Premium(), before + 150);
    }

    TEST_F(ShopPurchaseTest, AGameClosedBeforeItsGrantIsWrittenGetsThePackAtTheNextStartOnce)
    {
        ASSERT_TRUE(Start());
        Pause();
        // The start after the kill must end at this balance plus 100. Plus 0 would mean a lost
        // pack, plus 200 a double one.
        const int32_t before = Premium();
        // The store's answer, the receipt's check and the grant, then the
        // process dies before any later frame reaches the disk.
        m_save->HoldWriter(true);
        ASSERT_EQ(Buy("Booster", StorePurchaseState::Approved), std::optional<Result>(Result::Granted));
        EXPECT_EQ(Premium(), before + 100);
        EXPECT_FALSE(m_store->UnfinishedTransactions().empty()) << "the store hears nothing before the grant is written";
        // Further frames alone must not finish the transaction while the writer is held.
        Step(5);
        EXPECT_FALSE(m_store->UnfinishedTransactions().empty()) << "the grant waits in the writer's queue";
        Kill();

        ASSERT_TRUE(Start());
        EXPECT_FALSE(m_park->m_boosterPack) << "nothing of the grant reached the disk";
        // The pack is counted under its own event name, not the default one of Grants().
        ASSERT_TRUE(StepUntil([&] { return Grants("pack_booster") == 1; })) << "the buyer's receipt is accepted again and the park lacks it";
        EXPECT_EQ(Premium(), before + 100);
        EXPECT_TRUE(m_park->m_boosterPack);
        // This wait has to come before the second kill, because the kill tests that a finished
        // transaction implies a written grant.
        ASSERT_TRUE(StepUntil([&] { return m_store->UnfinishedTransactions().empty(); })) << "finished once written";
        // Killed again at once: what was finished was on the disk.
        Kill();

        ASSERT_TRUE(Start());
        Step(60);
        EXPECT_EQ(Grants("pack_booster"), 0) << "granted once";
        EXPECT_EQ(Premium(), before + 100);
        EXPECT_TRUE(m_park->m_boosterPack);
    }
}
