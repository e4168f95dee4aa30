// The animation runtime. The graph format is described at the top of
// AnimatorController.cpp.
//
// One animation update of an animator, in this order:
//  1. A pending entry (the first update after a controller is set, or after
//     Play) puts the machine in the default or played state at its start time;
//     nothing advances and no transition is evaluated in that update.
//  2. Otherwise the playing states advance (normalised time += delta * animator
//     speed * state speed / state length; the fading-in state too), their
//     crossed timed events are collected, a cross-fade that has lasted its
//     duration ends, and, when no fade was under way, the first transition that
//     holds is taken: any-state transitions first, then the current state's,
//     in file order.
//  3. The state reports go to the behaviours: first OnStateUpdate of each state
//     that played on through the update (the current one first, then the
//     fading-in one), then OnStateEnter of a state entered, then OnStateExit of
//     the states left. So entering B is reported before leaving A, in the same
//     update for a 0 s transition or for Play, Duration seconds later for a fade.
//  4. The collected timed events go to their handlers, in time order (the
//     current state's clip first, then the fading-in one's).
// Reports and events are delivered after the machine has moved, so a trigger,
// parameter or Play set inside them is seen at the next update.

#include "platform/anim/Animator.h"

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

namespace Platform
{
    namespace
    {
        // A huge delta on a short looping clip would otherwise raise its events
        // without bound in one update.
        constexpr double k_maxCyclesPerUpdate = 64;

        // The constructor adds each animator here and the destructor takes it out, so UpdateAll
        // finds only constructed ones. The function-local static is built on first use, whatever
        // the initialisation order of other globals.
        std::vector<Animator*>& Registry()
        {
            static std::vector<Animator*> animators;
            return animators;
        }

        const char* TypeName(AnimatorParameterType type)
        {
            switch (type)
            {
            case AnimatorParameterType::Float: return "Float";
            case AnimatorParameterType::Int: return "Int";
            case AnimatorParameterType::Bool: return "Bool";
            case AnimatorParameterType::Trigger: return "Trigger";
            }
            return "?";
        }

        // Occurrences of an event at `eventTime` of a looping clip up to and including `clipTime`.
        double OccurrencesUpTo(double clipTime, double eventTime, double length)
        {
            // Counts the cycles in which the event has already come up. With a 1 s clip and an
            // event at 0.25 s, a clip time of 2.5 s gives floor(2.25) + 1 = 3, for 0.25, 1.25 and
            // 2.25 s.
            if (clipTime < eventTime) return 0;
            return std::floor((clipTime - eventTime) / length) + 1;
        }

        // Turns an exception from a behaviour or handler into a log line, so the remaining reports
        // and events are still delivered and AnimationUpdate reaches the line that clears the
        // dispatching flag.
        template <class F>
        void Guarded(const Animator& animator, const char* what, F&& call)
        {
            try
            {
                call();
            }
            catch (const std::exception& e)
            {
                Log::Error(std::string(what) + " on the animator of '" + animator.GetName() + "' failed: " + e.what());
            }
            catch (...)
            {
                Log::Error(std::string(what) + " on the animator of '" + animator.GetName() + "' failed");
            }
        }
    }

    struct Animator::Impl
    {
        // One slot per controller parameter, found by the parameter's index. Which member counts
        // depends on the type the controller gives the parameter.
        struct ParameterValue
        {
            float floatValue = 0;
            int intValue = 0;
            bool boolValue = false; // bools and triggers
        };

        // A state index into the controller's states, -1 for none, and how far it has played. The
        // time counts cycles and is not wrapped: 2.25 on a looping clip is a quarter into the
        // third cycle.
        struct Playing
        {
            int state = -1;
            double time = 0; // normalised
        };

        enum class ReportKind { Enter, Update, Exit };
        // The info is taken when the report is queued, so a behaviour is told the state as it was
        // at that step even though the machine has moved on by delivery.
        struct Report
        {
            ReportKind kind;
            AnimatorStateInfo info;
        };

        // Held by shared pointer so that an event dispatch can work on its own copy of the list
        // and still see the removed flag set meanwhile. ownerKey is only compared, never followed;
        // the handle tells whether the owner still exists.
        struct Handler
        {
            Component* ownerKey = nullptr;
            Handle<Component> owner;
            std::string functionName;
            EventHandler call;
            bool removed = false;

