/*
 * Checks an operator's reward message and pays it out, telling the inbox through the callback once
 * it is dealt with. DisplayMessage runs IsMessageValid again, then sends a single "Reward" to
 * RewardItem or, failing that, the "Currencies" object to RewardCurrencies. The moment of payment
 * differs: a banner is granted before its popup shows, while referrals and currency lists are
 * applied when the information popup is dismissed. Whichever branch runs, the callback is either
 * called there or handed on to the popup or service that ends the message, so a new branch has to
 * do the same.
 */
#include "game/meta/MessageRewardHandler.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/data/CurrencyItem.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/util/ScreenUtils.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameUtils.h"
#include "game/meta/MessageAdminHandler.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/BannerData.h"
#include "game/model/BannerDataLoader.h"
#include "game/model/RewardService.h"
#include "overlay/social/UserMessageIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using DazudodarUvevoro::UserMessageIdentifiers;

    namespace
    {
        // Looked up under its base type and then cast down, so the result is null both when no
        // service is registered and when it is of another type. Callers test it before use.
        GameProgressService* Progress()
        {
            return dynamic_cast<GameProgressService*>(GlobalDirector::FindService<DazudodarUvevoro::PlayerProgressionService>());
        }

        // "Reward": {"CurrencyID": a text that is not empty, "Value": a whole amount}.
        bool IsRewardObject(const JsonValue& value)
        {
            const JsonDictionary* reward = value.TryObject();
            if (!reward) return false;
            const std::string* currency = reward->Get(CurrencyItem::k_keyCurrencyID).TryString();
            // The amount is wrapped in an object of its own so that IsCurrencyObject can apply the
            // same test to it as to a "Currencies" entry: whole and small enough for a balance.
            JsonDictionary amount;
            amount.Set("Value", reward->Get(CurrencyItem::k_keyValue));
            return currency && !currency->empty() && MessageAdminHandler::IsCurrencyObject(amount);
        }
    }

    bool MessageRewardHandler::IsMessageValid(const JsonDictionary& message)
    {
        if (!MessageAdminHandler::HasBody(message)) return false;
        const JsonValue* reward = message.Find(UserMessageIdentifiers::k_keyReward);
        const JsonValue* currencies = message.Find(UserMessageIdentifiers::k_keyCurrencies);
        // A field that is present must be well formed even if the other would do: a broken
        // "Reward" beside good "Currencies" still rejects the message. With neither field the last
        // line returns false.
        if (reward && !IsRewardObject(*reward)) return false;
        if (currencies && !MessageAdminHandler::IsCurrencyObject(*currencies)) return false;
        return reward || currencies;
    }

    void MessageRewardHandler::DisplayMessage(const JsonDictionary& message, Platform::Action callback)
    {
        // The branches below rely on this check: the last line dereferences TryObject() without a
        // null test, which holds because a valid message without "Reward" has a "Currencies"
        // object. An invalid message still calls back, so the caller isn't left waiting.
        if (!IsMessageValid(message))
        {
            callback();
            return;
        }
        const std::string body = MessageAdminHandler::Body(message);
        // "Reward" takes precedence: in a message that carries both fields, the currencies are not
        // paid.
        if (const JsonDictionary* reward = message.Get(UserMessageIdentifiers::k_keyReward).TryObject())
        {
            CurrencyItem item;
            item.Deserialize(*reward);
            RewardItem(item, body, callback);
            return;
        }
        RewardCurrencies(*message.Get(UserMessageIdentifiers::k_keyCurrencies).TryObject(), body, callback);
    }

    // Treats m_currencyID as a case selector first: for a banner m_value is an index, for a
    // referral a signed number of friends, and otherwise an amount of the named currency.
    void MessageRewardHandler::RewardItem(const CurrencyItem& reward, const std::string& body, Platform::Action callback)
    {
        if (reward.m_currencyID == k_banner)
        {
            auto* metadata = GlobalDirector::FindService<MetadataService>();
            auto* banners = metadata ? dynamic_cast<BannerDataLoader*>(metadata->GetLoader<BannerData>()) : nullptr;
            std::shared_ptr<BannerData> banner = banners ? banners->GetItem(reward.m_value) : nullptr;
            if (!banner)
            {
                Platform::Log::Warning("A reward message names no banner " + std::to_string(reward.m_value) + "; nothing is granted");
                callback();
                return;
            }
            // Granted before the popup shows.
            if (GameProgressService* progress = Progress();
                progress && std::find(progress->m_banners.begin(), progress->m_banners.end(), reward.m_value) == progress->m_banners.end())
            {
                // The search above keeps the list free of duplicates. A player who already owns
                // the banner still sees the popup, but nothing is added or saved.
                progress->m_banners.push_back(reward.m_value);
                progress->RequestSave();
            }
            auto* popups = GlobalDirector::FindService<PopupService>();
            auto* popup = popups ? popups->QueuePopup<PopupCustomInfo>(PopupIdentifiers::k_gameInfoImage, true) : nullptr;
            if (!popup)
            {
                // Without the picture popup the text alone is shown, and the callback goes along
                // with it.
                ShowInformation("", body, callback);
                return;
            }
            popup->SetHeaderText("");
            popup->SetBodyText(body);
            popup->SetSprite(GameUtils::GetBannerSprite(banner->m_id));
            popup->OnPopupDismissed.Add([callback](PopupView*) { callback(); });
            return;
        }
        if (reward.m_currencyID == k_referral)
        {
            // Copied out because the lambda runs after this method has returned, when the item
            // behind the reference, a local of DisplayMessage, is gone.
            const int referrals = reward.m_value;
            // The sum is taken in 64 bits and then clamped, so it can't overflow: 3 referred with
            // -5 gives 0, and 2147483640 with 10 gives 2147483647.
            ShowInformation("", body, [referrals, callback] {
                if (GameProgressService* progress = Progress())
                {
                    // A negative value takes back credit given, never more than was given.
                    progress->m_referred = static_cast<int>(std::clamp<int64_t>(int64_t{progress->m_referred} + referrals, 0, INT32_MAX));
                    progress->RequestSave();
                }
                callback();
            });
            return;
        }
        // Without the reward popup service the amount goes straight to the bank and the message
        // ends at once, with no text shown.
        auto* rewards = GlobalDirector::FindService<RewardService>();
        if (!rewards)
        {
            if (auto* bank = GlobalDirector::FindService<BankService>()) bank->Deposit(reward);
            callback();
            return;
        }
        RewardData data;
        data.m_body = body;
        data.m_currency = reward;
        data.m_allowDouble = false;
        rewards->ShowRewardInTurn(data, callback);
    }

    void MessageRewardHandler::RewardCurrencies(const JsonDictionary& currencies, const std::string& body, Platform::Action callback)
    {
        // The lambda needs its own copy, since it runs at dismissal and the reference points into
        // the caller's message.
        const JsonDictionary granted = currencies;
        ShowInformation("", body, [granted, callback] {
            auto* bank = GlobalDirector::FindService<BankService>();
            const float width = static_cast<float>(Platform::Screen::Width());
            Platform::Vector2 position = ScreenUtils::k_center();
            // The first burst is at the centre and later ones alternate right and left. At a width
            // of 1000 the second is 250 to the right, the third 250 to the left, both at a random
            // height within 250 of the centre. Withdrawals skip the step and leave the position
            // alone.
            float factor = k_burstFactor;
            for (const auto& [currencyID, value] : granted)
            {
                // TryLong can be dereferenced here because validation has admitted whole amounts
                // alone, and the cast keeps the value because they fit a balance.
                const int32_t amount = value.TryInt() ? *value.TryInt() : static_cast<int32_t>(*value.TryLong());
                if (amount <= 0)
                {
                    // Widened before the sign is turned, because -2147483648 has no positive
                    // counterpart in 32 bits: it becomes 2147483648 and is cut to 2147483647. An
                    // amount of 0 also comes this way.
                    if (bank) bank->Withdraw(currencyID, static_cast<int32_t>(std::min<int64_t>(-static_cast<int64_t>(amount), INT32_MAX)));
                    continue;
                }
                // Banked now, before the inbox removes the message; the particles only show it.
                if (bank) bank->Deposit(currencyID, amount);
                TopPanelView::SpawnRewardScreen(CurrencyItem(currencyID, amount), {position.x, position.y, 0});
                // The absolute value keeps the random range in ascending order when the factor is
                // negative.
                const float spread = std::abs(factor) * width;
                position = {ScreenUtils::k_center().x + factor * width, ScreenUtils::k_center().y + Platform::Random::Range(-spread, spread)};
                factor = -factor;
            }
            callback();
        });
    }
}
