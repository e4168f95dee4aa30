/*
 * Keeps caches of the player's title file (m_userData), the player's global file, the title data
 * and the publisher data, and mirrors them in a file on the device. A read the cache cannot answer
 * marks its container as requested; ServiceUpdate lets the containers work through functions set
 * in OnLoggedIn, or answers from the cache while there is no login. Writes go to a container and
 * leave through one of two uploaders, which wait for the cache file that holds the same state.
 * Deserialize has to set m_loaded before ServiceUpdate answers offline, uploads or saves.
 */
#include "overlay/core/ServerDataService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/CloudScriptService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/PlayFabExtension.h"
#include "overlay/core/PlayfabFileDownloader.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    namespace Json = CoreFramework::Json;
    using Json::JsonDictionary;
    using Json::JsonValue;

    namespace
    {
        const JsonDictionary& EmptyObject()
        {
            // Static, so that the reference and the pointers made from it stay valid after the
            // call.
            static const JsonDictionary empty;
            return empty;
        }

        // The value under the key read as an object: an absent key gives an
        // empty object, a value that is not an object gives null.
        const JsonDictionary* KeyedValue(const JsonDictionary* data, const std::string& key)
        {
            // No data at all is treated like an absent key, so a keyed reader gets null only when
            // the key holds something other than an object.
            const JsonValue* value = data ? data->Find(key) : nullptr;
            if (!value) return &EmptyObject();
            return value->TryObject();
        }

        // Adapts a reader of one key to the callbacks for whole objects. The key and the callback
        // are stored in the lambda, because the answer may come long after the caller's arguments
        // are gone.
        ServerDataService::DataCallback Keyed(const std::string& key, ServerDataService::DataCallback callback)
        {
            return [key, callback = std::move(callback)](const JsonDictionary* data) {
                if (callback) callback(KeyedValue(data, key));
            };
        }

        // The title and publisher data: every value is JSON text.
        JsonDictionary ParseValues(const Platform::BackendData& data)
        {
            JsonDictionary parsed;
            for (const auto& [key, text] : data) parsed.Set(key, Json::JsonWrapper::Deserialize(text));
            return parsed;
        }

        // Takes either integer width; a value of any other kind counts as 0.
        int64_t IntegerOf(const JsonValue& value)
        {
            if (const int64_t* number = value.TryLong()) return *number;
            if (const int32_t* number = value.TryInt()) return *number;
            return 0;
        }
    }

    AccountClashData::AccountClashData(std::string displayName) : m_displayName(std::move(displayName)) {}

    // Builds the name and the summary line of one account. With Name empty and PlayfabID "X1" the
    // name becomes X1; with neither, the one given to the constructor stays. Three entries under
    // Achievements and an AP of 250 give 250 points and 3 trophies. Null arguments are allowed and
    // count as 0.
    void AccountClashData::Deserialize(const JsonDictionary* globalData, const JsonDictionary* bankData, const std::string& gameID)
    {
        int64_t trophies = 0;
        const JsonValue* profile = globalData ? globalData->Find("Profile") : nullptr;
        if (profile)
        {
            const std::string* name = (*profile)["Name"].TryString();
            const std::string* playerID = (*profile)["PlayfabID"].TryString();
            std::string displayName = name && !name->empty() ? *name : (playerID ? *playerID : "");
            if (!displayName.empty()) m_displayName = displayName;
            // The game's achievements are looked up only for an account that has a profile;
            // without one the trophies stay 0.
            if (const JsonValue* game = globalData->Find(gameID))
            {
                if (const Json::JsonArray* unlocked = (*game)["Achievements"].TryArray()) trophies = static_cast<int64_t>(unlocked->size());
            }
        }
        int64_t points = bankData ? IntegerOf(bankData->Get("AP")) : 0;
        m_accountInfo = CoreFramework::StringFormat::Format(k_accountInfoFormat, points, trophies);
    }

    ServerDataService::ServerDataService()
    {
        // The save hook is there from the start, so that writes made before
        // the first login also reach the cache file.
        for (DataContainer* container : {&m_publisherData, &m_titleData, &m_globalData, &m_userData})
            container->SaveData = [this] { SaveData(); };
        // Each uploader gets the container it carries, so that the right one is marked when the
        // copy is taken.
        m_titleFileUploader.SetDataTaken([this] { return TakeForUpload(m_userData); });
        m_globalFileUploader.SetDataTaken([this] { return TakeForUpload(m_globalData); });
    }

    ServerDataService::~ServerDataService() = default;

    void ServerDataService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<CoreFramework::SaveService>()) m_saveService = services->GetService<CoreFramework::SaveService>();
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (services && services->HasService<CloudScriptService>()) m_cloudScriptService = services->GetService<CloudScriptService>();
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (m_loginService)
        {
            // The login may complete after this service has been unregistered. OnUnregister resets
            // m_alive, and the expired pointer then stops the callback before it touches the
            // containers.
            std::weak_ptr<int> alive = m_alive;
            m_loginService->CallWhenConnected([this, alive] {
                if (!alive.expired()) OnLoggedIn();
            });
            m_loginService->OnPlayfabIDChanged.Add(this, &ServerDataService::OnPlayfabIDChanged);
            m_loginService->OnTitleAccountIDChanged.Add(this, &ServerDataService::OnTitleAccountIDChanged);
        }
        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void ServerDataService::OnUnregister()
    {
        if (m_loginService)
        {
            m_loginService->OnPlayfabIDChanged.Remove(this, &ServerDataService::OnPlayfabIDChanged);
            m_loginService->OnTitleAccountIDChanged.Remove(this, &ServerDataService::OnTitleAccountIDChanged);
        }
        // Besides the login callback, this ends the pending upload answers and the steps of a
        // clash request, which test the same pointer.
        m_alive.reset();
    }

    // The global file belongs to the PlayFab id and the user file to the title account id, so each
    // change concerns one container only.
    void ServerDataService::OnPlayfabIDChanged(const std::string& id) { m_globalData.m_playerID = id; }
    void ServerDataService::OnTitleAccountIDChanged(const std::string& id) { m_userData.m_playerID = id; }

    // Gives the containers their ids, file names and server functions. Only the user and global
    // containers get UploadData; the title and publisher data are read and not written. Until this
    // has run the containers have none of these functions, which is why ServiceUpdate requires a
    // player id before it updates them.
    void ServerDataService::OnLoggedIn()
    {
        m_globalData.m_playerID = m_loginService->GetPlayFabID();
        m_globalData.m_fileName = k_globalFileName;
        m_globalData.RetrieveData = [this](const std::optional<std::string>& id, DataContainer::SuccessCallback success,
                                           DataContainer::ErrorCallback failure) { RetrieveGlobalDataForUser(id, std::move(success), std::move(failure)); };
        m_globalData.UploadData = [this](DataContainer::ResultCallback result) { UpdateGlobalData(std::move(result)); };

        m_userData.m_playerID = m_loginService->GetTitleAccountID();
        m_userData.m_fileName = k_userFileName;
        m_userData.RetrieveData = [this](const std::optional<std::string>& id, DataContainer::SuccessCallback success,
                                         DataContainer::ErrorCallback failure) { RetrieveDataForUser(id, std::move(success), std::move(failure)); };
        m_userData.UploadData = [this](DataContainer::ResultCallback result) { UpdateUserData(std::move(result)); };

        m_titleData.RetrieveData = [this](const std::optional<std::string>&, DataContainer::SuccessCallback success,
                                          DataContainer::ErrorCallback failure) { RetrieveDataForTitle(std::move(success), std::move(failure)); };
        m_publisherData.RetrieveData = [this](const std::optional<std::string>&, DataContainer::SuccessCallback success,
                                              DataContainer::ErrorCallback failure) {
            RetrieveGlobalDataForTitle(std::move(success), std::move(failure));
        };
        OnConnected();
    }

    void ServerDataService::ServiceUpdate()
    {
        // A missing connection service counts as not logged in, so requests are then answered from
        // the cache.
        const bool loggedIn = m_connectionService && m_connectionService->IsLoggedIn();
        if (!loggedIn)
        {
            // Before the cache file has been read there is nothing to answer with; the requests
            // stay marked and are served at a later update.
            if (m_loaded)
            {
                for (DataContainer* container : {&m_globalData, &m_userData, &m_titleData, &m_publisherData})
                    if (container->m_requestedData) AnswerFromCache(*container);
            }
        }
        else if (m_globalData.m_playerID && !m_globalData.m_playerID->empty())
        {
            // The containers go first, so an upload they ask for in this update is already known
            // to the uploaders below. Until the file is loaded the uploaders stand still, although
            // fetches may run.
            for (DataContainer* container : {&m_globalData, &m_userData, &m_titleData, &m_publisherData}) container->Update();
            if (m_loaded)
            {
                m_globalFileUploader.Update();
                m_titleFileUploader.Update();
            }
        }

        if (!m_loaded) return;
        // The listeners wait while the user container is still caching. They are taken out before
        // they are called, so each of them hears of the data once.
        if (!OnDataReady.Empty() && !m_userData.m_cachingData)
        {
            auto listeners = OnDataReady.TakeAll();
            for (auto& listener : listeners) listener();
        }
        // Comes last, so that changes made by the containers and listeners above go into the same
        // save.
        if (m_saveRequested) SaveCacheFile();
    }

    bool ServerDataService::SaveCacheFile()
    {
        // Cleared before saving, so that a change arriving during the save asks for another one
        // and is not lost. A failed save sets it again.
        m_saveRequested = false;
        CoreFramework::SaveService* saveService = m_saveService ? m_saveService : CoreFramework::GlobalDirector::Service<CoreFramework::SaveService>();
        if (!saveService || !CoreFramework::SavableExtension::Save(this, *saveService))
        {
            // Tried again at the next update; nothing waiting for it goes out meanwhile.
            m_saveRequested = true;
            return false;
        }
        // The job number identifies this very save; TakeForUpload and IsUserWriteOnDisk use it to
        // ask whether the file has got that far.
        m_cacheFileJob = saveService->QueuedSequence(CoreFramework::SavableExtension::GetFilePath(*this));
        // Pairs the newest user write contained in this save with its job, in the order of saving.
        m_unwrittenSaves.emplace_back(m_userData.LastWrite(), m_cacheFileJob);
        return true;
    }

    std::optional<PlayfabFileUploader::WrittenTest> ServerDataService::TakeForUpload(DataContainer& container)
    {
        // Without a save writer there is no file to wait for.
        if (!m_saveService)
        {
            // An empty test lets the uploader go on at once. That differs from answering nullopt,
            // on which it takes no copy and asks again at the next update.
            container.MarkCarried();
            return PlayfabFileUploader::WrittenTest();
        }
        // The copy is taken right after this. Every change of a cache asks
        // for a save, so without one due the newest saved file holds it;
        // otherwise the file saved now does. A file that could not be
        // written is waited for no longer: the back-end's copy is then the
        // only one the player has.
        if (m_saveRequested && !SaveCacheFile()) return std::nullopt;
        container.MarkCarried();
        // The file and job are captured by value, so the test keeps asking about the save that
        // holds this copy, even when newer saves have moved m_cacheFileJob on.
        return PlayfabFileUploader::WrittenTest(
            [saveService = m_saveService, file = CoreFramework::SavableExtension::GetFilePath(*this), job = m_cacheFileJob] {
                return saveService->IsDone(file, job);
            });
    }

    // Tells whether a numbered user write has reached the disk. With saves (3, job 10) and (5, job
    // 11) waiting and only job 10 written, the first is removed and m_userWriteOnDisk becomes 3:
    // write 3 answers true, write 5 false.
    bool ServerDataService::IsUserWriteOnDisk(uint64_t write)
    {
        if (!m_saveService) return true;
        const std::string file = CoreFramework::SavableExtension::GetFilePath(*this);
        while (!m_unwrittenSaves.empty() && m_saveService->IsWritten(file, m_unwrittenSaves.front().second))
        {
            // The maximum keeps the mark from falling back when a save with a lower write number
            // is removed from the queue.
            m_userWriteOnDisk = std::max(m_userWriteOnDisk, m_unwrittenSaves.front().first);
            m_unwrittenSaves.pop_front();
        }
        return m_userWriteOnDisk >= write;
    }

    void ServerDataService::AnswerFromCache(DataContainer& container)
    {
        // While there is no login the waiting readers get the device's copy as a success and not
        // an error.
        container.Validate();
        container.TriggerSuccess();
    }

    // --- reads ---

    void ServerDataService::RetrieveWhole(DataContainer& container, DataCallback callback, ErrorCallback callbackError)
    {
        // A clean, filled cache answers inside the call, before it returns, so callers must be
        // ready for the callback to run at once.
        if (!container.m_cacheDirty && !container.IsCacheEmpty())
        {
            if (callback) callback(container.CachedData());
            return;
        }
        // An empty cache is marked as well, so that it counts as outdated until a fetch fills it.
        // The request flag is what ServiceUpdate looks at when it answers offline.
        container.m_cacheDirty = true;
        container.m_requestedData = true;
        if (callback) container.OnDataRetrievedSuccess.Add(std::move(callback));
        if (callbackError) container.OnDataRetrievedError.Add(std::move(callbackError));
    }

    void ServerDataService::RetrievePlayerUserData(DataCallback callback, ErrorCallback callbackError)
    {
        RetrieveWhole(m_userData, std::move(callback), std::move(callbackError));
    }

    void ServerDataService::RetrievePlayerGlobalData(DataCallback callback, ErrorCallback callbackError)
    {
        RetrieveWhole(m_globalData, std::move(callback), std::move(callbackError));
    }

    void ServerDataService::RetrieveTitleData(DataCallback callback, ErrorCallback callbackError)
    {
        RetrieveWhole(m_titleData, std::move(callback), std::move(callbackError));
    }

    void ServerDataService::RetrievePlayerUserData(const std::string& key, DataCallback callback, ErrorCallback callbackError)
    {
        // There is no fetch of a single key: the whole object is retrieved or taken from the
        // cache, and Keyed picks the value out when it arrives.
        RetrieveWhole(m_userData, Keyed(key, std::move(callback)), std::move(callbackError));
    }

    void ServerDataService::RetrievePlayerGlobalData(const std::string& key, DataCallback callback, ErrorCallback callbackError)
    {
        RetrieveWhole(m_globalData, Keyed(key, std::move(callback)), std::move(callbackError));
    }

    void ServerDataService::RetrieveTitleData(const std::string& key, DataCallback callback, ErrorCallback callbackError)
    {
        RetrieveWhole(m_titleData, Keyed(key, std::move(callback)), std::move(callbackError));
    }

    void ServerDataService::RetrievePublisherData(const std::string& key, DataCallback callback, ErrorCallback callbackError)
    {
        const JsonDictionary* cache = m_publisherData.CachedData();
        // Unlike the other caches, this one holds only the keys asked for so far. A clean cache
        // without the key is therefore no answer, and a fetch has to follow.
        if (!m_publisherData.m_cacheDirty && cache && cache->ContainsKey(key))
        {
            if (callback) callback(KeyedValue(cache, key));
            return;
        }
        m_publisherData.m_cacheDirty = true;
        // The list only grows, and each fetch asks for all of it. After "a" and then "b" the
        // second fetch asks for both, so the newer result does not lack the earlier key. The
        // search keeps a repeated key from being listed twice.
        if (std::find(m_publisherKeys.begin(), m_publisherKeys.end(), key) == m_publisherKeys.end()) m_publisherKeys.push_back(key);
        m_publisherData.m_requestedData = true;
        if (callback) m_publisherData.OnDataRetrievedSuccess.Add(Keyed(key, std::move(callback)));
        if (callbackError) m_publisherData.OnDataRetrievedError.Add(std::move(callbackError));
    }

    void ServerDataService::RetrieveUserData(const std::string& playerID, DataCallback callback, ErrorCallback callbackError)
    {
        // Reads for a given player id go straight to the server and neither use nor fill the
        // caches, which belong to the player of this device.
        RetrieveDataForUser(playerID, std::move(callback), std::move(callbackError));
    }

    void ServerDataService::RetrieveUserData(const std::string& playerID, const std::string& key, DataCallback callback,
                                             ErrorCallback callbackError)
    {
        RetrieveDataForUser(playerID, Keyed(key, std::move(callback)), std::move(callbackError));
    }

    void ServerDataService::RetrieveGlobalData(const std::string& playerID, DataCallback callback, ErrorCallback callbackError)
    {
        RetrieveGlobalDataForUser(playerID, std::move(callback), std::move(callbackError));
    }

    void ServerDataService::RetrieveGlobalData(const std::string& playerID, const std::string& key, DataCallback callback,
                                               ErrorCallback callbackError)
    {
        RetrieveGlobalDataForUser(playerID, Keyed(key, std::move(callback)), std::move(callbackError));
    }

    void ServerDataService::RetrieveDataForUser(const std::optional<std::string>& playerID, DataContainer::SuccessCallback callback,
                                                ErrorCallback callbackError)
    {
        // A container without an id, as before the login, has no file to ask for; the request
        // fails at once instead of reaching the downloader.
        if (!playerID)
        {
            if (callbackError) callbackError();
            return;
        }
        std::make_shared<PlayfabFileDownloader>(*playerID, k_titleAccount, "")->DownloadData(std::move(callback), std::move(callbackError));
    }

    void ServerDataService::RetrieveGlobalDataForUser(const std::optional<std::string>& playerID, DataContainer::SuccessCallback callback,
                                                      ErrorCallback callbackError)
    {
        if (!playerID)
        {
            if (callbackError) callbackError();
            return;
        }
        // The same download as for the user file, but with the id taken as a master account, which
        // owns the global file.
        std::make_shared<PlayfabFileDownloader>(*playerID, k_masterAccount, "")->DownloadData(std::move(callback), std::move(callbackError));
    }

    void ServerDataService::RetrieveDataForTitle(DataContainer::SuccessCallback callback, ErrorCallback callbackError)
    {
        auto reply = Platform::Backend::Instance().GetTitleData({});
        std::function<void(const Platform::BackendReply<Platform::BackendData>&)> then =
            [callback, callbackError](const Platform::BackendReply<Platform::BackendData>& done) {
                if (done.IsError())
                {
                    Platform::Log::Warning("Error when retrieving title data - " + done.Error().message);
                    if (callbackError) callbackError();
                    return;
                }
                // The parsed object is local to this callback. Receivers get a pointer that is
                // valid only during the call and have to copy what they want to keep.
                const JsonDictionary data = ParseValues(done.Result());
                if (callback) callback(&data);
            };
        // When WhenDone answers false the caller is told of an error here, so that it does not
        // wait for an answer.
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callbackError) callbackError();
    }

    void ServerDataService::RetrieveGlobalDataForTitle(DataContainer::SuccessCallback callback, ErrorCallback callbackError)
    {
        // Asks for every key collected by RetrievePublisherData, not only for the latest one.
        auto reply = Platform::Backend::Instance().GetPublisherData(m_publisherKeys);
        std::function<void(const Platform::BackendReply<Platform::BackendData>&)> then =
            [callback, callbackError](const Platform::BackendReply<Platform::BackendData>& done) {
                if (done.IsError())
                {
                    Platform::Log::Warning("Error when retrieving publisher data - " + done.Error().message);
                    if (callbackError) callbackError();
                    return;
                }
                const JsonDictionary data = ParseValues(done.Result());
                if (callback) callback(&data);
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callbackError) callbackError();
    }

    // --- writes ---

    void ServerDataService::UpdateUserData(const std::string& key, Dictionary value, ResultCallback callback)
    {
        // The new value is placed in the container before the listener is added, so the listener
        // waits for an upload that includes it. The overload that takes only a callback is the one
        // OnLoggedIn installs as the container's UploadData.
        m_userData.AddPendingUpdates(key, std::move(value));
        m_userData.AddUploadListener(std::move(callback));
    }

    void ServerDataService::UpdateGlobalData(const std::string& key, Dictionary value, ResultCallback callback)
    {
        m_globalData.AddPendingUpdates(key, std::move(value));
        m_globalData.AddUploadListener(std::move(callback));
    }

    void ServerDataService::UpdateUserData(DataContainer::ResultCallback callback)
    {
        Upload(m_titleFileUploader, m_userData, k_titleAccount, std::move(callback));
    }

    void ServerDataService::UpdateGlobalData(DataContainer::ResultCallback callback)
    {
        Upload(m_globalFileUploader, m_globalData, k_masterAccount, std::move(callback));
    }

    void ServerDataService::Upload(PlayfabFileUploader& uploader, DataContainer& container, const char* entityType,
                                   DataContainer::ResultCallback callback)
    {
        // The target is set again for each request, so an id that changed since the last upload is
        // taken up here.
        uploader.Initialise(container.m_playerID.value_or(""), entityType, container.m_fileName);
        // The uploader keeps the listeners of the other outcome for a later
        // upload; this request answers once.
        auto answered = std::make_shared<bool>(false);
        // The uploader can hold the listener beyond OnUnregister, so the answer tests this pointer
        // before it uses the service.
        std::weak_ptr<int> alive = m_alive;
        auto answer = [this, alive, answered, callback](bool success) {
            // Both listeners share the flag. After a success the error listener is still
            // registered; when a later upload fails it is called too, finds the flag set and
            // returns without reporting a failure for this request.
            if (*answered || alive.expired()) return;
            *answered = true;
            if (callback) callback(success);
            // Comes after the callback, so that the save includes what the callback changed in the
            // container.
            SaveData();
        };
        uploader.RequestUpload(container.CachedData(), [answer] { answer(true); }, [answer] { answer(false); });
    }

    // --- cache control ---

    void ServerDataService::SetUserCacheDirty() { m_userData.m_cacheDirty = true; }
    // RetrieveWhole does not answer from a container marked in this way; it registers the reader
    // for the next result. The cached object itself is kept.
    void ServerDataService::SetGlobalCacheDirty() { m_globalData.m_cacheDirty = true; }
    void ServerDataService::SetTitleCacheDirty() { m_titleData.m_cacheDirty = true; }
    void ServerDataService::SetPublisherCacheDirty() { m_publisherData.m_cacheDirty = true; }

    // --- other operations ---

    void ServerDataService::InitialisePolicy(ResultCallback callback)
    {
        const std::string playerID = m_loginService ? m_loginService->GetPlayFabID() : std::string();
        // Allows reading for every principal, so that other players can open this player's global
        // file, as RetrieveGlobalData does for a foreign id.
        Platform::BackendPolicyStatement statement;
        statement.action = "Read";
        statement.effect = "Allow";
        statement.principal = "*";
        statement.resource = CoreFramework::StringFormat::Format(k_policyResourceFormat, playerID);
        auto reply = Platform::Backend::Instance().SetProfilePolicy({playerID, k_masterAccount}, {statement});
        std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then =
            [callback](const Platform::BackendReply<Platform::BackendEmpty>& done) {
                if (done.IsError()) Platform::Log::Warning("Error when setting the read policy - " + done.Error().message);
                if (callback) callback(!done.IsError());
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
    }

    // Collects what the player needs to choose between two accounts, one request after the other:
    // the current global file, the current bank, the other bank, the other global file. Only a
    // failure of the first, or a missing login service, reaches callBackError. A bank that cannot
    // be read counts as empty, and after OnUnregister the bank steps end the chain without an
    // answer.
    void ServerDataService::RequestClashingAccountsData(ClashCallback callback, ErrorCallback callBackError)
    {
        if (!m_loginService)
        {
            if (callBackError) callBackError();
            return;
        }
        const std::string currentID = m_loginService->GetPlayFabID();
        const std::string otherID = m_loginService->GetOtherPlayFabID();
        const std::string gameID = m_loginService->GetGameID();
        std::weak_ptr<int> alive = m_alive;
        RetrieveGlobalData(
            currentID,
            [=, this](const JsonDictionary* currentGlobal) {
                // The downloaded object lives only during this call.
                auto currentData = std::make_shared<std::optional<JsonDictionary>>();
                // Copied into shared storage because the bank reply, which needs it, comes after
                // the download callback has returned. It stays unset when the download gave no
                // object.
                if (currentGlobal) *currentData = *currentGlobal;
                RetrievePlayerGlobalBank([=, this](const JsonDictionary& currentBank) {
                    if (alive.expired()) return;
                    // The localised text is the name shown when the account's profile holds
                    // neither a name nor an id.
                    auto current = std::make_shared<AccountClashData>(Localise(k_textAccountClashCurrent));
                    current->Deserialize(*currentData ? &**currentData : nullptr, &currentBank, gameID);
                    auto other = std::make_shared<AccountClashData>(Localise(k_textAccountClashOther));
                    RetrieveGlobalBank(otherID, [=, this](const JsonDictionary& otherBank) {
                        if (alive.expired()) return;
                        // The bank reply is passed by reference, and the global file of the other
                        // account arrives later, so the balances are copied for both outcomes
                        // below.
                        auto bank = std::make_shared<JsonDictionary>(otherBank);
                        RetrieveGlobalData(
                            otherID,
                            [=](const JsonDictionary* otherGlobal) {
                                other->Deserialize(otherGlobal, bank.get(), gameID);
                                if (callback) callback(*current, *other);
                            },
                            [=] {
                                // The other account may have no readable global file. It is still
                                // shown, with the default name, 0 trophies and the points from its
                                // bank.
                                other->Deserialize(nullptr, bank.get(), gameID);
                                if (callback) callback(*current, *other);
                            });
                    });
                });
            },
            callBackError);
    }

    void ServerDataService::RetrievePlayerGlobalBank(BankCallback callback)
    {
        RetrieveGlobalBank(m_loginService ? m_loginService->GetPlayFabID() : std::string(), std::move(callback));
    }

    // Gives exactly one kind of answer: an object. A missing script service, a failed call and a
    // null result all arrive as an empty object, so callers cannot tell them from a player without
    // balances.
    void ServerDataService::RetrieveGlobalBank(const std::string& playerID, BankCallback callback)
    {
        if (!m_cloudScriptService)
        {
            if (callback) callback(EmptyObject());
            return;
        }
        JsonDictionary parameter;
        parameter.Set("playerID", playerID);
        m_cloudScriptService->ImmediateCloudScript(
            k_getGlobalBankFunction, std::move(parameter),
            [callback](const JsonDictionary* result) {
                if (callback) callback(result ? *result : EmptyObject());
            },
            [callback] {
                if (callback) callback(EmptyObject());
            });
    }

    void ServerDataService::UpdateTitleDisplayName(const std::string& name, ResultCallback callback)
    {
        const std::string playerID = m_loginService ? m_loginService->GetPlayFabID() : std::string();
        // The player id is appended to the name: "Ann" for the player "X1" is sent as "AnnX1", so
        // equal names of different players do not collide.
        auto reply = Platform::Backend::Instance().UpdateTitleDisplayName(name + playerID);
        std::function<void(const Platform::BackendReply<std::string>&)> then = [callback](const Platform::BackendReply<std::string>& done) {
            if (done.IsError()) Platform::Log::Warning("Error when updating display name - " + done.Error().message);
            if (callback) callback(!done.IsError());
        };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
    }

    void ServerDataService::UpdateTitleAvatarURL(const std::string& avatarURL, ResultCallback callback)
    {
        auto reply = Platform::Backend::Instance().UpdateAvatarUrl(avatarURL);
        std::function<void(const Platform::BackendReply<Platform::BackendEmpty>&)> then =
            [callback](const Platform::BackendReply<Platform::BackendEmpty>& done) {
                if (done.IsError()) Platform::Log::Warning("Error when updating avatar URL - " + done.Error().message);
                // A failure is logged and reported as false; the service keeps no copy of the
                // address to restore.
                if (callback) callback(!done.IsError());
            };
        if (!PlayFabExtension::WhenDone(reply, m_alive, then) && callback) callback(false);
    }

    std::string ServerDataService::Localise(const std::string& key) const { return LocalisationExtension::LocaliseFramework(key); }

    // --- the cache file ---

    JsonValue ServerDataService::Serialize() const
    {
        // Copies: the writer thread writes this record while the caches change.
        auto copy = [](const DataContainer& container) { return container.CachedData() ? JsonValue(*container.CachedData()) : JsonValue(JsonDictionary()); };
        JsonDictionary record = Json::JsonWrapper::CreateJsonDictionary();
        // Eight is the most this record can hold: four caches, two upload flags and two
        // fetch-first flags.
        record.Reserve(8);
        // An unfilled cache is written as an empty object, so the key is present in every record.
        // Deserialize relies on that, since it treats a record without user data as no usable
        // record.
        record.Set(k_keyUserData, copy(m_userData));
        // Remembers an upload that has not finished, so that Deserialize can ask for it again
        // after a restart.
        record.Set(k_keyUserDataUpdate, m_userData.IsUploadPending());
        // Written only when true, because FlagOf reads an absent flag as false.
        if (m_userData.m_fetchBeforeUpload) record.Set(k_keyUserDataFetchFirst, true);
        record.Set(k_keyGlobalData, copy(m_globalData));
        record.Set(k_keyGlobalDataUpdate, m_globalData.IsUploadPending());
        if (m_globalData.m_fetchBeforeUpload) record.Set(k_keyGlobalDataFetchFirst, true);
        record.Set(k_keyTitleData, copy(m_titleData));
        record.Set(k_keyPublisherData, copy(m_publisherData));
        return record;
    }

    namespace
    {
        bool FlagOf(const JsonValue& record, const char* key)
        {
            // Anything but a true bool counts as false, so a damaged flag asks for nothing.
            const bool* flag = record[key].TryBool();
            return flag && *flag;
        }

        std::optional<JsonDictionary> ObjectOf(const JsonValue& value)
        {
            // Returns a copy, because the container keeps the object after the record has gone.
            if (const JsonDictionary* object = value.TryObject()) return *object;
            return std::nullopt;
        }
    }

    // Restores the caches from the file and decides for each whether it is usable, has to be
    // fetched, and still has an upload due. The steps within a container depend on their order:
    // the cache is filled and validated first, then its emptiness sets the flags, and the
    // fetch-first flag from the file overrides them last.
    void ServerDataService::Deserialize(const JsonValue& data)
    {
        const JsonDictionary* record = data.TryObject();
        const JsonValue* userData = record ? record->Find(k_keyUserData) : nullptr;

        // User data. A cache that already holds the server's file (fetched in
        // this run) or is to be fetched again keeps away from the device copy.
        if (userData && !m_userData.m_cacheDirty && !m_userData.m_fetched) m_userData.SetCachedData(ObjectOf(*userData));
        else if (!userData && m_connectionService && !m_connectionService->IsServerTimeOnline())
        {
            // Without user data on the device and without the server's time there is nothing to
            // play offline with. Offline play is refused and loading stops before m_loaded is set.
            m_connectionService->SetAllowOffline(false);
            return;
        }
        // Remembered before an empty cache sets the same flag below, to tell a fetch that was
        // asked for earlier from one that the file makes necessary.
        const bool forced = m_userData.m_cacheDirty;
        m_userData.Validate();
        if (m_userData.IsCacheEmpty()) m_userData.m_cacheDirty = true;
        // An upload is resumed only for a usable cache; a dirty one would send content that is to
        // be replaced.
        m_userData.m_updateRequested = !m_userData.m_cacheDirty && FlagOf(data, k_keyUserDataUpdate);
        // Without the server's copy in the cache, nothing is uploaded before a fetch succeeds.
        if (m_userData.m_cacheDirty && !m_userData.m_fetched) m_userData.m_fetchBeforeUpload = true;
        // The file was saved while changes still waited for a fetch. That state is restored as a
        // whole: fetch first, then upload if the file says so. With an empty cache the line above
        // had cleared the upload request, and it is set again here from the file.
        if (!forced && FlagOf(data, k_keyUserDataFetchFirst))
        {
            m_userData.m_cacheDirty = true;
            m_userData.m_fetchBeforeUpload = true;
            m_userData.m_updateRequested = FlagOf(data, k_keyUserDataUpdate);
        }

        // Global data.
        if (const JsonValue* globalData = record ? record->Find(k_keyGlobalData) : nullptr) m_globalData.SetCachedData(ObjectOf(*globalData));
        m_globalData.Validate();
        // Set anew from the contents, so a global cache marked dirty before loading is clean again
        // if the file filled it. The user data keeps such a mark.
        m_globalData.m_cacheDirty = m_globalData.IsCacheEmpty();
        m_globalData.m_updateRequested = !m_globalData.m_cacheDirty && FlagOf(data, k_keyGlobalDataUpdate);
        // An empty cache has not seen the server's copy, so its upload has to wait for a fetch
        // that would otherwise be overwritten.
        m_globalData.m_fetchBeforeUpload = m_globalData.m_cacheDirty;
        if (FlagOf(data, k_keyGlobalDataFetchFirst))
        {
            m_globalData.m_cacheDirty = true;
            m_globalData.m_fetchBeforeUpload = true;
            m_globalData.m_updateRequested = FlagOf(data, k_keyGlobalDataUpdate);
        }

        // Title data fetched earlier in this run stays.
        m_titleData.Validate();
        const JsonValue* titleData = record ? record->Find(k_keyTitleData) : nullptr;
        // The file fills only an empty cache, and the second validation below then covers what it
        // brought in.
        if (m_titleData.IsCacheEmpty() && titleData) m_titleData.SetCachedData(ObjectOf(*titleData));
        m_titleData.Validate();
        m_titleData.m_cacheDirty = m_titleData.IsCacheEmpty();

        // Publisher data from the file replaces what was fetched before.
        if (const JsonValue* publisherData = record ? record->Find(k_keyPublisherData) : nullptr)
            m_publisherData.SetCachedData(ObjectOf(*publisherData));
        m_publisherData.Validate();
        // A single stored key is enough to make this cache clean; RetrievePublisherData checks for
        // each key itself and fetches the ones that are lacking.
        m_publisherData.m_cacheDirty = m_publisherData.IsCacheEmpty();

        Platform::Log::Info("ServerDataService loaded");
        // Set last, because it lets ServiceUpdate answer from the caches, upload and save, which
        // needs all four containers restored.
        m_loaded = true;
    }

    // Returns to the state before loading: emptied containers that have to be fetched again.
    // Uploads, saves and OnDataReady stay off until Deserialize has run once more.
    void ServerDataService::Clear()
    {
        for (DataContainer* container : {&m_publisherData, &m_titleData, &m_globalData, &m_userData})
        {
            container->Clear();
            container->m_cacheDirty = true;
        }
        // Reset after the containers have been cleared, so that a save they asked for on the way
        // does not remain due.
        m_saveRequested = false;
        // The waiting saves describe writes of the data just dropped, so their jobs are no longer
        // followed.
        m_unwrittenSaves.clear();
        m_loaded = false;
    }
}
