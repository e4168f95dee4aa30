#pragma once

#include "overlay/core/ui/GameBehaviour.h"
#include "overlay/social/ShareLinkData.h"
#include "platform/engine/Object.h"

#include <optional>
#include <string>

namespace Platform::UI
{
    class Label;
}

namespace Murro
{
    // A small widget that shows the referral reward and opens the
    // invitation popup, on its share layout unless told otherwise, with the
    // share record its owner set (none keeps the popup's own).
    class ShareView : public DazudodarUvevoro::GameBehaviour
    {
    public:
        PLATFORM_TYPE(ShareView, "Murro.ShareView")

        void SetShareData(std::optional<DazudodarUvevoro::ShareLinkData> data) { m_shareData = std::move(data); }
        void OnInfoTapped();

        bool m_isShare = true;
        std::string m_textOverrideID;
        Platform::Handle<Platform::UI::Label> m_rewardText;

    protected:
        void Initialise() override;

    private:
        std::optional<DazudodarUvevoro::ShareLinkData> m_shareData;
    };
}
