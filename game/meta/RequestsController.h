#pragma once

#include "overlay/core/ui/FSMController.h"
#include "platform/engine/Object.h"

#include <string>

namespace DazudodarUvevoro
{
    class AudioService;
}

namespace Murro
{
    class RequestsService;
    class RequestsView;

    // Keeps a scene's request bubbles in step with the open requests: Intro
    // draws those open already, Idle follows the service's events and
    // answers a tapped bubble with its request's popup. Only the sale's
    // bubble closes its request on a tap; the hunts' and the petting zoo's
    // stay until their moment ends.
    //
    // Main thread only.
    class RequestsController : public DazudodarUvevoro::FSMController
    {
    public:
        static constexpr const char* k_stateIntro = "Intro";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_actionIdle = "Idle";

        RequestsController(CoreFramework::LocalDirector* localDirector, RequestsView* view);

        void OnRequestTapped(const std::string& type);
        bool InIdle() const { return m_idle; }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void EnterStateIntro();
        void EnterStateIdle();
        void ExitStateIdle();
        void AddRequest(const std::string& type);
        void RemoveRequest(const std::string& type);

        Platform::Handle<RequestsView> m_view;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        RequestsService* m_requestsService = nullptr;
        bool m_idle = false;
    };
}
