#pragma once

#include "framework/ui/PopupView.h"
#include "game/meta/TutorialPanelData.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <string>
#include <vector>

namespace Platform
{
    class Animator;
}

namespace Platform::UI
{
    class Image;
}

namespace Murro
{
    // One portrait of the dialogue: the speaker's picture
    // ("Images/Speakers/PopUp{id}"), talking or quiet.
    class PopupSpeaker : public Platform::Component
    {
    public:
        PLATFORM_TYPE(PopupSpeaker, "Murro.PopupSpeaker")

        static constexpr const char* k_triggerActive = "Active";
        static constexpr const char* k_triggerQuiet = "Quiet";

        // An empty id hides the portrait; the same id again changes nothing.
        void SetSpeaker(const std::string& speakerID);
        void SetActive();
        void SetQuiet();

        void SetParts(Platform::Animator* animator, Platform::UI::Image* image);
        const std::string& SpeakerID() const { return m_speakerID; }
        Platform::UI::Image* Image() const { return m_image.Get(); }
        // How often a portrait was loaded (tests).
        int Loads() const { return m_loads; }

    private:
        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::UI::Image> m_image;
        std::string m_speakerID;
        int m_loads = 0;
    };

    // The dialogue of the tutorial and the stories ("TutorialPopup"): a
    // speech box between two portraits paging through panels. Each text
    // appears character by character; a tap completes it, the next tap
    // turns the page, and a tap on the last page closes the dialogue.
    class TutorialPopup : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(TutorialPopup, "Murro.TutorialPopup")

        static constexpr const char* k_popupID = "TutorialPopup";
        static constexpr const char* k_speakLeft = "SpeakLeft";
        static constexpr const char* k_speakRight = "SpeakRight";
        static constexpr const char* k_tapArea = "DialogueTap";
        static constexpr const char* k_animationPath = "Animations/Dialogue";
        static constexpr float k_revealSeconds = 1.0f;

        static void RegisterTemplate();

        // The first panel added shows at once.
        void AddPanel(const TutorialPanelData& panelData);
        void ShowPanel(size_t index);
        void ShowNextPanel();
        // Bound to the dialogue's tap area.
        void OnNextPanelPressed();

        bool m_animateText = true;
        size_t PanelIndex() const { return m_index; }
        size_t PanelCount() const { return m_panels.size(); }
        const std::vector<TutorialPanelData>& Panels() const { return m_panels; }
        bool IsRevealing() const;
        PopupSpeaker* SpeakerLeft() const { return m_speakerLeft.Get(); }
        PopupSpeaker* SpeakerRight() const { return m_speakerRight.Get(); }
        // The state the speech box plays ("SpeakLeft" or "SpeakRight").
        const std::string& SpeakState() const { return m_speakState; }

        void SetParts(Platform::Animator* animator, PopupSpeaker* left, PopupSpeaker* right);

    protected:
        void OnDestoy() override;
        void InitialiseInternal() override;
        void OnDismissedInternal() override;
        void OnBackPressed() override;

    private:
        void StopReveal(bool complete);

        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<PopupSpeaker> m_speakerLeft;
        Platform::Handle<PopupSpeaker> m_speakerRight;
        std::vector<TutorialPanelData> m_panels;
        Platform::Tween m_tweenReveal;
        Platform::Color32 m_textColour{51, 51, 51, 255};
        std::string m_speakState;
        size_t m_index = 0;
    };
}
