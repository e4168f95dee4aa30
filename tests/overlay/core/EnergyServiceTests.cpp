/*
 * Follows energy generators from the model's arithmetic through the service that stores them to
 * the controller that shows them. The service keeps models by id, writes them into the user's
 * record on a later frame and pays a collected total into the bank. On connecting, stored values
 * are read into the models already handed out, so references to them stay good. The controller
 * watches one model and drives the view's state graph, labels and collect button. The clock is set
 * by hand throughout, since accrual depends on the time passed.
 */
#include "framework/core/ControllerService.h"
#include "framework/core/LocalDirector.h"
#include "framework/core/StateEventsBehaviour.h"
#include "overlay/core/EnergyController.h"
#include "overlay/core/EnergyModel.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/EnergyView.h"
#include "overlay/core/OnlineFixture.h"
#include "platform/anim/Animator.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

using namespace DazudodarUvevoro;
using CoreFramework::GlobalDirector;
using CoreFramework::Json::JsonDictionary;
using CoreFramework::Json::JsonValue;
using CoreFramework::Json::JsonWrapper;
using Platform::DateTime;
using Platform::Time;

namespace
{
    // A fixed moment, so start dates in the records can be compared as text.
    const DateTime k_now(2026, 6, 1, 12, 0, 0);

    // Builds a model whose start lies the given number of seconds before the current time. A
    // negative number puts the start in the future, and no number leaves the smallest date, which
    // means never started. Set the clock before calling it.
    std::shared_ptr<EnergyModel> Generator(float rate, int32_t capacity, int32_t current, std::optional<double> startedSecondsAgo)
    {
        auto model = std::make_shared<EnergyModel>(capacity);
        model->SetRate(rate);
        model->SetCurrent(current);
        model->SetStartDate(startedSecondsAgo ? Time::Now().AddSeconds(-*startedSecondsAgo) : DateTime::MinValue());
        return model;
    }

