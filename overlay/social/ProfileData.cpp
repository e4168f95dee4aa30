/*
 * Holds one player's record, derives its state and overall score from what is put in, and converts
 * it to and from JSON. Deserialize reads the plain fields, then passes the tags to SetTags and
 * each game to AddGame, so a loaded record derives its state and score the same way as one filled
 * by hand. The picture is not part of the JSON. It sits in a shared slot apart from the record's
 * other fields, so that a download can answer after the record has been moved or destroyed.
 */
#include "overlay/social/ProfileData.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "overlay/social/ProfileStates.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework::Json;

    namespace
    {
        // A text member replaces the field; a member of another kind leaves
        // no text; an absent or null member keeps the field.
        void ReadText(const JsonValue& data, const char* key, std::string& field)
        {
            const JsonValue& value = JsonWrapper::GetValue(data, key);
            if (value.IsNull()) return;
            const std::string* text = value.TryString();
            field = text ? *text : std::string();
        }
    }

    ProfileData::ProfileData() { SetTags({}); }

    // The new slot holds the same sprite but is separate: a request in flight on the source later
    // fills the source's slot, not this one.
    ProfileData::ProfileData(const ProfileData& other)
        : CoreFramework::Json::ISerializable(other),
          m_isPlayer(other.m_isPlayer),
          m_playfabID(other.m_playfabID),
          m_displayName(other.m_displayName),
          m_pictureID(other.m_pictureID),
          m_lastRetrieved(other.m_lastRetrieved),
          m_profilePicture(std::make_shared<PictureSlot>(*other.m_profilePicture)),
          m_tags(other.m_tags),
          m_state(other.m_state),
          m_gamesDetail(other.m_gamesDetail),
          m_overallScore(other.m_overallScore)
    {
    }

    ProfileData& ProfileData::operator=(const ProfileData& other)
    {
        // Without this test, assigning a record to itself would swap in a new slot and lose the
        // answer to its own request in flight.
        if (this == &other) return *this;
        // The copy is made first, so a throw while copying leaves this record as it was. The move
        // then replaces the slot, and a request made for the former contents finds it gone.
        ProfileData copy(other);
        *this = std::move(copy);
        return *this;
    }

    const std::string& ProfileData::GetDisplayName() const { return m_displayName.empty() ? m_playfabID : m_displayName; }

    const std::shared_ptr<Platform::Sprite>& ProfileData::GetProfilePicture() const { return m_profilePicture->picture; }

    void ProfileData::SetProfilePicture(std::shared_ptr<Platform::Sprite> picture) { m_profilePicture->picture = std::move(picture); }

    void ProfileData::RetrieveProfilePicture(PictureCallback callback)
    {
        if (m_profilePicture->picture)
        {
            if (callback) callback(m_profilePicture->picture);
            return;
        }
        auto* downloader = CoreFramework::GlobalDirector::Service<CoreFramework::ResourceDownloaderService>();
        if (!downloader)
        {
            // The slot stays empty, so a later call tries again.
            if (callback) callback(nullptr);
            return;
        }
        // A weak reference lets the callback tell whether the record still owns the slot without
        // keeping it alive. Capturing the record itself would break when it is moved.
        std::weak_ptr<PictureSlot> slot = m_profilePicture;
        downloader->RequestNewSprite(m_pictureID, [slot, callback](std::shared_ptr<Platform::Sprite> sprite) {
            std::shared_ptr<PictureSlot> living = slot.lock();
            if (!living) return;
            living->picture = std::move(sprite);
            if (callback) callback(living->picture);
        });
    }

    void ProfileData::SetTags(std::vector<std::string> tags)
    {
        // Reset first, so that a list without a server tag, or an empty one, does not keep the
        // state of the former list.
        m_state = ProfileStates::k_none;
        m_tags = std::move(tags);
        for (const std::string& tag : m_tags)
        {
            auto isServerTag = [&](const char* serverTag) { return tag == serverTag; };
            if (std::any_of(ProfileStates::k_serverTags.begin(), ProfileStates::k_serverTags.end(), isServerTag))
            {
                // The order of the player's tags decides, not that of k_serverTags: for tags A, B,
                // C, of which B and C are server tags, the state is B.
                m_state = tag;
                return;
            }
        }
    }

    bool ProfileData::IsPlaying(const std::string& gameID) const
    {
        return std::any_of(m_gamesDetail.begin(), m_gamesDetail.end(), [&](const GameDetailData& game) { return game.m_gameID == gameID; });
    }

    void ProfileData::AddGame(const std::string& gameID, const JsonValue& jsonData)
    {
        GameDetailData game;
        game.Deserialize(jsonData);
        // Set after Deserialize, so that the key under which the game was listed wins over
        // whatever the entry held.
        game.m_gameID = gameID;
        // Scores of 30 and 20 give 50. A game id added twice gets two entries and counts twice, so
        // call ClearGames before filling the list anew.
        m_overallScore += game.m_score;
        m_gamesDetail.push_back(std::move(game));
    }

    void ProfileData::ClearGames()
    {
        m_gamesDetail.clear();
        m_overallScore = 0;
    }

    JsonValue ProfileData::Serialize() const
    {
        // The games are keyed by id, the form Deserialize walks. The state and overall score are
        // left out, since reading the tags and games gives them again.
        JsonDictionary games = JsonWrapper::CreateJsonDictionary();
        for (const GameDetailData& game : m_gamesDetail) games.Set(game.m_gameID, game.Serialize());
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Set(k_keyPlayfabID, m_playfabID);
        data.Set(k_keyDisplayName, m_displayName);
        data.Set(k_keyTags, JsonWrapper::SerializeListOfTypes(m_tags));
        data.Set(k_keyPictureID, m_pictureID);
        data.Set(k_keyLastRetrieved, JsonWrapper::DateToString(m_lastRetrieved));
        data.Set(k_keyGameList, std::move(games));
        return data;
    }

    void ProfileData::Deserialize(const JsonValue& data)
    {
        ReadText(data, k_keyPlayfabID, m_playfabID);
        ReadText(data, k_keyDisplayName, m_displayName);
        ReadText(data, k_keyPictureID, m_pictureID);
        if (const JsonDictionary* object = JsonWrapper::AsDictionary(data))
        {
            if (object->ContainsKey(k_keyTags)) SetTags(JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(*object, k_keyTags)));
            if (object->ContainsKey(k_keyLastRetrieved)) m_lastRetrieved = JsonWrapper::AsDateTime(JsonWrapper::GetValue(*object, k_keyLastRetrieved));
        }
        // Runs even when there is no game list, which leaves no games and a score of 0. Without
        // it, a second Deserialize would add the same games again.
        ClearGames();
        if (const JsonDictionary* games = JsonWrapper::AsDictionary(JsonWrapper::GetValue(data, k_keyGameList)))
            for (const auto& [gameID, game] : *games) AddGame(gameID, game);
    }
}
