#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Platform
{
    class Sprite;
    class SpriteRenderer;
    namespace UI
    {
        class Image;
    }
}

namespace Murro
{
    // A banner pole of the park map: its pole id, the banner picture it
    // flies (on a UI image or on the pole's world picture), and a tap that
    // asks for another banner.
    class BannerView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(BannerView, "Murro.BannerView")

        Platform::Event<BannerView*> OnTapped;

        const std::string& GetBannerID() const { return m_bannerID; }
        void SetBannerID(std::string poleID) { m_bannerID = std::move(poleID); }
        const std::shared_ptr<Platform::Sprite>& GetSprite() const { return m_sprite; }
        // Shown on the pole's picture, when it has one.
        void SetSprite(std::shared_ptr<Platform::Sprite> sprite);
        void SetBanner(std::shared_ptr<Platform::Sprite> sprite) { SetSprite(std::move(sprite)); }
        void Show();
        void Hide();
        bool IsShown() const;
        // Bound to the pole's button.
        void Tap() { OnTapped.Invoke(this); }

        void SetImage(Platform::UI::Image* image);
        void SetRenderer(Platform::SpriteRenderer* renderer);

    private:
        Platform::Handle<Platform::SpriteRenderer> m_renderer;
        std::string m_bannerID;
        std::shared_ptr<Platform::Sprite> m_sprite;
        Platform::Handle<Platform::UI::Image> m_image;
    };
}
