#pragma once

#include <concepts>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace Platform
{
    // A class identity as the registries key it, with the namespace-qualified
    // name the system prints ("CoreFramework.SceneService"). The empty TypeId
    // stands for "no type".
    struct TypeId
    {
        std::type_index index = typeid(void);
        std::string_view name;

        bool IsNone() const { return index == typeid(void); }
        explicit operator bool() const { return !IsNone(); }
        bool operator==(const TypeId& other) const { return index == other.index; }
        bool operator!=(const TypeId& other) const { return index != other.index; }
        bool operator<(const TypeId& other) const { return index < other.index; }
    };

    template <class T>
    concept NamedType = requires { { T::StaticTypeName() } -> std::convertible_to<std::string_view>; };

    // Whether the class declares its printed name itself rather than inheriting
    // its base's. The registries and the save service insist on it at compile
    // time: an inherited name would print the wrong class in their messages,
    // and a savable would write (and read) its base's save file.
    template <class T>
    concept DeclaresOwnTypeName = NamedType<T> && requires(const T& object) {
        { object.PlatformTypeDeclarer() } -> std::same_as<const T*>;
    };

    // The printed name of a class: its declared name when it has one, else the
    // compiler's (only used in messages about classes without a declared name).
    template <class T>
    constexpr std::string_view TypeNameOf()
    {
        if constexpr (NamedType<T>) return T::StaticTypeName();
        else return typeid(T).name();
    }

    template <class T>
    TypeId TypeOf()
    {
        return TypeId{typeid(T), TypeNameOf<T>()};
    }
}

// Declares a class's printed name. Use in the public section of the class.
// The never-defined PlatformTypeDeclarer answers the class that holds the
// declaration, which tells a declaring class from one that inherits it.
#define PLATFORM_TYPE_NAME(QualifiedName)                                             \
    static constexpr std::string_view StaticTypeName() { return QualifiedName; }     \
    auto PlatformTypeDeclarer() const -> decltype(this);

// Declares the printed name and overrides the virtual GetType() of a base that
// declares `virtual Platform::TypeId GetType() const`.
#define PLATFORM_TYPE(Class, QualifiedName)                                           \
    PLATFORM_TYPE_NAME(QualifiedName)                                                 \
    ::Platform::TypeId GetType() const override { return ::Platform::TypeOf<Class>(); }
