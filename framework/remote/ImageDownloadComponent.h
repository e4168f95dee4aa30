#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class ResourceDownloaderService;

    // Shows a downloadable picture, by resource id, in an image component,
    // with a default picture for an empty id.
    class ImageDownloadComponent : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ImageDownloadComponent, "CoreFramework.ImageDownloadComponent")

        static constexpr const char* k_defaultID = "Images/Default.png";

        // Raised after every picture request has answered, also when nothing came.
        Platform::Event<Platform::UI::Image*> OnPictureLoaded;

        // Requests the picture (the default one for an empty id) and shows it
        // when it comes. The first call fixes the default id.
        void Initialise(const std::string& pictureID = "");
        Platform::UI::Image* GetImage() const { return m_image.Get(); }

        // Set up the object before it starts, as a scene description would.
        void SetImage(Platform::UI::Image* image) { m_image = image; }
        void SetPictureID(std::string pictureID) { m_pictureID = std::move(pictureID); }
        const std::string& GetPictureID() const { return m_pictureID; }
        const std::string& GetDefaultID() const { return m_defaultID; }

    protected:
        // Takes the image component of the same object when none was set.
        void Start() override;

    private:
        Platform::Handle<Platform::UI::Image> m_image;
        std::string m_pictureID = k_defaultID;
        std::string m_defaultID;
        ResourceDownloaderService* m_resourceDownloaderService = nullptr;
        bool m_lookedUp = false;
    };
}
