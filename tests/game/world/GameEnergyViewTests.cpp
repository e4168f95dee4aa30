/*
 * Checks the texts the energy view writes for a coin rate and a collectable amount, and what a tap
 * does on a hidden item and a banner. The rate goes in per second and comes out per minute; the
 * collect text is filled from the waiting reward and the maximum.
 */
#include "game/support/BuildingFixture.h"
#include "game/world/park/GameEnergyView.h"
#include "game/world/ui/BannerView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace Murro;

namespace
{
    class GameEnergyViewTest : public Testing::BuildingFixture
    {
    };
}

TEST_F(GameEnergyViewTest, TheRateShowsWholeCoinsAMinuteWithTheCoinIcon)
{
    struct Case
    {
        float perSecond;
        const char* shown;
    };
    // The rate is multiplied by 60 and shown without decimals: 1.5 gives 90. 0.01 gives 0.6 and
    // shows as 1, so a slow rate does not read as nothing, while a true zero stays 0.
    const Case cases[] = {
        {1.5f, "90<sprite=\"Game\" name=\"credits\"/>/ min"},
        {0.0f, "0<sprite=\"Game\" name=\"credits\"/>/ min"},
        {0.01f, "1<sprite=\"Game\" name=\"credits\"/>/ min"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameEnergyView::GetDisplayRate(c.perSecond), c.shown) << c.perSecond;
}

// The collect label takes the reward of the coins waiting and the most the
// bank holds; a text without {1} shows only the reward.
TEST_F(GameEnergyViewTest, TheCollectLabelShowsTheRewardAndTheMostItHolds)
{
    // "Reward" puts the amount before the currency's name, which is how 40 becomes "40 coins"
    // inside the collect text.
    StartBuildings({{"Reward", "{1} {0}"}, {"EnergyCollect", "Collect {0} / {1}"}, {"EnergyOnly", "Collect {0}"}});
    Platform::GameObject* object = Platform::GameObject::Create("Energy");
    auto* rate = Platform::GameObject::Create("Rate")->AddComponent<Platform::UI::Label>();
    auto* collect = Platform::GameObject::Create("Collect")->AddComponent<Platform::UI::Label>();
    auto* view = object->AddComponent<GameEnergyView>();
    view->SetRateText(rate);
    view->SetCollectText(collect);
    view->SetCurrencyID("credits");
    view->SetMaxValue(500);
    view->SetRate(2.0f);
    EXPECT_EQ(rate->GetText(), "120<sprite=\"Game\" name=\"credits\"/>/ min");
    view->SetTextID("EnergyCollect");
    view->SetCollectValue(40);
    EXPECT_EQ(collect->GetText(), "Collect 40 coins / 500");
    view->SetTextID("EnergyOnly");
    // The value is set again after the text changes, so the label is checked after a fresh write.
    view->SetCollectValue(40);
    EXPECT_EQ(collect->GetText(), "Collect 40 coins");
}

TEST_F(GameEnergyViewTest, AHiddenItemTellsItWasFoundAndABannerWithoutListenersIgnoresATap)
{
    auto* item = Platform::GameObject::Create(HiddenItemView::k_objectName)->AddComponent<HiddenItemView>();
    int found = 0;
    item->OnItemFound.Add([&] { ++found; });
    item->OnTapped();
    EXPECT_EQ(found, 1);
    // There is nothing to compare here: the taps pass by returning with no listener added.
    Platform::GameObject::Create("Quiet")->AddComponent<HiddenItemView>()->OnTapped();
    Platform::GameObject::Create("Banner0")->AddComponent<BannerView>()->Tap();
}
