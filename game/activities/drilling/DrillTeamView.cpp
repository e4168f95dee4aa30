/*
 * Writes one team's offer into four labels and reads them back. Initialise fills all four from the
 * team's data, and SetCost can replace the price afterwards, as the tutorial does. Labels that are
 * missing are skipped when writing and read as empty.
 */
#include "game/activities/drilling/DrillTeamView.h"

#include "framework/util/StringFormat.h"
#include "framework/util/TextUtils.h"
#include "game/activities/DrillTeamData.h"
#include "game/core/GameTextIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/ui/Label.h"

namespace Murro
{
    namespace
    {
        // Does nothing without a live label, so a card may lack some of its texts.
        void Set(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* live = label.Get()) live->SetText(text);
        }

        std::string Get(const Platform::Handle<Platform::UI::Label>& label)
        {
            Platform::UI::Label* live = label.Get();
            return live ? live->GetText() : std::string();
        }
    }

    void DrillTeamView::Initialise(const DrillTeamData& team)
    {
        using DazudodarUvevoro::LocalisationExtension;
        // Two steps: the team's id is first put into the key pattern, and the finished key is then
        // localised, so each team id needs its own text entry.
        Set(m_nameText, LocalisationExtension::LocaliseGame(CoreFramework::StringFormat::Format(GameTextIdentifiers::k_drillingTeam, team.m_id)));
        // Here the key is fixed and the amount is passed as an argument of the localised text.
        Set(m_itemsText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_drillItems, team.m_itemAmount));
        Set(m_durationText, CoreFramework::TextUtils::GetTimeString(team.m_duration, k_durationFormat));
        Set(m_costText, GameTextIdentifiers::LocaliseCost(team.m_cost));
    }

    // Lasts until the next Initialise, which writes the team's own price again.
    void DrillTeamView::SetCost(const std::string& text) { Set(m_costText, text); }

    std::string DrillTeamView::NameText() const { return Get(m_nameText); }
    std::string DrillTeamView::CostText() const { return Get(m_costText); }
    std::string DrillTeamView::ItemsText() const { return Get(m_itemsText); }
    std::string DrillTeamView::DurationText() const { return Get(m_durationText); }
}
