/*
 * Builds the shop's scene and its popups from code. BuildScene works from the outside in: canvas,
 * scroll area, one panel per entry of a section table, then the tiles and widgets on those panels,
 * recorded in the lists and handles of the ShopView. The director is made last and given that
 * view, for its start does nothing without one. Products begin hidden and without texts, waiting
 * to be filled. Click handlers capture handles, not pointers, and look the target up at each
 * press. RegisterPopups is separate and supplies the templates that the packs' popup ids name.
 */
#include "game/meta/ShopPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/data/CurrencyItem.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/ProgressBar.h"
#include "game/meta/IAPService.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/ui/ConvertCurrencyByLevelView.h"
#include "game/meta/ui/IAPPackView.h"
#include "game/meta/ui/IAPShardsView.h"
#include "game/meta/ui/IAPStarterPackView.h"
#include "game/meta/ui/PopupParts.h"
#include "game/meta/ui/ScrollSnap.h"
#include "game/meta/ui/ShareView.h"
#include "game/meta/ui/ShopView.h"
#include "game/meta/ui/WatchForRewardByLevelView.h"
#include "game/meta/ui/WatchSeveralView.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/ScrollView.h"

#include <tuple>
#include <vector>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;
    using Platform::GameObject;
    using Platform::Vector2;

    namespace
    {
        constexpr float k_width = 1040;
        // Three tiles with gaps of 20 take 3 * 320 + 2 * 20 = 1000, which fits the section width
        // of 1040; a fourth in the row would not.
        constexpr Vector2 k_tileSize{320, 430};
        constexpr Platform::Color k_sectionColour{0.2f, 0.4f, 0.25f, 1};
        constexpr Platform::Color k_tileColour{0.95f, 0.93f, 0.85f, 1};
        constexpr Platform::Color k_buyColour{0.27f, 0.63f, 0.31f, 1};
        // Texts on the cream tiles: dark, so that they read.
        const Platform::Color32 k_tileTextColour(45, 60, 45, 255);

        Platform::UI::Label* TileText(GameObject* parent, const std::string& name, const std::string& text, Vector2 size, Vector2 position,
                                      float fontSize)
        {
            Platform::UI::Label* label = ScreenParts::Text(parent, name, text, size, position, fontSize);
            if (label) label->SetColor(k_tileTextColour);
            return label;
        }

        std::string Text(const char* key) { return LocalisationExtension::LocaliseGame(key); }

        // One entry of BuildScene's table. The height is used for the panel itself, for the
        // content's total and for the offset of the sections after it, so changing it moves
        // everything below.
        struct Section
        {
            const char* name;
            const char* titleKey;
            float height;
        };

        // Hangs the panel from the top centre of the content: anchors and pivot lie on the upper
        // edge, so a positive top becomes a negative y. With top 1120 the panel's upper edge lies
        // 1120 below the content's. The title's middle stays 45 below the panel's upper edge, y
        // 235 for a height of 560.
        GameObject* MakeSection(GameObject* content, const Section& section, float top)
        {
            Platform::UI::Image* panel = ScreenParts::Panel(content, std::string("Section_") + section.name, {k_width, section.height}, {}, k_sectionColour);
            Platform::UI::RectTransform* rect = panel->GetRectTransform();
            rect->SetAnchors({0.5f, 1}, {0.5f, 1});
            rect->SetPivot({0.5f, 1});
            rect->SetAnchoredPosition({0, -top});
            ScreenParts::Text(&panel->GetGameObject(), "Title", Text(section.titleKey), {k_width, 70}, {0, section.height / 2 - 45}, 48);
            return &panel->GetGameObject();
        }

        // A tile's face: name, description, reward and the buy button with the price.
        template <class Tile>
        Tile* MakeTile(GameObject* parent, const std::string& name, Vector2 at, bool active)
        {
            Platform::UI::Image* panel = ScreenParts::Panel(parent, name, k_tileSize, at, k_tileColour);
            GameObject& object = panel->GetGameObject();
            auto* tile = object.AddComponent<Tile>();
            // One string is the object's name, the tile's id and the end of the buy button's name
            // ("Buy_Shards" for "Shards"), so the three cannot drift apart.
            tile->m_id = name;
            tile->m_name = TileText(&object, "Name", "", {300, 70}, {0, 165}, 36);
            tile->m_description = TileText(&object, "Description", "", {300, 110}, {0, 80}, 26);
            tile->m_reward = TileText(&object, "Reward", "", {300, 90}, {0, -20}, 34);
            Platform::UI::Button* buy = ScreenParts::Button(&object, std::string(ShopPrefabs::k_buyPrefix) + name, "", {260, 100}, {0, -150}, k_buyColour, 36);
            // The button is made with an empty caption; its own label doubles as the price, to be
            // written later. Without a child "Label" the tile has no price label.
            tile->m_price = buy->GetGameObject().Find("Label") ? buy->GetGameObject().Find("Label")->template GetComponent<Platform::UI::Label>() : nullptr;
            // A handle rather than the raw pointer: Get gives null once the tile is gone, and a
            // late press then does nothing.
            Platform::Handle<Tile> target(tile);
            buy->OnClick.Add([target] {
                if (Tile* t = target.Get()) t->OnProductTapped();
            });
            // Set last, when the children and the handler are in place. The store's products pass
            // false, the shard tile passes true.
            object.SetActive(active);
            return tile;
        }

        // A product tile with two additions: the "Owned" plate and the information button. The
        // popup id is only stored here; its template has to be registered in RegisterPopups.
        IAPPackView* MakePack(GameObject* parent, const char* id, const char* infoPopupID, Vector2 at)
        {
            auto* pack = MakeTile<IAPPackView>(parent, id, at, false);
            pack->m_infoPopupID = infoPopupID;
            GameObject& object = pack->GetGameObject();
            // Same place as the buy button, {0, -150}, and created after it, so that the plate
            // lies over the price once m_purchasedObject is switched on.
            Platform::UI::Image* owned = ScreenParts::Panel(&object, "Owned", {300, 80}, {0, -150}, {0.9f, 0.75f, 0.2f, 1});
            ScreenParts::Text(&owned->GetGameObject(), "Label", Text("ShopPackOwned"), {300, 80}, {}, 36);
            owned->GetGameObject().SetActive(false);
            pack->m_purchasedObject = &owned->GetGameObject();
            Platform::UI::Button* info = ScreenParts::Button(&object, "InfoButton", "?", {70, 70}, {120, 180}, {0.3f, 0.5f, 0.85f, 1}, 40);
            Platform::Handle<IAPPackView> target(pack);
            info->OnClick.Add([target] {
                if (IAPPackView* p = target.Get()) p->OnInfoTapped();
            });
            return pack;
        }

        // The texts are looked up when the template is built, not at registration. The function
        // keeps the pointer bodyKey beyond this call, so pass a string literal or something that
        // lives as long.
        void RegisterQuestion(const std::string& popupID, const char* bodyKey)
        {
            Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
                                                  [bodyKey](GameObject& root) {
                                                      CoreFramework::PopupView::Frame frame;
                                                      auto* view = PopupParts::Question<CoreFramework::PopupYesNoView>(root, {900, 800}, frame);
                                                      view->SetBodyText(LocalisationExtension::LocaliseGame(bodyKey));
                                                      view->SetConfirmButtonText(LocalisationExtension::LocaliseGame("ShopBuy"));
                                                  });
        }

        // The row of the offers section: videos towards premium, a video for
        // food that grows with the park, and a conversion of premium into coins.
        void BuildOfferWidgets(GameObject* offers)
        {
            // Widgets 320 wide at x -340, 0 and 340 leave gaps of 20 and span 1000 in all. At y
            // -170 with height 330 the row reaches from -5 down to -335, between the starter
            // pack's area, which ends at 10, and the invitation, which begins at -400.
            constexpr Vector2 k_widget{320, 330};
            constexpr float k_row = -170;
            Platform::UI::Image* several = ScreenParts::Panel(offers, ShopPrefabs::k_watchSeveral, k_widget, {-340, k_row}, k_tileColour);
            auto* watchSeveral = several->GetGameObject().AddComponent<WatchSeveralView>();
            watchSeveral->m_watchText = TileText(&several->GetGameObject(), "WatchText", "", {300, 90}, {0, 100}, 30);
            watchSeveral->m_progressBar = PanelPrefabs::Bar(several->GetGameObject(), "Progress", {0, 20}, {260, 50}, {0.3f, 0.6f, 0.9f, 1});
            if (Platform::UI::Label* text = watchSeveral->m_progressBar ? watchSeveral->m_progressBar->Text() : nullptr) text->SetColor(k_tileTextColour);
            // The collect button lies under the watch button, which hides once the videos are watched.
            Platform::UI::Button* collect = ScreenParts::Button(&several->GetGameObject(), "CollectButton", Text("ShopCollectButton"), {260, 90},
                                                                {0, -100}, {0.9f, 0.75f, 0.2f, 1}, 34);
            collect->SetInteractable(false);
            watchSeveral->m_collectButton = collect;
            watchSeveral->m_collectText = collect->GetGameObject().Find("Label") ? collect->GetGameObject().Find("Label")->GetComponent<Platform::UI::Label>() : nullptr;
            Platform::UI::Button* watch = ScreenParts::Button(&several->GetGameObject(), "WatchSeveralButton", Text("ShopWatchButton"), {260, 90}, {0, -100},
                                                              k_buyColour, 34);
            watchSeveral->SetButton(watch);

            Platform::UI::Image* food = ScreenParts::Panel(offers, ShopPrefabs::k_watchFood, k_widget, {0, k_row}, k_tileColour);
            auto* watchFood = food->GetGameObject().AddComponent<WatchForRewardByLevelView>();
            watchFood->m_currencyItem = CoreFramework::CurrencyItem("food", 50);
            watchFood->m_rewardDisplay = TileText(&food->GetGameObject(), "RewardDisplay", "", {300, 90}, {0, 60}, 40);
            watchFood->SetButton(ScreenParts::Button(&food->GetGameObject(), "WatchFoodButton", Text("ShopWatchButton"), {260, 90}, {0, -100},
                                                     k_buyColour, 34));

            Platform::UI::Image* convert = ScreenParts::Panel(offers, ShopPrefabs::k_convertCredits, k_widget, {340, k_row}, k_tileColour);
            auto* conversion = convert->GetGameObject().AddComponent<ConvertCurrencyByLevelView>();
            // The base rate is 5 premium for 500 credits, with 100 as the increase per level. Both
            // labels start empty, since the view has to write them.
            conversion->m_fromCurrency = CoreFramework::CurrencyItem("premium", 5);
            conversion->m_toCurrency = CoreFramework::CurrencyItem("credits", 500);
            conversion->m_increasePerLevel = 100;
            conversion->m_rewardText = TileText(&convert->GetGameObject(), "RewardText", "", {300, 90}, {0, 60}, 40);
            Platform::UI::Button* pay = ScreenParts::Button(&convert->GetGameObject(), "ConvertButton", "", {260, 90}, {0, -100}, k_buyColour, 34);
            conversion->m_priceText = pay->GetGameObject().Find("Label") ? pay->GetGameObject().Find("Label")->GetComponent<Platform::UI::Label>() : nullptr;
            Platform::Handle<ConvertCurrencyView> target(conversion);
            pay->OnClick.Add([target] {
                if (ConvertCurrencyView* view = target.Get()) view->OnConvertRequested();
            });
        }
    }

    void ShopPrefabs::RegisterPopups()
    {
        // A template already registered under the starter pack's id is kept; the registrations
        // below have no such check.
        if (!Platform::Resources::HasTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + CoreFramework::PopupIdentifiers::k_starterPack))
            PopupCustomQuestion::RegisterTemplate(CoreFramework::PopupIdentifiers::k_starterPack);
        // The teaser of the starter pack: the offer's banner and countdown (the
        // first visit of the shop starts the countdown, not this teaser).
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) +
                                                  CoreFramework::PopupIdentifiers::k_starterPackTeaser,
                                              [](GameObject& root) {
                                                  CoreFramework::PopupView::Frame frame;
                                                  auto* view = PopupParts::Question<CoreFramework::PopupYesNoView>(root, {900, 1000}, frame);
                                                  view->SetHeaderText(LocalisationExtension::LocaliseGame("ShopStarterPackTitle"));
                                                  view->SetBodyText(LocalisationExtension::LocaliseGame("ShopStarterPackDescription"));
                                                  // The offer component sits on a child of its own and
                                                  // gets no buy button or price label here. The timer
                                                  // and the picture are children of the panel, so
                                                  // hiding the offer object would not hide them.
                                                  GameObject* offer = frame.panel->CreateChild("StarterPackOffer");
                                                  auto* tile = offer->AddComponent<IAPStarterPackView>();
                                                  tile->m_id = IAPService::k_productStarterPack;
                                                  tile->m_timer = PopupParts::Text(*frame.panel, "Timer", {0, -60}, {800, 80}, 44);
                                                  tile->m_banner = PopupParts::Picture(*frame.panel, "Banner", {0, 120}, {260, 260});
                                              });
        RegisterQuestion(k_packInfoBooster, "PackInfoBoosterBody");
        RegisterQuestion(k_packInfoMythical, "PackInfoMythicalBody");
        RegisterQuestion(k_packInfoTiny, "PackInfoTinyBody");
    }

    ShopView* ShopPrefabs::BuildScene()
    {
        // Over the scene below, under the popups.
        GameObject* layer = ScreenParts::Layer("ShopCanvas", 12, true);
        // A page of its own: nothing of the scene under it shows through.
        layer->AddComponent<Platform::UI::CoversScreen>();
        Platform::UI::Image* ground = ScreenParts::Panel(layer, "Ground", {}, {}, {0.16f, 0.33f, 0.2f, 1});
        // Opaque: nothing of the scene below is pressed through the shop.
        ground->GetRectTransform()->Stretch();
        ScreenParts::Text(layer, "ShopTitle", "<b>" + Text("ShopTitle") + "</b>", {1000, 110}, {0, 860}, 64);

        // The visible window: 1480 high around y 20, so from 760 down to -720. That leaves the
        // title, which ends at 805, and the close button, which begins at -755, outside the mask.
        Platform::UI::RectTransform* area = ScreenParts::Rect(layer, "ShopScroll", {k_width, 1480}, {0, 20});
        area->GetGameObject().AddComponent<Platform::UI::RectMask>();
        auto* scroll = area->GetGameObject().AddComponent<Platform::UI::ScrollView>();
        scroll->SetHorizontal(false);
        scroll->SetViewport(area);

        // Order matters twice: it is the order on the screen, and the code below picks the panels
        // by index, made[0] for "offers" to made[4] for "packs". The names are also the words
        // s_currencyFocus may hold.
        const Section sections[] = {
            {"offers", "ShopSectionOffers", 1100},
            {"premium", "ShopSectionPremium", 560},
            {"credits", "ShopSectionCredits", 560},
            {"food", "ShopSectionFood", 560},
            {"packs", "ShopSectionPacks", 1040},
        };
        // 1100 + 3 * 560 + 1040 = 3820, and 20 for each of the five sections makes 3920. The last
        // 20 stays as a margin under "packs".
        float total = 0;
        for (const Section& section : sections) total += section.height + 20;
        Platform::UI::RectTransform* content = ScreenParts::Rect(&area->GetGameObject(), "Content", {k_width, total}, {});
        content->SetAnchors({0.5f, 1}, {0.5f, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        // The sections one under the other; the snap centres the one asked for.
        auto* column = content->GetGameObject().AddComponent<Platform::UI::VerticalLayoutGroup>();
        // The spacing has to equal the 20 added in the sums for total and top, otherwise the
        // content's height no longer matches what the column lays out.
        column->SetSpacing(20);
        column->SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
        column->SetChildForceExpand(false, false);
        auto* snap = area->GetGameObject().AddComponent<ScrollSnap>();
        snap->m_scrollRect = scroll;
        snap->m_layoutGroup = column;
        snap->m_verticalSnap = true;
        snap->m_autoSnap = false;

        // On the layer: its parts, "CloseButton" among them, are found under the view.
        GameObject* viewObject = layer;
        auto* animator = viewObject->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = viewObject->AddComponent<ShopView>();
        view->SetFSMAnimator(animator);
        view->m_scrollView = scroll;
        view->m_scrollSnap = snap;

        // Running offset of the next section's upper edge: 0, 1120, 1700, 2280 and 2860. The
        // view's m_sections is filled in the same order as made.
        float top = 0;
        std::vector<GameObject*> made;
        for (const Section& section : sections)
        {
            made.push_back(MakeSection(&content->GetGameObject(), section, top));
            view->m_sections.emplace_back(made.back());
            top += section.height + 20;
        }
        GameObject* offers = made[0];
        // 460 high around y 240, so from 470 down to 10, right under the section's title, whose
        // box ends at 470. Tile, timer and banner are children of this object, so switching it off
        // takes the whole offer away.
        GameObject* starter = &ScreenParts::Rect(offers, "StarterPackSection", {k_width, 460}, {0, 240})->GetGameObject();
        auto* starterTile = MakeTile<IAPStarterPackView>(starter, IAPService::k_productStarterPack, {-300, 0}, false);
        starterTile->m_timer = ScreenParts::Text(starter, "Timer", "", {600, 80}, {200, 120}, 40);
        Platform::UI::Image* banner = ScreenParts::Panel(starter, "Banner", {260, 260}, {200, -60}, {1, 1, 1, 1});
        starterTile->m_banner = banner;
        view->m_starterPackObject = starter;
        view->m_starterPack = starterTile;
        view->m_iapProducts.emplace_back(starterTile);
        BuildOfferWidgets(offers);
        // The invitation: the referral reward and a button to the invitation popup.
        Platform::UI::Image* inviteWidget = ScreenParts::Panel(offers, k_inviteWidget, {960, 140}, {0, -470}, k_tileColour);
        auto* share = inviteWidget->GetGameObject().AddComponent<ShareView>();
        share->m_textOverrideID = "ShopInviteReward";
        share->m_rewardText = TileText(&inviteWidget->GetGameObject(), "RewardText", Text("ShopInvite"), {600, 120}, {-160, 0}, 34);
        Platform::UI::Button* invite =
            ScreenParts::Button(&inviteWidget->GetGameObject(), k_inviteButton, Text("ShopInviteButton"), {300, 110}, {300, 0}, {0.3f, 0.5f, 0.85f, 1}, 40);
        Platform::Handle<ShareView> shareTarget(share);
        invite->OnClick.Add([shareTarget] {
            if (ShareView* widget = shareTarget.Get()) widget->OnInfoTapped();
        });
        Platform::Handle<ShopView> target(view);

        // Adds a centred row of product tiles. The step is 320 + 20 = 340, and the first tile
        // stands half the row's span to the left: three ids give x -340, 0 and 340, two give -170
        // and 170. The tiles enter m_iapProducts in the order listed.
        auto row = [&](GameObject* section, std::initializer_list<const char*> ids) {
            const float step = k_tileSize.x + 20;
            float x = -step * static_cast<float>(ids.size() - 1) / 2;
            for (const char* id : ids)
            {
                view->m_iapProducts.emplace_back(MakeTile<IAPProductView>(section, id, {x, -30}, false));
                x += step;
            }
        };
        row(made[1], {"premium_small", "premium_medium", "premium_large"});
        row(made[2], {"credits_small", "credits_large"});
        row(made[3], {"food_small", "food_large"});

        GameObject* packs = made[4];
        // The upper row of the section: booster left, shard tile right, both at y 220 and 20
        // apart. Packs go into m_iapProducts like the other products and into m_packs as well.
        IAPPackView* booster = MakePack(packs, IAPService::k_productBooster, k_packInfoBooster, {-170, 220});
        view->m_iapProducts.emplace_back(booster);
        view->m_packs.emplace_back(booster);
        // The packs for the special vehicles show once one of them is owned.
        GameObject* energy = &ScreenParts::Rect(packs, "EnergyPacks", {k_width, 460}, {0, -250})->GetGameObject();
        // Positions are relative to EnergyPacks, not to the section. Both tiles are also hidden on
        // their own, so a pack appears only when it and the group are switched on.
        for (auto [id, popup, x] : {std::tuple{IAPService::k_productMythical, k_packInfoMythical, -170.0f},
                                    std::tuple{IAPService::k_productTiny, k_packInfoTiny, 170.0f}})
        {
            IAPPackView* pack = MakePack(energy, id, popup, {x, 0});
            view->m_iapProducts.emplace_back(pack);
            view->m_packs.emplace_back(pack);
        }
        energy->SetActive(false);
        view->m_energyObject = energy;

        // Not in m_iapProducts: shards are exchanged, not bought in the store. Its name,
        // description and price are therefore written here, and its request is connected to the
        // view here.
        auto* shards = MakeTile<IAPShardsView>(packs, k_shardTile, {170, 220}, true);
        // Covers the whole tile, buy button included. The information button is created after the
        // cover and so lies over it.
        Platform::UI::Image* cover = ScreenParts::Panel(&shards->GetGameObject(), "Cover", k_tileSize, {}, {0.2f, 0.2f, 0.2f, 0.7f});
        shards->m_cover = &cover->GetGameObject();
        shards->m_minimumText = ScreenParts::Text(&cover->GetGameObject(), "Minimum", "", {300, 120}, {0, 0}, 34);
        shards->SetName(Text("ShopShardTitle"));
        shards->SetDescription(Text("ShopShardDescription"));
        shards->SetPrice(Text("ShopShardExchange"));
        shards->OnPurchaseRequested.Add(view, &ShopView::OnPurchaseRequested);
        Platform::UI::Button* shardInfo = ScreenParts::Button(&shards->GetGameObject(), k_shardInfoButton, "?", {70, 70}, {120, 180}, {0.3f, 0.5f, 0.85f, 1}, 40);
        shardInfo->OnClick.Add([target] {
            if (ShopView* v = target.Get()) v->OnShardInfoTapped();
        });
        view->m_shardPack = shards;

        Platform::UI::Button* close = ScreenParts::Button(layer, ShopView::k_closeButton, Text("ShopClose"), {380, 130}, {0, -820}, k_buyColour, 52);
        view->SetBackButton(close);

        // SetShopView has to come before OnSceneStarted, which returns without a controller when
        // the view is missing. It also makes the view available through OpenShopView.
        auto* director = GameObject::Create("ShopDirector")->AddComponent<ShopLocalDirector>();
        director->SetShopView(view);
        return view;
    }
}
