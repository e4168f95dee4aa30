#pragma once

#include "framework/data/JsonValue.h"

#include <string>

namespace DazudodarUvevoro
{
    // The advertising application and unit identifiers of one platform and
    // whether the ads are for a child-directed audience, as the build
    // settings hold them for the ad service.
    struct AdsData
    {
        std::string m_appID;
        std::string m_bannerUnitID;
        std::string m_interstitialUnitID;
        std::string m_rewardedUnitID;
        bool m_childDirected = false;

        // The members present with the right kind; the others keep their
        // values (a warning names each one of the wrong kind).
        void Read(const CoreFramework::Json::JsonValue& data, const std::string& where);
        CoreFramework::Json::JsonValue Write() const;

        bool operator==(const AdsData&) const = default;
    };
}
