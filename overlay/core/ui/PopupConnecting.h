#pragma once

#include "framework/ui/PopupView.h"

#include <array>
#include <string>

namespace Platform::UI
{
    class Label;
}

namespace DazudodarUvevoro
{
    // The popup shown while the game connects: a body text with dots that
    // step every half second, the application's version and, once the login
    // is made, the player id. The player cannot dismiss it; its start-up
    // director does.
    class PopupConnecting : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupConnecting, "DazudodarUvevoro.PopupConnecting")

        // Seconds between two dot steps.
        static constexpr float k_timer = 0.5f;
        static constexpr std::array<const char*, 4> k_dottedStrings = {"{0}", "{0}.", "{0}..", "{0}..."};

        // The overlay's template ("Prefabs/Popups/PopupConnecting"), or its
        // layout under another popup id: the body in the middle of the
        // panel, "VersionNumber" at its bottom left and "PlayerID" at its
        // bottom right.
        static void RegisterTemplate(const std::string& popupID = CoreFramework::PopupIdentifiers::k_popupConnecting);

        // The text without dots; the body is drawn again at once.
        void SetBodyText(std::string_view text) override;
        using CoreFramework::PopupView::SetBodyText;

        // The template's parts.
        void SetVersionNumberLabel(Platform::UI::Label* label);
        void SetPlayerIDLabel(Platform::UI::Label* label);
        Platform::UI::Label* VersionNumberLabel() const { return m_versionNumber.Get(); }
        Platform::UI::Label* PlayerIDLabel() const { return m_playfabID.Get(); }
        const std::string& BodyBaseText() const { return m_bodyBaseText; }

    protected:
        void InitialiseInternal() override;
        void Start() override;
        void Update() override;

    private:
        void UpdateBody();

        Platform::Handle<Platform::UI::Label> m_versionNumber;
        Platform::Handle<Platform::UI::Label> m_playfabID;
        std::string m_bodyBaseText;
        float m_timer = 0;
        int m_dots = 0;
    };
}
