#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Platform::UI
{
    class Button;
    class Image;
}

namespace DazudodarUvevoro
{
    // A picture the player can choose for the profile: its button can be
    // pressed once the downloader has answered for its image (a picture
    // that failed to download stays choosable, without image).
    class ProfilePictureItem : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ProfilePictureItem, "DazudodarUvevoro.ProfilePictureItem")

        // (the picture id)
        Platform::Event<const std::string&> OnPictureSelected;

        void Initialise(const std::string& pictureID);
        void SetInteractable(bool interactable);
        // Bound to its button.
        void OnPressed();

        const std::string& PictureID() const { return m_pictureID; }
        Platform::UI::Image* Picture() const { return m_picture.Get(); }
        Platform::UI::Button* Button() const { return m_button.Get(); }

        // What the template sets.
        void SetParts(Platform::UI::Image* picture, Platform::UI::Button* button);

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::UI::Image> m_picture;
        Platform::Handle<Platform::UI::Button> m_button;
        std::string m_pictureID;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
