#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "overlay/social/ProfileData.h"
#include "platform/backend/Backend.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    class ConnectionService;
    class LoginService;
    class ProfileService;
    class UserMessageService;

    // The local player's friends: confirmed friends and requests the player
    // sent (one list), requests the player received (a second list), and
    // the ids of friends invited to this game. A refresh reads the back-end's
    // friends list and fetches only the profiles that are new, unconfirmed or
    // older than the caching period; friendship changes go through the
    // back-end's friendship functions. The lists are saved on the device.
    //
    // Friends find each other by the friend code, the back-end player id in
    // groups of four characters (FormatFriendCode, CleanFriendCode).
    //
    // Main thread only. Overlapping refreshes are not merged: the last to
    // finish wins.
    class FriendsService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(FriendsService, "DazudodarUvevoro.FriendsService")

        using ProfileList = std::vector<ProfilePtr>;
        using ListsCallback = std::function<void(const ProfileList& friends, const ProfileList& requests)>;
        using ListCallback = std::function<void(const ProfileList& friends)>;
        using ProfileCallback = std::function<void(const ProfilePtr& profile)>;
        using ResultCallback = std::function<void(bool success)>;

        static constexpr const char* k_keyFriends = "Friends";
        static constexpr const char* k_keyFriendsRequests = "FriendsRequests";
        static constexpr const char* k_keyInvitedFriends = "InvitedFriends";
        static constexpr const char* k_keyFriendID = "friendID";
        static constexpr const char* k_functionMakeFriendRequest = "makeFriendRequest";
        static constexpr const char* k_functionAcceptFriendRequest = "acceptFriendRequest";
        static constexpr const char* k_functionRefuseFriendRequest = "refuseFriendRequest";
        static constexpr const char* k_functionRemoveFriend = "removeFriend";
        static constexpr int k_minFriendCodeLength = 14;
        static constexpr int k_maxFriendCodeLength = 16;
        // Without a settings service; with one, its "FriendCachingHours" when the service starts.
        static constexpr int k_defaultFriendCachingHours = 48;

        // After the two lists were rebuilt from a refresh.
        Platform::Event<> OnFriendsRefreshed;

        FriendsService();
        ~FriendsService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The lists, held ones at once when offline or when the friends list
        // is not empty, not stale and no refresh is forced; else after a refresh.
        void RetrieveFriendsProfile(ListsCallback callback, bool forceRefresh = false);
        // The friends (not the received requests) who play that game.
        void RetrieveFriendsProfile(const std::string& gameID, ListCallback callback, bool forceRefresh = false);
        void RetrieveFriendsProfileForCurrentGame(ListCallback callback, bool forceRefresh = false);
        // The friend of that id after a retrieval; none when the friends list lacks it.
        void RetrieveProfileData(const std::string& playerID, ProfileCallback callback);
        ProfilePtr GetFriendProfile(const std::string& playerID) const;
        bool HasFriendRequests() const { return !m_friendRequests.empty(); }
        ProfileList GetFriendRequests() const { return m_friendRequests; }
        ProfileList GetCachedProfiles() const { return m_friendProfiles; }
        bool IsInvited(const std::string& playerID) const;
        const std::vector<std::string>& GetInvitedFriends() const { return m_invitedFriends; }

        void AddFriend(const std::string& playerID, ResultCallback callback);
        void AcceptFriend(const std::string& playerID, ResultCallback callback);
        void RefuseFriend(const std::string& playerID, ResultCallback callback);
        void RemoveFriend(const std::string& playerID, ResultCallback callback);
        // A game invite through the player messages.
        void SendInvite(const std::string& playerID, ResultCallback callback);

        bool IsDirty() const { return m_dirty; }
        Platform::TimeSpan GetFriendCachingPeriod() const { return m_friendCachingPeriod; }
        void SetFriendCachingPeriod(Platform::TimeSpan period) { m_friendCachingPeriod = period; }

        // --- friend codes ---
        // The id in groups of four, from the front: 16 characters give 4 × 4, 15 give 4, 4, 4, 3.
        static std::string FormatFriendCode(const std::string& playerID);
        // What the player typed: upper case, the letters mistaken for digits
        // as digits, everything after 'F' and every blank removed, regrouped.
        static std::string CleanFriendCode(const std::string& text);
        // The text without white space has 14 to 16 characters.
        static bool IsFriendCodeComplete(const std::string& text);
        // The text without white space: what AddFriend takes.
        static std::string FriendCodeToPlayerID(const std::string& text);

        // --- ISavable: {"Friends", "FriendsRequests", "InvitedFriends"} ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override;

    private:
        struct Refresh;

        void OnFriendsList(const std::shared_ptr<Refresh>& refresh, const std::vector<Platform::BackendFriend>& backendList);
        void OnProfileFetched(const std::shared_ptr<Refresh>& refresh, const Platform::BackendFriend& entry, const ProfilePtr& profile);
        void Complete(const std::shared_ptr<Refresh>& refresh);
        void RefreshProfiles(const ProfileList& workingList);
        // Asks for a connection first; false when still offline.
        void CallCloudScript(const std::string& functionName, const std::string& playerID, ResultCallback callback);
        void CallConnected(const std::string& functionName, const std::string& playerID, ResultCallback callback);
        void Save();

        LoginService* m_loginService = nullptr;
        ProfileService* m_profileService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        UserMessageService* m_userMessageService = nullptr;
        ProfileList m_friendProfiles;
        ProfileList m_friendRequests;
        std::vector<std::string> m_invitedFriends;
        Platform::TimeSpan m_friendCachingPeriod = Platform::TimeSpan(2, 0, 0, 0);
        bool m_dirty = true;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
