#pragma once

#include "framework/data/ISerializable.h"
#include "framework/data/JsonValue.h"
#include "overlay/social/GameDetailData.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class Sprite;
}

namespace DazudodarUvevoro
{
    // What the social layer knows of one player: the back-end player id, the
    // display name, the picture id, the friend tags of the back-end's
    // friends list with the state they give, one entry per game in which the
    // player unlocked achievements, the overall score and when the record was
    // last fetched. The player's own profile and every friend use it; the
    // friends file stores it whole, "GameList" included.
    //
    // The overall score is always the sum of the games' scores.
    class ProfileData : public CoreFramework::Json::ISerializable
    {
    public:
        using PictureCallback = std::function<void(const std::shared_ptr<Platform::Sprite>& picture)>;

        static constexpr const char* k_defaultProfilePicture = "ProfilePictures/Default.png";
        static constexpr const char* k_keyPlayfabID = "PlayfabID";
        static constexpr const char* k_keyDisplayName = "Name";
        static constexpr const char* k_keyPictureID = "Picture";
        static constexpr const char* k_keyTags = "Tags";
        static constexpr const char* k_keyLastRetrieved = "LastRetrieved";
        static constexpr const char* k_keyGameList = "GameList";
        static constexpr const char* k_keyAchievements = GameDetailData::k_keyAchievements;

        ProfileData();
        // A copy holds the same picture and has no request of its own in flight.
        ProfileData(const ProfileData& other);
        ProfileData& operator=(const ProfileData& other);
        ProfileData(ProfileData&&) = default;
        ProfileData& operator=(ProfileData&&) = default;
        ~ProfileData() override = default;

        // The name, or the player id when the name is empty.
        const std::string& GetDisplayName() const;
        // The picture, at once when it is held, else once the downloader has
        // answered (possibly with none); an answer that comes after the
        // record has gone is dropped.
        void RetrieveProfilePicture(PictureCallback callback);
        // The state becomes the first tag that sets one, else "none".
        void SetTags(std::vector<std::string> tags);
        bool IsPlaying(const std::string& gameID) const;
        // Appends the game's entry read from its per-game object and adds its score.
        void AddGame(const std::string& gameID, const CoreFramework::Json::JsonValue& jsonData);
        void ClearGames();

        // {"PlayfabID", "Name", "Tags", "Picture", "LastRetrieved", "GameList"}, all six always.
        CoreFramework::Json::JsonValue Serialize() const override;
        // Members that are absent or null keep the field; the games are read
        // anew from "GameList". Throws the JSON layer's errors for a "Tags"
        // or "Achievements" list of the wrong kind.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        const std::shared_ptr<Platform::Sprite>& GetProfilePicture() const;
        void SetProfilePicture(std::shared_ptr<Platform::Sprite> picture);
        const std::vector<std::string>& GetTags() const { return m_tags; }
        const std::string& GetState() const { return m_state; }
        const std::vector<GameDetailData>& GetGamesDetail() const { return m_gamesDetail; }
        int32_t GetOverallScore() const { return m_overallScore; }

        // Only for the player's own profile as the profile service keeps it; never saved.
        bool m_isPlayer = false;
        std::string m_playfabID;
        std::string m_displayName;
        std::string m_pictureID = k_defaultProfilePicture;
        // When the friends service last fetched this profile; local clock.
        Platform::DateTime m_lastRetrieved = Platform::DateTime::MinValue();

    private:
        // The run-time picture cache, which the request in flight fills.
        struct PictureSlot
        {
            std::shared_ptr<Platform::Sprite> picture;
        };

        std::shared_ptr<PictureSlot> m_profilePicture = std::make_shared<PictureSlot>();
        std::vector<std::string> m_tags;
        std::string m_state;
        std::vector<GameDetailData> m_gamesDetail;
        int32_t m_overallScore = 0;
    };

    using ProfilePtr = std::shared_ptr<ProfileData>;
}
