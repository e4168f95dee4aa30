#pragma once

#include "framework/ui/PopupView.h"
#include "platform/core/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace DazudodarUvevoro
{
    class PopupChoiceButton;

    // A popup of any number of choice buttons (the rate-the-game popup, the
    // game's spending and account-clash questions). The first press closes
    // it and deadens every button; once its dismiss sequence has ended it
    // reports the pressed button's id, empty when the back key or code
    // closed it, before its dismissed callbacks.
    class PopupMultiChoiceView : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupMultiChoiceView, "DazudodarUvevoro.PopupMultiChoiceView")

        static constexpr const char* k_sfxButtonPressed = "ButtonPressed";

        // (the chosen id)
        Platform::Event<const std::string&> OnPopupDecided;

        void OnButtonPressed(const std::string& id);
        // The caption of every button of that id.
        void SetButtonText(const std::string& id, std::string_view text);
        void SetLocalisedButtonText(const std::string& id, const std::string& key);

        const std::string& Choice() const { return m_choice; }
        const std::vector<Platform::Handle<PopupChoiceButton>>& Buttons() const { return m_buttons; }

        // What the template sets.
        void AddButton(PopupChoiceButton* button) { m_buttons.emplace_back(button); }

        // A multi-choice popup's template in the framework's look: the frame
        // and one choice button per id, side by side along the panel's
        // bottom, each named after its id.
        // A game's own kind of the popup takes the same layout.
        template <class View = PopupMultiChoiceView>
        static View* BuildTemplate(Platform::GameObject& root, const std::vector<std::string>& choiceIDs)
        {
            Frame frame = BuildFrame(root, k_panelSize);
            auto* view = root.AddComponent<View>();
            view->LayOut(frame, choiceIDs);
            return view;
        }

    protected:
        static constexpr Platform::Vector2 k_panelSize{900, 760};

        // The frame's parts and one choice button per id.
        void LayOut(const Frame& frame, const std::vector<std::string>& choiceIDs);

        void InitialiseInternal() override;
        void DisableInternal() override;
        void OnDismissedInternal() override;
        void OnBackPressed() override;

    private:
        std::vector<Platform::Handle<PopupChoiceButton>> m_buttons;
        std::string m_choice;
    };
}
