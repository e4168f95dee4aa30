/*
 * Plays music on one player and effects on two pools, all of them components of a single holder
 * object that survives scene loads. Each fade is a tween aimed at the music player and registered
 * through StartFade, whose number lets a completing tween tell whether a newer one has taken over.
 * The mute flags are shared by the play, pause, resume and load paths, which check or change them
 * before touching a player. Until OnCompleteInitialisation has run there are no players, and the
 * play calls return without a sound.
 */
#include "overlay/core/AudioService.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "framework/util/List.h"
#include "framework/util/MathsUtils.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioSourceExtension.h"
#include "overlay/core/TimeService.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/DeviceStore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace DazudodarUvevoro
{
    using CoreFramework::Json::JsonDictionary;
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWrapper;
    using Platform::AudioSource;
    using Platform::Handle;

    namespace
    {
        // Volume getters and setters of tweens reach the player through a
        // handle: the tween may outlive it by a frame.
        std::function<float()> VolumeOf(Handle<AudioSource> player)
        {
            return [player] { return player ? player->Volume() : 0.0f; };
        }

        std::function<void(float)> SetVolumeOf(Handle<AudioSource> player)
        {
            return [player](float volume) {
                if (player) player->SetVolume(volume);
            };
        }

        bool ReadFlag(const JsonValue& data, const char* key)
        {
            // A value that is not a boolean gives a null pointer and reads as false, that is, as
            // not muted.
            const bool* flag = JsonWrapper::GetValue(data, key).TryBool();
            return flag && *flag;
        }
    }

    void AudioService::OnCompleteInitialisation()
    {
        m_timeService = CoreFramework::GlobalDirector::Service<TimeService>();
        // Comes before the players are made, because NewPlayer gives each of them m_pitch. Without
        // the time service the pitch keeps its default of 1.
        if (m_timeService)
        {
            m_pitch = m_timeService->GetCurrentTimeScale();
            m_timeService->OnTimeScaleChanged.Add(this, &AudioService::SetPitch);
        }

        if (!m_audioSourceHolder)
        {
            Platform::GameObject* holder = Platform::GameObject::Create(k_audioSourceName);
            Platform::SceneManager::DontDestroyOnLoad(holder);
            m_audioSourceHolder = holder;
        }

        // A key that was never stored falls back to k_unmuted, so a first start has sound. Any
        // stored value other than 0 counts as muted.
        m_musicMuted = Platform::DeviceStore::GetInt(k_keyMusicMuted, k_unmuted) != k_unmuted;
        m_sfxMuted = Platform::DeviceStore::GetInt(k_keySFXMuted, k_unmuted) != k_unmuted;

        if (!m_music)
        {
            // The cross-fade player starts silent: it only carries the outgoing track, and
            // PlayMusicFadeCross sets its volume when it is needed.
            m_music = NewPlayer(m_musicVolume);
            m_crossMusic = NewPlayer(0.0f);
        }
        for (int i = 0; i < k_sfxListSize; ++i) m_sfxList.emplace_back(NewPlayer(1.0f));
        for (int i = 0; i < k_loopListSize; ++i) m_loopingList.emplace_back(NewPlayer(1.0f));

        CoreFramework::SavableExtension::RegisterCaching(this);
    }

    void AudioService::OnUnregister()
    {
        // The event refers to this service, so the subscription has to end before the service
        // does.
        if (m_timeService) m_timeService->OnTimeScaleChanged.Remove(this, &AudioService::SetPitch);
        m_timeService = nullptr;
        m_fadeTween.Kill(false);
        // Every fade is aimed at the music player, so each dies with it,
        // without calling back into this service.
        Platform::Object::Destroy(m_audioSourceHolder.Get());
    }

    AudioSource* AudioService::NewPlayer(float volume)
    {
        Platform::GameObject* holder = m_audioSourceHolder.Get();
        if (!holder) return nullptr;
        auto* player = holder->AddComponent<AudioSource>();
        player->SetPitch(m_pitch);
        player->SetVolume(volume);
        return player;
    }

    AudioSource* AudioService::NextPlayer(std::vector<Handle<AudioSource>>& pool, int& index)
    {
        if (pool.empty()) return nullptr;
        // The index is checked before use and advanced afterwards, so ten players are handed out
        // as 0, 1 and so on to 9, then 0 again. A player that is still sounding is not skipped;
        // the caller stops it.
        if (index < 0 || index >= static_cast<int>(pool.size())) index = 0;
        AudioSource* player = pool[static_cast<size_t>(index)].Get();
        index = (index + 1) % static_cast<int>(pool.size());
        return player;
    }

    std::shared_ptr<const Platform::AudioClip> AudioService::LoadClip(const std::string& type, const std::string& clipID) const
    {
        return Platform::AudioClip::Load(CoreFramework::StringFormat::Format(k_audioPathFormat, type, clipID));
    }

    // --- music ---

    void AudioService::PlayMusic(const std::string& musicID, bool looping)
    {
        if (musicID.empty()) return;
        AudioSource* music = m_music.Get();
        if (!music) return;
        std::shared_ptr<const Platform::AudioClip> current = music->Clip();
        // A track that is already on the player, sounding or paused, goes on from where it is
        // instead of starting over. The test compares the clip's name with musicID.
        if (current && current->Name() == musicID && (music->IsPlaying() || music->IsPaused()))
        {
            // While muted the track stays paused; ChangeMusicMute resumes it when the mute ends.
            if (!m_musicMuted) music->UnPause();
            return;
        }
        std::shared_ptr<const Platform::AudioClip> clip = LoadClip(AudioIdentifiers::k_typeMusic, musicID);
        // Checked before the player is touched, so a missing clip leaves the current track
        // running.
        if (!clip) return;
        music->SetClip(std::move(clip));
        music->SetLoop(looping);
        music->Play();
        // Started and then paused, rather than not started, so that the player holds a paused
        // track which ResumeMusic can continue once the mute ends.
        if (m_musicMuted) music->Pause();
    }

    uint64_t AudioService::StartFade(Platform::Tween tween)
    {
        m_fadeTween = std::move(tween);
        // Incremented before it is returned: the first fade gets 1, so the initial 0 never stands
        // for a started fade.
        return ++m_fadeNumber;
    }

    void AudioService::PlayMusicFade(const std::string& musicID, Platform::Action callback)
    {
        PlayMusic(musicID, true);
        AudioSource* music = m_music.Get();
        if (!music) return;
        // The tween reads its start value from the player, so the volume has to drop to 0 first.
        // With a music volume of 0.8 it then climbs from 0 to 0.8 over k_fadeDuration.
        music->SetVolume(0.0f);
        Platform::Tween tween =
            Platform::Tweens::To<float>(VolumeOf(m_music), SetVolumeOf(m_music), m_musicVolume, k_fadeDuration).SetTarget(music);
        tween.OnComplete([callback] {
            if (callback) callback();
        });
        StartFade(tween);
    }

    void AudioService::PlayMusicFadeCross(const std::string& musicID, Platform::Action callback)
    {
        AudioSource* music = m_music.Get();
        AudioSource* cross = m_crossMusic.Get();
        if (!music || !cross) return;
        // Copies the old track with its position and volume, which must happen before PlayMusic
        // replaces the clip on the music player. While muted nothing may sound, so the old track
        // is not handed over.
        if (!m_musicMuted)
        {
            cross->SetClip(music->Clip());
            cross->SetPlayingPosition(music->PlayingPosition());
            cross->SetVolume(music->Volume());
            cross->Play();
        }
        // The new track then takes the cross-fade player's position, wrapped to its own length:
        // position 70 in the old track becomes 10 in a clip of length 60.
        PlayMusic(musicID, true);
        // Without a clip there is nothing to place (and Mod would report a zero divider).
        if (std::shared_ptr<const Platform::AudioClip> clip = music->Clip())
            music->SetPlayingPosition(CoreFramework::MathsUtils::Mod(cross->PlayingPosition(), clip->Length()));
        music->SetVolume(0.0f);

        // One progress value drives both players: the new track rises to the
        // music volume while the old one falls from where it was to silence.
        const float crossStart = cross->Volume();
        // Both end volumes are copied here, so the running fade keeps them even if SetMusicVolume
        // is called meanwhile.
        const float musicEnd = m_musicVolume;
        Handle<AudioSource> musicHandle = m_music;
        Handle<AudioSource> crossHandle = m_crossMusic;
        // At progress 0.5, with a music volume of 0.8 and an old track that stood at 0.6, the new
        // track is at 0.4 and the old one at 0.3.
        Platform::Tween tween = Platform::Tweens::FromTo<float>(0.0f, 1.0f, k_fadeDuration, [=](float progress) {
                                    if (musicHandle) musicHandle->SetVolume(progress * musicEnd);
                                    if (crossHandle) crossHandle->SetVolume(crossStart * (1.0f - progress));
                                }).SetTarget(music);
        uint64_t number = StartFade(tween);
        // Kept apart from m_fadeNumber because a plain fade raises only that one. If this
        // cross-fade is number 4 and PlayMusicFade then takes 5, m_lastCrossFade is still 4 and
        // the cross-fade player is stopped as it should be.
        m_lastCrossFade = number;
        tween.OnComplete([this, number, callback] {
            // An older cross-fade leaves the cross-fade player to the newest one.
            if (number == m_lastCrossFade) AudioSourceExtension::SafeStop(m_crossMusic);
            if (callback) callback();
        });
    }

    void AudioService::StopMusicFade(Platform::Action callback)
    {
        AudioSource* music = m_music.Get();
        if (!music) return;
        Platform::Tween tween = Platform::Tweens::To<float>(VolumeOf(m_music), SetVolumeOf(m_music), 0.0f, k_fadeDuration).SetTarget(music);
        uint64_t number = StartFade(tween);
        // If this fade is number 3 and PlayMusicFade starts number 4 before it ends, 3 no longer
        // matches m_fadeNumber: the stop is left out, but the callback still runs.
        tween.OnComplete([this, number, callback] {
            // A fade started since then owns the music player now: stopping it
            // would cut off the new track and kill its fade.
            if (number == m_fadeNumber) StopMusic();
            // Comes after the stop, so a callback that starts new music does not have it cut off.
            if (callback) callback();
        });
    }

    void AudioService::StopMusic()
    {
        AudioSourceExtension::SafeStop(m_music);
        // A fade killed this way does not complete, so the callback given to it does not run.
        m_fadeTween.Kill(false);
    }

    void AudioService::PauseMusic()
    {
        if (AudioSource* music = m_music.Get()) music->Pause();
    }

    void AudioService::ResumeMusic()
    {
        // The mute is not looked at here; OnServiceResume checks it before calling.
        if (AudioSource* music = m_music.Get()) music->UnPause();
    }

    bool AudioService::IsMusicPlaying(const std::string& musicID) const
    {
        AudioSource* music = m_music.Get();
        if (!music || !music->IsPlaying()) return false;
        std::shared_ptr<const Platform::AudioClip> clip = music->Clip();
        return clip && clip->Name() == musicID;
    }

    void AudioService::SetMusicVolume(float volume)
    {
        // Also the volume that later fades rise to.
        m_musicVolume = volume;
        if (AudioSource* music = m_music.Get()) music->SetVolume(volume);
    }

    // --- effects ---

    AudioSource* AudioService::PlaySFX(const std::string& effectID)
    {
        if (m_sfxMuted || effectID.empty()) return nullptr;
        // Loaded before a player is taken, so a missing clip neither uses up a turn of the pool
        // nor cuts off an effect that is still sounding.
        std::shared_ptr<const Platform::AudioClip> clip = LoadClip(AudioIdentifiers::k_typeSFX, effectID);
        if (!clip) return nullptr;
        AudioSource* player = NextPlayer(m_sfxList, m_nextSFXIndex);
        if (!player) return nullptr;
        player->Stop();
        player->SetClip(std::move(clip));
        player->Play();
        return player;
    }

    AudioSource* AudioService::PlaySFXRandom(const std::string& effectID)
    {
        if (m_sfxMuted || effectID.empty()) return nullptr;
        auto found = m_sfxRegistry.find(effectID);
        if (found == m_sfxRegistry.end())
        {
            std::vector<std::string> variants;
            // Tries the numbers upwards until a clip is missing. For "hit" with clips hit0, hit1
            // and hit3 the list is hit0 and hit1, so variants must be numbered from 0 without
            // gaps.
            for (int i = 0;; ++i)
            {
                std::string id = effectID + std::to_string(i);
                if (!LoadClip(AudioIdentifiers::k_typeSFX, id)) break;
                variants.push_back(std::move(id));
            }
            // An empty list is stored as well, so an effect without variants is searched for only
            // once.
            found = m_sfxRegistry.emplace(effectID, std::move(variants)).first;
        }
        if (found->second.empty()) return nullptr;
        return PlaySFX(CoreFramework::List::GetRandom(found->second));
    }

    AudioSource* AudioService::PlaySFXLooped(const std::string& effectID)
    {
        if (m_sfxMuted || effectID.empty()) return nullptr;
        std::shared_ptr<const Platform::AudioClip> clip = LoadClip(AudioIdentifiers::k_typeSFX, effectID);
        if (!clip) return nullptr;
        AudioSource* player = NextPlayer(m_loopingList, m_nextLoopingIndex);
        if (!player) return nullptr;
        player->Stop();
        // Set on each use, since NewPlayer leaves the loop flag alone.
        player->SetLoop(true);
        player->SetClip(std::move(clip));
        player->Play();
        return player;
    }

    void AudioService::StopAllSFX()
    {
        for (const Handle<AudioSource>& player : m_sfxList) AudioSourceExtension::SafeStop(player);
        for (const Handle<AudioSource>& player : m_loopingList) AudioSourceExtension::SafeStop(player);
    }

    // --- settings ---

    void AudioService::ChangeMusicMute(bool muted)
    {
        // Changes the flag, the device store and the player, but does not save the service's file.
        // Deserialize can therefore use it without writing back the file it is reading.
        m_musicMuted = muted;
        Platform::DeviceStore::SetInt(k_keyMusicMuted, muted ? k_muted : k_unmuted);
        if (muted) PauseMusic();
        else ResumeMusic();
    }

    void AudioService::ChangeSFXMute(bool muted)
    {
        m_sfxMuted = muted;
        Platform::DeviceStore::SetInt(k_keySFXMuted, muted ? k_muted : k_unmuted);
        // Unmuting starts nothing again: stopped effects, looping ones included, have to be played
        // anew by their callers.
        if (muted) StopAllSFX();
    }

    void AudioService::SetMusicMuted(bool muted)
    {
        ChangeMusicMute(muted);
        CoreFramework::SavableExtension::Save(this);
    }

    void AudioService::SetSFXMuted(bool muted)
    {
        ChangeSFXMute(muted);
        CoreFramework::SavableExtension::Save(this);
    }

    void AudioService::SetPitch(float pitch)
    {
        // Also the handler of the time scale event: a scale of 0.5 sets every player to pitch 0.5.
        m_pitch = pitch;
        if (AudioSource* music = m_music.Get())
        {
            music->SetPitch(pitch);
            if (AudioSource* cross = m_crossMusic.Get()) cross->SetPitch(pitch);
        }
        for (const Handle<AudioSource>& player : m_sfxList)
            if (player) player->SetPitch(pitch);
        for (const Handle<AudioSource>& player : m_loopingList)
            if (player) player->SetPitch(pitch);
    }

    void AudioService::OnServicePause()
    {
        PauseMusic();
        // Unlike the music, effects are stopped for good and do not come back in OnServiceResume.
        StopAllSFX();
    }

    void AudioService::OnServiceResume()
    {
        // Without the check, returning to the game would bring back music that the player had
        // muted.
        if (!m_musicMuted) ResumeMusic();
    }

    JsonValue AudioService::Serialize() const
    {
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        // The same key names serve the device store, where the state is 0 or 1, and this record,
        // where it is a boolean.
        data.Set(k_keyMusicMuted, m_musicMuted);
        data.Set(k_keySFXMuted, m_sfxMuted);
        return data;
    }

    void AudioService::Deserialize(const JsonValue& data)
    {
        // Goes through the change methods instead of setting the flags, so the players follow at
        // once and the device store takes over the record's values, replacing what was read at
        // initialisation.
        ChangeMusicMute(ReadFlag(data, k_keyMusicMuted));
        ChangeSFXMute(ReadFlag(data, k_keySFXMuted));
        m_loaded = true;
    }
}
