/*
 * Registers builders for the animal and dropping templates that AnimalFactory later instantiates
 * by path. Adults, babies and petting animals share one Build, which differs by picture and height
 * alone, while BuildDropping makes the droppings. Both put together the child objects, colliders
 * and components in code and hand them to the view on the root, which is where the factory looks
 * for it. RegisterTemplates has to run before the factory is asked for anything, since the factory
 * refuses an animal path that has no template.
 */
#include "game/world/characters/CharacterPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameUtils.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/AnimalView.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/park/SpriteSorter.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/image/Sprite.h"
#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <string>

namespace Murro
{
    namespace
    {
        using Platform::Color;

        // Black at 22 percent opacity, so the ground shows through the shadow.
        constexpr Color k_shadow{0, 0, 0, 0.22f};
        // Heights are in world units. A picture at least 100 pixels tall is scaled to exactly this
        // height, and the heart and oddity marks are placed above it.
        constexpr float k_adultHeight = 1.0f;
        constexpr float k_babyHeight = 0.6f;
        constexpr float k_pettingHeight = 0.8f;
        // Droppings carry a higher touch priority than animals, so keep the order of these two
        // numbers in mind when changing either.
        constexpr int k_animalTouchPriority = 2;
        constexpr int k_droppingTouchPriority = 5;

        // The species ids of the packaged definitions ("Metadata/Animals/Giraffe" gives "Giraffe").
        std::vector<std::string> SpeciesIDs()
        {
            // The id is what follows the last slash. A path without a slash is kept whole, because
            // npos plus one wraps round to zero.
            std::vector<std::string> ids;
            for (const std::string& path : Platform::Resources::ListFolder("Metadata/Animals"))
                ids.push_back(path.substr(path.find_last_of('/') + 1));
            return ids;
        }

