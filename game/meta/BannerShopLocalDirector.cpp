#include "game/meta/BannerShopLocalDirector.h"

#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    void BannerShopLocalDirector::ResetStatics()
    {
        s_bannerID.clear();
        s_bannerItemID.clear();
        s_bannerService = nullptr;
    }

    void BannerShopLocalDirector::RegisterPlaceholderScene()
    {
        const char* name = DazudodarUvevoro::SceneIdentifiers::k_bannerShop;
        if (Platform::SceneManager::IsRegistered(name)) return;
        Platform::SceneManager::RegisterScene(name, [name](Platform::Scene&) {
            std::string text = "<b>Banner shop</b>\n(the banner shop is still to come)";
            if (!s_bannerID.empty()) text += "\nfor pole " + s_bannerID + (s_bannerItemID.empty() ? "" : ", flying " + s_bannerItemID);
            Build<BannerShopLocalDirector>(name, k_placeholderTitle, text);
            ResetStatics();
        });
    }
}
