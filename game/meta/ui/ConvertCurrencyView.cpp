/*
 * Shows a price and a reward, and on request runs the question and payment through
 * GameTransactionService. Start waits for the global services before calling Initialise, which
 * writes the labels. A successful payment deposits the reward, logs it, and then tells listeners
 * through OnConverted if the view still exists.
 */
#include "game/meta/ui/ConvertCurrencyView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/util/ISoundEffects.h"
#include "framework/util/StringFormat.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/PopupData.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsService.h"
#include "platform/ui/Label.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    void ConvertCurrencyView::Start()
    {
        Platform::Handle<ConvertCurrencyView> self(this);
        // The call may come after the view is gone, hence the handle. The flag check keeps a view
        // that was already initialised directly from being set up twice.
        CoreFramework::GlobalDirector::CallWhenReady([self] {
            if (ConvertCurrencyView* view = self.Get(); view && !view->m_initialised) view->Initialise();
        });
    }

    void ConvertCurrencyView::Initialise()
    {
        // An override that changes the currencies must do so before calling this, as the labels
        // are written from them here and not refreshed later.
        m_initialised = true;
        if (Platform::UI::Label* price = m_priceText.Get()) price->SetText(GameTextIdentifiers::LocaliseCost(m_fromCurrency));
        if (Platform::UI::Label* reward = m_rewardText.Get())
            reward->SetText(CoreFramework::StringFormat::Format(k_rewardFormat, GameTextIdentifiers::LocaliseReward(m_toCurrency)));
    }

    std::string ConvertCurrencyView::PriceText() const
    {
        Platform::UI::Label* price = m_priceText.Get();
        return price ? price->GetText() : std::string();
    }

    std::string ConvertCurrencyView::RewardText() const
    {
        Platform::UI::Label* reward = m_rewardText.Get();
        return reward ? reward->GetText() : std::string();
    }

    void ConvertCurrencyView::OnConvertRequested()
    {
        CoreFramework::ISoundEffects::Play(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        auto* transactions = CoreFramework::GlobalDirector::FindService<GameTransactionService>();
        if (!transactions) return;
        PopupData popup;
        popup.m_header = LocalisationExtension::LocaliseGame("ConversionHeader");
        popup.m_body = LocalisationExtension::LocaliseGame("ConversionBody", GameTextIdentifiers::LocaliseCost(m_fromCurrency),
                                                           GameTextIdentifiers::LocaliseReward(m_toCurrency));
        TransactionData transaction(m_fromCurrency);
        // Keeps the spending flow from leading to the shop.
        transaction.m_showShop = false;
        Platform::Handle<ConvertCurrencyView> self(this);
        // The pair as asked: a payment answered after the view has gone
        // (its scene closed behind the question) still gets what it paid for.
        const CoreFramework::CurrencyItem price = m_fromCurrency;
        // Copied when the button is pressed, so it includes any raise made by
        // ConvertCurrencyByLevelView.
        const CoreFramework::CurrencyItem bought = m_toCurrency;
        transactions->TryToSpend(popup, transaction, [self, price, bought](bool paid) {
            // An unpaid answer changes nothing: no deposit, no event, no listeners.
            if (!paid) return;
            // The deposit has to precede OnConverted, because BottomOfferView only marks the
            // amount as pending and never deposits it itself.
            if (auto* bank = CoreFramework::GlobalDirector::FindService<CoreFramework::BankService>()) bank->Deposit(bought);
            // Buying 100 food for 5 premium logs "convert_food" with conversion 5 and reward 100.
            if (auto* metrics = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent("convert_" + bought.m_currencyID,
                                  std::vector<DazudodarUvevoro::MetricsParam>{{"conversion", price.m_value}, {"reward", bought.m_value}});
            if (ConvertCurrencyView* view = self.Get()) view->OnConverted.Invoke(bought);
        });
    }
}
