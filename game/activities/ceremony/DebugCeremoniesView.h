#pragma once

#include "overlay/core/ui/GameBehaviour.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace CoreFramework
{
    class SceneService;
}

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    class AnimalData;
    class AnimalDataLoader;
    class CategoryData;
    class CategoryDataLoader;
    class CategoryService;
    class CeremonyService;

    // The developer scene "Ceremonies_Working", opened from the debug panel:
    // plays any ceremony for any enclosure and species, then comes back here.
    // Two labels name the chosen enclosure and species; buttons step through
    // the enclosures and the enclosure's regular species, one button starts
    // each ceremony, and a back button returns to the park map.
    //
    // Main thread only.
    class DebugCeremoniesView : public DazudodarUvevoro::GameBehaviour
    {
    public:
        PLATFORM_TYPE(DebugCeremoniesView, "Murro.DebugCeremoniesView")

        static constexpr const char* k_defaultCategoryID = "Savanna";
        static constexpr const char* k_defaultAnimalID = "Giraffe";

        // The choice is kept across visits during the run.
        static inline std::string m_categoryID = k_defaultCategoryID;
        static inline std::string m_animalID = k_defaultAnimalID;
        static inline int32_t m_animalIndex = 0;

        static void ResetStatics();
        // Registers the scene "Ceremonies_Working" (once).
        static void RegisterScene();

        Platform::Handle<Platform::UI::Label> m_categoryText;
        Platform::Handle<Platform::UI::Label> m_animalText;

        bool IsReady() const { return m_ready; }

        void UpdateText();
        void OnCategoryPreviousPressed();
        void OnCategoryNextPressed();
        void OnAnimalPressed();
        void OnBackTapped();

        void OnOpening();
        void OnFieldTrip();
        void OnRescue();
        void OnBirth();
        void OnIncubate();
        void OnUpgrade();
        void OnRelease();
        void OnZany();

    protected:
        void Initialise() override;

    private:
        // The enclosure becomes the choice with its first regular species.
        void ChooseCategory(const CategoryData& category);
        // The ceremony scene comes back here afterwards.
        static void ReturnHere();
        // The start with the definitions of the chosen ids, looked up now; then back here.
        void Play(const char* ceremony, const std::function<void(const CategoryData&, const AnimalData&)>& start);

        bool m_ready = false;
        CoreFramework::SceneService* m_sceneService = nullptr;
        CeremonyService* m_ceremonyService = nullptr;
        CategoryService* m_categoryService = nullptr;
        CategoryDataLoader* m_categoryLoader = nullptr;
        AnimalDataLoader* m_animalLoader = nullptr;
    };
}
