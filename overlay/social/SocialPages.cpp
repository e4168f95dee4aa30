/*
 * Registers builder functions for the overlay's item templates and page controllers, and builds
 * the game, achievement and cross-promotion items, the games and achievements pages and the two
 * detail pages. Page content is made when a page's factory is called with the page object: the
 * factory adds the view if it is absent, lets the builder fill it, then creates a controller over
 * it. The page builders here work in fixed sizes and end by handing the finished parts to the
 * view. The detail pages load their single cards by template path, so the templates have to be
 * registered before those pages are built.
 */
#include "overlay/social/SocialPages.h"

#include "framework/remote/ImageDownloadComponent.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/ui/AutoGridLayout.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "overlay/core/InfoButtonComponent.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/ui/LocalisedTextUI.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/AchievementDetailPageController.h"
#include "overlay/social/AchievementDetailPageView.h"
#include "overlay/social/AchievementItemView.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AchievementsPageController.h"
#include "overlay/social/AchievementsPageView.h"
#include "overlay/social/CrossPromoView.h"
#include "overlay/social/CurrencyConversionPanel.h"
#include "overlay/social/GameDetailPageController.h"
#include "overlay/social/GameDetailPageView.h"
#include "overlay/social/GameItem.h"
#include "overlay/social/GamesPageController.h"
#include "overlay/social/GamesPageView.h"
#include "overlay/social/FriendProfilePageController.h"
#include "overlay/social/FriendProfilePageView.h"
#include "overlay/social/FriendsPageController.h"
#include "overlay/social/FriendsPageView.h"
#include "overlay/social/LeaderboardPageController.h"
#include "overlay/social/LeaderboardPageView.h"
#include "overlay/social/ProfilePageController.h"
#include "overlay/social/ProfilePageView.h"
#include "overlay/social/TemplateParts.h"
#include "overlay/social/ToastAchievement.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UILayer.h"

#include <string>

namespace DazudodarUvevoro
{
    namespace
    {
        using Platform::Color;
        using Platform::Color32;
        using Platform::GameObject;
        using Platform::Vector2;
        using Platform::UI::RectTransform;
        using Platform::UI::TextAlignment;

        // Two colour types are in use: Color has channels from 0 to 1 and goes to images, Color32
        // has channels from 0 to 255 and goes to label text. The 64 of k_bodyColour would be about
        // 0.25 as a Color, so values can't be copied from one to the other unchanged.
        constexpr Color k_cardColour{1, 1, 1, 1};
        constexpr Color k_buttonColour = TemplateParts::k_buttonColour;
        constexpr Color k_barBackColour{0.85f, 0.82f, 0.74f, 1};
        constexpr Color k_barColour{0.95f, 0.7f, 0.2f, 1};
        constexpr Color k_lockedColour{0.9f, 0.88f, 0.84f, 1};
        constexpr Color k_unlockedColour{1.0f, 0.93f, 0.7f, 1};
        constexpr Color32 k_bodyColour{64, 64, 64, 255};
        constexpr Color32 k_pointsColour{176, 112, 0, 255};
        constexpr Color32 k_white = TemplateParts::k_white;
        constexpr float k_width = TemplateParts::k_width;
        constexpr float k_achievementItemHeight = 210;
        // Used both for the item template and for the places that hold one, so the store button
        // and the description on the game detail page move with it. SocialProfilePages.cpp keeps
        // its own constant of the same value for its games lists; change the two together.
        constexpr float k_gameItemHeight = 220;
        // Covers only part of the points panel: BuildAchievementsPage adds 200 for the conversion
        // block, which makes the panel 410 high.
        constexpr float k_panelHeight = 210;

        // The helpers down to ScrollingList only forward to TemplateParts, so a change to how a
        // rectangle or a line is laid out belongs there and reaches the profile pages too.
        RectTransform* Stretched(GameObject& parent, const std::string& name) { return TemplateParts::Stretched(parent, name); }

        RectTransform* FromTop(GameObject& parent, const std::string& name, Vector2 size, float below)
        {
            return TemplateParts::FromTop(parent, name, size, below);
        }

