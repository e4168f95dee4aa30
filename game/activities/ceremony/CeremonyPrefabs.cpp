/*
 * Builds in code what the ceremony scene needs: templates for the backdrops and ceremonies, and
 * the scene with its camera, canvas, view and director. Each ceremony is described by a small
 * record of options, which is captured by its registered builder and turned into objects when the
 * template is instantiated. The builder also fills the slot maps by key, and the controller later
 * uses those keys to place characters and pictures. Templates have to be registered before a
 * ceremony starts, since the controller skips a ceremony whose template it can't find.
 */
#include "game/activities/ceremony/CeremonyPrefabs.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/util/StringFormat.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/CeremonyService.h"
#include "game/activities/ceremony/CeremonyController.h"
#include "game/activities/ceremony/CeremonyItemView.h"
#include "game/activities/ceremony/CeremonyView.h"
#include "game/activities/ceremony/MythicalTextEffect.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/ShareView.h"
#include "game/world/WorldArt.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <utility>

namespace Murro
{
    using Platform::Color;
    using Platform::GameObject;
    using Platform::Vector2;

    namespace
    {
        // Vehicles of the pack and their number of levels.
        const std::pair<const char*, int> k_vehicleLevels[] = {{"Land", 4}, {"Sea", 3}, {"Air", 3}, {"Stargate", 2}, {"Tiny", 3}};
        // These names go into the birth ids, and "Egg" also adds a hatching clip and an egg in
        // RegisterTemplates.
        const char* const k_birthTypes[] = {"Mammal", "Egg", "Sea"};
        constexpr const char* k_gatePath = "Images/Ceremony/{0}";
        const std::pair<const char*, Color> k_backgrounds[] = {
            {"Savanna", {0.86f, 0.74f, 0.42f, 1}}, {"Underwater", {0.15f, 0.42f, 0.66f, 1}}, {"Polar", {0.82f, 0.9f, 0.96f, 1}},
            {"Mountain", {0.55f, 0.62f, 0.7f, 1}}, {"Island", {0.45f, 0.78f, 0.72f, 1}},    {"Meadow", {0.55f, 0.78f, 0.4f, 1}},
            {"Christmas", {0.8f, 0.88f, 0.95f, 1}}, {"Halloween", {0.35f, 0.25f, 0.4f, 1}}};

        // Used for the plain body drawn when a vehicle has no picture. "Land" has no line of its
        // own and takes the last colour, as would a vehicle newly added to the table.
        Color VehicleColour(const std::string& vehicle)
        {
            if (vehicle == "Sea") return {0.2f, 0.45f, 0.85f, 1};
            if (vehicle == "Air") return {0.9f, 0.5f, 0.3f, 1};
            if (vehicle == "Stargate") return {0.65f, 0.35f, 0.9f, 1};
            if (vehicle == "Tiny") return {0.4f, 0.75f, 0.35f, 1};
            return {0.85f, 0.7f, 0.2f, 1};
        }

        // What one ceremony template holds, beside the texts and the badge.
        struct Look
        {
            // State names of the shared item animator, played in this order. A name may occur
            // twice, because the view steps through the list by index.
            std::vector<std::string> animations;
            bool hero = false;     // "Animal" character
            bool little = false;   // "Baby" character
            bool egg = false;      // an egg that hatches
            bool mythical = false; // "Animal1" character, the mythical form
            bool herd = false;     // "Animal1" to "Animal4" walking off
            bool gates = false;    // the enclosure's gates
            bool portrait = false; // a framed picture of the "Animal" slot
            std::string vehicle;
            // Counted from 0. It selects the vehicle's picture, widens the fallback body and sets
            // the number of flags.
            int level = 0;
            Color glow{1, 0.95f, 0.6f, 0.5f};
        };

        // Makes an empty child that serves as an anchor. What is placed under it later moves and
        // scales with it, so the clips can animate a slot before its content is known.
        GameObject* Holder(GameObject* parent, const std::string& name, Vector2 position)
        {
            GameObject* holder = parent->CreateChild(name);
            holder->GetTransform().SetLocalPosition({position.x, position.y, 0});
            return holder;
        }

