/*
 * Builds the template of a popup about one animal and fills an instance of it. The template code
 * lays out the frame and hands the picture to the view; InitialiseWithAnimal then looks up the
 * picture, the header and the body text by one animal ID.
 */
#include "game/activities/petting/PopupAnimalPettingInfo.h"

#include "framework/ui/PopupService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        constexpr Platform::Vector2 k_size{900, 1200};
    }

    void PopupAnimalPettingInfo::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID, [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Information<PopupAnimalPettingInfo>(root, k_size, frame);
            // 900 - 100 makes the body 800 wide, so the text stays narrower than the panel.
            frame.body->GetRectTransform()->SetSizeDelta({k_size.x - 100, 300});
            frame.body->GetRectTransform()->SetAnchoredPosition({0, -180});
            view->SetAnimalImage(PopupParts::Picture(*frame.panel, "Picture", {0, 230}, {420, 420}));
        });
    }

    void PopupAnimalPettingInfo::SetAnimalImage(Platform::UI::Image* image) { m_animalImage = image; }
    Platform::UI::Image* PopupAnimalPettingInfo::AnimalImage() const { return m_animalImage.Get(); }

    void PopupAnimalPettingInfo::InitialiseWithAnimal(const std::string& animalID)
    {
        // The handle yields null once the image is gone; the texts below are set either way.
        if (Platform::UI::Image* image = m_animalImage.Get())
        {
            std::shared_ptr<Platform::Sprite> picture = GameUtils::GetPettingSprite(animalID);
            image->SetSprite(picture);
            // Set both ways: an animal without a picture hides the image object, and a later one
            // with a picture shows it again.
            image->GetGameObject().SetActive(picture != nullptr);
        }
        SetHeaderText(GameTextIdentifiers::LocaliseAnimal(animalID));
        SetBodyText(GameTextIdentifiers::LocaliseInfo(animalID));
    }
}
