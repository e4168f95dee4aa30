#pragma once

#include "framework/ui/PopupView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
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
    class Label;
    class RectTransform;
}

namespace Murro
{
    class PettingModel;

    // The sticker board of the petting animal being earned
    // ("AnimalPettingReward"): six covers over its picture, one peeled a
    // day, or all revealed at once once the bypass is paid. It only raises
    // the taps; the petting zoo fills it and answers them.
    class PopupPettingReward : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupPettingReward, "Murro.PopupPettingReward")

        static constexpr const char* k_popupID = "AnimalPettingReward";
        static constexpr const char* k_animReveal = "Reveal";
        static constexpr const char* k_animationPath = "Animations/PettingReward";
        static constexpr float k_peelTime = 1.0f;

        // A cover was tapped (its slot, 0 to 5).
        Platform::Event<PopupPettingReward*, int> OnStickerChosen;
        Platform::Event<PopupPettingReward*> OnBypassChosen;

        // The template, built in code, under "Prefabs/Popups/AnimalPettingReward".
        static void RegisterTemplate();

        void SetAnimalSprite(const std::string& animalID);
        void SetAnimalName(const std::string& text);
        void SetBypassCost(const std::string& text);
        void HideBypass();
        // Hides at once the cover of every collected slot.
        void SetProgress(const PettingModel& model);
        // Slots outside the covers are ignored.
        void HideStickerImmediate(int index);
        // Cuts the previous peel where it is, then shrinks the cover away over a second.
        void HideSticker(int index);
        // Plays "Reveal" and calls back after its clip.
        void Reveal(Platform::Action callback = nullptr);

        // Bound to the covers and the bypass button.
        void OnStickerPressed(int index) { OnStickerChosen.Invoke(this, index); }
        void OnBypassPressed() { OnBypassChosen.Invoke(this); }

        struct Parts
        {
            Platform::Animator* animator = nullptr;
            Platform::UI::Image* animalImage = nullptr;
            Platform::UI::Label* animalName = nullptr;
            Platform::GameObject* bypassButton = nullptr;
            Platform::UI::Label* bypassCost = nullptr;
            std::vector<Platform::UI::RectTransform*> stickers;
        };
        void SetParts(const Parts& parts);

        // What the tests read.
        size_t StickerCount() const { return m_stickers.size(); }
        bool IsStickerShown(int index) const;
        float StickerScaleY(int index) const;
        bool IsBypassShown() const;
        std::string BypassCostText() const;
        std::string AnimalNameText() const;
        Platform::UI::Image* AnimalImage() const;
        bool IsRevealed() const { return m_revealed; }

    protected:
        void OnDestoy() override;

    private:
        Platform::UI::RectTransform* Sticker(int index) const;

        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::UI::Image> m_animalImage;
        Platform::Handle<Platform::UI::Label> m_animalName;
        Platform::Handle<Platform::GameObject> m_bypassButton;
        Platform::Handle<Platform::UI::Label> m_bypassCost;
        std::vector<Platform::Handle<Platform::UI::RectTransform>> m_stickers;
        Platform::Tween m_tweenSticker;
        Platform::RoutineHandle m_revealRoutine;
        bool m_revealed = false;
    };
}
