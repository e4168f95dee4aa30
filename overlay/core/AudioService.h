#pragma once

#include "framework/core/Service.h"
#include "framework/data/ISavable.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class AudioClip;
    class AudioSource;
    class GameObject;
}

namespace DazudodarUvevoro
{
    class TimeService;

    // Plays all sound of the game: one music track at a time with fades and
    // cross-fades, effects on a pool of ten players (the eleventh reuses the
    // first), random numbered variants, three looping players, and the music
    // and effect mute settings kept in the device store and in the service's
    // save file. Every player's pitch follows the time scale. Missing clips
    // are silent: nothing plays and nothing is logged.
    class AudioService : public CoreFramework::Service, public CoreFramework::ISavable
    {
    public:
        PLATFORM_TYPE(AudioService, "DazudodarUvevoro.AudioService")

        static constexpr const char* k_audioSourceName = "AudioHolder";
        static constexpr const char* k_audioPathFormat = "Audio/{0}/{1}";
        static constexpr int k_sfxListSize = 10;
        static constexpr int k_loopListSize = 3;
        static constexpr const char* k_keyMusicMuted = "MusicMuted";
        static constexpr const char* k_keySFXMuted = "SFXMuted";
        static constexpr int k_unmuted = 0;
        static constexpr int k_muted = 1;
        static constexpr float k_fadeDuration = 1.0f;

        void OnCompleteInitialisation() override;
        // Destroys the holder with its players, so that no fade outlives the service.
        void OnUnregister() override;
        void OnServicePause() override;
        void OnServiceResume() override;

        // ISavable
        void Clear() override {}
        CoreFramework::Json::JsonValue Serialize() const override;
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        void PlayMusic(const std::string& musicID, bool looping);
        // Fades of k_fadeDuration; the callback (may be empty) runs when the
        // fade's tween completes, also when a newer fade has started since.
        void PlayMusicFade(const std::string& musicID, Platform::Action callback = {});
        void PlayMusicFadeCross(const std::string& musicID, Platform::Action callback = {});
        void StopMusicFade(Platform::Action callback = {});
        // Stops the music player and kills the last fade without completing it.
        void StopMusic();
        void PauseMusic();
        void ResumeMusic();
        bool IsMusicPlaying(const std::string& musicID) const;
        void SetMusicVolume(float volume);

        // The player that plays the effect, or null when nothing plays.
        Platform::AudioSource* PlaySFX(const std::string& effectID);
        Platform::AudioSource* PlaySFXRandom(const std::string& effectID);
        // The caller stops the looping player; a fourth looping effect takes
        // over the oldest player.
        Platform::AudioSource* PlaySFXLooped(const std::string& effectID);
        void StopAllSFX();

        // The change, then a save of the service's file.
        void SetMusicMuted(bool muted);
        void SetSFXMuted(bool muted);
        void SetPitch(float pitch);

        // The packaged clip "Audio/{type}/{clipID}", or null.
        std::shared_ptr<const Platform::AudioClip> LoadClip(const std::string& type, const std::string& clipID) const;

        bool MusicMuted() const { return m_musicMuted; }
        bool SFXMuted() const { return m_sfxMuted; }
        Platform::AudioSource* Music() const { return m_music.Get(); }

    private:
        void ChangeMusicMute(bool muted);
        void ChangeSFXMute(bool muted);
        Platform::AudioSource* NewPlayer(float volume);
        // The next player of a pool, round robin; null once the holder is gone.
        static Platform::AudioSource* NextPlayer(std::vector<Platform::Handle<Platform::AudioSource>>& pool, int& index);
        // Makes the tween the last fade started and answers its number.
        uint64_t StartFade(Platform::Tween tween);

        Platform::Handle<Platform::GameObject> m_audioSourceHolder;
        Platform::Handle<Platform::AudioSource> m_music;
        Platform::Handle<Platform::AudioSource> m_crossMusic;
        TimeService* m_timeService = nullptr;
        std::vector<Platform::Handle<Platform::AudioSource>> m_sfxList;
        int m_nextSFXIndex = 0;
        std::vector<Platform::Handle<Platform::AudioSource>> m_loopingList;
        int m_nextLoopingIndex = 0;
        std::map<std::string, std::vector<std::string>> m_sfxRegistry;
        Platform::Tween m_fadeTween;
        // Numbers of the last fade and of the last cross-fade started: a fade
        // that completes after a newer one started must leave the players to
        // the newer one.
        uint64_t m_fadeNumber = 0;
        uint64_t m_lastCrossFade = 0;
        bool m_musicMuted = false;
        bool m_sfxMuted = false;
        float m_pitch = 1.0f;
        float m_musicVolume = 1.0f;
    };
}
