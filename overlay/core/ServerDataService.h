#pragma once

#include "framework/data/ISavable.h"
#include "framework/data/JsonValue.h"
#include "overlay/core/ConnectedService.h"
#include "overlay/core/DataContainer.h"
#include "overlay/core/PlayfabFileUploader.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CoreFramework
{
    class SaveService;
}

namespace DazudodarUvevoro
{
    class CloudScriptService;
    class ConnectionService;
    class LoginService;

    // One side of an account-clash choice: the account's name and a short
    // text with its achievement points and trophies.
    class AccountClashData
    {
    public:
        static constexpr const char* k_accountInfoFormat = "AP: {0}\nTrophies: {1}";

        explicit AccountClashData(std::string displayName = "");

        // Fills the name and the info text from the account's cross-game data
        // and cross-game bank (either may be missing); the trophies are those
        // of the game `gameID`.
        void Deserialize(const CoreFramework::Json::JsonDictionary* globalData, const CoreFramework::Json::JsonDictionary* bankData,
                         const std::string& gameID);

        std::string m_displayName;
        std::string m_accountInfo;
    };

    // The single gateway to the player's data on the back-end: the cross-game
    // data ("GlobalData.json" of the master player entity), this game's user
    // data ("UserData.json" of the title player entity), title data and
    // publisher data. Each is cached in memory and in this service's save file.
    //
    // Reads are answered from a clean cache; a dirty or empty data set is
    // fetched first. Reads hand out the cached objects themselves: the
    // pointer a callback receives is valid during the callback, until the
    // callback writes to the store; keep a copy of what is needed later. Writes
    // replace one key of the user or global cache at once and upload the
    // whole file later, 1 s after the first request of a run and 20 s after
    // later ones. The device's copy wins over the server's, except that a
    // data set with no copy of the server's file yet uploads nothing until
    // it has been fetched once.
    //
    // An upload sends only what the cache file on the device holds: the data
    // is copied when the upload starts, the cache file is saved with that
    // state, and the upload waits until the save writer has written it. So a
    // process killed at any moment restarts with a cache file at least as new
    // as anything the back-end has, and its upload never takes the server's
    // copy back. Each write is answered by the first upload that carries it.
    //
    // Main thread only; the cache record handed to the save writer is a copy.
    class ServerDataService : public ConnectedService, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(ServerDataService, "DazudodarUvevoro.ServerDataService")

        using Dictionary = CoreFramework::Json::JsonDictionary;
        // The data set or keyed value; null for a value that is not an object.
        using DataCallback = std::function<void(const Dictionary* data)>;
        using ErrorCallback = std::function<void()>;
        using ResultCallback = std::function<void(bool success)>;
        using ClashCallback = std::function<void(const AccountClashData& current, const AccountClashData& other)>;
        // The result object of "getGlobalBank", an empty object on failure.
        using BankCallback = std::function<void(const Dictionary& bank)>;

        static constexpr const char* k_masterAccount = "master_player_account";
        static constexpr const char* k_titleAccount = "title_player_account";
        static constexpr const char* k_keyUserData = "UserData";
        static constexpr const char* k_keyUserDataUpdate = "UserUpdate";
        // Beside "UserUpdate": the user cache holds no copy of the server's
        // file yet, so it is fetched before anything is uploaded.
        static constexpr const char* k_keyUserDataFetchFirst = "UserFetchFirst";
        static constexpr const char* k_keyGlobalData = "GlobalData";
        static constexpr const char* k_keyGlobalDataUpdate = "GlobalUpdate";
        static constexpr const char* k_keyGlobalDataFetchFirst = "GlobalFetchFirst";
        static constexpr const char* k_keyTitleData = "TitleData";
        static constexpr const char* k_keyPublisherData = "PublisherData";
        static constexpr const char* k_globalFileName = "GlobalData.json";
        static constexpr const char* k_userFileName = "UserData.json";
        static constexpr const char* k_getGlobalBankFunction = "getGlobalBank";
        static constexpr const char* k_policyResourceFormat = "pfrn:data--master_player_account!{0}/Profile/Files/GlobalData.json";
        static constexpr const char* k_textAccountClashCurrent = "AccountClashCurrent";
        static constexpr const char* k_textAccountClashOther = "AccountClashOther";

        // Fires once when the cache is loaded and no user-data fetch runs; then cleared.
        Platform::Event<> OnDataReady;

        ServerDataService();
        ~ServerDataService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        void ServiceUpdate() override;

        // --- reads of the player's own data ---
        void RetrievePlayerUserData(DataCallback callback, ErrorCallback callbackError = {});
        void RetrievePlayerGlobalData(DataCallback callback, ErrorCallback callbackError = {});
        void RetrieveTitleData(DataCallback callback, ErrorCallback callbackError = {});
        // The value under the key read as an object: an absent key gives an
        // empty object, a value that is not an object gives null.
        void RetrievePlayerUserData(const std::string& key, DataCallback callback, ErrorCallback callbackError = {});
        void RetrievePlayerGlobalData(const std::string& key, DataCallback callback, ErrorCallback callbackError = {});
        void RetrieveTitleData(const std::string& key, DataCallback callback, ErrorCallback callbackError = {});
        void RetrievePublisherData(const std::string& key, DataCallback callback, ErrorCallback callbackError = {});

