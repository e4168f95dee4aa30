/*
 * Checks how services and factories are registered by type, looked up and taken down. A service
 * may name a base type through GetBaseType, and the first one registered for that base answers
 * lookups of it as well as of its own type. Readiness is polled through AllServicesReady, which
 * also raises the ready notices. Disposal is followed through a global list that the test services
 * write to.
 */
#include "framework/core/FactorySupplier.h"
#include "framework/core/ServiceSupplier.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;

namespace
{
    // Shared by all tests in this program unit, so a test that reads it has to clear it first.
    std::vector<std::string> g_unregistered;

    // Subclasses inherit GetBaseType and so all claim BaseService as their base. OnUnregister logs
    // the name from GetType, which for a subclass is its own.
    class BaseService : public Service
    {
    public:
        PLATFORM_TYPE(BaseService, "Tests.BaseService")
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<BaseService>(); }
        void OnUnregister() override { g_unregistered.push_back(std::string(GetType().name)); }
    };

    class GameService : public BaseService
    {
    public:
        PLATFORM_TYPE(GameService, "Tests.GameService")
    };

    class OtherGameService : public BaseService
    {
    public:
        PLATFORM_TYPE(OtherGameService, "Tests.OtherGameService")
    };

    // Reports itself as not ready until a test sets the flag, which makes the moment of readiness
    // controllable.
    class LateService : public Service
    {
    public:
        PLATFORM_TYPE(LateService, "Tests.LateService")
        bool IsServiceReady() const override { return ready; }
        void OnUnregister() override { g_unregistered.push_back("Tests.LateService"); }
        bool ready = false;
    };

    class SomeFactory : public Factory
    {
    public:
        PLATFORM_TYPE_NAME("Tests.SomeFactory")
    };
}

TEST(ServiceSupplier, SubclassRegisteredFirstClaimsItsBaseType)
{
    ServiceSupplier services;
    GameService* game = services.RegisterService<GameService>();
    // The base key already leads to the GameService, so asking to register the base returns that
    // object and creates nothing.
    EXPECT_EQ(services.RegisterService<BaseService>(), game);
    EXPECT_EQ(services.GetService<BaseService>(), game);
    EXPECT_EQ(services.GetService<GameService>(), game);
    EXPECT_TRUE(services.HasService<BaseService>());
    EXPECT_EQ(services.Count(), 1u) << "registering again changes nothing";

    // A second subclass claiming the same base keeps only its own key.
    OtherGameService* other = services.RegisterService<OtherGameService>();
    EXPECT_EQ(services.GetService<BaseService>(), game);
    EXPECT_EQ(services.GetService<OtherGameService>(), other);
}

TEST(ServiceSupplier, BaseRegisteredFirstKeepsTheBaseKey)
{
    ServiceSupplier services;
    BaseService* base = services.RegisterService<BaseService>();
    GameService* game = services.RegisterService<GameService>();
    // In this order the base has an object of its own, and the later subclass must not take over
    // its key.
    EXPECT_NE(base, game);
    EXPECT_EQ(services.GetService<BaseService>(), base);
    EXPECT_EQ(services.Count(), 2u);
}

TEST(ServiceSupplier, ReadinessPollRaisesEachServiceOnce)
{
    ServiceSupplier services;
    auto* base = services.RegisterService<BaseService>();
    auto* late = services.RegisterService<LateService>();
    int baseReady = 0, lateReady = 0;
    base->OnServiceReady.Add([&] { ++baseReady; });
    late->CallWhenReady([&] { ++lateReady; });
    // Polled twice while one service is not ready, to show that base, ready from the start, is
    // announced once and not at every poll. The third poll announces late, and baseReady still
    // ends at 1.
    EXPECT_FALSE(services.AllServicesReady());
    EXPECT_FALSE(services.AllServicesReady());
    late->ready = true;
    EXPECT_TRUE(services.AllServicesReady());
    EXPECT_EQ(baseReady, 1);
    EXPECT_EQ(lateReady, 1);
    bool immediate = false;
    // Once the service has been announced there is no later notice to wait for, so the callback
    // runs within the call.
    late->CallWhenReady([&] { immediate = true; });
    EXPECT_TRUE(immediate);
}

TEST(ServiceSupplier, DisposeUnregistersInReverseOrderAndEmpties)
{
    Platform::LogCapture log;
    g_unregistered.clear();
    ServiceSupplier services;
    services.RegisterService<GameService>();
    services.RegisterService<LateService>();
    services.RegisterService<OtherGameService>();
    services.Dispose();
    // The reverse order lets a service still rely on those registered before it while it is being
    // unregistered.
    EXPECT_EQ(g_unregistered, (std::vector<std::string>{"Tests.OtherGameService", "Tests.LateService", "Tests.GameService"}));
    // After disposal a lookup gives null and a warning, just as for a type that was never
    // registered.
    EXPECT_EQ(services.GetService<GameService>(), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "Service Tests.GameService not registered - returns null"));
}

TEST(FactorySupplier, DuplicateKeysAndMissingFactoriesAreReported)
{
    Platform::LogCapture log;
    FactorySupplier factories;
    SomeFactory* factory = factories.RegisterFactory<SomeFactory>();
    // A duplicate registration is logged as an error but still returns the first factory, so the
    // caller gets a usable object.
    EXPECT_EQ(factories.RegisterFactory<SomeFactory>(), factory);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "FactorySupplier already contains a factory for type Tests.SomeFactory"));
    EXPECT_EQ(factories.GetFactory<SomeFactory>(), factory);
    struct Absent : Factory
    {
        PLATFORM_TYPE_NAME("Tests.Absent")
    };
    EXPECT_EQ(factories.GetFactory<Absent>(), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "No factory exists for type Tests.Absent"));
}
