#pragma once

#include "framework/core/LocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>

namespace CoreFramework
{
    class Icontroller
    {
    public:
        virtual ~Icontroller() = default;
        virtual void Update() = 0;
        virtual void Dispose() = 0;
    };

    // The logic object behind one thing in a scene. It belongs to its scene
    // director's controller service, which updates it each frame until it is
    // disposed. Controllers are shared objects: make them with Create, which
    // subscribes them once they are fully built.
    class Controller : public Icontroller, public std::enable_shared_from_this<Controller>
    {
    public:
        explicit Controller(LocalDirector* localDirector);
        ~Controller() override;

        template <class T, class... Args>
        static std::shared_ptr<T> Create(Args&&... args)
        {
            auto controller = std::make_shared<T>(std::forward<Args>(args)...);
            controller->CompleteConstruction();
            return controller;
        }

        void Dispose() final;
        void Update() override {}
        bool IsDisposed() const { return m_disposed; }
        LocalDirector* GetLocalDirector() const { return m_localDirector.Get(); }

    protected:
        // The part of construction that needs the finished object (state
        // callbacks, the first action); runs right after the subscription.
        virtual void OnConstructed() {}
        virtual void OnDispose() {}

        // The scene's service, or null without a message once the scene's
        // director is gone or where a scene does without it.
        template <class T>
        T* SceneService() const
        {
            LocalDirector* director = m_localDirector.Get();
            return director ? FindService<T>(director->GetServiceSupplier()) : nullptr;
        }
        template <class T>
        T* SceneFactory() const
        {
            LocalDirector* director = m_localDirector.Get();
            return director ? director->GetFactory<T>() : nullptr;
        }

        Platform::Handle<LocalDirector> m_localDirector;
        bool m_disposed = false;

    private:
        void CompleteConstruction();
        bool m_hadDirector = false;
    };
}
