/*
 * Walks a marcher in a straight line to its destination while its picture hops independently. The
 * walk moves the root's world position in Update, and the hop tweens the local position of the
 * sprite's object, so both can run at once.
 */
#include "game/world/characters/ParadeItemView.h"

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/TweenShortcuts.h"

namespace Murro
{
    void ParadeItemView::SetParts(Platform::GameObject* music, Platform::SpriteRenderer* sprite)
    {
        m_music = Platform::Handle<Platform::GameObject>(music);
        m_sprite = Platform::Handle<Platform::SpriteRenderer>(sprite);
    }

    void ParadeItemView::EnableMusic(bool enable)
    {
        if (Platform::GameObject* music = m_music.Get()) music->SetActive(enable);
    }

    bool ParadeItemView::IsMusicOn() const
    {
        Platform::GameObject* music = m_music.Get();
        return music && music->IsActiveSelf();
    }

    void ParadeItemView::SafeSprite(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::SpriteRenderer* renderer = m_sprite.Get()) renderer->SetSprite(std::move(sprite));
    }

    std::shared_ptr<Platform::Sprite> ParadeItemView::GetSprite() const
    {
        Platform::SpriteRenderer* renderer = m_sprite.Get();
        return renderer ? renderer->GetSprite() : nullptr;
    }

    void ParadeItemView::Jump()
    {
        Platform::SpriteRenderer* renderer = m_sprite.Get();
        // A second call during a hop is ignored, or two sequences would pull at the same picture.
        if (m_jumping || !renderer) return;
        m_jumping = true;
        Platform::Transform& sprite = renderer->GetGameObject().GetTransform();
        const Platform::Vector3 rest = sprite.LocalPosition();
        // The callback holds a handle rather than a raw pointer, so it can find out whether the
        // view is still there when the hop ends.
        Platform::Handle<ParadeItemView> self(this);
        m_jumpSequence = Platform::Tweens::CreateSequence();
        // Both heights are absolute local ones, not offsets from the rest position, so the picture
        // lands at local y 0. Only x and z are taken from where it stood.
        m_jumpSequence.Append(Platform::TweenShortcuts::LocalMove(sprite, {rest.x, k_hopHeight, rest.z}, k_hopTime));
        m_jumpSequence.Append(Platform::TweenShortcuts::LocalMove(sprite, {rest.x, 0, rest.z}, k_hopTime));
        m_jumpSequence.OnComplete([self] {
            if (ParadeItemView* live = self.Get()) live->m_jumping = false;
        });
        m_jumpSequence.SetTarget(&GetGameObject());
    }

    void ParadeItemView::Update()
    {
        if (!m_walking) return;
        Platform::Transform& transform = GetGameObject().GetTransform();
        const Platform::Vector3 at = transform.Position();
        const Platform::Vector3 way = m_destination - at;
        const float left = way.Magnitude();
        const float step = k_pace * Platform::Time::DeltaTime();
        // At 0.8 units a second a frame of 0.05 seconds covers 0.04, so with 0.03 left it lands
        // exactly instead of overshooting. A distance of zero ends here too, which keeps the
        // division below from dividing by zero.
        if (left <= step)
        {
            transform.SetPosition(m_destination);
            m_walking = false;
            return;
        }
        transform.SetPosition(at + way * (step / left));
    }

    void ParadeItemView::OnDestroy()
    {
        if (m_jumpSequence) m_jumpSequence.Kill(false);
    }
}