        Platform::UI::Label* Line(GameObject& parent, const std::string& name, Vector2 size, Vector2 at, float fontSize, Color32 colour,
                                  TextAlignment alignment)
        {
            return TemplateParts::Line(parent, name, size, at, fontSize, colour, alignment);
        }

        // The item height passed in should be that of the template the list will hold, as the
        // callers below do: 220 for game items, 210 for achievements.
        GameObject& ScrollingList(GameObject& area, float itemHeight) { return TemplateParts::ScrollingList(area, itemHeight); }

        // Makes a table entry for one page type: the controller's type and a factory that builds
        // the content on demand. The builder is captured as a plain function pointer, so the entry
        // stays usable after this call returns. Controller has to derive from PageController,
        // since the factory returns it as one, and View has to be a component that can be added
        // without arguments.
        template <class Controller, class View>
        OverlayLocalDirector::PageControllerClass Page(void (*build)(GameObject&, View&))
        {
            return {typeid(Controller), [build](CoreFramework::LocalDirector* director, PageView* page) -> std::shared_ptr<PageController> {
                        // Without a page object there is nowhere to put content, so the caller
                        // gets a null controller and has to expect it.
                        if (!page) return nullptr;
                        GameObject& root = page->GetGameObject();
                        // The view's presence marks the page as built. A second call for the same
                        // page object finds it, skips the builder and makes a new controller over
                        // the old content; without this test the content would be laid down twice.
                        View* view = root.GetComponent<View>();
                        if (!view)
                        {
                            // The view has to be on the object before the builder runs, because
                            // the builder takes it by reference and stores the parts in it.
                            view = root.AddComponent<View>();
                            build(root, *view);
                        }
                        return CoreFramework::Controller::Create<Controller>(director, view);
                    }};
        }
    }

    void SocialPages::Register()
    {
        // Templates go first because the page builders find the items by path.
        RegisterTemplates();
        RegisterPageControllers();
    }

    void SocialPages::RegisterTemplates()
    {
        // BuildCrossPromo, BuildGameDetailPage and BuildAchievementDetailPage load this path
        // themselves, so its entry has to be in place before any of them runs.
        Platform::Resources::RegisterTemplate(k_gameItemTemplate, &BuildGameItem);
        Platform::Resources::RegisterTemplate(k_achievementItemTemplate, &BuildAchievementItem);
        Platform::Resources::RegisterTemplate(k_crossPromoTemplate, &BuildCrossPromo);
        Platform::Resources::RegisterTemplate(k_profileItemTemplate, &BuildProfileItem);
        Platform::Resources::RegisterTemplate(k_profilePictureItemTemplate, &BuildProfilePictureItem);
        Platform::Resources::RegisterTemplate(k_languageItemTemplate, &BuildLanguageItem);
        // One toast builder serves both identifiers, so a change to the toast's look shows in both
        // popups.
        ToastAchievement::RegisterTemplate(CoreFramework::PopupIdentifiers::k_toastAchievement);
        ToastAchievement::RegisterTemplate(CoreFramework::PopupIdentifiers::k_toastGameAchievement);
    }

    void SocialPages::RegisterPageControllers()
    {
        // A reference to the overlay's own table, which is written here in spite of its
        // constant-like name. Each line assigns its slot, so running this again replaces the
        // entries and doesn't add to them. The view type named in an entry has to match the
        // builder's second parameter, or the line won't compile.
        auto& pages = OverlayLocalDirector::k_pageControllers;
        pages[PageType::Profile] = Page<ProfilePageController, ProfilePageView>(&BuildProfilePage);
        pages[PageType::Friends] = Page<FriendsPageController, FriendsPageView>(&BuildFriendsPage);
        pages[PageType::Leaderboard] = Page<LeaderboardPageController, LeaderboardPageView>(&BuildLeaderboardPage);
        pages[PageType::FriendProfile] = Page<FriendProfilePageController, FriendProfilePageView>(&BuildFriendProfilePage);
        pages[PageType::Games] = Page<GamesPageController, GamesPageView>(&BuildGamesPage);
        pages[PageType::Achievements] = Page<AchievementsPageController, AchievementsPageView>(&BuildAchievementsPage);
        pages[PageType::GameDetail] = Page<GameDetailPageController, GameDetailPageView>(&BuildGameDetailPage);
        pages[PageType::AchievementDetail] = Page<AchievementDetailPageController, AchievementDetailPageView>(&BuildAchievementDetailPage);
    }

