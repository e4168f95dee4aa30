/*
 * Tests the audio service against clips of known length, written to a temporary resources folder.
 * Time passes just when a test steps frames, so positions and volumes can be worked out from the
 * seconds stepped. The service keeps its players on one holder object: the first plays music, the
 * second the outgoing track of a cross-fade, and the others take effects and loops in turn. Clips
 * must exist before they are first asked for, because the lists of random variants are kept for
 * the run. The mute settings are followed through a restart, from the device store and then from
 * the save file.
 */
#include "framework/data/FileSystem.h"
#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"
#include "framework/data/SaveService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/TimeService.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceStore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/DirectorFixture.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using CoreFramework::GlobalDirector;
using CoreFramework::SaveService;
using DazudodarUvevoro::AudioIdentifiers;
using DazudodarUvevoro::AudioService;
using DazudodarUvevoro::TimeService;
using Platform::AudioSource;

namespace
{
    class AudioServiceTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            m_resources = Testing::TestFolder("-resources");
            // The folder is set and filled before the services start, so no lookup can come too
            // early.
            Platform::Application::SetResourcesFolder(m_resources);
            Testing::WriteClip(m_resources, "Audio/Music/Sixty", 60.0f);
            Testing::WriteClip(m_resources, "Audio/Music/Thirty", 30.0f);
            Testing::WriteClip(m_resources, "Audio/Music/Menu", 5.0f);
            Testing::WriteClip(m_resources, "Audio/SFX/Long", 10.0f);
            Testing::WriteClip(m_resources, "Audio/SFX/Short", 0.5f);
            // The gaps are deliberate: Step has no number 2 and Ghost no number 0, the two places
            // where the search for variants has to stop.
            for (const char* variant : {"Step0", "Step1", "Step3", "Ghost1"}) Testing::WriteClip(m_resources, std::string("Audio/SFX/") + variant, 0.2f);
            Start();
        }

        // Also called by Restart, so the service pointers are fetched anew here; those of the
        // earlier run no longer count.
        void Start()
        {
            StartGlobalDirector<SaveService, TimeService, AudioService>();
            m_audio = GlobalDirector::Service<AudioService>();
            m_time = GlobalDirector::Service<TimeService>();
            m_save = GlobalDirector::Service<SaveService>();
            ASSERT_TRUE(m_audio);
        }

        // The end of the run and a new start on the same device.
        void Restart()
        {
            // The engine goes first, then the director's statics, then the store. Closing the
            // store makes the next start read its values from the device again and not from
            // memory. Players taken before this call must not be used after it.
            Platform::Engine::Reset();
            GlobalDirector::ResetStatics();
            Platform::DeviceStore::Close();
            Start();
        }

        // Finds the holder by its name among the root objects of the kept scene and passes over
        // destroyed ones. The order of the components matters: CrossPlayer relies on index 1.
        // Without a holder the result is empty.
        std::vector<AudioSource*> Players() const
        {
            for (auto& root : Platform::SceneManager::KeptScene()->RootObjects())
                if (root->IsAlive() && root->GetName() == AudioService::k_audioSourceName) return root->GetComponents<AudioSource>();
            return {};
        }

        // The cross-fade player is the second one the service made.
        AudioSource* CrossPlayer() const { return Players().at(1); }

        // A missing player or clip gives an empty name, so a comparison fails instead of crashing.
        std::string ClipOf(const AudioSource* player) const { return player && player->Clip() ? player->Clip()->Name() : ""; }

        // Steps 60 frames a second, so 1.25 seconds are 75 frames. Adding 0.5 rounds to the
        // nearest frame, as a product just below a whole number would otherwise lose one.
        void Seconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

        std::string m_resources;
        AudioService* m_audio = nullptr;
        TimeService* m_time = nullptr;
        SaveService* m_save = nullptr;
    };
}

