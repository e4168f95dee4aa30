/*
 * Connects the requests service to the view that draws the bubbles, by way of a state machine.
 * OnConstructed registers the state callbacks and starts the machine; Intro adds the open requests
 * and fires the action for Idle, which first evens out differences and then subscribes. From then
 * on service events pass through AddRequest and RemoveRequest to the view, and taps come back from
 * the view to OnRequestTapped. Leaving Idle and disposal both unsubscribe through ExitStateIdle.
 */
#include "game/meta/RequestsController.h"

#include "game/meta/RequestsService.h"
#include "game/meta/RequestsView.h"
#include "framework/core/GlobalDirector.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <vector>

namespace Murro
{
    using CoreFramework::GlobalDirector;

    RequestsController::RequestsController(CoreFramework::LocalDirector* localDirector, RequestsView* view)
        : FSMController(localDirector, view), m_view(view)
    {
        // Either service may be missing, so each use below checks its pointer first.
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_requestsService = GlobalDirector::FindService<RequestsService>();
    }

    void RequestsController::OnConstructed()
    {
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { EnterStateIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        // Comes after the registrations, so that the states entered from here on find their
        // callbacks.
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Disposal can come while Idle is active, and the subscriptions would then still point at this
    // controller.
    void RequestsController::OnDispose() { ExitStateIdle(); }

    void RequestsController::EnterStateIntro()
    {
        if (m_requestsService)
            for (const std::string& type : m_requestsService->GetCurrentRequests()) AddRequest(type);
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void RequestsController::EnterStateIdle()
    {
        // Clears earlier subscriptions, so entering Idle twice does not make one event or tap
        // count twice.
        ExitStateIdle();
        m_idle = true;
        if (m_requestsService)
        {
            // What opened or closed between the intro and now.
            if (RequestsView* view = m_view.Get())
            {
                const std::vector<std::string>& open = m_requestsService->GetCurrentRequests();
                // The names are copied first because RemoveRequest changes the view's bubbles
                // while the loop below runs. A bubble's object name serves as its request type.
                std::vector<std::string> shown;
                for (Platform::UI::Button* bubble : view->Requests()) shown.push_back(bubble->GetGameObject().GetName());
                // With "a" and "b" open and "b" and "c" shown, this loop removes "c", the next one
                // adds "a", and "b" is left alone.
                for (const std::string& type : shown)
                    if (std::find(open.begin(), open.end(), type) == open.end()) view->RemoveRequest(type);
                for (const std::string& type : open)
                    if (std::find(shown.begin(), shown.end(), type) == shown.end()) view->AddRequest(type);
            }
            m_requestsService->OnNewRequest.Add(this, &RequestsController::AddRequest);
            m_requestsService->OnRemovedRequest.Add(this, &RequestsController::RemoveRequest);
        }
        if (RequestsView* view = m_view.Get()) view->OnRequestTapped.Add(this, &RequestsController::OnRequestTapped);
    }

    void RequestsController::ExitStateIdle()
    {
        m_idle = false;
        if (m_requestsService)
        {
            m_requestsService->OnNewRequest.Remove(this, &RequestsController::AddRequest);
            m_requestsService->OnRemovedRequest.Remove(this, &RequestsController::RemoveRequest);
        }
        if (RequestsView* view = m_view.Get()) view->OnRequestTapped.Remove(this, &RequestsController::OnRequestTapped);
    }

    void RequestsController::AddRequest(const std::string& type)
    {
        if (RequestsView* view = m_view.Get()) view->AddRequest(type);
    }

    void RequestsController::RemoveRequest(const std::string& type)
    {
        if (RequestsView* view = m_view.Get()) view->RemoveRequest(type);
    }

    void RequestsController::OnRequestTapped(const std::string& type)
    {
        if (!m_requestsService) return;
        using Service = RequestsService;
        const bool known = type == Service::k_requestSell || type == Service::k_requestTourist || type == Service::k_requestEscape ||
                           type == Service::k_requestPetting || type == Service::k_requestBabies;
        // An unknown type ends here without a sound. The last else below relies on this check to
        // mean the babies' request, so a new type needs both an entry above and a branch of its
        // own.
        if (!known) return;
        if (m_audioService) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        if (type == Service::k_requestSell)
        {
            // Closed before the offer is drawn up, so the request is gone even when
            // ShowGenuineRequest finds nothing to sell.
            m_requestsService->RemoveRequest(type);
            m_requestsService->ShowGenuineRequest();
        }
        else if (type == Service::k_requestTourist) m_requestsService->ShowTouristRequest();
        else if (type == Service::k_requestEscape) m_requestsService->ShowEscapedRequest();
        else if (type == Service::k_requestPetting) m_requestsService->ShowPettingRequest();
        else m_requestsService->ShowBabiesRequest();
    }
}
