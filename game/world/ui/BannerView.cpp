/*
 * Puts a banner picture on whichever of the two targets, UI image or world renderer, is bound, and
 * shows or hides the pole by its game object.
 */
#include "game/world/ui/BannerView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace Murro
{
    void BannerView::SetSprite(std::shared_ptr<Platform::Sprite> sprite)
    {
        m_sprite = std::move(sprite);
        if (Platform::UI::Image* image = m_image.Get()) image->SetSprite(m_sprite);
        // A pole without a picture keeps its cloth's own colour.
        if (Platform::SpriteRenderer* renderer = m_renderer.Get(); renderer && m_sprite) renderer->SetSprite(m_sprite);
    }

    // Binding a target does not draw the stored sprite on it, so bind before calling SetSprite.
    void BannerView::SetImage(Platform::UI::Image* image) { m_image = image; }
    void BannerView::SetRenderer(Platform::SpriteRenderer* renderer) { m_renderer = renderer; }

    void BannerView::Show() { GetGameObject().SetActive(true); }

    void BannerView::Hide() { GetGameObject().SetActive(false); }

    bool BannerView::IsShown() const { return GetGameObject().IsActiveSelf(); }
}
