#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Platform
{
    class Animator;
    class GameObject;
    class Sprite;
}

namespace Platform::UI
{
    class Image;
}

namespace Murro
{
    // One tile of the track board: its index (row × size + column), what
    // lies under it (the entry id of its print, "" for nothing) and its
    // pictures: the cover, the uncovered ground, the print, the shadow of a
    // tile revealed at the end and the selection marker. A tap on the cover
    // asks to uncover it; a tap on the tile asks to select it.
    class TileComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TileComponent, "Murro.TileComponent")

        static constexpr const char* k_appear = "Appear";
        static constexpr const char* k_idle = "Idle";
        static constexpr const char* k_pulse = "Pulse";

        Platform::Event<TileComponent*> OnUncoverRequested;
        Platform::Event<TileComponent*> OnSelectRequested;

        int Index() const { return m_index; }
        const std::string& Type() const { return m_type; }
        bool Revealed() const { return m_revealed; }
        bool Shadowed() const { return m_shadowed; }
        bool IsSelected() const;
        bool IsPrintShown() const;

        void Appear();
        void SetIndex(int index) { m_index = index; }
        void SetCoverImage(std::shared_ptr<Platform::Sprite> sprite);
        // The uncovered ground and the shadow take the same picture.
        void SetUncoveredImage(std::shared_ptr<Platform::Sprite> sprite);
        // Shows the print; the tile's type becomes the picture's name.
        void SetRevealImage(std::shared_ptr<Platform::Sprite> sprite);
        // Takes the other tile's content: type, ground, shadow and print.
        void SetTileProperties(const TileComponent& tile);
        void RevealTile();
        void RevealShadowedTile();
        void Pulse(bool pulse);
        void SetSelected(bool selected);

        void OnCoverTapped() { OnUncoverRequested.Invoke(this); }
        void OnTapped() { OnSelectRequested.Invoke(this); }

        // What the template sets.
        Platform::Handle<Platform::Animator> m_animator;
        Platform::Handle<Platform::UI::Image> m_image;
        Platform::Handle<Platform::UI::Image> m_uncovered;
        Platform::Handle<Platform::UI::Image> m_cover;
        Platform::Handle<Platform::UI::Image> m_shadow;
        Platform::Handle<Platform::GameObject> m_selected;

    private:
        void Play(const char* state);

        int m_index = 0;
        std::string m_type;
        bool m_revealed = false;
        bool m_shadowed = false;
    };
}
