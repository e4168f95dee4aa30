#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Platform
{
    class BoxCollider2D;
    class GameObject;

    // Where two colliders met, in world units; the normal points from the
    // other collider towards the one that hears it.
    struct ContactPoint2D
    {
        Vector2 point;
        Vector2 normal;
    };

    // A collision as one of its two colliders hears it.
    struct Collision2D
    {
        Handle<BoxCollider2D> collider;      // the other one
        Handle<BoxCollider2D> otherCollider; // the one that hears it
        std::vector<ContactPoint2D> contacts;

        GameObject* GetGameObject() const;
    };

    // Components that hear the collisions and trigger entries of the
    // colliders on their object (and, for a body, of the colliders of its
    // rigid body). Called in the physics phase of the frame, after every
    // body has moved.
    class ICollisionHandler2D
    {
    public:
        virtual ~ICollisionHandler2D() = default;
        virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
        virtual void OnTriggerEnter2D(BoxCollider2D& /*other*/) {}
    };

    // Components called once per fixed step, after its contacts.
    class IPhysicsStepHandler
    {
    public:
        virtual ~IPhysicsStepHandler() = default;
        virtual void OnPhysicsStep() = 0;
    };

    // A kinematic body for the colliders on its own object (a walking
    // character). It is moved with MovePosition, resolved at the next fixed
    // step by a sweep along each axis in turn, X first: an axis that would
    // enter a solid collider keeps its exact value, and the collision's
    // normal is that axis. Box2D itself makes no contact between kinematic
    // bodies and leaves a pushed body a slop away, hence the sweep. Without
    // a rigid body a collider is static and follows its transform.
    class Rigidbody2D : public Component
    {
    public:
        PLATFORM_TYPE(Rigidbody2D, "Platform.Rigidbody2D")

        // Moves the body towards the position at the next fixed step; a
        // second call before that step replaces the first.
        void MovePosition(Vector2 position);
        bool HasPendingMove() const { return m_pendingMove.has_value(); }
        Vector2 Position() const;

    protected:
        void OnEnable() override;
        void OnDisable() override;

    private:
        friend struct PhysicsAccess;
        std::optional<Vector2> m_pendingMove;
    };

    // An axis-aligned box around its object's position (offset and size in
    // local units, scaled by the object's scale). A trigger collider only
    // reports what enters it; a disabled one is not there at all.
    class BoxCollider2D : public Component
    {
    public:
        PLATFORM_TYPE(BoxCollider2D, "Platform.BoxCollider2D")

        Vector2 Size() const { return m_size; }
        void SetSize(Vector2 size);
        Vector2 Offset() const { return m_offset; }
        void SetOffset(Vector2 offset);
        bool IsTrigger() const { return m_trigger; }
        void SetTrigger(bool trigger);
        // Collision layer, 0 to 31.
        int Layer() const { return m_layer; }
        void SetLayer(int layer);

        // The box in world units.
        Rect WorldBounds() const;
        // The rigid body on the collider's own object, or null.
        Rigidbody2D* AttachedRigidbody() const;

    protected:
        void OnEnable() override;
        void OnDisable() override;

    private:
        friend struct PhysicsAccess;
        Vector2 m_size{1, 1};
        Vector2 m_offset;
        bool m_trigger = false;
        int m_layer = 0;
    };

    // The 2D physics world (Box2D underneath), stepped at a fixed rate in the
    // physics phase of the frame, between input and the updates.
    class Physics2D
    {
    public:
        static constexpr float k_fixedDeltaTime = 1.0f / 60.0f;
        static constexpr int k_maxStepsPerFrame = 5;
        static constexpr int k_layerCount = 32;
        static constexpr int k_defaultLayer = 0;

        // Whether colliders on the two layers meet (all do at first).
        static void SetLayerCollision(int layerA, int layerB, bool collide);
        static bool LayersCollide(int layerA, int layerB);
        // A layer whose colliders meet nothing (tap targets).
        static void SetLayerCollidesWithNothing(int layer);

        // Every enabled collider containing the point, triggers included.
        static std::vector<BoxCollider2D*> OverlapPointAll(Vector2 point);
        // Every enabled collider meeting the circle, on the layers of the mask.
        static std::vector<BoxCollider2D*> OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask = 0xffffffffu);
        // Brings the world up to the transforms (queries do it themselves).
        static void SyncTransforms();

        // Per-step listeners (a component adds itself while enabled).
        static void AddStepHandler(IPhysicsStepHandler* handler);
        static void RemoveStepHandler(IPhysicsStepHandler* handler);

        // Fixed steps taken since the start (tests, benchmarks).
        static uint64_t StepCount();
        static size_t ColliderCount();

        // --- engine ---
        // Runs the fixed steps due after a frame of `deltaTime` seconds.
        static void Simulate(float deltaTime);
        // One fixed step at once.
        static void Step();
        // Forgets contacts, the layer table and the time owed.
        static void Reset();
    };
}
