/*
 * Holds the places of one enclosure's environment and answers where the camera's focus points are.
 * SetParts stores the markers, and their positions are read into a map by Start or by the first
 * GetFocusPoint, whichever comes first.
 */
#include "game/world/enclosure/EnclosureView.h"

#include "game/world/park/UnlockableView.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    void EnclosureView::SetParts(const Parts& parts)
    {
        m_breedingView = parts.breedingView;
        m_capacityBoostView = parts.capacityBoostView;
        m_rateBoostView = parts.rateBoostView;
        m_incubatorView = parts.incubatorView;
        m_zookeeperSignHolder = parts.zookeeperSignHolder;
        m_waterEffects = parts.waterEffects;
        m_focusPoints = parts.focusPoints;
        // Cleared first because the loop appends; a second SetParts would otherwise keep the old
        // holders too.
        m_progressHolders.clear();
        for (Platform::GameObject* holder : parts.progressHolders) m_progressHolders.emplace_back(holder);
        // Positions recorded from earlier markers are now stale, so the next query reads the new
        // ones.
        m_focusRecorded = false;
    }

    void EnclosureView::Start()
    {
        EnvironmentView::Start();
        // Records again even if a query already did, so positions changed before the start are
        // picked up.
        RecordFocusPoints();
    }

    void EnclosureView::RecordFocusPoints()
    {
        // Positions are copied, so a marker moved later is not followed. Markers that are gone are
        // skipped.
        m_focusDictionary.clear();
        // A later point of a type replaces an earlier one.
        for (const FocusPoint& point : m_focusPoints)
            if (Platform::GameObject* marker = point.m_transform.Get()) m_focusDictionary[point.m_focusType] = marker->GetTransform().Position();
        m_focusRecorded = true;
    }

    Platform::Vector3 EnclosureView::GetFocusPoint(FocusType type)
    {
        // The scene asks while it is built, before the environment has started.
        if (!m_focusRecorded) RecordFocusPoints();
        // Uses find because the index operator would insert an entry for a missing type.
        const auto found = m_focusDictionary.find(type);
        return found == m_focusDictionary.end() ? Platform::Vector3() : found->second;
    }

    UpgradableView* EnclosureView::CapacityBoostView() const { return m_capacityBoostView.Get(); }
    UpgradableView* EnclosureView::RateBoostView() const { return m_rateBoostView.Get(); }

    // Holders that are gone are left out and the rest close up: of A, B and C without B, C is at
    // index 1.
    std::vector<Platform::GameObject*> EnclosureView::ProgressHolders() const
    {
        std::vector<Platform::GameObject*> holders;
        for (const auto& holder : m_progressHolders)
            if (Platform::GameObject* live = holder.Get()) holders.push_back(live);
        return holders;
    }
}
