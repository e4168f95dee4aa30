/*
 * Builds and runs the card that shows one species' DNA samples and the button for its next step.
 * Build assembles the widgets in code and ties the buttons to named states; Initialise then picks
 * the species, fills in the texts and chooses between idle and disabled by comparing samples with
 * the incubation cost. The active and ready states are left to the caller, who also supplies the
 * time left and skip price. Button presses go back to the view through a handle, and the incubate
 * press is passed on as an event with the species' id.
 */
#include "game/activities/drilling/SampleItemView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/ProgressBar.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "game/meta/ui/PopupParts.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        // Text for a missing label is dropped, so the setters work on a partly built card too.
        void SetLabel(const Platform::Handle<Platform::UI::Label>& handle, std::string text)
        {
            if (Platform::UI::Label* label = handle.Get()) label->SetText(std::move(text));
        }

        std::string LabelText(const Platform::Handle<Platform::UI::Label>& handle)
        {
            const Platform::UI::Label* label = handle.Get();
            return label ? label->GetText() : std::string();
        }
    }

    // Returns a card with its widgets wired but no species and no state chosen; Initialise has to
    // follow before it shows anything meaningful.
    SampleItemView* SampleItemView::Build(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position)
    {
        Platform::GameObject* card = PanelPrefabs::Box(parent, name, position, {270, 500}, PanelPrefabs::k_panelColour);
        auto* view = card->AddComponent<SampleItemView>();
        view->m_genericID = "SampleGenericName";
        view->m_printIcon = PopupParts::Picture(*card, "Print", {0, 150}, {180, 180});
        view->m_sampleName = PopupParts::Text(*card, "Name", {0, 30}, {250, 60}, 30);
        view->m_progressBar = PanelPrefabs::Bar(*card, "Samples", {0, -30}, {230, 40}, {0.35f, 0.65f, 0.85f, 1});
        view->m_timeLeft = PopupParts::Text(*card, "TimeLeft", {0, -85}, {250, 50}, 28);
        // The three buttons share this holder, so moving it moves them together. ParticleHolder
        // hands out its transform as well.
        Platform::GameObject* buttons = card->CreateChild("Buttons");
        buttons->AddComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({0, -180});
        view->m_buttonHolder = buttons;
        Platform::UI::Label* skipCaption = nullptr;
        Platform::Handle<SampleItemView> self(view);
        // Wraps a member function as a button callback. The lambda keeps a handle, not the bare
        // pointer, and looks it up at each press, so a press arriving after the view has gone does
        // nothing.
        auto call = [self](void (SampleItemView::*press)()) {
            return [self, press] {
                if (SampleItemView* live = self.Get()) (live->*press)();
            };
        };
        using DazudodarUvevoro::LocalisationExtension;
        // All three buttons sit at the same spot in the holder, so the state groups below must
        // show one at a time or they would overlap.
        Platform::UI::Button* incubate = PanelPrefabs::Button(*buttons, "IncubateButton", {0, 0}, LocalisationExtension::LocaliseGame("IncubateButton"),
                                                              PanelPrefabs::k_positiveColour, view, call(&SampleItemView::OnIncubatePressed));
        PanelPrefabs::Resize(*incubate, k_buttonSize, k_fontSize);
        Platform::GameObject* incubateCover = PanelPrefabs::Cover(incubate->GetGameObject());
        // The caption's label comes back through the last argument and is kept in m_skipCost,
        // which lets SetSkipCost change the price later.
        Platform::UI::Button* skip = PanelPrefabs::Button(*buttons, "SkipButton", {0, 0}, "", PanelPrefabs::k_premiumColour, view,
                                                          call(&SampleItemView::OnSkipPressed), &skipCaption);
        PanelPrefabs::Resize(*skip, k_buttonSize, k_fontSize);
        view->m_skipCost = skipCaption;
        Platform::UI::Button* confirm = PanelPrefabs::Button(*buttons, "ConfirmButton", {0, 0}, LocalisationExtension::LocaliseGame("HatchButton"),
                                                             PanelPrefabs::k_positiveColour, view, call(&SampleItemView::OnConfirmPressed));
        PanelPrefabs::Resize(*confirm, k_buttonSize, k_fontSize);

        auto* state = card->AddComponent<CoreFramework::StateComponent>();
        view->m_stateComponent = state;
        auto* activator = card->AddComponent<CoreFramework::StateObjectActivatorComponent>();
        activator->SetStateComponent(state);
        // Registers the objects that belong to one state. An object may appear in several groups,
        // as the incubate button does for idle and disabled.
        auto group = [activator](const char* stateName, std::vector<Platform::GameObject*> objects) {
            CoreFramework::StateObjectsContainer container;
            container.m_state = stateName;
            for (Platform::GameObject* object : objects) container.m_objects.emplace_back(object);
            activator->AddStateContainer(std::move(container));
        };
        // Each state shows its own button; a card short of samples shows the incubate button covered.
        group(k_stateIdle, {&incubate->GetGameObject()});
        // The cover is an object of its own, listed here and not under idle, which is the whole
        // difference between the two looks.
        group(k_stateDisabled, {&incubate->GetGameObject(), incubateCover});
        // The time label belongs to this state alone, so text given to SetTimeLeft is meant to be
        // seen while the card is active.
        group(k_stateActive, {&skip->GetGameObject(), &view->m_timeLeft.Get()->GetGameObject()});
        group(k_stateReady, {&confirm->GetGameObject()});
        return view;
    }

    // Can be called again to show another species. An unknown id, or no animal service, logs a
    // warning and leaves the card exactly as it was, including its former species.
    void SampleItemView::Initialise(const std::string& animalID)
    {
        // Looked up once and kept; a failed lookup is tried again at the next call.
        if (!m_animalService) m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
        std::shared_ptr<AnimalData> animalData = m_animalService ? m_animalService->GetAnimalData(animalID) : nullptr;
        if (!animalData)
        {
            Platform::Log::Warning("DNA sample card: no species '" + animalID + "'");
            return;
        }
        // Stored before the progress is set, because SetProgress takes the cost from it.
        m_animalData = std::move(animalData);
        PopupParts::Show(m_printIcon.Get(), GameUtils::GetPrintSprite(animalID));
        // Having discovered either the animal or its baby is enough for the species' own name;
        // otherwise the title is built from the generic name, so the card does not reveal the
        // species in its title.
        const bool known = m_animalService->IsAnimalOrBabyDiscovered(animalID);
        SetLabel(m_sampleName, known ? DazudodarUvevoro::LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_sampleTitle,
                                                                                          GameTextIdentifiers::LocaliseAnimal(animalID))
                                     : DazudodarUvevoro::LocalisationExtension::LocaliseGame(
                                           GameTextIdentifiers::k_sampleGeneric, DazudodarUvevoro::LocalisationExtension::LocaliseGame(m_genericID)));
        const int32_t tokens = m_animalService->GetAnimalTokens(animalID);
        SetProgress(tokens);
        // Reaching the cost exactly is enough: at a cost of 20, 19 samples disable the card and 20
        // make it idle. At a cost of 0 it is idle even with no samples.
        if (tokens < m_animalData->m_incubateCost) SetStateDisabled();
        else SetStateIdle();
    }

    // The bar is capped but the text is not: at a cost of 20, 5 samples give 0.25, while 30 give a
    // full bar and the text still receives 30 and 20. Without a species the cost counts as 0. The
    // card's state is not touched, so a caller changing the count has to set that separately.
    void SampleItemView::SetProgress(int32_t tokens)
    {
        const int32_t cost = m_animalData ? m_animalData->m_incubateCost : 0;
        CoreFramework::ProgressBar* bar = m_progressBar.Get();
        if (!bar) return;
        // A free incubation counts as full.
        bar->SetProgress(cost > 0 ? std::clamp(static_cast<float>(tokens) / static_cast<float>(cost), 0.0f, 1.0f) : 1.0f);
        if (Platform::UI::Label* text = bar->Text()) text->SetText(CoreFramework::StringFormat::Format(k_progressFormat, tokens, cost));
    }

    // The names have to match those registered in Build, since the activator finds its objects by
    // them.
    void SampleItemView::SetState(const char* state)
    {
        if (CoreFramework::StateComponent* component = m_stateComponent.Get()) component->SetState(state);
    }

    void SampleItemView::SetStateIdle() { SetState(k_stateIdle); }
    void SampleItemView::SetStateActive() { SetState(k_stateActive); }
    void SampleItemView::SetStateReady() { SetState(k_stateReady); }
    void SampleItemView::SetStateDisabled() { SetState(k_stateDisabled); }

    // False for every id until an Initialise has succeeded.
    bool SampleItemView::IsForAnimal(const std::string& animalID) const { return m_animalData && m_animalData->m_id == animalID; }

    void SampleItemView::SetSkipCost(const std::string& text) { SetLabel(m_skipCost, text); }
    void SampleItemView::SetTimeLeft(const std::string& text) { SetLabel(m_timeLeft, text); }

    // The card does not check the sample count or its state here; it just reports the species, and
    // a card without one stays silent.
    void SampleItemView::OnIncubatePressed()
    {
        if (m_animalData) OnIncubateRequested.Invoke(m_animalData->m_id);
    }

    // Null when the button holder has gone, so callers have to check.
    Platform::Transform* SampleItemView::ParticleHolder() const
    {
        Platform::GameObject* holder = m_buttonHolder.Get();
        return holder ? &holder->GetTransform() : nullptr;
    }

    // The fallback is static because a reference is returned, which must outlive the call. A card
    // without a state component therefore reads as idle.
    const std::string& SampleItemView::State() const
    {
        static const std::string none = k_stateIdle;
        const CoreFramework::StateComponent* component = m_stateComponent.Get();
        return component ? component->GetCurrentState() : none;
    }

    std::string SampleItemView::Title() const { return LabelText(m_sampleName); }
    std::string SampleItemView::TimeLeftText() const { return LabelText(m_timeLeft); }
    std::string SampleItemView::SkipCostText() const { return LabelText(m_skipCost); }

    // The text belongs to the progress bar, so both the bar and its label have to exist; otherwise
    // the result is empty.
    std::string SampleItemView::ProgressText() const
    {
        const CoreFramework::ProgressBar* bar = m_progressBar.Get();
        const Platform::UI::Label* text = bar ? bar->Text() : nullptr;
        return text ? text->GetText() : std::string();
    }

    // Stops a tween still running on the bar, which can be gone before the card, hence the check.
    void SampleItemView::OnDestroy()
    {
        if (CoreFramework::ProgressBar* bar = m_progressBar.Get()) bar->StopTween();
    }
}