TEST_F(AudioServiceTest, FifteenPlayersOnAKeptHolderAndTheEleventhEffectReusesTheFirstPlayer)
{
    // One player for music, one for cross-fades, ten for effects and three for loops.
    ASSERT_EQ(Players().size(), 15u);
    EXPECT_EQ(Players().front(), m_audio->Music());

    std::vector<AudioSource*> played;
    for (int i = 0; i < 10; ++i)
    {
        played.push_back(m_audio->PlaySFX("Long"));
        Seconds(0.5f);
    }
    // Long lasts 10 seconds and ten starts take 5, so no player is free yet when the eleventh
    // effect comes.
    EXPECT_EQ(std::set<AudioSource*>(played.begin(), played.end()).size(), 10u);
    EXPECT_NEAR(played[0]->PlayingPosition(), 5.0f, 0.02f);

    AudioSource* eleventh = m_audio->PlaySFX("Short");
    EXPECT_EQ(eleventh, played[0]);
    EXPECT_EQ(ClipOf(eleventh), "Short");
    EXPECT_FLOAT_EQ(eleventh->PlayingPosition(), 0.0f) << "the first effect is cut off";
    EXPECT_TRUE(played[1]->IsPlaying());

    EXPECT_EQ(m_audio->PlaySFX(""), nullptr);
    EXPECT_EQ(m_audio->PlaySFX("Missing"), nullptr);
    // Short took the first player, so the next in turn is the second; the empty and the missing
    // name did not use up a turn.
    EXPECT_EQ(m_audio->PlaySFX("Long"), played[1]) << "nothing played leaves the round robin where it was";
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Warning), 0);
}

TEST_F(AudioServiceTest, RandomVariantsStopAtTheFirstMissingNumberAndAreProbedOncePerRun)
{
    // A fixed seed makes the draws repeatable; over 60 of them both variants are sure to turn up.
    Platform::Random::InitState(7);
    std::set<std::string> heard;
    for (int i = 0; i < 60; ++i)
    {
        AudioSource* player = m_audio->PlaySFXRandom("Step");
        ASSERT_TRUE(player);
        heard.insert(ClipOf(player));
    }
    // Step3 exists but is not heard, because the search ended at the missing Step2.
    EXPECT_EQ(heard, (std::set<std::string>{"Step0", "Step1"}));

    EXPECT_EQ(m_audio->PlaySFXRandom("Ghost"), nullptr) << "no variant 0";
    Testing::WriteClip(m_resources, "Audio/SFX/Ghost0", 0.2f);
    Testing::WriteClip(m_resources, "Audio/SFX/Step2", 0.2f);
    EXPECT_EQ(m_audio->PlaySFXRandom("Ghost"), nullptr) << "the empty list is kept for the run";
    // Step2 exists by now, but the list found by the first call still holds just 0 and 1.
    for (int i = 0; i < 30; ++i) EXPECT_NE(ClipOf(m_audio->PlaySFXRandom("Step")), "Step2");
}

TEST_F(AudioServiceTest, LoopingEffectsRoundRobinOverThreePlayersAndMutingStopsThem)
{
    std::vector<AudioSource*> loops;
    for (int i = 0; i < 3; ++i) loops.push_back(m_audio->PlaySFXLooped("Short"));
    EXPECT_EQ(std::set<AudioSource*>(loops.begin(), loops.end()).size(), 3u);
    // Two and a half rounds of a half-second clip, which leaves each loop at 0.25.
    Seconds(1.25f);
    for (AudioSource* loop : loops)
    {
        EXPECT_TRUE(loop->IsPlaying());
        EXPECT_NEAR(loop->PlayingPosition(), 0.25f, 0.02f);
    }
    EXPECT_EQ(m_audio->PlaySFXLooped("Long"), loops[0]) << "a fourth takes over the oldest";
    EXPECT_EQ(ClipOf(loops[0]), "Long");

    AudioSource* effect = m_audio->PlaySFX("Long");
    // Both kinds of effect are running at this point, and muting has to stop them at once, without
    // a frame in between.
    m_audio->SetSFXMuted(true);
    EXPECT_FALSE(effect->IsPlaying());
    for (AudioSource* loop : loops) EXPECT_FALSE(loop->IsPlaying());
    EXPECT_EQ(m_audio->PlaySFXLooped("Short"), nullptr);
    EXPECT_EQ(m_audio->PlaySFX("Short"), nullptr);
    EXPECT_EQ(m_audio->PlaySFXRandom("Step"), nullptr);
}

