/*
 * Reads a character's step length, step time and step range from its definition, with a fallback
 * for each missing key, so one call sets all three fields.
 */
#include "game/world/MoveData.h"

#include "framework/data/JsonWrapper.h"
#include "platform/core/Log.h"

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    JsonValue MoveData::Serialize() const { return JsonValue(); }

    void MoveData::Deserialize(const JsonValue& data)
    {
        const JsonValue& distance = JsonWrapper::GetValue(data, k_keyStepDistance);
        m_stepDistance = distance.IsNull() ? 1.0f : JsonWrapper::AsFloat(distance);
        const JsonValue& time = JsonWrapper::GetValue(data, k_keyStepTime);
        m_stepTime = time.IsNull() ? 1.0f : JsonWrapper::AsFloat(time);

        // Starts from the range's own default and not from the member's {4, 8}, so a missing key
        // replaces those bounds too.
        RangeInteger steps;
        const JsonValue& amount = JsonWrapper::GetValue(data, k_keyStepAmount);
        if (amount.IsNull()) Platform::Log::Error("The movement data have no \"StepAmount\": every walk is a single step");
        else steps.Deserialize(amount);
        m_stepAmount = steps;
    }
}
