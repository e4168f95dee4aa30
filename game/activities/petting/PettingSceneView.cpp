/*
 * Drives the petting scene's widgets and passes taps on its animals and droppings on to listeners.
 * SetParts fills the handles first; with an empty handle a setter does nothing and a query answers
 * false, null or an empty string. Whether the sign, the alert, the tumbleweed or the details show
 * is kept in no field: the queries read it back from the objects that the setters switched.
 */
#include "game/activities/petting/PettingSceneView.h"

#include "framework/ui/ProgressBar.h"
#include "game/activities/petting/PettingController.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/park/EnvironmentView.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        bool Shown(const Platform::Handle<Platform::GameObject>& object)
        {
            Platform::GameObject* live = object.Get();
            return live && live->IsActiveSelf();
        }

        void Show(const Platform::Handle<Platform::GameObject>& object, bool show)
        {
            if (Platform::GameObject* live = object.Get()) live->SetActive(show);
        }
    }

    // Replaces the whole set: a part left out of the argument is null by default and clears the
    // handle held before.
    void PettingSceneView::SetParts(const Parts& parts)
    {
        m_canvas = parts.canvas;
        m_cameraFocus = parts.cameraFocus;
        m_objectsHolder = parts.objectsHolder;
        m_environment = parts.environment;
        m_populationBar = parts.populationBar;
        m_charactersHolder = parts.charactersHolder;
        m_animalsHolder = parts.animalsHolder;
        m_animalName = parts.animalName;
        m_petButton = parts.petButton;
        m_pettedOutButton = parts.pettedOutButton;
        m_pettingAlert = parts.pettingAlert;
        m_tumbleweed = parts.tumbleweed;
        m_detailsPanel = parts.detailsPanel;
    }

    EnvironmentView* PettingSceneView::Environment() const { return m_environment.Get(); }
    CoreFramework::ProgressBar* PettingSceneView::PopulationBar() const { return m_populationBar.Get(); }

    // An animal or dropping lives in this scene and goes before the view
    // does, or with it at the scene's end: the relays need no removal.
    void PettingSceneView::RegisterAnimal(PettingController* animal)
    {
        if (animal) animal->OnAnimalSelected.Add(this, &PettingSceneView::RelayAnimal);
    }

    void PettingSceneView::RegisterDropping(DroppingView* dropping)
    {
        if (dropping) dropping->OnTouchRequested.Add(this, &PettingSceneView::RelayDropping);
    }

    // Only petting animals are registered here.
    void PettingSceneView::RelayAnimal(AnimalController* animal, Platform::Vector2 position)
    {
        // The cast has no runtime check. It holds because RegisterAnimal is the one place that
        // attaches this relay, and it accepts nothing but a PettingController.
        OnAnimalSelected.Invoke(static_cast<PettingController*>(animal), position);
    }

    void PettingSceneView::SetPopulation(int amount, int max)
    {
        CoreFramework::ProgressBar* bar = m_populationBar.Get();
        // Without a bar there is no label either, since the text belongs to the bar.
        if (!bar) return;
        // The casts keep the fraction that integer division would drop: 3 of 12 gives 0.25, not 0.
        // A max of zero or less gives an empty bar instead of a division by zero. An amount above
        // max is passed on as more than 1.
        bar->SetProgress(max > 0 ? static_cast<float>(amount) / static_cast<float>(max) : 0.0f);
        if (Platform::UI::Label* label = bar->Text()) label->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(k_populationKey, amount, max));
    }

    void PettingSceneView::SetAnimalName(const std::string& name)
    {
        if (Platform::UI::Label* label = m_animalName.Get()) label->SetText(name);
    }

    std::string PettingSceneView::AnimalName() const
    {
        Platform::UI::Label* label = m_animalName.Get();
        return label ? label->GetText() : std::string();
    }

    // The two objects always get opposite states, and IsPettedOut looks at the sign alone, so both
    // must be switched here together.
    void PettingSceneView::SetPettedOut(bool pettedOut)
    {
        Show(m_pettedOutButton, pettedOut);
        Show(m_petButton, !pettedOut);
    }

    bool PettingSceneView::IsPettedOut() const { return Shown(m_pettedOutButton); }
    void PettingSceneView::ShowAlert(bool show) { Show(m_pettingAlert, show); }
    bool PettingSceneView::IsAlertShown() const { return Shown(m_pettingAlert); }
    void PettingSceneView::ShowTumbleweed(bool show) { Show(m_tumbleweed, show); }
    bool PettingSceneView::IsTumbleweedShown() const { return Shown(m_tumbleweed); }
    void PettingSceneView::ShowDetails(bool show) { Show(m_detailsPanel, show); }
    bool PettingSceneView::IsDetailsShown() const { return Shown(m_detailsPanel); }

    void PettingSceneView::OnDestroy()
    {
        // The bar may already be gone when the scene ends, hence the check. Its tween is stopped
        // before the base class tears down the view.
        if (CoreFramework::ProgressBar* bar = m_populationBar.Get()) bar->StopTween();
        SceneFSMView::OnDestroy();
    }
}
