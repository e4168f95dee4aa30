/*
 * Shows one choosable picture and reports its id when pressed. Initialise locks the button and
 * requests the image, and the answer unlocks it, with or without a sprite. Listeners of
 * OnPictureSelected receive the id stored by Initialise, so that call comes before any press.
 */
#include "overlay/social/ProfilePictureItem.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace DazudodarUvevoro
{
    // The old button loses its listener first, so that only the current one raises the event.
    void ProfilePictureItem::SetParts(Platform::UI::Image* picture, Platform::UI::Button* button)
    {
        m_picture = picture;
        if (Platform::UI::Button* old = m_button.Get()) old->OnClick.Remove(this, &ProfilePictureItem::OnPressed);
        m_button = button;
        if (button) button->OnClick.Add(this, &ProfilePictureItem::OnPressed);
    }

    void ProfilePictureItem::OnDestroy()
    {
        if (Platform::UI::Button* button = m_button.Get()) button->OnClick.Remove(this, &ProfilePictureItem::OnPressed);
        // A download answered after this point finds the token expired and leaves the component
        // alone.
        m_alive.reset();
    }

    void ProfilePictureItem::Initialise(const std::string& pictureID)
    {
        m_pictureID = pictureID;
        // Locked before the request, so that an answer given within the call is not undone.
        SetInteractable(false);
        auto* downloader = CoreFramework::GlobalDirector::Service<CoreFramework::ResourceDownloaderService>();
        if (!downloader)
        {
            SetInteractable(true);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        downloader->RequestNewSprite(pictureID, [this, alive](std::shared_ptr<Platform::Sprite> sprite) {
            if (alive.expired()) return;
            if (sprite)
                if (Platform::UI::Image* image = m_picture.Get()) image->SetSprite(std::move(sprite));
            SetInteractable(true);
        });
    }

    void ProfilePictureItem::SetInteractable(bool interactable)
    {
        if (Platform::UI::Button* button = m_button.Get()) button->SetInteractable(interactable);
    }

    void ProfilePictureItem::OnPressed() { OnPictureSelected.Invoke(m_pictureID); }
}