            // A handler registered without an owner lives until it is removed.
            bool Live() const { return !removed && (!ownerKey || owner.Get()); }
        };

        // Kept in the same order as the controller's parameters, because every lookup turns a
        // parameter pointer into an index here.
        std::vector<ParameterValue> values;
        Playing current;
        Playing next; // the fading-in state while a fade is under way
        bool fading = false;
        // Both fade times are in seconds already scaled by the animator's speed, so a 0.5 s fade
        // at speed 2 takes 0.25 s of game time.
        double fadeDuration = 0;
        double fadeElapsed = 0;
        bool entryPending = false;
        // Play only fills in these three; the next update does the move. When an entry is pending
        // too, the played state wins over the default one.
        bool playPending = false;
        int playState = -1;
        float playTime = 0;
        // Set while reports and events go out, so that an AnimationUpdate called from one of them
        // is refused.
        bool dispatching = false;
        std::vector<std::shared_ptr<Handler>> handlers;

        // A property a curve has set, with the value it had before.
        struct Posed
        {
            Handle<GameObject> object;
            AnimationCurve::Property property;
            std::array<float, AnimationCurve::k_maxValues> original;
            bool touched = false;
        };
        // Not cleared when the controller changes, so the original values stay known and the next
        // update with a controller can still restore them.
        std::vector<Posed> posed;
        // Caches the object each curve drives, keyed by the curve's address inside the controller.
        // The addresses mean nothing for another controller, so SetController empties the map.
        std::unordered_map<const AnimationCurve*, Handle<GameObject>> targets;

        // Packs a property into the layout Write takes, so that writing back what was read
        // restores it. Unused slots are 0, and colour comes from the sprite renderer first, then
        // from the graphic, or is white when the object has neither.
        static std::array<float, AnimationCurve::k_maxValues> Read(GameObject& object, AnimationCurve::Property property)
        {
            using Property = AnimationCurve::Property;
            const Transform& transform = object.GetTransform();
            switch (property)
            {
            case Property::Position: return {transform.LocalPosition().x, transform.LocalPosition().y, 0, 0};
            case Property::Scale: return {transform.LocalScale().x, transform.LocalScale().y, 0, 0};
            case Property::Rotation: return {transform.LocalRotation(), 0, 0, 0};
            case Property::Active: return {object.IsActiveSelf() ? 1.0f : 0.0f, 0, 0, 0};
            case Property::Colour:
            {
                Color colour = Color::White();
                if (auto* renderer = object.GetComponent<SpriteRenderer>()) colour = renderer->GetColor();
                else if (auto* graphic = object.GetComponent<UI::Graphic>()) colour = graphic->GetColor();
                return {colour.r, colour.g, colour.b, colour.a};
            }
            }
            return {};
        }

        static void Write(GameObject& object, AnimationCurve::Property property, const std::array<float, AnimationCurve::k_maxValues>& v)
        {
            using Property = AnimationCurve::Property;
            Transform& transform = object.GetTransform();
            switch (property)
            {
            // Curves drive x and y only; the present z is passed back so that depth is kept.
            case Property::Position: transform.SetLocalPosition({v[0], v[1], transform.LocalPosition().z}); break;
            case Property::Scale: transform.SetLocalScale({v[0], v[1], transform.LocalScale().z}); break;
            case Property::Rotation: transform.SetLocalRotation(v[0]); break;
            case Property::Active:
                // A sampled value of 0.5 or more means active: 0.7 switches the object on, 0.3
                // off. SetActive is called only on a real change, not on every update of the
                // curve.
                if (object.IsActiveSelf() != (v[0] >= 0.5f)) object.SetActive(v[0] >= 0.5f);
                break;
            case Property::Colour:
                if (auto* renderer = object.GetComponent<SpriteRenderer>()) renderer->SetColor({v[0], v[1], v[2], v[3]});
                else if (auto* graphic = object.GetComponent<UI::Graphic>()) graphic->SetColor({v[0], v[1], v[2], v[3]});
                break;
            }
        }

