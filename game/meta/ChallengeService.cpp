#include "game/meta/ChallengeService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ChallengeModel.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/NotificationCategories.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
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
    }

    void ChallengeService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_connectionService = CoreFramework::FindService<DazudodarUvevoro::ConnectionService>(services);
        m_serverDataService = CoreFramework::FindService<DazudodarUvevoro::ServerDataService>(services);
        m_localNotificationService = CoreFramework::FindService<DazudodarUvevoro::LocalNotificationService>(services);
        m_gameProgressService = CoreFramework::FindService<GameProgressService>(services);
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
        m_alive.reset();
        m_popupService = nullptr;
        m_connectionService = nullptr;
        m_serverDataService = nullptr;
        m_localNotificationService = nullptr;
        m_gameProgressService = nullptr;
    }

    void ChallengeService::RetrieveChallenges()
    {
        if (m_localNotificationService) m_localNotificationService->Cancel(NotificationCategories::k_challenge);
        if (!m_serverDataService) return;
        std::weak_ptr<int> alive = m_alive;
        // A failed request leaves this run without challenges; the saved progress stays.
        m_serverDataService->RetrieveTitleData(k_keyChallenges, [this, alive](const CoreFramework::Json::JsonDictionary* challenges) {
            if (alive.expired()) return;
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
        const CoreFramework::Json::JsonDictionary none;
        const CoreFramework::Json::JsonDictionary& definitions = challenges ? *challenges : none;
        if (m_gameProgressService)
        {
            // Progress of a challenge the server no longer lists is dropped.
            auto& models = m_gameProgressService->m_challenges;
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
                if (m_gameProgressService) m_gameProgressService->m_challenges.try_emplace(id);
                const Platform::TimeSpan left = challenge.m_endDate - Platform::Time::Now();
                const Platform::TimeSpan hourBefore = left - Platform::TimeSpan(1, 0, 0);
                const Platform::TimeSpan dayBefore = left - Platform::TimeSpan(1, 0, 0, 0);
                if (m_localNotificationService && hourBefore > Platform::TimeSpan::Zero())
                {
                    const std::string title = TitleOf(challenge.m_type);
                    const std::string body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationChallengeBody);
                    m_localNotificationService->ScheduleNotification(NotificationCategories::k_challenge, hourBefore, title, body);
                    if (dayBefore > Platform::TimeSpan::Zero())
                        m_localNotificationService->ScheduleNotification(NotificationCategories::k_challenge, dayBefore, title, body);
                }
            }
            m_challenges.push_back(std::move(challenge));
        }
    }

    void ChallengeService::LogProgress(const std::string& type, int32_t amount)
    {
        if (!m_gameProgressService) return;
        for (const ChallengeData& challenge : m_challenges)
        {
            if (challenge.m_type != type || !challenge.IsActive()) continue;
            ChallengeModel& model = m_gameProgressService->m_challenges[challenge.m_id];
            model.m_progress += amount;
            m_gameProgressService->RequestSave();
            for (size_t i = 0; i < challenge.m_objectives.size(); ++i)
            {
                const int32_t index = static_cast<int32_t>(i);
                if (std::find(model.m_claimed.begin(), model.m_claimed.end(), index) != model.m_claimed.end()) continue;
                if (model.m_progress < challenge.m_objectives[i].m_target) continue;
                if (std::find(model.m_notified.begin(), model.m_notified.end(), index) != model.m_notified.end()) continue;
                model.m_notified.push_back(index);
                if (!m_popupService) continue;
                if (CoreFramework::PopupView* toast = m_popupService->QueueToastPopup(k_toastChallenge))
                    toast->SetBodyText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_challengeObjDone, TitleOf(challenge.m_type)));
            }
        }
    }

    const ChallengeData* ChallengeService::GetChallengeData(const std::string& id) const
    {
        auto found = std::find_if(m_challenges.begin(), m_challenges.end(), [&](const ChallengeData& c) { return c.m_id == id; });
        return found == m_challenges.end() ? nullptr : &*found;
    }

    ChallengeModel* ChallengeService::GetChallengeModel(const std::string& id) const
    {
        if (!m_gameProgressService) return nullptr;
        auto found = m_gameProgressService->m_challenges.find(id);
        return found == m_gameProgressService->m_challenges.end() ? nullptr : &found->second;
    }

    void ChallengeService::RequestCurrentChallengePopup(Platform::Action callback)
    {
        if (callback) callback();
    }
}
