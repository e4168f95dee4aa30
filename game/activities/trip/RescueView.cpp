/*
 * Keeps the scene's parts as handles and passes taps on animals on as the view's own event. Parts
 * are looked up at each use, so a missing label or booster group turns the call into a no-op.
 */
#include "game/activities/trip/RescueView.h"

#include "game/world/characters/WildController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <string>

namespace Murro
{
    void RescueView::SetRescueParts(const Parts& parts)
    {
        m_canvas = parts.canvas;
        m_moodlightHolder = parts.moodlightHolder;
        m_attemptsText = parts.attemptsText;
        m_boosterHolder = parts.boosterHolder;
        m_objectsHolder = parts.objectsHolder;
        m_findHolder = parts.findHolder;
        m_particlesHolder = parts.particlesHolder;
    }

    void RescueView::RegisterAnimal(WildController& animalController)
    {
        // The callback holds a handle instead of the raw view, because the animal's event may
        // outlast the view; a tap that finds no view is dropped.
        Platform::Handle<RescueView> self(this);
        animalController.OnAnimalSelected.Add([self](AnimalController* animal, Platform::Vector2 position) {
            if (RescueView* view = self.Get()) view->OnAnimalTapped(animal, position);
        });
    }

    void RescueView::OnAnimalTapped(AnimalController* animalController, Platform::Vector2 position)
    {
        OnAnimalSelected.Invoke(dynamic_cast<WildController*>(animalController), position);
    }

    void RescueView::SetAttempts(int attempts)
    {
        if (Platform::UI::Label* label = m_attemptsText.Get()) label->SetText(std::to_string(attempts));
    }

    void RescueView::HideBoosters()
    {
        if (Platform::GameObject* boosters = m_boosterHolder.Get()) boosters->SetActive(false);
    }

    // The lives have no holder of their own: the label's game object serves as one, and without a
    // label the result is null.
    Platform::GameObject* RescueView::AttemptsHolder() const
    {
        Platform::UI::Label* label = m_attemptsText.Get();
        return label ? &label->GetGameObject() : nullptr;
    }
}
