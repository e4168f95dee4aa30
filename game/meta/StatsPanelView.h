#pragma once

#include "framework/ui/PopupYesNoView.h"

#include <string>
#include <vector>

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace CoreFramework
{
    class StateComponent;
}

namespace Murro
{
    class AnimalService;
    class CategoryData;
    class CategoryService;
    class GameProgressService;

    // The statistics panel: of one enclosure ("CategoryInfoPanel"), whose
    // confirm button may become a visit button, or of the whole park
    // ("StatsPanel") with its rating as pips, its score and what the next
    // rating needs.
    class StatsPanelView : public CoreFramework::PopupYesNoView
    {
    public:
        PLATFORM_TYPE(StatsPanelView, "Murro.StatsPanelView")

        static constexpr const char* k_categoryInfoPanel = "CategoryInfoPanel";
        static constexpr const char* k_statsPanel = "StatsPanel";
        static constexpr const char* k_stateVisit = "visit";
        static constexpr const char* k_locationPath = "Prefabs/UI/Locations/{0}";
        static constexpr const char* k_zooFormat = "Zoo{0}";
        static constexpr const char* k_keyScore = "StatsScore";
        static constexpr const char* k_keySpecies = "StatsSpecies";
        static constexpr const char* k_keyHeader = "StatsHeader";
        static constexpr const char* k_keyMythical = "StatsMythical";
        static constexpr const char* k_keyLevelUp = "StatsLevelUp";
        static constexpr const char* k_keyRanking = "ZooRanking";
        static constexpr const char* k_keyVisit = "VisitButton";

        // Both templates, built in code.
        static void RegisterTemplates();

        void InitialiseStats(const CategoryData& categoryData);
        // The confirm button visits the enclosure; a second call adds nothing.
        void AllowVisiting();
        void InitialiseGlobalStats();
        void OnVisit();

        struct Labels
        {
            Platform::UI::Label* discovered = nullptr;
            Platform::UI::Label* rescuedTotal = nullptr;
            Platform::UI::Label* rescuedCurrent = nullptr;
            Platform::UI::Label* released = nullptr;
            Platform::UI::Label* born = nullptr;
            Platform::UI::Label* special = nullptr;
            Platform::UI::Label* score = nullptr;
            Platform::UI::Label* levelUp = nullptr;
            Platform::UI::Label* ranking = nullptr;
            Platform::UI::Label* population = nullptr;
        };
        void SetParts(const Labels& labels, CoreFramework::StateComponent* state, Platform::UI::Image* backing, Platform::GameObject* locationHolder,
                      const std::vector<Platform::GameObject*>& levelPips);

        const std::string& CategoryID() const { return m_categoryID; }
        // The pips shown, in order.
        std::vector<bool> PipsShown() const;
        std::string State() const;
        // What a label shows ("discovered", "rescuedTotal", ... as in Labels), empty without it.
        std::string Text(const std::string& part) const;

    protected:
        void InitialiseInternal() override;

    private:
        // The visit beside the answer, or the answer alone in the middle.
        void ShowVisit(bool visit);
        static constexpr float k_answerOffset = 210;
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        Platform::Handle<Platform::UI::Image> m_backingImage;
        Platform::Handle<Platform::GameObject> m_locationHolder;
        Platform::Handle<Platform::UI::Label> m_discovered;
        Platform::Handle<Platform::UI::Label> m_rescuedTotal;
        Platform::Handle<Platform::UI::Label> m_rescuedCurrent;
        Platform::Handle<Platform::UI::Label> m_released;
        Platform::Handle<Platform::UI::Label> m_born;
        Platform::Handle<Platform::UI::Label> m_special;
        Platform::Handle<Platform::UI::Label> m_score;
        Platform::Handle<Platform::UI::Label> m_levelUp;
        Platform::Handle<Platform::UI::Label> m_ranking;
        Platform::Handle<Platform::UI::Label> m_population;
        std::vector<Platform::Handle<Platform::GameObject>> m_levelPips;
        std::string m_categoryID;
        AnimalService* m_animalService = nullptr;
        CategoryService* m_categoryService = nullptr;
        GameProgressService* m_progressService = nullptr;
        bool m_visitSubscribed = false;
    };
}
