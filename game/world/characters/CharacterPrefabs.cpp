/*
 * Builds the park's people, parade marchers and seasonal items out of simple coloured shapes, in
 * place of loaded prefabs. RegisterTemplates stores one building function per id under the same
 * path formats that CharacterFactory later asks for, so it has to run before the factory creates
 * anything. People share one builder and differ in a Look, which is copied into the stored
 * function. That builder adds physics, a touch area, an animator and sometimes a speech bubble,
 * then hands the pieces to the view. Marchers and seasonal items have builders of their own,
 * chosen by index.
 */
#include "game/world/characters/CharacterPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/util/StringFormat.h"
#include "game/world/WorldArt.h"
#include "game/world/characters/CharacterController.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/ParadeItemView.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/park/GameEnergyView.h"
#include "game/world/park/SpeechBubbleView.h"
#include "game/world/park/SpriteSorter.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SortingGroup.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"

#include <array>
#include <string>

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using CoreFramework::StringFormat;

        // What a person wears and looks like.
        struct Look
        {
            // The order counts: looks are written as brace lists that fill shirt, trousers, skin
            // and hair in this sequence. The members below keep their defaults until they are set
            // by name.
            Color shirt, trousers, skin, hair;
            // A hat's colour (none when its alpha is 0) and a mark on the shirt.
            Color hat{0, 0, 0, 0};
            // Drawn on the torso only when its alpha is above 0, like the hat.
            Color badge{0, 0, 0, 0};
            // Set for the visitors and the tourist; for the others no bubble object is made and
            // the view gets a null one.
            bool bubble = false;
        };

        // The length matters: 13 shirts times 2 skins give exactly the 26 visitors their different
        // pairings. The drillers also take their trouser colours from here.
        constexpr std::array<Color, 13> k_shirts = {
            Color(0.85f, 0.25f, 0.25f), Color(0.25f, 0.45f, 0.85f), Color(0.95f, 0.75f, 0.2f), Color(0.3f, 0.7f, 0.4f),
            Color(0.6f, 0.35f, 0.75f),  Color(0.95f, 0.55f, 0.2f),  Color(0.2f, 0.7f, 0.75f),  Color(0.9f, 0.45f, 0.65f),
            Color(0.45f, 0.45f, 0.5f),  Color(0.55f, 0.35f, 0.2f),  Color(0.95f, 0.95f, 0.9f), Color(0.15f, 0.25f, 0.45f),
            Color(0.7f, 0.8f, 0.3f)};
        constexpr std::array<Color, 2> k_skins = {Color(0.96f, 0.8f, 0.66f), Color(0.55f, 0.38f, 0.26f)};
        constexpr std::array<Color, 2> k_hairs = {Color(0.3f, 0.2f, 0.12f), Color(0.95f, 0.82f, 0.45f)};
        constexpr Color k_trousers{0.2f, 0.22f, 0.3f};
        constexpr Color k_shadow{0, 0, 0, 0.22f};
        constexpr Color k_ink{0.12f, 0.1f, 0.1f};
        constexpr Color k_white{1, 1, 1};

        // The shirt runs through the palette and the skin changes once the palette is used up, so
        // visitors 0 to 12 have the first skin and 13 to 25 the second. Hair follows the pattern
        // 0, 1, 1, 0. Visitor 20, for example, gets shirt 20 % 13 = 7, skin 20 / 13 % 2 = 1 and
        // hair (20 + 10) % 2 = 0. The index must not be negative, since it is cast to an unsigned
        // type.
        Look VisitorLook(int index)
        {
            const size_t i = static_cast<size_t>(index);
            Look look{k_shirts[i % k_shirts.size()], k_trousers, k_skins[i / k_shirts.size() % 2], k_hairs[(i + i / 2) % 2]};
            look.bubble = true;
            return look;
        }

        // Assembles a person with the root at ground level, so heights are measured up from the
        // feet. The view comes last because it is given pointers to pieces made before it.
        void Build(Platform::GameObject& root, const Look& look)
        {
            root.AddComponent<Platform::SortingGroup>();
            root.AddComponent<SpriteSorter>();
            auto* body = root.AddComponent<Platform::Rigidbody2D>();
            // Only the feet collide, so heads and torsos may overlap other things. The box is 0.14
            // high and centred at 0.07, which puts its lower edge exactly on the ground.
            auto* feet = root.AddComponent<Platform::BoxCollider2D>();
            feet->SetSize({0.3f, 0.14f});
            feet->SetOffset({0, 0.07f});
            feet->SetLayer(WorldArt::k_layerCharacters);
            WorldArt::Shape(&root, "Shadow", {0, 0.02f}, {0.46f, 0.14f}, k_shadow, 0, true);

            // The figure sits in a holder of its own, while shadow, touch area and bubble hang on
            // the root. Whatever is done to the holder, such as mirroring it, leaves those three
            // alone.
            Platform::GameObject* holder = root.CreateChild("View");
            Platform::GameObject* figure = holder->CreateChild("Body");
            WorldArt::Shape(figure, "Legs", {0, 0.15f}, {0.22f, 0.3f}, look.trousers, 1);
            Platform::SpriteRenderer* torso = WorldArt::Shape(figure, "Torso", {0, 0.45f}, {0.34f, 0.34f}, look.shirt, 2);
            if (look.badge.a > 0) WorldArt::Shape(figure, "Badge", {-0.08f, 0.5f}, {0.09f, 0.09f}, look.badge, 3, true);
            WorldArt::Shape(figure, "Head", {0, 0.78f}, {0.3f, 0.3f}, look.skin, 3, true);
            // Hat and hair exclude each other: with a hat the look's hair colour is never used.
            if (look.hat.a > 0)
            {
                WorldArt::Shape(figure, "HatBrim", {0, 0.88f}, {0.42f, 0.06f}, look.hat, 4);
                WorldArt::Shape(figure, "Hat", {0, 0.95f}, {0.26f, 0.14f}, look.hat, 4);
            }
            else
            {
                WorldArt::Shape(figure, "Hair", {0.03f, 0.87f}, {0.32f, 0.16f}, look.hair, 4, true);
            }
            // Facing left: one eye on the left of the face.
            WorldArt::Shape(figure, "Eye", {-0.07f, 0.78f}, {0.055f, 0.055f}, k_ink, 5, true);

            // A separate child, so the touch area can have another size and layer than the feet.
            // At 1.0 high and centred at 0.5 it reaches from the ground to about the top of the
            // head.
            Platform::GameObject* touchObject = root.CreateChild("Touch");
            auto* touchCollider = touchObject->AddComponent<Platform::BoxCollider2D>();
            touchCollider->SetSize({0.5f, 1.0f});
            touchCollider->SetOffset({0, 0.5f});
            // A trigger reports touches without blocking movement, so the tall box doesn't act as
            // a second body.
            touchCollider->SetTrigger(true);
            touchCollider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = touchObject->AddComponent<TouchComponent>();
            touch->SetTouchPriority(1);

            // Stays null for a look without a bubble and is passed on to the view like that.
            SpeechBubbleView* bubbleView = nullptr;
            if (look.bubble)
            {
                Platform::GameObject* bubble = root.CreateChild("Bubble");
                // At full size the cloud is 0.5 high, so its lower edge lies at 1.3 - 0.25 = 1.05,
                // just above a hat that ends at 1.02.
                bubble->GetTransform().SetLocalPosition({0, 1.3f, 0});
                Platform::GameObject* balloon = bubble->CreateChild("Balloon");
                // Zero width and height hide the balloon from the start while the object stays
                // active. Cloud, tail and icon are its children and so grow and shrink with it.
                balloon->GetTransform().SetLocalScale({0, 0, 1});
                WorldArt::Shape(balloon, "Cloud", {0, 0}, {0.56f, 0.5f}, k_white, 10, true);
                WorldArt::Shape(balloon, "Tail", {0.1f, -0.24f}, {0.12f, 0.12f}, k_white, 10, true);
                // This renderer is kept because the bubble view needs it to show what is being
                // said.
                Platform::SpriteRenderer* icon = WorldArt::Shape(balloon, "Icon", {0, 0}, {0.38f, 0.38f}, k_white, 11);
                bubbleView = bubble->AddComponent<SpeechBubbleView>();
                auto* bubbleAnimator = bubble->AddComponent<Platform::Animator>();
                bubbleAnimator->SetController(Platform::AnimatorController::Load("Animations/Bubble"));
                bubbleView->SetAnimator(bubbleAnimator);
                bubbleView->SetSpeechIcon(icon);
            }

            // This one animator plays the figure's animations and also serves the view as its
            // state machine, so the behaviour that reports state events is added to it here.
            auto* animator = root.AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(CharacterController::k_animationPath));
            animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
            auto* view = root.AddComponent<CharacterView>();
            view->SetFSMAnimator(animator);
            CharacterView::Parts parts;
            parts.viewHolder = holder;
            parts.mainSprite = torso;
            parts.rigidBody = body;
            parts.physicsCollider = feet;
            parts.touchComponent = touch;
            parts.speechBubble = bubbleView;
            // Found by name, so the string must match the one given to the shadow shape at the
            // start of this function.
            parts.shadowObject = root.Find("Shadow");
            view->SetParts(parts);
            // The tap callback may outlast the view, so it captures a handle instead of a raw
            // pointer. Once the view is gone the handle gives null and the tap does nothing.
            Platform::Handle<CharacterView> target(view);
            touch->m_tapEvent.Add([target](Platform::Vector2 position) {
                if (CharacterView* live = target.Get()) live->OnTouched(position);
            });
        }

        // A marcher of the parade: the band's drum major (whose drum carries
        // a species' picture when an animal marches), the trumpeter and the
        // drummer, each with music notes over its head.
        void BuildMarcher(Platform::GameObject& root, int index)
        {
            // Unlike a person, a marcher gets no rigid body, collider, touch area or animator
            // here, just the sorting, its shapes and its view.
            root.AddComponent<Platform::SortingGroup>();
            root.AddComponent<SpriteSorter>();
            WorldArt::Shape(&root, "Shadow", {0, 0.02f}, {0.6f, 0.16f}, k_shadow, 0, true);
            Platform::GameObject* holder = root.CreateChild("Sprite");
            // Both branches set this: it is the drum's face for index 0 and the coat for the
            // others. The view receives it as its main sprite.
            Platform::SpriteRenderer* sprite = nullptr;
            if (index == 0)
            {
                // The rim is drawn behind the smaller face, so a red ring of (0.95 - 0.8) / 2 =
                // 0.075 stays visible around whatever picture the face carries.
                WorldArt::Shape(holder, "Rim", {0, 0.5f}, {0.95f, 0.95f}, Color(0.85f, 0.2f, 0.25f), 1, true);
                sprite = WorldArt::Shape(holder, "Face", {0, 0.5f}, {0.8f, 0.8f}, k_white, 2, true);
            }
            else
            {
                // Index 1 is the trumpeter in blue; any other index except 0 becomes the drummer
                // in yellow.
                const Color coat = index == 1 ? Color(0.2f, 0.35f, 0.8f) : Color(0.95f, 0.75f, 0.15f);
                WorldArt::Shape(holder, "Legs", {0, 0.15f}, {0.22f, 0.3f}, k_trousers, 1);
                sprite = WorldArt::Shape(holder, "Coat", {0, 0.45f}, {0.36f, 0.36f}, coat, 2);
                WorldArt::Shape(holder, "Head", {0, 0.78f}, {0.3f, 0.3f}, k_skins[static_cast<size_t>(index % 2)], 3, true);
                WorldArt::Shape(holder, "Shako", {0, 0.98f}, {0.24f, 0.22f}, Color(0.85f, 0.2f, 0.25f), 4);
                // Trumpet and drum share place, size and colour. The last argument is true only
                // for index 2, which gives the drum the same kind of shape as the heads and eyes.
                WorldArt::Shape(holder, index == 1 ? "Trumpet" : "Drum", {0.22f, 0.45f}, {0.24f, 0.16f}, Color(0.98f, 0.85f, 0.3f), 5, index == 2);
            }
            Platform::GameObject* music = root.CreateChild("Music");
            // The second note stands to the right of the first and a little higher: (-0.15, 1.25)
            // and (0.15, 1.37).
            for (int note = 0; note < 2; ++note)
                WorldArt::Shape(music, "Note", {-0.15f + 0.3f * static_cast<float>(note), 1.25f + 0.12f * static_cast<float>(note)}, {0.14f, 0.14f},
                                k_ink, 6, true);
            // The notes start switched off. The view gets the object itself, so it needs no lookup
            // to switch them on.
            music->SetActive(false);
            root.AddComponent<ParadeItemView>()->SetParts(music, sprite);
        }

        // A seasonal item lying in the park: a present, a bauble or a
        // stocking, with a tap target a little larger than itself.
        void BuildXmasItem(Platform::GameObject& root, int index)
        {
            // The shapes hang directly on the root, without a holder between them.
            root.AddComponent<Platform::SortingGroup>();
            root.AddComponent<SpriteSorter>();
            WorldArt::Shape(&root, "Shadow", {0, 0.02f}, {0.5f, 0.14f}, k_shadow, 0, true);
            const Color red(0.85f, 0.15f, 0.2f), gold(0.98f, 0.8f, 0.2f), green(0.2f, 0.6f, 0.3f);
            // The remainder lets indices beyond 2 repeat the three kinds, so 3 would be a present
            // again.
            switch (index % 3)
            {
            case 0:
                WorldArt::Shape(&root, "Box", {0, 0.2f}, {0.4f, 0.36f}, red, 1);
                WorldArt::Shape(&root, "Ribbon", {0, 0.2f}, {0.08f, 0.36f}, gold, 2);
                WorldArt::Shape(&root, "Bow", {0, 0.42f}, {0.2f, 0.1f}, gold, 3, true);
                break;
            case 1:
                WorldArt::Shape(&root, "Bauble", {0, 0.22f}, {0.38f, 0.38f}, green, 1, true);
                WorldArt::Shape(&root, "Shine", {-0.07f, 0.29f}, {0.09f, 0.09f}, k_white, 2, true);
                WorldArt::Shape(&root, "Cap", {0, 0.44f}, {0.12f, 0.07f}, gold, 2);
                break;
            default:
                WorldArt::Shape(&root, "Leg", {0, 0.28f}, {0.18f, 0.34f}, red, 1);
                WorldArt::Shape(&root, "Foot", {0.07f, 0.1f}, {0.3f, 0.16f}, red, 1, true);
                WorldArt::Shape(&root, "Cuff", {0, 0.45f}, {0.24f, 0.09f}, k_white, 2);
                break;
            }
            // Added before the touch area because the tap callback below needs a handle to it.
            auto* view = root.AddComponent<HiddenItemView>();
            Platform::GameObject* touchObject = root.CreateChild("Touch");
            auto* touchCollider = touchObject->AddComponent<Platform::BoxCollider2D>();
            // Reaches 0.35 to each side and from -0.1 to 0.6 in height, while the widest drawn
            // part, the stocking's foot, ends at 0.22.
            touchCollider->SetSize({0.7f, 0.7f});
            touchCollider->SetOffset({0, 0.25f});
            touchCollider->SetTrigger(true);
            touchCollider->SetLayer(WorldArt::k_layerTouch);
            auto* touch = touchObject->AddComponent<TouchComponent>();
            // People register with 1, so the two kinds have different priorities where their touch
            // areas overlap.
            touch->SetTouchPriority(4);
            Platform::Handle<HiddenItemView> target(view);
            // The tap position is ignored; it only matters that the item was hit. As with people,
            // the handle turns a tap after the view's end into nothing.
            touch->m_tapEvent.Add([target](Platform::Vector2) {
                if (HiddenItemView* item = target.Get()) item->OnTapped();
            });
        }

        // The look is captured by value, because the callers pass locals and loop variables that
        // are gone, or changed, by the time a figure is built.
        void Register(const std::string& id, const Look& look)
        {
            Platform::Resources::RegisterTemplate(StringFormat::Format(CharacterFactory::k_characterPath, id),
                                                  [look](Platform::GameObject& root) { Build(root, look); });
        }
    }

    // The ids here and in CharacterFactory come from the same constants, so raising one of the
    // amounts widens both the registration and the factory's draw.
    void CharacterPrefabs::RegisterTemplates()
    {
        for (int i = 0; i < CharacterFactory::k_visitorAmount; ++i) Register(StringFormat::Format(CharacterFactory::k_visitor, i), VisitorLook(i));
        // The hair colour is needed to fill the list but isn't seen, since the hat set next
        // replaces it.
        Look tourist{Color(0.95f, 0.3f, 0.6f), Color(0.9f, 0.85f, 0.7f), k_skins[0], k_hairs[1]};
        tourist.hat = Color(0.95f, 0.9f, 0.6f);
        tourist.badge = Color(0.15f, 0.15f, 0.15f);
        tourist.bubble = true;
        Register(CharacterFactory::k_tourist, tourist);
        // One look serves both keepers. The male version is registered first, and as Register
        // copies it, the changes made afterwards affect only the female one.
        Look keeper{Color(0.3f, 0.55f, 0.3f), Color(0.45f, 0.35f, 0.2f), k_skins[0], k_hairs[0]};
        keeper.hat = Color(0.25f, 0.45f, 0.25f);
        Register(CharacterFactory::k_zookeeperMale, keeper);
        keeper.skin = k_skins[1];
        // Alpha 0 takes the hat away, and only then does the hair colour set on the next line
        // show.
        keeper.hat = Color(0, 0, 0, 0);
        keeper.hair = Color(0.15f, 0.1f, 0.08f);
        Register(CharacterFactory::k_zookeeperFemale, keeper);
        Look farmer{Color(0.75f, 0.3f, 0.25f), Color(0.25f, 0.35f, 0.6f), k_skins[0], k_hairs[1]};
        farmer.hat = Color(0.9f, 0.8f, 0.45f);
        Register(CharacterFactory::k_farmer, farmer);
        for (int i = 0; i < CharacterFactory::k_diggerAmount; ++i)
        {
            // Skins alternate by index, so diggers 0 and 2 share one and digger 1 has the other;
            // the helmet hides the hair.
            Look digger{Color(0.95f, 0.55f, 0.15f), Color(0.3f, 0.3f, 0.35f), k_skins[static_cast<size_t>(i % 2)], k_hairs[0]};
            digger.hat = Color(0.98f, 0.82f, 0.1f);
            Register(StringFormat::Format(CharacterFactory::k_digger, i), digger);
        }
        for (int i = 0; i < CharacterFactory::k_beekeeperAmount; ++i)
        {
            // Shirt and trousers have the same colour, so the two shapes read as a one-piece suit.
            Look beekeeper{Color(0.96f, 0.96f, 0.92f), Color(0.96f, 0.96f, 0.92f), k_skins[static_cast<size_t>(i % 2)], k_hairs[0]};
            beekeeper.hat = Color(0.9f, 0.9f, 0.85f);
            beekeeper.badge = Color(0.98f, 0.8f, 0.1f);
            Register(StringFormat::Format(CharacterFactory::k_beekeeper, i), beekeeper);
        }
        // Marchers have no Look and so bypass Register. The inner format gives "Parade1" and the
        // outer one "Prefabs/Characters/Parade1"; the index is copied into the function because
        // the loop variable doesn't last.
        for (int i = 0; i < CharacterFactory::k_paradeAmount; ++i)
            Platform::Resources::RegisterTemplate(StringFormat::Format(CharacterFactory::k_characterPath, StringFormat::Format(CharacterFactory::k_parade, i)),
                                                  [i](Platform::GameObject& root) { BuildMarcher(root, i); });
        for (int i = 0; i < CharacterFactory::k_xmasAmount; ++i)
            Platform::Resources::RegisterTemplate(StringFormat::Format(CharacterFactory::k_xmasPath, i),
                                                  [i](Platform::GameObject& root) { BuildXmasItem(root, i); });
        // Uses the last and largest amount, 9, which also covers the teams of 3 and 6, as their
        // draws start at 0 too.
        for (int i = 0; i < CharacterFactory::k_dnaPersonAmount.back(); ++i)
        {
            // With 9 drillers and 13 palette entries no trouser colour repeats. Skin changes with
            // each index and hair with every second one, so four in a row show all four
            // combinations: driller 6 gets skin 0 and hair 6 / 2 % 2 = 1. Without a hat the hair
            // is visible.
            Look driller{Color(0.95f, 0.97f, 1.0f), k_shirts[static_cast<size_t>(i) % k_shirts.size()], k_skins[static_cast<size_t>(i % 2)],
                         k_hairs[static_cast<size_t>(i / 2 % 2)]};
            driller.badge = Color(0.2f, 0.5f, 0.9f);
            Register(StringFormat::Format(CharacterFactory::k_dna, i), driller);
        }
    }
}
