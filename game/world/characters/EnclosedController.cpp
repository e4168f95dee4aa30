/*
 * Keeps an animal's sleep in step with the m_tired mark of its record. TriggerSleep and WakeUp
 * write the mark before the base class acts on it, and UpdateStateSleeping asks the service for
 * the time left and wakes the animal at zero.
 */
#include "game/world/characters/EnclosedController.h"

#include "framework/core/GlobalDirector.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/EnclosedModel.h"

#include <cmath>

namespace Murro
{
    namespace
    {
        const std::string& SpeciesOf(const std::shared_ptr<EnclosedModel>& model)
        {
            // Static because a reference is returned, which must stay valid after the call.
            static const std::string k_none;
            return model ? model->m_animalID : k_none;
        }

        // Halves to the even neighbour.
        int32_t RoundedRate(const EnclosedController& animal)
        {
            const auto& data = animal.GetAnimalData();
            const float scaled = (data ? data->m_rate : 0.0f) * 1000.0f;
            return static_cast<int32_t>(std::nearbyint(scaled));
        }
    }

    // The base is initialised before the member, so SpeciesOf reads the model before std::move
    // empties the parameter.
    EnclosedController::EnclosedController(CoreFramework::LocalDirector* localDirector, AnimalView* view, std::shared_ptr<EnclosedModel> model)
        : AnimalController(localDirector, view, SpeciesOf(model)), m_enclosedModel(std::move(model))
    {
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
    }

    void EnclosedController::OnConstructed()
    {
        AnimalController::OnConstructed();
        if (m_enclosedModel && m_enclosedModel->m_tired) TriggerSleep();
    }

    void EnclosedController::TriggerSleep()
    {
        if (m_enclosedModel) m_enclosedModel->m_tired = true;
        AnimalController::TriggerSleep();
    }

    void EnclosedController::WakeUp()
    {
        if (m_enclosedModel) m_enclosedModel->m_tired = false;
        AnimalController::WakeUp();
    }

    void EnclosedController::UpdateStateSleeping()
    {
        if (!m_enclosedModel || !m_animalService) return;
        if (m_animalService->GetSleepTimer(*m_enclosedModel) <= Platform::TimeSpan()) WakeUp();
    }

    // A three-way result, not the less-than that std::sort expects: 1.2341 and 1.2344 both round
    // to 1234 and give 0, while 1.5 against 2 gives -500.
    int EnclosedController::SortByRate(const EnclosedController& a, const EnclosedController& b) { return RoundedRate(a) - RoundedRate(b); }
}
