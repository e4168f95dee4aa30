/*
 * Builds the layouts of three picture popups and fills them with sprites and texts. A
 * RegisterTemplate call stores a builder under the popup's id; that builder creates the frame,
 * adds the extra parts and hands them to the view through SetParts or SetImage. The setters that
 * fill a popup reach those parts through handles, so they must run after the builder to have an
 * effect, and they skip a part that is not there. Pictures and badges share one rule through
 * ShowSprite: no sprite means a hidden object.
 */
#include "game/meta/PopupAnimalQuestion.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "overlay/core/LocalisationExtension.h"
#include "framework/util/StringFormat.h"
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
        // A null sprite hides the whole object instead of leaving an empty image, and a later call
        // with a sprite brings it back.
        void ShowSprite(const Platform::Handle<Platform::UI::Image>& handle, std::shared_ptr<Platform::Sprite> sprite)
        {
            Platform::UI::Image* image = handle.Get();
            if (!image) return;
            // Tests the sprite before the next line moves from it; after the move the pointer
            // would be null and the object would always be hidden.
            image->GetGameObject().SetActive(sprite != nullptr);
            image->SetSprite(std::move(sprite));
        }

        // A label that is unset or already gone reads as an empty string, so callers need no check
        // of their own.
        std::string TextOf(const Platform::Handle<Platform::UI::Label>& label)
        {
            Platform::UI::Label* live = label.Get();
            return live ? live->GetText() : std::string();
        }

        std::string Templates(const std::string& popupID) { return std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID; }

        AnimalService* Animals()
        {
            return CoreFramework::GlobalDirector::FindService<AnimalService>();
        }
    }

    // --- PopupAnimalQuestion ---

    void PopupAnimalQuestion::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(Templates(popupID), [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Question<PopupAnimalQuestion>(root, {900, 1100}, frame);
            // With centred pivots the parts stack without gaps: the picture covers y 380 to 60,
            // the conservation text 60 to 0 and the body 0 to -240. Moving or resizing one means
            // shifting its neighbours.
            frame.body->GetRectTransform()->SetAnchoredPosition({0, -120});
            frame.body->GetRectTransform()->SetSizeDelta({800, 240});
            Platform::UI::Image* picture = PopupParts::Picture(*frame.panel, "Picture", {0, 220}, {320, 320});
            Platform::UI::Label* amount = PopupParts::Text(*frame.panel, "Amount", {200, 100}, {200, 70}, 48);
            Platform::UI::Label* conservation = PopupParts::Text(*frame.panel, "Conservation", {0, 30}, {600, 60}, 38);
            Platform::UI::Image* badge = PopupParts::Picture(*frame.panel, "ConservationIcon", {-330, 30}, {70, 70});
            view->SetParts(picture, amount, conservation, badge);
        });
    }

    void PopupAnimalQuestion::SetParts(Platform::UI::Image* animalImage, Platform::UI::Label* amount, Platform::UI::Label* conservationText,
                                       Platform::UI::Image* conservationIcon)
    {
        m_animalImage = animalImage;
        m_amount = amount;
        m_conservationText = conservationText;
        m_conservationIcon = conservationIcon;
    }

    void PopupAnimalQuestion::InitialiseWithAnimal(const AnimalData& animalData)
    {
        // The check spares the sprite lookup for a template without a picture; the status below is
        // filled in either case.
        if (m_animalImage) ShowSprite(m_animalImage, GameUtils::GetAnimalSprite(animalData.m_id));
        AnimalService* animals = Animals();
        // The service's answer for the species comes first. Without the service the animal's own
        // starting status is used, so the popup still has a status to show.
        const std::string status = animals ? animals->GetSpeciesEndangerment(animalData.m_id) : animalData.m_endangeredStart;
        if (Platform::UI::Label* label = m_conservationText.Get()) label->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(status));
        // Text and badge come from the same status string, so they cannot disagree. A status
        // without a badge sprite hides the badge and keeps the text.
        ShowSprite(m_conservationIcon, GameUtils::GetEndangeredSprite(status));
    }

    // Replaces the picture that InitialiseWithAnimal chose, so it has to be called after it; a
    // null sprite hides the picture.
    void PopupAnimalQuestion::SetAnimalSprite(std::shared_ptr<Platform::Sprite> sprite) { ShowSprite(m_animalImage, std::move(sprite)); }

    void PopupAnimalQuestion::SetAnimalAmount(int32_t amount)
    {
        // An amount of 3 gives "x3". This and the two-number form write to the same label, so the
        // last call wins.
        if (Platform::UI::Label* label = m_amount.Get()) label->SetText(CoreFramework::StringFormat::Format(k_amountFormat, amount));
    }

    void PopupAnimalQuestion::SetAnimalAmount(int32_t amount, int32_t total)
    {
        // 3 of 5 gives "3 / 5". The amount is not capped, so 7 of 5 would read "7 / 5".
        if (Platform::UI::Label* label = m_amount.Get()) label->SetText(CoreFramework::StringFormat::Format(k_amountTotalFormat, amount, total));
    }

    std::string PopupAnimalQuestion::AmountText() const { return TextOf(m_amount); }
    std::string PopupAnimalQuestion::ConservationText() const { return TextOf(m_conservationText); }

    // --- PopupCustomInfo, PopupCustomQuestion ---

    void PopupCustomInfo::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(Templates(popupID), [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Information<PopupCustomInfo>(root, {900, 1100}, frame);
            // Measured from centred pivots, the picture ends at y 200 - 180 = 20 and the body
            // starts at -120 + 140 = 20, so the two just meet.
            frame.body->GetRectTransform()->SetAnchoredPosition({0, -120});
            frame.body->GetRectTransform()->SetSizeDelta({800, 280});
            view->SetImage(PopupParts::Picture(*frame.panel, "Picture", {0, 200}, {360, 360}));
        });
    }

    void PopupCustomInfo::SetImage(Platform::UI::Image* image) { m_image = image; }
    void PopupCustomInfo::SetSprite(std::shared_ptr<Platform::Sprite> sprite) { ShowSprite(m_image, std::move(sprite)); }
    Platform::UI::Image* PopupCustomInfo::Image() const { return m_image.Get(); }

    void PopupCustomQuestion::RegisterTemplate(const std::string& popupID)
    {
        // Same measures as the information popup above, but built on the question frame; a change
        // to one layout does not reach the other.
        Platform::Resources::RegisterTemplate(Templates(popupID), [](Platform::GameObject& root) {
            CoreFramework::PopupView::Frame frame;
            auto* view = PopupParts::Question<PopupCustomQuestion>(root, {900, 1100}, frame);
            frame.body->GetRectTransform()->SetAnchoredPosition({0, -120});
            frame.body->GetRectTransform()->SetSizeDelta({800, 280});
            view->SetImage(PopupParts::Picture(*frame.panel, "Picture", {0, 200}, {360, 360}));
        });
    }

    void PopupCustomQuestion::SetImage(Platform::UI::Image* image) { m_image = image; }
    void PopupCustomQuestion::SetSprite(std::shared_ptr<Platform::Sprite> sprite) { ShowSprite(m_image, std::move(sprite)); }
    Platform::UI::Image* PopupCustomQuestion::Image() const { return m_image.Get(); }
}
