#include "overlay/core/ui/GameBehaviour.h"

#include "framework/core/GlobalDirector.h"

namespace DazudodarUvevoro
{
    void GameBehaviour::Awake()
    {
        // The component may be gone by the time the director is ready.
        Platform::Handle<GameBehaviour> self(this);
        CoreFramework::GlobalDirector::CallWhenReady([self] {
            if (GameBehaviour* behaviour = self.Get()) behaviour->Initialise();
        });
    }
}
