#pragma once

#include "framework/core/GlobalDirector.h"
#include "support/EngineFixture.h"

#include <functional>

namespace Testing
{
    // A global director whose registration step is whatever the test says.
    class TestGlobalDirector : public CoreFramework::GlobalDirector
    {
    public:
        PLATFORM_TYPE(TestGlobalDirector, "Testing.TestGlobalDirector")

        static std::function<void(CoreFramework::ServiceSupplier&, CoreFramework::FactorySupplier&)> s_register;

    protected:
        void OnStartAddServicesState() override
        {
            if (s_register) s_register(*m_serviceSupplier, *m_factorySupplier);
        }
    };

    // A fresh world with "Prefabs/GlobalDirector" making a TestGlobalDirector.
    class DirectorFixture : public EngineFixture
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Creates the global director with the given services, in this order,
        // and steps until it is ready (two frames).
        template <class... Services>
        CoreFramework::GlobalDirector* StartGlobalDirector()
        {
            TestGlobalDirector::s_register = [](CoreFramework::ServiceSupplier& services, CoreFramework::FactorySupplier&) {
                (services.RegisterService<Services>(), ...);
            };
            return StartGlobalDirectorWithRegistration();
        }

        CoreFramework::GlobalDirector* StartGlobalDirectorWithRegistration();
    };
}
