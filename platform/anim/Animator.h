#pragma once

#include "platform/engine/Component.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
    class Animator;

    // A timed event of a clip: the name of the handler to call and its argument.
    struct AnimationEvent
    {
        std::string functionName;
        float time = 0; // seconds from the start of the clip
        std::string stringParameter;
        int intParameter = 0;
        float floatParameter = 0;
    };

    // A keyframed property of an object below the animator's (by its path
    // of names, "" for the animator's own object), as local values: a
    // position or scale (x, y; z kept), a rotation in degrees, a colour
    // (r, g, b, a) of the object's sprite renderer or UI graphic, or the
    // active flag (on at 0.5 and above, held from key to key). Between keys
    // the values are linear; before the first and after the last they hold.
    struct AnimationCurve
    {
        enum class Property { Position, Scale, Rotation, Colour, Active };
        static constexpr int k_maxValues = 4;

        std::string path;
        Property property = Property::Position;
        std::vector<float> times;
        std::vector<std::array<float, k_maxValues>> values;

        // The number of values a key of the property carries.
        static int ValueCount(Property property);
        std::array<float, k_maxValues> Sample(float time) const;
    };

    struct AnimationClip
    {
        std::string name;
        float length = 1.0f;
        bool loop = false;
        std::vector<AnimationEvent> events;
        std::vector<AnimationCurve> curves;
    };

    enum class AnimatorParameterType { Float, Int, Bool, Trigger };

    struct AnimatorParameter
    {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Trigger;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };

    struct AnimatorCondition
    {
        enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
        Mode mode = Mode::If;
        std::string parameter;
        float threshold = 0;
    };

    struct AnimatorTransition
    {
        static constexpr int k_anyState = -1;
        int fromState = k_anyState; // index into the states, or any state
        int toState = 0;
        std::vector<AnimatorCondition> conditions;
        // Normalised time of the source state at which the transition may be
        // taken; none means "as soon as the conditions hold".
        std::optional<float> exitTime;
        float duration = 0; // cross-fade, seconds
        bool canTransitionToSelf = false; // any-state transitions only
    };

    struct AnimatorState
    {
        std::string name;
        int nameHash = 0;
        int clip = -1; // index into the clips, or none (then length is 1 s)
        float speed = 1.0f;
    };

    // A controller graph: states with clips, parameters, transitions (from a
    // state or from any state) and a default state. Loaded from a JSON data file.
    class AnimatorController
    {
    public:
        std::string name;
        std::vector<AnimationClip> clips;
        std::vector<AnimatorParameter> parameters;
        std::vector<AnimatorState> states;
        std::vector<AnimatorTransition> transitions; // in evaluation order
        int defaultState = 0;

        int FindState(std::string_view stateName) const;
        int FindStateByHash(int hash) const;
        const AnimatorParameter* FindParameter(std::string_view parameterName) const;
        float StateLength(int state) const;

        // Parses the JSON form; nullptr (and an error naming the source) when malformed.
        static std::shared_ptr<const AnimatorController> FromJson(std::string_view json, const std::string& sourceName);
        // Loads a packaged controller by resource path ("Animations/Fade"); cached.
        static std::shared_ptr<const AnimatorController> Load(const std::string& resourcePath);
    };

    struct AnimatorStateInfo
    {
        int shortNameHash = 0;
        float normalizedTime = 0;
        float length = 0;
        bool loop = false;
        bool IsName(std::string_view stateName) const;
    };

    // Told when a state of its animator is entered, updated (each animation
    // update while it plays) and exited. Attached to the animator's controller.
    class StateMachineBehaviour
    {
    public:
        virtual ~StateMachineBehaviour() = default;
        virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
        virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
        virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    };

    // An animation state machine running a controller graph. Each animation
    // update of the frame it advances time, takes at most one transition, and
    // then reports to its behaviours: during a cross-fade from A to B the entry
    // of B is reported when the fade starts and the exit of A when it ends
    // (both in the same update for a fade of 0 s, B's entry first). Within one
    // update the order is: updates of the states that play on, entry, exits.
    // No transition is evaluated during a fade. Triggers stay set until a
    // transition consumes them or code resets them; whatever the reports set
    // is seen at the next update. Timed events are dispatched after the state
    // reports. The update that enters a state (the first one after a controller
    // is set, or after Play) neither advances nor evaluates transitions.
    //
    // After the machine has moved, the curves of the state it is in are
    // sampled at its time, also at speed 0 (an animator held at a time by
    // Play): a state's clip poses the objects it names. A property a
    // previous state animated and this one does not goes back to the value
    // it had before any curve touched it.
    class Animator : public Component
    {
    public:
        PLATFORM_TYPE(Animator, "Platform.Animator")

        Animator();
        ~Animator() override;

        // The animation system's hash of a state name.
        static int StringToHash(std::string_view text);

        void SetController(std::shared_ptr<const AnimatorController> controller);
        const AnimatorController* GetController() const { return m_controller.get(); }

        // Behaviours of this animator's controller, in the order they were added.
        template <class T, class... Args>
        T* AddBehaviour(Args&&... args)
        {
            auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
            T* raw = behaviour.get();
            m_behaviours.push_back(std::move(behaviour));
            return raw;
        }
        template <class T>
        T* GetBehaviour() const
        {
            for (auto& behaviour : m_behaviours)
                if (auto* typed = dynamic_cast<T*>(behaviour.get())) return typed;
            return nullptr;
        }

        void SetTrigger(std::string_view name);
        void ResetTrigger(std::string_view name);
        bool IsTriggerSet(std::string_view name) const;
        void SetBool(std::string_view name, bool value);
        bool GetBool(std::string_view name) const;
        void SetInteger(std::string_view name, int value);
        int GetInteger(std::string_view name) const;
        void SetFloat(std::string_view name, float value);
        float GetFloat(std::string_view name) const;

        // Switches to a state at the next animation update, at the given
        // normalised time: the entry of the new state is reported, then the exit
        // of the current one (and of a fading-in one), as for a 0 s transition.
        void Play(std::string_view stateName, float normalizedTime = 0);
        float GetSpeed() const { return m_speed; }
        void SetSpeed(float speed) { m_speed = speed; }

        AnimatorStateInfo GetCurrentStateInfo() const;
        AnimatorStateInfo GetNextStateInfo() const;
        bool IsInTransition() const;
        // The name of the current state, or empty before the first update.
        std::string GetCurrentStateName() const;

        // Timed-event handlers: registered by a component of the animator's
        // object under the event's function name; they go with that component.
        using EventHandler = std::function<void(const AnimationEvent&)>;
        void AddEventHandler(Component* owner, const std::string& functionName, EventHandler handler);
        void RemoveEventHandlers(Component* owner);

        // Advances this animator alone (the engine calls UpdateAll once per frame).
        void AnimationUpdate(float deltaTime);
        // Advances every active and enabled animator, in creation order.
        static void UpdateAll(float deltaTime);

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
        std::shared_ptr<const AnimatorController> m_controller;
        std::vector<std::unique_ptr<StateMachineBehaviour>> m_behaviours;
        float m_speed = 1.0f;
    };
}
