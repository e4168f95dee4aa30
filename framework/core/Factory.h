#pragma once

#include "platform/core/TypeId.h"

namespace CoreFramework
{
    class Director;

    // Base of director-owned factories that build scene objects and controllers from templates.
    class Factory
    {
    public:
        PLATFORM_TYPE_NAME("CoreFramework.Factory")
        virtual ~Factory() = default;
        virtual void OnCompleteInitialisation() {}

        void CompleteInitialisation(Director* director)
        {
            m_ownerDirector = director;
            OnCompleteInitialisation();
        }
        Director* GetOwnerDirector() const { return m_ownerDirector; }

    protected:
        Director* m_ownerDirector = nullptr;
    };
}
