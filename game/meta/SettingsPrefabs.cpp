/*
 * Builds the settings screen's object tree and wires its controls to the SettingsView on the same
 * layer. A press goes from a toggle or button through a handle into a method of the view, and
 * nothing here decides what the press means. The view is added before the controls, since their
 * callbacks need its handle and it stores pointers to several of them. The director comes last and
 * receives a view whose fields are already filled.
 */
#include "game/meta/SettingsPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "game/meta/SettingsLocalDirector.h"
#include "game/meta/ui/SettingsView.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/Toggle.h"

namespace Murro
{
    namespace
    {
        using DazudodarUvevoro::LocalisationExtension;
        using Platform::GameObject;

        // Fill colours of the controls. k_button is the default of the Button helper below, while
        // k_link sets the link and unlink buttons apart from the rest.
        constexpr Platform::Color k_button{0.27f, 0.5f, 0.63f, 1};
        constexpr Platform::Color k_toggle{0.35f, 0.45f, 0.4f, 1};
        constexpr Platform::Color k_link{0.3f, 0.6f, 0.35f, 1};

        // A toggle with its caption; its mark shows while it is on.
        Platform::UI::Toggle* Toggle(GameObject* parent, const char* name, const char* captionKey, float x, float y)
        {
            Platform::UI::RectTransform* rect = ScreenParts::Rect(parent, name, {300, 150}, {x, y});
            rect->GetGameObject().AddComponent<Platform::UI::Image>()->SetColor(k_toggle);
            auto* toggle = rect->GetGameObject().AddComponent<Platform::UI::Toggle>();
            Platform::UI::Image* on = ScreenParts::Panel(&rect->GetGameObject(), "On", {300, 14}, {0, -68}, {1, 0.85f, 0.3f, 1});
            // The mark is decoration only: kept out of hit tests, it leaves the press to the
            // toggle's own image underneath.
            on->SetRaycastTarget(false);
            toggle->SetGraphic(on);
            // Sets the starting value without raising the change event, so building the screen
            // cannot pass for a choice of the player.
            toggle->SetIsOnWithoutNotify(false);
            ScreenParts::Text(&rect->GetGameObject(), "Label", LocalisationExtension::LocaliseGame(captionKey), {290, 130}, {0, 6}, 32);
            return toggle;
        }

        // A button whose click raises the view's press of the same name.
        Platform::UI::Button* Button(GameObject* parent, const char* name, const char* captionKey, Platform::Vector2 position,
                                     Platform::Handle<SettingsView> view, void (SettingsView::*press)(), Platform::Color colour = k_button)
        {
            const std::string caption = LocalisationExtension::LocaliseGame(captionKey);
            Platform::UI::Button* button = ScreenParts::Button(parent, name, caption, {460, 120}, position, colour, 34);
            // The callback holds a handle instead of a raw pointer, so a click that arrives after
            // the view is destroyed finds null and does nothing. The member pointer lets one
            // helper serve many buttons: given &SettingsView::OnRatePressed, a click calls
            // OnRatePressed on the live view.
            button->OnClick.Add([view, press] {
                if (SettingsView* live = view.Get()) (live->*press)();
            });
            return button;
        }
    }

