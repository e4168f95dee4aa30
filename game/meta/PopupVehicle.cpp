/*
 * Registers yes/no popup templates that carry a vehicle's picture, and sets or hides that picture
 * on the view. RegisterTemplates goes through the loader's vehicles and their levels and calls
 * RegisterTemplate for each pair, which stores a builder under the popup's path. The builder lays
 * out the frame, picture and buttons, hands them to the view and looks up the sprite for its
 * vehicle and level.
 */
#include "game/meta/PopupVehicle.h"

#include "framework/ui/PopupService.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameUtils.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        constexpr Platform::Vector2 k_size{900, 1100};
        constexpr Platform::Color k_confirmColour{0.27f, 0.63f, 0.31f, 1};
        constexpr Platform::Color k_cancelColour{0.8f, 0.36f, 0.27f, 1};
    }

    void PopupVehicle::RegisterTemplate(const std::string& popupID, const std::string& vehicleID, int32_t level)
    {
        const std::string path = std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID;
        // The first registration wins: a later call with the same id but another vehicle or level
        // leaves the earlier picture in place.
        if (Platform::Resources::HasTemplate(path)) return;
        // Captures copies, because the builder may run after the caller's string is gone.
        Platform::Resources::RegisterTemplate(path, [vehicleID, level](Platform::GameObject& root) {
            Frame frame = BuildFrame(root, k_size);
            Platform::GameObject* picture = frame.panel->CreateChild("VehicleImage");
            auto* rect = picture->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({420, 300});
            rect->SetAnchoredPosition({0, 220});
            auto* image = picture->AddComponent<Platform::UI::Image>();
            image->SetPreserveAspect(true);
            // The picture takes no taps, so it cannot catch one meant for something else.
            image->SetRaycastTarget(false);
            // -550 + 120 = -430, shared by both buttons.
            const float row = -k_size.y / 2 + 120;
            Platform::UI::Label* cancelCaption = nullptr;
            Platform::UI::Button* cancel = BuildButton(*frame.panel, "CancelButton", {-210, row}, k_cancelColour, &cancelCaption);
            Platform::UI::Label* confirmCaption = nullptr;
            Platform::UI::Button* confirm = BuildButton(*frame.panel, "ConfirmButton", {210, row}, k_confirmColour, &confirmCaption);
            auto* view = root.AddComponent<PopupVehicle>();
            view->SetPanel(frame.panel);
            view->SetHeaderLabel(frame.header);
            view->SetBodyLabel(frame.body);
            view->SetConfirmButton(confirm);
            view->SetConfirmButtonLabel(confirmCaption);
            view->SetCancelButton(cancel);
            view->SetCancelButtonLabel(cancelCaption);
            // Must precede SetVehicleImage, which returns early while the view has no image part.
            view->SetVehicleImagePart(image);
            view->SetVehicleImage(GameUtils::GetVehicleSprite(vehicleID, level));
        });
    }

    void PopupVehicle::RegisterTemplates(const VehicleDataLoader& vehicles)
    {
        for (const auto& vehicle : vehicles.GetAllItems())
        {
            // Level 0 also for a vehicle without levels: its trips ask at level 0.
            const int32_t count = std::max(1, static_cast<int32_t>(vehicle->m_upgrades.m_levels.size()));
            // Levels count from 0: a vehicle "truck" with three levels gets "FieldTriptruck0" to
            // "FieldTriptruck2".
            for (int32_t level = 0; level < count; ++level)
                RegisterTemplate(CoreFramework::StringFormat::Format(k_popupFormat, vehicle->m_id, level), vehicle->m_id, level);
        }
    }

    void PopupVehicle::SetVehicleImagePart(Platform::UI::Image* image) { m_vehicleImage = image; }

    void PopupVehicle::SetVehicleImage(const std::shared_ptr<Platform::Sprite>& sprite)
    {
        Platform::UI::Image* image = m_vehicleImage.Get();
        if (!image) return;
        image->SetSprite(sprite);
        // Set on each call, so a sprite given later brings a hidden picture back.
        image->GetGameObject().SetActive(sprite != nullptr);
    }
}
