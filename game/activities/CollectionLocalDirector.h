#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>

namespace Murro
{
    class CollectionController;
    class CollectionView;

    // The director of the species album ("Collection"), opened on top of the
    // park map or of the animal information. Once the connection is up and
    // the texts are loaded it builds the album's controller.
    class CollectionLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(CollectionLocalDirector, "Murro.CollectionLocalDirector")

        CollectionLocalDirector();
        ~CollectionLocalDirector() override;

        // Registers the scene "Collection" and its templates (once).
        static void RegisterScene();

        void SetView(CollectionView* view);
        CollectionController* GetController() const { return m_controller.get(); }

    protected:
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<CollectionView> m_view;
        std::shared_ptr<CollectionController> m_controller;
    };
}
