#pragma once

#include "framework/data/ISerializable.h"
#include "framework/util/RangeInteger.h"
#include "platform/core/TypeId.h"

namespace Murro
{
    // How a walking character steps: the length and duration of one step and
    // the range of steps in one walk (lower bound included, upper excluded).
    // Part of the species and petting-animal definitions; never written.
    class MoveData : public CoreFramework::Json::ISerializable
    {
    public:
        PLATFORM_TYPE_NAME("Murro.MoveData")

        static constexpr const char* k_keyStepDistance = "StepDist";
        static constexpr const char* k_keyStepTime = "StepTime";
        static constexpr const char* k_keyStepAmount = "StepAmount";

        MoveData() = default;
        // Copies are independent: a run that changes the copy of a
        // definition's movement (a faster step) leaves the definition alone.
        MoveData(const MoveData& other) = default;
        MoveData& operator=(const MoveData& other) = default;

        CoreFramework::Json::JsonValue Serialize() const override;
        // "StepDist" and "StepTime" are 1 when absent. "StepAmount" is the
        // range text "(lower,upper)"; an absent or malformed one is logged and
        // gives (0,0), so every walk is a single step.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        float m_stepDistance = 1.0f;
        // Must be positive: a step's progress is its timer over this time.
        float m_stepTime = 1.0f;
        CoreFramework::RangeInteger m_stepAmount{4, 8};
    };
}
