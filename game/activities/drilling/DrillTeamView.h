#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    class DrillTeamData;

    // One drilling team's offer on the site: its name, price, number of
    // sample draws and working time.
    class DrillTeamView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(DrillTeamView, "Murro.DrillTeamView")

        static constexpr const char* k_durationFormat = "{2:0}h";

        void Initialise(const DrillTeamData& team);
        void SetCost(const std::string& text);

        std::string NameText() const;
        std::string CostText() const;
        std::string ItemsText() const;
        std::string DurationText() const;

        // What the scene sets.
        int m_teamID = 0;
        Platform::Handle<Platform::UI::Label> m_nameText;
        Platform::Handle<Platform::UI::Label> m_costText;
        Platform::Handle<Platform::UI::Label> m_itemsText;
        Platform::Handle<Platform::UI::Label> m_durationText;
    };
}
