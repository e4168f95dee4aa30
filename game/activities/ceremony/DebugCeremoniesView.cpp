/*
 * Builds a preview scene in code and starts ceremonies for the enclosure and species chosen in it.
 * The choice lives in static members, so the step buttons change it there and then call UpdateText
 * to bring the labels in line. The ceremony buttons all go through Play, which turns the two ids
 * into definitions, starts the ceremony and names this scene as the one to return to. Initialise
 * has to run first, because it finds the services and loaders; a press that lacks the one it needs
 * changes nothing.
 */
#include "game/activities/ceremony/DebugCeremoniesView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/SceneService.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/CeremonyService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <utility>

namespace Murro
{
    using DazudodarUvevoro::SceneIdentifiers;

    namespace
    {
        void BuildScene()
        {
            using Platform::Color;
            Platform::GameObject* eye = Platform::GameObject::Create("Main Camera");
            eye->GetTransform().SetPosition({0, 0, -10});
            auto* camera = eye->AddComponent<Platform::Camera>();
            camera->SetOrthographicSize(5);
            camera->SetBackgroundColor({0.16f, 0.18f, 0.22f});

            Platform::GameObject* layer = ScreenParts::Layer("CeremoniesCanvas", 10, true);
            auto* view = layer->AddComponent<DebugCeremoniesView>();
            ScreenParts::Text(layer, "Title", "Ceremonies", {1000, 120}, {0, 820}, 64);
            view->m_categoryText = ScreenParts::Text(layer, "CategoryText", "", {600, 100}, {0, 640}, 48);
            view->m_animalText = ScreenParts::Text(layer, "AnimalText", "", {600, 100}, {0, 500}, 48);

            // The buttons hold a handle instead of the raw pointer, so a press that arrives after
            // the view is gone does nothing.
            Platform::Handle<DebugCeremoniesView> target(view);
            auto bind = [target](Platform::UI::Button* button, void (DebugCeremoniesView::*press)()) {
                button->OnClick.Add([target, press] {
                    if (DebugCeremoniesView* v = target.Get()) (v->*press)();
                });
            };
            const Color step{0.35f, 0.45f, 0.6f, 1};
            bind(ScreenParts::Button(layer, "CategoryPrevious", "<", {140, 110}, {-400, 640}, step), &DebugCeremoniesView::OnCategoryPreviousPressed);
            bind(ScreenParts::Button(layer, "CategoryNext", ">", {140, 110}, {400, 640}, step), &DebugCeremoniesView::OnCategoryNextPressed);
            bind(ScreenParts::Button(layer, "AnimalNext", ">", {140, 110}, {400, 500}, step), &DebugCeremoniesView::OnAnimalPressed);

            const std::pair<const char*, void (DebugCeremoniesView::*)()> ceremonies[] = {
                {"Opening", &DebugCeremoniesView::OnOpening}, {"FieldTrip", &DebugCeremoniesView::OnFieldTrip},
                {"Rescue", &DebugCeremoniesView::OnRescue},   {"Birth", &DebugCeremoniesView::OnBirth},
                {"Incubate", &DebugCeremoniesView::OnIncubate}, {"Upgrade", &DebugCeremoniesView::OnUpgrade},
                {"Release", &DebugCeremoniesView::OnRelease}, {"Zany", &DebugCeremoniesView::OnZany},
            };
            // Two columns filled row by row, with y dropping 170 after every second button: the
            // eight ceremonies take rows at 320, 150, -20 and -190. Birth, the fourth entry, lands
            // at x 250, y 150.
            float y = 320;
            int column = 0;
            for (const auto& [name, press] : ceremonies)
            {
                const float x = column == 0 ? -250.0f : 250.0f;
                bind(ScreenParts::Button(layer, name, name, {440, 120}, {x, y}, {0.3f, 0.6f, 0.4f, 1}), press);
                if (++column == 2) column = 0, y -= 170;
            }
            bind(ScreenParts::Button(layer, "BackButton", "Back", {440, 120}, {0, -700}, {0.6f, 0.35f, 0.3f, 1}), &DebugCeremoniesView::OnBackTapped);
        }
    }

