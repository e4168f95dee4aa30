// The templates of the friends page and of the leaderboard page.
#include "overlay/social/SocialPages.h"

#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "overlay/core/ui/NavigationButton.h"
#include "overlay/social/FriendsPageView.h"
#include "overlay/social/LeaderboardPageView.h"
#include "overlay/social/TemplateParts.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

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
        using Parts = TemplateParts;

        // The listing's board: the own line white, the others mint, on dark green.
        constexpr Color k_boardColour{0.16f, 0.33f, 0.2f, 1};
        // Dark enough that the white captions read on it.
        constexpr Color k_tabColour{0.38f, 0.45f, 0.4f, 1};
        constexpr Color k_selectedColour{0.27f, 0.63f, 0.31f, 1};
        constexpr float k_friendItemHeight = 200;
        // The distance from one leaderboard line to the next. The labels are 8 lower than this, 78
        // high, which leaves a gap of 8 between lines.
        constexpr float k_lineHeight = 86;

        // Text keys handed to the caption helpers. The labels made with Line take no key, as their
        // text is not fixed by the template.
        constexpr const char* k_keyOwnCode = "FriendsOwnCode";
        constexpr const char* k_keyAdd = "FriendsAddButton";
        constexpr const char* k_keyShare = "FriendsShareButton";
        constexpr const char* k_keyInvite = "FriendsInviteButton";
        constexpr const char* k_keyRequests = "FriendsRequestsButton";
        constexpr const char* k_keyCodePlaceholder = "FriendsCodePlaceholder";
        constexpr const char* k_keySend = "FriendsSendButton";
        constexpr const char* k_keyClose = "FriendsCloseButton";
        constexpr const char* k_keyEverybody = "LeaderboardEverybody";
        constexpr const char* k_keyFriends = "LeaderboardFriends";
        constexpr const char* k_keyTop10 = "LeaderboardTop10";
        constexpr const char* k_keyAroundMe = "LeaderboardAroundMe";
        constexpr const char* k_keyError = "LeaderboardError";
        constexpr const char* k_keyBoardEmpty = "LeaderboardEmpty";
        constexpr const char* k_keyFriendsEmpty = "FriendsEmpty";

        // A two-state button of the page: green while selected.
        template <class View>
        NavigationButton* Switch(GameObject& root, const std::string& name, Vector2 size, float top, float x, const std::string& key, View& view,
                                 void (View::*method)())
        {
            // Built with an empty position, since Place then sets the distance from the top and
            // the horizontal offset.
            Platform::UI::Button* button = Parts::Place(Parts::ButtonWithCaption(root, name, size, {}, key, k_tabColour), top, x);
            GameObject& object = button->GetGameObject();
            Parts::Bind(button, view, method);
            // Filled in by StateDisplay and needed further down to tie the green fill to the
            // selected state.
            CoreFramework::StateObjectActivatorComponent* looks = nullptr;
            CoreFramework::StateComponent* state = Parts::StateDisplay(object, &looks);
            // Stretched over the button and created after the caption, so it would cover the text
            // if the caption were not moved to the last child place below.
            RectTransform* selected = Parts::Stretched(object, "Selected");
            auto* fill = selected->GetGameObject().AddComponent<Platform::UI::Image>();
            fill->SetColor(k_selectedColour);
            // The fill is only decoration; left as a touch target it would lie in front of the
            // button's own image.
            fill->SetRaycastTarget(false);
            // The caption above the selected look.
            if (GameObject* caption = object.FindDeep("Label")) caption->SetSiblingIndex(object.ChildCount() - 1);
            // Ties the fill to the selected state, so changing the state is enough to switch the
            // look.
            Parts::ShowIn(*looks, NavigationButton::k_stateSelected, selected->GetGameObject());
            // The navigation button gets both the state component and the button, so the page can
            // work with this one object for the look and the press.
            auto* navigation = object.AddComponent<NavigationButton>();
            navigation->SetStateComponent(state);
            navigation->SetButton(button);
            return navigation;
        }
    }

    // Builds the page from the top down: the own code, a row of four buttons, the list and last
    // the code panel that covers part of them. The view receives pointers only to the objects
    // collected in its parts; the other buttons reach it through their bound presses alone.
    void SocialPages::BuildFriendsPage(GameObject& root, FriendsPageView& view)
    {
        // This type belongs to the view and collects pointers for it, whereas the plain Parts used
        // below is the alias for the template helpers.
        FriendsPageView::Parts parts;
        parts.stateComponent = root.AddComponent<CoreFramework::StateComponent>();
        // Caption and code share a middle line: 30 plus half of 70 and 20 plus half of 90 both
        // give 65. Change a height and its top offset together to keep them level.
        Parts::Place(Parts::Caption(root, "OwnCodeCaption", {400, 70}, {}, 40, Parts::k_titleColour, k_keyOwnCode), 30, -270);
        parts.friendCodeText = Parts::Place(Parts::Line(root, "FriendCodeText", {540, 90}, {}, 56, Parts::k_titleColour, TextAlignment::Center), 20, 210);

        // The four buttons of this row are 225 wide and their offsets are 245 apart, from -367.5
        // to 367.5, which leaves gaps of 20. A fifth button or another width needs new offsets for
        // all of them.
        Parts::Bind(Parts::Place(Parts::ButtonWithCaption(root, "OpenFriendCodeButton", {225, 100}, {}, k_keyAdd), 130, -367.5f), view,
             &FriendsPageView::OnOpenFriendCodePressed);
        Parts::Bind(Parts::Place(Parts::ButtonWithCaption(root, "ShareCodeButton", {225, 100}, {}, k_keyShare), 130, -122.5f), view, &FriendsPageView::OnSharePressed);
        Parts::Bind(Parts::Place(Parts::ButtonWithCaption(root, "InviteFriendsButton", {225, 100}, {}, k_keyInvite), 130, 122.5f), view,
             &FriendsPageView::OnInvitePressed);
        Platform::UI::Button* requests =
            Parts::Bind(Parts::Place(Parts::ButtonWithCaption(root, "RequestsButton", {225, 100}, {}, k_keyRequests, {0.85f, 0.5f, 0.2f, 1}), 130, 367.5f), view,
                 &FriendsPageView::OnRequestsPressed);
        Platform::UI::Image* badge = Parts::Picture(requests->GetGameObject(), "Badge", {64, 64}, {96, 40}, {0.85f, 0.3f, 0.25f, 1});
        // Touches on the badge should count for the button beneath it, so the badge takes none
        // itself.
        badge->SetRaycastTarget(false);
        parts.requestsText = Parts::Line(badge->GetGameObject(), "RequestsText", {64, 64}, {}, 36, Parts::k_white, TextAlignment::Center);
        // The view gets the whole button object, so hiding it also hides the badge and its number,
        // which are its children. It starts hidden.
        parts.requestsButton = &requests->GetGameObject();
        requests->GetGameObject().SetActive(false);

        RectTransform* list = Parts::Stretched(root, "Friends");
        // The list is 40 narrower and 280 lower than the page and is moved down by 130. With a
        // centred pivot that leaves 270 above (140 + 130), 10 below (140 - 130) and 20 at each
        // side, so it starts 40 under the button row, which ends at 230.
        list->SetSizeDelta({-40, -280});
        list->SetAnchoredPosition({0, -130});
        parts.friendsHolder = &Parts::ScrollingList(list->GetGameObject(), k_friendItemHeight);
        parts.friendItemTemplate = k_profileItemTemplate;
        // An empty list says so, and how to fill it.
        Platform::UI::Label* empty = Parts::Caption(list->GetGameObject(), "FriendsEmptyText", {880, 200}, {}, 40, Parts::k_titleColour, k_keyFriendsEmpty);
        empty->SetWordWrapping(true);
        // Anchored to the top middle of the list instead of its centre, so the text keeps its
        // distance from the top edge whatever the height of the screen.
        empty->GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        empty->GetRectTransform()->SetAnchoredPosition({0, -140});
        parts.emptyText = &empty->GetGameObject();

        // Over the list: the code field with its send and close buttons.
        RectTransform* panel = Parts::FromTop(root, "FriendCodePanel", {Parts::k_width, 360}, 120);
        GameObject& panelObject = panel->GetGameObject();
        panelObject.AddComponent<Platform::UI::Image>()->SetColor(Parts::k_panelColour);
        // The field spans 40 to 150 inside the panel and the two buttons 200 to 300, which leaves
        // 60 free at the bottom of its 360.
        Platform::UI::Image* fieldImage = Parts::Place(Parts::Picture(panelObject, "InputField", {760, 110}, {}, Parts::k_fieldColour), 40);
        auto* field = fieldImage->GetGameObject().AddComponent<Platform::UI::InputField>();
        // The typed text and the placeholder are children of the field's image and share one size,
        // so the hint stands where the code will appear.
        field->SetTextComponent(Parts::Line(fieldImage->GetGameObject(), "Text", {720, 100}, {}, 54, Parts::k_titleColour, TextAlignment::Center));
        field->SetPlaceholder(Parts::Caption(fieldImage->GetGameObject(), "Placeholder", {720, 100}, {}, 46, Parts::k_hintColour, k_keyCodePlaceholder));
        parts.inputField = field;
        // Unlike the close button, the send button is also kept in the parts, so the view can
        // reach it as well as receive its press.
        parts.addFriendButton = Parts::Bind(Parts::Place(Parts::ButtonWithCaption(panelObject, "AddFriendButton", {400, 100}, {}, k_keySend), 200, -220), view,
                                     &FriendsPageView::OnAddFriendPressed);
        Parts::Bind(Parts::Place(Parts::ButtonWithCaption(panelObject, "CloseFriendCodeButton", {400, 100}, {}, k_keyClose, Parts::k_quietButtonColour), 200, 220), view,
             &FriendsPageView::OnCloseFriendCodePressed);
        // Switched off only after its children are built; the view gets the object itself and can
        // open and close the whole panel with it.
        panelObject.SetActive(false);
        parts.friendCodePanel = &panelObject;
        // Handed over last, when the parts are complete; a pointer set after this call might not
        // reach the view.
        view.SetParts(parts);
    }

    // Builds two rows of switches above a board with a fixed set of text lines. The lines are made
    // once here and passed on in order, so the view has no list items to create or scroll.
    void SocialPages::BuildLeaderboardPage(GameObject& root, LeaderboardPageView& view)
    {
        LeaderboardPageView::Parts parts;
        // The upper pair chooses whose scores are shown, the lower pair which part of the ranking.
        // In both rows the offsets are 480 apart and the width is 460, a gap of 20. The first row
        // ends at 120 and the second starts at 140.
        parts.globalButton = Switch(root, "LeaderboardGlobalButton", {460, 100}, 20, -240, k_keyEverybody, view, &LeaderboardPageView::OnGlobalLeaderboardsPressed);
        parts.friendsButton = Switch(root, "LeaderboardFriendsButton", {460, 100}, 20, 240, k_keyFriends, view, &LeaderboardPageView::OnFriendLeaderboardsPressed);
        parts.top10Tab = Switch(root, "TabPlayerTop10", {460, 90}, 140, -240, k_keyTop10, view, &LeaderboardPageView::OnTop10Pressed);
        parts.localTab = Switch(root, "TabLocalTop10", {460, 90}, 140, 240, k_keyAroundMe, view, &LeaderboardPageView::OnPlayeLocalPressed);

        RectTransform* board = Parts::Stretched(root, "Board");
        // The same insets as the friends list, so the board begins at 270 with a centred pivot, 40
        // under the second row of switches, which ends at 230.
        board->SetSizeDelta({-40, -280});
        board->SetAnchoredPosition({0, -130});
        GameObject& boardObject = board->GetGameObject();
        boardObject.AddComponent<Platform::UI::Image>()->SetColor(k_boardColour);
        parts.title = Parts::Place(Parts::Line(boardObject, "LeaderboardTitle", {900, 80}, {}, 50, Parts::k_white, TextAlignment::Center), 20);
        for (int i = 0; i < k_leaderboardLines; ++i)
        {
            Platform::UI::Label* line = Parts::Place(
                Parts::Line(boardObject, "LeaderboardPositionText" + std::to_string(i), {880, k_lineHeight - 8}, {}, 44, Parts::k_white, TextAlignment::Left),
                120 + k_lineHeight * static_cast<float>(i));
            // Added in loop order, so the index in the parts matches the number in the object's
            // name and the place on the board.
            parts.lines.push_back(line);
        }
        // The error and the empty text have the same size and position, so showing both at once
        // would print one over the other. Both start hidden.
        Platform::UI::Label* error = Parts::Caption(boardObject, "LeaderboardErrorText", {880, 200}, {}, 44, Parts::k_white, k_keyError);
        error->SetWordWrapping(true);
        error->GetGameObject().SetActive(false);
        parts.errorText = &error->GetGameObject();
        Platform::UI::Label* empty = Parts::Caption(boardObject, "LeaderboardEmptyText", {880, 200}, {}, 44, Parts::k_white, k_keyBoardEmpty);
        empty->SetWordWrapping(true);
        empty->GetGameObject().SetActive(false);
        parts.emptyText = &empty->GetGameObject();
        view.SetParts(parts);
    }
}