        void BuildCeremony(GameObject& root, const Look& look)
        {
            auto* animator = root.AddComponent<Platform::Animator>();
            // The ceremony templates share one animator controller; they differ in which of its
            // states their list names.
            animator->SetController(Platform::AnimatorController::Load(CeremonyPrefabs::k_itemAnimationPath));
            auto* item = root.AddComponent<CeremonyItemView>();
            item->m_animator = animator;
            item->m_animations = look.animations;

            GameObject* stage = root.CreateChild("Stage");
            // The backdrop is a slot like the characters, so the hand-over chooses the background
            // template by key.
            item->m_entityHolders[CeremonyService::k_keyBackground] = Holder(stage, "Backdrop", {0, 0});
            WorldArt::Shape(stage, "Glow", {0, -0.6f}, {4.5f, 4.5f}, look.glow, 5, true);
            if (look.gates)
            {
                // Each wing's picture is square, the wing 0.6 of its width in the middle.
                WorldArt::Picture(stage, "GateLeft", GameUtils::GetSprite(k_gatePath, "GateLeft"), {-0.9f, -0.5f}, 3.0f, 40);
                // At size 3 the wing takes up 0.6 * 3 = 1.8 units, half of which is 0.9. With
                // centres at -0.9 and 0.9 the two wings therefore meet at x = 0; a change of size
                // needs a matching change of both positions.
                WorldArt::Picture(stage, "GateRight", GameUtils::GetSprite(k_gatePath, "GateRight"), {0.9f, -0.5f}, 3.0f, 40);
            }
            if (look.hero || look.portrait)
            {
                // Character and portrait share this parent, so scaling "Hero" affects both at
                // once.
                GameObject* hero = Holder(stage, "Hero", {0, -1});
                if (look.hero) item->m_entityHolders[CeremonyService::k_keyAnimal] = Holder(hero, "Character", {0, 0});
                if (look.portrait)
                {
                    GameObject* frame = Holder(hero, "Portrait", {0, 1.6f});
                    WorldArt::Shape(frame, "Frame", {0, 0}, {1.6f, 1.6f}, {1, 1, 1, 1}, 20);
                    WorldArt::Picture(frame, "Picture", nullptr, {0, 0}, 1.4f, 21);
                    // The frame object itself is the holder, because FillTemplate puts the sprite
                    // on the children of a holder and not on the holder.
                    item->m_spritesHolder[CeremonyService::k_keyAnimal] = frame;
                }
                // A list that begins with "Reveal" starts with the hero at zero size, so it can't
                // be seen before that clip runs. {"Reveal", "Celebrate"} starts this way, while
                // {"Appear", "Reveal"} keeps the full size.
                if (!look.animations.empty() && look.animations.front() == "Reveal") hero->GetTransform().SetLocalScale({0, 0, 1});
            }
            if (look.egg) WorldArt::Shape(stage, "Egg", {0.9f, -1.2f}, {0.8f, 1.0f}, {0.96f, 0.93f, 0.82f, 1}, 30, true);
            if (look.little)
            {
                GameObject* little = Holder(stage, "Little", {0.9f, -1.3f});
                // Starts at zero size whatever the first clip is, so the baby is not visible from
                // the outset. The character is placed under this holder and takes on its scale.
                little->GetTransform().SetLocalScale({0, 0, 1});
                item->m_entityHolders[CeremonyService::k_keyBaby] = little;
            }
            if (look.mythical)
            {
                GameObject* mythical = Holder(stage, "Mythical", {0, -1});
                mythical->GetTransform().SetLocalScale({0, 0, 1});
                // This is the same key as the first of the herd. A look with both options would
                // lose this holder to the herd's, so the two must not be combined.
                item->m_entityHolders[CeremonyService::k_keyAnimal1] = mythical;
            }
            if (look.herd)
            {
                GameObject* herd = Holder(stage, "Herd", {0, -1});
                const char* keys[] = {CeremonyService::k_keyAnimal1, CeremonyService::k_keyAnimal2, CeremonyService::k_keyAnimal3,
                                      CeremonyService::k_keyAnimal4};
                // The four places are evenly spread over x = -2.4, -0.8, 0.8 and 2.4, with y
                // switching between -0.2 and 0.3 so that the animals don't stand in one straight
                // line.
                for (int i = 0; i < 4; ++i) item->m_entityHolders[keys[i]] = Holder(herd, keys[i], {-2.4f + 1.6f * static_cast<float>(i), i % 2 ? 0.3f : -0.2f});
            }
            if (!look.vehicle.empty())
            {
                GameObject* vehicle = Holder(stage, "Vehicle", {0, -1.5f});
                auto picture = GameUtils::GetVehicleSprite(look.vehicle, look.level);
                // Without a picture a coloured body stands in, 2.2 units wide at level 0 and 2.2 +
                // 0.3 * 3 = 3.1 at level 3.
                if (picture) WorldArt::Picture(vehicle, "Picture", picture, {0, 0}, 1.6f, 30);
                else WorldArt::Shape(vehicle, "Body", {0, 0}, {2.2f + 0.3f * static_cast<float>(look.level), 1.0f}, VehicleColour(look.vehicle), 30);
                // The bound is inclusive, so a vehicle carries one flag more than its level: one
                // at x = -0.8 for level 0, and four from -0.8 to 0.4 for level 3.
                for (int flag = 0; flag <= look.level; ++flag)
                    WorldArt::Shape(vehicle, "Flag", {-0.8f + 0.4f * static_cast<float>(flag), 0.75f}, {0.25f, 0.3f}, {1, 1, 1, 1}, 31);
            }
            // Inside the screen's edge (2.8 units from the centre) and under the texts.
            auto* badge = WorldArt::Picture(stage, "Badge", nullptr, {1.9f, 1.6f}, 0.9f, 50);
            // Without a picture a renderer draws a plain square: shown once the status gives one.
            badge->GetGameObject().SetActive(false);
            // SetConservationStatus goes through this handle to switch the hidden badge on
            // together with its sprite.
            item->m_conservationStatus = badge;

            // The texts sit on a screen layer of their own above the stage.
            GameObject* texts = root.CreateChild("Texts");
            texts->AddComponent<Platform::UILayer>()->SetSortOrder(5);
            texts->AddComponent<Platform::UI::CanvasScaler>();
            // A shade under the texts: white stays readable on a light sky.
            Platform::UI::Image* shade = ScreenParts::Panel(texts, "TextShade", {1080, 420}, {0, 620}, {0, 0, 0, 0.4f});
            // The shade is decoration and must not catch taps meant for the controls of the scene.
            shade->SetRaycastTarget(false);
            Platform::UI::Label* title = ScreenParts::Text(texts, "Title", "", {1000, 140}, {0, 700}, 72);
            Platform::UI::Label* body = ScreenParts::Text(texts, "Body", "", {960, 220}, {0, 540}, 44);
            title->SetRichText(true);
            item->m_nameText = title;
            item->m_bodyText = body;
            // Every title carries the effect, but it is started through SetMythical, which the
            // controller calls just for a hand-over marked as mythical.
            auto* effect = title->GetGameObject().AddComponent<MythicalTextEffect>();
            effect->m_textComponent = title;
            item->m_mythicalEffect = effect;
        }