        // Poses the objects the current state's clip names, at its time.
        void Pose(GameObject& root, const AnimatorController& graph)
        {
            // Only the current state poses. During a cross-fade that is still the state being
            // left; the fading-in state's curves take over when the fade ends, without blending.
            const AnimationClip* clip = nullptr;
            if (ValidState(graph, current))
            {
                int index = graph.states[current.state].clip;
                if (index >= 0) clip = &graph.clips[index];
            }
            // With no curves to apply there may still be values to put back, so the early return
            // also needs posed to be empty.
            if ((!clip || clip->curves.empty()) && posed.empty()) return;
            for (Posed& entry : posed) entry.touched = false;
            if (clip && !clip->curves.empty())
            {
                // Turns cycles into seconds in the clip. At 1.25 cycles of a 2 s clip this is 2.5
                // s, which wraps to 0.5 s when looping and is held at the end, 2 s, otherwise.
                // Negative times count as 0.
                double time = current.time * clip->length;
                time = clip->loop ? std::fmod(std::max(time, 0.0), static_cast<double>(clip->length)) : std::min(std::max(time, 0.0), static_cast<double>(clip->length));
                for (const AnimationCurve& curve : clip->curves)
                {
                    // An unresolved target is looked up again at each update, so a child that
                    // appears later is picked up. An empty path means the animator's own object.
                    Handle<GameObject>& target = targets[&curve];
                    if (!target) target = curve.path.empty() ? &root : root.Find(curve.path);
                    GameObject* object = target.Get();
                    if (!object) continue;
                    // Entries are keyed by object and property, not by curve. A state that drives
                    // the same property as the one before it therefore keeps the original saved
                    // before the first of them.
                    auto found = std::find_if(posed.begin(), posed.end(),
                                              [&](const Posed& p) { return p.object.Get() == object && p.property == curve.property; });
                    if (found == posed.end())
                    {
                        // The original must be read before the first Write below, or the animated
                        // value would be saved as the one to restore.
                        posed.push_back({object, curve.property, Read(*object, curve.property), false});
                        // push_back may move the vector's storage, so the iterator is taken anew.
                        found = posed.end() - 1;
                    }
                    found->touched = true;
                    Write(*object, curve.property, curve.Sample(static_cast<float>(time)));
                }
            }
            // What this state leaves alone goes back to how it was.
            for (auto it = posed.begin(); it != posed.end();)
            {
                if (it->touched)
                {
                    ++it;
                    continue;
                }
                // An object that is gone has nothing to restore; its entry is just dropped.
                if (GameObject* object = it->object.Get()) Write(*object, it->property, it->original);
                it = posed.erase(it);
            }
        }

        static AnimatorStateInfo Info(const AnimatorController& graph, const Playing& playing)
        {
            AnimatorStateInfo info;
            // A state index of -1, as before the first entry, gives a default info.
            if (playing.state < 0 || playing.state >= static_cast<int>(graph.states.size())) return info;
            const AnimatorState& state = graph.states[playing.state];
            info.shortNameHash = state.nameHash;
            info.normalizedTime = static_cast<float>(playing.time);
            info.length = graph.StateLength(playing.state);
            info.loop = state.clip >= 0 && graph.clips[state.clip].loop;
            return info;
        }

        // Advances a playing state and collects the events its clip crossed.
        static void Advance(const AnimatorController& graph, Playing& playing, double scaledDelta, std::vector<AnimationEvent>& events)
        {
            const AnimatorState& state = graph.states[playing.state];
            double from = playing.time;
            // For example, a scaled delta of 0.5 s at state speed 2 in a 4 s state adds 0.25
            // cycles.
            playing.time += scaledDelta * state.speed / graph.StateLength(playing.state);
            // An infinite or NaN result would stick in every later update, so the time stays where
            // it was.
            if (!std::isfinite(playing.time)) playing.time = from;
            // Exclusive at the start: an event exactly at the old time was raised by the update
            // that reached it and must not come twice.
            CollectEvents(graph, playing.state, from, playing.time, false, events);
        }

