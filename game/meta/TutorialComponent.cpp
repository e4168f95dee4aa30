/*
 * Switches a scene object on or off from the tutorial's state. Initialisation looks up two
 * services and asks for a call once the first-encounter counts are loaded. That call makes the
 * full decision, and when an id decides it, the component also subscribes to later events, which
 * then switch the object directly. Destruction withdraws whatever the two flags say was
 * registered.
 */
#include "game/meta/TutorialComponent.h"

#include "framework/core/GlobalDirector.h"
#include "game/meta/TutorialService.h"
#include "overlay/core/FirstEncounterService.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    using DazudodarUvevoro::FirstEncounterService;

    TutorialService* TutorialComponent::s_tutorialService = nullptr;
    FirstEncounterService* TutorialComponent::s_firstEncounterService = nullptr;

    void TutorialComponent::Initialise()
    {
        s_tutorialService = CoreFramework::GlobalDirector::Service<TutorialService>();
        s_firstEncounterService = CoreFramework::GlobalDirector::Service<FirstEncounterService>();
        if (!s_firstEncounterService) return;
        // Set before the request, so that a call made at once is not left looking as if it were
        // still awaited.
        m_waiting = true;
        s_firstEncounterService->CallWhenLoaded(Platform::Action::Bind(this, &TutorialComponent::OnLoaded));
    }

    void TutorialComponent::OnLoaded()
    {
        m_waiting = false;
        const bool done = s_tutorialService && s_tutorialService->IsTutorialComplete();
        bool active = true;
        // The order gives the precedence: with both "done" flags set, a finished tutorial shows
        // the object. The ids are consulted only when no flag has decided.
        if (m_showIfTutorialDone && done) active = true;
        else if ((m_hideIfTutorialDone && done) || (m_hideIfTutorialNotDone && !done)) active = false;
        else if (!m_showID.empty() || !m_hideID.empty())
        {
            if (s_firstEncounterService && !m_listening)
            {
                s_firstEncounterService->OnEventTriggered.Add(this, &TutorialComponent::OnEventTriggered);
                m_listening = true;
            }
            const auto seen = [](const std::string& id) { return s_firstEncounterService && s_firstEncounterService->IsEncountered(id); };
            if (!m_showID.empty()) active = seen(m_showID);
            // With both ids set, the object needs the first recorded and the second not; both
            // recorded gives true && !true, so it is hidden.
            if (!m_hideID.empty()) active = active && !seen(m_hideID);
        }
        GetGameObject().SetActive(active);
    }

    void TutorialComponent::OnEventTriggered(const std::string& eventID)
    {
        if (!m_showID.empty() && eventID == m_showID) GetGameObject().SetActive(true);
        else if (!m_hideID.empty() && eventID == m_hideID) GetGameObject().SetActive(false);
    }

    void TutorialComponent::OnDestroy()
    {
        // The run's service, if it still exists: a withdrawal it never had changes nothing.
        FirstEncounterService* encounters = CoreFramework::GlobalDirector::Service<FirstEncounterService>();
        if (!encounters) return;
        if (m_waiting) encounters->CancelLoadedCall(Platform::Action::Bind(this, &TutorialComponent::OnLoaded));
        if (m_listening) encounters->OnEventTriggered.Remove(this, &TutorialComponent::OnEventTriggered);
    }
}