        // Uses the same path format as the controller, so an id registered here is found there.
        // The look is taken by value and moved into the builder, which lets a caller go on
        // changing its own copy and register it again.
        void Register(const std::string& id, Look look)
        {
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(CeremonyController::k_ceremonyFormat, id),
                                                  [look = std::move(look)](GameObject& root) { BuildCeremony(root, look); });
        }

        // The builder captures its own copy of the type and colour, as it runs later, when the
        // backdrop is instantiated.
        void RegisterBackground(const std::string& type, Color colour)
        {
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(CeremonyService::k_backgroundFormat, type),
                                                  [type, colour](GameObject& root) {
                                                      // The orders -100, -99 and -98 stack sky, ground and
                                                      // picture behind the stage, whose lowest order is
                                                      // the glow's 5.
                                                      WorldArt::Shape(&root, "Sky", {0, 1}, {40, 14}, colour, -100);
                                                      Color ground = colour;
                                                      // The ground is a darker shade of the sky colour,
                                                      // with blue reduced the most. Savanna's 0.86, 0.74,
                                                      // 0.42 becomes about 0.65, 0.59, 0.29; alpha is
                                                      // unchanged.
                                                      ground.r *= 0.75f, ground.g *= 0.8f, ground.b *= 0.7f;
                                                      WorldArt::Shape(&root, "Ground", {0, -4}, {40, 6}, ground, -99);
                                                      // The flat sky and ground are built in either case,
                                                      // so a type without a picture still gives a usable
                                                      // backdrop.
                                                      if (auto picture = GameUtils::GetBackgroundSprite(type))
                                                          WorldArt::Picture(&root, "Picture", picture, {0, 0}, 10, -98);
                                                  });
        }
    }

    // Lists the ids that RegisterTemplates registers. The two walk the same tables and counts but
    // are written separately, so a new kind of ceremony has to be added to both.
    std::vector<std::string> CeremonyPrefabs::CeremonyIDs()
    {
        using S = CeremonyService;
        using CoreFramework::StringFormat;
        std::vector<std::string> ids{S::k_opening, S::k_openingUnderwater, S::k_incubate, S::k_mythical, S::k_releaseExtinct};
        // Field trip levels start at 0, unlike the other numbered ceremonies, which start at 1.
        // The table gives 4 + 3 + 3 + 2 + 3 = 15 of them.
        for (const auto& [vehicle, levels] : k_vehicleLevels)
            for (int level = 0; level < levels; ++level) ids.push_back(StringFormat::Format(S::k_fieldTripFormat, vehicle, level));
        for (int i = 1; i <= S::k_rescueCount; ++i) ids.push_back(StringFormat::Format(S::k_rescueFormat, i));
        // Each birth type gets the full run of variants, so the number of birth ids is three times
        // k_birthCount.
        for (const char* type : k_birthTypes)
            for (int i = 1; i <= S::k_birthCount; ++i) ids.push_back(StringFormat::Format(S::k_birthFormat, type, i));
        for (int i = 1; i <= S::k_releaseCount; ++i) ids.push_back(StringFormat::Format(S::k_releaseFormat, i));
        for (int i = 1; i <= S::k_zanyCount; ++i) ids.push_back(StringFormat::Format(S::k_zanyFormat, i));
        return ids;
    }

    // Returns the types in table order; each one has a template once RegisterTemplates has run.
    std::vector<std::string> CeremonyPrefabs::BackgroundTypes()
    {
        std::vector<std::string> types;
        for (const auto& [type, colour] : k_backgrounds) types.emplace_back(type);
        return types;
    }

    // Registers builders without creating objects; the objects appear when a path is instantiated.
    // Has to run before a ceremony enters Init.
    void CeremonyPrefabs::RegisterTemplates()
    {
        using S = CeremonyService;
        using CoreFramework::StringFormat;
        for (const auto& [type, colour] : k_backgrounds) RegisterBackground(type, colour);

        Look opening;
        opening.animations = {"Appear", "Open"};
        opening.gates = true;
        Register(S::k_opening, opening);
        // The underwater opening differs in its glow alone. Changing the record here is possible
        // because the call above has already taken its own copy.
        opening.glow = {0.6f, 0.9f, 1, 0.5f};
        Register(S::k_openingUnderwater, opening);

        for (const auto& [vehicle, levels] : k_vehicleLevels)
            for (int level = 0; level < levels; ++level)
            {
                // A fresh record for each level, so nothing set for one vehicle leaks into the
                // next.
                Look trip;
                trip.animations = {"Appear", "Depart"};
                trip.vehicle = vehicle;
                trip.level = level;
                Register(StringFormat::Format(S::k_fieldTripFormat, vehicle, level), trip);
            }

        // One clip list for each rescue variant, picked by i - 1. The list must have at least
        // k_rescueCount entries, since the index is not checked; raising the count means adding a
        // list here. The same holds for births, releases and zany days below.
        const std::vector<std::vector<std::string>> arrivals = {{"Appear", "Reveal", "Celebrate"}, {"Appear", "Reveal"}, {"Reveal", "Celebrate"}};
        for (int i = 1; i <= S::k_rescueCount; ++i)
        {
            Look rescue;
            rescue.animations = arrivals[static_cast<size_t>(i - 1)];
            rescue.hero = true;
            Register(StringFormat::Format(S::k_rescueFormat, i), rescue);
        }
        const std::vector<std::vector<std::string>> births = {{"Appear", "BabyReveal", "Celebrate"}, {"Appear", "BabyReveal"}, {"BabyReveal", "Celebrate"}};
        for (const char* type : k_birthTypes)
            for (int i = 1; i <= S::k_birthCount; ++i)
            {
                Look birth;
                birth.animations = births[static_cast<size_t>(i - 1)];
                // Births fill two slots, the grown animal and the baby, where a rescue has just
                // the animal.
                birth.hero = birth.little = true;
                birth.egg = std::string(type) == "Egg";
                // Hatching goes after "Appear" if the list starts with it, else to the front, so
                // it comes before the baby in both cases. {"Appear", "BabyReveal"} becomes
                // {"Appear", "Hatch", "BabyReveal"}, and {"BabyReveal", "Celebrate"} becomes
                // {"Hatch", "BabyReveal", "Celebrate"}.
                if (birth.egg) birth.animations.insert(birth.animations.begin() + (birth.animations.front() == "Appear" ? 1 : 0), "Hatch");
                Register(StringFormat::Format(S::k_birthFormat, type, i), birth);
            }

        Look incubate;
        incubate.animations = {"Appear", "Hatch", "BabyReveal"};
        // There is no hero here, so a hand-over entry for the "Animal" slot would find no holder
        // and be skipped.
        incubate.egg = incubate.little = true;
        Register(S::k_incubate, incubate);

        Look mythical;
        mythical.animations = {"Appear", "Reveal", "Transform", "Celebrate"};
        // Needs both forms on the stage: the usual one in the "Animal" slot and the mythical one
        // in "Animal1", which starts at zero size.
        mythical.hero = mythical.mythical = true;
        mythical.glow = {0.85f, 0.6f, 1, 0.55f};
        Register(S::k_mythical, mythical);

        // The third variant plays "Appear" again after the release, as a third step of its own.
        const std::vector<std::vector<std::string>> releases = {{"Appear", "Release"}, {"Release"}, {"Appear", "Release", "Appear"}};
        for (int i = 1; i <= S::k_releaseCount; ++i)
        {
            Look release;
            release.animations = releases[static_cast<size_t>(i - 1)];
            release.herd = true;
            Register(StringFormat::Format(S::k_releaseFormat, i), release);
        }
        Look extinct;
        extinct.animations = {"Appear", "Reveal"};
        // Shows a single animal in the hero slot, not the herd of the numbered releases, so its
        // hand-over has to use the "Animal" key.
        extinct.hero = true;
        extinct.glow = {0.7f, 0.7f, 0.75f, 0.5f};
        Register(S::k_releaseExtinct, extinct);

        const std::vector<std::vector<std::string>> zany = {
            {"Appear", "Celebrate"}, {"Appear", "Celebrate", "Celebrate"}, {"Reveal", "Celebrate"}, {"Appear", "Reveal", "Celebrate"}};
        for (int i = 1; i <= S::k_zanyCount; ++i)
        {
            Look day;
            day.animations = zany[static_cast<size_t>(i - 1)];
            // The "Animal" key then exists among both the character holders and the picture
            // holders, so the hand-over can fill either one or both.
            day.hero = day.portrait = true;
            day.glow = {1, 0.6f, 0.8f, 0.55f};
            Register(StringFormat::Format(S::k_zanyFormat, i), day);
        }
    }

    // Creates the scene's objects in dependency order: camera and stage holder, then the canvas
    // with its buttons, then the view that refers to them, and the director at the end.
    void CeremonyPrefabs::BuildScene()
    {
        WorldArt::SetUpLayers();
        GameObject* eye = GameObject::Create("Main Camera");
        eye->GetTransform().SetPosition({0, 0, -10});
        auto* camera = eye->AddComponent<Platform::Camera>();
        // This is half the visible height, so ten units fit from top to bottom. On a 9:16 portrait
        // screen the side edge lies at 5 * 9 / 16 = 2.8 units, the figure the badge position in
        // BuildCeremony relies on.
        camera->SetOrthographicSize(5);
        camera->SetBackgroundColor({0.12f, 0.1f, 0.2f});

        // The controller instantiates the ceremony template under this object, which it reaches
        // through the view.
        GameObject* objects = GameObject::Create("Objects");

        GameObject* layer = ScreenParts::Layer("CeremonyCanvas", 10, true);
        // Fully transparent and stretched over the whole layer: it is there to receive taps, not
        // to be seen.
        Platform::UI::Image* skipArea = ScreenParts::Panel(layer, "SkipArea", {}, {}, {0, 0, 0, 0});
        skipArea->GetRectTransform()->Stretch();
        auto* skipButton = skipArea->GetGameObject().AddComponent<Platform::UI::Button>();
        // The prompt has a layer of its own, which the view holds as its skip object, apart from
        // the tap area. The area can thus take the first tap while the prompt is still hidden.
        auto* promptLayer = layer->CreateChild("PromptGroup")->AddComponent<Platform::UILayer>();
        promptLayer->GetGameObject().AddComponent<Platform::UI::RectTransform>()->Stretch();
        ScreenParts::Text(&promptLayer->GetGameObject(), "TapToContinue",
                          DazudodarUvevoro::LocalisationExtension::LocaliseGame("CeremonyTapToContinue"), {900, 100}, {0, -820}, 44);
        Platform::UI::Button* share =
            ScreenParts::Button(layer, "ShareButton", DazudodarUvevoro::LocalisationExtension::LocaliseGame("ShareButton"), {320, 120}, {360, -680},
                                {0.3f, 0.5f, 0.85f, 1});
        // Hidden from the start, as Init may end the scene at once; OnEnterIdle decides whether it
        // is shown.
        share->GetGameObject().SetActive(false);
        // The share widget on the button opens the invitation popup on its share layout.
        auto* shareWidget = share->GetGameObject().AddComponent<ShareView>();

        GameObject* viewObject = GameObject::Create("Ceremony");
        auto* animator = viewObject->AddComponent<Platform::Animator>();
        // This animator drives the scene's state machine. The ceremony's clips run on a separate
        // animator inside the template.
        animator->SetController(Platform::AnimatorController::Load(k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = viewObject->AddComponent<CeremonyView>();
        view->SetFSMAnimator(animator);
        view->m_objectsHolder = objects;
        view->m_shareObject = &share->GetGameObject();
        view->m_shareView = shareWidget;
        view->m_skipObject = promptLayer;
        // The click callbacks hold handles instead of raw pointers, so a click that arrives after
        // the view or widget is destroyed finds null and does nothing.
        Platform::Handle<CeremonyView> target(view);
        skipButton->OnClick.Add([target] {
            if (CeremonyView* v = target.Get()) v->OnSkipTapped();
        });
        Platform::Handle<ShareView> shareTarget(shareWidget);
        // One tap tells the view first and then the widget, each checked on its own, so one still
        // works if the other is gone.
        share->OnClick.Add([target, shareTarget] {
            if (CeremonyView* v = target.Get()) v->OnShareTapped();
            if (ShareView* widget = shareTarget.Get()) widget->OnInfoTapped();
        });

        auto* director = GameObject::Create("CeremonyDirector")->AddComponent<CeremonyLocalDirector>();
        // The view is handed over once its holder, share widget and prompt are set, because the
        // controller reads the share widget as early as its constructor.
        director->SetView(view);
    }
}
