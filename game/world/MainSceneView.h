#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;
    class Transform;
}

namespace Murro
{
    class TopPanelView;

    // The park map's view: what its scene shows and its controller moves.
    // Of the park map it holds, so far, the cover that hides the map until
    // whoever opened it lets it be seen, the camera with the point of the
    // park's entrance, and the top panel with the player's money.
    class MainSceneView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(MainSceneView, "Murro.MainSceneView")

        // Shows or hides the park map's cover; nothing when it has none.
        void ShowCover(bool show);
        bool IsCoverShown() const;

        // The scene's parts, set when it is built.
        void SetCover(Platform::GameObject* cover);
        void SetCamera(Platform::Transform* camera);
        // Where the camera looks at the park's entrance.
        void SetEntrancePosition(Platform::Vector3 position) { m_entrancePosition = position; }

        void SetTopPanel(TopPanelView* panel);
        TopPanelView* TopPanel() const;

        Platform::Transform* CameraTransform() const;
        Platform::Vector3 EntrancePosition() const { return m_entrancePosition; }

    private:
        Platform::Handle<Platform::GameObject> m_cover;
        Platform::Handle<Platform::GameObject> m_camera;
        Platform::Handle<TopPanelView> m_topPanel;
        Platform::Vector3 m_entrancePosition{0, 0, -10};
    };
}
