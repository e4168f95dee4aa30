// The shared UI's currency label over the bank and the localised texts, and
// the information button's chain of popups.
#include "framework/core/InputService.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/TextUtils.h"
#include "overlay/core/CurrencyComponent.h"
#include "overlay/core/InfoButtonComponent.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "platform/core/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Nests the key and text pairs under "Text" and serialises them, which is the shape the
    // localised text loader reads: the pair TipOne and "Feed the lions" becomes
    // {"Text":{"TipOne":"Feed the lions"}}.
    std::string Texts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        Json::JsonDictionary table;
        for (const auto& [key, text] : texts) table.Set(key, text);
        Json::JsonDictionary file;
        file.Set("Text", std::move(table));
        return Json::JsonWrapper::Serialize(file);
    }

    constexpr const char* k_coins = "coins";

    // Starts the services the label and the button rely on, with the "Game" texts published in two
    // languages. The popup statics and default loaders outlive a single test, so they are reset
    // both before the start and after the end.
    class SharedUiTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            MetadataService::ClearDefaultLoaders();
            // The loader has to be registered before the services start and ask for the texts; the
            // clear above it removes whatever an earlier test registered.
            MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
            Platform::Application::SetSystemLanguage("English");
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
            PopupView::RegisterTemplate();
            // The resource ID comes from the loader itself, so the published file sits exactly
            // where a load of "Game" in English will look for it.
            Publish(LocalisedTextLoader::GetResourceID("Game", "English"),
                    Texts({{"CoinsFormat", "You have {0} coins"}, {"TipHeader", "Tips"}, {"TipOne", "Feed the lions"}, {"TipTwo", "Clean the pond"}}));
            // The French file holds just the text the language change needs; the tips exist in
            // English alone.
            Publish(LocalisedTextLoader::GetResourceID("Game", "French"), Texts({{"CoinsFormat", "Vous avez {0} pièces"}}));
            StartContentServices<MetadataService, LocalisationService, BankService, SceneService, InputService, PopupService>();
            m_texts = GlobalDirector::Service<LocalisationService>();
            m_bank = GlobalDirector::Service<BankService>();
            m_popups = GlobalDirector::Service<PopupService>();
            // The category is requested before the content starts, and the set-up then waits until
            // it is loaded, so a test can read a text in its first line.
            m_texts->AddCategoryToLoad("Game", nullptr);
            ASSERT_TRUE(StartContent());
            ASSERT_TRUE(StepUntil([this] { return m_texts->IsLoaded(); }));
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            PopupService::ResetStatics();
            PopupView::ResetStatics();
            ContentServicesFixture::TearDown();
        }

        // A label as a scene sets it; it starts at the next frame.
        CurrencyComponent* Label(const std::string& currency, const std::string& key = "", float timeToTally = 0)
        {
            Platform::GameObject* object = Platform::GameObject::Create("Coins");
            object->AddComponent<Platform::UI::Label>();
            auto* label = object->AddComponent<CurrencyComponent>();
            // The presets and the tally time go in before the step below, because the component
            // reads them when it starts.
            label->PresetCurrency(currency);
            label->PresetTextKey(key);
            label->PresetCategory("Game");
            label->m_timeToTally = timeToTally;
            Step();
            return label;
        }

        // Reads the text on the UI label rather than the component's amount, so the formatting is
        // checked as well.
        static std::string Shown(const CurrencyComponent* label) { return label->TextComponent()->GetText(); }

        // Gives null for an empty queue, which the tests use to see that a chain of popups has
        // ended.
        PopupView* Front() const
        {
            std::vector<PopupView*> queue = m_popups->NormalQueue();
            return queue.empty() ? nullptr : queue.front();
        }

        // Dismisses the front popup and steps until its dismiss sequence has ended.
        void DismissFront()
        {
            PopupView* popup = Front();
            ASSERT_NE(popup, nullptr);
            // The handle turns false once the popup is destroyed, which the raw pointer could not
            // show; the wait below depends on it.
            Platform::Handle<PopupView> handle(popup);
            Step(30);
            popup->RequestDismiss();
            ASSERT_TRUE(StepUntil([&] { return !handle; }, 5));
            Step();
        }

        LocalisationService* m_texts = nullptr;
        BankService* m_bank = nullptr;
        PopupService* m_popups = nullptr;
    };
}