TEST_F(AudioServiceTest, FadeInRisesToTheMusicVolumeAndAMissingTrackKeepsTheCurrentOne)
{
    int completed = 0;
    // Set before the fade, whose target it is: the volume rises from 0 to 0.8 and not to 1.
    m_audio->SetMusicVolume(0.8f);
    m_audio->PlayMusicFade("Menu", [&] { ++completed; });
    AudioSource* music = m_audio->Music();
    EXPECT_TRUE(m_audio->IsMusicPlaying("Menu"));
    EXPECT_TRUE(music->Loop());
    EXPECT_FLOAT_EQ(music->Volume(), 0.0f);
    Seconds(0.5f);
    EXPECT_GT(music->Volume(), 0.1f);
    EXPECT_LT(music->Volume(), 0.8f);
    // 1.1 seconds in all, just past the end of the one-second fade.
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    EXPECT_EQ(completed, 1);

    // 5.6 seconds since the start, longer than the 5 seconds of the clip.
    Seconds(4.5f);
    EXPECT_TRUE(m_audio->IsMusicPlaying("Menu")) << "music loops";
    m_audio->PlayMusic("NoSuchTrack", true);
    EXPECT_TRUE(m_audio->IsMusicPlaying("Menu"));
    float position = music->PlayingPosition();
    m_audio->PlayMusic("Menu", true);
    // No frame lies between the two readings, so an equal position means that the track was left
    // alone.
    EXPECT_FLOAT_EQ(music->PlayingPosition(), position) << "the playing track is not restarted";
    EXPECT_FALSE(m_audio->IsMusicPlaying("Sixty"));
}

TEST_F(AudioServiceTest, CrossFadeFromFortySecondsIntoAThirtySecondTrackStartsItAtTen)
{
    m_audio->PlayMusicFade("Sixty");
    Seconds(1.0f);
    AudioSource* music = m_audio->Music();
    music->SetPlayingPosition(40.0f);

    bool completed = false;
    m_audio->PlayMusicFadeCross("Thirty", [&] { completed = true; });
    AudioSource* cross = CrossPlayer();
    // The music player takes the new track and hands the old one to the cross-fade player, so
    // Music() stays the same player across the change.
    EXPECT_EQ(ClipOf(music), "Thirty");
    // The new track starts at the old position wrapped to its own length: 40 less one round of 30
    // is 10.
    EXPECT_NEAR(music->PlayingPosition(), 10.0f, 1e-3);
    EXPECT_EQ(ClipOf(cross), "Sixty");
    EXPECT_NEAR(cross->PlayingPosition(), 40.0f, 1e-3);
    EXPECT_TRUE(cross->IsPlaying());

    Seconds(0.5f);
    EXPECT_GT(music->Volume(), 0.0f);
    EXPECT_LT(cross->Volume(), 1.0f);
    EXPECT_GT(cross->Volume(), 0.0f);
    Seconds(0.6f);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f);
    EXPECT_FALSE(cross->IsPlaying());
    // It started at 10 and has played for 1.1 seconds.
    EXPECT_NEAR(music->PlayingPosition(), 11.1f, 0.02f);
}

