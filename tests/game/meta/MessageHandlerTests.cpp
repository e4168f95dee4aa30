// The game's "Admin" and "Reward" player messages, as the inbox hands them
// to their handlers, over the packaged park.
#include "game/support/ParkFixture.h"

#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupIdentifiers.h"
#include "game/meta/MessageAdminHandler.h"
#include "game/meta/MessageRewardHandler.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupRewardView.h"
#include "game/meta/ui/GamePopups.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/BeekeepingService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/PackService.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingService.h"
#include "game/model/RewardService.h"
#include "game/model/UpgradeService.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "game/model/VehicleService.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;
using DazudodarUvevoro::MessageHandler;

namespace Testing
{
    // The handlers are plain members and receive parsed JSON directly, with no inbox around them.
    // A test therefore controls when a message is shown, when its popup is confirmed and how often
    // the handler reports that it is done.
    class MessageHandlerTest : public ParkFixture
    {
    protected:
        // Loaders come before the services that need their data. The popup statics are reset
        // before the info popup's ID is set and the templates are registered, so the tests work
        // with the registrations made here. The handlers are initialised last, when the services
        // run and the save has been read.
        void SetUp() override
        {
            ParkFixture::SetUp();
            MetadataService::SetDefaultLoader<BannerData, BannerDataLoader>();
            MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();
            MetadataService::SetDefaultLoader<VehicleData, VehicleDataLoader>();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            PopupService::InfoID = PopupIdentifiers::k_gameInfo;
            PopupView::RegisterTemplate(PopupIdentifiers::k_gameInfo);
            GamePopups::RegisterTemplates();
            ParticleUtils::RegisterTemplates();
            // Beyond what the base fixture starts, these are the rules that a message can reach:
            // vehicles, packs, bees, petting and rewards.
            StartRules<GameUnlockableService, UpgradeService, VehicleService, RewardService, PackService, BeekeepingService, PettingService>();
            Read("{}");
            m_admin.Initialise();
            m_reward.Initialise();
        }

        // The base fixture takes the park down while the popup statics still stand. They are reset
        // afterwards so that the info popup's ID and the templates don't carry over into the next
        // test.
        void TearDown() override
        {
            ParkFixture::TearDown();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
        }

        // Works for well-formed text with an object at its root, since the result of TryObject is
        // dereferenced unchecked. The dictionary is returned by value because the parsed wrapper
        // is a temporary that ends with this statement.
        static Json::JsonDictionary Message(const std::string& json) { return *Json::JsonWrapper::Deserialize(json).TryObject(); }

        // Null means that no popup is waiting, which the tests use as proof that a message showed
        // nothing.
        PopupView* Front() const
        {
            std::vector<PopupView*> queue = m_popups->NormalQueue();
            return queue.empty() ? nullptr : queue.front();
        }

        // Shows the message; the number of its callbacks once its popup (if any) is closed.
        int Show(MessageHandler& handler, const std::string& json)
        {
            // A count rather than a flag: a handler that reported twice would return 2 and fail
            // the callers, which expect 1.
            int done = 0;
            handler.DisplayMessage(Message(json), [&] { ++done; });
            Step(2);
            // Some messages finish without a popup. Those skip this block and go straight to
            // waiting for the callback.
            if (PopupView* popup = Front())
            {
                // The popup may be destroyed during any of the waits below, so it is reached
                // through a handle that is tested before each use. The first wait also ends if the
                // popup disappears before it was fully shown.
                Platform::Handle<PopupView> handle(popup);
                StepUntil([&] { return !handle || handle->IsShown(); }, 2.0);
                // 70 frames are about 1.2 s, longer than the one second a reward popup takes to
                // count up, so the confirmation comes after the count has ended.
                Step(70);
                if (handle) handle->OnConfirmButtonPressed();
                StepUntil([&] { return !handle; }, 3.0);
            }
            StepUntil([&] { return done > 0; }, 3.0);
            // The wait ends with the first callback. A few more frames give a stray second one the
            // chance to arrive and be counted.
            Step(5);
            return done;
        }

        int Balance(const char* currency) const { return m_bank->GetBalance(currency); }

        MessageAdminHandler m_admin;
        MessageRewardHandler m_reward;
    };

