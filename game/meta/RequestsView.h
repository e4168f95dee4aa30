#pragma once

#include "overlay/core/ui/FSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Button;
}

namespace Murro
{
    // The request bubbles of a scene: one per open request, each in the
    // first free slot, built from "Prefabs/UI/Requests/{type}". A tap on a
    // bubble is relayed as OnRequestTapped with its type. No logic of its own.
    class RequestsView : public DazudodarUvevoro::FSMView
    {
    public:
        PLATFORM_TYPE(RequestsView, "Murro.RequestsView")

        static constexpr const char* k_requestsPath = "Prefabs/UI/Requests/{0}";
        static constexpr const char* k_animationPath = "Animations/Requests";
        static constexpr const char* k_picturePath = "Images/Events/{0}";
        static constexpr int k_slotCount = 3;

        Platform::Event<const std::string&> OnRequestTapped;

        // The bubbles of the five request types.
        static void RegisterTemplates();
        // The view with its slots in a column on the left of a scene's layer,
        // its middle at that height above the layer's centre.
        static RequestsView* Build(Platform::GameObject& layer, float centreY = 150);

        void SetRequestHolders(const std::vector<Platform::GameObject*>& holders);
        // Nothing when every slot holds a bubble or the type has no template.
        void AddRequest(const std::string& type);
        // Destroys the first bubble of the type.
        void RemoveRequest(const std::string& type);

        // The bubbles shown, in the order they were added.
        std::vector<Platform::UI::Button*> Requests() const;
        const std::vector<Platform::Handle<Platform::GameObject>>& RequestHolders() const { return m_requestHolders; }

    private:
        std::vector<Platform::Handle<Platform::GameObject>> m_requestHolders;
        std::vector<Platform::Handle<Platform::UI::Button>> m_requests;
    };
}
