/*
 * Covers the shard tile while too few shards are held and shows how many the exchange would take.
 */
#include "game/meta/ui/IAPShardsView.h"

#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    // The count is a snapshot, so call this again when it changes. With a range of 10 to 50, 7
    // shards cover the tile and ask for 10, while 80 leave it open and show 50.
    void IAPShardsView::Initialise(const CoreFramework::RangeInteger& range, int32_t current)
    {
        const bool covered = current < range.Lower();
        if (Platform::GameObject* cover = m_cover.Get()) cover->SetActive(covered);
        if (covered)
            if (Platform::UI::Label* minimum = m_minimumText.Get()) minimum->SetText(LocalisationExtension::LocaliseGame(k_minimum, range.Lower()));
        SetReward(LocalisationExtension::LocaliseGame(k_reward, std::min(current, range.Upper())));
    }

    bool IAPShardsView::IsCovered() const
    {
        Platform::GameObject* cover = m_cover.Get();
        return cover && cover->IsActiveSelf();
    }

    std::string IAPShardsView::MinimumText() const
    {
        Platform::UI::Label* minimum = m_minimumText.Get();
        return minimum ? minimum->GetText() : std::string();
    }
}