    // Each message is checked twice: by the validity query and, if it is invalid, by showing it
    // all the same. The second pass proves that the handler applies the check itself and doesn't
    // rely on its caller to have asked first.
    TEST_F(MessageHandlerTest, AMessageWithAFieldOfTheWrongKindIsInvalidAndChangesNothing)
    {
        struct Case
        {
            const char* name;
            bool admin;
            const char* message;
            bool valid;
        };
        // A message is judged as a whole. In the row with "Sea1" the vehicle is fine but the
        // petting entry is text where a list belongs, so the vehicle mustn't be unlocked either.
        // The amount 3000000000 is a proper number but lies above 2147483647, the largest a 32-bit
        // balance holds. An empty list is valid although it changes nothing, and an unknown hive
        // key is passed over whatever its value.
        const Case cases[] = {
            {"admin: a body and nothing to do", true, R"({"Body": "B"})", false},
            {"admin: an empty body", true, R"({"Body": "", "Currencies": {"credits": 5}})", false},
            {"admin: a body that is no text", true, R"({"Body": 5, "Packs": ["Tiny"]})", false},
            {"admin: an amount as text", true, R"({"Body": "B", "Currencies": {"credits": "5"}})", false},
            {"admin: an amount beyond a balance", true, R"({"Body": "B", "Currencies": {"credits": 3000000000}})", false},
            {"admin: enclosures as one text", true, R"({"Body": "B", "Enclosures": "SV"})", false},
            {"admin: an enclosure code that is no text", true, R"({"Body": "B", "Enclosures": ["HM", 1]})", false},
            {"admin: packs as an object", true, R"({"Body": "B", "Packs": {"Tiny": true}})", false},
            {"admin: bees as text", true, R"({"Body": "B", "Bees": {"Bees": "3"}})", false},
            {"admin: a good field beside a bad one", true, R"({"Body": "B", "Vehicles": ["Sea1"], "Petting": "Goat"})", false},
            {"admin: an empty list", true, R"({"Body": "B", "Packs": []})", true},
            {"admin: other hive keys", true, R"({"Body": "B", "Bees": {"Queens": "x"}})", true},
            {"reward: a body and nothing to grant", false, R"({"Body": "B"})", false},
            {"reward: no value", false, R"({"Body": "B", "Reward": {"CurrencyID": "premium"}})", false},
            {"reward: a value as text", false, R"({"Body": "B", "Reward": {"CurrencyID": "premium", "Value": "5"}})", false},
            {"reward: no currency", false, R"({"Body": "B", "Reward": {"CurrencyID": "", "Value": 5}})", false},
            {"reward: a bad reward beside good currencies", false, R"({"Body": "B", "Reward": 5, "Currencies": {"credits": 5}})", false},
            {"reward: a fraction", false, R"({"Body": "B", "Currencies": {"credits": 5.5}})", false},
            {"reward: a reward", false, R"({"Body": "B", "Reward": {"CurrencyID": "premium", "Value": 5}})", true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The two handlers are different types, so one side of the conditional is cast to the
            // base. The other side then converts to it, and the result is a reference to the
            // handler itself, not a copy.
            MessageHandler& handler = c.admin ? static_cast<MessageHandler&>(m_admin) : m_reward;
            EXPECT_EQ(handler.IsMessageValid(Message(c.message)), c.valid);
            // Valid messages aren't shown here: their popups and grants would change the park for
            // the rows that follow.
            if (c.valid) continue;
            const std::string before = Written();
            const int credits = Balance("credits");
            int done = 0;
            handler.DisplayMessage(Message(c.message), [&] { ++done; });
            // No frame has run since the call, so the callback must have come from within
            // DisplayMessage itself.
            EXPECT_EQ(done, 1) << "an invalid message is done with at once";
            EXPECT_EQ(Front(), nullptr) << "and shows nothing";
            // The written state is compared as a whole, which also covers fields that the row
            // doesn't name. The balance is read separately.
            EXPECT_EQ(Written(), before);
            EXPECT_EQ(Balance("credits"), credits);
        }
    }

    // One message carries all the kinds of change at once, so the test also shows that they don't
    // get in each other's way. Nothing may change while the popup is open.
    TEST_F(MessageHandlerTest, AnAdminMessageChangesTheParkOnceItsPopupIsClosed)
    {
        // Gives the message's "premium": 0 something to remove. Were amounts added, the balance
        // would stay at 40; because they are set, it ends at 0.
        m_bank->Deposit("premium", 40);
        int done = 0;
        // Good entries stand beside ones that match nothing: "NOPE" opens no enclosure, and the
        // ones next to it still take effect. The petting ids are free text, so it is their number
        // that counts below and not their names.
        m_admin.DisplayMessage(Message(R"({"Body": "Welcome back", "Vehicles": ["Sea1"], "Enclosures": ["HM", "NOPE"],)"
                                       R"( "Packs": ["Tiny", "Golden"], "Bees": {"Bees": 7, "Honey": 30},)"
                                       R"( "Petting": ["any", "ids"], "Currencies": {"premium": 0, "food": 12}})"),
                               [&] { ++done; });
        Step(3);
        PopupView* popup = Front();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetGameObject().GetName(), PopupIdentifiers::k_gameInfo);
        EXPECT_EQ(popup->BodyLabel()->GetText(), "Welcome back") << "a body that is no key shows as written";
        // A sample of the postponed changes, read after three frames with the popup already in
        // front.
        EXPECT_FALSE(m_categories->IsCategoryUnlocked("Himalaya")) << "nothing before the popup is closed";
        Platform::Handle<PopupView> handle(popup);
        Step(70);
        popup->OnConfirmButtonPressed();
        ASSERT_TRUE(StepUntil([&] { return done > 0; }, 3.0));

        // The listed enclosure and the earlier one of its vehicle (the new park's first, already open), built and
        // full, each with its release draws; the other vehicles' untouched.
        for (const char* opened : {"Savanna", "Himalaya"})
        {
            SCOPED_TRACE(opened);
            EXPECT_TRUE(m_categories->IsCategoryBuilt(opened));
            std::shared_ptr<CategoryData> data = m_categories->GetCategoryData(opened);
            EXPECT_EQ(m_animals->GetAnimalCount(data->m_animals), data->m_maxPopulation);
            // How the draws fall among the species isn't fixed, so the test adds up the releases
            // over the enclosure's regular species and checks the sum. The lookup needs a model
            // for each of these species, including those that drew nothing.
            int released = 0;
            for (const std::string& species : data->m_regulars) released += m_progress->m_animals.at(species)->m_released;
            EXPECT_EQ(released, MessageAdminHandler::k_releaseDraws);
        }
        EXPECT_FALSE(m_categories->IsCategoryUnlocked("Reef"));
        EXPECT_FALSE(m_categories->IsCategoryUnlocked("Arctic"));
        // The message has no field for the tutorial. It is expected to be done all the same once
        // the park has been changed this way.
        EXPECT_TRUE(m_progress->TutorialDone());
        EXPECT_TRUE(GlobalDirector::Service<UnlockableService>()->IsUnlocked("Sea1"));
        EXPECT_TRUE(m_progress->m_tinyPack);
        EXPECT_FALSE(m_progress->m_boosterPack);
        EXPECT_EQ(m_progress->GetBeekeepingModel().m_bees, 7);
        EXPECT_EQ(m_progress->GetBeekeepingModel().m_honey, 30);
        EXPECT_EQ(GlobalDirector::Service<PettingService>()->GetUnlockedAnimals().size(), 2u) << "one per listed id";
        EXPECT_EQ(Balance("premium"), 0) << "balances are set, not added to";
        EXPECT_EQ(Balance("food"), 12);
        EXPECT_EQ(done, 1);

        // A second listing of a full enclosure adds no animal, only its draws.
        const std::shared_ptr<CategoryData> himalaya = m_categories->GetCategoryData("Himalaya");
        const int32_t before = m_animals->GetAnimalCount(himalaya->m_animals);
        EXPECT_EQ(Show(m_admin, R"({"Body": "B", "Enclosures": ["HM"]})"), 1);
        // The enclosure was already at its maximum, so filling it again finds no room and the
        // count stays where it was.
        EXPECT_EQ(m_animals->GetAnimalCount(himalaya->m_animals), before);
        int released = 0;
        for (const std::string& species : himalaya->m_regulars) released += m_progress->m_animals.at(species)->m_released;
        // Releases add up over messages: the first listing made one set of draws and this one
        // makes another.
        EXPECT_EQ(released, 2 * MessageAdminHandler::k_releaseDraws);
    }

