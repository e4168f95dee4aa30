#pragma once

#include "platform/core/Math.h"
#include "platform/engine/Tween.h"

namespace Platform
{
    class Transform;
    class SpriteRenderer;
    class UILayer;
}

namespace Platform::UI
{
    class Graphic;
    class RectTransform;
}

namespace Platform::TweenShortcuts
{
    // Tweens of the usual properties, each from the value the property has
    // when the tween starts. Each is aimed at the object that owns the
    // property, so it stops doing anything once that object is destroyed.

    Tween Scale(Transform& transform, Vector3 to, float duration);
    Tween Scale(Transform& transform, float to, float duration);
    // World position.
    Tween Move(Transform& transform, Vector3 to, float duration);
    Tween LocalMove(Transform& transform, Vector3 to, float duration);
    // Rotation about the view axis, in degrees, the shortest way round.
    Tween Rotate(Transform& transform, float degrees, float duration);
    // A jolt of the local position towards `punch` that swings `vibrato`
    // times and dies away (an elasticity of 1 swings as far back as out),
    // back where it started at the end. It moves the position by offsets,
    // so it can run while something else moves the object.
    Tween Punch(Transform& transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    Tween LocalRotate(Transform& transform, float degrees, float duration);

    Tween Color(UI::Graphic& graphic, Platform::Color to, float duration);
    Tween Fade(UI::Graphic& graphic, float alpha, float duration);
    Tween Color(SpriteRenderer& renderer, Platform::Color to, float duration);
    Tween Fade(SpriteRenderer& renderer, float alpha, float duration);
    // The opacity of a UI layer (a whole popup or overlay).
    Tween Fade(UILayer& layer, float opacity, float duration);

    Tween AnchorPosition(UI::RectTransform& rect, Vector2 to, float duration);
    Tween SizeDelta(UI::RectTransform& rect, Vector2 to, float duration);
    Tween AnchorMin(UI::RectTransform& rect, Vector2 to, float duration);
    Tween AnchorMax(UI::RectTransform& rect, Vector2 to, float duration);
}
