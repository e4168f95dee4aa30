#include "game/model/UnlockableDataExtension.h"

#include "framework/util/StringFormat.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/UnlockableData.h"
#include "overlay/core/LocalisationExtension.h"

namespace Murro
{
    using CoreFramework::StringFormat;
    using DazudodarUvevoro::LocalisationExtension;

    std::string UnlockableDataExtension::GetCondition(const UnlockableData& unlockData)
    {
        // An unlock without a condition asks nothing: there is nothing to say.
        if (unlockData.m_type.empty()) return {};
        // No condition, nothing to say: the price alone opens it.
        if (unlockData.m_type.empty()) return {};
        if (unlockData.m_target.empty())
            return LocalisationExtension::LocaliseGame(StringFormat::Format(k_conditionNoTargetFormat, unlockData.m_type), unlockData.m_amount);
        return LocalisationExtension::LocaliseGame(StringFormat::Format(k_conditionFormat, unlockData.m_type), unlockData.m_amount,
                                                   GameTextIdentifiers::LocaliseUnlock(unlockData.m_target), unlockData.m_target);
    }
}
