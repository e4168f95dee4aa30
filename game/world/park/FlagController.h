#pragma once

#include "game/world/park/UnlockableController.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class Sprite;
}

namespace Murro
{
    class AnimalService;
    class CategoryData;
    class FlagView;
    class TutorialService;

    // An enclosure's flag on the park map: the base of the enclosure's kind
    // with its captured species shown in turn, one more at each pulse (a
    // flag of one picture holds still). Once the field trip has been
    // explained, a tap opens the enclosure's information panel.
    class FlagController : public UnlockableController
    {
    public:
        static constexpr const char* k_basePath = "Images/Flags/base{0}";

        FlagController(CoreFramework::LocalDirector* localDirector, FlagView* view, const std::string& categoryID);

        bool IsUnlocked() const override;
        bool IsMaxed() const override { return m_sprites.size() < 2; }

        size_t PictureCount() const { return m_sprites.size(); }
        int CurrentIndex() const { return m_currentIndex; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;
        void EnterStateInitialise() override;
        void OnTappedLocked(const std::string& /*name*/) override {}
        void OnTappedUnlocked(const std::string& name) override;

    private:
        void OnPulseStart();

        Platform::Handle<FlagView> m_flagView;
        std::shared_ptr<CategoryData> m_categoryData;
        AnimalService* m_animalService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        std::vector<std::shared_ptr<Platform::Sprite>> m_sprites;
        int m_currentIndex = 0;
    };
}
