#pragma once

#include "framework/data/JsonValue.h"
#include "overlay/core/ConnectedService.h"
#include "overlay/social/ProfileData.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    class Sprite;
}

namespace CoreFramework
{
    class ResourceDownloaderService;
}

namespace DazudodarUvevoro
{
    class ConnectionService;
    class GameDataLoader;
    class LoginService;
    class ServerDataService;

    enum class DisplayNameResult
    {
        Error = 0,
        Success = 1,
    };

    enum class ProfilePictureResult
    {
        Error = 0,
        Success = 1,
    };

    // The local player's profile: the display name and the picture id, kept
    // in the "Profile" member of the player's cross-game data and mirrored in
    // the device keys "Name" and "Picture", plus the achievements of every
    // visible game of the catalogue. It reads any player's profile from that
    // player's cross-game data, writes the name and the picture back, keeps
    // the back-end's title display name (the name followed by the player id)
    // in step, and caches the downloadable profile pictures after login.
    //
    // Every read calls back exactly once; a failed read answers the profile
    // held so far (or, for another player, a record with the id only).
    // Another player's picture id is kept only when the content offers that
    // picture, else it is the default picture. A change of name or picture
    // whose upload fails is taken back out of the cached cross-game data.
    // Main thread only.
    class ProfileService : public ConnectedService
    {
    public:
        PLATFORM_TYPE(ProfileService, "DazudodarUvevoro.ProfileService")

        using ProfileCallback = std::function<void(const ProfilePtr& profile)>;
        using DisplayNameCallback = std::function<void(DisplayNameResult result)>;
        using ProfilePictureCallback = std::function<void(ProfilePictureResult result)>;

        static constexpr const char* k_keyProfile = "Profile";
        static constexpr const char* k_keyDisplayName = "Name";
        static constexpr const char* k_keyProfilePicID = "Picture";
        static constexpr const char* k_profilePicturesFile = "ProfilePicturesManifest.json";
        static constexpr const char* k_profilePicturesPattern = "ProfilePictures/";
        static constexpr const char* k_defaultPictureID = ProfileData::k_defaultProfilePicture;
        static constexpr const char* k_undefinedPictureID = "";
        static constexpr int k_undefinedPicture = -1;
        static constexpr int k_defaultPicture = 0;

        ProfileService();
        ~ProfileService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // The own profile, once the catalogue has loaded; `forceRefresh` has no effect.
        void RetrieveAccountInfo(ProfileCallback callback, bool forceRefresh = false);
        // Any player's profile, as a new record.
        void RetrieveAccountInfo(const std::string& playerID, ProfileCallback callback);
        // Stored when the next upload of the cross-game data succeeds.
        void SetDisplayName(const std::string& name, DisplayNameCallback callback);
        void SetProfilePicID(const std::string& profilePicID, ProfilePictureCallback callback);
        // The account's avatar address, only while online.
        void SetAvatarURL(const std::string& avatarURL);
        // Sends the own name as the title display name when it changed (online only).
        void UpdateTitleDisplayName();

        bool HasProfile() const;
        // A picture id the content offers: "ProfilePictures/" and a file name
        // that the content manifest lists.
        bool IsOfferedPicture(const std::string& pictureID) const;
        bool IsProfileRetrieved() const { return m_profileRetrieved; }
        const ProfilePtr& GetProfile() const { return m_profileData; }
        const std::string& GetDisplayName() const { return m_profileData->m_displayName; }
        const std::string& GetTitleDisplayName() const { return m_profileData->m_displayName; }
        const std::string& GetProfilePictureID() const { return m_profileData->m_pictureID; }
        std::shared_ptr<Platform::Sprite> GetProfilePicture(const std::string& pictureID) const;
        std::shared_ptr<Platform::Sprite> GetProfilePicture() const { return GetProfilePicture(m_profileData->m_pictureID); }

    private:
        // Reads "Profile" and the visible games' members into the record;
        // false (logged) for data the record cannot read.
        bool ReadProfile(const CoreFramework::Json::JsonDictionary& data, ProfileData& profile) const;
        // On a failed upload the member goes back to what it was.
        void UpdateProfileMember(const char* member, const std::string& value, std::function<void(bool)> done);
        void RestoreProfileMember(const char* member, const std::string& value, const std::optional<CoreFramework::Json::JsonValue>& previous);
        void CacheProfilePictures();
        void WriteDeviceKeys() const;

        bool m_profileRetrieved = false;
        ProfilePtr m_profileData;
        ConnectionService* m_connectionService = nullptr;
        ServerDataService* m_serverDataService = nullptr;
        LoginService* m_loginService = nullptr;
        CoreFramework::ResourceDownloaderService* m_resourceDownloaderService = nullptr;
        GameDataLoader* m_gameLoader = nullptr;
        std::map<std::string, std::shared_ptr<Platform::Sprite>> m_profileSprites;
        // The title display name the back-end holds as far as this run knows.
        std::string m_titleDisplayName;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