    // The inbox may drop a message once it is reported as done, so the reward has to be in the
    // bank by then. The test reads the balance inside the callback for that reason.
    TEST_F(MessageHandlerTest, ARewardMessageGrantsItsRewardBeforeItIsDoneWith)
    {
        m_bank->Deposit("credits", 500);
        struct Case
        {
            const char* name;
            const char* message;
            const char* popup;
            const char* currency;
            int balance;
        };
        // The rows share one bank and depend on their order. Premium starts at 0 and ends at 5,
        // not 55, because a reward makes the handler pass over the currencies beside it. Credits
        // go from 500 to 300 in the second row, and the third asks for 1000 of those 300 and stops
        // at 0.
        const Case cases[] = {
            {"premium through the reward popup", R"({"Body": "B", "Reward": {"CurrencyID": "premium", "Value": 5}, "Currencies": {"premium": 50}})",
             "Reward", "premium", 5},
            {"currencies: added and withdrawn", R"({"Body": "B", "Currencies": {"food": 30, "credits": -200, "candy": 0}})", "GameInfo", "food", 30},
            {"a withdrawal beyond the balance", R"({"Body": "B", "Currencies": {"credits": -1000}})", "GameInfo", "credits", 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // -1 stands for "not called yet". Zero wouldn't do, since it is the right balance in
            // the last row and the wait below would end before the callback had come.
            int32_t atCallback = -1;
            m_reward.DisplayMessage(Message(c.message), [&] { atCallback = Balance(c.currency); });
            Step(3);
            PopupView* popup = Front();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->GetGameObject().GetName(), c.popup);
            Platform::Handle<PopupView> handle(popup);
            Step(70);
            popup->OnConfirmButtonPressed();
            // The wait runs on the value written by the callback, so it also fails a handler that
            // closes its popup and never reports.
            ASSERT_TRUE(StepUntil([&] { return atCallback >= 0; }, 5.0));
            EXPECT_EQ(atCallback, c.balance) << "banked when the inbox hears that the message is done";
        }
        EXPECT_EQ(Balance("credits"), 0) << "500, less 200, less all that was left";
        EXPECT_EQ(Balance("premium"), 5) << "only the reward of a message that has both";
        EXPECT_EQ(Balance("candy"), 0);

        // A banner: granted before its picture popup, once; one that does not exist is done with at once.
        EXPECT_EQ(Show(m_reward, R"({"Body": "B", "Reward": {"CurrencyID": "Banner", "Value": 1}})"), 1);
        // The same banner again: the message is still shown and reported once, but the list of
        // owned banners stays at a single entry.
        EXPECT_EQ(Show(m_reward, R"({"Body": "B", "Reward": {"CurrencyID": "Banner", "Value": 1}})"), 1);
        EXPECT_EQ(std::vector<int32_t>(m_progress->m_banners.begin(), m_progress->m_banners.end()), (std::vector<int32_t>{1}));
        int done = 0;
        m_reward.DisplayMessage(Message(R"({"Body": "B", "Reward": {"CurrencyID": "Banner", "Value": 99}})"), [&] { ++done; });
        // As with an invalid message, the callback comes within the call, though here the message
        // is well formed and it is the banner that can't be found.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Front(), nullptr);

        // Referred friends, counted once the popup is closed.
        EXPECT_EQ(Show(m_reward, R"({"Body": "B", "Reward": {"CurrencyID": "Referral", "Value": 2}})"), 1);
        EXPECT_EQ(m_progress->m_referred, 2);
    }

