/*
 * Controls one tile made of a cover, the ground beneath, a shadow and a print. The images are set
 * first, then revealing swaps the cover for the ground and records it in flags. Each part is
 * reached through a handle, and a missing one is skipped. Selection and print visibility are read
 * back from the objects themselves, so they have no flags to keep in step.
 */
#include "game/activities/trip/TileComponent.h"

#include "framework/core/AnimatorExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"

namespace Murro
{
    namespace
    {
        // Switches the whole object that carries the component, not just the component. Null is
        // accepted, so callers can pass a handle's result directly.
        void Show(Platform::Component* component, bool show)
        {
            if (component) component->GetGameObject().SetActive(show);
        }
    }

    bool TileComponent::IsSelected() const
    {
        Platform::GameObject* marker = m_selected.Get();
        return marker && marker->IsActiveSelf();
    }

    bool TileComponent::IsPrintShown() const
    {
        Platform::UI::Image* print = m_image.Get();
        return print && print->GetGameObject().IsActiveSelf();
    }

    void TileComponent::Play(const char* state)
    {
        CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), state, {});
    }

    void TileComponent::Appear() { Play(k_appear); }

    void TileComponent::SetCoverImage(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::UI::Image* cover = m_cover.Get()) cover->SetSprite(std::move(sprite));
    }

    void TileComponent::SetUncoveredImage(std::shared_ptr<Platform::Sprite> sprite)
    {
        // The shadow and the ground share one sprite. The shadow gets a copy of the pointer,
        // because the move on the next line empties it.
        if (Platform::UI::Image* shadow = m_shadow.Get()) shadow->SetSprite(sprite);
        if (Platform::UI::Image* ground = m_uncovered.Get()) ground->SetSprite(std::move(sprite));
    }

    void TileComponent::SetRevealImage(std::shared_ptr<Platform::Sprite> sprite)
    {
        // The tile's type is the name of its print sprite, and empty without one. It must be read
        // before the sprite is moved away below.
        m_type = sprite ? sprite->Name() : std::string();
        if (Platform::UI::Image* print = m_image.Get())
        {
            print->SetSprite(std::move(sprite));
            Show(print, true);
        }
    }

    // Copies type, ground, shadow and print from another tile. The cover, the selection and the
    // revealed and shadowed flags stay this tile's own.
    void TileComponent::SetTileProperties(const TileComponent& tile)
    {
        m_type = tile.m_type;
        if (Platform::UI::Image* ground = m_uncovered.Get())
            if (Platform::UI::Image* other = tile.m_uncovered.Get()) ground->SetSprite(other->GetSprite());
        if (Platform::UI::Image* shadow = m_shadow.Get())
            if (Platform::UI::Image* other = tile.m_shadow.Get()) shadow->SetSprite(other->GetSprite());
        if (Platform::UI::Image* print = m_image.Get())
        {
            Platform::UI::Image* other = tile.m_image.Get();
            // Unlike the ground and shadow, a print missing on the other tile clears this one, so
            // no old print remains under the new type.
            print->SetSprite(other ? other->GetSprite() : nullptr);
            Show(print, tile.IsPrintShown());
        }
    }

    void TileComponent::RevealTile()
    {
        Show(m_uncovered.Get(), true);
        Show(m_cover.Get(), false);
        m_revealed = true;
    }

    void TileComponent::RevealShadowedTile()
    {
        Show(m_shadow.Get(), true);
        m_shadowed = true;
        RevealTile();
    }

    void TileComponent::Pulse(bool pulse) { Play(pulse ? k_pulse : k_idle); }

    void TileComponent::SetSelected(bool selected)
    {
        if (Platform::GameObject* marker = m_selected.Get()) marker->SetActive(selected);
    }
}