TEST_F(AudioServiceTest, AFadeThatEndsAfterANewerFadeStartedLeavesTheNewTrackPlaying)
{
    struct Case
    {
        const char* name;
        float gap; // seconds between the fade-out and the next fade
        bool cross;
    } cases[] = {
        {"fade-in at once", 0.0f, false},
        {"fade-in half-way", 0.5f, false},
        {"cross-fade at once", 0.0f, true},
        {"cross-fade half-way", 0.5f, true},
    };
    for (const Case& c : cases)
    {
        m_audio->PlayMusicFade("Menu");
        // The fade-in is over by now, so the fade-out starts from full volume.
        Seconds(1.0f);
        std::vector<std::string> calls;
        m_audio->StopMusicFade([&] { calls.push_back("out"); });
        Seconds(c.gap);
        if (c.cross) m_audio->PlayMusicFadeCross("Sixty", [&] { calls.push_back("in"); });
        else m_audio->PlayMusicFade("Sixty", [&] { calls.push_back("in"); });
        // Long enough for the newer fade to end. With a gap of 0.5 the fade-out ends half-way
        // through this wait; with no gap both end together, and the callbacks must still come in
        // the order in which the fades were started.
        Seconds(1.1f);
        EXPECT_EQ(calls, (std::vector<std::string>{"out", "in"})) << c.name;
        EXPECT_TRUE(m_audio->IsMusicPlaying("Sixty")) << c.name;
        // The older fade aims at 0, so a full volume shows that it no longer acts on the music.
        EXPECT_FLOAT_EQ(m_audio->Music()->Volume(), 1.0f) << c.name;
        EXPECT_FALSE(CrossPlayer()->IsPlaying()) << c.name;
        // Clears the music so that the next case starts its fade from nothing.
        m_audio->StopMusic();
    }

    // Alone, the fade-out stops the music at volume 0, and the next fade rises from there.
    m_audio->PlayMusicFade("Menu");
    Seconds(1.0f);
    m_audio->StopMusicFade();
    Seconds(1.1f);
    EXPECT_FALSE(m_audio->Music()->IsPlaying());
    // The volume stays at 0 after the stop, so the next fade-in begins in silence.
    EXPECT_FLOAT_EQ(m_audio->Music()->Volume(), 0.0f);
    m_audio->PlayMusicFade("Menu");
    Seconds(0.5f);
    EXPECT_GT(m_audio->Music()->Volume(), 0.0f);
    EXPECT_LT(m_audio->Music()->Volume(), 1.0f);
}