        // --- reads of another player's data, never cached ---
        void RetrieveUserData(const std::string& playerID, DataCallback callback, ErrorCallback callbackError = {});
        void RetrieveUserData(const std::string& playerID, const std::string& key, DataCallback callback, ErrorCallback callbackError = {});
        void RetrieveGlobalData(const std::string& playerID, DataCallback callback, ErrorCallback callbackError = {});
        void RetrieveGlobalData(const std::string& playerID, const std::string& key, DataCallback callback, ErrorCallback callbackError = {});

        // --- writes ---
        // Replaces the key in the cache at once and asks for an upload;
        // `callback` gets the result of the next upload of that data set.
        void UpdateUserData(const std::string& key, Dictionary value, ResultCallback callback = {});
        void UpdateGlobalData(const std::string& key, Dictionary value, ResultCallback callback = {});

        // --- cache control ---
        void SetUserCacheDirty();
        void SetGlobalCacheDirty();
        void SetTitleCacheDirty();
        void SetPublisherCacheDirty();

        // --- other operations ---
        // Makes the player's cross-game file readable by every player.
        void InitialisePolicy(ResultCallback callback);
        void RequestClashingAccountsData(ClashCallback callback, ErrorCallback callBackError);
        void RetrievePlayerGlobalBank(BankCallback callback);
        void RetrieveGlobalBank(const std::string& playerID, BankCallback callback);
        // Stores the name with the master player id appended.
        void UpdateTitleDisplayName(const std::string& name, ResultCallback callback);
        void UpdateTitleAvatarURL(const std::string& avatarURL, ResultCallback callback);
        // Writes the cache file at the next update (at most once per frame).
        void SaveData() { m_saveRequested = true; }
        // Whether the user-data write of that number (DataContainer::LastWrite)
        // is in a cache file the save writer has written; true without a save service.
        bool IsUserWriteOnDisk(uint64_t write);

        // --- ISavable ---
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;
        void Clear() override;

        // --- state ---
        DataContainer& UserContainer() { return m_userData; }
        DataContainer& GlobalContainer() { return m_globalData; }
        DataContainer& TitleContainer() { return m_titleData; }
        DataContainer& PublisherContainer() { return m_publisherData; }
        const PlayfabFileUploader& UserUploader() const { return m_titleFileUploader; }
        const PlayfabFileUploader& GlobalUploader() const { return m_globalFileUploader; }
        const std::vector<std::string>& PublisherKeys() const { return m_publisherKeys; }
        bool IsSaveRequested() const { return m_saveRequested; }

    private:
        void OnLoggedIn();
        void OnPlayfabIDChanged(const std::string& id);
        void OnTitleAccountIDChanged(const std::string& id);
        // The container's upload operations.
        void UpdateUserData(DataContainer::ResultCallback callback);
        void UpdateGlobalData(DataContainer::ResultCallback callback);
        void Upload(PlayfabFileUploader& uploader, DataContainer& container, const char* entityType, DataContainer::ResultCallback callback);
        // The uploaders' hook: the container's data is being copied for an
        // upload; saves the cache file with it and answers the test of its write.
        std::optional<PlayfabFileUploader::WrittenTest> TakeForUpload(DataContainer& container);
        // Queues the cache file now; false when it could not be.
        bool SaveCacheFile();
        // Downloads by player id (also the containers' fetches).
        void RetrieveDataForUser(const std::optional<std::string>& playerID, DataContainer::SuccessCallback callback, ErrorCallback callbackError);
        void RetrieveGlobalDataForUser(const std::optional<std::string>& playerID, DataContainer::SuccessCallback callback,
                                       ErrorCallback callbackError);
        void RetrieveDataForTitle(DataContainer::SuccessCallback callback, ErrorCallback callbackError);
        void RetrieveGlobalDataForTitle(DataContainer::SuccessCallback callback, ErrorCallback callbackError);
        void RetrieveWhole(DataContainer& container, DataCallback callback, ErrorCallback callbackError);
        void AnswerFromCache(DataContainer& container);
        std::string Localise(const std::string& key) const;

        CoreFramework::SaveService* m_saveService = nullptr;
        ConnectionService* m_connectionService = nullptr;
        CloudScriptService* m_cloudScriptService = nullptr;
        LoginService* m_loginService = nullptr;
        DataContainer m_publisherData;
        DataContainer m_titleData;
        DataContainer m_globalData;
        DataContainer m_userData;
        PlayfabFileUploader m_globalFileUploader;
        PlayfabFileUploader m_titleFileUploader;
        std::vector<std::string> m_publisherKeys;
        bool m_saveRequested = false;
        // The job of the newest cache file this service queued, and the saves
        // not yet known to be written: (user-data write, job).
        uint64_t m_cacheFileJob = 0;
        std::deque<std::pair<uint64_t, uint64_t>> m_unwrittenSaves;
        uint64_t m_userWriteOnDisk = 0;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
