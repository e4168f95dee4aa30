/*
 * Downloads the challenge definitions once connected, joins them by id with the saved progress,
 * and turns reported game actions into progress, toasts and claimable rewards. RetrieveChallenges
 * asks for the title data, waits for the progress record and calls ReadChallenges, which rebuilds
 * the list and schedules the reminders; until then LogProgress and the popups find no challenge.
 * Definitions live here but the models live in the progress service, so lookups of progress allow
 * for that service being absent. Delayed callbacks that use this service hold a weak copy of
 * m_alive and do nothing once OnUnregister has dropped it.
 */
#include "game/meta/ChallengeService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ChallengeModel.h"
#include "game/meta/PopupChallengeView.h"
#include "game/meta/ui/TopPanelView.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/NotificationCategories.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::NotificationCategories;

    namespace
    {
        std::string TitleOf(const std::string& type)
        {
            return LocalisationExtension::LocaliseGame(CoreFramework::StringFormat::Format(GameTextIdentifiers::k_challengeTitleFormat, type));
        }

        bool Contains(const std::vector<int32_t>& indexes, int32_t index)
        {
            return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
        }
    }

    void ChallengeService::ResetStatics()
    {
        s_canShowChallenge = true;
        s_shownChallenges.clear();
    }

    void ChallengeService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_connectionService = CoreFramework::FindService<DazudodarUvevoro::ConnectionService>(services);
        m_serverDataService = CoreFramework::FindService<DazudodarUvevoro::ServerDataService>(services);
        m_localNotificationService = CoreFramework::FindService<DazudodarUvevoro::LocalNotificationService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_gameProgressService = CoreFramework::FindService<GameProgressService>(services);
        // Without a connection service nothing is downloaded and the list stays empty.
        if (m_connectionService)
        {
            std::weak_ptr<int> alive = m_alive;
            m_connectionService->CallWhenConnected([this, alive] {
                if (!alive.expired()) RetrieveChallenges();
            });
        }
    }

    void ChallengeService::OnUnregister()
    {
        // Dropped first, so that pending callbacks see the service as gone before its pointers are
        // cleared.
        m_alive.reset();
        m_popupService = nullptr;
        m_connectionService = nullptr;
        m_serverDataService = nullptr;
        m_localNotificationService = nullptr;
        m_metricsService = nullptr;
        m_gameProgressService = nullptr;
        m_claiming.clear();
    }

    void ChallengeService::RetrieveChallenges()
    {
        // Clears the reminders of an earlier read or run; ReadChallenges schedules new ones from
        // the dates it receives. After a failed request none are left.
        if (m_localNotificationService) m_localNotificationService->Cancel(NotificationCategories::k_challenge);
        if (!m_serverDataService) return;
        std::weak_ptr<int> alive = m_alive;
        // A failed request leaves this run without challenges; the saved progress stays.
        m_serverDataService->RetrieveTitleData(k_keyChallenges, [this, alive](const CoreFramework::Json::JsonDictionary* challenges) {
            if (alive.expired()) return;
            if (!challenges)
            {
                ReadChallenges(nullptr);
                return;
            }
            // The definitions are copied into the callback because the progress record may load
            // after this function has returned, when the pointer need no longer be valid.
            std::optional<CoreFramework::Json::JsonDictionary> definitions;
            if (challenges) definitions = *challenges;
            // The saved progress is edited once the progress record has been read into.
            auto read = [this, alive, definitions] {
                if (!alive.expired()) ReadChallenges(definitions ? &*definitions : nullptr);
            };
            if (m_gameProgressService) m_gameProgressService->CallWhenLoaded(read);
            else read();
        });
    }

    void ChallengeService::ReadChallenges(const CoreFramework::Json::JsonDictionary* challenges)
    {
        m_challenges.clear();
        m_notificationIDs.clear();
        if (!challenges)
        {
            // Downloaded: a value that is not an object must not drop every saved progress.
            Platform::Log::Error("The title data \"Challenges\" is not an object: no challenges in this run");
            return;
        }
        const CoreFramework::Json::JsonDictionary& definitions = *challenges;
        if (m_gameProgressService)
        {
            // Progress of a challenge the server no longer lists is dropped.
            auto& models = m_gameProgressService->m_challenges;
            // Ids are collected first, since erasing inside the range loop would invalidate its
            // iterator. A challenge whose record turns out unreadable below keeps its progress, as
            // its id is still listed, but an object with no entries drops all of it.
            std::vector<std::string> gone;
            for (const auto& [id, model] : models)
                if (!definitions.ContainsKey(id)) gone.push_back(id);
            for (const std::string& id : gone) models.erase(id);
        }
        for (const auto& [id, record] : definitions)
        {
            ChallengeData challenge;
            try
            {
                challenge.Deserialize(record);
            }
            catch (const CoreFramework::Json::JsonException& e)
            {
                Platform::Log::Error("The challenge " + id + " cannot be read: " + e.what());
                continue;
            }
            challenge.m_id = id;
            if (challenge.IsActive())
            {
                // Keeps existing progress and adds an empty model only for a new id. A challenge
                // that has already ended gets none here, so one the player has no model for is
                // passed over by GetCurrentChallenge.
                if (m_gameProgressService) m_gameProgressService->m_challenges.try_emplace(id);
                const Platform::TimeSpan left = challenge.m_endDate - Platform::Time::Now();
                // Delays from now to one hour and one day before the end. With 30 hours left the
                // reminders are due in 29 and 6 hours; with 5 hours left only the first is
                // scheduled, in 4 hours; with 40 minutes left hourBefore is negative and there is
                // none. The day test can sit inside the hour test because dayBefore is the smaller
                // of the two.
                const Platform::TimeSpan hourBefore = left - Platform::TimeSpan(1, 0, 0);
                const Platform::TimeSpan dayBefore = left - Platform::TimeSpan(1, 0, 0, 0);
                if (m_localNotificationService && hourBefore > Platform::TimeSpan::Zero())
                {
                    const std::string title = TitleOf(challenge.m_type);
                    const std::string body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationChallengeBody);
                    std::vector<int>& ids = m_notificationIDs[id];
                    ids.push_back(m_localNotificationService->ScheduleNotification(NotificationCategories::k_challenge, hourBefore, title, body));
                    if (dayBefore > Platform::TimeSpan::Zero())
                        ids.push_back(m_localNotificationService->ScheduleNotification(NotificationCategories::k_challenge, dayBefore, title, body));
                    // Ids of 0 are not kept, so RemoveChallenge cancels only nonzero ones.
                    std::erase(ids, 0);
                }
            }
            // Challenges that have not started or have ended are kept too: the first may start
            // during this run, and the second may still have rewards to claim.
            m_challenges.push_back(std::move(challenge));
        }
    }

    void ChallengeService::LogProgress(const std::string& type, int32_t amount)
    {
        if (!m_gameProgressService) return;
        for (const ChallengeData& challenge : m_challenges)
        {
            if (challenge.m_type != type || !challenge.IsActive()) continue;
            // Each active challenge of this type gets the full amount, and its model is created
            // here if missing, as when it started after the definitions were read. The sum is made
            // in 64 bits: 2147483640 plus 10 stays at 2147483647, and a negative amount stops at
            // 0.
            ChallengeModel& model = m_gameProgressService->m_challenges[challenge.m_id];
            // A sum past the largest count stays there rather than wrapping to a negative one.
            model.m_progress = static_cast<int32_t>(std::clamp<int64_t>(int64_t{model.m_progress} + amount, 0, INT32_MAX));
            m_gameProgressService->RequestSave();
            for (size_t i = 0; i < challenge.m_objectives.size(); ++i)
            {
                const int32_t index = static_cast<int32_t>(i);
                // Objectives are tested one by one, so a single report can finish several: with
                // targets 10, 20 and 50, going from 8 to 25 announces indexes 0 and 1.
                if (Contains(model.m_claimed, index)) continue;
                if (model.m_progress < challenge.m_objectives[i].m_target) continue;
                if (Contains(model.m_notified, index)) continue;
                model.m_notified.push_back(index);
                if (!m_popupService) continue;
                if (CoreFramework::PopupView* toast = m_popupService->QueueToastPopup(k_toastChallenge))
                    toast->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_challengeObjDone, TitleOf(challenge.m_type)));
            }
        }
    }

    const ChallengeData* ChallengeService::GetChallengeData(const std::string& id) const
    {
        // The result points into m_challenges and holds only until the next ReadChallenges.
        auto found = std::find_if(m_challenges.begin(), m_challenges.end(), [&](const ChallengeData& c) { return c.m_id == id; });
        return found == m_challenges.end() ? nullptr : &*found;
    }

    ChallengeModel* ChallengeService::GetChallengeModel(const std::string& id) const
    {
        if (!m_gameProgressService) return nullptr;
        auto found = m_gameProgressService->m_challenges.find(id);
        return found == m_gameProgressService->m_challenges.end() ? nullptr : &found->second;
    }

    std::vector<int> ChallengeService::NotificationIDs(const std::string& id) const
    {
        auto found = m_notificationIDs.find(id);
        return found == m_notificationIDs.end() ? std::vector<int>() : found->second;
    }

    const ChallengeData* ChallengeService::GetCurrentChallenge() const
    {
        // An ended challenge that still has a model is returned as soon as it is met, even after
        // an active one; otherwise the last active one in the list is chosen. With A active, B
        // ended with a model and C active, the result is B, and once B's model is removed it is C.
        const ChallengeData* current = nullptr;
        for (const ChallengeData& challenge : m_challenges)
        {
            if (!challenge.IsStarted()) continue;
            if (challenge.IsExpired())
            {
                // Ended with its progress kept: rewards may wait to be claimed.
                if (GetChallengeModel(challenge.m_id)) return &challenge;
                continue;
            }
            current = &challenge;
        }
        return current;
    }

    void ChallengeService::RequestCurrentChallengePopup(Platform::Action callback)
    {
        const ChallengeData* current = GetCurrentChallenge();
        if (!current || !s_canShowChallenge ||
            std::find(s_shownChallenges.begin(), s_shownChallenges.end(), current->m_id) != s_shownChallenges.end())
        {
            if (callback) callback();
            return;
        }
        // The static list limits this automatic popup to once per challenge until ResetStatics.
        // RequestChallengePopup itself, which the banner's button calls, has no such limit.
        s_shownChallenges.push_back(current->m_id);
        RequestChallengePopup(current->m_id, std::move(callback));
    }

    void ChallengeService::RequestChallengePopup(const std::string& id, Platform::Action callback)
    {
        const ChallengeData* challenge = id.empty() ? nullptr : GetChallengeData(id);
        // The callback runs at once when no popup is queued and otherwise when the popup is
        // dismissed, so a caller can continue its own flow from it.
        auto* popup = s_canShowChallenge && challenge && m_popupService ? m_popupService->QueuePopup<PopupChallengeView>(k_popupChallenge, true) : nullptr;
        if (!popup)
        {
            if (callback) callback();
            return;
        }
        popup->Initialise(*challenge, GetChallengeModel(id));
        if (callback) popup->OnPopupDismissed.Add([callback](CoreFramework::PopupView*) { callback(); });
    }

    bool ChallengeService::ClaimReward(const ChallengeData& challenge, int32_t index, Platform::Action callback)
    {
        ChallengeModel* model = GetChallengeModel(challenge.m_id);
        if (!model || index < 0 || static_cast<size_t>(index) >= challenge.m_objectives.size()) return false;
        // Both records are filled in before the reward is banked, so a second press during the
        // banking is refused.
        if (Contains(model->m_claimed, index) || m_claiming.contains({challenge.m_id, index})) return false;
        m_claiming.insert({challenge.m_id, index});
        const Platform::Vector3 centre(static_cast<float>(Platform::Screen::Width()) / 2.0f, static_cast<float>(Platform::Screen::Height()) / 2.0f, 0.0f);
        std::weak_ptr<int> alive = m_alive;
        // The id is copied because the definitions may be read again, and the challenge destroyed,
        // before the callback runs.
        const std::string id = challenge.m_id;
        // Claimed in the frame the reward is banked, so that the record and
        // the balance reach the disk in one write. A reward of 0 or less
        // banks nothing and still counts as claimed.
        model->m_claimed.push_back(index);
        // Keeps the indexes ascending: claiming 1 after 0 and 2 gives 0, 1, 2.
        std::sort(model->m_claimed.begin(), model->m_claimed.end());
        if (m_gameProgressService) m_gameProgressService->RequestSave();
        TopPanelView::BankRewardScreen(challenge.m_objectives[static_cast<size_t>(index)].m_reward, centre, [this, alive, id, index, callback] {
            if (alive.expired()) return;
            m_claiming.erase({id, index});
            if (m_metricsService)
                m_metricsService->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_challengeClaimed,
                                           {{DazudodarUvevoro::MetricsIdentifiers::k_keyItemID, id},
                                            {DazudodarUvevoro::MetricsIdentifiers::k_keyItemName, std::to_string(index)}});
            if (callback) callback();
        });
        return true;
    }

    void ChallengeService::RemoveChallenge(const std::string& id)
    {
        // Removing the same challenge twice does nothing the second time. The definition stays in
        // m_challenges, but once ended and without a model it can no longer be the current
        // challenge.
        if (!GetChallengeModel(id)) return;
        // Listeners are told while the model and the reminders still exist.
        OnChallengeRemoved.Invoke(id);
        // Only this challenge's reminders: the others still end when they end.
        auto ids = m_notificationIDs.find(id);
        if (ids != m_notificationIDs.end())
        {
            if (m_localNotificationService)
                for (int notificationID : ids->second) m_localNotificationService->Cancel(notificationID);
            m_notificationIDs.erase(ids);
        }
        if (m_gameProgressService)
        {
            m_gameProgressService->m_challenges.erase(id);
            m_gameProgressService->RequestSave();
        }
    }
}
