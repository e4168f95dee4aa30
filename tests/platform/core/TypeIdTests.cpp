#include "platform/core/TypeId.h"
#include "platform/engine/Component.h"

// The registries, AddComponent and the save service refuse at compile time a
// class that only inherits its printed name; these checks pin down what
// counts as declaring one's own.
namespace
{
    class Named : public Platform::Component
    {
    public:
        PLATFORM_TYPE(Named, "Tests.Named")
    };

    class Forgetful : public Named
    {
    };

    class Hidden : public Named
    {
    protected:
        PLATFORM_TYPE(Hidden, "Tests.Hidden")
    };

    template <int N>
    class Numbered : public Named
    {
    public:
        PLATFORM_TYPE(Numbered, "Tests.Numbered")
    };

    struct PlainNamed
    {
        PLATFORM_TYPE_NAME("Tests.PlainNamed")
    };

    struct Unnamed
    {
    };

    static_assert(Platform::DeclaresOwnTypeName<Named>);
    static_assert(Platform::DeclaresOwnTypeName<Numbered<3>>);
    static_assert(Platform::DeclaresOwnTypeName<PlainNamed>);
    static_assert(Platform::DeclaresOwnTypeName<Platform::Component>);
    static_assert(!Platform::DeclaresOwnTypeName<Forgetful>);
    static_assert(!Platform::DeclaresOwnTypeName<Hidden>);
    static_assert(!Platform::DeclaresOwnTypeName<Unnamed>);
    static_assert(Platform::TypeNameOf<Forgetful>() == "Tests.Named");
}
