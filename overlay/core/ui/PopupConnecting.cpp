/*
 * Shows a waiting popup whose body text is followed by a changing number of dots, with the version
 * and player id below. The plain text is kept apart from the label: SetBodyText stores it, Update
 * advances the timer and dot count, and UpdateBody joins the two into the label. Start fills the
 * version at once and leaves the player id to a callback from the login service.
 */
#include "overlay/core/ui/PopupConnecting.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/LoginService.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace DazudodarUvevoro
{
    namespace
    {
        constexpr Platform::Vector2 k_panelSize{860, 520};
        constexpr Platform::Color32 k_detailColour{120, 120, 120, 255};

        // Makes one small grey text near the panel's bottom edge; only its name, horizontal centre
        // and alignment differ between the two uses.
        Platform::UI::Label* DetailLabel(Platform::GameObject& panel, const std::string& name, float x, Platform::UI::TextAlignment alignment)
        {
            Platform::GameObject* object = panel.CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({380, 60});
            // The height is -520 / 2 + 50 = -210. The callers pass x as -200 and 200, so with a
            // width of 380 the labels span -390 to -10 and 10 to 390 and do not overlap.
            rect->SetAnchoredPosition({x, -k_panelSize.y / 2 + 50});
            auto* label = object->AddComponent<Platform::UI::Label>();
            label->SetFontSize(30);
            label->SetColor(k_detailColour);
            label->SetAlignment(alignment);
            label->SetRaycastTarget(false);
            return label;
        }
    }

    void PopupConnecting::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(
            std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
            [](Platform::GameObject& root) {
                Frame frame = BuildFrame(root, k_panelSize);
                Platform::UI::Label* version = DetailLabel(*frame.panel, "VersionNumber", -k_panelSize.x / 2 + 230, Platform::UI::TextAlignment::Left);
                Platform::UI::Label* player = DetailLabel(*frame.panel, "PlayerID", k_panelSize.x / 2 - 230, Platform::UI::TextAlignment::Right);
                auto* view = root.AddComponent<PopupConnecting>();
                view->SetPanel(frame.panel);
                view->SetHeaderLabel(frame.header);
                view->SetBodyLabel(frame.body);
                view->SetVersionNumberLabel(version);
                view->SetPlayerIDLabel(player);
            });
    }

    void PopupConnecting::SetVersionNumberLabel(Platform::UI::Label* label) { m_versionNumber = label; }

    void PopupConnecting::SetPlayerIDLabel(Platform::UI::Label* label) { m_playfabID = label; }

    void PopupConnecting::SetBodyText(std::string_view text)
    {
        // Stores the text without dots, so that each redraw starts from it and dots do not pile
        // up.
        m_bodyBaseText = std::string(text);
        UpdateBody();
    }

    // Turns the back button off for this popup, so the player can't close it that way.
    void PopupConnecting::InitialiseInternal() { DisableBackButton(); }

    void PopupConnecting::Start()
    {
        CoreFramework::TextExtension::SafeText(m_versionNumber.Get(), Platform::Application::Version());
        auto* login = CoreFramework::GlobalDirector::Service<LoginService>();
        // Without a login service the player id label keeps the text it has.
        if (!login) return;
        // The popup may be gone by the time the login is made.
        Platform::Handle<PopupConnecting> self(this);
        login->CallWhenConnected([self, login] {
            if (PopupConnecting* popup = self.Get()) CoreFramework::TextExtension::SafeText(popup->m_playfabID.Get(), login->GetPlayFabID());
        });
    }

    void PopupConnecting::Update()
    {
        Platform::UI::Label* body = m_bodyText.Get();
        if (!body) return;
        // A body written straight into the label (by the template or a caller
        // of the base) becomes the text the dots follow.
        if (m_bodyBaseText.empty() && !body->GetText().empty())
        {
            m_bodyBaseText = body->GetText();
            UpdateBody();
        }
        m_timer += Platform::Time::DeltaTime();
        if (m_timer < k_timer) return;
        // Starting again from zero drops any overshoot, so a frame of 1.2 seconds gives one step,
        // not two.
        m_timer = 0;
        // Wraps at the number of patterns: with four of them the count runs 0, 1, 2, 3 and back to
        // 0, which keeps the index in range.
        m_dots = (m_dots + 1) % static_cast<int>(k_dottedStrings.size());
        UpdateBody();
    }

    void PopupConnecting::UpdateBody()
    {
        // With the base text Connecting and a dot count of 2, the label reads Connecting followed
        // by two dots.
        CoreFramework::TextExtension::SafeText(m_bodyText.Get(), CoreFramework::StringFormat::Format(k_dottedStrings[m_dots], m_bodyBaseText));
    }
}
