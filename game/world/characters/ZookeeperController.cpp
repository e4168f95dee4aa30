/*
 * Runs a keeper's cleaning round out of the idle state. The idle update picks a queued dropping,
 * StartCleaning walks there and starts a timer of the same length, and the timer then requests a
 * touch on the dropping. That request and a player's tap both end in OnDroppingTouched, so leaving
 * the queue and returning to idle are handled in one place.
 */
#include "game/world/characters/ZookeeperController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "game/world/characters/DroppingView.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace Murro
{
    size_t ZookeeperController::QueuedCount() const
    {
        // Handles whose dropping is gone stay in the list until the next clean-up, so they are not
        // counted.
        return static_cast<size_t>(std::count_if(m_droppings.begin(), m_droppings.end(), [](const auto& d) { return static_cast<bool>(d); }));
    }

    void ZookeeperController::QueueDropping(DroppingView* dropping)
    {
        if (!dropping) return;
        // The capacity is only room reserved up front, not a limit: an eleventh dropping is still
        // queued.
        if (m_droppings.capacity() < k_queueCapacity) m_droppings.reserve(k_queueCapacity);
        m_droppings.emplace_back(dropping);
        dropping->OnTouchRequested.Add(this, &ZookeeperController::OnDroppingTouched);
    }

    void ZookeeperController::UpdateStateIdle()
    {
        if (!m_enablePicking) return;
        // Dead handles must go first, because the search below uses each dropping without a null
        // test.
        std::erase_if(m_droppings, [](const Platform::Handle<DroppingView>& d) { return !d; });
        if (m_droppings.empty())
        {
            CharacterController::UpdateStateIdle();
            return;
        }
        if (m_target) return;
        // The nearest by its exact distance, the earlier queued on a tie.
        // (Sorting by the floor of the difference of two distances is no
        // ordering: droppings within a unit of each other compare equal.)
        const Platform::Vector3 at = ViewPosition();
        DroppingView* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (const Platform::Handle<DroppingView>& handle : m_droppings)
        {
            DroppingView* dropping = handle.Get();
            const float distance = Platform::Vector3::Distance(at, dropping->GetGameObject().GetTransform().Position());
            if (distance < best)
            {
                best = distance;
                nearest = dropping;
            }
        }
        if (nearest) StartCleaning(nearest);
    }

    void ZookeeperController::StartCleaning(DroppingView* dropping)
    {
        if (!dropping) return;
        // The timer of an earlier walk would otherwise still touch the dropping it was meant for.
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_target = dropping;
        const Platform::Vector3 place = dropping->GetGameObject().GetTransform().Position();
        // One number drives both the walk and the timer: 3.5 units away means 3.5 seconds for
        // each, so the touch comes on arrival.
        const float seconds = Platform::Vector3::Distance(ViewPosition(), place);
        MoveToTarget(place, seconds);
        Platform::Handle<DroppingView> target(dropping);
        std::weak_ptr<CoreFramework::Controller> self = weak_from_this();
        m_routine = CoreFramework::GlobalDirector::WaitFor(seconds, [this, self, target] {
            // The weak pointer is tested first, since m_disposed can be read only while the
            // controller still exists.
            if (self.expired() || m_disposed) return;
            if (DroppingView* reached = target.Get()) reached->RequestTouch();
            // Listeners of the touch may have set another target by now, which must be kept.
            if (m_target == target) m_target = nullptr;
        });
    }

    void ZookeeperController::CancelCleaning()
    {
        CoreFramework::RoutineExtension::Stop(m_routine);
        m_routine = {};
        m_target = nullptr;
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void ZookeeperController::OnDroppingTouched(DroppingView* dropping, Platform::Vector2)
    {
        dropping->OnTouchRequested.Remove(this, &ZookeeperController::OnDroppingTouched);
        std::erase_if(m_droppings, [dropping](const Platform::Handle<DroppingView>& d) { return !d || d.Get() == dropping; });
        // A tap on any other dropping only shortens the queue; the walk under way goes on.
        if (m_target.Get() == dropping) CancelCleaning();
    }

    void ZookeeperController::OnDispose()
    {
        // Droppings can outlive the keeper, so the live ones must drop their handler to it.
        for (const Platform::Handle<DroppingView>& handle : m_droppings)
            if (DroppingView* dropping = handle.Get()) dropping->OnTouchRequested.Remove(this, &ZookeeperController::OnDroppingTouched);
        m_droppings.clear();
        CharacterController::OnDispose();
    }
}
