#pragma once

#include "overlay/core/ui/FSMController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace DazudodarUvevoro
{
    class EnergyModel;
    class EnergyService;
    class EnergyView;

    // Runs one energy view over the states of its graph: "Init" decides,
    // "Idle" (no rate), "Accruing" (counting up each frame) and "Full"; the
    // view's collect button collects in any of them once there is something
    // to collect. A change of the generator's rate or capacity starts again
    // from "Init".
    class EnergyController : public FSMController
    {
    public:
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateAccruing = "Accruing";
        static constexpr const char* k_stateFull = "Full";
        static constexpr const char* k_actionReload = "Reload";
        static constexpr const char* k_actionIdle = "Idle";
        static constexpr const char* k_actionStart = "Start";
        static constexpr const char* k_actionFull = "Full";

        EnergyController(CoreFramework::LocalDirector* localDirector, EnergyView* view);
        ~EnergyController() override;

        // Binds the controller to the service's generator of that id.
        void SetEnergyID(const std::string& energyID);

        const std::shared_ptr<EnergyModel>& GetEnergyModel() const { return m_model; }
        const std::string& GetEnergyID() const { return m_energyID; }

    protected:
        void OnDispose() override;

    private:
        void OnInitEnter();
        void OnAccruingUpdate();
        void OnFullEnter();
        void SubscribeCollect();
        void UnsubscribeCollect();
        void OnCollectRequested();
        void OnRateChanged(float rate);
        void OnCapacityChanged(int32_t capacity);
        void UnsubscribeModel();
        EnergyView* View() const;

        EnergyService* m_energyService = nullptr;
        std::shared_ptr<EnergyModel> m_model;
        std::string m_energyID;
    };
}
