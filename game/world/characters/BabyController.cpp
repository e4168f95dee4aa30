/*
 * Drives a baby animal from its shared record: the record decides whether it starts asleep, asks
 * it to feed and holds the time of its last meal. A feed plays at once and, if the record is by
 * then marked as sleeping, leads to sleep after a short wait. The sleeping state's update checks
 * the clock, writes the waking back to the record and saves it.
 */
#include "game/world/characters/BabyController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/data/SavableExtension.h"
#include "game/core/GameUtils.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/BabyModel.h"
#include "game/world/characters/AnimalView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "platform/core/Time.h"

namespace Murro
{
    BabyController::BabyController(CoreFramework::LocalDirector* localDirector, AnimalView* view, std::shared_ptr<BabyModel> model,
                                   const std::string& animalID)
        : AnimalController(localDirector, view, animalID), m_babyModel(std::move(model))
    {
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
    }

    void BabyController::OnConstructed()
    {
        AnimalController::OnConstructed();
        if (!m_babyModel) return;
        if (m_babyModel->m_sleeping) TriggerSleep();
        m_babyModel->OnFeedRequested.Add(this, &BabyController::OnFeedRequested);
    }

    // The record is shared and may outlive this controller, so the listener has to be removed, and
    // the pending nap is stopped too.
    void BabyController::OnDispose()
    {
        AnimalController::OnDispose();
        CoreFramework::RoutineExtension::Stop(m_feedNap);
        if (m_babyModel) m_babyModel->OnFeedRequested.Remove(this, &BabyController::OnFeedRequested);
    }

    void BabyController::OnFeedRequested()
    {
        TriggerFeed();
        TriggerAnimalShout();
        if (!m_babyModel || !m_babyModel->m_sleeping) return;
        // A second feed within the 1.2 seconds starts the wait afresh, so sleep follows the latest
        // feeding.
        CoreFramework::RoutineExtension::Stop(m_feedNap);
        // The weak pointer lets the controller go while the wait runs.
        std::weak_ptr<CoreFramework::Controller> weak = weak_from_this();
        m_feedNap = CoreFramework::GlobalDirector::WaitFor(k_feedSeconds, [weak] {
            std::shared_ptr<CoreFramework::Controller> self = weak.lock();
            if (self && !self->IsDisposed()) static_cast<BabyController*>(self.get())->TriggerSleep();
        });
    }

    void BabyController::TriggerAnimalShout()
    {
        if (m_animalData) PlaySound(DazudodarUvevoro::AudioIdentifiers::GetBabyShout(m_animalData->m_sfxPath));
    }

    void BabyController::UpdateStateSleeping()
    {
        if (!m_babyModel || !m_animalData) return;
        // Fed at 12:00 with a delay of four hours, the baby sleeps on until the first update at or
        // after 16:00.
        if (m_babyModel->m_lastFeed + m_animalData->m_feedDelay > Platform::Time::Now()) return;
        m_babyModel->m_lastFeed = Platform::DateTime::MinValue();
        m_babyModel->m_sleeping = false;
        // The record is changed before it is saved, so the stored state is already awake.
        if (m_animalService) CoreFramework::SavableExtension::Save(m_animalService);
        WakeUp();
        if (m_animalService && m_animalService->IsBabyGrown(*m_babyModel))
            if (CharacterView* view = m_characterView.Get()) view->SetMainSprite(GameUtils::GetAnimalSprite(m_animalID));
    }
}
