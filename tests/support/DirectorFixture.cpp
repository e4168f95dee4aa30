/*
 * Gives each test a fresh global director by resetting its statics and registering a template that
 * builds a TestGlobalDirector. The test's services arrive through s_register, which must be set
 * before the director starts.
 */
#include "support/DirectorFixture.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Testing
{
    std::function<void(CoreFramework::ServiceSupplier&, CoreFramework::FactorySupplier&)> TestGlobalDirector::s_register;

    void DirectorFixture::SetUp()
    {
        EngineFixture::SetUp();
        CoreFramework::GlobalDirector::ResetStatics();
        TestGlobalDirector::s_register = nullptr;
        Platform::Resources::RegisterTemplate(CoreFramework::GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<TestGlobalDirector>(); });
    }

    void DirectorFixture::TearDown()
    {
        // The engine is reset while the director's statics still stand; they are cleared only
        // afterwards, together with the registration function.
        EngineFixture::TearDown();
        CoreFramework::GlobalDirector::ResetStatics();
        TestGlobalDirector::s_register = nullptr;
    }

    CoreFramework::GlobalDirector* DirectorFixture::StartGlobalDirectorWithRegistration()
    {
        CoreFramework::GlobalDirector* director = CoreFramework::GlobalDirector::GetInstance();
        Step(2);
        return director;
    }
}
