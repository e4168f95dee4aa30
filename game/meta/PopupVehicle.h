#pragma once

#include "framework/ui/PopupYesNoView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    class Image;
}

namespace Murro
{
    class VehicleDataLoader;

    // A question with a vehicle's picture: the field-trip confirmations and
    // the vehicle purchases, one template per vehicle level
    // ("FieldTrip{vehicle}{level}") that shows the vehicle at that level.
    class PopupVehicle : public CoreFramework::PopupYesNoView
    {
    public:
        PLATFORM_TYPE(PopupVehicle, "Murro.PopupVehicle")

        static constexpr const char* k_popupFormat = "FieldTrip{0}{1}";

        // The template "Prefabs/Popups/" + popup id, with the picture of the
        // vehicle at the level; nothing when that template exists already.
        static void RegisterTemplate(const std::string& popupID, const std::string& vehicleID, int32_t level);
        // One template for each level of each vehicle the loader holds.
        static void RegisterTemplates(const VehicleDataLoader& vehicles);

        // Null-safe; no picture hides the image.
        void SetVehicleImage(const std::shared_ptr<Platform::Sprite>& sprite);
        void SetVehicleImagePart(Platform::UI::Image* image);
        Platform::UI::Image* VehicleImage() const { return m_vehicleImage.Get(); }

    private:
        Platform::Handle<Platform::UI::Image> m_vehicleImage;
    };
}