TEST_F(SharedUiTest, TheCurrencyLabelCountsInWholeNumbersToEachNewBalance)
{
    m_bank->SetBalance(k_coins, 100);
    // The first value appears at once in spite of the half-second tally: counting starts with a
    // later change of the balance.
    CurrencyComponent* label = Label(k_coins, "", 0.5f);
    EXPECT_EQ(Shown(label), "100");

    m_bank->SetBalance(k_coins, 160);
    // Keeps the amount of each of the 40 frames, enough to outlast the tally, so that order, end
    // value and duration can be checked afterwards.
    std::vector<int> seen;
    for (int frame = 0; frame < 40; ++frame)
    {
        Step();
        seen.push_back(label->GetAmount());
        // The text must agree with the whole amount in each frame, so no fraction or stale number
        // may show in between.
        EXPECT_EQ(Shown(label), TextUtils::GetFormattedCurrencyString(label->GetAmount()));
    }
    EXPECT_EQ(seen.back(), 160);
    EXPECT_FALSE(label->IsCounting());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    int between = 0;
    // Counts the frames strictly between the old and the new balance. A label that jumped straight
    // from 100 to 160 would give 0 here.
    for (int value : seen) between += value > 100 && value < 160;
    EXPECT_GE(between, 20) << "about half a second of intermediate values";
    // Half a second, give or take the frame in which the count starts.
    EXPECT_LT(std::find(seen.begin(), seen.end(), 160) - seen.begin(), 33);

    // A change while counting starts again from the number then shown, also downwards.
    m_bank->SetBalance(k_coins, 1000);
    // Ten frames are well short of the half second, so the count towards 1000 is caught midway;
    // the two assertions below make sure of that.
    Step(10);
    const int shownAtChange = label->GetAmount();
    ASSERT_GT(shownAtChange, 160);
    ASSERT_LT(shownAtChange, 1000);
    m_bank->SetBalance(k_coins, 40);
    Step();
    // One frame into the new count: close to the number shown, far from both targets.
    EXPECT_LE(label->GetAmount(), shownAtChange);
    // Allows one frame to cover less than a fifth of the way down. With 400 shown at the change
    // the bound is 400 - 360 / 5 = 328, so 329 to 400 pass, while a jump to 40 or a restart from
    // 160 fails.
    EXPECT_GT(label->GetAmount(), shownAtChange - (shownAtChange - 40) / 5);
    Step(40);
    EXPECT_EQ(Shown(label), "40");
}

