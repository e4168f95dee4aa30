/*
 * Runs a director's life from Awake to disposal. Awake builds the two suppliers and a three-state
 * machine; each later Update updates the services first and then the machine. The first Update
 * normally moves Waiting to AddingServices and initialises what has been registered, and a later
 * one reaches Initialised once all services report ready. Update and the pause hook do nothing
 * unless Awake succeeded.
 */
#include "framework/core/Director.h"

namespace CoreFramework
{
    DirectorFSM::DirectorFSM()
    {
        AddTransitionInfo(Action::AddServices, State::Waiting, State::AddingServices);
        AddTransitionInfo(Action::Ready, State::AddingServices, State::Initialised);
    }

    std::string_view ToString(DirectorFSM::State state)
    {
        switch (state)
        {
        case DirectorFSM::State::Waiting: return "Waiting";
        case DirectorFSM::State::AddingServices: return "AddingServices";
        case DirectorFSM::State::Initialised: return "Initialised";
        }
        return "";
    }

    std::string_view ToString(DirectorFSM::Action action)
    {
        switch (action)
        {
        case DirectorFSM::Action::AddServices: return "AddServices";
        case DirectorFSM::Action::Ready: return "Ready";
        }
        return "";
    }

    Director::~Director() = default;

    void Director::Awake()
    {
        // Reset before the hook, because OnDirectorAwake may set it again to turn this director
        // down, as GlobalDirector does for a duplicate.
        m_disposed = false;
        if (!OnDirectorAwake()) return;
        m_serviceSupplier = std::make_unique<ServiceSupplier>();
        m_factorySupplier = std::make_unique<FactorySupplier>();
        m_fsm = std::make_unique<FSM<DirectorFSM>>();
        using State = DirectorFSM::State;
        // Bindings have to exist before Start, since the machine refuses to enter an unbound
        // state.
        m_fsm->AddStateBinding(State::Waiting, nullptr, [this] { UpdateWaitingState(); }, nullptr);
        m_fsm->AddStateBinding(State::AddingServices, [this] { StartAddServicesState(); }, [this] { UpdateAddServicesState(); }, nullptr);
        m_fsm->AddStateBinding(State::Initialised, [this] { StartInitialisedState(); }, nullptr, nullptr);
        m_fsm->Start(State::Waiting);
    }

    void Director::Update()
    {
        if (m_disposed || !m_fsm) return;
        m_serviceSupplier->Update();
        if (m_disposed) return; // a service may have ended the run
        m_fsm->Update();
    }

    void Director::UpdateWaitingState() { m_fsm->ExecuteAction(DirectorFSM::Action::AddServices); }

    void Director::UpdateAddServicesState()
    {
        if (m_serviceSupplier->AllServicesReady()) m_fsm->ExecuteAction(DirectorFSM::Action::Ready);
    }

    void Director::StartAddServicesState()
    {
        // Registration comes first: InitialiseAllFactories covers only the factories present when
        // it is called.
        OnStartAddServicesState();
        m_serviceSupplier->InitialiseAllServices(this);
        m_factorySupplier->InitialiseAllFactories(this);
    }

    bool Director::IsReady() const
    {
        if (!m_fsm || m_disposed) return false;
        return m_fsm->HasStarted() && m_fsm->GetCurrentState() == static_cast<int>(DirectorFSM::State::Initialised);
    }

    void Director::OnApplicationPause(bool paused)
    {
        if (!IsReady()) return;
        if (paused)
        {
            m_serviceSupplier->PauseAllServices();
            OnDirectorPause();
        }
        else
        {
            m_serviceSupplier->ResumeAllServices();
            OnDirectorResume();
        }
    }

    void Director::Dispose()
    {
        if (m_disposed) return;
        // The hook runs before the services are disposed. Neither supplier nor machine is freed
        // here, so a Dispose coming from inside m_serviceSupplier->Update() doesn't destroy the
        // object that is still running.
        OnDirectorDispose();
        if (m_serviceSupplier) m_serviceSupplier->Dispose();
        if (m_fsm) m_fsm->Stop();
        m_disposed = true;
    }

    // Disposal hangs on this hook and not on the destructor: in ~Director the derived part is
    // already gone, and the pure virtual OnDirectorDispose could no longer be called.
    void Director::OnDestroy() { Dispose(); }
}
