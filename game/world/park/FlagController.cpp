/*
 * Builds the list of pictures an enclosure's flag shows and steps through it. EnterStateInitialise
 * fills m_sprites from the captured regulars and schedules the first pulse; AttractView then
 * raises OnPulseStart, which moves m_currentIndex on and hands the next sprite to the view. The
 * view is reached through a handle and checked before use. An unknown enclosure leaves
 * m_categoryData null, which keeps the flag locked and its taps without effect.
 */
#include "game/world/park/FlagController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "game/core/GameUtils.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/park/AttractView.h"
#include "game/world/park/UnlockableView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "platform/core/Log.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;

    FlagController::FlagController(CoreFramework::LocalDirector* localDirector, FlagView* view, const std::string& categoryID)
        : UnlockableController(localDirector, view), m_flagView(view)
    {
        m_sprites.reserve(3);
        if (m_categoryService) m_categoryData = m_categoryService->GetCategoryData(categoryID);
        if (!m_categoryData) Platform::Log::Error("Flag: no enclosure " + categoryID);
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_tutorialService = GlobalDirector::FindService<TutorialService>();
    }

    void FlagController::OnConstructed()
    {
        if (FlagView* view = m_flagView.Get())
            if (AttractView* attract = view->GetAttractView())
            {
                // Stopped until EnterStateInitialise has at least one picture and schedules a
                // pulse itself.
                attract->StopPulse();
                attract->OnPulseStart.Add(this, &FlagController::OnPulseStart);
            }
        UnlockableController::OnConstructed();
    }

    void FlagController::OnDispose()
    {
        if (FlagView* view = m_flagView.Get())
            if (AttractView* attract = view->GetAttractView()) attract->OnPulseStart.Remove(this, &FlagController::OnPulseStart);
        UnlockableController::OnDispose();
    }

    bool FlagController::IsUnlocked() const { return m_categoryData && m_categoryService && m_categoryService->IsCategoryUnlocked(m_categoryData->m_id); }

    void FlagController::EnterStateInitialise()
    {
        FlagView* view = m_flagView.Get();
        if (view && IsUnlocked())
        {
            view->SetBase(GameUtils::GetSprite(k_basePath, m_categoryData->m_type));
            // Emptied first, so that entering the state again lists no picture twice.
            m_sprites.clear();
            for (const std::string& animalID : m_categoryData->m_regulars)
                if (m_animalService && m_animalService->GetAnimalCaptured(animalID) > 0)
                    if (auto sprite = GameUtils::GetAnimalSprite(animalID)) m_sprites.push_back(std::move(sprite));
            view->ShowResidents(m_sprites);
            if (!m_sprites.empty())
            {
                m_currentIndex = 0;
                view->SetAnimal(m_sprites.front());
                if (AttractView* attract = view->GetAttractView()) attract->SchedulePulse();
            }
        }
        // Left to the end so that IsMaxed, which counts m_sprites, already answers from the new
        // list while the base class enters the state.
        UnlockableController::EnterStateInitialise();
    }

    void FlagController::OnPulseStart()
    {
        FlagView* view = m_flagView.Get();
        if (!view || m_sprites.empty()) return;
        const int count = static_cast<int>(m_sprites.size());
        // With three pictures index 2 goes to 3 % 3 = 0 and the round starts over; with one, (0 +
        // 1) % 1 stays at 0. The list must not be empty here, as a remainder by zero is undefined,
        // hence the return above.
        m_currentIndex = ((m_currentIndex + 1) % count + count) % count;
        view->SetAnimal(m_sprites[static_cast<size_t>(m_currentIndex)]);
        m_fsm.ExecuteAction(k_actionUnlock);
    }

    void FlagController::OnTappedUnlocked(const std::string& /*name*/)
    {
        // Without a tutorial service the field trip counts as not explained, and the tap is
        // dropped before the sound.
        const bool explained = m_tutorialService && (m_tutorialService->IsTutorialComplete() || m_tutorialService->IsEncountered(TutorialIdentifiers::k_fieldTrip));
        if (!explained || !m_categoryData) return;
        PlaySound(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonNeutral);
        auto* panel = m_popupService ? m_popupService->QueuePopup<StatsPanelView>(StatsPanelView::k_categoryInfoPanel) : nullptr;
        if (!panel) return Platform::Log::Error("Flag: no enclosure information panel");
        panel->InitialiseStats(*m_categoryData);
        panel->AllowVisiting();
    }
}