    SettingsLocalDirector* SettingsPrefabs::BuildScene()
    {
        GameObject* layer = ScreenParts::Layer("SettingsCanvas", 18, true);
        // A page of its own: nothing of the scene under it shows through.
        layer->AddComponent<Platform::UI::CoversScreen>();
        // Size and position are left empty because Stretch then fits the shade to the layer. Its
        // alpha is 1, which makes it a solid backdrop and not a tint.
        Platform::UI::Image* shade = ScreenParts::Panel(layer, "Shade", {}, {}, {0.12f, 0.16f, 0.2f, 1});
        shade->GetRectTransform()->Stretch();
        ScreenParts::Text(layer, "Title", LocalisationExtension::LocaliseGame("SettingsTitle"), {900, 100}, {0, 860}, 56);

        // The animation stays still until the controller exists: the view
        // starts it, and it enters "Idle" after its intro on its own.
        auto* animator = layer->AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(SettingsView::k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        animator->SetEnabled(false);
        auto* view = layer->AddComponent<SettingsView>();
        view->SetFSMAnimator(animator);
        // This handle is copied into the press callbacks below, so each of them checks for itself
        // that the view still exists.
        Platform::Handle<SettingsView> target(view);

        ScreenParts::Text(layer, "PlayerIDCaption", LocalisationExtension::LocaliseGame("SettingsPlayerIDCaption"), {360, 70}, {-300, 720}, 34);
        // Created empty; the view keeps the pointer so that the value can be filled in later. The
        // version text below works the same way.
        view->m_playfabIDText = ScreenParts::Text(layer, k_playerIDText, "", {600, 70}, {180, 720}, 34);
        ScreenParts::Text(layer, "VersionCaption", LocalisationExtension::LocaliseGame("SettingsVersionCaption"), {360, 70}, {-300, 640}, 34);
        view->m_versionText = ScreenParts::Text(layer, k_versionText, "", {600, 70}, {180, 640}, 34);

        Platform::UI::Toggle* music = Toggle(layer, k_musicToggle, "SettingsMusicMuted", -340, 460);
        // On means muted here, as the caption key says, so true asks for silence. The
        // sound-effects toggle follows the same rule.
        music->OnValueChanged.Add([target](bool isOn) {
            if (SettingsView* live = target.Get()) live->OnMusicPressed(isOn);
        });
        view->m_musicToggle = music;
        Platform::UI::Toggle* sfx = Toggle(layer, k_sfxToggle, "SettingsSFXMuted", 0, 460);
        sfx->OnValueChanged.Add([target](bool isOn) {
            if (SettingsView* live = target.Get()) live->OnSFXPressed(isOn);
        });
        view->m_sfxToggle = sfx;
        Platform::UI::Toggle* graphics = Toggle(layer, k_graphicsToggle, "SettingsGraphicsHigh", 340, 460);
        // The new value is dropped: the view learns that the graphics toggle changed, but not to
        // which side.
        graphics->OnValueChanged.Add([target](bool) {
            if (SettingsView* live = target.Get()) live->OnGraphicsPressed();
        });
        view->m_graphicsToggle = graphics;

        // The eight buttons form two columns 500 apart and rows 150 apart. At 460 by 120 each,
        // that leaves gaps of 40 across and 30 down, so a larger button needs new positions too.
        Button(layer, k_supportButton, "SettingsSupport", {-250, 240}, target, &SettingsView::OnSupportPressed);
        Button(layer, k_inviteButton, "SettingsInvite", {250, 240}, target, &SettingsView::OnInvitePressed);
        Button(layer, k_rateButton, "SettingsRate", {-250, 90}, target, &SettingsView::OnRatePressed);
        Button(layer, k_gamesButton, "SettingsGames", {250, 90}, target, &SettingsView::OnGamesPressed);
        Button(layer, k_profileButton, "SettingsProfile", {-250, -60}, target, &SettingsView::OnProfilePressed);
        Button(layer, k_achievementsButton, "SettingsAchievements", {250, -60}, target, &SettingsView::OnAchievementsPressed);
        Button(layer, k_facebookButton, "SettingsFacebook", {-250, -210}, target, &SettingsView::OnFacebookPressed);
        Button(layer, k_privacyButton, "SettingsPrivacy", {250, -210}, target, &SettingsView::OnPrivacyPolicyPressed);

        // Link and unlink each sit in a holder at the same place, and the view switches whole
        // holders. With both active, the two buttons would lie on top of each other.
        GameObject* linkHolder = &ScreenParts::Rect(layer, k_linkHolder, {460, 120}, {0, -420})->GetGameObject();
        Button(linkHolder, k_linkButton, "SettingsLink", {0, 0}, target, &SettingsView::OnSocialLinkPressed, k_link);
        view->m_socialLinkHolder = linkHolder;
        GameObject* unlinkHolder = &ScreenParts::Rect(layer, k_unlinkHolder, {460, 120}, {0, -420})->GetGameObject();
        Button(unlinkHolder, k_unlinkButton, "SettingsUnlink", {0, 0}, target, &SettingsView::OnSocialUnlinkPressed, k_link);
        view->m_socialUnlinkHolder = unlinkHolder;
        // The screen starts on the link side, with the unlink holder hidden until the view is told
        // otherwise.
        unlinkHolder->SetActive(false);

        // Made without the Button helper because the view takes this button itself through
        // SetBackButton. Its caption is a cross sign, which needs no text key.
        Platform::UI::Button* back = ScreenParts::Button(layer, k_backButton, "\u2715", {130, 130}, {450, 880}, {0.8f, 0.36f, 0.27f, 1}, 60);
        view->SetBackButton(back);

        // The director lives on an object of its own, outside the canvas, and is given its view
        // before BuildScene returns.
        auto* director = GameObject::Create("SettingsDirector")->AddComponent<SettingsLocalDirector>();
        director->SetView(view);
        return director;
    }
}
