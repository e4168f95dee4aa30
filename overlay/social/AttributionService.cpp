/*
 * Follows deep links and referrals from the link platform through to currency paid to the player.
 * A received link's parameters are held and announced; once someone listens for rewards, the id in
 * the link is checked against the claimed ids, matched to an offer in the title data, then paid
 * through the reward listeners or a popup, and marked as claimed. Referral credits and link
 * sharing run as chains of asynchronous platform calls that end in the caller's callback. The
 * progression record must be loaded before a link reward is considered, and pending offer answers
 * and popups hold m_alive weakly to notice that the service has gone.
 */
#include "overlay/social/AttributionService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/CurrencyItem.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/PlayFabExtension.h"
#include "overlay/core/PlayerProgressionService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/attribution/DeepLinks.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <limits>

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    AttributionService::~AttributionService() = default;

    // Each service is optional: a missing one leaves its pointer null, which the other methods
    // test before use. Without settings, attribution stays off.
    void AttributionService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<CoreFramework::BankService>()) m_bankService = services->GetService<CoreFramework::BankService>();
        if (services && services->HasService<CoreFramework::PopupService>()) m_popupService = services->GetService<CoreFramework::PopupService>();
        if (services && services->HasService<MetricsService>()) m_metricsService = services->GetService<MetricsService>();
        if (services && services->HasService<PlayerProgressionService>())
            m_progressService = services->GetService<PlayerProgressionService>();
        if (services && services->HasService<ServerDataService>()) m_serverDataService = services->GetService<ServerDataService>();
        const GameSettings* settings = GameSettings::Instance();
        m_attributionEnabled = settings && settings->m_deepLinkingEnabled;
    }

    void AttributionService::OnUnregister()
    {
        // The answers to offer checks and the popup's grant hold this weakly and return once it
        // has expired, so they no longer touch the pointers and the set emptied below.
        m_alive.reset();
        OnDeepLinkReceived.Clear();
        OnRewardReceived.Clear();
        m_bankService = nullptr;
        m_popupService = nullptr;
        m_metricsService = nullptr;
        m_progressService = nullptr;
        m_serverDataService = nullptr;
        m_checkingOffers.clear();
    }

    // The session arrives later through the platform's reply. An error, a session without content
    // or one with empty metadata leaves the parameters already held untouched and announces
    // nothing.
    void AttributionService::Initialise()
    {
        if (!m_attributionEnabled) return;
        std::function<void(const Platform::BackendReply<Platform::DeepLinkSession>&)> then =
            [this](const Platform::BackendReply<Platform::DeepLinkSession>& done) {
                if (done.IsError())
                {
                    Platform::Log::Warning("Error : " + done.Error().message);
                    return;
                }
                const Platform::DeepLinkSession& session = done.Result();
                if (!session.hasContent || session.metadata.empty()) return;
                // A newer link replaces the one held.
                m_deepLinkParameters = session.metadata;
                // Set before the listeners run, so whatever they log comes after the acquisition
                // type is known.
                if (!session.channel.empty() && m_metricsService) m_metricsService->SetAcquisitionType(session.channel);
                OnDeepLinkReceived.Invoke(m_deepLinkParameters);
            };
        PlayFabExtension::WhenDone(Platform::DeepLinks::Instance().Initialise(), m_alive, then);
    }

    void AttributionService::SetID(const std::string& userID)
    {
        // Kept even with attribution off; only the call to the platform depends on the switch.
        m_userID = userID;
        if (m_attributionEnabled) Platform::DeepLinks::Instance().SetIdentity(userID);
    }

    void AttributionService::LogCustomEvent(const std::string& eventName) { LogCustomEvent(eventName, {}); }

    void AttributionService::LogCustomEvent(const std::string& eventName, const LinkData& data)
    {
        if (m_attributionEnabled) Platform::DeepLinks::Instance().UserCompletedAction(eventName, data);
    }

    // Sends the same name twice, once as a standard event and once as a custom event without data.
    void AttributionService::LogLinkEvent(const std::string& eventType)
    {
        if (!m_attributionEnabled) return;
        Platform::DeepLinks::Instance().SendStandardEvent(eventType);
        LogCustomEvent(eventType);
    }

    void AttributionService::LogCompleteTutorialEvent()
    {
        // Counted whether or not attribution is on; only the sending depends on the switch.
        ++m_tutorialEvents;
        LogLinkEvent(k_eventCompleteTutorial);
    }

    // With attribution off the callback is dropped, unlike in TryRedeemReferralRewards and
    // ShareReferralLink, which still call it.
    void AttributionService::CallIfEnabled(Platform::Action callback)
    {
        if (m_attributionEnabled && callback) callback();
    }

    // Returns nullopt only for a key the held link lacks; a key with an empty value gives an empty
    // string.
    std::optional<std::string> AttributionService::GetDeepLinkData(const std::string& key) const
    {
        auto found = m_deepLinkParameters.find(key);
        if (found == m_deepLinkParameters.end()) return std::nullopt;
        return found->second;
    }

    // Adds the listener before the held link is replayed, so a link that came before anyone
    // listened can still reach it. An empty callback adds no listener but still starts the
    // checking, and Claim then pays through the popup if no other listener is there.
    void AttributionService::ListenForRewards(Platform::Delegate<const Dictionary&> rewardCallback)
    {
        if (rewardCallback) OnRewardReceived.Add(std::move(rewardCallback));
        // Listening twice must not check (and claim) every link twice.
        auto check = Platform::Delegate<const LinkData&>::Bind(this, &AttributionService::OnDeepLinkReward);
        OnDeepLinkReceived.Remove(check);
        OnDeepLinkReceived.Add(check);
        if (!m_deepLinkParameters.empty())
        {
            // The handlers get a reference, so a copy keeps the map unchanged for them even if the
            // held parameters are replaced meanwhile. The other listeners of OnDeepLinkReceived
            // hear the link again too.
            const LinkData linkData = m_deepLinkParameters;
            OnDeepLinkReceived.Invoke(linkData);
        }
    }

    // Stops the checking of links for every reward listener, not just the one removed. An offer
    // check already under way goes on; if no reward listener is left when it is answered, Claim
    // takes the popup path.
    void AttributionService::StopListeningForRewards(const Platform::Delegate<const Dictionary&>& rewardCallback)
    {
        if (rewardCallback) OnRewardReceived.Remove(rewardCallback);
        OnDeepLinkReceived.Remove(this, &AttributionService::OnDeepLinkReward);
    }

    // Filters a link before anything is asked of the server. The link's reward entry is JSON text,
    // of which only the id is used: one with id 12 leads to offer "12", whatever amount it states.
    // Links without a usable, unclaimed id are dropped silently.
    void AttributionService::OnDeepLinkReward(const LinkData& linkData)
    {
        // One reward popup at a time: until it is dismissed, links are passed over and stay
        // unclaimed.
        if (m_showingPopup) return;
        auto reward = linkData.find(k_keyReward);
        if (reward == linkData.end() || reward->second.empty()) return;
        // The claimed ids are in the progression record: until it has been
        // read, a claimed reward would look new. The link is seen again at
        // the next listen.
        if (!m_progressService || !m_progressService->IsLoaded()) return;
        const JsonValue parsed = JsonWrapper::Deserialize(reward->second);
        const JsonDictionary* object = parsed.TryObject();
        if (!object || !object->ContainsKey(k_keyID)) return;
        const JsonValue& id = object->Get(k_keyID);
        const std::optional<std::string> offerID = OfferID(id);
        if (!offerID || IsClaimed(id)) return;
        CheckOffer(*offerID, id);
    }

    // Turns the link's id into the key used in the title data: text is taken as it stands, the
    // integer 12 becomes "12". Empty text, fractions and other kinds of value give nullopt.
    std::optional<std::string> AttributionService::OfferID(const JsonValue& id)
    {
        if (const std::string* text = id.TryString())
        {
            if (text->empty()) return std::nullopt;
            return *text;
        }
        if (id.IsLong() || id.IsInt())
        {
            const int64_t number = id.IsLong() ? *id.TryLong() : *id.TryInt();
            // Claimed numbers are compared and stored as 32-bit. Without this limit 4294967301
            // would be cut to 5 by the casts in IsClaimed and Mark, and so be taken for offer 5.
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return std::nullopt;
            return std::to_string(number);
        }
        return std::nullopt;
    }

    // Text and number ids are looked up in separate lists, so text "7" and number 7 are two
    // different claims. The cast loses nothing for ids that OfferID has accepted.
    bool AttributionService::IsClaimed(const JsonValue& id) const
    {
        if (!m_progressService) return false;
        if (const std::string* text = id.TryString())
        {
            const auto& claimed = m_progressService->ClaimedRewards();
            return std::find(claimed.begin(), claimed.end(), *text) != claimed.end();
        }
        const int64_t number = id.IsLong() ? *id.TryLong() : id.IsInt() ? *id.TryInt() : 0;
        const auto& claimed = m_progressService->ClaimedRewardsInt();
        return std::find(claimed.begin(), claimed.end(), static_cast<int32_t>(number)) != claimed.end();
    }

    void AttributionService::CheckOffer(const std::string& offerID, const JsonValue& id)
    {
        // A link states what it grants, but anyone can write a link: what is
        // granted is the offer of the title data that the link's id names.
        const std::string checkKey = (id.TryString() ? "text:" : "number:") + offerID;
        // The set holds the checks still waiting for an answer, so a link replayed meanwhile
        // doesn't start a second one. The service is tested first, as a key inserted without a
        // request would never be erased.
        if (!m_serverDataService || !m_checkingOffers.insert(checkKey).second) return;
        std::weak_ptr<int> alive = m_alive;
        const JsonValue claimedID = id;
        m_serverDataService->RetrieveTitleData(
            k_keyLinkRewards,
            [this, alive, checkKey, offerID, claimedID](const JsonDictionary* offers) {
                // Must come before any member is used, as the answer may arrive after the service
                // has gone.
                if (alive.expired()) return;
                // Erased ahead of the early returns below, so a link that fails here can be
                // checked again.
                m_checkingOffers.erase(checkKey);
                const JsonDictionary* offer = offers ? offers->Get(offerID).TryObject() : nullptr;
                const std::string* currency = offer ? offer->Get(CoreFramework::CurrencyItem::k_keyCurrencyID).TryString() : nullptr;
                const JsonValue& value = offer ? offer->Get(CoreFramework::CurrencyItem::k_keyValue) : JsonValue::Null();
                // A missing offer, an offer without a currency text and a value that isn't an
                // integer all end here, with nothing marked as claimed.
                if (!currency || !(value.IsInt() || value.IsLong()))
                {
                    Platform::Log::Warning("Link reward " + offerID + ": no such offer in the title data; the link is ignored");
                    return;
                }
                // Claimed meanwhile, or the service's popup came up: seen again at the next listen.
                if (m_showingPopup || IsClaimed(claimedID)) return;
                // Built from the offer alone; the link contributes only its id. A missing sender
                // becomes empty text, and the double flag is true only when the offer holds a true
                // boolean.
                Dictionary reward;
                reward.Set(k_keyID, claimedID);
                reward.Set(std::string(CoreFramework::CurrencyItem::k_keyCurrencyID), *currency);
                reward.Set(std::string(CoreFramework::CurrencyItem::k_keyValue), value);
                const std::string* from = offer->Get(k_keyFrom).TryString();
                reward.Set(k_keyFrom, from ? *from : std::string());
                const bool* allowDouble = offer->Get(k_keyAllowDouble).TryBool();
                reward.Set(k_keyAllowDouble, allowDouble && *allowDouble);
                Claim(reward, claimedID);
            },
            [this, alive, checkKey, offerID] {
                if (alive.expired()) return;
                m_checkingOffers.erase(checkKey);
                Platform::Log::Warning("Link reward " + offerID + ": the offers cannot be read; the link is seen again at the next listen");
            });
    }

    // Adds the id to the list of its own kind, the same one IsClaimed searches. Other kinds of
    // value are ignored.
    void AttributionService::Mark(const JsonValue& id)
    {
        if (!m_progressService) return;
        if (const std::string* text = id.TryString()) m_progressService->AddClaimedReward(*text);
        else if (const int64_t* number = id.TryLong()) m_progressService->AddClaimedReward(static_cast<int>(*number));
        else if (const int32_t* small = id.TryInt()) m_progressService->AddClaimedReward(*small);
    }

    // With reward listeners present they receive the reward and the id is marked at once; nothing
    // is deposited here and no popup is shown. Otherwise the service pays the reward itself, when
    // its popup is dismissed.
    void AttributionService::Claim(const Dictionary& reward, const JsonValue& id)
    {
        if (!OnRewardReceived.Empty())
        {
            OnRewardReceived.Invoke(reward);
            Mark(id);
            return;
        }
        CoreFramework::CurrencyItem item;
        try
        {
            item.Deserialize(reward);
        }
        catch (const JsonException&)
        {
            return;
        }
        // An offer worth nothing, or without a currency, returns before the id is marked.
        if (item.m_value <= 0 || item.m_currencyID.empty()) return;
        const std::string* fromText = reward.Get(k_keyFrom).TryString();
        const std::string from = fromText ? *fromText : std::string();
        const JsonValue claimedID = id;
        std::weak_ptr<int> alive = m_alive;
        // Holds its own copies of the item and the id, since it may run long after this method has
        // returned. Deposit and mark happen together, and only then does the flag let further
        // links through.
        auto grant = [this, alive, item, claimedID] {
            if (alive.expired()) return;
            if (m_bankService) m_bankService->Deposit(item);
            Mark(claimedID);
            m_showingPopup = false;
        };
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(CoreFramework::PopupService::InfoID, true) : nullptr;
        if (!popup)
        {
            // Without a popup to show it, the reward is still the player's.
            Platform::Log::Warning("The link reward is granted without its popup: none could be shown");
            grant();
            return;
        }
        // Holds back other links from here until the dismissal, including offer checks answered in
        // between.
        m_showingPopup = true;
        popup->SetHeaderText(LocalisationExtension::Localise(k_textRewardsHeader));
        popup->SetBodyText(LocalisationExtension::Localise(k_textRewardsBody, item.m_value, from));
        popup->OnPopupDismissed.Add([grant](CoreFramework::PopupView*) { grant(); });
    }

    // Runs in steps: load the credits, redeem them, record and log them, then pay through
    // OnReferralRewardRedeemed. Failure or zero credits skips to the callback, which is also run
    // here directly when WhenDone returns false.
    void AttributionService::TryRedeemReferralRewards(Platform::Action callback)
    {
        if (!m_attributionEnabled)
        {
            if (callback) callback();
            return;
        }
        std::function<void(const Platform::BackendReply<bool>&)> then = [this, callback](const Platform::BackendReply<bool>&) {
            Platform::DeepLinks& deepLinks = Platform::DeepLinks::Instance();
            // Captured by the next step, so the number recorded, logged and paid is the number
            // that was asked to be redeemed.
            const int credits = deepLinks.Credits();
            Platform::Log::Info("referrals: " + std::to_string(credits));
            if (credits <= 0)
            {
                if (callback) callback();
                return;
            }
            // Paid only once the platform has taken the credits: a failed
            // redemption leaves them waiting for the next start.
            std::function<void(const Platform::BackendReply<bool>&)> redeemed = [this, credits, callback](const Platform::BackendReply<bool>& done) {
                if (done.IsError())
                {
                    Platform::Log::Warning("referrals: " + std::to_string(credits) + " could not be redeemed - " + done.Error().message);
                    if (callback) callback();
                    return;
                }
                if (m_progressService)
                {
                    m_progressService->m_referred += credits;
                    m_progressService->RequestSave();
                }
                if (m_metricsService)
                    for (int i = 0; i < credits; ++i) m_metricsService->LogEvent(MetricsIdentifiers::k_eventReferral);
                OnReferralRewardRedeemed(credits, callback);
            };
            if (!PlayFabExtension::WhenDone(deepLinks.RedeemRewards(credits), m_alive, redeemed) && callback) callback();
        };
        if (!PlayFabExtension::WhenDone(Platform::DeepLinks::Instance().LoadRewards(), m_alive, then) && callback) callback();
    }

    // Pays the configured reward once per referral in a single deposit: a reward of 50 with 3
    // referrals deposits 150. Without settings or a bank nothing is paid, but the callback still
    // runs.
    void AttributionService::OnReferralRewardRedeemed(int referrals, Platform::Action callback)
    {
        const GameSettings* settings = GameSettings::Instance();
        if (settings && m_bankService)
        {
            CoreFramework::CurrencyItem reward = settings->m_referralReward;
            reward.m_value *= referrals;
            m_bankService->Deposit(reward);
        }
        if (callback) callback();
    }

    // Asks for a short link first, then shares it with the message. The callback tells only that
    // the attempt is over: it carries no result and runs after errors too.
    void AttributionService::ShareReferralLink(ShareLinkData data, Platform::Action callback)
    {
        if (!m_attributionEnabled)
        {
            if (callback) callback();
            return;
        }
        Platform::DeepLinkContent content{1, data.m_imageUrl, data.m_canonicalIdentifier, data.m_title, data.m_contentDescription};
        Platform::DeepLinkProperties properties{data.m_channel, data.m_feature};
        std::function<void(const Platform::BackendReply<std::string>&)> linked = [this, data, callback](const Platform::BackendReply<std::string>& done) {
            if (done.IsError())
            {
                Platform::Log::Warning("getShortURL: error = " + done.Error().message);
                if (callback) callback();
                return;
            }
            std::function<void(const Platform::BackendReply<std::map<std::string, std::string>>&)> shared =
                [this, data, callback](const Platform::BackendReply<std::map<std::string, std::string>>& answer) {
                    if (answer.IsError()) Platform::Log::Warning("shareLink: error = " + answer.Error().message);
                    else
                    {
                        auto link = answer.Result().find(k_keySharedLink);
                        // The metric is logged only when the answer contains a non-empty shared
                        // link and the caller named an event; an answer without a link counts as
                        // not shared.
                        if (link != answer.Result().end() && !link->second.empty() && !data.m_metricsEvent.empty() && m_metricsService)
                            m_metricsService->LogEvent(data.m_metricsEvent);
                    }
                    if (callback) callback();
                };
            if (!PlayFabExtension::WhenDone(Platform::DeepLinks::Instance().ShareLink(done.Result(), data.m_message), m_alive, shared) && callback)
                callback();
        };
        if (!PlayFabExtension::WhenDone(Platform::DeepLinks::Instance().GetShortUrl(content, properties), m_alive, linked) && callback) callback();
    }
}
