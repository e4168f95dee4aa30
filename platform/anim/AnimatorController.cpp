// Controller graphs are data files (resources/Animations/*.json) of this form:
//
// {
//   "Name": "Fade",
//   "Parameters": [ {"Name": "Show", "Type": "Trigger"},            // Trigger | Bool | Int | Float
//                   {"Name": "Speed", "Type": "Float", "Default": 1.5} ],
//   "Clips": [ {"Name": "Show", "Length": 0.25, "Loop": false,       // seconds, > 0
//               "Events": [ {"Time": 0.25, "Function": "OnShown",     // seconds, within the clip
//                            "String": "x", "Int": 1, "Float": 0.5} ],
//               "Curves": [ {"Path": "Body/Head",                    // below the animator; "" itself
//                            "Property": "Position",                 // Position | Scale | Rotation | Colour | Active
//                            "Keys": [[0, 0, 0], [0.25, 0, 0.3]]} ]} ],  // [time, values...]
//   "States": [ {"Name": "Showing", "Clip": "Show", "Speed": 1} ],  // no clip: a state of 1 s
//   "Default": "Hidden",                                             // else the first state
//   "Transitions": [ {"From": "Hidden",                              // a state name, or "Any"
//                     "To": "Showing",
//                     "Conditions": [ {"Parameter": "Show", "Mode": "If", "Threshold": 0} ],
//                     "ExitTime": 1.0,              // normalised time of the source; optional
//                     "Duration": 0.25,             // cross-fade seconds; default 0
//                     "CanTransitionToSelf": false} ]  // for "Any" transitions
// }
//
// Condition modes: If / IfNot for triggers and bools, Greater / Less for ints
// and floats, Equals / NotEqual for ints and floats. Transitions are evaluated
// in file order. "Any" is reserved for the any-state and cannot name a state.
// Names are case-sensitive; unknown keys are ignored.

#include "platform/anim/Animator.h"

