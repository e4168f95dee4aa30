/*
 * Runs one entry of the track list: its pictures, its featured marker and its row of pips.
 * SetMaxTrack has to create the pips before Initialise brings them in, and before AddDiscovered or
 * SetComplete can mark them. Parts are held by handle and looked up at each use, so a missing one
 * is skipped. The two routine handles are kept so that OnDestroy can stop whatever is still
 * running.
 */
#include "game/activities/trip/TrackItemView.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/remote/ResourceUtils.h"
#include "game/meta/ui/ToastHint.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

#include <string>

namespace Murro
{
    void TrackItemView::SetMaxTrack(int maxAmount)
    {
        Platform::GameObject* holder = m_pipHolder.Get();
        for (int i = 0; i < maxAmount; ++i)
        {
            Platform::GameObject* object =
                CoreFramework::ResourceUtils::LoadAndInstantiate(m_pipTemplate, holder, "Pip" + std::to_string(i));
            PipView* pip = object ? object->GetComponent<PipView>() : nullptr;
            // A template that fails to load, or has no PipView, leaves no gap: m_pips then holds
            // fewer than maxAmount entries, and later ones move up.
            if (!pip) continue;
            pip->SetEmpty();
            m_pips.emplace_back(pip);
        }
    }

    void TrackItemView::SetBackingImage(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::UI::Image* backing = m_backing.Get()) backing->SetSprite(std::move(sprite));
    }

    void TrackItemView::SetIcon(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::UI::Image* icon = m_icon.Get()) icon->SetSprite(std::move(sprite));
    }

    void TrackItemView::SetFeatured()
    {
        if (Platform::GameObject* marker = m_featuredHolder.Get()) marker->SetActive(true);
    }

    void TrackItemView::Initialise()
    {
        Platform::Handle<TrackItemView> self(this);
        // The callback holds a handle rather than this, because the animation may end after the
        // entry is gone. ShowPips runs on the director, so it is skipped when there is none.
        m_appearWait = CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), k_appear, [self] {
            TrackItemView* item = self.Get();
            if (!item || !CoreFramework::GlobalDirector::HasInstance()) return;
            item->m_routine = CoreFramework::GlobalDirector::ExecuteRoutine(item->ShowPips());
        });
    }

    Platform::Routine TrackItemView::ShowPips()
    {
        // The entry may go with its scene while the pips come in.
        Platform::Handle<TrackItemView> self(this);
        for (size_t i = 0;; ++i)
        {
            // Looked up again after every wait, since the entry may have been destroyed meanwhile.
            // Pip i appears about i × 0.05 seconds in, so the fifth comes at 0.2.
            TrackItemView* item = self.Get();
            if (!item || i >= item->m_pips.size()) co_return;
            if (PipView* pip = item->m_pips[i].Get()) pip->Appear();
            co_await Platform::WaitForSeconds(k_pipDelay);
        }
    }

    void TrackItemView::AddDiscovered()
    {
        ++m_currentAmount;
        // Marks every pip below the count again, not just the newest one. A count above the number
        // of pips stops at the last pip.
        for (size_t i = 0; i < m_pips.size() && static_cast<int>(i) < m_currentAmount; ++i)
            if (PipView* pip = m_pips[i].Get()) pip->SetComplete();
    }

    void TrackItemView::SetComplete()
    {
        for (const auto& handle : m_pips)
            if (PipView* pip = handle.Get()) pip->SetMythical();
    }

    void TrackItemView::OnDestroy()
    {
        // Stops the pips' routine as well as the wait for "Appear", whichever of them has been
        // started by then.
        CoreFramework::RoutineExtension::Stop(m_routine);
        CoreFramework::RoutineExtension::Stop(m_appearWait);
    }
}
