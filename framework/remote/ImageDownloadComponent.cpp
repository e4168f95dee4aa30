/*
 * Requests a picture by id from the downloader service and puts the sprite into the object's image
 * once it arrives. Nothing is requested until an image is known: one set beforehand is kept,
 * otherwise Start looks for one on the same object.
 */
#include "framework/remote/ImageDownloadComponent.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "platform/engine/GameObject.h"
#include "platform/image/Sprite.h"

namespace CoreFramework
{
    void ImageDownloadComponent::Start()
    {
        if (!m_image) m_image = GetComponent<Platform::UI::Image>();
    }

    void ImageDownloadComponent::Initialise(const std::string& pictureID)
    {
        // Stands before the image check, so even a call that requests nothing fixes the default to
        // the id held at that moment.
        if (m_defaultID.empty()) m_defaultID = m_pictureID;
        if (!m_image) return;
        if (!m_lookedUp)
        {
            m_lookedUp = true;
            m_resourceDownloaderService = GlobalDirector::Service<ResourceDownloaderService>();
        }
        if (!m_resourceDownloaderService) return;
        m_pictureID = pictureID.empty() ? m_defaultID : pictureID;
        // The answer may come after this component or its image is gone.
        Platform::Handle<ImageDownloadComponent> self(this);
        m_resourceDownloaderService->RequestNewSprite(m_pictureID, [self](std::shared_ptr<Platform::Sprite> sprite) {
            ImageDownloadComponent* component = self.Get();
            if (!component) return;
            Platform::UI::Image* image = component->m_image.Get();
            if (sprite && image) image->SetSprite(std::move(sprite));
            component->OnPictureLoaded.Invoke(image);
        });
    }
}
