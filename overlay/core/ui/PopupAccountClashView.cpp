/*
 * Builds the popup that sets two accounts side by side and fills in their texts. RegisterTemplate
 * stores a builder under the popup's template path; the builder makes the frame, four side labels
 * and two buttons, then hands them to a view on the root object. Initialise later writes the two
 * accounts into the labels that SetSideLabels stored, so it has to run on a view whose labels are
 * already set.
 */
#include "overlay/core/ui/PopupAccountClashView.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/ServerDataService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace DazudodarUvevoro
{
    namespace
    {
        constexpr Platform::Vector2 k_panelSize{1000, 1100};
        // Distance of each column's centre from the panel's middle. With labels 440 wide, the left
        // column spans -460 to -20 and the right one 20 to 460, inside the panel's half width of
        // 500.
        constexpr float k_sideOffset = 240;
        constexpr Platform::Color32 k_sideHeaderColour{38, 77, 51, 255};
        constexpr Platform::Color32 k_sideBodyColour{51, 51, 51, 255};

        // Makes one text of a side as a new child of the panel. It shapes the rectangle before
        // adding the label and returns the label for the view to keep.
        Platform::UI::Label* SideLabel(Platform::GameObject& panel, const std::string& name, Platform::Vector2 size, Platform::Vector2 position,
                                       float fontSize, Platform::Color32 colour)
        {
            Platform::GameObject* object = panel.CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta(size);
            rect->SetAnchoredPosition(position);
            auto* label = object->AddComponent<Platform::UI::Label>();
            label->SetFontSize(fontSize);
            label->SetColor(colour);
            label->SetRaycastTarget(false);
            return label;
        }
    }

    void PopupAccountClashView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(
            std::string(CoreFramework::PopupService::k_popupTemplatesPath) + CoreFramework::PopupIdentifiers::k_popupAccountClash,
            [](Platform::GameObject& root) {
                Frame frame = BuildFrame(root, k_panelSize);
                // Both buttons share this height, measured from the panel's middle: -1100 / 2 +
                // 120 = -430, which is 120 above the bottom edge.
                const float row = -k_panelSize.y / 2 + 120;
                // In each column the header covers heights 130 to 230 and the body -190 to 110,
                // which leaves a gap of 20 between them and keeps both above the button row.
                Platform::UI::Label* currentHeader = SideLabel(*frame.panel, "CurrentAccountHeader", {440, 100}, {-k_sideOffset, 180}, 52, k_sideHeaderColour);
                Platform::UI::Label* currentBody = SideLabel(*frame.panel, "CurrentAccountBody", {440, 300}, {-k_sideOffset, -40}, 40, k_sideBodyColour);
                Platform::UI::Label* otherHeader = SideLabel(*frame.panel, "OtherAccountHeader", {440, 100}, {k_sideOffset, 180}, 52, k_sideHeaderColour);
                Platform::UI::Label* otherBody = SideLabel(*frame.panel, "OtherAccountBody", {440, 300}, {k_sideOffset, -40}, 40, k_sideBodyColour);
                Platform::UI::Label* cancelCaption = nullptr;
                Platform::UI::Button* cancel =
                    BuildButton(*frame.panel, "CancelButton", {-k_sideOffset, row}, {0.27f, 0.45f, 0.63f, 1}, &cancelCaption);
                Platform::UI::Label* confirmCaption = nullptr;
                Platform::UI::Button* confirm =
                    BuildButton(*frame.panel, "ConfirmButton", {k_sideOffset, row}, {0.27f, 0.45f, 0.63f, 1}, &confirmCaption);
                auto* view = root.AddComponent<PopupAccountClashView>();
                view->SetPanel(frame.panel);
                view->SetHeaderLabel(frame.header);
                view->SetBodyLabel(frame.body);
                view->SetConfirmButton(confirm);
                view->SetConfirmButtonLabel(confirmCaption);
                view->SetCancelButton(cancel);
                view->SetCancelButtonLabel(cancelCaption);
                // The four arguments have the same type, so the compiler can't catch a swap; a
                // wrong order would put an account's name above the other account's button.
                view->SetSideLabels(currentHeader, currentBody, otherHeader, otherBody);
            });
    }

    void PopupAccountClashView::SetSideLabels(Platform::UI::Label* currentHeader, Platform::UI::Label* currentBody,
                                              Platform::UI::Label* otherHeader, Platform::UI::Label* otherBody)
    {
        m_currentAccountHeader = currentHeader;
        m_currentAccountBody = currentBody;
        m_otherAccountHeader = otherHeader;
        m_otherAccountBody = otherBody;
    }

    // Writes the current account to the left column and the other one to the right, matching the
    // buttons below them.
    void PopupAccountClashView::Initialise(const AccountClashData& current, const AccountClashData& other)
    {
        using CoreFramework::TextExtension;
        TextExtension::SafeText(m_currentAccountHeader.Get(), current.m_displayName);
        TextExtension::SafeText(m_currentAccountBody.Get(), current.m_accountInfo);
        TextExtension::SafeText(m_otherAccountHeader.Get(), other.m_displayName);
        TextExtension::SafeText(m_otherAccountBody.Get(), other.m_accountInfo);
    }
}
