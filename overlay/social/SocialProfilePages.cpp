// The profile pages' templates: the player's own page, a friend's page, the
// profile card and the picture and flag buttons.
#include "overlay/social/SocialPages.h"

#include "framework/remote/ResourceUtils.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "overlay/core/ui/LanguageItem.h"
#include "overlay/core/ui/LanguagePanel.h"
#include "overlay/social/FriendProfilePageView.h"
#include "overlay/social/GameItem.h"
#include "overlay/social/MessageButtonComponent.h"
#include "overlay/social/ProfilePageController.h"
#include "overlay/social/ProfileItem.h"
#include "overlay/social/ProfilePageView.h"
#include "overlay/social/ProfilePictureItem.h"
#include "overlay/social/ProfileStates.h"
#include "overlay/social/TemplateParts.h"
#include "platform/engine/GameObject.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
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

        // These three colours repeat the values in SocialPages.cpp, so that profile and game cards
        // look alike side by side. Each file has its own copy; change both.
        constexpr Color k_cardColour{1, 1, 1, 1};
        constexpr Color32 k_bodyColour{64, 64, 64, 255};
        constexpr Color32 k_pointsColour{176, 112, 0, 255};
        // The height of the profile item template and also of its holder on the friend's page. The
        // player's own card is built separately and uses the taller constant below.
        constexpr float k_cardHeight = 200;
        constexpr float k_ownCardHeight = 240;
        // Has to equal the height of the game item template built in SocialPages.cpp, because the
        // games lists on the profile pages are made with this number and filled from that
        // template.
        constexpr float k_gameItemHeight = 220;

        // The game texts of these templates.
        constexpr const char* k_keyChangePicture = "ProfileChangePicture";
        constexpr const char* k_keySignIn = "ProfileSignIn";
        constexpr const char* k_keySignOut = "ProfileSignOut";
        constexpr const char* k_keySignedIn = "ProfileSignedIn";
        constexpr const char* k_keySignedOut = "ProfileSignedOut";
        constexpr const char* k_keyCheckMessages = "ProfileCheckMessages";
        constexpr const char* k_keyReadMessages = "ProfileReadMessages";
        constexpr const char* k_keyStatePending = "ProfileStatePending";
        constexpr const char* k_keyStateRequest = "ProfileStateRequest";
        constexpr const char* k_keyRemoveFriend = "FriendRemoveButton";
        constexpr const char* k_keyInviteFriend = "FriendInviteButton";
        constexpr const char* k_keyChallengeFriend = "FriendChallengeButton";

        // A rectangle hanging from the top of its parent, `x` off its centre.
        RectTransform* At(GameObject& parent, const std::string& name, Vector2 size, float top, float x = 0)
        {
            RectTransform* rect = Parts::FromTop(parent, name, size, top);
            // Sets both coordinates again because the position is given as a pair; y is negative
            // since the offset goes down from the top anchor. The language button, with top 280
            // and x 330, ends up at {330, -280}.
            rect->SetAnchoredPosition({x, -top});
            return rect;
        }

        // A rectangle across its parent from `top` to `bottom` below and above its edges.
        RectTransform* Band(GameObject& parent, const std::string& name, float top, float bottom)
        {
            RectTransform* rect = Parts::Stretched(parent, name);
            // Shrinks the stretched rectangle by both distances, then shifts its centre by half
            // their difference. For top 640 and bottom 20 it is 660 shorter and its centre 310
            // lower: the upper edge is at 330 + 310 = 640 below the top, the lower at 330 - 310 =
            // 20 above the bottom. The width leaves 20 on each side.
            rect->SetSizeDelta({-40, -(top + bottom)});
            rect->SetAnchoredPosition({0, (bottom - top) / 2});
            return rect;
        }

        Platform::UI::Button* Clickable(GameObject& object)
        {
            // The object should already have an image, which is what receives the touch; the
            // callers here add one first, clear where nothing should be seen.
            auto* button = object.AddComponent<Platform::UI::Button>();
            return button;
        }

        // The friendship state under a card: a word for a request sent and for one received.
        CoreFramework::StateComponent* FriendshipState(GameObject& card, Vector2 at)
        {
            RectTransform* area = Parts::Element(card, "State", {320, 44}, at);
            // StateDisplay has to fill this pointer, as the ShowIn calls below dereference it. The
            // same pattern returns for the sign-in and message rows.
            CoreFramework::StateObjectActivatorComponent* looks = nullptr;
            CoreFramework::StateComponent* state = Parts::StateDisplay(area->GetGameObject(), &looks);
            // Both captions take the same place, which works because each is tied to a different
            // state and the component holds one state at a time. For friends with neither request
            // open, no word is shown.
            Platform::UI::Label* pending = Parts::Caption(area->GetGameObject(), "Pending", {320, 44}, {}, 32, k_pointsColour, k_keyStatePending);
            Platform::UI::Label* request = Parts::Caption(area->GetGameObject(), "Request", {320, 44}, {}, 32, k_pointsColour, k_keyStateRequest);
            Parts::ShowIn(*looks, ProfileStates::k_pending, pending->GetGameObject());
            Parts::ShowIn(*looks, ProfileStates::k_request, request->GetGameObject());
            return state;
        }

        // The list of a profile's games under the given top.
        GameObject& GamesList(GameObject& root, float top)
        {
            RectTransform* area = Band(root, "Games", top, 20);
            return Parts::ScrollingList(area->GetGameObject(), k_gameItemHeight);
        }

        // A friend's card, or the card of the friend's page.
        ProfileItem* FriendCard(GameObject& root)
        {
            // The root needs its RectTransform before this runs; BuildProfileItem adds it. The
            // friend's page gets its card through the same template, so a change here shows in the
            // friends list and on that page.
            root.AddComponent<Platform::UI::Image>()->SetColor(k_cardColour);
            Platform::UI::Image* picture = Parts::Picture(root, "Picture", {160, 160}, {-370, 0}, {1, 1, 1, 1});
            picture->SetPreserveAspect(true);
            picture->SetRaycastTarget(false);
            Platform::UI::Label* name = Parts::Line(root, "DisplayName", {560, 70}, {40, 40}, 50, Parts::k_titleColour, TextAlignment::Left);
            Platform::UI::Label* score = Parts::Line(root, "Score", {560, 56}, {40, -26}, 36, k_pointsColour, TextAlignment::Left);
            CoreFramework::StateComponent* state = FriendshipState(root, {280, -70});
            // The whole card is its button.
            RectTransform* buttonRect = Parts::Stretched(root, "PictureButton");
            // Clear but touchable, and made after the texts so that a press anywhere on the card
            // reaches it.
            buttonRect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Color::Clear());
            Platform::UI::Button* button = Clickable(buttonRect->GetGameObject());
            auto* item = root.AddComponent<ProfileItem>();
            // The second argument is the name's input field, null here because a friend's name can
            // only be read. The player's own card does the reverse: no label, but a field.
            item->SetParts(name, nullptr, picture, button, score, state);
            return item;
        }
    }

    // --- items ---

    void SocialPages::BuildProfileItem(GameObject& root)
    {
        root.AddComponent<RectTransform>()->SetSizeDelta({Parts::k_width - 24, k_cardHeight});
        // The returned item isn't needed, as the component stays attached to the root.
        FriendCard(root);
    }

    void SocialPages::BuildProfilePictureItem(GameObject& root)
    {
        // The same 150 as the cell size of the grid in BuildProfilePage that holds these items.
        // The picture inside is 130, which leaves a border of 10 in the card's colour.
        root.AddComponent<RectTransform>()->SetSizeDelta({150, 150});
        root.AddComponent<Platform::UI::Image>()->SetColor(k_cardColour);
        Platform::UI::Image* picture = Parts::Picture(root, "Picture", {130, 130}, {}, {1, 1, 1, 1});
        picture->SetPreserveAspect(true);
        picture->SetRaycastTarget(false);
        Platform::UI::Button* button = Clickable(root);
        root.AddComponent<ProfilePictureItem>()->SetParts(picture, button);
    }

    void SocialPages::BuildLanguageItem(GameObject& root)
    {
        // The height matches the flags row in BuildProfilePage, where 64 is what remains of the
        // panel's 120 after its padding.
        root.AddComponent<RectTransform>()->SetSizeDelta({96, 64});
        // Left without a picture or colour of its own; it is here for the flag and to receive the
        // touches of the button added next.
        root.AddComponent<Platform::UI::Image>();
        Clickable(root);
        root.AddComponent<LanguageItem>();
    }

    // --- the player's own page ---

    void SocialPages::BuildProfilePage(GameObject& root, ProfilePageView& view)
    {
        // Collects the parts as they are made and goes to the view in one call at the very end.
        // The profile item, the games holder and the game template go through their own setters
        // instead.
        ProfilePageView::Parts parts;
        // The card: the picture (its button opens the pictures), the name field, the trophies.
        RectTransform* card = At(root, "ProfileItem", {Parts::k_width, k_ownCardHeight}, 20);
        GameObject& cardObject = card->GetGameObject();
        cardObject.AddComponent<Platform::UI::Image>()->SetColor(k_cardColour);
        Platform::UI::Image* picture = Parts::Picture(cardObject, "Picture", {190, 190}, {-360, 0}, {1, 1, 1, 1});
        picture->SetPreserveAspect(true);
        // A child of the picture, so the touch area follows the picture's size and place, and the
        // name field beside it stays free for typing.
        RectTransform* pictureButtonRect = Parts::Stretched(picture->GetGameObject(), "PictureButton");
        pictureButtonRect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Color::Clear());
        Platform::UI::Button* pictureButton = Clickable(pictureButtonRect->GetGameObject());
        Platform::UI::Image* fieldImage = Parts::Picture(cardObject, "InputName", {600, 96}, {100, 46}, Parts::k_fieldColour);
        auto* field = fieldImage->GetGameObject().AddComponent<Platform::UI::InputField>();
        // The limit is on what can be typed; the field's text box is 570 wide inside the 600 of
        // its image, 15 free at each end.
        field->SetCharacterLimit(k_nameCharacterLimit);
        Platform::UI::Label* fieldText = Parts::Line(fieldImage->GetGameObject(), "Text", {570, 90}, {}, 50, Parts::k_titleColour, TextAlignment::Left);
        Platform::UI::Label* placeholder =
            Parts::Line(fieldImage->GetGameObject(), "PlaceholderField", {570, 90}, {}, 46, Parts::k_hintColour, TextAlignment::Left);
        // The field has two labels: one for the typed text and one for the hint shown while it is
        // empty. The hint is also passed on in parts.
        field->SetTextComponent(fieldText);
        field->SetPlaceholder(placeholder);
        Platform::UI::Label* score = Parts::Line(cardObject, "Score", {600, 56}, {100, -36}, 36, k_pointsColour, TextAlignment::Left);
        CoreFramework::StateComponent* state = FriendshipState(cardObject, {100, -90});
        auto* item = cardObject.AddComponent<ProfileItem>();
        // The name label is null because this card shows the name in the field. ProfileItem
        // therefore has to cope with either of the two being absent.
        item->SetParts(nullptr, field, picture, pictureButton, score, state);
        view.SetProfileItem(item);
        parts.displayName = field;
        parts.placeholderField = placeholder;
        // A handle and not a reference is captured, because the item's event may outlive the view;
        // if the view is gone, the selection is ignored. The profile that comes with the event
        // isn't used.
        Platform::Handle<ProfilePageView> target(&view);
        item->OnSelected.Add([target](ProfilePtr) {
            if (ProfilePageView* page = target.Get()) page->OnProfilePanelSelected();
        });

        // Leads to the same view method as selecting the card, so opening and closing the pictures
        // has a single path. Place takes the distance from the top first, then the offset from the
        // centre, and returns the button for Bind to connect.
        parts.changePictureButton = Parts::Bind(Parts::Place(Parts::ButtonWithCaption(root, "ChangePictureButton", {440, 100}, {}, k_keyChangePicture), 280, -250),
                                         view, &ProfilePageView::OnProfilePanelSelected);

        // The language picker: the current flag, which opens the flags of every language.
        RectTransform* language = At(root, "Language", {140, 100}, 280, 330);
        // Set up in two steps: the image, button, atlas and item template now, the panel and its
        // holder at the end of this method, once they exist.
        auto* languages = language->GetGameObject().AddComponent<LanguagePanel>();
        Platform::UI::Image* flag = Parts::Picture(language->GetGameObject(), "LanguageButton", {140, 94}, {}, {1, 1, 1, 1});
        languages->SetLanguageImage(flag);
        languages->SetLanguageButton(Clickable(flag->GetGameObject()));
        // The same atlas that GameItem names for its flags, so a language has one picture on the
        // game cards and in the picker.
        languages->SetLanguagesAtlas(CoreFramework::ResourceUtils::Load<Platform::SpriteAtlas>(GameItem::k_flagsAtlas));
        languages->SetLanguageItemTemplate(k_languageItemTemplate);
        parts.languagesPanel = languages;

        // The platform sign-in: signed in, with sign-out; signed out, with sign-in; nothing without the service.
        RectTransform* google = At(root, "GoogleState", {Parts::k_width, 100}, 400);
        CoreFramework::StateObjectActivatorComponent* googleLooks = nullptr;
        // No state is set here, so neither pair of caption and button is chosen until the
        // component is given one.
        parts.googleStateComponent = Parts::StateDisplay(google->GetGameObject(), &googleLooks);
        Platform::UI::Label* signedIn = Parts::Caption(google->GetGameObject(), "SignedInCaption", {520, 90}, {-210, 0}, 38, k_bodyColour, k_keySignedIn);
        Platform::UI::Button* logout =
            Parts::Bind(Parts::ButtonWithCaption(google->GetGameObject(), "GoogleLogoutButton", {360, 96}, {290, 0}, k_keySignOut, Parts::k_quietButtonColour), view,
                 &ProfilePageView::OnGoogleLogout);
        Platform::UI::Label* signedOut = Parts::Caption(google->GetGameObject(), "SignedOutCaption", {520, 90}, {-210, 0}, 38, k_bodyColour, k_keySignedOut);
        Platform::UI::Button* connect = Parts::Bind(Parts::ButtonWithCaption(google->GetGameObject(), "GoogleConnectButton", {360, 96}, {290, 0}, k_keySignIn), view,
                                             &ProfilePageView::OnGoogleConnect);
        // Each state shows a caption and a button. The two pairs lie on exactly the same places,
        // so an object left out of these four calls would be drawn over the other pair.
        Parts::ShowIn(*googleLooks, ProfilePageController::k_stateGoogleSignedIn, signedIn->GetGameObject());
        Parts::ShowIn(*googleLooks, ProfilePageController::k_stateGoogleSignedIn, logout->GetGameObject());
        Parts::ShowIn(*googleLooks, ProfilePageController::k_stateGoogleSignedOut, signedOut->GetGameObject());
        Parts::ShowIn(*googleLooks, ProfilePageController::k_stateGoogleSignedOut, connect->GetGameObject());
        // The other sign-in of the system is never offered here.
        Platform::UI::Image* facebook = Parts::Place(Parts::Picture(root, "FacebookButton", {360, 96}, {}, Parts::k_quietButtonColour), 400);
        // Built and connected like the other buttons, so that parts has no gaps for the view.
        Parts::Bind(Clickable(facebook->GetGameObject()), view, &ProfilePageView::OnFBConnect);
        parts.facebookButton = &facebook->GetGameObject();
        parts.facebookStateComponent = facebook->GetGameObject().AddComponent<CoreFramework::StateComponent>();
        // Has to stay inactive: it lies at 400, on the Google row, covering -180 to 180, while the
        // Google buttons start at 110, so the two would overlap.
        facebook->GetGameObject().SetActive(false);

        // The inbox: "check" looks for messages, "inbox" reads the first.
        RectTransform* messages = At(root, "MessageButton", {Parts::k_width, 100}, 520);
        CoreFramework::StateObjectActivatorComponent* messageLooks = nullptr;
        CoreFramework::StateComponent* messageState = Parts::StateDisplay(messages->GetGameObject(), &messageLooks);
        // Set before the looks are tied to the states, so the row begins with the check button and
        // not with the inbox.
        messageState->PresetState(MessageButtonComponent::k_stateCheck);
        Platform::UI::Button* check = Parts::Bind(Parts::ButtonWithCaption(messages->GetGameObject(), "CheckMessagesButton", {560, 96}, {}, k_keyCheckMessages),
                                           view, &ProfilePageView::OnSyncMessagesPressed);
        Platform::UI::Button* read = Parts::Bind(Parts::ButtonWithCaption(messages->GetGameObject(), "ReadMessagesButton", {560, 96}, {}, k_keyReadMessages),
                                          view, &ProfilePageView::OnReadMessagePressed);
        // A child of the read button, so it is hidden along with it and needs no state of its own.
        // It ignores touches, so a press on the badge still counts as a press on the button.
        Platform::UI::Image* badge = Parts::Picture(read->GetGameObject(), "Badge", {70, 70}, {240, 0}, {0.85f, 0.3f, 0.25f, 1});
        badge->SetRaycastTarget(false);
        Platform::UI::Label* amount = Parts::Line(badge->GetGameObject(), "MessageAmount", {70, 70}, {}, 38, Parts::k_white, TextAlignment::Center);
        Parts::ShowIn(*messageLooks, MessageButtonComponent::k_stateCheck, check->GetGameObject());
        Parts::ShowIn(*messageLooks, MessageButtonComponent::k_stateInbox, read->GetGameObject());
        // Brings the button in line with the state preset above, so that it shows without waiting
        // for a state change.
        check->GetGameObject().SetActive(true);
        auto* messageButton = messages->GetGameObject().AddComponent<MessageButtonComponent>();
        messageButton->SetMessageAmountLabel(amount);
        // The message button gets the very component that the two looks listen to; changing its
        // state is what switches between checking and reading.
        messageButton->SetStateComponent(messageState);
        parts.messageButton = messageButton;

        // The list fills what is left of the page, from 640 down to 20 above the bottom, so it
        // gives way on shorter pages while the rows above keep their size.
        view.SetGamesHolder(&GamesList(root, 640));
        view.SetGameItemTemplate(k_gameItemTemplate);

        // Over the rows below the change-picture button, which closes them
        // again: the pictures to choose from; and below the flag, the flags.
        RectTransform* pictures = At(root, "ProfilePicturesPanel", {Parts::k_width, 400}, 395);
        pictures->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Parts::k_panelColour);
        RectTransform* holder = Parts::Stretched(pictures->GetGameObject(), "ProfilePicturesHolder");
        auto* grid = holder->GetGameObject().AddComponent<Platform::UI::GridLayoutGroup>();
        // The grid gives each picture this size whatever its own; with the spacing, columns and
        // rows are 174 apart.
        grid->SetCellSize({150, 150});
        grid->SetSpacing({24, 24});
        grid->SetPadding({30, 30, 40, 40});
        // Closed at first; the view gets both the panel, to show and hide, and the holder inside
        // it, to fill.
        pictures->GetGameObject().SetActive(false);
        parts.profilePicturesPanel = &pictures->GetGameObject();
        parts.profilePicturesHolder = &holder->GetGameObject();
        parts.pictureItemTemplate = k_profilePictureItemTemplate;

        // Starts 10 below the flag, which ends at 380, and covers 390 to 510, the whole sign-in
        // row, while it is open.
        RectTransform* list = At(root, "LanguagesPanel", {Parts::k_width, 120}, 390);
        list->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(Parts::k_panelColour);
        RectTransform* flags = Parts::Stretched(list->GetGameObject(), "LanguagesHolder");
        auto* row = flags->GetGameObject().AddComponent<Platform::UI::HorizontalLayoutGroup>();
        row->SetSpacing(16);
        // Sides first, then top and bottom: 120 - 28 - 28 leaves 64, the height of a language
        // item. A taller item needs a taller panel or less padding.
        row->SetPadding({20, 20, 28, 28});
        row->SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        list->GetGameObject().SetActive(false);
        // The second half of the picker's setup. The panel is made this late so that it lies on
        // top of the rows it covers.
        languages->SetLanguagesPanel(&list->GetGameObject());
        languages->SetLanguagesHolder(&flags->GetGameObject());

        // Has to come last: a part filled in after this line might not reach the view.
        view.SetParts(parts);
    }

    // --- a friend's page ---

    void SocialPages::BuildFriendProfilePage(GameObject& root, FriendProfilePageView& view)
    {
        // The friend's page is a shorter stack: the card 20 to 220, the three buttons 250 to 350,
        // the description 370 to 430 and the games from 450.
        RectTransform* holder = At(root, "ProfileItemHolder", {Parts::k_width, k_cardHeight}, 20);
        // The card is stretched to its holder, which makes it the full page width here, 24 wider
        // than the same template in the friends list.
        GameObject* card = CoreFramework::ResourceUtils::LoadAndInstantiate(k_profileItemTemplate, &holder->GetGameObject(), "ProfileItem");
        if (card)
            if (auto* rect = card->GetComponent<RectTransform>()) rect->Stretch();
        // If the template didn't load, the view gets null and the page still shows its buttons and
        // games.
        view.SetProfileItem(card ? card->GetComponent<ProfileItem>() : nullptr);

        Platform::UI::Button* remove = Parts::Bind(Parts::ButtonWithCaption(root, "RemoveFriendObject", {300, 100}, {}, k_keyRemoveFriend, Parts::k_quietButtonColour),
                                            view, &FriendProfilePageView::OnRemovePressed);
        Platform::UI::Button* invite =
            Parts::Bind(Parts::ButtonWithCaption(root, "InviteFriendObject", {300, 100}, {}, k_keyInviteFriend), view, &FriendProfilePageView::OnInvitePressed);
        Platform::UI::Button* challenge = Parts::Bind(Parts::ButtonWithCaption(root, "ChallengeFriendObject", {300, 100}, {}, k_keyChallengeFriend), view,
                                               &FriendProfilePageView::OnChallengePressed);
        // Buttons 300 wide with centres 320 apart: they cover -470 to -170, -150 to 150 and 170 to
        // 470, with gaps of 20. Each keeps its place when another is hidden.
        Parts::Place(remove, 250, -320);
        Parts::Place(invite, 250, 0);
        Parts::Place(challenge, 250, 320);
        Platform::UI::Label* description =
            Parts::Place(Parts::Line(root, "InviteDescription", {Parts::k_width, 60}, {}, 34, k_bodyColour, TextAlignment::Center), 370);
        // The view takes the buttons' objects and not the buttons, since the presses are already
        // bound above and what is left is showing or hiding them. Challenge comes after the
        // description, unlike the order in which they are made; three of the four arguments have
        // the same type, so a swap would compile.
        view.SetParts(&remove->GetGameObject(), &invite->GetGameObject(), description, &challenge->GetGameObject());

        // Starts 20 below the description, whose room stays reserved even while it is empty or
        // hidden.
        view.SetGamesHolder(&GamesList(root, 450));
        view.SetGameItemTemplate(k_gameItemTemplate);
    }
}