    // The statics outlive the view, so without this call a new visit starts from the last choice.
    // The index goes back together with the ids because it refers to a place in the chosen
    // enclosure's list.
    void DebugCeremoniesView::ResetStatics()
    {
        m_categoryID = k_defaultCategoryID;
        m_animalID = k_defaultAnimalID;
        m_animalIndex = 0;
    }

    void DebugCeremoniesView::RegisterScene()
    {
        const char* name = SceneIdentifiers::k_ceremonies;
        // A second call leaves the builder registered first in place.
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [](Platform::Scene&) { BuildScene(); });
    }

    void DebugCeremoniesView::Initialise()
    {
        // A service that isn't found leaves its pointer null. The handlers test for that at each
        // press, so the view still becomes ready and shows its labels.
        m_sceneService = CoreFramework::GlobalDirector::FindService<CoreFramework::SceneService>();
        m_ceremonyService = CoreFramework::GlobalDirector::FindService<CeremonyService>();
        m_categoryService = CoreFramework::GlobalDirector::FindService<CategoryService>();
        if (auto* metadata = CoreFramework::GlobalDirector::FindService<CoreFramework::MetadataService>())
        {
            // The cast gives null if the registered loader is of another type, and the handlers
            // then treat it like a missing loader.
            m_categoryLoader = dynamic_cast<CategoryDataLoader*>(metadata->GetLoader<CategoryData>());
            m_animalLoader = dynamic_cast<AnimalDataLoader*>(metadata->GetLoader<AnimalData>());
        }
        m_ready = true;
        UpdateText();
    }

    void DebugCeremoniesView::UpdateText()
    {
        if (Platform::UI::Label* label = m_categoryText.Get()) label->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(m_categoryID));
        if (Platform::UI::Label* label = m_animalText.Get()) label->SetText(GameTextIdentifiers::LocaliseAnimal(m_animalID));
    }

    // Keeps the three statics in step: the index returns to 0 because the species becomes the
    // first regular one. An enclosure without regular species is still chosen, but the old species
    // stays, so the pair may not belong together.
    void DebugCeremoniesView::ChooseCategory(const CategoryData& category)
    {
        m_categoryID = category.m_id;
        m_animalIndex = 0;
        if (category.m_regulars.empty()) Platform::Log::Warning("Ceremony preview: " + category.m_id + " lists no regular species; the species stays " + m_animalID);
        else m_animalID = category.m_regulars.front();
        UpdateText();
    }

    void DebugCeremoniesView::OnCategoryPreviousPressed()
    {
        if (!m_categoryService) return;
        std::shared_ptr<CategoryData> previous = m_categoryService->GetPreviousCategory(m_categoryID);
        // No previous category means the step wraps round to the last one in order. If the ordered
        // list is empty too, the choice stays as it is.
        if (!previous)
        {
            const auto ordered = m_categoryService->GetOrderedCategories();
            if (!ordered.empty()) previous = ordered.back();
        }
        if (previous) ChooseCategory(*previous);
    }

    void DebugCeremoniesView::OnCategoryNextPressed()
    {
        if (!m_categoryService) return;
        std::shared_ptr<CategoryData> next = m_categoryService->GetNextCategory(m_categoryID);
        // Past the last category the step wraps round to the one GetCategory(0) gives.
        if (!next) next = m_categoryService->GetCategory(0);
        if (next) ChooseCategory(*next);
    }

    void DebugCeremoniesView::OnAnimalPressed()
    {
        std::shared_ptr<CategoryData> category = m_categoryLoader ? m_categoryLoader->GetItem(m_categoryID) : nullptr;
        // With no regular species there is no entry to step to.
        if (!category || category->m_regulars.empty())
        {
            Platform::Log::Warning("Ceremony preview: " + m_categoryID + " has no regular species to step through; the species stays " + m_animalID);
            return;
        }
        const auto count = static_cast<int32_t>(category->m_regulars.size());
        // Steps on by one and wraps: with 3 species, index 2 gives 3 % 3 = 0, then (0 + 3) % 3 =
        // 0. Adding count before the second remainder keeps the result in 0 to count - 1 even for
        // a negative index, so the list access below stays in range.
        m_animalIndex = ((m_animalIndex + 1) % count + count) % count;
        m_animalID = category->m_regulars[static_cast<size_t>(m_animalIndex)];
        UpdateText();
    }

    void DebugCeremoniesView::OnBackTapped()
    {
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_mainMenu);
    }

    void DebugCeremoniesView::ReturnHere() { CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_ceremonies; }

    // The ceremony name serves only the warning text. Both definitions must be found even when the
    // start uses just one of them. The local shared pointers keep them alive while start runs, and
    // the callbacks can use m_ceremonyService unchecked because it is tested here first.
    void DebugCeremoniesView::Play(const char* ceremony, const std::function<void(const CategoryData&, const AnimalData&)>& start)
    {
        std::shared_ptr<CategoryData> category = m_categoryLoader ? m_categoryLoader->GetItem(m_categoryID) : nullptr;
        std::shared_ptr<AnimalData> animal = m_animalLoader ? m_animalLoader->GetItem(m_animalID) : nullptr;
        if (!m_ceremonyService || !category || !animal)
        {
            Platform::Log::Warning(std::string("Ceremony preview: cannot play ") + ceremony + " for " + m_categoryID + " and " + m_animalID);
            return;
        }
        start(*category, *animal);
        // Set after the start, so this scene replaces whatever return scene the start call may
        // have left. A preview that could not play returns earlier and leaves the return scene
        // alone.
        ReturnHere();
    }

    void DebugCeremoniesView::OnOpening()
    {
        // Only the enclosure is passed on, yet Play still refuses if the chosen species has no
        // definition.
        Play("Opening", [this](const CategoryData& category, const AnimalData&) { m_ceremonyService->StartNewEnclosure(category); });
    }

    void DebugCeremoniesView::OnFieldTrip()
    {
        Play("FieldTrip", [this](const CategoryData& category, const AnimalData&) { m_ceremonyService->StartRescueTrip(category); });
    }

    void DebugCeremoniesView::OnRescue()
    {
        // This start takes the species by id, not by its definition as the birth and release
        // starts do.
        Play("Rescue", [this](const CategoryData& category, const AnimalData& animal) { m_ceremonyService->StartRescue(category, animal.m_id); });
    }

    void DebugCeremoniesView::OnBirth()
    {
        Play("Birth", [this](const CategoryData& category, const AnimalData& animal) { m_ceremonyService->StartBirth(category, animal); });
    }

    void DebugCeremoniesView::OnIncubate()
    {
        Play("Incubate", [this](const CategoryData& category, const AnimalData& animal) { m_ceremonyService->StartIncubate(category, animal); });
    }

    void DebugCeremoniesView::OnUpgrade()
    {
        // The Upgrade button runs the service's mythical ceremony; look for StartMythical when
        // following this press.
        Play("Upgrade", [this](const CategoryData& category, const AnimalData& animal) { m_ceremonyService->StartMythical(category, animal); });
    }

    void DebugCeremoniesView::OnRelease()
    {
        Play("Release", [this](const CategoryData& category, const AnimalData& animal) { m_ceremonyService->StartRelease(category, animal); });
    }

    void DebugCeremoniesView::OnZany()
    {
        // The one start here that takes no enclosure, though Play still needs the chosen one to
        // resolve.
        Play("Zany", [this](const CategoryData&, const AnimalData& animal) { m_ceremonyService->StartZany(animal); });
    }
}
