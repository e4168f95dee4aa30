/*
 * Registers and drives the popup that asks which of two accounts to keep using. The template
 * builder makes the two choice buttons through the multi-choice base, then adds an ID label for
 * each account and a support button to the panel. Once the popup exists, InitialiseInternal
 * captions the choices, and the two ID setters fill the labels. The other account's ID is also
 * stored as text for the support request.
 */
#include "game/meta/ui/GamePopupAccountClashView.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/TextExtension.h"
#include "game/meta/SettingsController.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        constexpr const char* k_keyButtonCurrent = "ButtonCurrentAccount";
        constexpr const char* k_keyButtonOther = "ButtonOtherAccount";
        constexpr const char* k_keyButtonSupport = "ButtonSupport";
        constexpr Platform::Color32 k_idColour{51, 51, 51, 255};

        // Only x differs between the two labels. At -225 and 225 with a width of 420 they span
        // -435 to -15 and 15 to 435, so they keep 30 apart.
        Platform::UI::Label* IDLabel(Platform::GameObject& panel, const std::string& name, float x)
        {
            Platform::GameObject* object = panel.CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({420, 80});
            rect->SetAnchoredPosition({x, -150});
            auto* label = object->AddComponent<Platform::UI::Label>();
            label->SetFontSize(36);
            label->SetColor(k_idColour);
            label->SetRaycastTarget(false);
            return label;
        }
    }

    void GamePopupAccountClashView::RegisterTemplate()
    {
        // Popups are found by template path plus identifier, so the name registered here must
        // match the one used to queue this popup.
        Platform::Resources::RegisterTemplate(
            std::string(CoreFramework::PopupService::k_popupTemplatesPath) + CoreFramework::PopupIdentifiers::k_gameAccountClash,
            [](Platform::GameObject& root) {
                // These IDs name the choices; InitialiseInternal uses the same two constants to
                // find the buttons it captions.
                auto* view = BuildTemplate<GamePopupAccountClashView>(root, {k_choiceCurrent, k_choiceOther});
                // The labels and the support button hang from the child named "Panel", so it must
                // exist once BuildTemplate has returned.
                Platform::GameObject& panel = *root.Find("Panel");
                view->SetIDLabels(IDLabel(panel, "CurrentID", -225), IDLabel(panel, "OtherID", 225));
                // This caption is fixed while the template is built, unlike those of the choices,
                // which are set when the popup initialises.
                const std::string caption = DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_keyButtonSupport);
                Platform::UI::Button* support = ScreenParts::Button(&panel, k_supportButton, caption, {220, 70}, {310, 320}, {0.45f, 0.55f, 0.6f, 1}, 28);
                // The button may outlive the view, so the click goes through a handle and is
                // dropped once the view is gone.
                Platform::Handle<GamePopupAccountClashView> target(view);
                support->OnClick.Add([target] {
                    if (GamePopupAccountClashView* live = target.Get()) live->OnSupportPressed();
                });
            });
    }

    GamePopupAccountClashView::GamePopupAccountClashView() = default;
    GamePopupAccountClashView::~GamePopupAccountClashView() = default;

    void GamePopupAccountClashView::InitialiseInternal()
    {
        // The base sets itself up first, and the captions are applied to its buttons afterwards.
        PopupMultiChoiceView::InitialiseInternal();
        SetLocalisedButtonText(k_choiceCurrent, k_keyButtonCurrent);
        SetLocalisedButtonText(k_choiceOther, k_keyButtonOther);
    }

    void GamePopupAccountClashView::SetIDLabels(Platform::UI::Label* current, Platform::UI::Label* other)
    {
        m_currentID = current;
        m_otherID = other;
    }

    void GamePopupAccountClashView::SetCurrentID(const std::string& id) { CoreFramework::TextExtension::SafeText(m_currentID.Get(), id); }

    void GamePopupAccountClashView::SetOtherID(const std::string& id)
    {
        // Kept apart from the label, so the support request has the full ID even when there is no
        // label to show it.
        m_extraInfo = id;
        CoreFramework::TextExtension::SafeText(m_otherID.Get(), id);
    }

    // An ID of "abc" sends " Extra info: abc"; before SetOtherID is called only the prefix is
    // sent. Nothing here closes the popup, so the player can still choose afterwards.
    void GamePopupAccountClashView::OnSupportPressed() { SettingsController::RequestSupport(k_extraInfoPrefix + m_extraInfo); }
}
