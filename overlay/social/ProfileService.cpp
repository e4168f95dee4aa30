/*
 * Keeps the player's own profile and reads other players' profiles from the global data behind
 * ServerDataService. The device store supplies the first name and picture; a successful read then
 * replaces m_profileData and is written back to the device. Changes go the other way:
 * UpdateProfileMember uploads first, and the local profile, the device and the title name follow
 * only on success. Answers can come late, so callbacks carry a weak m_alive and do nothing once
 * OnUnregister has dropped it. OnCompleteInitialisation has to run first, since it finds the
 * services the other methods use.
 */
#include "overlay/social/ProfileService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/ServerDataService.h"
#include "overlay/social/GameDataLoader.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceStore.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;

    // Starts with an empty profile so that m_profileData can be used without a null check; later
    // reads swap in another object and do not clear it.
    ProfileService::ProfileService() : m_profileData(std::make_shared<ProfileData>()) {}

    ProfileService::~ProfileService() = default;

    // Every service is optional: one that is not registered is not looked up, and the methods that
    // need it check for null.
    void ProfileService::OnCompleteInitialisation()
    {
        ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<ConnectionService>()) m_connectionService = services->GetService<ConnectionService>();
        if (services && services->HasService<ServerDataService>()) m_serverDataService = services->GetService<ServerDataService>();
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (services && services->HasService<ResourceDownloaderService>())
            m_resourceDownloaderService = services->GetService<ResourceDownloaderService>();
        // The cast gives null if the loader is of another type; profiles are then read without
        // games.
        if (services && services->HasService<MetadataService>())
            m_gameLoader = dynamic_cast<GameDataLoader*>(services->GetService<MetadataService>()->GetLoader<GameData>());

        m_profileRetrieved = false;
        // The last known name and picture stand in until the server has answered, and remain if it
        // fails.
        m_profileData->m_displayName = Platform::DeviceStore::GetString(k_keyDisplayName, "");
        m_profileData->m_pictureID = Platform::DeviceStore::GetString(k_keyProfilePicID, "");
        if (m_profileData->m_pictureID.empty()) m_profileData->m_pictureID = k_defaultPictureID;
        // Comes after the lookups because CacheProfilePictures gives up without a downloader.
        if (m_connectionService) m_connectionService->CallWhenConnected(Platform::Action::Bind(this, &ProfileService::CacheProfilePictures));
    }

    // The listener is removed while the connection pointer is still set. The token goes before the
    // service pointers, so a callback that finds it alive can count on the pointers found at
    // initialisation.
    void ProfileService::OnUnregister()
    {
        if (m_connectionService) m_connectionService->OnServiceConnected.Remove(this, &ProfileService::CacheProfilePictures);
        m_alive.reset();
        m_connectionService = nullptr;
        m_serverDataService = nullptr;
        m_loginService = nullptr;
        m_resourceDownloaderService = nullptr;
        m_gameLoader = nullptr;
    }

    // Returns false when the data cannot be parsed. The profile may be half filled by then, so
    // callers pass a fresh object and discard it on failure. A missing profile member is no
    // failure: the games are still read.
    bool ProfileService::ReadProfile(const JsonDictionary& data, ProfileData& profile) const
    {
        try
        {
            if (const JsonValue* member = data.Find(k_keyProfile)) profile.Deserialize(*member);
            // Drops what Deserialize may have added, so that the list holds only the games found
            // below.
            profile.ClearGames();
            if (!m_gameLoader) return true;
            // Only the top-level members of visible games count, never a
            // "GameList" the profile member may hold.
            for (const std::string& gameID : m_gameLoader->GetVisibleGameIDs())
                if (const JsonValue* game = data.Find(gameID)) profile.AddGame(gameID, *game);
            return true;
        }
        catch (const JsonException& e)
        {
            Platform::Log::Warning("The cross-game data of " + profile.m_playfabID + " holds a profile that cannot be read: " + e.what());
            return false;
        }
    }

    // Reads the player's own profile. Every failure answers with the profile already held, so the
    // callback gets usable data but cannot tell from it that the read failed. After OnUnregister
    // it is not called at all.
    void ProfileService::RetrieveAccountInfo(ProfileCallback callback, bool)
    {
        std::weak_ptr<int> alive = m_alive;
        auto answer = [alive, callback](const ProfilePtr& profile) {
            if (!alive.expired() && callback) callback(profile);
        };
        auto read = [this, alive, answer] {
            if (alive.expired()) return;
            if (!m_serverDataService) return answer(m_profileData);
            m_serverDataService->RetrievePlayerGlobalData(
                [this, alive, answer](const JsonDictionary* data) {
                    if (alive.expired()) return;
                    // Filled apart from m_profileData, so unreadable data leaves the held profile
                    // untouched. Whoever kept the earlier pointer goes on seeing the earlier
                    // object.
                    auto profile = std::make_shared<ProfileData>();
                    if (!data || !ReadProfile(*data, *profile)) return answer(m_profileData);
                    profile->m_isPlayer = true;
                    m_profileData = profile;
                    m_profileRetrieved = true;
                    // This and WriteDeviceKeys read m_profileData, so they follow the swap above.
                    UpdateTitleDisplayName();
                    WriteDeviceKeys();
                    answer(m_profileData);
                },
                [this, alive, answer] {
                    if (!alive.expired()) answer(m_profileData);
                });
        };
        // ReadProfile asks the loader for the visible games, so the read waits for its data;
        // without a loader there is nothing to wait for.
        if (m_gameLoader) m_gameLoader->OnDataLoaded.CallWhenTriggered(read);
        else read();
    }

    // Reads another player's profile, without touching m_profileData or the device. On failure the
    // callback gets a profile that holds only the id asked for.
    void ProfileService::RetrieveAccountInfo(const std::string& playerID, ProfileCallback callback)
    {
        auto profile = std::make_shared<ProfileData>();
        profile->m_playfabID = playerID;
        if (!m_serverDataService)
        {
            if (callback) callback(profile);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        auto read = [this, alive, profile, callback] {
            if (alive.expired()) return;
            m_serverDataService->RetrieveGlobalData(
                profile->m_playfabID,
                [this, alive, profile, callback](const JsonDictionary* data) {
                    if (alive.expired()) return;
                    // A second object, so that a read that breaks off halfway leaves the fallback
                    // profile with nothing but its id.
                    auto read = std::make_shared<ProfileData>();
                    read->m_playfabID = profile->m_playfabID;
                    if (data && ReadProfile(*data, *read))
                    {
                        // Another player's data is theirs to write; only a picture the content offers is requested.
                        if (!IsOfferedPicture(read->m_pictureID))
                        {
                            Platform::Log::Warning("The profile of " + read->m_playfabID + " names a picture the content does not offer; the default is shown");
                            read->m_pictureID = k_defaultPictureID;
                        }
                        if (callback) callback(read);
                    }
                    else if (callback) callback(profile);
                },
                [alive, profile, callback] {
                    if (!alive.expired() && callback) callback(profile);
                });
        };
        // The games a player plays are those of the catalogue: read before it
        // has loaded, a friend who plays would count as new to every game
        // (and stay so in the friends' cache).
        if (m_gameLoader) m_gameLoader->OnDataLoaded.CallWhenTriggered(read);
        else read();
    }

    // Changes one member by reading the whole profile entry, altering a copy and uploading it.
    // done must be callable, as it is not checked; it gets false if the read or the upload fails
    // and is not called after OnUnregister. Only the pointer to the member name is kept until the
    // answers arrive, so it must be a constant such as the k_key names.
    void ProfileService::UpdateProfileMember(const char* member, const std::string& value, std::function<void(bool)> done)
    {
        if (!m_serverDataService)
        {
            done(false);
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_serverDataService->RetrievePlayerGlobalData(
            k_keyProfile,
            [this, alive, member, value, done](const JsonDictionary* profile) {
                if (alive.expired()) return;
                // Only this member changes; whatever else "Profile" holds stays.
                JsonDictionary changed = profile ? *profile : JsonWrapper::CreateJsonDictionary();
                const JsonValue* before = changed.Find(member);
                // Copied before Set overwrites it. An empty optional means the member did not
                // exist, which differs from an empty text.
                std::optional<JsonValue> previous = before ? std::optional<JsonValue>(*before) : std::nullopt;
                changed.Set(member, value);
                m_serverDataService->UpdateGlobalData(k_keyProfile, std::move(changed), [this, alive, member, value, previous, done](bool success) {
                    if (alive.expired()) return;
                    // Put back before done runs, so the caller learns of the failure with the
                    // cache already restored.
                    if (!success) RestoreProfileMember(member, value, previous);
                    done(success);
                });
            },
            [alive, done] {
                if (!alive.expired()) done(false);
            });
    }

    // Undoes a failed change in the cached data. With "Ann" changed to "Bob" and the upload
    // refused, a cached "Bob" goes back to "Ann"; if the cache says "Cid" by then, a later change
    // has won and nothing is done.
    void ProfileService::RestoreProfileMember(const char* member, const std::string& value, const std::optional<JsonValue>& previous)
    {
        // The player was told the change failed: it must not travel with the
        // next upload. A later change of the member is left alone.
        if (!m_serverDataService) return;
        const JsonDictionary* global = m_serverDataService->GlobalContainer().CachedData();
        const JsonValue* cached = global ? global->Find(k_keyProfile) : nullptr;
        const JsonDictionary* profile = cached ? cached->TryObject() : nullptr;
        const JsonValue* current = profile ? profile->Find(member) : nullptr;
        if (!current || !current->TryString() || *current->TryString() != value) return;
        // The cached dictionary is const, so the change is made on a copy, and the other members
        // go back as they are now.
        JsonDictionary restored = *profile;
        // A member that did not exist before is removed, not left behind with an empty value.
        if (previous) restored.Set(member, *previous);
        else restored.Remove(member);
        m_serverDataService->UpdateGlobalData(k_keyProfile, std::move(restored));
    }

    // The name is taken over only once the server has accepted it. The lambda needs no token of
    // its own, because UpdateProfileMember calls it only while the service is registered.
    void ProfileService::SetDisplayName(const std::string& name, DisplayNameCallback callback)
    {
        UpdateProfileMember(k_keyDisplayName, name, [this, name, callback](bool success) {
            if (success)
            {
                m_profileData->m_displayName = name;
                // Sends the name found in m_profileData, hence after the assignment.
                UpdateTitleDisplayName();
                Platform::DeviceStore::SetString(k_keyDisplayName, name);
                Platform::DeviceStore::Save();
            }
            if (callback) callback(success ? DisplayNameResult::Success : DisplayNameResult::Error);
        });
    }

    void ProfileService::SetProfilePicID(const std::string& profilePicID, ProfilePictureCallback callback)
    {
        UpdateProfileMember(k_keyProfilePicID, profilePicID, [this, profilePicID, callback](bool success) {
            if (success)
            {
                m_profileData->m_pictureID = profilePicID;
                // The sprite belonged to the previous id and must not be shown under the new one.
                m_profileData->SetProfilePicture(nullptr);
                Platform::DeviceStore::SetString(k_keyProfilePicID, profilePicID);
                Platform::DeviceStore::Save();
            }
            if (callback) callback(success ? ProfilePictureResult::Success : ProfilePictureResult::Error);
        });
    }

    // Does nothing while offline; the address is not kept for a later attempt.
    void ProfileService::SetAvatarURL(const std::string& avatarURL)
    {
        if (m_connectionService && m_connectionService->IsOnline() && m_serverDataService) m_serverDataService->UpdateTitleAvatarURL(avatarURL, {});
    }

    // Sends a name once: "Ann" read twice in a row goes out the first time only, and "Bob" after
    // it goes out again. A call made offline returns before the name is remembered, so the next
    // call online still sends it.
    void ProfileService::UpdateTitleDisplayName()
    {
        if (!m_connectionService || !m_connectionService->IsOnline() || !m_serverDataService) return;
        const std::string& name = m_profileData->m_displayName;
        if (name.empty() || name == m_titleDisplayName) return;
        m_titleDisplayName = name;
        m_serverDataService->UpdateTitleDisplayName(name, {});
    }

    // Accepts only a plain name directly below the prefix that the downloader also knows. With a
    // prefix like "ProfilePictures/", "ProfilePictures/cat" leaves "cat" and goes on to the
    // lookup, while "ProfilePictures/../cat" leaves "../cat" and is refused for its slash. Without
    // a downloader no picture counts as offered.
    bool ProfileService::IsOfferedPicture(const std::string& pictureID) const
    {
        const std::string_view pattern = k_profilePicturesPattern;
        if (!pictureID.starts_with(pattern)) return false;
        const std::string_view name = std::string_view(pictureID).substr(pattern.size());
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) return false;
        return m_resourceDownloaderService && m_resourceDownloaderService->HasResourceID(pictureID);
    }

    // Values from the device count as well, so this can be true before the server has answered.
    bool ProfileService::HasProfile() const { return !m_profileData->m_displayName.empty() && !m_profileData->m_pictureID.empty(); }

    // Looks only among the sprites cached so far and starts no download; null means the picture
    // has not arrived or failed.
    std::shared_ptr<Platform::Sprite> ProfileService::GetProfilePicture(const std::string& pictureID) const
    {
        auto found = m_profileSprites.find(pictureID);
        return found == m_profileSprites.end() ? nullptr : found->second;
    }

    // Writes the same two keys that initialisation reads, so the next start begins with this
    // profile.
    void ProfileService::WriteDeviceKeys() const
    {
        Platform::DeviceStore::SetString(k_keyDisplayName, m_profileData->m_displayName);
        Platform::DeviceStore::SetString(k_keyProfilePicID, m_profileData->m_pictureID);
        Platform::DeviceStore::Save();
    }

    void ProfileService::CacheProfilePictures()
    {
        if (!m_resourceDownloaderService) return;
        std::weak_ptr<int> alive = m_alive;
        // The manifest's content is not read: its answer, whatever it is,
        // means the pictures' entries are known.
        m_resourceDownloaderService->RequestJsonDictionary(k_profilePicturesFile, [this, alive](const JsonDictionary*) {
            if (alive.expired() || !m_resourceDownloaderService) return;
            for (const std::string& pictureID : m_resourceDownloaderService->GetResourceIDs(k_profilePicturesPattern, StringComparator::StartsWith))
            {
                m_resourceDownloaderService->RequestNewSprite(pictureID, [this, alive, pictureID](std::shared_ptr<Platform::Sprite> sprite) {
                    // A failed download leaves no entry, and a later sprite for the same id
                    // replaces the earlier one.
                    if (!alive.expired() && sprite) m_profileSprites[pictureID] = std::move(sprite);
                });
            }
        });
    }
}
