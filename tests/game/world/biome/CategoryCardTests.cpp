/*
 * Checks single enclosure cards without the list around them, in their locked, building and idle
 * states. A test prepares the model and the balances, makes a card with Card(), calls the handlers
 * of its view and answers the popup that opens through m_answers. The results are read from three
 * places: the buttons shown, the category and bank services, and the active scene. The card and
 * the tests share the same model data, so most preparation is done before the card is made, and
 * what a loop changes is put back for its next round.
 */
#include "game/model/CategoryData.h"
#include "game/model/CategoryModel.h"
#include "game/world/biome/BiomeFixture.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/ProgressBar.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ui/PopupInvite.h"
#include "platform/engine/EventSystem.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace Murro;
using namespace CoreFramework;

namespace
{
    class CategoryCardTest : public Testing::BiomeFixture
    {
    protected:
        // Sets the balances outright and does not add to them, so later checks can subtract a
        // price from a known amount.
        void Funds(int32_t credits, int32_t premium)
        {
            m_bank->SetBalance("credits", credits);
            m_bank->SetBalance("premium", premium);
        }
    };
}

TEST_F(CategoryCardTest, ALockedCardOffersWhatItsConditionAllows)
{
    struct Case
    {
        const char* name;
        const char* category;
        int32_t releases;     // of the first species, for a release condition
        int32_t neededAmount; // -1: as defined
        // The buttons expected on the card; in the cases below exactly one of them is true.
        bool unlock, buyVehicle, bypass;
        bool condition = true; // its text, bar and done mark
    };
    // Arctic appears three times to move its release condition: 0 released is not enough, 3 are,
    // and with a needed amount of 0 even 0 released will do.
    const Case cases[] = {
        {"no condition", "Himalaya", 0, -1, true, false, false, false},
        {"a vehicle not owned", "Reef", 0, -1, false, true, false},
        {"releases missing, a bypass price", "Arctic", 0, -1, false, false, true},
        {"releases done", "Arctic", 3, -1, true, false, false},
        {"a needed amount of 0", "Arctic", 0, 0, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto data = Category(c.category);
        // The data is shared with the later rounds, two of which use Arctic again, so the defined
        // amount is kept and restored at the end of the round.
        const int32_t defined = data->m_unlockData.m_amount;
        if (c.neededAmount >= 0) data->m_unlockData.m_amount = c.neededAmount;
        Species(data->m_regulars.front()).m_released = c.releases;
        auto card = Card(c.category);
        ASSERT_TRUE(card);
        CategoryItemView* view = card->CategoryView();
        EXPECT_EQ(Shown(view->m_unlockButton), c.unlock);
        // Himalaya can be unlocked without a condition, and then there is nothing to mark as done.
        EXPECT_EQ(Shown(view->m_conditionDone), c.unlock && c.condition);
        EXPECT_EQ(view->m_conditionBar->GetGameObject().IsActiveSelf(), c.condition);
        EXPECT_EQ(view->m_conditionText->GetText().empty(), !c.condition);
        // The vehicle is named, never by its id.
        if (c.buyVehicle)
        {
            EXPECT_EQ(view->m_buyVehicleCost->GetText().find("Sea0"), std::string::npos) << view->m_buyVehicleCost->GetText();
        }
        EXPECT_EQ(Shown(view->m_buyVehicleButton), c.buyVehicle);
        EXPECT_EQ(Shown(view->m_bypassButton), c.bypass);
        if (c.unlock && c.condition)
        {
            // This includes the needed amount of 0, where 0 of 0 has to read as a full bar.
            EXPECT_FLOAT_EQ(view->m_conditionBar->GetProgress(), 1.0f);
        }

        data->m_unlockData.m_amount = defined;
        Species(data->m_regulars.front()).m_released = 0;
        // Disposing of the card leaves the view's object in the scene, so it is destroyed
        // separately before the next card is made.
        card->Dispose();
        Platform::Object::Destroy(&view->GetGameObject());
    }
}

TEST_F(CategoryCardTest, AnUnmetConditionIsRefusedAndAZeroTimeUnlockPlaysTheOpeningThenTheEnclosure)
{
    // Pressing unlock under an unmet condition explains it and unlocks nothing.
    auto arctic = Card("Arctic");
    ASSERT_TRUE(arctic);
    // More than enough credits, so the refusal can come from the condition alone.
    Funds(50000, 0);
    arctic->CategoryView()->OnUnlockPressed();
    EXPECT_EQ(m_answers->FrontID(), "GameInfo");
    ASSERT_TRUE(m_answers->Confirm());
    EXPECT_FALSE(m_categories->IsCategoryUnlocked("Arctic"));

    // No construction time: confirmed at once, then the visit; the first switch wins.
    Category("Himalaya")->m_unlockSeconds = 0;
    auto himalaya = Card("Himalaya");
    ASSERT_TRUE(himalaya);
    himalaya->CategoryView()->OnUnlockPressed();
    ASSERT_TRUE(m_answers->Confirm());
    // Checked before any frame is stepped: with no construction time the category is built within
    // the confirmation.
    EXPECT_TRUE(m_categories->GetCategoryModel("Himalaya")->IsBuilt());
    EXPECT_EQ(m_bank->GetBalance("credits"), 50000 - 2500);
    // Both the ceremony and the visit ask for a scene in the same confirmation. The ceremony asks
    // first and wins; the enclosure is then reached through it.
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Scene switch to 'Enclosure' dropped: 'Ceremony' was asked first"));
    ASSERT_TRUE(StepUntil([] { return ActiveScene("Ceremony"); }));
    // A longer limit than the default, as the ceremony has to play through.
    ASSERT_TRUE(StepUntil([] { return ActiveScene("Enclosure"); }, 10.0)) << "the ceremony goes on into the enclosure";
    EXPECT_TRUE(m_log.Contains("Ceremony scene ready: Opening then Enclosure"));
    EXPECT_EQ(EnclosureLocalDirector::s_categoryID, "Himalaya");
}

TEST_F(CategoryCardTest, BuildingCardSkipsTimeWhenPaidAndResumesAtOnceWhenCancelled)
{
    // Unlocked through the service, so nothing is paid and the card made below starts in its
    // building state.
    m_categories->UnlockCategory("Himalaya");
    const Platform::DateTime started = m_categories->GetCategoryBuildingDate("Himalaya");
    auto card = Card("Himalaya");
    ASSERT_TRUE(card);
    CategoryItemView* view = card->CategoryView();
    EXPECT_FALSE(Shown(view->m_confirmButton));

    // Cancelled: the date stays and the timer runs on.
    Funds(0, 500);
    view->OnSkipPressed();
    // The timer stands still while the question is open, and each way of answering has to start it
    // again.
    EXPECT_TRUE(card->IsTimerPaused());
    ASSERT_TRUE(m_answers->Back());
    EXPECT_FALSE(card->IsTimerPaused());
    EXPECT_EQ(m_categories->GetCategoryBuildingDate("Himalaya"), started);

    // Paid with premium: the whole time left, the bar animated for a second, then the confirm button.
    view->OnSkipPressed();
    ASSERT_TRUE(m_answers->Choose("premium"));
    // Time is skipped by moving the building date earlier.
    EXPECT_LT(m_categories->GetCategoryBuildingDate("Himalaya"), started);
    EXPECT_LT(m_bank->GetBalance("premium"), 500);
    EXPECT_TRUE(card->IsTimerPaused()) << "the bar animates first";
    // 70 frames outlast the one-second animation, which takes 60; the two frames further down let
    // the card change to its confirm button.
    Step(70);
    EXPECT_FALSE(card->IsTimerPaused());
    Step(2);
    EXPECT_TRUE(Shown(view->m_confirmButton));
    // Skip was pressed twice, but the cancelled attempt reports nothing.
    EXPECT_EQ(EventCount("skipped_time"), 1);
}

TEST_F(CategoryCardTest, IdleCardShowsFullStoreAndTheBabyAlert)
{
    auto card = Card("Savanna");
    ASSERT_TRUE(card);
    CategoryItemView* view = card->CategoryView();
    CategoryModel* model = m_categories->GetCategoryModel("Savanna");
    ASSERT_NE(model, nullptr);
    struct Case
    {
        int32_t stored;
        const char* state;
    };
    // The two sides of the limit: the store is full at its capacity and still idle one below it.
    for (const Case c : {Case{model->m_rentModel.m_capacity, "Full"}, Case{model->m_rentModel.m_capacity - 1, "Idle"}})
    {
        model->m_rentModel.m_current = c.stored;
        // A rate of 0 with a collection date of now freezes the store. Otherwise rent earned
        // during the two frames could lift the lower case to the capacity.
        model->m_rentModel.m_rate = 0;
        model->m_rentModel.m_collectedDate = Platform::Time::Now();
        Step(2);
        ASSERT_EQ(model->m_rentModel.GetTotal(), c.stored);
        EXPECT_EQ(view->CollectState(), c.state) << c.stored;
    }

    // A finished breeding hut shows the alert; collecting with nothing stored does nothing.
    m_categories->StartBreeding("Savanna", "Elephant", "Elephant", Platform::TimeSpan(0, 0, 1));
    card->RefreshPopulation(); // as the enclosure scene does when it becomes idle
    // Five seconds pass for a breeding time of one, so the hut has finished when the card next
    // updates.
    Advance(Platform::TimeSpan(0, 0, 5));
    Step(2);
    EXPECT_TRUE(Shown(view->m_babyAlert));
    m_categories->EndBreeding("Savanna");
    // The card is told about the emptied hut in the same way as about the filled one.
    card->RefreshPopulation();
    Step(2);
    EXPECT_FALSE(Shown(view->m_babyAlert));
}

TEST_F(CategoryCardTest, AnIdleCardsVisitStandsBesideTheDrillOrAloneInTheMiddleOfTheirRow)
{
    auto x = [](const Platform::Handle<Platform::GameObject>& part) {
        return part.Get()->GetComponent<Platform::UI::RectTransform>()->AnchoredPosition().x;
    };
    auto savanna = Card("Savanna");
    auto islands = Card("Islands");
    ASSERT_TRUE(savanna && islands);
    CategoryItemView* alone = savanna->CategoryView();
    CategoryItemView* beside = islands->CategoryView();
    // The helper above reads through the handles unchecked, so empty ones must end the test here.
    ASSERT_TRUE(alone->m_idleVisitButton.Get() && beside->m_idleVisitButton.Get());
    EXPECT_FALSE(Shown(alone->m_drillButton));
    EXPECT_TRUE(Shown(beside->m_drillButton));
    // The same template: beside the drill the visit keeps its place, alone it takes the pair's middle.
    EXPECT_NE(x(beside->m_idleVisitButton), x(beside->m_drillButton));
    // With the visit at -100 and the drill at 100, for instance, the lone visit would stand at 0.
    EXPECT_FLOAT_EQ(x(alone->m_idleVisitButton), (x(beside->m_idleVisitButton) + x(beside->m_drillButton)) / 2);
    // Shown again, the drill takes its place back beside it.
    alone->ShowDrillButton(true);
    // The place comes back exactly, so showing and hiding the drill does not make the button
    // drift.
    EXPECT_FLOAT_EQ(x(alone->m_idleVisitButton), x(beside->m_idleVisitButton));
}

TEST_F(CategoryCardTest, APaymentAnsweredAfterTheCardHasGoneUnlocksOnceAndTouchesNoCard)
{
    Funds(50000, 0);
    auto card = Card("Himalaya");
    ASSERT_TRUE(card);
    card->CategoryView()->OnUnlockPressed();
    ASSERT_NE(m_answers->Front(), nullptr);
    // The card's scene is loaded anew while the question is open.
    GlobalDirector::Service<SceneService>()->SwitchToScene("Cards");
    // Three things are awaited: the old card is disposed of, the new scene has a host, and that
    // host is ready to make cards. The test still holds the old card, so it can be asked after its
    // scene has gone.
    ASSERT_TRUE(StepUntil([&] { return card->IsDisposed() && Host() && Host()->IsReady(); }));
    // A second card for the same category is present when the old question is answered, so a
    // second payment or unlock would show in the checks below.
    auto fresh = Card("Himalaya");
    ASSERT_TRUE(m_answers->Confirm());
    EXPECT_TRUE(m_categories->IsCategoryUnlocked("Himalaya")) << "what was paid for is had";
    EXPECT_EQ(m_bank->GetBalance("credits"), 50000 - 2500) << "paid once";
    Step(3);
    // A live card would go on to the enclosure after this confirmation; three frames give a wrong
    // switch time to appear.
    EXPECT_TRUE(ActiveScene("Cards")) << "the gone card asks for no visit";
}

TEST_F(CategoryCardTest, TheRecruitRequestOpensTheInvitationWithTheCardsShareRecord)
{
    auto card = Card("Arctic");
    ASSERT_TRUE(card);
    CategoryItemView* view = card->CategoryView();
    ASSERT_TRUE(Shown(view->m_bypassButton)) << "a locked card with a bypass price offers the recruit";
    Platform::GameObject* recruit = view->GetGameObject().FindDeep("RecruitButton");
    ASSERT_NE(recruit, nullptr);
    // The tap goes through the event system and not straight to a handler, so the button's wiring
    // is tested too.
    ASSERT_TRUE(Platform::EventSystem::Tap(*recruit));
    Step(2);
    // Null both when no popup is in front and when it is of another type.
    auto* invite = dynamic_cast<PopupInvite*>(m_answers->Front());
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(m_answers->FrontID(), PopupIdentifiers::k_inviteInfo);
    // The text is compared with the default share record, so the test does not repeat its wording;
    // the metrics event is checked on its own as the part that belongs to this card.
    const DazudodarUvevoro::ShareLinkData expected = PopupInvite::DefaultShareData(m_settings->InviteImage());
    EXPECT_EQ(invite->ShareData().m_metricsEvent, "invite_recruit");
    EXPECT_EQ(invite->ShareData().m_title, expected.m_title);
    EXPECT_EQ(invite->ShareData().m_message, expected.m_message);
    EXPECT_EQ(invite->ShareData().m_contentDescription, expected.m_contentDescription);
    EXPECT_EQ(invite->ShareData().m_imageUrl, m_settings->InviteImage());
}