TEST_F(SharedUiTest, TheCurrencyLabelShowsTheGroupedNumberAloneOrInItsText)
{
    // With the 500 pending taken off, 2000 gives the 1,500 expected in both cases below.
    m_bank->SetBalance(k_coins, 2000);
    // 500 still flying to the counter: the first value leaves it out.
    m_bank->AddPending(k_coins, 500);
    struct Case
    {
        const char* name;
        const char* key;
        const char* expected;
    } cases[] = {
        {"no text key", "", "1,500"},
        {"a format with {0}", "CoinsFormat", "You have 1,500 coins"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CurrencyComponent* label = Label(k_coins, c.key);
        EXPECT_EQ(Shown(label), c.expected);
        // Removes this case's label, and the step lets the destruction go through before the next
        // label is made.
        Platform::Object::Destroy(&label->GetGameObject());
        Step();
    }

    // Without a tally time a change shows at once; a language change redraws the amount.
    CurrencyComponent* label = Label(k_coins, "CoinsFormat");
    m_bank->SetBalance(k_coins, 12345);
    // Checked without a step, since the change must show inside SetBalance. The new balance
    // appears whole, as 12,345 and not 11,845: the 500 left out of the first value is not taken
    // off here.
    EXPECT_EQ(Shown(label), "You have 12,345 coins");
    int loads = 0;
    // The new language loads over several frames, so the test waits for this event before it reads
    // the label.
    m_texts->OnLanguageChanged.Add([&] { ++loads; });
    m_texts->SetLanguage(SystemLanguage::French, nullptr);
    ASSERT_TRUE(StepUntil([&] { return loads > 0; }));
    // The number comes from the formatter instead of a literal, so the check holds whatever
    // separator is in use after the language change.
    EXPECT_EQ(Shown(label), "Vous avez " + TextUtils::GetFormattedCurrencyString(12345) + " pièces");

    // Another currency while counting: its own balance stays, and the first
    // one's count and changes no longer reach the label.
    label->m_timeToTally = 1;
    m_bank->SetBalance(k_coins, 99);
    ASSERT_TRUE(label->IsCounting());
    m_bank->SetBalance("gems", 7);
    // Switches while the coins are still counting towards 99. The label must take the 7 gems and
    // let go of both the running count and the coins' later changes.
    label->SetCurrency("gems");
    m_bank->SetBalance(k_coins, 5000);
    // Seventy frames outlast the one-second tally, so a coin count left running would have
    // overwritten the 7 by now.
    Step(70);
    EXPECT_EQ(Shown(label), "Vous avez 7 pièces");
    // A label destroyed while it counts leaves the bank and its tween.
    m_bank->SetBalance("gems", 70);
    ASSERT_TRUE(label->IsCounting());
    Platform::Object::Destroy(&label->GetGameObject());
    Step(3);
    m_bank->SetBalance("gems", 700);
    // Nothing is expected here: the frames run past the tally time so that a callback left on the
    // destroyed label would have its chance to fire and break the test.
    Step(70);
}

TEST_F(SharedUiTest, TheInformationButtonShowsOnePopupPerBodyInTurn)
{
    Platform::GameObject* object = Platform::GameObject::Create("Info");
    auto* button = object->AddComponent<InfoButtonComponent>();
    button->m_headerCategory = "Game";
    button->m_headerID = "TipHeader";
    button->m_bodyCategory = "Game";
    button->m_infoBodies = {"TipOne", "TipTwo"};

    // The first round goes through OnPressed, which takes no callback, and the second through
    // Trigger, which does; hence 0 and then 1 expected calls at the end.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "first press" : "the next press starts again");
        int ended = 0;
        if (round == 0) button->OnPressed();
        else button->Trigger([&] { ++ended; });
        ASSERT_NE(Front(), nullptr);
        EXPECT_TRUE(Front()->m_layerable);
        EXPECT_EQ(Front()->HeaderLabel()->GetText(), "Tips");
        EXPECT_EQ(Front()->BodyLabel()->GetText(), "Feed the lions");
        DismissFront();
        ASSERT_NE(Front(), nullptr);
        EXPECT_EQ(Front()->HeaderLabel()->GetText(), "Tips");
        EXPECT_EQ(Front()->BodyLabel()->GetText(), "Clean the pond");
        // The callback belongs to the whole chain, so dismissing the first of two popups must not
        // call it.
        EXPECT_EQ(ended, 0);
        DismissFront();
        EXPECT_EQ(Front(), nullptr);
        // The index is back at the start once the chain ends, which lets the next press begin with
        // the first body again.
        EXPECT_EQ(button->CurrentIndex(), 0);
        EXPECT_EQ(ended, round == 0 ? 0 : 1);
    }

    // No bodies: the header alone, then the callback.
    button->m_infoBodies.clear();
    int ended = 0;
    button->Trigger([&] { ++ended; });
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(Front()->BodyLabel()->GetText(), "");
    DismissFront();
    EXPECT_EQ(Front(), nullptr);
    EXPECT_EQ(ended, 1);

    // A popup that cannot be made ends the chain at once.
    button->m_popupType = "NoSuchPopup";
    button->m_infoBodies = {"TipOne", "TipTwo"};
    button->Trigger([&] { ++ended; });
    // One call came from the chain with the header alone and one from this trigger. It is counted
    // without a step, so the callback must run inside Trigger when no popup can be made.
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(button->CurrentIndex(), 0);
}
