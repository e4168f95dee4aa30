/*
 * Keeps one best-score record per configured statistic, posts raised scores to the back-end and
 * reads ranked listings from it. SetNewScore updates a record and queues its index; ServiceUpdate
 * takes the front of the queue, one post at a time, and OnPosted either removes the entry or sets
 * a delay before the next try. The records are saved after a change and restored by position and
 * name, which puts unposted scores back in the queue. OnCompleteInitialisation must have created
 * the records before scores or saved data can be taken in.
 */
#include "overlay/social/LeaderboardService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayFabExtension.h"
#include "overlay/social/ProfileService.h"
#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    namespace
    {
        // Removes the occurrences of a part from a text: "MiaA1" without "A1" gives "Mia".
        std::string WithoutAll(std::string text, const std::string& part)
        {
            // An empty part is found at every position and erases nothing, so the loop below would
            // not end.
            if (part.empty()) return text;
            // The search goes on from the place of the erasure, where the following text has moved
            // up. A match that forms across the seam stays: "aabb" without "ab" gives "ab".
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
            return text;
        }
    }

    LeaderboardService::LeaderboardService() = default;
    LeaderboardService::~LeaderboardService() = default;

    void LeaderboardService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        // Each service is optional here: its pointer stays null when the supplier lacks it, and
        // the code using it checks for that.
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (services && services->HasService<ProfileService>()) m_profileService = services->GetService<ProfileService>();
        m_leaderboards.clear();
        m_leaderboardPostQueue.clear();
        if (GameSettings* settings = GameSettings::Instance())
            for (const std::string& name : settings->LeaderboardNames())
            {
                LeaderboardData record;
                record.SetName(name);
                m_leaderboards.push_back(std::move(record));
            }
        // Comes after the records are named, because Deserialize only fills records that already
        // exist and compares their names.
        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void LeaderboardService::OnUnregister()
    {
        // Expires the weak copies in requests under way, so a reply arriving after this no longer
        // reaches the service.
        m_alive.reset();
        m_connectionService = nullptr;
        m_loginService = nullptr;
        m_profileService = nullptr;
    }

    std::string LeaderboardService::GetLeaderboardName(int leaderboardIndex) const
    {
        if (leaderboardIndex < 0 || static_cast<size_t>(leaderboardIndex) >= m_leaderboards.size())
        {
            // An index out of range is answered with an empty name, which the leaderboard page
            // takes as having no statistic.
            Platform::Log::Warning("LeaderboardService: no statistic at position " + std::to_string(leaderboardIndex) + " of " +
                                   std::to_string(m_leaderboards.size()) + " configured");
            return {};
        }
        return m_leaderboards[static_cast<size_t>(leaderboardIndex)].m_leaderboardName;
    }

    // The pointers lead into the record list itself, so they hold only until that list is refilled
    // or cleared.
    std::vector<const LeaderboardData*> LeaderboardService::GetPostQueue() const
    {
        std::vector<const LeaderboardData*> queue;
        for (size_t index : m_leaderboardPostQueue)
            if (index < m_leaderboards.size()) queue.push_back(&m_leaderboards[index]);
        return queue;
    }

    void LeaderboardService::SetNewScore(const std::string& leaderboardName, int32_t score)
    {
        auto found = std::find_if(m_leaderboards.begin(), m_leaderboards.end(),
                                  [&](const LeaderboardData& record) { return record.m_leaderboardName == leaderboardName; });
        // A statistic that is not configured is ignored; no record is made for it.
        if (found == m_leaderboards.end()) return;
        found->SetValue(score);
        if (!found->ShouldPost()) return;
        // The queue holds positions rather than pointers, so an entry can be checked against the
        // list's size after the list has changed.
        m_leaderboardPostQueue.push_back(static_cast<size_t>(found - m_leaderboards.begin()));
        Save();
    }

    void LeaderboardService::ServiceUpdate()
    {
        // Nothing moves while offline or while a post is under way, and the retry delay does not
        // run down either.
        if (m_leaderboardPostQueue.empty() || !m_connectionService || !m_connectionService->IsOnline() || m_postInProgress) return;
        if (m_postDelay > 0)
        {
            m_postDelay -= Platform::Time::DeltaTime();
            return;
        }
        const size_t index = m_leaderboardPostQueue.front();
        // Such an entry points at a record that is gone; it is dropped so that it cannot block
        // those behind it.
        if (index >= m_leaderboards.size())
        {
            m_leaderboardPostQueue.erase(m_leaderboardPostQueue.begin());
            return;
        }
        PostScore(m_leaderboards[index]);
    }

    void LeaderboardService::PostScore(LeaderboardData& record)
    {
        // The record's position is worked out from its address, so the argument must be an element
        // of the record list.
        const auto index = static_cast<size_t>(&record - m_leaderboards.data());
        if (index >= m_leaderboards.size()) return;
        m_postInProgress = true;
        // Without a profile nothing is sent. The entry stays at the front and is tried again once
        // the delay has run down.
        if (!m_profileService || !m_profileService->HasProfile())
        {
            m_postInProgress = false;
            m_postDelay = k_postDelayTime;
            return;
        }
        // The reply captures the index and not the record, since the list may be cleared before it
        // arrives; OnPosted checks the index again.
        std::weak_ptr<int> alive = m_alive;
        std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then = [this, alive, index](const Platform::BackendReply<Platform::BackendEmpty>& reply) {
            if (alive.expired()) return;
            if (reply.IsError()) Platform::Log::Warning("LeaderboardService: the score was not posted - " + reply.Error().message);
            OnPosted(index, !reply.IsError());
        };
        // When no request could be started, the failure is reported here; otherwise the
        // in-progress flag would stay set and block later posts.
        if (!PlayFabExtension::WhenDone(Platform::Backend::Instance().UpdatePlayerStatistics({{record.m_leaderboardName, record.m_value}}), m_alive, then))
            OnPosted(index, false);
    }

    void LeaderboardService::OnPosted(size_t recordIndex, bool success)
    {
        m_postInProgress = false;
        if (!success)
        {
            // The queue is left as it is, so the same entry is at the front for the next try.
            m_postDelay = k_postDelayTime;
            return;
        }
        // Only the first entry for this record goes. One that SetNewScore added while the post was
        // under way stays, and ServiceUpdate posts the record again with its value at that time.
        if (auto first = std::find(m_leaderboardPostQueue.begin(), m_leaderboardPostQueue.end(), recordIndex); first != m_leaderboardPostQueue.end())
            m_leaderboardPostQueue.erase(first);
        if (recordIndex < m_leaderboards.size()) m_leaderboards[recordIndex].PostSuccess();
        Save();
    }

    // Splits the type into two independent flags: GlobalTop10 sets neither, FriendsPlayerSurround
    // sets both. The callback gets the listing with its title, or two empty values on failure.
    void LeaderboardService::RetrieveLeaderboard(LeaderboardType type, const std::string& leaderboardName, const std::string& leaderboardTitle,
                                                 ListingCallback callback)
    {
        Platform::BackendLeaderboardRequest request;
        request.statisticName = leaderboardName;
        request.maxResults = k_listingSize;
        request.friendsOnly = type == LeaderboardType::FriendsTop10 || type == LeaderboardType::FriendsPlayerSurround;
        request.aroundPlayer = type == LeaderboardType::GlobalPlayerSurround || type == LeaderboardType::FriendsPlayerSurround;
        std::weak_ptr<int> alive = m_alive;
        std::function<void(const Platform::BackendReply<std::vector<Platform::BackendLeaderboardEntry>>&)> then =
            [this, alive, leaderboardTitle, callback](const Platform::BackendReply<std::vector<Platform::BackendLeaderboardEntry>>& reply) {
                if (alive.expired()) return;
                if (reply.IsError())
                {
                    Platform::Log::Warning("LeaderboardService: the listing could not be read - " + reply.Error().message);
                    if (callback) callback(std::nullopt, std::nullopt);
                    return;
                }
                // The last listing read is kept in the member; a failed read leaves it unchanged.
                m_leaderboardListings = ParseLeaderboard(reply.Result());
                if (callback) callback(m_leaderboardListings, leaderboardTitle);
            };
        // Covers a request that could not be started, so that the caller still gets its failure
        // answer.
        if (!PlayFabExtension::WhenDone(Platform::Backend::Instance().GetLeaderboard(request), m_alive, then) && callback)
            callback(std::nullopt, std::nullopt);
    }

    LeaderboardService::Listings LeaderboardService::ParseLeaderboard(const std::vector<Platform::BackendLeaderboardEntry>& entries)
    {
        Listings listings;
        listings.reserve(entries.size());
        for (const Platform::BackendLeaderboardEntry& entry : entries)
        {
            // A value of zero counts as no score. Values of 50, 20 and 0 give two listings, and a
            // board of zeros alone gives an empty one, for which the page shows its empty object.
            if (entry.value == 0) continue;
            LeaderboardListing listing;
            listing.m_playfabID = entry.playerId;
            listing.m_displayName = WithoutAll(entry.displayName, entry.playerId);
            listing.m_statValue = entry.value;
            // The back-end's position is kept rather than counted anew, so a skipped entry does
            // not shift the others.
            listing.m_position = entry.position;
            listings.push_back(std::move(listing));
        }
        return listings;
    }

    void LeaderboardService::Save() { CoreFramework::SavableExtension::Save(this); }

    JsonValue LeaderboardService::Serialize() const
    {
        JsonArray records;
        records.reserve(m_leaderboards.size());
        // The order of the records matters: Deserialize matches them by position.
        for (const LeaderboardData& record : m_leaderboards) records.push_back(record.Serialize());
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyLeaderboards, std::move(records));
        return data;
    }

    void LeaderboardService::Deserialize(const JsonValue& data)
    {
        if (const JsonArray* saved = JsonWrapper::GetValue(data, k_keyLeaderboards).TryArray())
        {
            // Runs to the shorter of the two lists; configured records beyond the saved ones keep
            // their starting values.
            for (size_t i = 0; i < saved->size() && i < m_leaderboards.size(); ++i)
            {
                // Reading into a fresh record means one that fails half-way leaves the configured
                // record untouched, and the loop goes on with the next.
                LeaderboardData record;
                try
                {
                    record.Deserialize((*saved)[i]);
                }
                catch (const JsonException& e)
                {
                    Platform::Log::Error("LeaderboardService: the saved record " + std::to_string(i) + " cannot be read: " + e.what());
                    continue;
                }
                // A record saved under another name, or at another place, belongs to another configuration.
                if (record.m_leaderboardName != m_leaderboards[i].m_leaderboardName) continue;
                m_leaderboards[i] = std::move(record);
                // Puts a score that was saved before it could be posted back in the queue, so it
                // goes out in this run.
                if (m_leaderboards[i].ShouldPost()) m_leaderboardPostQueue.push_back(i);
            }
        }
        // Set even when the data holds no array of records.
        m_loaded = true;
    }

    void LeaderboardService::Clear()
    {
        m_leaderboardListings.clear();
        m_leaderboardPostQueue.clear();
        // The records go too, not just their values: until OnCompleteInitialisation fills the list
        // again, SetNewScore finds no statistic and GetLeaderboardName returns an empty name.
        m_leaderboards.clear();
        m_loaded = false;
    }
}
