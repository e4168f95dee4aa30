/*
 * Ties a petting-zoo animal to its petting definition, which the constructor fetches once and the
 * shout reads later.
 */
#include "game/activities/petting/PettingController.h"

#include "framework/core/GlobalDirector.h"
#include "game/model/PettingData.h"
#include "game/model/PettingService.h"
#include "game/world/characters/AnimalView.h"

namespace Murro
{
    PettingController::PettingController(CoreFramework::LocalDirector* localDirector, AnimalView* view, const std::string& animalID)
        : AnimalController(localDirector, view, animalID)
    {
        if (auto* petting = CoreFramework::GlobalDirector::FindService<PettingService>()) m_pettingData = petting->GetAnimalData(animalID);
        // Without a definition the base controller's scale and walk stay as they are, and
        // TriggerAnimalShout is silent.
        if (!m_pettingData) return;
        if (view) view->SetScale(m_pettingData->m_scale);
        m_moveModel->Initialise(m_pettingData->m_moveData);
    }

    void PettingController::TriggerAnimalShout()
    {
        if (m_pettingData) PlaySound(m_pettingData->m_sfxPath);
    }

    void PettingController::ShowOddity(bool show)
    {
        // Recorded before the view check, so Odd() answers correctly even when the view is gone.
        m_odd = show;
        AnimalView* view = GetAnimalView();
        if (!view) return;
        if (show) view->ShowOddity();
        else view->HideOddity();
    }
}
