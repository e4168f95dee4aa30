/*
 * Builds the album card and fills it in. The builder registered here makes the card's child
 * objects and stores handles to them in the view; the setters later reach the pictures, texts and
 * animator through those handles and skip whatever is gone. SetAnimal comes first: it sets the id
 * that a tap reports and the sprites without which ShowMythical and ShowBaby keep their badges
 * hidden. The look is one state name at a time, remembered by the view and played on the card's
 * animator.
 */
#include "game/activities/album/CollectionItemView.h"

#include "framework/util/StringFormat.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/DangerView.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/AnimalData.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"

namespace Murro
{
    void CollectionItemView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(k_templatePath, [](Platform::GameObject& root) {
            auto* rect = root.AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({300, 420});
            auto* view = root.AddComponent<CollectionItemView>();
            auto* background = root.AddComponent<Platform::UI::Image>();
            background->SetColor({0.95f, 0.93f, 0.86f, 1});
            view->m_backgroundImage = background;
            auto* button = root.AddComponent<Platform::UI::Button>();
            // The click callback holds a handle, not the raw pointer, so a tap that arrives after
            // the view is gone finds null and does nothing.
            Platform::Handle<CollectionItemView> self(view);
            button->OnClick.Add([self] {
                if (CollectionItemView* live = self.Get()) live->OnTapped();
            });
            view->m_animalImage = PopupParts::Picture(root, "Animal", {0, 10}, {220, 220});
            view->m_mythicalImage = PopupParts::Picture(root, "Mythical", {-100, 150}, {90, 90});
            view->m_babyImage = PopupParts::Picture(root, "Baby", {100, 150}, {90, 90});
            // Badges of what the player has of the species: each shows only once earned.
            for (Platform::UI::Image* badge : {view->m_mythicalImage.Get(), view->m_babyImage.Get()})
                if (badge) badge->GetGameObject().AddComponent<Platform::UI::HiddenOnPurpose>();
            // The name and the status on a plate of their own, readable on any habitat.
            Platform::GameObject* plate = root.CreateChild("NamePlate");
            auto* plateRect = plate->AddComponent<Platform::UI::RectTransform>();
            // With centred anchors the plate spans y from -210 to -90 (-150 plus or minus 60),
            // flush with the lower edge of the 420 high card. A change of the card's height has to
            // move it too.
            plateRect->SetSizeDelta({300, 120});
            plateRect->SetAnchoredPosition({0, -150});
            auto* plateImage = plate->AddComponent<Platform::UI::Image>();
            plateImage->SetColor({0.98f, 0.96f, 0.9f, 0.92f});
            // The plate takes no raycasts, so a tap on it still reaches the button on the card's
            // root; the locked shade below does the same, which keeps a locked card tappable.
            plateImage->SetRaycastTarget(false);
            // The name leaves room for the captured mark beside it.
            view->m_nameText = PopupParts::Text(root, "Name", {-25, -120}, {230, 50}, 30);
            view->m_dangerView = DangerView::Build(root, "Danger", {0, -175});
            // The badge's handle is checked before its object is taken, since a reference from a
            // null view would be invalid. The badge is then drawn at half size.
            if (Platform::GameObject* danger = view->m_dangerView.Get() ? &view->m_dangerView.Get()->GetGameObject() : nullptr)
                danger->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
            // The locked look: a shade over the picture.
            Platform::GameObject* shade = root.CreateChild("LockedShade");
            // Made after the picture, the plate and the name so that it lies over them, and before
            // the captured mark, which stays above it. Keep this order of creation.
            auto* shadeRect = shade->AddComponent<Platform::UI::RectTransform>();
            shadeRect->Stretch();
            auto* shadeImage = shade->AddComponent<Platform::UI::Image>();
            shadeImage->SetColor({0.1f, 0.1f, 0.1f, 0.55f});
            shadeImage->SetRaycastTarget(false);
            Platform::GameObject* tick = root.CreateChild("CapturedMark");
            // The mark's text is 50 wide around x = 115, so it starts at 90, just where the name
            // ends (-25 + 230 / 2 = 90). Widening either one makes them overlap.
            tick->AddComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({115, -120});
            PopupParts::Text(*tick, "Tick", {0, 0}, {50, 50}, 40)->SetText("\u2714");
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(k_animationPath));
            view->m_animator = animator;
        });
    }

    void CollectionItemView::SetAnimal(const AnimalData& animalData, const std::string& endangermentType, float progress)
    {
        m_animalID = animalData.m_id;
        PopupParts::Show(m_animalImage.Get(), GameUtils::GetRegularSprite(m_animalID));
        // The mythical form and the baby show once the player has them.
        if (Platform::UI::Image* image = m_mythicalImage.Get()) image->SetSprite(GameUtils::GetMythicalSprite(m_animalID));
        // Only the sprite is set here; whether the badge is visible is decided by ShowBaby, which
        // needs this sprite to be in place already.
        if (Platform::UI::Image* image = m_babyImage.Get()) image->SetSprite(GameUtils::GetBabySprite(m_animalID));
        if (DangerView* danger = m_dangerView.Get()) danger->Initialise(endangermentType, progress);
    }

    void CollectionItemView::SetName(const std::string& name)
    {
        if (Platform::UI::Label* label = m_nameText.Get()) label->SetText(name);
    }

    std::string CollectionItemView::NameText() const
    {
        Platform::UI::Label* label = m_nameText.Get();
        return label ? label->GetText() : std::string();
    }

    void CollectionItemView::SetBackground(const std::string& type, int index)
    {
        // For type "Forest" and index 2 this gives "Images/Collection/Forest2", the same path the
        // lookup below forms from its folder and the picture id "Forest2". The id is recorded
        // before the lookup, so BackgroundID() returns it even if no sprite comes back.
        m_backgroundID = CoreFramework::StringFormat::Format(k_backgroundPath, type, index);
        // The habitat reaches the picture's path only as a picture id.
        std::shared_ptr<Platform::Sprite> sprite = GameUtils::GetSprite(k_backgroundFolder, type + std::to_string(index));
        Platform::UI::Image* image = m_backgroundImage.Get();
        // Without a sprite the card keeps its present background and tint, at first the plain
        // cream of the template.
        if (!image || !sprite) return;
        image->SetSprite(std::move(sprite));
        // White replaces the template's cream tint, which would otherwise colour the habitat
        // picture.
        image->SetColor({1, 1, 1, 1});
    }

    void CollectionItemView::ShowMythical(bool show)
    {
        // A badge without a sprite stays hidden even when show is true, so no blank square appears
        // for a species that has no such picture.
        if (Platform::UI::Image* image = m_mythicalImage.Get()) image->GetGameObject().SetActive(show && image->GetSprite());
    }

    void CollectionItemView::ShowBaby(bool show)
    {
        if (Platform::UI::Image* image = m_babyImage.Get()) image->GetGameObject().SetActive(show && image->GetSprite());
    }

    void CollectionItemView::SetState(const char* state)
    {
        // The state is stored even when the animator is gone, so State() still gives the last look
        // asked for. The name must match a state of the controller loaded in the template.
        m_state = state;
        if (Platform::Animator* animator = m_animator.Get()) animator->Play(state);
    }
}
