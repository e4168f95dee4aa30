#pragma once

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class SpriteRenderer;
}

namespace Murro
{
    // The root of a moment object ("Prefabs/Moments/{type}"): the picture a
    // find pops up over the character found. Its clip calls
    // OnMomentFinished at its end; OnCompleted is raised then, or when the
    // object is destroyed first, once.
    class MomentItemView : public Platform::Component, public Platform::AnimationEventReceiver
    {
    public:
        PLATFORM_TYPE(MomentItemView, "Murro.MomentItemView")

        static constexpr const char* k_templatePath = "Prefabs/Moments/{0}";
        static constexpr const char* k_animationPath = "Animations/Moment";

        MomentItemView();

        // The moment objects of the three hunts.
        static void RegisterTemplates();
        // The moment's object at a world position, gone once its clip has
        // played; null when the type has no template.
        static MomentItemView* Spawn(const std::string& type, Platform::GameObject* parent, Platform::Vector3 position);

        Platform::Event<> OnCompleted;

        void OnMomentFinished();
        void SetSprites(const std::vector<Platform::SpriteRenderer*>& sprites);
        std::vector<Platform::SpriteRenderer*> Sprites() const;

    protected:
        void OnDestroy() override;

    private:
        void Complete();

        std::vector<Platform::Handle<Platform::SpriteRenderer>> m_sprites;
        bool m_completed = false;
    };
}
