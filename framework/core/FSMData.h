#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CoreFramework
{
    // The name of an enumeration value as the tables print it. Each enumeration
    // used in a table declares `std::string_view ToString(Enum)` next to itself,
    // found by argument-dependent lookup.
    template <class E>
    concept NamedEnum = std::is_enum_v<E> && requires(E e) { { ToString(e) } -> std::convertible_to<std::string_view>; };

    // The transition table of an FSM: states by id and name, and transitions as
    // (action, from-state, to-state). The first entry for a state, or for an
    // action from a state, wins.
    class FSMData
    {
    public:
        static constexpr int k_undefinedState = -1;
        static constexpr int k_undefinedAction = -1;

        struct TransitionInfo
        {
            int m_fromState = k_undefinedState;
            int m_toState = k_undefinedState;
            int m_actionID = k_undefinedAction;
        };

        virtual ~FSMData() = default;

        void AddState(int stateID, const std::string& stateName);
        void AddTransitionInfo(int actionID, int fromStateID, int toStateID);

        template <NamedEnum A, NamedEnum S>
        void AddTransitionInfo(A action, S fromState, S toState)
        {
            AddState(static_cast<int>(fromState), std::string(ToString(fromState)));
            AddState(static_cast<int>(toState), std::string(ToString(toState)));
            AddTransitionInfo(static_cast<int>(action), static_cast<int>(fromState), static_cast<int>(toState));
        }

        const TransitionInfo* GetTransition(int actionID, int fromStateID) const;
        bool HasState(int stateID) const { return m_states.count(stateID) != 0; }
        int GetStatesCount() const { return static_cast<int>(m_states.size()); }
        int GetStateID(std::string_view stateName) const;
        std::string GetStateName(int stateID) const;

        template <class T>
        static std::unique_ptr<T> CreateInstance()
        {
            return std::make_unique<T>();
        }

    protected:
        std::map<int, std::string> m_states;
        std::vector<TransitionInfo> m_transitions;
        std::vector<std::string> m_stateOrder; // names by insertion, for GetStateID's "first known state"
        std::vector<int> m_stateIdOrder;
    };
}
