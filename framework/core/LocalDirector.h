#pragma once

#include "framework/core/Director.h"

namespace CoreFramework
{
    class ControllerService;

    // The director of one scene: waits for the global director, registers the
    // scene's controller service first and then the scene's own services, and
    // owns the scene's controllers through that service.
    class LocalDirector : public Director
    {
    public:
        PLATFORM_TYPE(LocalDirector, "CoreFramework.LocalDirector")

        ControllerService* GetControllerService() const { return m_controllerService; }
        void SetUpdateState(bool active);

        int ExecutionOrder() const override { return -900; }

    protected:
        bool OnDirectorAwake() override { return true; }
        void OnDirectorDispose() override {}
        void UpdateWaitingState() override;
        void OnStartAddServicesState() override;
        virtual void OnRegisteringLocalServices() {}

        ControllerService* m_controllerService = nullptr;
    };
}
