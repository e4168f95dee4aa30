#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "framework/util/OrderedDictionary.h"
#include "game/world/ui/BannerView.h"
#include "platform/core/Event.h"

#include <memory>
#include <string>
#include <vector>

namespace Murro
{
    class BannerData;
    class BannerDataLoader;
    class GameProgressService;

    // The park map's banner poles: which poles are in use (one per built
    // enclosure once the tutorial is done, counted when the park map is
    // entered), which banner each flies (a small device file, pole id to
    // banner id; a pole never set flies "FlagVanilla01"), which banners the
    // player may choose from and which are owned (the progress record).
    // Registered by the park map's scene for its lifetime.
    //
    // The pole file is a device file: an entry that is no text is skipped,
    // a banner that is neither owned nor free flies the default instead
    // (looked at once the progress record has arrived), and banner ids reach
    // pictures only through GameUtils, which refuses path characters.
    //
    // Main thread only.
    class BannerService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(BannerService, "Murro.BannerService")

        static constexpr const char* k_bannerDefault = "FlagVanilla01";
        static constexpr const char* k_bannerFormat = "Banner{0}";

        // (the pole, its banner id)
        Platform::Event<BannerView*, const std::string&> OnBannerSelected;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // --- ISavable: {pole id: banner id} ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override {}

        // The scene's poles in their scene order (the pole order).
        void RegisterBanners(const std::vector<BannerView*>& bannerViews);
        void LoadBanners();
        void SetBanner(BannerView& bannerView, const std::string& bannerID);
        // And writes the file; nothing for a pole id without a view.
        void SetBanner(const std::string& bannerViewID, const std::string& bannerID);
        bool IsBannerUnlocked(const BannerData& bannerData) const;
        void UnlockBanner(int bannerIndex);
        std::vector<std::shared_ptr<BannerData>> GetAvailableBanners() const;
        void OnBannerTapped(BannerView* bannerView);

        int VisibleBanners() const { return m_visibleBanners; }
        const std::string& BannerOf(const std::string& poleID) const;

    private:
        void CountVisibleBanners();
        bool IsOwned(int bannerIndex) const;
        // The default, or a banner owned or free.
        bool MayFly(const std::string& bannerID) const;
        void DropUnpaidBanners();
        bool IsDiscovered(const std::string& speciesID) const;

        BannerDataLoader* m_bannerLoader = nullptr;
        GameProgressService* m_progressService = nullptr;
        std::vector<Platform::Handle<BannerView>> m_bannerViews;
        CoreFramework::OrderedDictionary<std::string, std::string> m_banners;
        int m_visibleBanners = 0;
    };
}