        // An animal standing on its root: the picture on a body the hop and
        // the graph move, marks for sleep, love, oddity and selection, and a
        // tap target the factory fits to the picture.
        void Build(Platform::GameObject& root, std::shared_ptr<Platform::Sprite> picture, float height)
        {
            root.AddComponent<Platform::SortingGroup>();
            root.AddComponent<SpriteSorter>();
            auto* body = root.AddComponent<Platform::Rigidbody2D>();
            // This is the solid collider, a low strip at the feet from the ground up to 0.2. It is
            // not a trigger and lies on the animals' layer, apart from the touch layer, so the
            // size of the tap box has no part in how animals bump into things.
            auto* feet = root.AddComponent<Platform::BoxCollider2D>();
            feet->SetSize({0.6f, 0.2f});
            feet->SetOffset({0, 0.1f});
            feet->SetLayer(WorldArt::k_layerAnimals);
            WorldArt::Shape(&root, "Shadow", {0, 0.03f}, {0.8f, 0.2f}, k_shadow, 0, true);
            Platform::GameObject* selection = root.CreateChild("Selection");
            WorldArt::Shape(selection, "Ring", {0, 0.03f}, {1.0f, 0.3f}, Color(1, 0.9f, 0.3f, 0.8f), 1, true);
            // The ring and the marks below start hidden; the view gets the selection and oddity
            // objects and switches them on when needed.
            selection->SetActive(false);
            Platform::GameObject* dropTarget = root.CreateChild("DropTarget");
            dropTarget->GetTransform().SetLocalPosition({0.35f, 0.05f, 0});

            // The picture, the sleep sign, the heart and the oddity mark all hang under this
            // holder, so they move together with the hop. The shadow, the selection ring and the
            // touch object hang on the root and stay on the ground line.
            Platform::GameObject* holder = root.CreateChild("View");
            auto* hop = holder->AddComponent<Platform::Animator>();
            hop->SetController(Platform::AnimatorController::Load("Animations/MoveJump"));
            Platform::GameObject* figure = holder->CreateChild("Body");
            // Natural size at 100 pixels a unit, scaled to its height: the tap box follows.
            const Platform::Rect rect = picture ? picture->GetRect() : Platform::Rect(0, 0, 100, 100);
            // A picture 250 pixels tall is 2.5 units, so an adult gets the scale 1 / 2.5 = 0.4 and
            // a baby 0.6 / 2.5 = 0.24. The lower limit of one unit keeps small pictures from being
            // blown up: one 50 pixels tall gets the scale 1 as an adult, not 2. It also rules out
            // a division by zero.
            const float scale = height / std::max(1.0f, rect.height * 0.01f);
            Platform::GameObject* drawn = figure->CreateChild("Picture");
            // Half the height up, so that a picture with a centred pivot and full height has its
            // lower edge on the root.
            drawn->GetTransform().SetLocalPosition({0, height / 2, 0});
            drawn->GetTransform().SetLocalScale({scale, scale, 1});
            auto* renderer = drawn->AddComponent<Platform::SpriteRenderer>();
            renderer->SetSprite(picture);
            renderer->SetSortingOrder(2);
            Platform::GameObject* zzz = holder->CreateChild("Zzz");
            WorldArt::Shape(zzz, "Z", {0, 0}, {0.18f, 0.18f}, Color(0.9f, 0.95f, 1.0f, 0.9f), 5, true);
            zzz->SetActive(false);
            Platform::GameObject* heart = holder->CreateChild("Heart");
            heart->GetTransform().SetLocalPosition({0, height + 0.2f, 0});
            WorldArt::Shape(heart, "Left", {-0.06f, 0}, {0.16f, 0.16f}, Color(0.95f, 0.3f, 0.45f), 5, true);
            WorldArt::Shape(heart, "Right", {0.06f, 0}, {0.16f, 0.16f}, Color(0.95f, 0.3f, 0.45f), 5, true);
            heart->SetActive(false);
            Platform::GameObject* odd = holder->CreateChild("Odd");
            odd->GetTransform().SetLocalPosition({0, height + 0.25f, 0});
            WorldArt::Shape(odd, "Mark", {0, 0}, {0.22f, 0.22f}, Color(0.98f, 0.75f, 0.1f), 6, true);
            odd->SetActive(false);

            Platform::GameObject* touchObject = root.CreateChild("Touch");
            // Position and scale must stay the same as those of the picture object above. The
            // factory sizes the box from the unscaled sprite, and this scale brings it down to
            // what is drawn: a box 2.5 high at 0.4 becomes 1.
            touchObject->GetTransform().SetLocalPosition({0, height / 2, 0});
            touchObject->GetTransform().SetLocalScale({scale, scale, 1});
            auto* touchCollider = touchObject->AddComponent<Platform::BoxCollider2D>();
            // A trigger reports touches without pushing other bodies, so animals can overlap each
            // other's tap boxes.
            touchCollider->SetTrigger(true);
            touchCollider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = touchObject->AddComponent<TouchComponent>();
            touch->SetTouchPriority(k_animalTouchPriority);

            // The root's animator carries the state graph, the holder's one the hop. The view
            // receives them through different setters, SetFSMAnimator and SetMoveAnimator, and
            // they must not be swapped.
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(AnimalController::k_animationPath));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            auto* view = root.AddComponent<AnimalView>();
            view->SetFSMAnimator(animator);
            CharacterView::Parts parts;
            parts.viewHolder = holder;
            parts.mainSprite = renderer;
            parts.rigidBody = body;
            parts.physicsCollider = feet;
            parts.touchComponent = touch;
            // Found by name, so the text must match the name given to the shadow shape above.
            parts.shadowObject = root.Find("Shadow");
            view->SetParts(parts);
            view->SetDropTarget(dropTarget);
            view->SetSelectionHolder(selection);
            view->SetOddObject(odd);
            view->SetMoveAnimator(hop);
            // The tap handler keeps a handle instead of the bare pointer, so a tap that comes
            // after the view is destroyed does nothing.
            Platform::Handle<AnimalView> target(view);
            touch->m_tapEvent.Add([target](Platform::Vector2 position) {
                if (AnimalView* live = target.Get()) live->OnTouched(position);
            });
        }

    }

    // Gives code outside this unit the same build with a picture and height of its own, without
    // registering a template.
    void AnimalPrefabs::BuildAnimal(Platform::GameObject& root, std::shared_ptr<Platform::Sprite> picture, float height) { Build(root, std::move(picture), height); }

    namespace
    {
        // Stacks three flat shapes with rising sorting orders, so that the upper ones cover the
        // lower. The water splash has order 0, behind the pile, and stays hidden until it is
        // switched on.
        void BuildDropping(Platform::GameObject& root)
        {
            const Color brown(0.45f, 0.3f, 0.16f), light(0.58f, 0.4f, 0.22f);
            root.AddComponent<Platform::SortingGroup>();
            root.AddComponent<SpriteSorter>();
            WorldArt::Shape(&root, "Base", {0, 0.06f}, {0.36f, 0.16f}, brown, 1, true);
            WorldArt::Shape(&root, "Middle", {0.01f, 0.13f}, {0.26f, 0.13f}, light, 2, true);
            WorldArt::Shape(&root, "Top", {0.02f, 0.2f}, {0.14f, 0.1f}, brown, 3, true);
            Platform::GameObject* water = root.CreateChild("Water");
            WorldArt::Shape(water, "Splash", {0, 0.04f}, {0.5f, 0.14f}, Color(0.5f, 0.75f, 0.95f, 0.6f), 0, true);
            water->SetActive(false);
            auto* collider = root.AddComponent<Platform::BoxCollider2D>();
            // Wider than the 0.36 of the base shape, which makes the small pile easier to hit.
            collider->SetSize({0.5f, 0.4f});
            collider->SetOffset({0, 0.12f});
            collider->SetTrigger(true);
            collider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = root.AddComponent<TouchComponent>();
            touch->SetTouchPriority(k_droppingTouchPriority);
            auto* dropping = root.AddComponent<DroppingView>();
            dropping->SetTouchComponent(touch);
            dropping->SetWaterEffect(water);
        }
    }

    // The paths are formatted from the factory's own constants, so both sides agree on the keys.
    // The builders capture the id by value because they run after this loop has ended, and the
    // picture is fetched at that time, not at registration.
    void AnimalPrefabs::RegisterTemplates()
    {
        using CoreFramework::StringFormat;
        for (const std::string& id : SpeciesIDs())
        {
            Platform::Resources::RegisterTemplate(StringFormat::Format(AnimalFactory::k_animalTemplatePath, id), [id](Platform::GameObject& root) {
                Build(root, GameUtils::GetAnimalSprite(id), k_adultHeight);
            });
            // An id with a plus sign gets the adult template alone. Asking the factory for a baby
            // of such an id, while it is not grown, ends in its missing template message and a
            // null controller.
            if (id.find('+') != std::string::npos) continue;
            Platform::Resources::RegisterTemplate(StringFormat::Format(AnimalFactory::k_babyTemplatePath, id), [id](Platform::GameObject& root) {
                Build(root, GameUtils::GetBabySprite(id), k_babyHeight);
            });
        }
        // The petting zoo's animals, one per packaged petting definition.
        for (const std::string& path : Platform::Resources::ListFolder("Metadata/Petting"))
        {
            const std::string id = path.substr(path.find_last_of('/') + 1);
            Platform::Resources::RegisterTemplate(StringFormat::Format(AnimalFactory::k_pettingTemplatePath, id), [id](Platform::GameObject& root) {
                Build(root, GameUtils::GetPettingSprite(id), k_pettingHeight);
            });
        }
        // Droppings have one fixed path with no id to fill in, so the builder function is
        // registered directly.
        Platform::Resources::RegisterTemplate(AnimalFactory::k_droppingsTemplatePath, BuildDropping);
    }
}
