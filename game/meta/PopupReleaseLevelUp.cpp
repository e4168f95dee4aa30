/*
 * Builds and fills a popup that shows an animal with two conservation badges side by side, the old
 * status on the left and the new one on the right. The registered builder lays out the panel and
 * passes its parts to the view; afterwards SetAnimal fills the picture and InitialiseEndangerment
 * the badges. Those two calls are independent of each other and may come in either order, but both
 * need the parts from SetParts to show anything. A missing sprite hides its image.
 */
#include "game/meta/PopupReleaseLevelUp.h"

#include "framework/ui/PopupService.h"
#include "game/core/GameUtils.h"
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
        constexpr Platform::Color k_confirmColour{0.27f, 0.63f, 0.31f, 1};

        // Both badges share this square of 200; the aspect is preserved, so a sprite of another
        // shape is fitted and not stretched. Taps pass through, as the badge is only for show.
        Platform::UI::Image* Badge(Platform::GameObject& panel, const std::string& name, Platform::Vector2 position)
        {
            Platform::GameObject* object = panel.CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({200, 200});
            rect->SetAnchoredPosition(position);
            auto* image = object->AddComponent<Platform::UI::Image>();
            image->SetPreserveAspect(true);
            image->SetRaycastTarget(false);
            return image;
        }

        // The status's badge; hidden for a status without one.
        void ShowStatus(Platform::UI::Image* badge, const std::string& status)
        {
            // The caller passes what the handle yields, which is null for a part that was never
            // set or is gone.
            if (!badge) return;
            std::shared_ptr<Platform::Sprite> sprite = GameUtils::GetEndangeredSprite(status);
            // Passes the pointer without moving it, because the next line still tests it to show
            // or hide the badge.
            badge->SetSprite(sprite);
            badge->GetGameObject().SetActive(sprite != nullptr);
        }
    }

    void PopupReleaseLevelUp::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID,
                                              [](Platform::GameObject& root) {
                                                  // The frame supplies panel, header and body;
                                                  // picture, badges and button are added to its panel
                                                  // here, and the view is attached to the root once
                                                  // they exist.
                                                  Frame frame = BuildFrame(root, k_size);
                                                  Platform::GameObject* picture = frame.panel->CreateChild("Picture");
                                                  auto* rect = picture->AddComponent<Platform::UI::RectTransform>();
                                                  rect->SetSizeDelta({360, 360});
                                                  rect->SetAnchoredPosition({0, 250});
                                                  auto* image = picture->AddComponent<Platform::UI::Image>();
                                                  image->SetPreserveAspect(true);
                                                  image->SetRaycastTarget(false);
                                                  // Centres at x -200 and 200 with a width of 200
                                                  // leave a gap of 200 between the badges, from -100
                                                  // to 100.
                                                  Platform::UI::Image* oldBadge = Badge(*frame.panel, "OldStatus", {-200, -220});
                                                  Platform::UI::Image* newBadge = Badge(*frame.panel, "NewStatus", {200, -220});
                                                  Platform::UI::Label* caption = nullptr;
                                                  // The button's height follows from the popup's size:
                                                  // -1200 / 2 + 120 = -480, which is 120 above the
                                                  // lower edge. A change to k_size moves it along,
                                                  // while the picture and the badges have fixed
                                                  // positions.
                                                  Platform::UI::Button* confirm =
                                                      BuildButton(*frame.panel, "ConfirmButton", {0, -k_size.y / 2 + 120}, k_confirmColour, &caption);
                                                  auto* view = root.AddComponent<PopupReleaseLevelUp>();
                                                  // The common parts go in through separate setters,
                                                  // and SetParts takes just the three images that are
                                                  // special to this popup.
                                                  view->SetPanel(frame.panel);
                                                  view->SetHeaderLabel(frame.header);
                                                  view->SetBodyLabel(frame.body);
                                                  view->SetConfirmButton(confirm);
                                                  view->SetConfirmButtonLabel(caption);
                                                  view->SetParts(image, oldBadge, newBadge);
                                              });
    }

    void PopupReleaseLevelUp::SetParts(Platform::UI::Image* picture, Platform::UI::Image* oldBadge, Platform::UI::Image* newBadge)
    {
        m_picture = picture;
        m_oldBadge = oldBadge;
        m_newBadge = newBadge;
    }

    // The id is stored even when there is no picture to fill. An animal without a sprite hides the
    // picture, and a later call with one shows it again.
    void PopupReleaseLevelUp::SetAnimal(const std::string& animalID)
    {
        m_animalID = animalID;
        if (Platform::UI::Image* image = m_picture.Get())
        {
            std::shared_ptr<Platform::Sprite> sprite = GameUtils::GetAnimalSprite(animalID);
            image->SetSprite(sprite);
            image->GetGameObject().SetActive(sprite != nullptr);
        }
    }

    // Keeps both status strings whatever the badges can show. Each badge is decided on its own, so
    // one may be hidden while the other stays in its place.
    void PopupReleaseLevelUp::InitialiseEndangerment(const std::string& oldStatus, const std::string& newStatus)
    {
        m_oldStatus = oldStatus;
        m_newStatus = newStatus;
        ShowStatus(m_oldBadge.Get(), oldStatus);
        ShowStatus(m_newBadge.Get(), newStatus);
    }
}
