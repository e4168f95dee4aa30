/*
 * Connects an energy generator to its view through a state machine. SetEnergyID looks up the
 * model, fills the view, listens for changes and sends the reload action; OnInitEnter then picks
 * the state from the model's fill and rate. The accruing state refreshes the view and watches for
 * the model becoming full. Collecting, or a change of rate or capacity, sends the reload action
 * again, so the choice of state stays in one place.
 */
#include "overlay/core/EnergyController.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/EnergyModel.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/EnergyView.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    using Platform::Action;

    EnergyController::EnergyController(CoreFramework::LocalDirector* localDirector, EnergyView* view)
        : FSMController(localDirector, view)
    {
        // The three callbacks of a state are for entering, updating and leaving. Idle, accruing
        // and full each subscribe to the collect button on entry and unsubscribe on leaving, which
        // keeps one subscription at a time; the initial state has none.
        m_fsm.RegisterStateCallback(k_stateInit, Action::Bind(this, &EnergyController::OnInitEnter), nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, Action::Bind(this, &EnergyController::SubscribeCollect), nullptr,
                                    Action::Bind(this, &EnergyController::UnsubscribeCollect));
        m_fsm.RegisterStateCallback(k_stateAccruing, Action::Bind(this, &EnergyController::SubscribeCollect),
                                    Action::Bind(this, &EnergyController::OnAccruingUpdate),
                                    Action::Bind(this, &EnergyController::UnsubscribeCollect));
        m_fsm.RegisterStateCallback(k_stateFull, Action::Bind(this, &EnergyController::OnFullEnter), nullptr,
                                    Action::Bind(this, &EnergyController::UnsubscribeCollect));
        m_energyService = CoreFramework::GlobalDirector::Service<EnergyService>();
    }

    EnergyController::~EnergyController()
    {
        // Runs again even after OnDispose, which does not clear m_model. It relies on m_fsmView,
        // which belongs to the base and still exists here.
        UnsubscribeModel();
        UnsubscribeCollect();
    }

    EnergyView* EnergyController::View() const { return static_cast<EnergyView*>(m_fsmView.Get()); }

    void EnergyController::SetEnergyID(const std::string& energyID)
    {
        // Must come before m_model is replaced, or the previous generator would keep calling this
        // controller.
        UnsubscribeModel();
        m_energyID = energyID;
        m_model = m_energyService ? m_energyService->GetEnergy(energyID) : nullptr;
        if (!m_model)
        {
            Platform::Log::Warning("EnergyController: no energy \"" + energyID + "\" to show");
            return;
        }
        if (EnergyView* view = View())
        {
            view->SetCurrencyID(m_model->GetCurrencyID());
            view->SetRate(m_model->GetRate());
            view->SetMaxValue(m_model->GetCapacity());
        }
        m_model->OnRateChanged.Add(this, &EnergyController::OnRateChanged);
        m_model->OnCapacityChanged.Add(this, &EnergyController::OnCapacityChanged);
        // Sent last, because OnInitEnter reads the model and later states write to a view that
        // needs its rate and maximum.
        m_fsm.ExecuteAction(k_actionReload);
    }

    void EnergyController::OnDispose()
    {
        UnsubscribeModel();
        // A controller disposed in a state leaves it without its exit call.
        UnsubscribeCollect();
    }

    void EnergyController::OnInitEnter()
    {
        // Without a model no action is sent, so the machine waits here until SetEnergyID finds one
        // and reloads.
        if (!m_model) return;
        // Fullness is tested before the rate, so a full generator whose rate is 0 goes to the full
        // state and not to idle.
        if (m_model->IsFull()) m_fsm.ExecuteAction(k_actionFull);
        else if (m_model->GetRate() > 0.0f) m_fsm.ExecuteAction(k_actionStart);
        else m_fsm.ExecuteAction(k_actionIdle);
    }

    void EnergyController::OnAccruingUpdate()
    {
        if (!m_model) return;
        // The total is shown before the test, so the view gets the final value in the same update
        // that leaves this state.
        if (EnergyView* view = View()) view->SetCollectValue(m_model->GetTotal());
        if (m_model->IsFull()) m_fsm.ExecuteAction(k_actionFull);
    }

    void EnergyController::OnFullEnter()
    {
        if (m_model)
        {
            // Moves the accrued units into the held amount: with capacity 100, 40 held and 60
            // accrued, 100 are held afterwards and no room is left to accrue.
            m_model->CashIn();
            if (EnergyView* view = View()) view->SetCollectValue(m_model->GetCurrent());
        }
        SubscribeCollect();
    }

    void EnergyController::SubscribeCollect()
    {
        if (EnergyView* view = View()) view->OnCollectRequested.Add(this, &EnergyController::OnCollectRequested);
    }

    void EnergyController::UnsubscribeCollect()
    {
        if (EnergyView* view = View()) view->OnCollectRequested.Remove(this, &EnergyController::OnCollectRequested);
    }

    void EnergyController::OnCollectRequested()
    {
        // A press with nothing to collect neither calls the service nor resets the model, so the
        // accrual start is not lost.
        if (!m_model || m_model->GetTotal() <= 0) return;
        // The service is called before Reset, while the model still has its amount.
        if (m_energyService) m_energyService->CollectEnergy(m_energyID);
        if (EnergyView* view = View()) view->SetCollectValue(0);
        m_model->Reset();
        m_fsm.ExecuteAction(k_actionReload);
    }

    void EnergyController::OnRateChanged(float rate)
    {
        if (EnergyView* view = View()) view->SetRate(rate);
        // The state may no longer fit: a rate going from 0 to 2 has to take an idle generator to
        // accruing, which OnInitEnter decides.
        m_fsm.ExecuteAction(k_actionReload);
    }

    void EnergyController::OnCapacityChanged(int32_t capacity)
    {
        if (EnergyView* view = View()) view->SetMaxValue(capacity);
        // A raised capacity can make a full generator accrue again, and a lowered one can make it
        // full.
        m_fsm.ExecuteAction(k_actionReload);
    }

    void EnergyController::UnsubscribeModel()
    {
        if (!m_model) return;
        m_model->OnRateChanged.Remove(this, &EnergyController::OnRateChanged);
        m_model->OnCapacityChanged.Remove(this, &EnergyController::OnCapacityChanged);
    }
}