TEST_F(AudioServiceTest, OnlyTheNewestCrossFadeStopsTheCrossFadePlayer)
{
    m_audio->PlayMusicFade("Menu");
    Seconds(1.0f);
    int completed = 0;
    m_audio->PlayMusicFadeCross("Sixty", [&] { ++completed; });
    Seconds(0.5f);
    m_audio->PlayMusicFadeCross("Thirty", [&] { ++completed; });
    AudioSource* cross = CrossPlayer();
    // The second cross-fade has replaced Menu on this player with Sixty, the track that was
    // playing when it began.
    EXPECT_EQ(ClipOf(cross), "Sixty");
    // 1.1 seconds after the first cross-fade and 0.6 after the second: the first has ended and
    // called back, but the player now belongs to the second.
    Seconds(0.6f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(cross->IsPlaying()) << "the newer cross-fade still fades the old track out";
    Seconds(0.5f);
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(cross->IsPlaying());
    EXPECT_TRUE(m_audio->IsMusicPlaying("Thirty"));

    // StopMusic kills the fade: its callback never runs.
    m_audio->PlayMusicFadeCross("Menu", [&] { ++completed; });
    m_audio->StopMusic();
    Seconds(1.5f);
    // The count would be 3 if the killed fade had still called back within these 1.5 seconds.
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(m_audio->Music()->IsPlaying());
}

TEST_F(AudioServiceTest, CrossFadeWithoutAnyTrackLogsNothing)
{
    bool completed = false;
    m_audio->PlayMusicFadeCross("NoSuchTrack", [&] { completed = true; });
    m_audio->PlayMusicFadeCross("Menu");
    Seconds(1.1f);
    // The callback runs even though the first track could not be found, so a caller that waits for
    // it is not left hanging.
    EXPECT_TRUE(completed);
    EXPECT_TRUE(m_audio->IsMusicPlaying("Menu"));
    EXPECT_EQ(m_log.Count(Platform::LogLevel::Error), 0);
}

TEST_F(AudioServiceTest, PitchOfEveryPlayerFollowsTheTimeScale)
{
    m_audio->PlayMusicFade("Sixty");
    m_time->SlowMotion();
    // Every player is changed at once, including those with nothing to play, so an effect started
    // later in slow motion has the right pitch too.
    for (AudioSource* player : Players()) EXPECT_FLOAT_EQ(player->Pitch(), TimeService::k_slowScale);
    Seconds(2.0f);
    // Two seconds of frames move the track by about 0.2, a tenth of its normal speed.
    EXPECT_NEAR(m_audio->Music()->PlayingPosition(), 0.2f, 0.01f) << "slow motion slows the sound";
    m_time->RegularMotion();
    for (AudioSource* player : Players()) EXPECT_FLOAT_EQ(player->Pitch(), 1.0f);
}

TEST_F(AudioServiceTest, MutedMusicLoadsPausedAndTheApplicationPauseHoldsIt)
{
    m_audio->SetMusicMuted(true);
    m_audio->PlayMusicFade("Menu");
    AudioSource* music = m_audio->Music();
    // The clip is loaded in spite of the muting, so that unmuting has a track to resume.
    EXPECT_EQ(ClipOf(music), "Menu");
    EXPECT_TRUE(music->IsPaused());
    m_audio->PlayMusicFade("Menu");
    // Asking for the same track again must not start it while muted.
    EXPECT_TRUE(music->IsPaused());
    m_audio->SetMusicMuted(false);
    EXPECT_TRUE(m_audio->IsMusicPlaying("Menu"));

    AudioSource* loop = m_audio->PlaySFXLooped("Short");
    Platform::Engine::Instance().SetApplicationPaused(true);
    EXPECT_TRUE(music->IsPaused());
    // Music is paused but loops are stopped, which is why just the music comes back on resuming.
    EXPECT_FALSE(loop->IsPlaying());
    Platform::Engine::Instance().SetApplicationPaused(false);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(loop->IsPlaying()) << "looping effects stopped by a pause stay stopped";

    m_audio->SetMusicMuted(true);
    Platform::Engine::Instance().SetApplicationPaused(true);
    Platform::Engine::Instance().SetApplicationPaused(false);
    // Two reasons to be silent overlap here; the end of the application pause lifts just its own.
    EXPECT_TRUE(music->IsPaused()) << "resuming leaves muted music paused";
}

TEST_F(AudioServiceTest, MuteSettingsAreKeptAcrossARestart)
{
    m_audio->SetMusicMuted(true);
    // The device store has the value as soon as it is set, before anything is saved to the file.
    EXPECT_EQ(Platform::DeviceStore::GetInt("MusicMuted"), 1);
    EXPECT_EQ(Platform::DeviceStore::GetInt("SFXMuted"), 0);
    m_save->StopSaving();
    auto text = CoreFramework::FileSystem::ReadTextFile("DazudodarUvevoro.AudioService.json", CoreFramework::FileSystem::Location::Persistent);
    ASSERT_TRUE(text);
    // Compared as text, so the names of the keys, their order and the lack of spaces all count.
    EXPECT_EQ(*text, R"({"MusicMuted":true,"SFXMuted":false})");

    // The device store holds the settings from the start of the run...
    Restart();
    EXPECT_TRUE(m_audio->MusicMuted());
    EXPECT_FALSE(m_audio->SFXMuted());
    m_audio->PlayMusicFade("Menu");
    EXPECT_TRUE(m_audio->Music()->IsPaused());

    // ...and the save file's values replace them once the savables are loaded.
    ASSERT_TRUE(CoreFramework::FileSystem::WriteTextFile(R"({"SFXMuted":true})", "DazudodarUvevoro.AudioService.json",
                                                         CoreFramework::FileSystem::Location::Persistent));
    Restart();
    // The file now disagrees with the device store, but it has not been loaded yet, so the stored
    // value still holds.
    EXPECT_TRUE(m_audio->MusicMuted());
    bool loaded = false;
    m_save->LoadCachedData([&](bool all) { loaded = all; });
    // Loading reports through its callback, which gets three frames to arrive; loaded stays false
    // if it does not, or if not everything was read.
    Step(3);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(m_audio->IsLoaded());
    EXPECT_FALSE(m_audio->MusicMuted()) << "a missing key reads as false";
    EXPECT_TRUE(m_audio->SFXMuted());
    // The loaded values are written back to the device store, so the next start begins with them.
    EXPECT_EQ(Platform::DeviceStore::GetInt("MusicMuted"), 0);
    EXPECT_EQ(Platform::DeviceStore::GetInt("SFXMuted"), 1);
}

// Uses no fixture and so none of the short test clips: the ids are looked up among the resources
// the program itself uses.
TEST(AudioIdentifiers, FormatsAndEveryIdHasAPackagedClip)
{
    EXPECT_EQ(AudioIdentifiers::GetCategoryMusic("Savanna"), "ThemeSavanna");
    EXPECT_EQ(AudioIdentifiers::GetBabyShout("Lion"), "LionBaby");

    std::vector<std::string> music = {AudioIdentifiers::k_musicMenu, AudioIdentifiers::k_musicMinigameTrack,
                                      AudioIdentifiers::k_musicMinigameAction, AudioIdentifiers::k_musicParade};
    std::vector<std::string> effects = {
        AudioIdentifiers::k_sfxAppear,         AudioIdentifiers::k_sfxButtonBack,     AudioIdentifiers::k_buttonPressed,
        AudioIdentifiers::k_sfxButtonPositive, AudioIdentifiers::k_sfxButtonNeutral,  AudioIdentifiers::k_sfxFrontDoor,
        AudioIdentifiers::k_sfxCelebrate,      AudioIdentifiers::k_sfxCollectCurrency, AudioIdentifiers::k_sfxCollectFood,
        AudioIdentifiers::k_sfxDropSpawn,      AudioIdentifiers::k_sfxDropTap,        AudioIdentifiers::k_sfxGameLost,
        AudioIdentifiers::k_sfxGameWon,        AudioIdentifiers::k_sfxGamePerfect,    AudioIdentifiers::k_sfxStarburst,
        AudioIdentifiers::k_sfxTouristFound,   AudioIdentifiers::k_sfxEscapedFound,   AudioIdentifiers::k_sfxTagDart,
        AudioIdentifiers::k_sfxTagNet,         AudioIdentifiers::k_sfxTagHit,         AudioIdentifiers::k_sfxTagMiss,
        AudioIdentifiers::k_sfxMurroScan,      AudioIdentifiers::k_sfxMurroWrong,     AudioIdentifiers::k_sfxTrackEmpty,
        AudioIdentifiers::k_sfxTrackMine,      AudioIdentifiers::k_sfxProtectJump,    AudioIdentifiers::k_sfxProtectDodge,
        AudioIdentifiers::k_sfxSleepy,         AudioIdentifiers::k_sfxSlowmo,         AudioIdentifiers::k_loopPolice,
    };
    // Number 0 is enough to check, because a random effect without it has an empty list and plays
    // nothing.
    for (const char* base : {AudioIdentifiers::k_randomFootStep, AudioIdentifiers::k_randomSplash, AudioIdentifiers::k_randomVisitor})
        effects.push_back(std::string(base) + "0");
    // Made without a director or scene, as LoadClip can be used on its own.
    AudioService service;
    for (const std::string& id : music) EXPECT_TRUE(service.LoadClip(AudioIdentifiers::k_typeMusic, id)) << id;
    for (const std::string& id : effects) EXPECT_TRUE(service.LoadClip(AudioIdentifiers::k_typeSFX, id)) << id;
}
