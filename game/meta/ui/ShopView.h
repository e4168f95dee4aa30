#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform::UI
{
    class Button;
    class Label;
}

namespace Murro
{
    // The shop scene's view. Until the shop's pages exist it says what the
    // scene is and which section (a currency, "packs") and which pack it was
    // opened on, and has a button that closes it. A focus request (a counter
    // tapped while the shop is open) takes the new section.
    class ShopView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ShopView, "Murro.ShopView")

        static constexpr const char* k_closeButton = "CloseButton";
        static constexpr const char* k_focusLabel = "ShopFocus";

        Platform::Event<> OnFocusRequested;
        // The close button or the back key.
        Platform::Event<> OnCloseRequested;

        void RequestRefocus() { OnFocusRequested.Invoke(); }
        // Takes the focus and pack handed over to the shop, when they are set.
        void CheckFocus();
        void OnClosePressed();

        const std::string& Focus() const { return m_focus; }
        const std::string& Pack() const { return m_pack; }
        std::string ShownText() const;

        void SetParts(Platform::UI::Label* focusLabel, Platform::UI::Button* closeButton);

    protected:
        void OnDestroy() override;

    private:
        void ShowFocus();

        Platform::Handle<Platform::UI::Label> m_focusLabel;
        Platform::Handle<Platform::UI::Button> m_closeButton;
        std::string m_focus;
        std::string m_pack;
    };
}
