#include "game/meta/PopupAnimalInfo.h"

#include "framework/ui/PopupService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/AnimalData.h"
#include "game/model/CategoryData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        constexpr Platform::Vector2 k_size{900, 1300};
        constexpr Platform::Color k_confirmColour{0.27f, 0.63f, 0.31f, 1};
    }

    void PopupAnimalInfo::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID,
                                              [](Platform::GameObject& root) {
                                                  Frame frame = BuildFrame(root, k_size);
                                                  Platform::GameObject* picture = frame.panel->CreateChild("Picture");
                                                  auto* rect = picture->AddComponent<Platform::UI::RectTransform>();
                                                  rect->SetSizeDelta({420, 420});
                                                  rect->SetAnchoredPosition({0, 260});
                                                  auto* image = picture->AddComponent<Platform::UI::Image>();
                                                  image->SetPreserveAspect(true);
                                                  image->SetRaycastTarget(false);
                                                  Platform::UI::Label* caption = nullptr;
                                                  Platform::UI::Button* confirm =
                                                      BuildButton(*frame.panel, "ConfirmButton", {0, -k_size.y / 2 + 120}, k_confirmColour, &caption);
                                                  auto* view = root.AddComponent<PopupAnimalInfo>();
                                                  view->SetPanel(frame.panel);
                                                  view->SetHeaderLabel(frame.header);
                                                  view->SetBodyLabel(frame.body);
                                                  view->SetConfirmButton(confirm);
                                                  view->SetConfirmButtonLabel(caption);
                                                  view->SetPictureImage(image);
                                              });
    }

    void PopupAnimalInfo::SetPictureImage(Platform::UI::Image* image) { m_picture = image; }

    Platform::UI::Image* PopupAnimalInfo::PictureImage() const { return m_picture.Get(); }

    void PopupAnimalInfo::InitialiseWithAnimal(const AnimalData& animalData, const CategoryData* categoryData,
                                               std::shared_ptr<Platform::Sprite> picture)
    {
        m_animalID = animalData.m_id;
        m_categoryID = categoryData ? categoryData->m_id : std::string();
        SetHeaderText(GameTextIdentifiers::LocaliseAnimalLong(animalData.m_id));
        SetBodyText(GameTextIdentifiers::LocaliseInfo(animalData.m_id));
        if (Platform::UI::Image* image = m_picture.Get())
        {
            image->SetSprite(picture);
            image->GetGameObject().SetActive(picture != nullptr);
        }
    }
}
