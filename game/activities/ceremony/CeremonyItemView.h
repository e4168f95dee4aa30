#pragma once

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class Animator;
    class GameObject;
    class Sprite;
    class SpriteRenderer;
}

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    class MythicalTextEffect;

    // The root of one ceremony template ("Prefabs/Ceremonies/{id}"): the
    // animation states it plays one after another, the holders that receive
    // the hand-over's characters and pictures by slot key, the title and
    // body labels, the conservation badge and the title's mythical effect.
    // Its clips call TriggerSound with a sound key ("Animal", "Baby").
    class CeremonyItemView : public Platform::Component, public Platform::AnimationEventReceiver
    {
    public:
        PLATFORM_TYPE(CeremonyItemView, "Murro.CeremonyItemView")

        CeremonyItemView();

        Platform::Event<const std::string&> OnTriggerSound;

        void SetName(const std::string& text);
        void SetBody(const std::string& text);
        void SetConservationStatus(std::shared_ptr<Platform::Sprite> sprite);
        void SetMythical();
        bool CanPlayNextAnimation() const { return m_currentIndex < m_animations.size(); }
        // Plays the next state; after its clip `animationDone` when another is
        // left, else `ceremonyDone`. With none left, `ceremonyDone` at once.
        void PlayNextAnimation(Platform::Action animationDone, Platform::Action ceremonyDone);
        void TriggerSound(const std::string& soundID) { OnTriggerSound.Invoke(soundID); }

        const std::map<std::string, Platform::Handle<Platform::GameObject>>& EntityHolders() const { return m_entityHolders; }
        const std::map<std::string, Platform::Handle<Platform::GameObject>>& SpriteHolders() const { return m_spritesHolder; }
        size_t CurrentIndex() const { return m_currentIndex; }

        // What the template sets.
        Platform::Handle<Platform::Animator> m_animator;
        std::vector<std::string> m_animations;
        std::map<std::string, Platform::Handle<Platform::GameObject>> m_entityHolders;
        std::map<std::string, Platform::Handle<Platform::GameObject>> m_spritesHolder;
        Platform::Handle<Platform::UI::Label> m_nameText;
        Platform::Handle<Platform::UI::Label> m_bodyText;
        Platform::Handle<Platform::SpriteRenderer> m_conservationStatus;
        Platform::Handle<MythicalTextEffect> m_mythicalEffect;
        bool m_autoNext = true;
        bool m_autoFinish = true;

    protected:
        void OnDestroy() override;

    private:
        size_t m_currentIndex = 0;
        Platform::RoutineHandle m_wait;
    };
}
