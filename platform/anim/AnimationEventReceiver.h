#pragma once

#include "platform/anim/Animator.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform
{
    // Operations that a component offers, by name, to the timed events of the
    // clips an animator plays on the component's object. An event whose
    // function name is one of them calls it with the event's argument the
    // operation takes: none, the text, the integer, the float or the whole
    // event. Mixed into a component class beside Component; the class adds
    // its operations when it is constructed:
    //
    //   class Chime : public Component, public AnimationEventReceiver
    //   {
    //       Chime() { AddAnimationOperation("Ring", this, &Chime::Ring); }
    //       void Ring(const std::string& tune);
    //   };
    //
    // The animator calls the receivers of its object after the handlers
    // registered with Animator::AddEventHandler, in component order, while
    // they live (enabled or not, as the events of the engines it stands for).
    class AnimationEventReceiver
    {
    public:
        virtual ~AnimationEventReceiver() = default;

        // Calls the operations of the event's function name; false when there is none.
        bool ReceiveAnimationEvent(const AnimationEvent& event) const;
        bool HasAnimationOperation(std::string_view name) const;

    protected:
        template <class T, class Base, class Parameter>
            requires std::is_base_of_v<Base, T>
        void AddAnimationOperation(std::string name, T* self, void (Base::*operation)(Parameter))
        {
            using Plain = std::remove_cvref_t<Parameter>;
            static_assert(std::is_same_v<Plain, std::string> || std::is_same_v<Plain, int> || std::is_same_v<Plain, float> ||
                              std::is_same_v<Plain, AnimationEvent>,
                          "an animation operation takes a text, an integer, a float or the event");
            Base* target = self;
            m_operations.push_back({std::move(name), [target, operation](const AnimationEvent& event) {
                                        if constexpr (std::is_same_v<Plain, std::string>) (target->*operation)(event.stringParameter);
                                        else if constexpr (std::is_same_v<Plain, int>) (target->*operation)(event.intParameter);
                                        else if constexpr (std::is_same_v<Plain, float>) (target->*operation)(event.floatParameter);
                                        else (target->*operation)(event);
                                    }});
        }

        template <class T, class Base>
            requires std::is_base_of_v<Base, T>
        void AddAnimationOperation(std::string name, T* self, void (Base::*operation)())
        {
            Base* target = self;
            m_operations.push_back({std::move(name), [target, operation](const AnimationEvent&) { (target->*operation)(); }});
        }

    private:
        struct Operation
        {
            std::string name;
            std::function<void(const AnimationEvent&)> call;
        };
        std::vector<Operation> m_operations;
    };
}