        // Events of the state's clip in (from, to] (or [from, to] for a state
        // just entered), normalised times; a looping clip raises them every cycle.
        static void CollectEvents(const AnimatorController& graph, int stateIndex, double from, double to, bool inclusive,
                                  std::vector<AnimationEvent>& out)
        {
            const AnimatorState& state = graph.states[stateIndex];
            // A state played backwards, through a negative speed, raises no events.
            if (state.clip < 0 || to < from) return;
            const AnimationClip& clip = graph.clips[state.clip];
            if (clip.events.empty()) return;
            double length = clip.length;
            double begin = from * length;
            double end = to * length;
            std::vector<std::pair<double, size_t>> hits;
            if (clip.loop)
            {
                // Drops the oldest cycles when too many were crossed: an update over 1000 cycles
                // raises the events of the last 64 only.
                begin = std::max(begin, end - k_maxCyclesPerUpdate * length);
                for (size_t i = 0; i < clip.events.size(); ++i)
                {
                    double time = clip.events[i].time;
                    // The first and last cycle in which the event falls inside the range. For a 1
                    // s clip, an event at 0.25 s and a move from 0.5 to 2.5 s, first is 1 and last
                    // is 3 - 1 = 2, giving hits at 1.25 and 2.25 s. The inclusive form rounds up
                    // instead, so an event exactly at begin counts.
                    double first = inclusive ? std::ceil((begin - time) / length) : OccurrencesUpTo(begin, time, length);
                    double last = OccurrencesUpTo(end, time, length) - 1;
                    for (double k = std::max(first, 0.0); k <= last; ++k) hits.emplace_back(k * length + time, i);
                }
            }
            else
            {
                // The state's time runs on past the clip's end. Clamping both ends lets an event
                // at the very end be raised once: on a 2 s clip, 1.9 to 2.3 s becomes (1.9, 2],
                // and the next update has the empty range (2, 2].
                begin = std::min(begin, length);
                end = std::min(end, length);
                for (size_t i = 0; i < clip.events.size(); ++i)
                {
                    double time = clip.events[i].time;
                    if ((inclusive ? time >= begin : time > begin) && time <= end) hits.emplace_back(time, i);
                }
            }
            // Hits were gathered event by event and must go out in time order. The stable sort
            // keeps events at the same time in the clip's own order.
            std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& hit : hits) out.push_back(clip.events[hit.second]);
        }

        bool Holds(const AnimatorController& graph, const AnimatorCondition& condition) const
        {
            // An unknown parameter makes the condition fail, so a transition that names one is
            // never taken.
            const AnimatorParameter* parameter = graph.FindParameter(condition.parameter);
            if (!parameter) return false;
            // FindParameter points into graph.parameters, so the distance from its start is the
            // index of the value.
            const ParameterValue& value = values[parameter - graph.parameters.data()];
            using Mode = AnimatorCondition::Mode;
            bool isFloat = parameter->type == AnimatorParameterType::Float;
            double number = isFloat ? value.floatValue : value.intValue;
            switch (condition.mode)
            {
            case Mode::If: return value.boolValue;
            case Mode::IfNot: return !value.boolValue;
            case Mode::Greater: return number > condition.threshold;
            case Mode::Less: return number < condition.threshold;
            // Floats are compared exactly. For other types the threshold loses its fraction first,
            // so 3.7 is compared as 3.
            case Mode::Equals: return isFloat ? number == condition.threshold : value.intValue == static_cast<int>(condition.threshold);
            case Mode::NotEqual: return isFloat ? number != condition.threshold : value.intValue != static_cast<int>(condition.threshold);
            }
            return false;
        }

        bool CanTake(const AnimatorController& graph, const AnimatorTransition& transition) const
        {
            // Compared with the unwrapped time: an exit time of 0.75 holds from 0.75 cycles on, at
            // 2.1 as well, and not just once in each cycle. A transition with neither exit time
            // nor conditions holds at once.
            if (transition.exitTime && current.time < *transition.exitTime) return false;
            for (const AnimatorCondition& condition : transition.conditions)
                if (!Holds(graph, condition)) return false;
            return true;
        }

        const AnimatorTransition* ChooseTransition(const AnimatorController& graph) const
        {
            for (const AnimatorTransition& transition : graph.transitions)
            {
                if (transition.fromState != AnimatorTransition::k_anyState) continue;
                // Without this, an any-state transition on a bool that stays true would enter its
                // own target anew at each update.
                if (transition.toState == current.state && !transition.canTransitionToSelf) continue;
                if (CanTake(graph, transition)) return &transition;
            }
            for (const AnimatorTransition& transition : graph.transitions)
                if (transition.fromState == current.state && CanTake(graph, transition)) return &transition;
            return nullptr;
        }

