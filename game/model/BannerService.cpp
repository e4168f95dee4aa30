/*
 * Puts a banner on each visible pole of the park map and keeps the choice per pole in its own
 * saved data, while ownership sits in the progress record. The saved data and the pole views may
 * arrive in either order: Deserialize and RegisterBanners each recount the visible poles and call
 * LoadBanners, which does nothing until the data has been read. A tap goes out through
 * OnBannerSelected with the banner the pole flies, and SetBanner with a pole id stores a new
 * choice and saves it. UnlockBanner only records ownership and changes no pole.
 */
#include "game/model/BannerService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonValue.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/data/SavableExtension.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameUtils.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/CategoryModel.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Murro
{
    using namespace CoreFramework::Json;

    void BannerService::OnCompleteInitialisation()
    {
        // The park map's director owns the service; the record and the
        // definitions are the global director's.
        CoreFramework::ServiceSupplier* own = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        auto find = [own]<class T>() -> T* {
            if (T* found = CoreFramework::FindService<T>(own)) return found;
            return CoreFramework::GlobalDirector::FindService<T>();
        };
        // T appears in no parameter of the lambda, so it cannot be deduced and is given by calling
        // operator() by name.
        m_progressService = find.template operator()<GameProgressService>();
        if (auto* metadata = find.template operator()<CoreFramework::MetadataService>())
            m_bannerLoader = dynamic_cast<BannerDataLoader*>(metadata->GetLoader<BannerData>());
        m_bannerViews.reserve(12);
        CoreFramework::SavableExtension::RegisterCaching(this);
        // Comes after the lookups, because Deserialize counts the poles and checks ownership
        // through the services found above.
        CoreFramework::SavableExtension::Load(this);
    }

    void BannerService::OnUnregister()
    {
        CoreFramework::SavableExtension::UnregisterCaching(this);
        m_bannerViews.clear();
        m_progressService = nullptr;
        m_bannerLoader = nullptr;
    }

    JsonValue BannerService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        for (const auto& [pole, banner] : m_banners) data.Set(pole, banner);
        return data;
    }

    void BannerService::Deserialize(const JsonValue& data)
    {
        m_banners.clear();
        if (const JsonDictionary* poles = data.TryObject())
        {
            for (const auto& [pole, banner] : *poles)
            {
                // A device file: what is no text is not a banner.
                if (const std::string* id = banner.TryString()) m_banners[pole] = *id;
                else Platform::Log::Warning("BannerService: the pole " + pole + " names no banner; skipped");
            }
        }
        // Set even when the data was no object: the map is then empty and the poles fly the
        // default, where LoadBanners would otherwise return without touching them.
        m_loaded = true;
        CountVisibleBanners();
        LoadBanners();
    }

    void BannerService::CountVisibleBanners()
    {
        // One pole per built category: with three built, views 0, 1 and 2 are shown and the rest
        // hidden. Until the tutorial is done the count stays 0, which hides them all.
        m_visibleBanners = 0;
        if (m_progressService && m_progressService->TutorialDone())
            for (const auto& [id, category] : m_progressService->m_categories)
                if (category && category->IsBuilt()) ++m_visibleBanners;
    }

    void BannerService::RegisterBanners(const std::vector<BannerView*>& bannerViews)
    {
        // A view's position in this list becomes its pole id in LoadBanners, so the poles must
        // come in the same order each time, or saved banners move to other poles.
        m_bannerViews.clear();
        for (BannerView* view : bannerViews) m_bannerViews.emplace_back(view);
        // The park map hands its poles over once it starts, when the park's
        // record has arrived; the pole file may have been read before it.
        CountVisibleBanners();
        LoadBanners();
    }

    const std::string& BannerService::BannerOf(const std::string& poleID) const
    {
        // Static because the method returns a reference, which must outlive the call when the pole
        // has no entry.
        static const std::string k_default = k_bannerDefault;
        auto found = m_banners.find(poleID);
        return found != m_banners.end() ? found->second : k_default;
    }

    bool BannerService::MayFly(const std::string& bannerID) const
    {
        // The default is what a refused pole falls back to, so it passes without a definition or a
        // price check. Any other id needs a definition and must be free or owned.
        if (bannerID == k_bannerDefault) return true;
        std::shared_ptr<BannerData> banner = m_bannerLoader ? m_bannerLoader->GetItem(bannerID) : nullptr;
        return banner && IsBannerUnlocked(*banner);
    }

    void BannerService::DropUnpaidBanners()
    {
        // Ownership is the record's: read only once it has arrived.
        if (!m_progressService || !m_progressService->IsLoaded()) return;
        for (auto& [pole, banner] : m_banners)
        {
            if (MayFly(banner)) continue;
            // The pole file is written at once, the payment and the ownership
            // with the player's data: a game closed between them leaves a
            // pole naming a banner that was never paid for.
            Platform::Log::Warning("BannerService: the pole " + pole + " names " + banner + ", neither owned nor free; it flies " + k_bannerDefault);
            // Changes the entry in m_banners only; no save is requested here.
            banner = k_bannerDefault;
        }
    }

    void BannerService::LoadBanners()
    {
        if (!m_loaded) return;
        DropUnpaidBanners();
        for (size_t i = 0; i < m_bannerViews.size(); ++i)
        {
            BannerView* view = m_bannerViews[i].Get();
            // A skipped view still uses up its index, so the poles after it keep their ids.
            if (!view) continue;
            if (static_cast<int>(i) >= m_visibleBanners)
            {
                view->Hide();
                continue;
            }
            // The id has to be set before the next line, which looks up the saved banner by it and
            // stores the result under it.
            view->SetBannerID(CoreFramework::StringFormat::Format(k_bannerFormat, static_cast<int>(i)));
            SetBanner(*view, BannerOf(view->GetBannerID()));
            // LoadBanners runs again over the same views, so the handler is taken off before it is
            // added; otherwise one tap could be reported several times.
            view->OnTapped.Remove(this, &BannerService::OnBannerTapped);
            view->OnTapped.Add(this, &BannerService::OnBannerTapped);
            view->Show();
        }
    }

    void BannerService::SetBanner(BannerView& bannerView, const std::string& bannerID)
    {
        bannerView.SetSprite(GameUtils::GetBannerSprite(bannerID));
        // From LoadBanners, bannerID may refer to this very entry, and the assignment then changes
        // nothing. A pole without an entry gets one naming the default.
        m_banners[bannerView.GetBannerID()] = bannerID;
    }

    // An id that no registered view carries changes nothing and saves nothing. Ownership is not
    // checked here, so unlock the banner first: once the record has loaded, the next LoadBanners
    // puts the default back on a pole whose banner is neither free nor owned.
    void BannerService::SetBanner(const std::string& bannerViewID, const std::string& bannerID)
    {
        for (const auto& handle : m_bannerViews)
        {
            BannerView* view = handle.Get();
            if (!view || view->GetBannerID() != bannerViewID) continue;
            SetBanner(*view, bannerID);
            CoreFramework::SavableExtension::Save(this);
            return;
        }
    }

    bool BannerService::IsOwned(int bannerIndex) const
    {
        if (!m_progressService) return false;
        const auto& owned = m_progressService->m_banners;
        return std::find(owned.begin(), owned.end(), bannerIndex) != owned.end();
    }

    bool BannerService::IsBannerUnlocked(const BannerData& bannerData) const { return bannerData.m_cost.IsFree() || IsOwned(bannerData.m_index); }

    void BannerService::UnlockBanner(int bannerIndex)
    {
        // Unlocking a banner twice leaves its number in the list once and requests no second save.
        if (!m_progressService || IsOwned(bannerIndex)) return;
        m_progressService->m_banners.push_back(bannerIndex);
        m_progressService->RequestSave();
    }

    bool BannerService::IsDiscovered(const std::string& speciesID) const
    {
        // The animal rules' discovery lives in the species' record.
        if (!m_progressService) return false;
        auto found = m_progressService->m_animals.find(speciesID);
        // A species with no entry, or a null one, counts as undiscovered.
        return found != m_progressService->m_animals.end() && found->second && found->second->m_discovered;
    }

    std::vector<std::shared_ptr<BannerData>> BannerService::GetAvailableBanners() const
    {
        std::vector<std::shared_ptr<BannerData>> available;
        if (!m_bannerLoader) return available;
        for (const auto& banner : m_bannerLoader->GetOrderedBanners())
        {
            if (!banner) continue;
            // A banner that can't be bought is listed only once owned. A buyable one is listed
            // unless it is a priced species banner whose id, read as a species id, is
            // undiscovered. Both flags default to true, so a definition with a price and neither
            // key waits for discovery.
            const bool ok = banner->m_canBuy ? (!banner->m_animal || banner->m_cost.IsFree() || IsDiscovered(banner->m_id)) : IsOwned(banner->m_index);
            if (ok) available.push_back(banner);
        }
        return available;
    }

    void BannerService::OnBannerTapped(BannerView* bannerView)
    {
        if (bannerView) OnBannerSelected.Invoke(bannerView, BannerOf(bannerView->GetBannerID()));
    }
}
