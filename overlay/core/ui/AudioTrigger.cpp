/*
 * Lets animation events play music and sound effects through the shared audio service; the
 * operations that play something fetch it through Audio and do nothing when that gives null. The
 * first music change remembers the track it replaces, and ResumeMusic fades back to it. A trigger
 * holds one looping effect at a time.
 */
#include "overlay/core/ui/AudioTrigger.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/AudioService.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace DazudodarUvevoro
{
    AudioTrigger::AudioTrigger()
    {
        AddAnimationOperation("PlayMusic", this, &AudioTrigger::PlayMusic);
        AddAnimationOperation("ResumeMusic", this, &AudioTrigger::ResumeMusic);
        AddAnimationOperation("PlaySFX", this, &AudioTrigger::PlaySFX);
        AddAnimationOperation("PlaySFXWithVariant", this, &AudioTrigger::PlaySFXWithVariant);
        AddAnimationOperation("PlayRandomSFX", this, &AudioTrigger::PlayRandomSFX);
        AddAnimationOperation("PlayLoopingSFX", this, &AudioTrigger::PlayLoopingSFX);
        AddAnimationOperation("StopLoopingSFX", this, &AudioTrigger::StopLoopingSFX);
    }

    void AudioTrigger::Initialise() { m_audioService = CoreFramework::GlobalDirector::Service<AudioService>(); }

    AudioService* AudioTrigger::Audio()
    {
        // The shared pointer outlives the director that owns the service (a
        // trigger destroyed after the quit's disposal, a new run in the same
        // process): it is only used while that director still holds it.
        if (!m_audioService) return nullptr;
        // Compares addresses only, so a pointer left over from a disposed director is not
        // dereferenced.
        return CoreFramework::GlobalDirector::FindService<AudioService>() == m_audioService ? m_audioService : nullptr;
    }

    void AudioTrigger::OnDestroy()
    {
        // Works through the handle and needs no audio service, so the loop is stopped even when
        // ResumeMusic finds none.
        StopLoopingSFX();
        ResumeMusic();
    }

    void AudioTrigger::PlayMusic(const std::string& musicID)
    {
        AudioService* audio = Audio();
        if (!audio || musicID.empty()) return;
        // Read before the fade starts, and only once: if A plays and events ask for B, then C,
        // m_music stays A and ResumeMusic returns to A, not B.
        if (m_music.empty())
            if (Platform::AudioSource* player = audio->Music(); player && player->Clip()) m_music = player->Clip()->Name();
        audio->PlayMusicFadeCross(musicID);
    }

    void AudioTrigger::ResumeMusic()
    {
        AudioService* audio = Audio();
        if (audio && !m_music.empty()) audio->PlayMusicFadeCross(m_music);
    }

    void AudioTrigger::PlaySFX(const std::string& sfxID)
    {
        AudioService* audio = Audio();
        if (audio && !sfxID.empty()) audio->PlaySFX(sfxID);
    }

    // An empty id is passed on unchanged for PlaySFX to ignore; with the number appended it would
    // become an id such as "2".
    void AudioTrigger::PlaySFXVariant(const std::string& sfxID, int variant) { PlaySFX(sfxID.empty() ? sfxID : sfxID + std::to_string(variant)); }

    void AudioTrigger::PlaySFXWithVariant(const Platform::AnimationEvent& animationEvent)
    {
        PlaySFXVariant(animationEvent.stringParameter, animationEvent.intParameter);
    }

    void AudioTrigger::PlayRandomSFX(const std::string& sfxID)
    {
        AudioService* audio = Audio();
        if (audio && !sfxID.empty()) audio->PlaySFXRandom(sfxID);
    }

    void AudioTrigger::PlayLoopingSFX(const std::string& sfxID)
    {
        AudioService* audio = Audio();
        if (!audio) return;
        // The old loop must stop before its handle is overwritten, or nothing here could stop it
        // any more.
        StopLoopingSFX();
        m_loopingSFX = audio->PlaySFXLooped(sfxID);
    }

    void AudioTrigger::StopLoopingSFX()
    {
        if (Platform::AudioSource* player = m_loopingSFX.Get()) player->Stop();
        m_loopingSFX = nullptr;
    }
}
