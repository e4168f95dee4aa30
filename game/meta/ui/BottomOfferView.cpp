/*
 * Chooses one offer when the strip initialises, shows it alone, and reacts to its button or to a
 * finished conversion. The choice runs down a chain of ownership checks, even random draws and
 * balance thresholds, ending in the credits conversion or, without one, the invitation. Pack and
 * premium taps log an event and open the shop, and the invitation queues a popup. A shown
 * conversion reports back through OnConverted, after which the strip holds the amount as pending
 * in the bank until the reward particles land. The scene name read during the choice labels the
 * metrics events.
 */
#include "game/meta/ui/BottomOfferView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/ISoundEffects.h"
#include "framework/util/RandomUtils.h"
#include "game/core/GameSettingsService.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/ui/ConvertCurrencyView.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/VehicleService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    namespace
    {
        bool Chance() { return CoreFramework::RandomUtils::IsRandomSuccess(0.5f); }
    }

    // Compares by pointer, so passing null hides every offer. Offers whose handle is empty are
    // skipped.
    void BottomOfferView::Show(Platform::GameObject* offer)
    {
        for (Platform::GameObject* each : {m_premiumOffer.Get(), m_inviteOffer.Get(), m_mythicalOffer.Get(), m_tinyOffer.Get(),
                                           m_foodOffer.Get() ? &m_foodOffer.Get()->GetGameObject() : nullptr,
                                           m_creditsOffer.Get() ? &m_creditsOffer.Get()->GetGameObject() : nullptr})
            if (each) each->SetActive(each == offer);
    }

    std::string BottomOfferView::ShownOffer() const
    {
        // Reads each offer's own active flag, so the answer does not depend on whether a parent of
        // the strip is hidden.
        for (Platform::GameObject* each : {m_premiumOffer.Get(), m_inviteOffer.Get(), m_mythicalOffer.Get(), m_tinyOffer.Get(),
                                           m_foodOffer.Get() ? &m_foodOffer.Get()->GetGameObject() : nullptr,
                                           m_creditsOffer.Get() ? &m_creditsOffer.Get()->GetGameObject() : nullptr})
            if (each && each->IsActiveSelf()) return each->GetName();
        return {};
    }

    void BottomOfferView::Initialise()
    {
        if (!m_offersEnabled)
        {
            Show(nullptr);
            return;
        }
        if (auto* scenes = CoreFramework::GlobalDirector::FindService<CoreFramework::SceneService>()) m_currentScene = scenes->GetActiveScene();
        auto* vehicles = CoreFramework::GlobalDirector::FindService<VehicleService>();
        auto* bank = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>();
        // Without a bank both balances count as 0, which is below both thresholds, so the premium
        // offer is taken if the draws get that far.
        const int32_t premium = bank ? bank->GetBalance("premium") : 0;
        const int32_t food = bank ? bank->GetBalance("food") : 0;
        // The draw comes last in each condition, so an owned vehicle or an absent offer uses up no
        // random number; reordering would shift later draws. With neither vehicle owned, the
        // mythical pack gets 1/2, the tiny one 1/4, the invitation 1/8, and the last 1/8 goes on
        // to the balance checks. Without a vehicle service both vehicles count as not owned.
        if (m_mythicalOffer.Get() && !(vehicles && vehicles->IsUnlocked(VehicleService::k_vehicleStargate)) && Chance())
            Show(m_mythicalOffer.Get());
        else if (m_tinyOffer.Get() && !(vehicles && vehicles->IsUnlocked(VehicleService::k_vehicleTiny)) && Chance())
            Show(m_tinyOffer.Get());
        else if (Chance())
            Show(m_inviteOffer.Get());
        else if (m_premiumOffer.Get() && premium < k_premiumThreshold)
            Show(m_premiumOffer.Get());
        else if (ConvertCurrencyView* foodOffer = m_foodOffer.Get(); foodOffer && food < k_foodThreshold)
        {
            // The threshold is strict: 99 food brings this offer up, 100 does not. Only the
            // conversion that is shown gets a listener.
            Show(&foodOffer->GetGameObject());
            foodOffer->OnConverted.Add(this, &BottomOfferView::OnRewardedFood);
        }
        else if (ConvertCurrencyView* creditsOffer = m_creditsOffer.Get())
        {
            Show(&creditsOffer->GetGameObject());
            creditsOffer->OnConverted.Add(this, &BottomOfferView::OnRewardedCredits);
        }
        else
            Show(m_inviteOffer.Get());
    }

    void BottomOfferView::OnDestroy()
    {
        // At most one of these was added, but both are removed so that the choice need not be
        // remembered. The handles cover a conversion view destroyed before the strip.
        if (ConvertCurrencyView* offer = m_foodOffer.Get()) offer->OnConverted.Remove(this, &BottomOfferView::OnRewardedFood);
        if (ConvertCurrencyView* offer = m_creditsOffer.Get()) offer->OnConverted.Remove(this, &BottomOfferView::OnRewardedCredits);
    }

    // The sound plays even when there is no metrics service. The scene parameter is empty if no
    // scene service was found during Initialise.
    void BottomOfferView::LogTap(const std::string& eventID)
    {
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        if (auto* metrics = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
            metrics->LogEvent(eventID, "scene", m_currentScene);
    }

    void BottomOfferView::OnPremiumTapped()
    {
        LogTap("bottom_shop");
        TopPanelView::ShowShop("premium");
    }

    void BottomOfferView::OnMythicalTapped()
    {
        LogTap("bottom_mythical");
        // Set before the shop is asked for, so the pack's name is already in place when it opens.
        ShopLocalDirector::s_showPack = "Mythical";
        TopPanelView::ShowShop("packs");
    }

    void BottomOfferView::OnTinyTapped()
    {
        LogTap("bottom_tiny");
        ShopLocalDirector::s_showPack = "Tiny";
        TopPanelView::ShowShop("packs");
    }

    void BottomOfferView::OnInviteTapped()
    {
        // Does not go through LogTap: the event name travels with the share data instead.
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        auto* popups = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
        auto* popup = popups ? popups->QueuePopup<PopupInvite>(CoreFramework::PopupIdentifiers::k_inviteInfo) : nullptr;
        if (!popup) return;
        // The invitation's own texts, counted as a share from the strip.
        auto* settings = CoreFramework::GlobalDirector::FindService<GameSettingsService>();
        // Without the settings service the default share data is made with an empty image name.
        DazudodarUvevoro::ShareLinkData data = PopupInvite::DefaultShareData(settings ? settings->InviteImage() : std::string());
        // Replaces whatever event the default data carries, and must come before the data is
        // handed to the popup.
        data.m_metricsEvent = k_inviteEvent;
        popup->SetShareData(data);
    }

    // Runs from OnConverted, after the payment went through. Without a bank the event is still
    // logged, but no particles are spawned.
    void BottomOfferView::OnRewarded(const CoreFramework::CurrencyItem& item, const std::string& eventID)
    {
        if (auto* metrics = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>()) metrics->LogEvent(eventID, "scene", m_currentScene);
        auto* bank = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>();
        if (!bank) return;
        // Deposited by the conversion already: the counter waits for the particles.
        bank->AddPending(item);
        // The casts come before the halving, so an odd size keeps its half pixel: 1081 wide gives
        // 540.5.
        const Platform::Vector3 centre(static_cast<float>(Platform::Screen::Width()) / 2.0f, static_cast<float>(Platform::Screen::Height()) / 2.0f, 0);
        // The callback captures nothing and looks the bank up again, so it works even if the strip
        // has been destroyed by the time the particles land.
        TopPanelView::SpawnRewardScreen(item, centre, [] {
            if (auto* landed = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>()) landed->FlushPendingCurrencies();
        });
    }
}
