#pragma once

#include "framework/util/RangeFloat.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <string>
#include <string_view>

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    // One reward particle ("Particles/CurrencyReward"): it bursts out of
    // where the reward was earned, rests a moment and flies to its counter.
    // A particle whose scene closes under it still reports itself rewarded,
    // so that the reward it carries is never lost.
    class ParticleReward : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ParticleReward, "Murro.ParticleReward")

        // On arrival at the counter; the particle is then destroyed.
        Platform::Event<> OnReachedDestination;
        // When the flight is over, right after the arrival.
        Platform::Event<> OnRewarded;

        ParticleReward();

        // Starts the flight; positions are world positions (pixels on a screen-space layer).
        void Initialise(const std::string& currencyID, Platform::Vector3 origin, Platform::Vector3 destination);

        void SetIcon(Platform::UI::Image* icon);
        bool IsFlying() const { return m_rewardSequence.IsActive(); }

        // What the template may set; the defaults are taken when the particle is made.
        CoreFramework::RangeFloat m_burstDistance;
        CoreFramework::RangeFloat m_burstTime{0.4f, 0.6f};
        CoreFramework::RangeFloat m_idleTime{0.2f, 0.3f};

        // The template, built in code.
        static void RegisterTemplate();

    protected:
        void OnDestroy() override;

    private:
        void Arrive();

        Platform::Handle<Platform::UI::Image> m_icon;
        Platform::Sequence m_rewardSequence;
        bool m_arrived = false;
    };

    // The floating amount of a reward ("Particles/TextReward"); its float
    // animation ends by calling OnAnimationDone.
    class ParticleTextView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ParticleTextView, "Murro.ParticleTextView")

        static constexpr float k_floatTime = 1.2f;
        static constexpr float k_floatHeight = 160.0f;

        void SafeText(std::string_view text);
        const std::string& Text() const;
        // Destroys the text object.
        void OnAnimationDone();

        void SetLabel(Platform::UI::Label* label);
        void SetPlate(Platform::UI::Image* plate);

        // The template, built in code.
        static void RegisterTemplate();

    protected:
        void Start() override;
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::UI::Label> m_text;
        Platform::Handle<Platform::UI::Image> m_plate;
        Platform::Sequence m_float;
    };
}
