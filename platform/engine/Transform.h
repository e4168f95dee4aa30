#pragma once

#include "platform/core/Math.h"

namespace Platform
{
    class GameObject;

    // Position, scale and rotation (degrees about the view axis) of a scene
    // object relative to its parent.
    class Transform
    {
    public:
        explicit Transform(GameObject& owner) : m_owner(owner) {}

        Vector3 LocalPosition() const { return m_localPosition; }
        void SetLocalPosition(Vector3 position) { m_localPosition = position; }
        Vector3 LocalScale() const { return m_localScale; }
        void SetLocalScale(Vector3 scale) { m_localScale = scale; }
        float LocalRotation() const { return m_localRotation; }
        void SetLocalRotation(float degrees) { m_localRotation = degrees; }

        // World values through the parent chain.
        Vector3 Position() const;
        void SetPosition(Vector3 position);
        Vector3 LossyScale() const;
        float Rotation() const;

        Vector3 TransformPoint(Vector3 local) const;
        Vector3 InverseTransformPoint(Vector3 world) const;

        GameObject& Owner() const { return m_owner; }

    private:
        GameObject& m_owner;
        Vector3 m_localPosition;
        Vector3 m_localScale = Vector3::One();
        float m_localRotation = 0;
    };
}