    // Pins the clock before each test, because the models' start dates are taken from it.
    class EnergyModelTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            Time::SetNow(k_now);
        }
    };

    TEST_F(EnergyModelTest, AccrualFollowsTheDeviceClockUpToTheCapacity)
    {
        constexpr int32_t k_max = std::numeric_limits<int32_t>::max();
        struct Case
        {
            float rate;
            int32_t capacity;
            int32_t current;
            std::optional<double> startedSecondsAgo; // none: never started
            int32_t accrued;
            int32_t total;
        };
        // Accrual is rate times seconds, cut to whole units and limited to the room left: 7 s at
        // 0.5 give 3, and 4 held plus 6 s at 0.5 give 7. A generator never started counts as
        // running for ages, so any positive rate fills it (100 - 40 = 60), while a zero rate gives
        // nothing. The last row would pass the range of int32_t if it were not limited.
        const Case cases[] = {
            {0.5f, 10, 0, 7, 3, 3},
            {0.5f, 10, 0, 30, 10, 10},
            {0.5f, 10, 4, 6, 3, 7},
            {0.5f, 10, 0, -20, 0, 0},     // the clock was put back
            {1.0f, 10, 12, 5, -2, 10},    // holds more than its capacity
            {0.0f, 10, 0, std::nullopt, 0, 0},
            {2.0f, 100, 0, std::nullopt, 100, 100},
            {0.01f, 100, 40, std::nullopt, 60, 100},
            {1e6f, k_max, 0, std::nullopt, k_max, k_max},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", capacity " << c.capacity << ", started "
                                            << (c.startedSecondsAgo ? std::to_string(*c.startedSecondsAgo) + " s ago" : "never"));
            auto model = Generator(c.rate, c.capacity, c.current, c.startedSecondsAgo);
            EXPECT_EQ(model->GetAccrued(), c.accrued);
            EXPECT_EQ(model->GetTotal(), c.total);
            // Full means that the total has reached the capacity, however it got there: by
            // accrual, or by holding more than fits.
            EXPECT_EQ(model->IsFull(), c.total == c.capacity);
        }
    }

    TEST_F(EnergyModelTest, CashingInChangingTheRateAndTheCapacityKeepWhatAccrued)
    {
        auto model = Generator(0.5f, 10, 0, 0);
        // Gathers the three events in one list, so their order is checked as well as their values.
        std::vector<std::string> told;
        model->OnRateChanged.Add([&](float rate) { told.push_back("rate " + std::to_string(rate).substr(0, 3)); });
        model->OnCapacityChanged.Add([&](int32_t capacity) { told.push_back("capacity " + std::to_string(capacity)); });
        model->OnReset.Add([&] { told.push_back("reset"); });

        model->CashIn();
        EXPECT_EQ(model->GetStartDate(), k_now) << "nothing held: the clock goes on from the old start";
        Time::AdvanceRealTime(4);
        model->ChangeRate(2.0f);
        // The four seconds before the change count at the old rate: 4 x 0.5 = 2, not 4 x 2 = 8.
        EXPECT_EQ(model->GetCurrent(), 2);
        EXPECT_EQ(model->GetStartDate(), Time::Now());
        Time::AdvanceRealTime(3);
        // The 2 cashed in plus three seconds at the new rate: 2 + 3 x 2 = 8.
        EXPECT_EQ(model->GetTotal(), 8);
        model->CashIn();
        EXPECT_EQ(model->GetCurrent(), 8);
        // Cashing in moves the 6 accrued units into the held amount and restarts the clock, so the
        // total stays 8 and nothing is counted twice.
        EXPECT_EQ(model->GetAccrued(), 0);
        model->ChangeCapacity(5);
        EXPECT_EQ(model->GetTotal(), 5);
        EXPECT_TRUE(model->IsFull());
        // A forced amount is limited at both ends: -3 becomes 0, and 9 becomes the capacity of 5.
        model->ForceAmount(-3);
        EXPECT_EQ(model->GetCurrent(), 0);
        model->ForceAmount(9);
        EXPECT_EQ(model->GetCurrent(), 5);
        model->Reset();
        EXPECT_EQ(model->GetTotal(), 0);
        // Neither cashing in nor forcing an amount shows up in this list.
        EXPECT_EQ(told, (std::vector<std::string>{"rate 2.0", "capacity 5", "reset"}));
    }

    TEST_F(EnergyModelTest, GeneratorsRoundTripThroughTheirRecord)
    {
        struct Case
        {
            const char* stored;
            const char* written;
        };
        // The keys are written in a fixed order whatever order they were read in. Values equal to
        // the defaults are left out: a start of "Min", a zero amount, and a negative rate or
        // amount, which is not kept. A missing ID comes back as "credits", and capacity and ID are
        // written even when the record lacked them.
        const Case cases[] = {
            {R"({"Cap":10,"ID":"food"})", R"({"Cap":10,"ID":"food"})"},
            {"{}", R"({"Cap":0,"ID":"credits"})"},
            {R"({"Cap":10,"ID":"credits","Rate":0.5,"Cur":3,"SD":"2026/06/01-11:59:53"})",
             R"({"Cap":10,"ID":"credits","Rate":0.5,"Cur":3,"SD":"2026/06/01-11:59:53"})"},
            {R"({"SD":"Min","Rate":2,"Cur":0,"ID":"bolt","Cap":4})", R"({"Cap":4,"ID":"bolt","Rate":2.0})"},
            {R"({"Cap":4,"Rate":-1,"Cur":-2})", R"({"Cap":4,"ID":"credits"})"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.stored);
            EnergyModel model;
            model.Deserialize(JsonWrapper::Deserialize(c.stored));
            EXPECT_EQ(JsonWrapper::Serialize(model.Serialize()), c.written);
        }
        EnergyModel model;
        model.Deserialize(JsonWrapper::Deserialize(R"({"Cap":10,"Rate":0.5,"SD":"2026/06/01-11:59:53"})"));
        // From 11:59:53 to the fixed noon is seven seconds, and at 0.5 that gives 3 whole units.
        EXPECT_EQ(model.GetAccrued(), 3) << "the stored start is the device's local time";
        EXPECT_THROW(model.Deserialize(JsonWrapper::Deserialize(R"({"Cap":"ten"})")), CoreFramework::Json::JsonException);
        EXPECT_EQ(model.GetCapacity(), 10) << "a bad record leaves the model as it was";
    }

    // Runs the service against the online fixture, so a record can be stored, the device started
    // again and the record read back.
    class EnergyServiceTest : public Testing::OnlineFixture
    {
    protected:
        // Starts the device without connecting, which leaves a test free to create generators
        // before the record is read. The pointer is fetched again because each start makes a new
        // service.
        void Start()
        {
            StartDevice<EnergyService>();
            Time::SetNow(k_now);
            m_energies = GlobalDirector::Service<EnergyService>();
        }

        void StartConnected()
        {
            Start();
            ASSERT_TRUE(Connect());
            ASSERT_TRUE(StepUntil([&] { return m_energies->IsConnected(); }));
            // Connecting lets time pass; the generators start from a known moment.
            Time::SetNow(k_now);
        }

        // Reads the energies from the user's cached container, as text. Without a cache it gives
        // the text of a null value, which differs from the "{}" of an empty record.
        std::string Record() const
        {
            const JsonDictionary* cache = m_data->UserContainer().CachedData();
            return JsonWrapper::Serialize(cache ? cache->Get(EnergyService::k_keyEnergies) : JsonValue::Null());
        }

        EnergyService* m_energies = nullptr;
    };

    TEST_F(EnergyServiceTest, CollectingDepositsTheTotalAndTheRecordIsWrittenOnTheNextFrame)
    {
        StartConnected();
        int collected = 0;
        m_energies->OnCollected.Add([&] { ++collected; });
        m_energies->CreateEnergy("pen", Generator(1.0f, 10, 0, 7));
        // The id is taken, so this generator is ignored and the first one, with capacity 10,
        // stays.
        m_energies->CreateEnergy("pen", Generator(5.0f, 99, 0, 7));
        // With no rate, nothing held and no start, this one shows how short a record gets:
        // capacity and currency are all that is written.
        m_energies->CreateEnergy("shop", Generator(0.0f, 5, 0, std::nullopt))->SetCurrencyID("food");
        EXPECT_EQ(m_energies->GetEnergy("pen")->GetCapacity(), 10) << "an id is created once";
        EXPECT_EQ(m_energies->CollectEnergy("pen"), 7);
        // An unknown id pays nothing and does not raise the event, so the count below stays at 1.
        EXPECT_EQ(m_energies->CollectEnergy("absent"), 0);
        EXPECT_EQ(collected, 1);
        EXPECT_EQ(m_bank->GetBalance("credits"), 7);
        EXPECT_EQ(m_energies->GetEnergy("pen")->GetTotal(), 0);
        // Collecting restarts the clock at the current time; with the old start the same seven
        // seconds could be collected again.
        EXPECT_EQ(m_energies->GetEnergy("pen")->GetStartDate(), k_now);
        Step();
        // The emptied amount is left out of pen's record, while its new start date is in.
        EXPECT_EQ(Record(), R"({"pen":{"Cap":10,"ID":"credits","Rate":1.0,"SD":"2026/06/01-12:00:00"},"shop":{"Cap":5,"ID":"food"}})");

        // The saves have to be out before the second start, which reads the generators back from
        // storage.
        FlushSaves();
        StartConnected();
        ASSERT_NE(m_energies->GetEnergy("shop"), nullptr);
        EXPECT_EQ(m_energies->GetEnergy("shop")->GetCurrencyID(), "food");
        EXPECT_EQ(m_energies->GetEnergy("pen")->GetStartDate(), k_now);
        int cleared = 0;
        m_energies->OnCleared.Add([&] { ++cleared; });
        m_energies->RemoveEnergy("shop");
        // Removing and clearing fall in the same frame, and the step below writes the one empty
        // result.
        m_energies->Clear();
        EXPECT_EQ(cleared, 1);
        Step();
        EXPECT_EQ(Record(), "{}");
    }

    TEST_F(EnergyServiceTest, GeneratorsCreatedBeforeTheReadWaitForItAndTheStoredOnesWin)
    {
        StartConnected();
        // This is the stored generator, capacity 10 with 2 held, which has to win over the one
        // created before the read.
        m_energies->CreateEnergy("pen", Generator(1.0f, 10, 2, 0));
        Step();
        FlushSaves();

        Start();
        // Created under the stored id with other settings, to see which of the two survives the
        // read.
        auto early = m_energies->CreateEnergy("pen", Generator(3.0f, 99, 0, 0));
        m_energies->CreateEnergy("nest", Generator(0.0f, 5, 0, std::nullopt));
        int rateChanges = 0;
        early->OnRateChanged.Add([&](float) { ++rateChanges; });
        // Thirty frames without a connection: the save must stay requested and not go out, since
        // it would replace the stored pen with the early one.
        Step(30);
        EXPECT_TRUE(m_energies->IsSaveRequested()) << "held until the record is read";
        EXPECT_FALSE(m_energies->IsConnected());
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(StepUntil([&] { return m_energies->IsConnected(); }));
        // Reading fills the existing model in place, so code that took it before the connection
        // sees the stored values and keeps its subscriptions.
        EXPECT_EQ(m_energies->GetEnergy("pen"), early) << "the model handed out is the one held";
        EXPECT_EQ(early->GetCapacity(), 10);
        EXPECT_EQ(early->GetCurrent(), 2);
        early->ChangeRate(2.0f);
        // A count of exactly 1 shows two things: the early subscription still works, and reading
        // the stored rate did not announce a change.
        EXPECT_EQ(rateChanges, 1);
        Step();
        // The stored pen keeps its capacity of 10 and its 2 units, and nest, which the stored
        // record did not know, is added after it.
        EXPECT_EQ(Record(), R"({"pen":{"Cap":10,"ID":"credits","Rate":1.0,"Cur":2,"SD":"2026/06/01-12:00:00"},"nest":{"Cap":5,"ID":"credits"}})");
    }

    // An energy view driven by the graph its controller expects.
    class EnergyScene : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(EnergyScene, "Tests.EnergyScene")
    };

    // Puts a controller over a real view with its animator, labels and button, and with the bank
    // and the energies running offline.
    class EnergyControllerTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            Time::SetNow(k_now);
            // The scene must contain a local director, because the controller is created for one,
            // and it is looked up further down by its type.
            Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {
                Platform::GameObject::Create("Director")->AddComponent<EnergyScene>();
            });
            Platform::SceneManager::LoadSceneImmediate("Park");
            StartGlobalDirector<CoreFramework::BankService, EnergyService>();
            Step(2);
            m_energies = GlobalDirector::Service<EnergyService>();
            m_bank = GlobalDirector::Service<CoreFramework::BankService>();

            Platform::GameObject* object = Platform::GameObject::Create("Energy");
            auto* animator = object->AddComponent<Platform::Animator>();
            // Reload leads from any state to Init, even from Init itself. Init then leaves by one
            // of three triggers: Idle, Start towards Accruing, or Full. Accruing can go on to Full
            // by itself, but the other ways back lead through Reload, so a collected or changed
            // generator is judged afresh.
            animator->SetController(Platform::AnimatorController::FromJson(R"({"Name": "Energy",
                "Parameters": [{"Name": "Reload", "Type": "Trigger"}, {"Name": "Idle", "Type": "Trigger"},
                               {"Name": "Start", "Type": "Trigger"}, {"Name": "Full", "Type": "Trigger"}],
                "Clips": [{"Name": "Loop", "Length": 1, "Loop": true}],
                "States": [{"Name": "Init", "Clip": "Loop"}, {"Name": "Idle", "Clip": "Loop"},
                           {"Name": "Accruing", "Clip": "Loop"}, {"Name": "Full", "Clip": "Loop"}],
                "Default": "Init",
                "Transitions": [{"From": "Any", "To": "Init", "Conditions": [{"Parameter": "Reload"}], "CanTransitionToSelf": true},
                                {"From": "Init", "To": "Idle", "Conditions": [{"Parameter": "Idle"}]},
                                {"From": "Init", "To": "Accruing", "Conditions": [{"Parameter": "Start"}]},
                                {"From": "Init", "To": "Full", "Conditions": [{"Parameter": "Full"}]},
                                {"From": "Accruing", "To": "Full", "Conditions": [{"Parameter": "Full"}]}]})",
                                                                           "Energy"));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            m_view = object->AddComponent<EnergyView>();
            m_view->SetFSMAnimator(animator);
            m_collectText = object->CreateChild("Collect")->AddComponent<Platform::UI::Label>();
            m_rateText = object->CreateChild("Rate")->AddComponent<Platform::UI::Label>();
            m_button = object->CreateChild("Button")->AddComponent<Platform::UI::Button>();
            m_view->SetCollectText(m_collectText);
            m_view->SetRateText(m_rateText);
            m_view->SetCollectButton(m_button);
            // Made last, once the view has its animator, labels and button, so the controller
            // meets a complete view.
            m_controller = CoreFramework::Controller::Create<EnergyController>(
                Platform::SceneManager::FindObjectOfType<EnergyScene>(), m_view);
        }

        void TearDown() override
        {
            // The controller is released before the base class takes down the engine and the
            // services it works with.
            m_controller.reset();
            DirectorFixture::TearDown();
        }

        // Compares states by hash, as the animator reports them; Hash gives the value for a
        // state's name.
        int State() const { return m_controller->GetFSM().GetCurrentStateHash(); }
        static int Hash(const char* state) { return Platform::Animator::StringToHash(state); }

        EnergyService* m_energies = nullptr;
        CoreFramework::BankService* m_bank = nullptr;
        EnergyView* m_view = nullptr;
        Platform::UI::Label* m_collectText = nullptr;
        Platform::UI::Label* m_rateText = nullptr;
        Platform::UI::Button* m_button = nullptr;
        std::shared_ptr<EnergyController> m_controller;
    };

    TEST_F(EnergyControllerTest, CountsUpCashesInWhenFullAndCollects)
    {
        m_energies->CreateEnergy("pen", Generator(0.5f, 5, 0, 0));
        m_controller->SetEnergyID("pen");
        // Several frames, because the graph first has to pass through Init and then act on the
        // trigger that follows.
        Step(5);
        EXPECT_EQ(m_rateText->GetText(), "0.5");
        EXPECT_EQ(m_view->GetMaxValue(), 5);
        EXPECT_EQ(State(), Hash("Accruing"));
        Time::AdvanceRealTime(4);
        Step();
        // Four seconds at 0.5 give 2, shown after a single frame while the state stays Accruing.
        EXPECT_EQ(m_collectText->GetText(), "2");
        m_button->Press();
        Step(5);
        // The press pays the 2 into the bank and restarts the generator from nothing, with its
        // rate unchanged.
        EXPECT_EQ(m_bank->GetBalance("credits"), 2);
        EXPECT_EQ(State(), Hash("Accruing")) << "collected and started again";
        // A minute at 0.5 would be 30 units, far beyond the capacity of 5, so the generator is
        // certain to fill.
        Time::AdvanceRealTime(60);
        Step(5);
        EXPECT_EQ(State(), Hash("Full"));
        // Reads the held amount rather than the total. The total would be 5 without cashing in
        // too, so it would prove nothing.
        EXPECT_EQ(m_energies->GetEnergy("pen")->GetCurrent(), 5) << "cashed in when full";
        EXPECT_EQ(m_collectText->GetText(), "5");

        // The 5 units are already held, so stopping the rate cannot take them away and the state
        // must come back to Full.
        m_energies->GetEnergy("pen")->ChangeRate(0.0f);
        Step(5);
        EXPECT_EQ(m_rateText->GetText(), "0");
        EXPECT_EQ(State(), Hash("Full")) << "still full after the rate change";
        m_button->Press();
        Step(5);
        // The 2 from the first press plus the 5 of the full generator.
        EXPECT_EQ(m_bank->GetBalance("credits"), 7);
        EXPECT_EQ(State(), Hash("Idle")) << "no rate: nothing accrues";
        m_button->Press();
        Step();
        // A press on an empty generator leaves the balance as it was.
        EXPECT_EQ(m_bank->GetBalance("credits"), 7) << "nothing to collect";
    }
}