    // Amounts arrive from outside the game, so whatever a message says is held to the range of the
    // thing it changes. One value on the wrong side of each limit is tried here.
    TEST_F(MessageHandlerTest, NoMessageMakesABalanceACountOrTheHiveLeaveItsBounds)
    {
        m_bank->Deposit("premium", 40);
        // Setting to -25 gives 0. It is neither a debt of 25 nor 40 - 25 = 15, which is what a
        // withdrawal would leave.
        EXPECT_EQ(Show(m_admin, R"({"Body": "B", "Currencies": {"premium": -25, "food": 12}})"), 1);
        EXPECT_EQ(Balance("premium"), 0) << "a negative amount empties the currency";
        EXPECT_EQ(Balance("food"), 12);

        EXPECT_EQ(Show(m_admin, R"({"Body": "B", "Bees": {"Bees": 1000000000, "Honey": -3}})"), 1);
        // Too many bees are cut to the service's maximum and the negative honey is raised to 0,
        // both within one message that still counts as valid.
        EXPECT_EQ(m_progress->GetBeekeepingModel().m_bees, BeekeepingService::k_maxBees);
        EXPECT_EQ(m_progress->GetBeekeepingModel().m_honey, 0);

        EXPECT_EQ(Show(m_reward, R"({"Body": "B", "Reward": {"CurrencyID": "Referral", "Value": 3}})"), 1);
        EXPECT_EQ(Show(m_reward, R"({"Body": "B", "Reward": {"CurrencyID": "Referral", "Value": -5}})"), 1);
        // Referrals are added up, unlike the admin amounts above: 3 - 5 would be -2, and the count
        // stops at 0.
        EXPECT_EQ(m_progress->m_referred, 0) << "credit taken back, never below none";
    }
}