    // --- items ---

    void SocialPages::BuildGameItem(GameObject& root)
    {
        auto* rect = root.AddComponent<RectTransform>();
        rect->SetSizeDelta({k_width - 24, k_gameItemHeight});
        root.AddComponent<Platform::UI::Image>()->SetColor(k_cardColour);
        // The card's columns, with places measured from centres: the picture covers -440 to -260,
        // the name and score -220 to 340 and the flag 368 to 432. Widening one means moving its
        // neighbour.
        Platform::UI::Image* picture = TemplateParts::Picture(root, "Picture", {180, 180}, {-350, 0}, {1, 1, 1, 1});
        picture->SetPreserveAspect(true);
        picture->SetRaycastTarget(false);
        auto* download = picture->GetGameObject().AddComponent<CoreFramework::ImageDownloadComponent>();
        download->SetImage(picture);
        Platform::UI::Label* name = Line(root, "Name", {560, 80}, {60, 40}, 54, TemplateParts::k_titleColour, TextAlignment::Left);
        Platform::UI::Label* score = Line(root, "Score", {560, 60}, {60, -40}, 38, k_pointsColour, TextAlignment::Left);
        Platform::UI::Image* flag = TemplateParts::Picture(root, "Flag", {64, 40}, {400, 70}, {1, 1, 1, 1});
        flag->SetRaycastTarget(false);
        // The whole card is its button.
        RectTransform* buttonRect = Stretched(root, "Button");
        // A clear image draws nothing but still gives the button an area to be touched. It is made
        // after the picture, texts and flag and so lies over them.
        buttonRect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Color::Clear());
        auto* button = buttonRect->GetGameObject().AddComponent<Platform::UI::Button>();
        auto* item = root.AddComponent<GameItem>();
        // Name and score are both labels, so swapping them would still compile; the order is name,
        // download, button, score, flag.
        item->SetParts(name, download, button, score, flag);
    }

    void SocialPages::BuildAchievementItem(GameObject& root)
    {
        auto* rect = root.AddComponent<RectTransform>();
        rect->SetSizeDelta({k_width - 24, k_achievementItemHeight});
        auto* background = root.AddComponent<Platform::UI::Image>();
        background->SetColor(k_lockedColour);
        // The unlocked look: a warm card with a gold edge.
        RectTransform* glow = Stretched(root, "Unlocked");
        // Covers the locked background completely, so showing or hiding this one object changes
        // the card's look. It is made before the picture and the texts so that they are drawn over
        // it.
        glow->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_unlockedColour);
        glow->GetGameObject().GetComponent<Platform::UI::Image>()->SetRaycastTarget(false);
        RectTransform* edge = TemplateParts::Element(glow->GetGameObject(), "Edge", {0, 10}, {});
        // Anchored to both bottom corners, with a width of 0 beyond them: the strip is as wide as
        // the card at any size and 10 high, growing upward from the bottom edge because of the
        // pivot.
        edge->SetAnchors({0, 0}, {1, 0});
        edge->SetPivot({0.5f, 0});
        Platform::UI::Image* edgeImage = edge->GetGameObject().AddComponent<Platform::UI::Image>();
        edgeImage->SetColor(k_barColour);
        edgeImage->SetRaycastTarget(false);

        Platform::UI::Image* picture = TemplateParts::Picture(root, "Picture", {160, 160}, {-370, 0}, {1, 1, 1, 1});
        picture->SetPreserveAspect(true);
        picture->SetRaycastTarget(false);
        // Each item takes its own copy of this material when it shows its achievement.
        picture->SetMaterial(std::make_shared<Platform::Material>(Platform::Material::k_shaderEffect));
        auto* download = picture->GetGameObject().AddComponent<CoreFramework::ImageDownloadComponent>();
        download->SetImage(picture);

        // Texts and bar share their edges. The name runs from -280 to 120 and the reward from 135
        // to 435; the description and the bar run from -280 to 240 and the progress text from 265
        // to 435. Keep these in step when changing a width, as each is given by its centre.
        Platform::UI::Label* name = Line(root, "Name", {400, 64}, {-80, 58}, 46, TemplateParts::k_titleColour, TextAlignment::Left);
        Platform::UI::Label* description = Line(root, "Description", {520, 70}, {-20, -2}, 32, k_bodyColour, TextAlignment::Left);
        description->SetWordWrapping(true);
        Platform::UI::Label* reward = Line(root, "Reward", {300, 60}, {285, 58}, 36, k_pointsColour, TextAlignment::Right);

        RectTransform* bar = TemplateParts::Element(root, "ProgressBar", {520, 30}, {-20, -66});
        bar->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_barBackColour);
        RectTransform* fillRect = Stretched(bar->GetGameObject(), "Fill");
        auto* fill = fillRect->GetGameObject().AddComponent<Platform::UI::Image>();
        fill->SetColor(k_barColour);
        // The fill keeps the full size of the bar and is drawn only in part, from the image's fill
        // amount: at 0.5 it would show 260 of the 520 units. The item receives this image to show
        // progress with.
        fill->SetFillMethod(Platform::UI::Image::FillMethod::Horizontal);
        fill->SetRaycastTarget(false);
        Platform::UI::Label* progress = Line(root, "Progress", {170, 50}, {350, -66}, 36, TemplateParts::k_titleColour, TextAlignment::Right);

        auto* state = root.AddComponent<CoreFramework::StateComponent>();
        auto* looks = root.AddComponent<CoreFramework::StateObjectActivatorComponent>();
        looks->SetStateComponent(state);
        // Ties the glow to the unlocked state alone. The locked look needs no entry, being what is
        // left when the glow is hidden.
        looks->AddStateContainer({AchievementItemView::k_stateUnlocked, true, {Platform::Handle<GameObject>(&glow->GetGameObject())}});
        // A new item starts with the locked look, before it has been given an achievement.
        glow->GetGameObject().SetActive(false);
        auto* button = root.AddComponent<Platform::UI::Button>();
        auto* item = root.AddComponent<AchievementItemView>();
        // Progress, name, description and reward are four labels in a row, so the compiler won't
        // notice if two of them change places.
        item->SetParts(download, fill, progress, name, description, reward, state, button);
    }

    void SocialPages::BuildCrossPromo(GameObject& root)
    {
        auto* rect = root.AddComponent<RectTransform>();
        rect->SetSizeDelta({k_width - 24, k_gameItemHeight});
        // Reuses the game item template as a child, so the promotion card follows any change to
        // BuildGameItem. If the template can't be loaded the root is left with its size and view
        // but no card.
        GameObject* card = CoreFramework::ResourceUtils::LoadAndInstantiate(k_gameItemTemplate, &root, "Game");
        if (card)
            if (auto* cardRect = card->GetComponent<RectTransform>()) cardRect->Stretch();
        root.AddComponent<CrossPromoView>();
    }

    // --- pages ---

    void SocialPages::BuildGamesPage(GameObject& root, GamesPageView& view)
    {
        RectTransform* area = Stretched(root, "Games");
        // On a stretched rectangle a size of -40 means 40 less than the parent, which leaves 20
        // free on each side.
        area->SetSizeDelta({-40, -40});
        view.SetHolder(&ScrollingList(area->GetGameObject(), k_gameItemHeight));
        // The view gets the template's path and not a finished item; the list starts empty.
        view.SetItemTemplate(k_gameItemTemplate);
    }

    void SocialPages::BuildGameDetailPage(GameObject& root, GameDetailPageView& view)
    {
        // The holder takes up 30 to 250 below the page's top, and the card is stretched to fill
        // it. It carries the name that scripts look for, while the store button itself sits in the
        // separate holder below.
        RectTransform* holder = FromTop(root, k_storeButton, {k_width - 24, k_gameItemHeight}, 30);
        GameObject* card = CoreFramework::ResourceUtils::LoadAndInstantiate(k_gameItemTemplate, &holder->GetGameObject(), "Game");
        // Stays null when the template fails to load or has no GameItem; the rest of the page is
        // still built and the view receives the null.
        GameItem* item = card ? card->GetComponent<GameItem>() : nullptr;
        if (card)
            if (auto* cardRect = card->GetComponent<RectTransform>()) cardRect->Stretch();
        // The store button's holder: the card's button sits in it, with its caption.
        RectTransform* store = TemplateParts::Element(root, "StoreButtonHolder", {420, 120}, {0, -30 - k_gameItemHeight - 90});
        store->SetAnchors({0.5f, 1}, {0.5f, 1});
        store->SetPivot({0.5f, 1});
        Platform::UI::Button* storeButton = TemplateParts::ButtonWithCaption(store->GetGameObject(), "Button", {420, 120}, {}, k_keyStoreButton);
        // Keeps the item's own labels, picture and flag but swaps its button for the store button.
        // This comes before the card's own button is destroyed, so the item isn't left pointing at
        // a dead one.
        if (item) item->SetParts(item->NameLabel(), card->GetComponentInChildren<CoreFramework::ImageDownloadComponent>(true), storeButton,
                                 item->ScoreLabel(), item->LanguageImage());
        // The button covering the card is removed, so that the card itself no longer reacts and
        // only the store button does. The search runs inside the card, where the store button,
        // though also named "Button", can't be found.
        if (card)
            if (GameObject* own = card->FindDeep("Button")) Platform::Object::Destroy(own);

        RectTransform* area = Stretched(root, "Description");
        // The area is 510 shorter than the page and its centre sits 235 lower, so it runs from 255
        // + 235 = 490 below the top, 30 under the store button, to 255 - 235 = 20 above the
        // bottom.
        area->SetSizeDelta({-80, -(k_gameItemHeight + 290)});
        area->SetAnchoredPosition({0, -(k_gameItemHeight + 250) / 2});
        // Clips the text to the area; scrolled text would otherwise run over the store button and
        // the card.
        area->GetGameObject().AddComponent<Platform::UI::RectMask>();
        auto* scroll = area->GetGameObject().AddComponent<Platform::UI::ScrollView>();
        scroll->SetHorizontal(false);
        RectTransform* text = FromTop(area->GetGameObject(), "Text", {k_width - 80, 900}, 0);
        scroll->SetContent(text);
        scroll->SetViewport(area);
        auto* description = text->GetGameObject().AddComponent<Platform::UI::Label>();
        description->SetFontSize(40);
        description->SetColor(k_bodyColour);
        description->SetAlignment(TextAlignment::TopLeft);
        description->SetWordWrapping(true);
        description->SetRaycastTarget(false);
        // The store button's whole holder is passed, so hiding it takes the button and its caption
        // together.
        view.SetParts(item, description, scroll, &store->GetGameObject());
    }

    void SocialPages::BuildAchievementsPage(GameObject& root, AchievementsPageView& view)
    {
        // The panel along the page's top: the points held and the count, then the conversion.
        RectTransform* panel = FromTop(root, "PointsPanel", {k_width, k_panelHeight + 200}, 10);
        // Places in this panel are centres. Held covers 120 to 200, the count 60 to 120 and the
        // conversion block -190 to 10, within the panel's half height of 205.
        Platform::UI::Label* held = Line(panel->GetGameObject(), "Held", {560, 80}, {-180, 160}, 52, k_pointsColour, TextAlignment::Left);
        Platform::UI::Label* count = Line(panel->GetGameObject(), "Count", {560, 60}, {-180, 90}, 38, TemplateParts::k_titleColour, TextAlignment::Left);
        Platform::UI::Image* infoImage = TemplateParts::Picture(panel->GetGameObject(), "InfoButton", {90, 90}, {420, 130}, k_buttonColour);
        auto* infoButton = infoImage->GetGameObject().AddComponent<Platform::UI::Button>();
        Line(infoImage->GetGameObject(), "Label", {90, 90}, {}, 56, k_white, TextAlignment::Center)->SetText("i");
        auto* info = infoImage->GetGameObject().AddComponent<InfoButtonComponent>();
        // What the points are and how they convert; the page says less where conversion is off.
        info->m_infoBodies = {LocalisedTextIdentifiers::k_frameworkTutorialAP};
        // The handler keeps a handle and not the bare pointer, so a press that comes after the
        // component has been destroyed finds null and does nothing.
        Platform::Handle<InfoButtonComponent> infoHandle(info);
        infoButton->OnClick.Add([infoHandle] {
            if (InfoButtonComponent* target = infoHandle.Get()) target->OnPressed();
        });

        RectTransform* conversion = TemplateParts::Element(panel->GetGameObject(), "Conversion", {k_width, 200}, {0, -90});
        conversion->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(TemplateParts::k_panelColour);
        // Goes to the view next to the conversion's object, so the block can be treated as one
        // group.
        auto* group = conversion->GetGameObject().AddComponent<Platform::UILayer>();
        Platform::UI::Label* convertLine = Line(conversion->GetGameObject(), "Line", {620, 60}, {-150, 55}, 36, TemplateParts::k_titleColour, TextAlignment::Left);
        RectTransform* sliderRect = TemplateParts::Element(conversion->GetGameObject(), k_slider, {620, 50}, {-150, -35});
        sliderRect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_barBackColour);
        auto* slider = sliderRect->GetGameObject().AddComponent<Platform::UI::Slider>();
        RectTransform* sliderFill = Stretched(sliderRect->GetGameObject(), "Fill");
        Platform::UI::Image* sliderFillImage = sliderFill->GetGameObject().AddComponent<Platform::UI::Image>();
        sliderFillImage->SetColor(k_barColour);
        sliderFillImage->SetRaycastTarget(false);
        // The slider is given the fill and handle rectangles to move. Both ignore touches, which
        // therefore reach the slider's own image behind them.
        slider->SetFillRect(sliderFill);
        RectTransform* handle = TemplateParts::Element(sliderRect->GetGameObject(), "Handle", {40, 70}, {});
        Platform::UI::Image* handleImage = handle->GetGameObject().AddComponent<Platform::UI::Image>();
        handleImage->SetColor(k_buttonColour);
        handleImage->SetRaycastTarget(false);
        slider->SetHandleRect(handle);
        Platform::UI::Button* convert = TemplateParts::ButtonWithCaption(conversion->GetGameObject(), k_convertButton, {260, 120}, {330, -10}, k_keyConvertButton);

        auto* currency = panel->GetGameObject().AddComponent<CurrencyConversionPanel>();
        // The order is conversion line, count, held: three labels that would still compile if
        // swapped, showing the points in the wrong place.
        currency->SetParts(slider, convert, convertLine, count, held);

        // The list below, its top at the anchor the conversion leaves it.
        RectTransform* list = TemplateParts::Element(root, "Achievements", {-40, 0}, {});
        // The top edge is a fraction of the page's height and not a distance, starting at the
        // value for a page without conversion. The view also gets this rectangle, so the edge can
        // be moved later.
        list->SetAnchors({0, 0}, {1, AchievementsPageView::k_anchorNoConversion});
        list->SetPivot({0.5f, 0});
        GameObject& holder = ScrollingList(list->GetGameObject(), k_achievementItemHeight);
        view.SetParts(currency, &holder, list, k_achievementItemTemplate, &conversion->GetGameObject(), group, info);
    }

    void SocialPages::BuildAchievementDetailPage(GameObject& root, AchievementDetailPageView& view)
    {
        RectTransform* itemHolder = FromTop(root, "Achievement", {k_width - 24, k_achievementItemHeight}, 40);
        GameObject* item = CoreFramework::ResourceUtils::LoadAndInstantiate(k_achievementItemTemplate, &itemHolder->GetGameObject(), "Item");
        if (item)
            if (auto* rect = item->GetComponent<RectTransform>()) rect->Stretch();
        // Starts at 80 + 210 = 290; the achievement above covers 40 to 250, which leaves the same
        // gap of 40 between the two cards as above the first.
        RectTransform* gameHolder = FromTop(root, "Game", {k_width - 24, k_gameItemHeight}, 80 + k_achievementItemHeight);
        GameObject* card = CoreFramework::ResourceUtils::LoadAndInstantiate(k_gameItemTemplate, &gameHolder->GetGameObject(), "Card");
        if (card)
            if (auto* rect = card->GetComponent<RectTransform>()) rect->Stretch();
        // Either card may be missing on its own if its template didn't load, so the view has to
        // accept null for both.
        view.SetParts(item ? item->GetComponent<AchievementItemView>() : nullptr, card ? card->GetComponent<GameItem>() : nullptr);
    }
}
