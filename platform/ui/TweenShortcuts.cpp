/*
 * Builds tweens out of a getter, a setter, an end value and a duration, and ties each to a target
 * object. The lambdas run long after the call that made them, so they capture pointers by value
 * and rely on the target to end the tween before the pointer goes stale. Rotations go through
 * Turn, which tweens a progress and works out the angle itself, and Punch adds and takes back
 * offsets instead of setting a position.
 */
#include "platform/ui/TweenShortcuts.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Platform::TweenShortcuts
{
    namespace
    {
        // The signed turn from one angle to the other, between -180 and 180. fmod keeps the sign
        // of its first argument, so one correction of 360 is enough: from 350 to 10 the difference
        // is -340, which becomes 20. An exact half turn keeps its sign.
        float ShortestDelta(float from, float to)
        {
            float d = std::fmod(to - from, 360.0f);
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            return d;
        }

        // The world rotation a local one is added to; an object without a parent has none, hence
        // 0.
        float ParentRotation(const Transform& t)
        {
            GameObject* parent = t.Owner().GetParent();
            return parent ? parent->GetTransform().Rotation() : 0.0f;
        }

        // A progress tween from 0 to 1 whose start (read when the tween
        // starts, after its delay) and end the caller turns into the value.
        Tween Turn(Transform* t, float degrees, float duration, bool world)
        {
            struct Span
            {
                float from = 0, delta = 0;
            };
            // Shared because the getter fills it in and the setter reads it, both after Turn has
            // returned.
            auto span = std::make_shared<Span>();
            return Tweens::To<float>(
                       [t, span, degrees, world] {
                           span->from = world ? t->Rotation() : t->LocalRotation();
                           span->delta = ShortestDelta(span->from, degrees);
                           // The tween itself runs on progress, so its start is 0 whatever the
                           // angle is.
                           return 0.0f;
                       },
                       [t, span, world](float k) {
                           // From 350 to 10 the delta is 20, so halfway the value is 360 and at
                           // the end 370. The angle is not wrapped back below 360.
                           float value = span->from + span->delta * k;
                           // The parent's rotation is read again at each step, so a world turn
                           // still ends at its angle when the parent turns meanwhile.
                           t->SetLocalRotation(world ? value - ParentRotation(*t) : value);
                       },
                       1.0f, duration)
                .SetTarget(&t->Owner());
        }
    }

    Tween Scale(Transform& transform, Vector3 to, float duration)
    {
        Transform* t = &transform;
        return Tweens::To<Vector3>([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration)
            .SetTarget(&t->Owner());
    }

    Tween Scale(Transform& transform, float to, float duration) { return Scale(transform, Vector3(to, to, to), duration); }

    Tween Move(Transform& transform, Vector3 to, float duration)
    {
        Transform* t = &transform;
        return Tweens::To<Vector3>([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration)
            .SetTarget(&t->Owner());
    }

    Tween LocalMove(Transform& transform, Vector3 to, float duration)
    {
        Transform* t = &transform;
        return Tweens::To<Vector3>([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration)
            .SetTarget(&t->Owner());
    }

    Tween Rotate(Transform& transform, float degrees, float duration) { return Turn(&transform, degrees, duration, true); }
    Tween LocalRotate(Transform& transform, float degrees, float duration) { return Turn(&transform, degrees, duration, false); }

    Tween Color(UI::Graphic& graphic, Platform::Color to, float duration)
    {
        UI::Graphic* g = &graphic;
        return Tweens::To<Platform::Color>([g] { return g->GetColor(); }, [g](Platform::Color c) { g->SetColor(c); }, to, duration)
            .SetTarget(g);
    }

    Tween Fade(UI::Graphic& graphic, float alpha, float duration)
    {
        UI::Graphic* g = &graphic;
        return Tweens::To<float>([g] { return g->GetAlpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration).SetTarget(g);
    }

    // Tweens the whole colour, alpha included, so running it together with Fade on one renderer
    // makes both write the alpha.
    Tween Color(SpriteRenderer& renderer, Platform::Color to, float duration)
    {
        SpriteRenderer* r = &renderer;
        return Tweens::To<Platform::Color>([r] { return r->GetColor(); }, [r](Platform::Color c) { r->SetColor(c); }, to, duration)
            .SetTarget(r);
    }

    Tween Fade(SpriteRenderer& renderer, float alpha, float duration)
    {
        SpriteRenderer* r = &renderer;
        return Tweens::To<float>(
                   [r] { return r->GetColor().a; },
                   [r](float a) {
                       // Reads the colour afresh at each step and replaces only the alpha, so
                       // changes made to the other channels during the fade are kept.
                       Platform::Color c = r->GetColor();
                       c.a = a;
                       r->SetColor(c);
                   },
                   alpha, duration)
            .SetTarget(r);
    }

    // SetOpacity clamps to 0 to 1, so an end value outside that range gets there early: a linear
    // fade from 0 to 2 is fully opaque at half the duration.
    Tween Fade(UILayer& layer, float opacity, float duration)
    {
        UILayer* l = &layer;
        return Tweens::To<float>([l] { return l->Opacity(); }, [l](float o) { l->SetOpacity(o); }, opacity, duration).SetTarget(l);
    }

    Tween AnchorPosition(UI::RectTransform& rect, Vector2 to, float duration)
    {
        UI::RectTransform* r = &rect;
        return Tweens::To<Vector2>([r] { return r->AnchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); }, to, duration)
            .SetTarget(r);
    }

    Tween SizeDelta(UI::RectTransform& rect, Vector2 to, float duration)
    {
        UI::RectTransform* r = &rect;
        return Tweens::To<Vector2>([r] { return r->SizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, to, duration).SetTarget(r);
    }

    Tween AnchorMin(UI::RectTransform& rect, Vector2 to, float duration)
    {
        UI::RectTransform* r = &rect;
        return Tweens::To<Vector2>([r] { return r->AnchorMin(); }, [r](Vector2 v) { r->SetAnchorMin(v); }, to, duration).SetTarget(r);
    }

    Tween AnchorMax(UI::RectTransform& rect, Vector2 to, float duration)
    {
        UI::RectTransform* r = &rect;
        return Tweens::To<Vector2>([r] { return r->AnchorMax(); }, [r](Vector2 v) { r->SetAnchorMax(v); }, to, duration).SetTarget(r);
    }

    Tween Punch(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity)
    {
        // A handle, not a pointer: the step looks the object up again and does nothing once it is
        // gone.
        Handle<GameObject> owner(&transform.Owner());
        // The offset that is part of the local position at the moment, kept from one step to the
        // next.
        auto applied = std::make_shared<Vector3>();
        // At least one swing, since the step divides by this number.
        const float swings = static_cast<float>(std::max(vibrato, 1));
        return Tweens::FromTo<float>(0.0f, 1.0f, duration,
                                     [owner, applied, punch, swings, elasticity](float t) {
                                         GameObject* object = owner.Get();
                                         if (!object) return;
                                         // Each swing is half a sine wave. With 10 swings the
                                         // first peaks at t = 0.05 and the second, the opposite
                                         // way, at t = 0.15.
                                         const float swing = std::sin(t * swings * std::numbers::pi_v<float>);
                                         // Strength falls evenly to 0 at the end, and elasticity
                                         // scales every swing after the first, whichever way it
                                         // goes. With 10 swings and an elasticity of 0.5 the first
                                         // peak is 0.95 of the punch and the second -0.425.
                                         const float strength = (1.0f - t) * (t < 1.0f / swings ? 1.0f : elasticity);
                                         // The last step uses an exact zero, so it takes back all
                                         // that is still applied and leaves no rounding residue of
                                         // the sine.
                                         const Vector3 offset = t >= 1.0f ? Vector3{} : punch * (swing * strength);
                                         Transform& moved = object->GetTransform();
                                         // Removes the previous offset before adding the new one,
                                         // which keeps movement from elsewhere and lets two
                                         // punches overlap, each with its own record.
                                         moved.SetLocalPosition(moved.LocalPosition() - *applied + offset);
                                         *applied = offset;
                                     })
            .SetEase(Ease::Linear)
            .SetTarget(&transform.Owner());
    }
}
