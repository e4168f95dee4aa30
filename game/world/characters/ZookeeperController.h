#pragma once

#include "game/world/characters/CharacterController.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Murro
{
    class DroppingView;

    // An enclosure's keeper: while it may pick, it walks to the nearest
    // queued dropping (a second for each world unit) and cleans it as a tap
    // would; a dropping cleaned by anyone leaves the queue, and cleaning the
    // one it walks to sends it back to idle.
    class ZookeeperController : public CharacterController
    {
    public:
        static constexpr size_t k_queueCapacity = 10;

        using CharacterController::CharacterController;

        void QueueDropping(DroppingView* dropping);
        void StartCleaning(DroppingView* dropping);
        void CancelCleaning();

        // Off during the new keeper's celebration: neither cleans nor wanders.
        bool m_enablePicking = true;
        DroppingView* Target() const { return m_target.Get(); }
        size_t QueuedCount() const;

    protected:
        void UpdateStateIdle() override;
        void OnDispose() override;

    private:
        void OnDroppingTouched(DroppingView* dropping, Platform::Vector2 position);

        std::vector<Platform::Handle<DroppingView>> m_droppings;
        Platform::Handle<DroppingView> m_target;
    };
}
