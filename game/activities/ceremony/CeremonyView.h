#pragma once

#include "game/meta/ui/ShareView.h"
#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

namespace Platform
{
    class GameObject;
    class Transform;
    class UILayer;
}

namespace Murro
{
    // The ceremony scene's view: the holder the ceremony template goes
    // under, the tap-anywhere skip area with its "tap to continue" prompt,
    // and the share button. The share button shows only where a share
    // widget sits on it; that widget opens the invitation popup with the
    // ceremony's share content.
    class CeremonyView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(CeremonyView, "Murro.CeremonyView")

        static constexpr float k_skipFadeTime = 1.0f;

        Platform::Event<> OnSkipRequested;
        Platform::Event<> OnShareRequested;

        void ShowSkip();
        void HideSkip();
        bool IsSkipShown() const { return m_skipShown; }
        void ShowShare(bool show);
        void OnSkipTapped() { OnSkipRequested.Invoke(); }
        void OnShareTapped() { OnShareRequested.Invoke(); }

        Platform::Transform* ObjectsHolder() const;
        Platform::GameObject* ShareObject() const { return m_shareObject.Get(); }
        Murro::ShareView* ShareView() const { return m_shareView.Get(); }
        Platform::UILayer* SkipObject() const { return m_skipObject.Get(); }

        // What the scene sets.
        Platform::Handle<Platform::GameObject> m_objectsHolder;
        Platform::Handle<Platform::GameObject> m_shareObject;
        Platform::Handle<Murro::ShareView> m_shareView;
        Platform::Handle<Platform::UILayer> m_skipObject;

    protected:
        void Start() override;
        void OnDestroy() override;

    private:
        bool m_skipShown = false;
        Platform::Tween m_tweenSkip;
    };
}
