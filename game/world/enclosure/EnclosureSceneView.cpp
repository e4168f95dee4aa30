/*
 * Keeps handles to the objects of a built enclosure scene and passes input on as events. SetParts
 * fills the handles; the Show methods and getters resolve them again on each call. Taps on
 * registered animals and droppings arrive through the relays, which raise the view's own events,
 * so a listener subscribes once to the view and not to each animal.
 */
#include "game/world/enclosure/EnclosureSceneView.h"

#include "game/meta/ui/TopPanelView.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/biome/CategoryItemView.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    // Every handle is overwritten, so a field left at its default null in Parts clears the one
    // held before.
    void EnclosureSceneView::SetParts(const Parts& parts)
    {
        m_canvas = parts.canvas;
        m_moodlightHolder = parts.moodlightHolder;
        m_objectsHolder = parts.objectsHolder;
        m_charactersHolder = parts.charactersHolder;
        m_animalsHolder = parts.animalsHolder;
        m_challengeView = parts.challengeView;
        m_breedingItemView = parts.breedingItemView;
        m_categoryItemView = parts.categoryItemView;
        m_animalItemView = parts.animalItemView;
        m_babyItemView = parts.babyItemView;
        m_tumbleweed = parts.tumbleweed;
        m_buttonPrevious = parts.buttonPrevious;
        m_buttonNext = parts.buttonNext;
        m_buttonZoom = parts.buttonZoom;
        m_topPanelView = parts.topPanelView;
    }

    // An animal or dropping lives in this scene and goes before the view
    // does, or with it at the scene's end: the relays need no removal.
    void EnclosureSceneView::RegisterAnimal(AnimalController* animal)
    {
        // A null animal is skipped. The relay passes on the animal and the position, so one
        // handler can tell which animal was tapped.
        if (animal) animal->OnAnimalSelected.Add(this, &EnclosureSceneView::RelayAnimal);
    }

    void EnclosureSceneView::RegisterDropping(DroppingView* dropping)
    {
        if (dropping) dropping->OnTouchRequested.Add(this, &EnclosureSceneView::RelayDropping);
    }

    void EnclosureSceneView::ShowNext(bool show)
    {
        // The handle is resolved at the moment of the call: with the button unset or already gone,
        // the call does nothing.
        if (Platform::GameObject* button = m_buttonNext.Get()) button->SetActive(show);
    }

    void EnclosureSceneView::ShowPrevious(bool show)
    {
        if (Platform::GameObject* button = m_buttonPrevious.Get()) button->SetActive(show);
    }

    void EnclosureSceneView::ShowTumbleweed(bool show)
    {
        if (Platform::GameObject* tumbleweed = m_tumbleweed.Get()) tumbleweed->SetActive(show);
    }

    void EnclosureSceneView::ShowZoom(bool show)
    {
        if (Platform::GameObject* button = m_buttonZoom.Get()) button->SetActive(show);
    }

    CategoryItemView* EnclosureSceneView::GetCategoryItemView() const { return m_categoryItemView.Get(); }
    TopPanelView* EnclosureSceneView::TopPanel() const { return m_topPanelView.Get(); }
}
