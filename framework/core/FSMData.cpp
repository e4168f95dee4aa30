/*
 * Fills and searches a table of states and transitions, keeping the first of two entries that
 * clash.
 */
#include "framework/core/FSMData.h"

namespace CoreFramework
{
    void FSMData::AddState(int stateID, const std::string& stateName)
    {
        if (m_states.count(stateID)) return;
        m_states[stateID] = stateName;
        // Both vectors grow together: the same index holds a state's name and its id, which
        // GetStateID relies on.
        m_stateOrder.push_back(stateName);
        m_stateIdOrder.push_back(stateID);
    }

    void FSMData::AddTransitionInfo(int actionID, int fromStateID, int toStateID)
    {
        if (GetTransition(actionID, fromStateID)) return;
        m_transitions.push_back(TransitionInfo{fromStateID, toStateID, actionID});
    }

    // The pointer goes into m_transitions, so a later AddTransitionInfo that grows the vector can
    // invalidate it.
    const FSMData::TransitionInfo* FSMData::GetTransition(int actionID, int fromStateID) const
    {
        for (const TransitionInfo& transition : m_transitions)
            if (transition.m_actionID == actionID && transition.m_fromState == fromStateID) return &transition;
        return nullptr;
    }

    int FSMData::GetStateID(std::string_view stateName) const
    {
        // Several ids may share a name; the one added first is returned.
        for (size_t i = 0; i < m_stateOrder.size(); ++i)
            if (m_stateOrder[i] == stateName) return m_stateIdOrder[i];
        return k_undefinedState;
    }

    std::string FSMData::GetStateName(int stateID) const
    {
        auto it = m_states.find(stateID);
        return it == m_states.end() ? std::string() : it->second;
    }
}