#include "platform/core/Log.h"
#include "platform/engine/Resources.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace Platform
{
    namespace
    {
        // The graph is a few levels deep; anything far deeper is hostile or broken.
        constexpr int k_maxDepth = 32;
        // Compared case-sensitively: ParseStates refuses it as a state name, and ParseTransitions
        // reads it in "From" as the any-state. A state called "any" is an ordinary one.
        constexpr const char* k_anyStateName = "Any";

        using Value = rapidjson::Value;

        // Thrown inside the parser only; FromJson turns it into a log entry.
        struct Malformed
        {
            std::string message;
        };

        // Being [[noreturn]], it lets the checks below go on to use a pointer right after a failed
        // test, and lets ParseParameterType end without a return.
        [[noreturn]] void Fail(const std::string& message) { throw Malformed{message}; }

        // Scans the raw text before any parsing and counts the brackets open at once, skipping
        // those inside strings. Whether brackets match is left to the JSON parser.
        bool NestsTooDeep(std::string_view json)
        {
            int depth = 0;
            bool inString = false;
            bool escaped = false;
            for (char c : json)
            {
                if (inString)
                {
                    // The character after a backslash is passed over whatever it is, so \" does
                    // not end the string, while in "a\\" the second backslash is the escaped one
                    // and the quote closes the string.
                    if (escaped) escaped = false;
                    else if (c == '\\') escaped = true;
                    else if (c == '"') inString = false;
                    continue;
                }
                if (c == '"') inString = true;
                else if (c == '{' || c == '[')
                {
                    // Tested as a bracket opens, so 32 open levels pass and the 33rd ends the scan
                    // at once.
                    if (++depth > k_maxDepth) return true;
                }
                else if (c == '}' || c == ']') --depth;
            }
            return false;
        }

        // The result points into the document and lives no longer than it. The value searched must
        // be a JSON object, which is why callers run RequireObject first. A member written as null
        // is found, so it meets the type checks below instead of taking the fallback.
        const Value* Find(const Value& object, const char* key)
        {
            auto it = object.FindMember(key);
            return it == object.MemberEnd() ? nullptr : &it->value;
        }

        const Value& RequireObject(const Value& value, const std::string& where)
        {
            if (!value.IsObject()) Fail(where + " is not an object");
            return value;
        }

        // Missing, of another type and empty all give the same error, so callers can rely on a
        // name that has at least one character.
        std::string RequireString(const Value& object, const char* key, const std::string& where)
        {
            const Value* value = Find(object, key);
            if (!value || !value->IsString() || value->GetStringLength() == 0) Fail(where + " needs a non-empty \"" + key + "\"");
            return std::string(value->GetString(), value->GetStringLength());
        }

        // An absent member and an empty string come back alike. The callers build on this: an
        // empty "Clip", "Default" or "Mode" counts as not given.
        std::string OptionalString(const Value& object, const char* key, const std::string& where)
        {
            const Value* value = Find(object, key);
            if (!value) return {};
            if (!value->IsString()) Fail(where + ": \"" + key + "\" is not a string");
            return std::string(value->GetString(), value->GetStringLength());
        }

        float OptionalFloat(const Value& object, const char* key, float fallback, const std::string& where)
        {
            const Value* value = Find(object, key);
            if (!value) return fallback;
            if (!value->IsNumber()) Fail(where + ": \"" + key + "\" is not a number");
            double number = value->GetDouble();
            // The range is tested while the number is still a double, since converting a value
            // beyond the float range is undefined. 1e39, for example, is a finite double but
            // larger than FLT_MAX, so it is refused here.
            if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) Fail(where + ": \"" + key + "\" is out of range");
            return static_cast<float>(number);
        }

        int OptionalInt(const Value& object, const char* key, int fallback, const std::string& where)
        {
            const Value* value = Find(object, key);
            if (!value) return fallback;
            // Only a number written as an integer that fits an int passes; 1.0 and 3000000000 are
            // both refused.
            if (!value->IsInt()) Fail(where + ": \"" + key + "\" is not an integer");
            return value->GetInt();
        }

        bool OptionalBool(const Value& object, const char* key, bool fallback, const std::string& where)
        {
            const Value* value = Find(object, key);
            if (!value) return fallback;
            if (!value->IsBool()) Fail(where + ": \"" + key + "\" is not true or false");
            return value->GetBool();
        }

        // An optional array member; null when absent.
        const Value* OptionalArray(const Value& object, const char* key, const std::string& where)
        {
            // Null stands for an absent member only; an empty array is returned as it is. Callers
            // that need entries must test for both.
            const Value* value = Find(object, key);
            if (value && !value->IsArray()) Fail(where + ": \"" + key + "\" is not an array");
            return value;
        }

        AnimatorParameterType ParseParameterType(const std::string& text, const std::string& where)
        {
            if (text == "Trigger") return AnimatorParameterType::Trigger;
            if (text == "Bool") return AnimatorParameterType::Bool;
            if (text == "Int") return AnimatorParameterType::Int;
            if (text == "Float") return AnimatorParameterType::Float;
            Fail(where + " has an unknown type \"" + text + "\"");
        }

        AnimatorCondition::Mode ParseMode(const std::string& text, const std::string& where)
        {
            using Mode = AnimatorCondition::Mode;
            // Built once, on the first call, and shared by later ones. The keys are the exact
            // spellings accepted in the file.
            static const std::map<std::string, Mode> k_modes = {{"If", Mode::If},         {"IfNot", Mode::IfNot},
                                                                {"Greater", Mode::Greater}, {"Less", Mode::Less},
                                                                {"Equals", Mode::Equals}, {"NotEqual", Mode::NotEqual}};
            auto it = k_modes.find(text);
            if (it == k_modes.end()) Fail(where + " has an unknown mode \"" + text + "\"");
            return it->second;
        }

        // True when both sides are of the same kind: a flag (trigger or bool) with If or IfNot, or
        // a number with one of the comparing modes. Float with Greater gives false == false and
        // fits; Bool with Greater gives true == false and does not.
        bool ModeFits(AnimatorCondition::Mode mode, AnimatorParameterType type)
        {
            bool flag = type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool;
            bool test = mode == AnimatorCondition::Mode::If || mode == AnimatorCondition::Mode::IfNot;
            return flag == test;
        }

        // Must run before ParseTransitions, whose conditions look their parameters up in the graph
        // by name.
        void ParseParameters(const Value& root, AnimatorController& graph)
        {
            const Value* list = OptionalArray(root, "Parameters", "the controller");
            if (!list) return;
            std::set<std::string> seen;
            for (const Value& entry : list->GetArray())
            {
                // Until the name is known an error can only point at the position. The list holds
                // the entries finished so far, so its size plus one is the number of this one,
                // counted from 1.
                std::string where = "parameter #" + std::to_string(graph.parameters.size() + 1);
                RequireObject(entry, where);
                AnimatorParameter parameter;
                parameter.name = RequireString(entry, "Name", where);
                where = "parameter \"" + parameter.name + "\"";
                // The insertion reports false when the name is already in the set. Names have to
                // be unique because FindParameter returns the first match, which would hide a
                // second one.
                if (!seen.insert(parameter.name).second) Fail(where + " is declared twice");
                parameter.type = ParseParameterType(RequireString(entry, "Type", where), where);
                // The type decides which default is read and what JSON type it must have: a Bool
                // with "Default": 1 is refused. The other two default fields keep their initial
                // values.
                switch (parameter.type)
                {
                case AnimatorParameterType::Trigger:
                case AnimatorParameterType::Bool: parameter.defaultBool = OptionalBool(entry, "Default", false, where); break;
                case AnimatorParameterType::Int: parameter.defaultInt = OptionalInt(entry, "Default", 0, where); break;
                case AnimatorParameterType::Float: parameter.defaultFloat = OptionalFloat(entry, "Default", 0, where); break;
                }
                graph.parameters.push_back(std::move(parameter));
            }
        }

        AnimationCurve::Property ParseProperty(const std::string& text, const std::string& where)
        {
            using Property = AnimationCurve::Property;
            static const std::map<std::string, Property> k_properties = {{"Position", Property::Position},
                                                                         {"Scale", Property::Scale},
                                                                         {"Rotation", Property::Rotation},
                                                                         {"Colour", Property::Colour},
                                                                         {"Active", Property::Active}};
            auto it = k_properties.find(text);
            if (it == k_properties.end()) Fail(where + " animates an unknown property \"" + text + "\"");
            return it->second;
        }

        // Reads the length of the clip and the number of its curves, so the caller must have set
        // the length and must add each finished curve before parsing the next.
        AnimationCurve ParseCurve(const Value& item, const AnimationClip& clip, const std::string& clipWhere)
        {
            std::string where = clipWhere + " curve #" + std::to_string(clip.curves.size() + 1);
            RequireObject(item, where);
            AnimationCurve curve;
            curve.path = OptionalString(item, "Path", where);
            curve.property = ParseProperty(RequireString(item, "Property", where), where);
            const int count = AnimationCurve::ValueCount(curve.property);
            const Value* keys = OptionalArray(item, "Keys", where);
            // No curve leaves here without a key, so Sample always finds a first and a last one in
            // a parsed curve.
            if (!keys || keys->Empty()) Fail(where + " has no \"Keys\"");
            for (const Value& key : keys->GetArray())
            {
                std::string keyWhere = where + " key #" + std::to_string(curve.times.size() + 1);
                // A colour may leave out its alpha.
                const bool fits = key.IsArray() && (static_cast<int>(key.Size()) == count + 1 ||
                                                    (curve.property == AnimationCurve::Property::Colour && key.Size() == 4));
                // The size includes the time: a position key has 3 elements, a rotation key 2, and
                // a colour key 5, or 4 without alpha.
                if (!fits) Fail(keyWhere + " needs a time and " + std::to_string(count) + " values");
                // Slots the key does not fill keep these values. The 1 in the last slot makes a
                // colour given as [time, r, g, b] opaque.
                std::array<float, AnimationCurve::k_maxValues> values{0, 0, 0, 1};
                for (rapidjson::SizeType i = 0; i < key.Size(); ++i)
                {
                    if (!key[i].IsNumber() || !std::isfinite(key[i].GetDouble()) || std::fabs(key[i].GetDouble()) > FLT_MAX)
                        Fail(keyWhere + " holds something other than a number");
                    // Element 0 is the time, so the values move down by one: [0.25, 0, 0.3] gives
                    // the time 0.25 and the values {0, 0.3, 0, 1}.
                    if (i > 0) values[i - 1] = static_cast<float>(key[i].GetDouble());
                }
                const float time = static_cast<float>(key[0].GetDouble());
                // Key time and clip length were both narrowed to float in the same way, so a key
                // written with the same number as the length is accepted as its very end.
                if (time < 0 || time > clip.length) Fail(keyWhere + " lies outside the clip");
                // Keys are not sorted here, they must come in order, because Sample searches the
                // times by bisection. Equal times are allowed and make the value jump at that
                // moment.
                if (!curve.times.empty() && time < curve.times.back()) Fail(keyWhere + " comes before the key ahead of it");
                curve.times.push_back(time);
                curve.values.push_back(values);
            }
            return curve;
        }

        // Must run before ParseStates, which turns clip names into indices into this list. The
        // length is read before events and curves, as both are checked against it.
        void ParseClips(const Value& root, AnimatorController& graph)
        {
            const Value* list = OptionalArray(root, "Clips", "the controller");
            if (!list) return;
            std::set<std::string> seen;
            for (const Value& entry : list->GetArray())
            {
                std::string where = "clip #" + std::to_string(graph.clips.size() + 1);
                RequireObject(entry, where);
                AnimationClip clip;
                clip.name = RequireString(entry, "Name", where);
                where = "clip \"" + clip.name + "\"";
                if (!seen.insert(clip.name).second) Fail(where + " is declared twice");
                clip.length = OptionalFloat(entry, "Length", 1.0f, where);
                // Tested after narrowing to float, so a length like 1e-50, which becomes 0, is
                // refused too.
                if (!(clip.length > 0)) Fail(where + " needs a positive \"Length\"");
                clip.loop = OptionalBool(entry, "Loop", false, where);
                if (const Value* events = OptionalArray(entry, "Events", where))
                {
                    for (const Value& item : events->GetArray())
                    {
                        std::string eventWhere = where + " event #" + std::to_string(clip.events.size() + 1);
                        RequireObject(item, eventWhere);
                        AnimationEvent event;
                        event.functionName = RequireString(item, "Function", eventWhere);
                        event.time = OptionalFloat(item, "Time", 0, eventWhere);
                        if (event.time < 0 || event.time > clip.length) Fail(eventWhere + " lies outside the clip");
                        event.stringParameter = OptionalString(item, "String", eventWhere);
                        event.intParameter = OptionalInt(item, "Int", 0, eventWhere);
                        event.floatParameter = OptionalFloat(item, "Float", 0, eventWhere);
                        clip.events.push_back(std::move(event));
                    }
                    // Events may stand in any order in the file and are put in order of time. The
                    // stable sort keeps events of equal time in file order: A at 0.5, B at 0.25
                    // and C at 0.25 become B, C, A.
                    std::stable_sort(clip.events.begin(), clip.events.end(),
                                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
                }
                if (const Value* curves = OptionalArray(entry, "Curves", where))
                    for (const Value& item : curves->GetArray()) clip.curves.push_back(ParseCurve(item, clip, where));
                graph.clips.push_back(std::move(clip));
            }
        }

        int FindClip(const AnimatorController& graph, const std::string& name)
        {
            for (size_t i = 0; i < graph.clips.size(); ++i)
                if (graph.clips[i].name == name) return static_cast<int>(i);
            return -1;
        }

        // Needs the clips in place, and must itself be done before ParseTransitions, which refers
        // to states by index.
        void ParseStates(const Value& root, AnimatorController& graph)
        {
            const Value* list = OptionalArray(root, "States", "the controller");
            // With at least one state, the initial default index 0 is valid even when the file
            // names no default.
            if (!list || list->Empty()) Fail("the controller has no \"States\"");
            for (const Value& entry : list->GetArray())
            {
                std::string where = "state #" + std::to_string(graph.states.size() + 1);
                RequireObject(entry, where);
                AnimatorState state;
                state.name = RequireString(entry, "Name", where);
                where = "state \"" + state.name + "\"";
                if (state.name == k_anyStateName) Fail(where + ": the name is reserved for the any-state");
                // The state is not in the graph yet, so whatever the search finds is an earlier
                // one.
                if (graph.FindState(state.name) >= 0) Fail(where + " is declared twice");
                state.nameHash = Animator::StringToHash(state.name);
                // Names already differ at this point, so a hit is a true collision of two hashes.
                // It has to be refused because FindStateByHash could never return the later of the
                // two.
                if (graph.FindStateByHash(state.nameHash) >= 0) Fail(where + " has the same hash as another state");
                std::string clip = OptionalString(entry, "Clip", where);
                if (!clip.empty())
                {
                    // With no clip named the index stays -1, which StateLength takes as 1 s; a
                    // name that matches nothing is an error, not a state without a clip.
                    state.clip = FindClip(graph, clip);
                    if (state.clip < 0) Fail(where + " plays an unknown clip \"" + clip + "\"");
                }
                state.speed = OptionalFloat(entry, "Speed", 1.0f, where);
                graph.states.push_back(std::move(state));
            }
            std::string defaultState = OptionalString(root, "Default", "the controller");
            // An empty or absent name keeps index 0, the first state in the file.
            if (!defaultState.empty())
            {
                graph.defaultState = graph.FindState(defaultState);
                if (graph.defaultState < 0) Fail("the default state \"" + defaultState + "\" is unknown");
            }
        }

        // Runs last, since it resolves state and parameter names against the finished lists.
        // Entries are appended in file order, which is the order of evaluation.
        void ParseTransitions(const Value& root, AnimatorController& graph)
        {
            const Value* list = OptionalArray(root, "Transitions", "the controller");
            if (!list) return;
            for (const Value& entry : list->GetArray())
            {
                std::string where = "transition #" + std::to_string(graph.transitions.size() + 1);
                RequireObject(entry, where);
                AnimatorTransition transition;
                std::string from = RequireString(entry, "From", where);
                std::string to = RequireString(entry, "To", where);
                where += " (" + from + " -> " + to + ")";
                // For "Any" the field keeps its initial k_anyState, which is -1. FindState returns
                // the same -1 for an unknown name, so without the check below a misspelt source
                // would turn into an any-state transition.
                if (from != k_anyStateName)
                {
                    transition.fromState = graph.FindState(from);
                    if (transition.fromState < 0) Fail(where + " leaves an unknown state \"" + from + "\"");
                }
                transition.toState = graph.FindState(to);
                // "Any" ends up here as well, since no state can bear that name: it can be a
                // source but not a target.
                if (transition.toState < 0) Fail(where + " leads to an unknown state \"" + to + "\"");
                if (const Value* conditions = OptionalArray(entry, "Conditions", where))
                {
                    for (const Value& item : conditions->GetArray())
                    {
                        std::string conditionWhere = where + " condition #" + std::to_string(transition.conditions.size() + 1);
                        RequireObject(item, conditionWhere);
                        AnimatorCondition condition;
                        condition.parameter = RequireString(item, "Parameter", conditionWhere);
                        // Points into the parameter list of the graph, which no longer changes at
                        // this stage, so it stays valid through the checks below.
                        const AnimatorParameter* parameter = graph.FindParameter(condition.parameter);
                        if (!parameter) Fail(conditionWhere + " tests an unknown parameter \"" + condition.parameter + "\"");
                        std::string mode = OptionalString(item, "Mode", conditionWhere);
                        // A condition without a mode is an If, which fits only triggers and bools.
                        // A condition on an int or float must therefore name its mode or it fails
                        // the next check.
                        condition.mode = mode.empty() ? AnimatorCondition::Mode::If : ParseMode(mode, conditionWhere);
                        if (!ModeFits(condition.mode, parameter->type))
                            Fail(conditionWhere + ": mode \"" + (mode.empty() ? "If" : mode) + "\" does not fit parameter \"" +
                                 condition.parameter + "\"");
                        condition.threshold = OptionalFloat(item, "Threshold", 0, conditionWhere);
                        transition.conditions.push_back(std::move(condition));
                    }
                }
                // Presence is tested first because an exit time of 0 is not the same as none:
                // "ExitTime": 0 stores a value, an absent one leaves the optional empty. Values
                // above 1 are accepted.
                if (Find(entry, "ExitTime"))
                {
                    transition.exitTime = OptionalFloat(entry, "ExitTime", 0, where);
                    if (*transition.exitTime < 0) Fail(where + " has a negative \"ExitTime\"");
                }
                transition.duration = OptionalFloat(entry, "Duration", 0, where);
                if (transition.duration < 0) Fail(where + " has a negative \"Duration\"");
                transition.canTransitionToSelf = OptionalBool(entry, "CanTransitionToSelf", false, where);
                graph.transitions.push_back(std::move(transition));
            }
        }
    }

    // Tells ParseCurve how many numbers must follow the time in a key. The stored arrays have
    // k_maxValues slots whatever the property.
    int AnimationCurve::ValueCount(Property property)
    {
        switch (property)
        {
        case Property::Position:
        case Property::Scale: return 2;
        case Property::Rotation:
        case Property::Active: return 1;
        case Property::Colour: return 4;
        }
        // Reached only by a value outside the enumeration; the switch covers each named property.
        return 1;
    }

    // Finds the two keys around the time and blends them. It relies on times being in ascending
    // order and on values having one entry for each time, as ParseCurve leaves them.
    std::array<float, AnimationCurve::k_maxValues> AnimationCurve::Sample(float time) const
    {
        // A curve without keys can only be built in code; it gets the same values as the unfilled
        // slots of a parsed key.
        if (times.empty()) return {0, 0, 0, 1};
        // Written as a negation so that a NaN time also takes the first key and never gets to the
        // search below.
        if (!(time > times.front())) return values.front();
        if (time >= times.back()) return values.back();
        // The first key strictly later than the time. The two returns above ensure there is one
        // and that it is not the first, so last is valid too. Keys at 0, 0.25 and 1 sampled at 0.5
        // give next = 2 and last = 1. Of keys at 0, 0.5, 0.5 and 1 sampled at 0.5, the second one
        // at 0.5 becomes last.
        size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
        size_t last = next - 1;
        // The flag must not be blended: between 1 and 0 it would otherwise switch at the halfway
        // point instead of at the key.
        if (property == Property::Active) return values[last];
        const float span = times[next] - times[last];
        // The share of the way to the next key: at 0.5 between 0.25 and 1 it is 0.25 / 0.75, a
        // third, so a value going from 1 to 4 is 2 there. The test keeps a zero span out of the
        // division.
        const float t = span > 0 ? (time - times[last]) / span : 1.0f;
        std::array<float, k_maxValues> out{};
        // All slots are blended, used or not. The unused ones are equal in both keys of a parsed
        // curve and so stay as they are.
        for (int i = 0; i < k_maxValues; ++i) out[i] = values[last][i] + (values[next][i] - values[last][i]) * t;
        return out;
    }

    int AnimatorController::FindState(std::string_view stateName) const
    {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == stateName) return static_cast<int>(i);
        return -1;
    }

    // In a parsed graph at most one state can match, as ParseStates refuses equal hashes.
    int AnimatorController::FindStateByHash(int hash) const
    {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].nameHash == hash) return static_cast<int>(i);
        return -1;
    }

    // The pointer leads into the parameter list, so it must not be kept beyond the life of the
    // graph or a change to that list.
    const AnimatorParameter* AnimatorController::FindParameter(std::string_view parameterName) const
    {
        for (const AnimatorParameter& parameter : parameters)
            if (parameter.name == parameterName) return &parameter;
        return nullptr;
    }

    // The length in seconds at normal speed; the speed of the state is not applied. Only an index
    // outside the states gives 0, so a valid state always has a length that can be divided by.
    float AnimatorController::StateLength(int state) const
    {
        if (state < 0 || state >= static_cast<int>(states.size())) return 0;
        int clip = states[state].clip;
        if (clip < 0 || clip >= static_cast<int>(clips.size())) return 1.0f;
        // The parser admits positive lengths only; this covers clips filled in by code.
        return clips[clip].length > 0 ? clips[clip].length : 1.0f;
    }

    // Checks the depth, parses the text, then builds the graph list by list. Each failure on the
    // way is logged once through reject and ends in nullptr, so a caller never gets a half-built
    // graph.
    std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view json, const std::string& sourceName)
    {
        auto reject = [&](const std::string& why) {
            Log::Error("Animation controller " + sourceName + " is malformed: " + why);
            return nullptr;
        };
        // Comes before the parser so that text nested too deep is never turned into a document.
        if (NestsTooDeep(json)) return reject("nested deeper than " + std::to_string(k_maxDepth) + " levels");
        rapidjson::Document document;
        // The iterative mode keeps nesting off the call stack. The size is passed along because a
        // string_view need not end in a null character.
        document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
        if (document.HasParseError())
            return reject(std::string(rapidjson::GetParseError_En(document.GetParseError())) + " (at offset " +
                          std::to_string(document.GetErrorOffset()) + ")");
        try
        {
            auto graph = std::make_shared<AnimatorController>();
            RequireObject(document, "the controller");
            graph->name = OptionalString(document, "Name", "the controller");
            // The order of these four calls matters: states look up clips, and transitions look up
            // states and parameters. The order of the members in the file does not.
            ParseParameters(document, *graph);
            ParseClips(document, *graph);
            ParseStates(document, *graph);
            ParseTransitions(document, *graph);
            return graph;
        }
        catch (const Malformed& fault)
        {
            return reject(fault.message);
        }
        catch (const std::exception& e)
        {
            // Malformed does not derive from std::exception and has its own handler above. This
            // one turns standard exceptions, such as a failed allocation, into the same logged
            // nullptr.
            return reject(e.what());
        }
    }

    // Callers that load the same file share one graph, which is const because of that. The cache
    // holds its own reference, so a graph stays loaded when its last user is gone.
    std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& resourcePath)
    {
        // Keyed by the file the path resolves to, so that a test pointing the
        // resources folder elsewhere never sees another folder's graph.
        static std::map<std::string, std::shared_ptr<const AnimatorController>> s_cache;
        // Resolved on each call, even for a cached graph, since the resulting file name is the
        // key.
        std::optional<std::string> file = Resources::ResolveFile(resourcePath);
        if (file)
        {
            auto cached = s_cache.find(*file);
            if (cached != s_cache.end()) return cached->second;
        }
        // A path that does not resolve and a file that cannot be read both leave the text empty
        // and share the error below.
        std::optional<std::string> text = file ? Resources::LoadText(resourcePath) : std::nullopt;
        if (!text)
        {
            Log::Error("Animation controller " + resourcePath + " was not found");
            return nullptr;
        }
        std::shared_ptr<const AnimatorController> graph = FromJson(*text, resourcePath);
        // Only a good graph is stored. A missing or malformed one is tried again, and logged
        // again, at the next call, while later changes to a cached file go unseen.
        if (graph) s_cache[*file] = graph;
        return graph;
    }
}
