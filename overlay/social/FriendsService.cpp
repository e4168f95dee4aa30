/*
 * Keeps two lists of profiles, friends and received requests, and brings them in line with the
 * back-end on demand. A retrieval answers from the held lists or starts a Refresh, which passes
 * through OnFriendsList, OnProfileFetched for the profiles that must be read again, and Complete,
 * where the lists are rebuilt, saved and handed to the caller. Friendship changes run as back-end
 * functions and leave the lists alone; a success sets m_dirty, so that the next online retrieval
 * refreshes. Asynchronous answers hold a weak pointer to m_alive and do nothing once OnUnregister
 * has released it.
 */
#include "overlay/social/FriendsService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayFabExtension.h"
#include "overlay/core/SettingsService.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/ProfileStates.h"
#include "overlay/social/UserMessageFactory.h"
#include "overlay/social/UserMessageIdentifiers.h"
#include "overlay/social/UserMessageService.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <cctype>

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    // One refresh: its own working list, the entries still to fetch and how
    // many the back-end listed.
    struct FriendsService::Refresh
    {
        // May be empty, so it is tested before it is called.
        ListsCallback callback;
        // Starts with the held friends and requests, shrinks in OnFriendsList to the profiles that
        // need no fetch, then grows by one with each answer.
        ProfileList workingList;
        // The target size: OnProfileFetched completes the refresh once workingList has this many
        // profiles.
        size_t backendCount = 0;
        // Set in Complete, so that an answer arriving afterwards cannot rebuild the lists a second
        // time.
        bool completed = false;
    };

    namespace
    {
        // The tags carry the state of a friendship: RefreshProfiles uses them to tell received
        // requests from friends, and OnFriendsList to fetch unconfirmed entries again.
        bool HasTag(const ProfileData& profile, const char* tag)
        {
            const auto& tags = profile.GetTags();
            return std::find(tags.begin(), tags.end(), tag) != tags.end();
        }

        // Reads one saved list. A value that is no array gives an empty list; member serves just
        // the log message.
        FriendsService::ProfileList ReadProfiles(const JsonValue& list, const char* member)
        {
            FriendsService::ProfileList profiles;
            const JsonArray* entries = list.TryArray();
            if (!entries) return profiles;
            for (const JsonValue& entry : *entries)
            {
                auto profile = std::make_shared<ProfileData>();
                // The try block sits inside the loop, so one unreadable profile is logged and
                // skipped while the rest of the list is still read.
                try
                {
                    profile->Deserialize(entry);
                }
                catch (const JsonException& e)
                {
                    Platform::Log::Error(std::string("A saved profile of ") + member + " cannot be read: " + e.what());
                    continue;
                }
                profiles.push_back(std::move(profile));
            }
            return profiles;
        }

        JsonArray WriteProfiles(const FriendsService::ProfileList& profiles)
        {
            JsonArray list;
            list.reserve(profiles.size());
            for (const ProfilePtr& profile : profiles) list.push_back(profile->Serialize());
            return list;
        }
    }

    FriendsService::FriendsService() = default;
    FriendsService::~FriendsService() = default;

    // A service that is absent leaves its pointer null, and the methods test these pointers before
    // use. Without the settings service the caching period is the default of 48 hours.
    void FriendsService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (services && services->HasService<ProfileService>()) m_profileService = services->GetService<ProfileService>();
        if (services && services->HasService<UserMessageService>()) m_userMessageService = services->GetService<UserMessageService>();
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        // Taken once, here: remote settings that arrive later change the next run.
        int hours = k_defaultFriendCachingHours;
        if (services && services->HasService<SettingsService>()) hours = services->GetService<SettingsService>()->FriendCachingHours();
        m_friendCachingPeriod = Platform::TimeSpan::FromHours(hours);
        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void FriendsService::OnUnregister()
    {
        // Releasing the token makes the weak pointers in waiting answers expire, so they return
        // before touching this object. Their callers then get no callback.
        m_alive.reset();
        m_connectionService = nullptr;
        m_profileService = nullptr;
        m_userMessageService = nullptr;
        m_loginService = nullptr;
    }

    void FriendsService::Save()
    {
        // Before the file has been read, a save would drop the invites it records.
        if (m_loaded) CoreFramework::SavableExtension::Save(this);
    }

    void FriendsService::RetrieveFriendsProfile(ListsCallback callback, bool forceRefresh)
    {
        const bool online = m_connectionService && m_connectionService->IsOnline();
        // m_dirty starts true, so the first online retrieval refreshes even when the lists were
        // read from the device. An empty friends list also leads to a refresh, whatever the flag
        // says and even if requests are held.
        if (!online || (!m_friendProfiles.empty() && !m_dirty && !forceRefresh))
        {
            if (callback) callback(m_friendProfiles, m_friendRequests);
            return;
        }
        auto refresh = std::make_shared<Refresh>();
        refresh->callback = std::move(callback);
        // Copied, not moved: the held lists keep answering GetFriendProfile and the other getters
        // until the refresh completes, and stay intact if it fails.
        refresh->workingList = m_friendProfiles;
        refresh->workingList.insert(refresh->workingList.end(), m_friendRequests.begin(), m_friendRequests.end());

        std::weak_ptr<int> alive = m_alive;
        std::function<void(const Platform::BackendReply<std::vector<Platform::BackendFriend>>&)> then =
            [this, alive, refresh](const Platform::BackendReply<std::vector<Platform::BackendFriend>>& done) {
                if (alive.expired()) return;
                // The caller still gets an answer, the lists as held, and m_dirty keeps its value
                // because no refresh took place.
                if (done.IsError())
                {
                    if (refresh->callback) refresh->callback(m_friendProfiles, m_friendRequests);
                    return;
                }
                OnFriendsList(refresh, done.Result());
            };
        // If WhenDone returns false, the caller is answered here with the held lists. The callback
        // was moved into the refresh, so it is reached through it.
        if (!PlayFabExtension::WhenDone(Platform::Backend::Instance().GetFriendsList(), m_alive, then) && refresh->callback)
            refresh->callback(m_friendProfiles, m_friendRequests);
    }

    // Splits the back-end's list into entries that a held profile can stand for and entries to
    // fetch. A kept profile claims exactly one entry, so kept profiles plus fetches equal
    // backendCount, the number OnProfileFetched counts towards. Held profiles without an entry
    // fall out, which is how a removed friend leaves the lists.
    void FriendsService::OnFriendsList(const std::shared_ptr<Refresh>& refresh, const std::vector<Platform::BackendFriend>& backendList)
    {
        refresh->backendCount = backendList.size();
        const Platform::DateTime now = Platform::Time::Now();
        // The back-end's entries by player id, in list order, so that each
        // held profile finds its entry without a walk of the whole list.
        std::unordered_map<std::string_view, std::vector<size_t>> entriesOf;
        entriesOf.reserve(backendList.size());
        // The keys are views into the strings of backendList, which must stay unchanged while the
        // maps are in use.
        for (size_t i = 0; i < backendList.size(); ++i) entriesOf[backendList[i].playerId].push_back(i);
        // Counts the claimed entries of an id. If the back-end lists A, B, A and two fresh
        // profiles of A are held, the first claims entry 0 and the second entry 2, so just B is
        // fetched: 2 kept + 1 fetched = 3.
        std::unordered_map<std::string_view, size_t> nextOf;
        std::vector<bool> fetched(backendList.size(), true);
        ProfileList kept;
        kept.reserve(refresh->workingList.size());
        for (const ProfilePtr& profile : refresh->workingList)
        {
            std::optional<size_t> entry;
            if (auto listed = entriesOf.find(profile->m_playfabID); listed != entriesOf.end())
            {
                size_t& next = nextOf[listed->first];
                if (next < listed->second.size()) entry = listed->second[next];
            }
            // Pending and requested friendships are fetched again however fresh the profile is: a
            // kept profile keeps its old tags, so a request accepted meanwhile would still look
            // unconfirmed.
            const bool unconfirmed = HasTag(*profile, ProfileStates::k_pending) || HasTag(*profile, ProfileStates::k_request);
            // With a period of 48 hours, a profile retrieved on Monday at 10:00 is kept until just
            // before Wednesday at 10:00; at exactly 48 hours the comparison fails and it is
            // fetched.
            if (entry && !unconfirmed && profile->m_lastRetrieved + m_friendCachingPeriod > now)
            {
                ++nextOf[profile->m_playfabID];
                fetched[*entry] = false;
                kept.push_back(profile);
            }
            // Otherwise fetched again, or no longer a friend.
        }
        refresh->workingList = std::move(kept);
        std::vector<Platform::BackendFriend> toFetch;
        for (size_t i = 0; i < backendList.size(); ++i)
            if (fetched[i]) toFetch.push_back(backendList[i]);
        // With nothing to fetch, no answer would come to finish the refresh, so it completes here;
        // an empty back-end list thus empties both lists. Without a profile service the result
        // holds just the kept profiles.
        if (toFetch.empty() || !m_profileService)
        {
            Complete(refresh);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        for (const Platform::BackendFriend& entry : toFetch)
        {
            // The entry is captured by value because toFetch ends with this method, while the
            // shared refresh lives on in the callbacks.
            m_profileService->RetrieveAccountInfo(entry.playerId, [this, alive, refresh, entry](const ProfilePtr& profile) {
                if (!alive.expired()) OnProfileFetched(refresh, entry, profile);
            });
        }
    }

    // Adds one answer to the working list. The answers may come in any order, since just their
    // number decides when the refresh is complete; fetched profiles therefore stand after the kept
    // ones, in order of arrival.
    void FriendsService::OnProfileFetched(const std::shared_ptr<Refresh>& refresh, const Platform::BackendFriend& entry, const ProfilePtr& profile)
    {
        if (refresh->completed) return;
        // A failed read still answers a record with the id, which stays until
        // its caching period runs out.
        profile->m_lastRetrieved = Platform::Time::Now();
        // Must come before Complete, because RefreshProfiles sorts the profiles by these tags.
        profile->SetTags(entry.tags);
        refresh->workingList.push_back(profile);
        if (refresh->workingList.size() >= refresh->backendCount) Complete(refresh);
    }

    // Ends a refresh in a fixed order: the lists are rebuilt and the event goes out, then the
    // stale flag is cleared and the lists are saved. The caller is answered last, when the new
    // state is in place.
    void FriendsService::Complete(const std::shared_ptr<Refresh>& refresh)
    {
        refresh->completed = true;
        RefreshProfiles(refresh->workingList);
        m_dirty = false;
        Save();
        if (refresh->callback) refresh->callback(m_friendProfiles, m_friendRequests);
    }

    // Received requests go to one list; the rest, including pending requests the player sent, go
    // to the other. The event follows the loop, so its handlers do not see half-built lists.
    void FriendsService::RefreshProfiles(const ProfileList& workingList)
    {
        m_friendProfiles.clear();
        m_friendRequests.clear();
        for (const ProfilePtr& profile : workingList)
        {
            if (HasTag(*profile, ProfileStates::k_request)) m_friendRequests.push_back(profile);
            else m_friendProfiles.push_back(profile);
        }
        OnFriendsRefreshed.Invoke();
    }

    // Filters the result of the general retrieval, so the same rules for caching and refreshing
    // apply. Even without a callback the refresh runs and updates the held lists.
    void FriendsService::RetrieveFriendsProfile(const std::string& gameID, ListCallback callback, bool forceRefresh)
    {
        RetrieveFriendsProfile(
            [gameID, callback](const ProfileList& friends, const ProfileList&) {
                ProfileList playing;
                for (const ProfilePtr& profile : friends)
                    if (profile->IsPlaying(gameID)) playing.push_back(profile);
                if (callback) callback(playing);
            },
            forceRefresh);
    }

    // Without game settings the filter runs with an empty game id.
    void FriendsService::RetrieveFriendsProfileForCurrentGame(ListCallback callback, bool forceRefresh)
    {
        const GameSettings* settings = GameSettings::Instance();
        RetrieveFriendsProfile(settings ? settings->m_gameID : std::string(), std::move(callback), forceRefresh);
    }

    // The retrieval is not forced, so the answer may come at once from the held lists. An id known
    // just from a received request gives nullptr.
    void FriendsService::RetrieveProfileData(const std::string& playerID, ProfileCallback callback)
    {
        RetrieveFriendsProfile([playerID, callback](const ProfileList& friends, const ProfileList&) {
            auto found = std::find_if(friends.begin(), friends.end(), [&](const ProfilePtr& profile) { return profile->m_playfabID == playerID; });
            if (callback) callback(found == friends.end() ? nullptr : *found);
        });
    }

    // Searches the held friends without starting a refresh. They include pending requests, so
    // AddFriend, which asks here, turns down an id whose request a refresh has already listed.
    ProfilePtr FriendsService::GetFriendProfile(const std::string& playerID) const
    {
        for (const ProfilePtr& profile : m_friendProfiles)
            if (profile->m_playfabID == playerID) return profile;
        return nullptr;
    }

    bool FriendsService::IsInvited(const std::string& playerID) const
    {
        return std::find(m_invitedFriends.begin(), m_invitedFriends.end(), playerID) != m_invitedFriends.end();
    }

    void FriendsService::AddFriend(const std::string& playerID, ResultCallback callback)
    {
        const std::string ownID = m_loginService ? m_loginService->GetPlayFabID() : std::string();
        // These cases are answered without a call to the back-end. With no login service ownID is
        // empty, which the first test already covers.
        if (playerID.empty() || playerID == ownID || GetFriendProfile(playerID))
        {
            if (callback) callback(false);
            return;
        }
        CallCloudScript(k_functionMakeFriendRequest, playerID, std::move(callback));
    }

    void FriendsService::AcceptFriend(const std::string& playerID, ResultCallback callback)
    {
        CallCloudScript(k_functionAcceptFriendRequest, playerID, std::move(callback));
    }

    void FriendsService::RefuseFriend(const std::string& playerID, ResultCallback callback)
    {
        CallCloudScript(k_functionRefuseFriendRequest, playerID, std::move(callback));
    }

    void FriendsService::RemoveFriend(const std::string& playerID, ResultCallback callback)
    {
        CallCloudScript(k_functionRemoveFriend, playerID, std::move(callback));
    }

    void FriendsService::CallCloudScript(const std::string& functionName, const std::string& playerID, ResultCallback callback)
    {
        if (!m_connectionService)
        {
            if (callback) callback(false);
            return;
        }
        // Offline the connection service first offers to try again.
        std::weak_ptr<int> alive = m_alive;
        m_connectionService->RequestConnect([this, alive, functionName, playerID, callback] {
            if (alive.expired()) return;
            // The state is tested again because being called back is not taken as proof of a
            // connection.
            if (m_connectionService && m_connectionService->IsOnline()) CallConnected(functionName, playerID, callback);
            else if (callback) callback(false);
        });
    }

    void FriendsService::CallConnected(const std::string& functionName, const std::string& playerID, ResultCallback callback)
    {
        JsonDictionary argument;
        // The back-end function receives the id as a JSON object with this one key.
        argument.Set(k_keyFriendID, playerID);
        std::weak_ptr<int> alive = m_alive;
        std::function<void(const Platform::BackendReply<Platform::BackendFunctionResult>&)> then =
            [this, alive, functionName, callback](const Platform::BackendReply<Platform::BackendFunctionResult>& done) {
                if (alive.expired()) return;
                if (done.IsError())
                {
                    Platform::Log::Warning("Error while calling " + functionName + ": " + done.Error().message);
                    if (callback) callback(false);
                    return;
                }
                // Success needs both a reply without error and a function that reports none. A
                // reply that arrives with its result's error set gives false and is not logged
                // here.
                const bool success = !done.Result().error;
                // A change makes the next retrieval refresh; a refused one
                // leaves the lists as they were, and as stale as they were.
                if (success) m_dirty = true;
                if (callback) callback(success);
            };
        auto reply = Platform::Backend::Instance().ExecuteFunction(functionName, JsonWrapper::Serialize(argument), true);
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
    }

    // The invite is built before anything is sent. With no factory, no invite or no message
    // service the callback gets false at once.
    void FriendsService::SendInvite(const std::string& playerID, ResultCallback callback)
    {
        auto* factory = CoreFramework::GlobalDirector::HasInstance() ? CoreFramework::GlobalDirector::Factory<UserMessageFactory>() : nullptr;
        std::optional<JsonDictionary> invite = factory ? factory->CreateGameInvite() : std::nullopt;
        if (!invite || !m_userMessageService)
        {
            if (callback) callback(false);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_userMessageService->SendMessage(playerID, UserMessageIdentifiers::k_typeInvite, std::move(*invite), [this, alive, playerID, callback](bool success) {
            if (alive.expired()) return;
            if (success)
            {
                // Recorded after a successful send, so a failed one does not make IsInvited true;
                // the save lets the record outlast this run.
                m_invitedFriends.push_back(playerID);
                Save();
            }
            if (callback) callback(success);
        });
    }

    std::string FriendsService::FormatFriendCode(const std::string& playerID)
    {
        std::string code = playerID;
        // Up to four characters need no blank. The test also covers an empty id, for which size()
        // - 1 would wrap round to a huge index.
        if (code.size() < 5) return code;
        // Works from the back, so that an inserted blank does not shift the positions still to
        // come. 16 characters get blanks at 12, 8 and 4, which makes 19 in all.
        for (size_t i = code.size() - 1; i >= 4; --i)
            if (i % 4 == 0) code.insert(i, 1, ' ');
        return code;
    }

    std::string FriendsService::CleanFriendCode(const std::string& text)
    {
        // For example, "q1s9 ab" becomes "0159AB" and is returned as "0159 AB". Blanks are dropped
        // and set anew, so cleaning a cleaned code again changes nothing.
        std::string cleaned;
        cleaned.reserve(text.size());
        for (char c : text)
        {
            char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // The letters must be replaced before the filter below, which would otherwise drop
            // them, since they come after 'F'.
            switch (upper)
            {
            case 'O':
            case 'Q': upper = '0'; break;
            case 'L':
            case 'I': upper = '1'; break;
            case 'S': upper = '5'; break;
            case 'T': upper = '7'; break;
            default: break;
            }
            // Compared as unsigned, so that bytes above 127, as in UTF-8 text, are dropped too; as
            // negative char values they would pass.
            if (static_cast<unsigned char>(upper) > 'F' || upper == ' ') continue;
            cleaned.push_back(upper);
        }
        return FormatFriendCode(cleaned);
    }

    // Undoes the grouping of FormatFriendCode but changes no letters. The cast is needed because
    // isspace is undefined for negative values.
    std::string FriendsService::FriendCodeToPlayerID(const std::string& text)
    {
        std::string id;
        for (char c : text)
            if (!std::isspace(static_cast<unsigned char>(c))) id.push_back(c);
        return id;
    }

    // Judges the length alone, not the characters. "0123 4567 89AB CD" is 17 characters long but
    // counts as 14, and so is complete.
    bool FriendsService::IsFriendCodeComplete(const std::string& text)
    {
        const size_t length = FriendCodeToPlayerID(text).size();
        return length >= static_cast<size_t>(k_minFriendCodeLength) && length <= static_cast<size_t>(k_maxFriendCodeLength);
    }

    // Neither m_dirty nor the caching period is saved.
    JsonValue FriendsService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyFriends, WriteProfiles(m_friendProfiles));
        data.Set(k_keyFriendsRequests, WriteProfiles(m_friendRequests));
        data.Set(k_keyInvitedFriends, JsonWrapper::SerializeListOfTypes(m_invitedFriends));
        return data;
    }

    void FriendsService::Deserialize(const JsonValue& data)
    {
        const JsonDictionary* object = data.TryObject();
        if (!object) return;
        // A missing key leaves its list as it was, while a key whose value is no array empties it.
        if (const JsonValue* friends = object->Find(k_keyFriends)) m_friendProfiles = ReadProfiles(*friends, k_keyFriends);
        if (const JsonValue* requests = object->Find(k_keyFriendsRequests)) m_friendRequests = ReadProfiles(*requests, k_keyFriendsRequests);
        if (const JsonValue* invited = object->Find(k_keyInvitedFriends))
        {
            // Unreadable invites are logged and the ids held before stay; the two profile lists
            // read above are not affected.
            try
            {
                m_invitedFriends = JsonWrapper::AsList<std::string>(*invited);
            }
            catch (const JsonException& e)
            {
                Platform::Log::Error(std::string("The saved invites cannot be read: ") + e.what());
            }
        }
        m_loaded = true;
    }

    // With m_loaded false, Save writes nothing, so the emptied lists do not replace the saved
    // ones.
    void FriendsService::Clear()
    {
        m_friendProfiles.clear();
        m_friendRequests.clear();
        m_invitedFriends.clear();
        m_loaded = false;
    }
}