        // Clears the triggers that the taken transition names. Bools keep their value, and
        // triggers tested only by other transitions stay set until one of those is taken or they
        // are reset.
        void ConsumeTriggers(const AnimatorController& graph, const AnimatorTransition& transition)
        {
            for (const AnimatorCondition& condition : transition.conditions)
            {
                const AnimatorParameter* parameter = graph.FindParameter(condition.parameter);
                if (parameter && parameter->type == AnimatorParameterType::Trigger)
                    values[parameter - graph.parameters.data()].boolValue = false;
            }
        }

        bool ValidState(const AnimatorController& graph, const Playing& playing) const
        {
            return playing.state >= 0 && playing.state < static_cast<int>(graph.states.size());
        }
    };

    Animator::Animator() : m_impl(std::make_unique<Impl>()) { Registry().push_back(this); }

    Animator::~Animator()
    {
        auto& animators = Registry();
        // UpdateAll makes handles from these raw pointers, so a destroyed animator must not stay
        // in the list.
        animators.erase(std::remove(animators.begin(), animators.end(), this), animators.end());
    }

    int Animator::StringToHash(std::string_view text)
    {
        // 32-bit FNV-1a: stable across runs and builds, so stored hashes stay valid.
        uint32_t hash = 2166136261u;
        // Unsigned arithmetic wraps at 32 bits by definition, which the hash relies on. Reading
        // the text as unsigned char keeps bytes above 127 from being sign-extended.
        for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
        return static_cast<int>(hash);
    }

    // Compares hashes, not text, so it relies on the state's nameHash having been made by
    // StringToHash too.
    bool AnimatorStateInfo::IsName(std::string_view stateName) const { return Animator::StringToHash(stateName) == shortNameHash; }

    void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
    {
        // Setting the same controller again changes nothing: state, parameters and fades carry on
        // instead of restarting.
        if (controller == m_controller) return;
        m_controller = std::move(controller);
        Impl& s = *m_impl;
        s.values.clear();
        s.current = {};
        s.next = {};
        s.fading = false;
        // A played state is an index into the old controller's states, so a Play made before the
        // change is forgotten. Call Play after SetController, not before.
        s.playPending = false;
        s.entryPending = m_controller != nullptr;
        s.targets.clear();
        if (!m_controller) return;
        for (const AnimatorParameter& parameter : m_controller->parameters)
            s.values.push_back({parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool});
    }

    namespace
    {
        // The value slot of a parameter of the expected type, or null with a warning.
        template <class Values>
        auto* FindValue(const Animator& animator, Values& values, std::string_view name, AnimatorParameterType type)
        {
            const AnimatorController* graph = animator.GetController();
            const AnimatorParameter* parameter = graph ? graph->FindParameter(name) : nullptr;
            if (!parameter)
            {
                Log::Warning("The animator of '" + animator.GetName() + "' has no parameter '" + std::string(name) + "'");
                // The cast spells out the element pointer type, const or not as the caller's
                // vector is, because all returns of an auto* function must agree.
                return static_cast<decltype(&values[0])>(nullptr);
            }
            size_t index = static_cast<size_t>(parameter - graph->parameters.data());
            if (parameter->type != type || index >= values.size())
            {
                Log::Warning("The parameter '" + std::string(name) + "' of the animator of '" + animator.GetName() + "' is a " +
                             TypeName(parameter->type) + ", not a " + TypeName(type));
                return static_cast<decltype(&values[0])>(nullptr);
            }
            return &values[index];
        }
    }

    void Animator::SetTrigger(std::string_view name)
    {
        // The trigger stays set until a transition that names it is taken or ResetTrigger is
        // called, so one set during a cross-fade, when no transition is chosen, still counts
        // afterwards.
        if (auto* value = FindValue(*this, m_impl->values, name, AnimatorParameterType::Trigger)) value->boolValue = true;
    }

    void Animator::ResetTrigger(std::string_view name)
    {
        if (auto* value = FindValue(*this, m_impl->values, name, AnimatorParameterType::Trigger)) value->boolValue = false;
    }

    bool Animator::IsTriggerSet(std::string_view name) const
    {
        // The constness of a smart pointer does not reach what it points to; the const reference
        // makes FindValue hand back a read-only slot.
        const auto& values = m_impl->values;
        auto* value = FindValue(*this, values, name, AnimatorParameterType::Trigger);
        return value && value->boolValue;
    }

    void Animator::SetBool(std::string_view name, bool value)
    {
        if (auto* slot = FindValue(*this, m_impl->values, name, AnimatorParameterType::Bool)) slot->boolValue = value;
    }

    bool Animator::GetBool(std::string_view name) const
    {
        const auto& values = m_impl->values;
        auto* value = FindValue(*this, values, name, AnimatorParameterType::Bool);
        return value && value->boolValue;
    }

    void Animator::SetInteger(std::string_view name, int value)
    {
        if (auto* slot = FindValue(*this, m_impl->values, name, AnimatorParameterType::Int)) slot->intValue = value;
    }

    int Animator::GetInteger(std::string_view name) const
    {
        const auto& values = m_impl->values;
        auto* value = FindValue(*this, values, name, AnimatorParameterType::Int);
        // A missing or mistyped parameter reads as 0, after the warning from FindValue.
        return value ? value->intValue : 0;
    }

    void Animator::SetFloat(std::string_view name, float value)
    {
        if (auto* slot = FindValue(*this, m_impl->values, name, AnimatorParameterType::Float)) slot->floatValue = value;
    }

    float Animator::GetFloat(std::string_view name) const
    {
        const auto& values = m_impl->values;
        auto* value = FindValue(*this, values, name, AnimatorParameterType::Float);
        return value ? value->floatValue : 0.0f;
    }

    void Animator::Play(std::string_view stateName, float normalizedTime)
    {
        // An unknown state, or no controller, leaves the machine and any earlier pending Play as
        // they were.
        int state = m_controller ? m_controller->FindState(stateName) : -1;
        if (state < 0)
        {
            Log::Warning("The animator of '" + GetName() + "' has no state '" + std::string(stateName) + "' to play");
            return;
        }
        Impl& s = *m_impl;
        // Only a request: until the next update GetCurrentStateInfo still tells the old state, and
        // a second Play before then replaces this one.
        s.playPending = true;
        s.playState = state;
        // The start time is in cycles, so 0.5 begins halfway. Negative, infinite and NaN times
        // begin at 0.
        s.playTime = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0f;
    }

    AnimatorStateInfo Animator::GetCurrentStateInfo() const
    {
        return m_controller ? Impl::Info(*m_controller, m_impl->current) : AnimatorStateInfo{};
    }

    AnimatorStateInfo Animator::GetNextStateInfo() const
    {
        // The default info is returned when no cross-fade is under way.
        return m_controller && m_impl->fading ? Impl::Info(*m_controller, m_impl->next) : AnimatorStateInfo{};
    }

    bool Animator::IsInTransition() const { return m_impl->fading; }

    std::string Animator::GetCurrentStateName() const
    {
        // Empty until the first update has entered a state.
        if (!m_controller || !m_impl->ValidState(*m_controller, m_impl->current)) return {};
        return m_controller->states[m_impl->current.state].name;
    }

    void Animator::AddEventHandler(Component* owner, const std::string& functionName, EventHandler handler)
    {
        if (!handler) return;
        auto entry = std::make_shared<Impl::Handler>();
        entry->ownerKey = owner;
        entry->owner = Handle<Component>(owner);
        entry->functionName = functionName;
        entry->call = std::move(handler);
        // A handler registered for an owner that is already gone never runs.
        if (owner && !entry->owner) return;
        // Events being dispatched run from a copy of this list, so a handler added by an event
        // handler hears events from the next update on.
        m_impl->handlers.push_back(std::move(entry));
    }

    void Animator::RemoveEventHandlers(Component* owner)
    {
        auto& handlers = m_impl->handlers;
        // Marked before being erased, because a dispatch under way holds its own copy of the list
        // and skips an entry only by its flag. A null owner removes the handlers that were
        // registered without one.
        for (auto& handler : handlers)
            if (handler->ownerKey == owner) handler->removed = true;
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [](const auto& h) { return h->removed; }), handlers.end());
    }

    void Animator::AnimationUpdate(float deltaTime)
    {
        Impl& s = *m_impl;
        if (!m_controller || !IsAlive()) return;
        if (s.dispatching)
        {
            Log::Warning("The animator of '" + GetName() + "' was asked to update from inside its own reports; ignored");
            return;
        }
        // Held for the whole update: a report may set another controller.
        std::shared_ptr<const AnimatorController> controller = m_controller;
        const AnimatorController& graph = *controller;
        using Kind = Impl::ReportKind;
        std::vector<Impl::Report> reports;
        std::vector<AnimationEvent> events;
        // A negative, zero or non-finite delta counts as no time passing. The update still runs,
        // so transitions are evaluated and parameters take effect at a delta of 0.
        double scaled = std::isfinite(deltaTime) && deltaTime > 0 ? static_cast<double>(deltaTime) * m_speed : 0.0;
        if (!std::isfinite(scaled)) scaled = 0;

        if (s.entryPending || s.playPending)
        {
            Impl::Playing entered{s.playPending ? s.playState : graph.defaultState, s.playPending ? s.playTime : 0.0};
            if (!s.ValidState(graph, entered)) entered.state = 0;
            reports.push_back({Kind::Enter, Impl::Info(graph, entered)});
            // On the first entry there is no current state and so nothing to report as left.
            if (s.ValidState(graph, s.current)) reports.push_back({Kind::Exit, Impl::Info(graph, s.current)});
            // A Play during a cross-fade leaves both states, and the fading-in one has already
            // been reported as entered.
            if (s.fading && s.ValidState(graph, s.next)) reports.push_back({Kind::Exit, Impl::Info(graph, s.next)});
            s.entryPending = s.playPending = false;
            s.fading = false;
            s.next = {};
            s.current = entered;
            // The range is the single start time: entering a 2 s clip at 0.5 raises an event at 1
            // s but not one at 0.9 s.
            Impl::CollectEvents(graph, entered.state, entered.time, entered.time, true, events);
        }
        else if (s.ValidState(graph, s.current))
        {
            // Advanced before a transition is chosen, so that exit times are tested against this
            // update's time.
            Impl::Advance(graph, s.current, scaled, events);
            if (s.fading)
            {
                Impl::Advance(graph, s.next, scaled, events);
                // A negative animator speed moves the states backwards but never shortens the
                // elapsed fade.
                s.fadeElapsed += std::max(scaled, 0.0);
                if (s.fadeElapsed >= s.fadeDuration)
                {
                    // These infos must be taken before next replaces current below. The state left
                    // gets its exit here without a last update report.
                    reports.push_back({Kind::Update, Impl::Info(graph, s.next)});
                    reports.push_back({Kind::Exit, Impl::Info(graph, s.current)});
                    // The new current state keeps the time it gathered while fading in. No
                    // transition is looked for in this update; the next one does that.
                    s.current = s.next;
                    s.next = {};
                    s.fading = false;
                }
                else
                {
                    reports.push_back({Kind::Update, Impl::Info(graph, s.current)});
                    reports.push_back({Kind::Update, Impl::Info(graph, s.next)});
                }
            }
            else if (const AnimatorTransition* transition = s.ChooseTransition(graph))
            {
                // Done as the transition is taken, so the same trigger cannot set off another one
                // at the next update.
                s.ConsumeTriggers(graph, *transition);
                Impl::Playing entered{transition->toState, 0.0};
                if (transition->duration > 0)
                {
                    // With a fade the current state plays on, so it gets its update now and its
                    // exit only when the fade ends.
                    reports.push_back({Kind::Update, Impl::Info(graph, s.current)});
                    reports.push_back({Kind::Enter, Impl::Info(graph, entered)});
                    s.next = entered;
                    s.fading = true;
                    s.fadeDuration = transition->duration;
                    // The time of this update does not count towards the fade: a 0.25 s fade
                    // updated in steps of 0.125 s ends two updates later.
                    s.fadeElapsed = 0;
                }
                else
                {
                    reports.push_back({Kind::Enter, Impl::Info(graph, entered)});
                    reports.push_back({Kind::Exit, Impl::Info(graph, s.current)});
                    s.current = entered;
                }
                // Raises only events at time 0 of the entered clip; later ones come as Advance
                // passes them.
                Impl::CollectEvents(graph, entered.state, 0, 0, true, events);
            }
            else
            {
                reports.push_back({Kind::Update, Impl::Info(graph, s.current)});
            }
        }
        // Posed before anything is reported, so behaviours and handlers find the objects as this
        // update leaves them. After a transition without a fade, that is the new state at time 0.
        s.Pose(GetGameObject(), graph);
        if (reports.empty() && events.empty()) return;

        // Reports and handlers may destroy this animator (it then stops hearing
        // anything) or, through an immediate teardown, free it: `id` tells.
        uint64_t id = GetInstanceID();
        Engine& engine = Engine::Instance();
        // The engine is asked by id first; only if the object still exists does the short circuit
        // let IsAlive touch this.
        auto usable = [&] { return engine.IsLiveObject(id) && IsAlive(); };
        s.dispatching = true;
        size_t behaviourCount = m_behaviours.size(); // ones added during the reports hear the next update
        for (const Impl::Report& report : reports)
        {
            // The order matters: usable() must pass before m_behaviours is read, and its size is
            // checked again in case a report made the list shorter.
            for (size_t i = 0; i < behaviourCount && usable() && i < m_behaviours.size(); ++i)
            {
                StateMachineBehaviour* behaviour = m_behaviours[i].get();
                switch (report.kind)
                {
                case Kind::Enter: Guarded(*this, "OnStateEnter", [&] { behaviour->OnStateEnter(*this, report.info, 0); }); break;
                case Kind::Update: Guarded(*this, "OnStateUpdate", [&] { behaviour->OnStateUpdate(*this, report.info, 0); }); break;
                case Kind::Exit: Guarded(*this, "OnStateExit", [&] { behaviour->OnStateExit(*this, report.info, 0); }); break;
                }
            }
        }
        if (!events.empty() && usable())
        {
            // The copied shared pointers keep a handler's function in existence while it runs,
            // even if it removes itself.
            std::vector<std::shared_ptr<Impl::Handler>> handlers = s.handlers;
            // The receivers as the events begin: one added meanwhile hears the next update.
            std::vector<std::pair<Handle<Component>, const AnimationEventReceiver*>> receivers;
            // A receiver is a second base of its component and has no handle of its own, so it is
            // paired with the component's handle, which tells below whether the pointer may still
            // be used.
            for (auto& component : GetGameObject().Components())
                if (auto* receiver = dynamic_cast<const AnimationEventReceiver*>(component.get()); receiver && component->IsAlive())
                    receivers.emplace_back(Handle<Component>(component.get()), receiver);
            for (const AnimationEvent& event : events)
            {
                for (const auto& handler : handlers)
                {
                    if (!usable()) break;
                    // Live() is asked just before each call, since an earlier handler may have
                    // removed this one or destroyed its owner.
                    if (handler->functionName == event.functionName && handler->Live())
                        Guarded(*this, ("Event " + event.functionName).c_str(), [&] { handler->call(event); });
                }
                for (const auto& entry : receivers)
                {
                    if (!usable()) break;
                    const AnimationEventReceiver* receiver = entry.second;
                    // The component's handle is tested first, because the receiver pointer must
                    // not be followed once the component is gone.
                    if (entry.first && receiver->HasAnimationOperation(event.functionName))
                        Guarded(*this, ("Event " + event.functionName).c_str(), [&] { receiver->ReceiveAnimationEvent(event); });
                }
            }
        }
        // If the animator was freed, s went with it, so nothing below may run. One that is
        // destroyed but not yet freed passes and is tidied as usual.
        if (!engine.IsLiveObject(id)) return;
        s.dispatching = false;
        auto& live = s.handlers;
        // Handlers whose owners have died are cleared out here, at the end of an update that had
        // something to deliver.
        live.erase(std::remove_if(live.begin(), live.end(), [](const auto& h) { return !h->Live(); }), live.end());
    }

    void Animator::UpdateAll(float deltaTime)
    {
        // Updates may create or destroy animators and so change the registry. The loop runs over
        // handles taken beforehand: one that is gone gives null, and one created meanwhile waits
        // for the next call.
        std::vector<Handle<Animator>> snapshot(Registry().begin(), Registry().end());
        for (const Handle<Animator>& handle : snapshot)
        {
            Animator* animator = handle.Get();
            // An inactive or disabled animator is not updated at all: its time stands still and
            // pending triggers and plays wait.
            if (animator && animator->IsActiveAndEnabled()) animator->AnimationUpdate(deltaTime);
        }
    }
}
