/*
 * Checks the audio code from file bytes up to mixed output. Byte vectors are encoded or patched in
 * memory and handed to the WAV decoder, while clips built from sample lists are put on sources
 * inside a running engine fixture. Those sources advance in two ways: by stepping engine frames,
 * or by asking the mixer directly for a number of output frames. The mixer is reached through
 * static calls and shared by the sources of a test, so one that still plays adds to whatever is
 * mixed later.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavCodec.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"
#include "support/TestClips.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace Platform;

namespace
{
    // Samples are interleaved, one value per channel and frame. An empty list gives a file that is
    // just its header, which RawWav builds on.
    std::vector<uint8_t> Wav(int channels, int frequency, std::vector<float> samples)
    {
        return WavCodec::Encode(WavCodec::Sound{channels, frequency, std::move(samples)});
    }

    // Writes low byte first, the byte order of WAV fields, whatever the host's order. Both bytes
    // must already exist, since the vector is not grown.
    void Poke16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
    {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }

    void Poke32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    // A hand-made file: the canonical 44-byte header with the given format
    // fields, then the raw sample bytes.
    std::vector<uint8_t> RawWav(uint16_t format, int channels, int frequency, int bits, const std::vector<uint8_t>& data)
    {
        // Starting from an encoded empty sound keeps the channel count and rate valid, so the
        // pokes below need to change just the format, block size, bits and the two sizes.
        std::vector<uint8_t> bytes = Wav(channels, frequency, {});
        Poke16(bytes, 20, format);
        Poke16(bytes, 32, static_cast<uint16_t>(channels * bits / 8));
        Poke16(bytes, 34, static_cast<uint16_t>(bits));
        // The two sizes must agree with the bytes appended below. With 4 data bytes, offset 40
        // gets 4 and offset 4 gets 40: the 44-byte header less the 8 bytes before the RIFF size's
        // own count, plus the data.
        Poke32(bytes, 40, static_cast<uint32_t>(data.size()));
        Poke32(bytes, 4, static_cast<uint32_t>(36 + data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }

    std::shared_ptr<const AudioClip> Steady(float seconds, int frequency = 1000, float level = 0.5f, int channels = 1)
    {
        // The frame count is cut to a whole number before it is multiplied by the channels, so a
        // clip never ends within a frame. 2 seconds at 1000 Hz give 2000 frames.
        std::vector<float> samples(static_cast<size_t>(seconds * static_cast<float>(frequency)) * static_cast<size_t>(channels), level);
        return std::make_shared<AudioClip>("steady", channels, frequency, std::move(samples));
    }

    class AudioTest : public Testing::EngineFixture
    {
    protected:
        // Each source sits on an object of its own, so a test can destroy one without touching the
        // others. A null clip may be passed to get a source with nothing to play.
        AudioSource* NewSource(std::shared_ptr<const AudioClip> clip)
        {
            auto* source = GameObject::Create("player")->AddComponent<AudioSource>();
            source->SetClip(std::move(clip));
            return source;
        }

        // Engine frames of a sixtieth of a second.
        void Seconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    };
}

TEST(WavCodec, SixteenBitFilesReadBackAsWritten)
{
    // Three stereo frames that include both ends of the range. The comparison below allows one
    // 16-bit step, 1/32767, for rounding.
    std::vector<float> stereo = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    std::optional<WavCodec::Sound> sound = WavCodec::Decode(Wav(2, 22050, stereo), AudioClip::k_maxFrames);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->frequency, 22050);
    ASSERT_EQ(sound->samples.size(), stereo.size());
    for (size_t i = 0; i < stereo.size(); ++i) EXPECT_NEAR(sound->samples[i], stereo[i], 1.0 / 32767) << i;

    auto clip = AudioClip::Decode(Wav(2, 22050, stereo), "Beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Beep");
    // Samples() counts frames, not stored values: 6 values over 2 channels are 3, and the length
    // follows from 3 / 22050.
    EXPECT_EQ(clip->Samples(), 3u);
    EXPECT_FLOAT_EQ(clip->Length(), 3.0f / 22050);
}

TEST(WavCodec, ReadsEightTwentyFourBitAndFloatSamples)
{
    float half = 0.5f;
    std::vector<uint8_t> floatBytes(4);
    // Takes the float's own bytes in host order, which is the file's order on a little-endian
    // machine.
    std::memcpy(floatBytes.data(), &half, 4);
    struct Case
    {
        // Expected values come from dividing by half the integer range. 8-bit is centred on 128,
        // so (192 - 128) / 128 = 0.5; the 24-bit bytes read as -4194304, and -4194304 / 8388608 =
        // -0.5; 0x40000000 / 2^31 = 0.5.
        const char* name;
        uint16_t format;
        int bits;
        std::vector<uint8_t> data;
        float expected;
    } cases[] = {
        {"8-bit is unsigned", 1, 8, {192}, 0.5f},
        {"24-bit", 1, 24, {0x00, 0x00, 0xC0}, -0.5f},
        {"32-bit", 1, 32, {0x00, 0x00, 0x00, 0x40}, 0.5f},
        {"float", 3, 32, floatBytes, 0.5f},
    };
    for (const Case& c : cases)
    {
        std::optional<WavCodec::Sound> sound = WavCodec::Decode(RawWav(c.format, 1, 8000, c.bits, c.data), AudioClip::k_maxFrames);
        ASSERT_TRUE(sound) << c.name;
        ASSERT_EQ(sound->samples.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(sound->samples[0], c.expected) << c.name;
    }

    // The extensible header names the plain format in its sub-format.
    std::vector<uint8_t> extensible = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 40, 0, 0, 0};
    // A 40-byte format chunk: the 16 common bytes, the 2-byte extra size and 22 extra bytes. The
    // sub-format starts at byte 24, and its first value, 1, means PCM.
    std::vector<uint8_t> fmt(40, 0);
    fmt[0] = 0xFE, fmt[1] = 0xFF, fmt[2] = 1;                 // tag, one channel
    fmt[4] = 0x40, fmt[5] = 0x1F;                              // 8000 Hz
    fmt[12] = 2, fmt[14] = 16, fmt[16] = 22, fmt[24] = 1;      // block, bits, extra size, PCM
    extensible.insert(extensible.end(), fmt.begin(), fmt.end());
    // The data chunk holds one sample, 0x4000 = 16384, and 16384 / 32768 = 0.5. The RIFF size
    // above was left 0, so decoding must not depend on it.
    for (uint8_t b : std::vector<uint8_t>{'d', 'a', 't', 'a', 2, 0, 0, 0, 0x00, 0x40}) extensible.push_back(b);
    std::optional<WavCodec::Sound> sound = WavCodec::Decode(extensible, AudioClip::k_maxFrames);
    ASSERT_TRUE(sound);
    EXPECT_FLOAT_EQ(sound->samples.at(0), 0.5f);
}

TEST(WavCodec, RefusesWhatItCannotReadAndNeverReadsPastTheBytes)
{
    std::vector<uint8_t> good = Wav(1, 8000, {0.5f, 0.5f, 0.5f, 0.5f});
    // Each case changes its own copy, so the faults don't add up and a refusal can be put down to
    // the one named.
    auto with = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case
    {
        // The good file is 44 + 8 = 52 bytes with 4 mono frames. Damage to the header refuses the
        // file, but a short or oversized data chunk yields the whole frames present: cutting 3
        // bytes leaves 5, which is 2 frames, and 9 data bytes still give 4. Three channels also
        // get a matching block size of 6, so the channel count alone is at fault.
        const char* name;
        std::vector<uint8_t> bytes;
        size_t maxFrames;
        std::optional<size_t> frames; // none: refused
    } cases[] = {
        {"empty", {}, 100, std::nullopt},
        {"not RIFF", with([](auto& b) { b[0] = 'X'; }), 100, std::nullopt},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), 100, std::nullopt},
        {"three channels", with([](auto& b) { Poke16(b, 22, 3); Poke16(b, 32, 6); }), 100, std::nullopt},
        {"12-bit", with([](auto& b) { Poke16(b, 34, 12); }), 100, std::nullopt},
        {"compressed", with([](auto& b) { Poke16(b, 20, 2); }), 100, std::nullopt},
        {"block size disagrees", with([](auto& b) { Poke16(b, 32, 4); }), 100, std::nullopt},
        {"rate 0", with([](auto& b) { Poke32(b, 24, 0); }), 100, std::nullopt},
        {"format chunk larger than the file", with([](auto& b) { Poke32(b, 16, 0xFFFFFF00u); }), 100, std::nullopt},
        {"more frames than allowed", good, 3, std::nullopt},
        {"data chunk cut off", std::vector<uint8_t>(good.begin(), good.end() - 3), 100, 2},
        {"data size beyond the file", with([](auto& b) { Poke32(b, 40, 0xFFFFFFFFu); }), 100, 4},
        {"odd trailing byte", with([](auto& b) { b.push_back(7); Poke32(b, 40, 9); }), 100, 4},
    };
    for (const Case& c : cases)
    {
        std::optional<WavCodec::Sound> sound = WavCodec::Decode(c.bytes, c.maxFrames);
        EXPECT_EQ(sound.has_value(), c.frames.has_value()) << c.name;
        // Both are checked before being dereferenced, so a mismatch is reported by the line above
        // instead of reading an empty optional.
        if (sound && c.frames)
        {
            EXPECT_EQ(sound->samples.size(), *c.frames) << c.name;
        }
    }
}

TEST_F(AudioTest, ClipsLoadFromPackagedResourcesOnceAndShared)
{
    std::string resources = Testing::TestFolder("-resources");
    Application::SetResourcesFolder(resources);
    Testing::WriteClip(resources, "Audio/SFX/Appear", 0.5f, 8000);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load further down.
    std::ofstream(resources + "/Audio/SFX/Broken.wav") << "RIFF but not really";

    auto clip = AudioClip::Load("Audio/SFX/Appear");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Appear");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // Compares pointers: the second load must return the same clip object, not an equal copy.
    EXPECT_EQ(AudioClip::Load("Audio/SFX/Appear"), clip);

    EXPECT_EQ(AudioClip::Load("Audio/SFX/Missing"), nullptr);
    EXPECT_EQ(m_log.Count(LogLevel::Error), 0) << "callers probe for clips, so a missing one is silent";
    // This path leaves the resources folder and comes back to a file that exists, so the null
    // result shows that the path was refused, not that the file was missing.
    EXPECT_EQ(AudioClip::Load("../" + std::filesystem::path(resources).filename().string() + "/Audio/SFX/Appear"), nullptr);

    EXPECT_EQ(AudioClip::Load("Audio/SFX/Broken"), nullptr);
    EXPECT_EQ(AudioClip::Load("Audio/SFX/Broken"), nullptr);
    EXPECT_EQ(m_log.Count(LogLevel::Error), 1) << "a broken file is reported once";
}

TEST_F(AudioTest, PlayingPositionFollowsTheFrameClockTimesThePitch)
{
    struct Case
    {
        // The expected position is seconds times pitch on a 2-second clip. Looping wraps it: 2 *
        // 2.5 = 5 seconds, less two full rounds, leaves 1. Without looping, reaching the end stops
        // the source at 0, while pitch 0 stays at 0 but still counts as playing.
        float pitch;
        bool loop;
        float seconds;
        float position;
        bool playing;
    } cases[] = {
        {1.0f, false, 1.0f, 1.0f, true},
        {0.5f, false, 1.0f, 0.5f, true},
        {2.0f, false, 0.75f, 1.5f, true},
        {2.0f, false, 1.0f, 0.0f, false}, // ends exactly with the frame
        {0.0f, false, 1.0f, 0.0f, true},
        {1.0f, false, 2.5f, 0.0f, false}, // stopped at the end and rewound
        {2.0f, false, 1.5f, 0.0f, false},
        {1.0f, true, 2.5f, 0.5f, true},
        {2.0f, true, 2.5f, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        AudioSource* source = NewSource(Steady(2.0f));
        source->SetPitch(c.pitch);
        source->SetLoop(c.loop);
        source->Play();
        Seconds(c.seconds);
        std::string name = "pitch " + std::to_string(c.pitch) + (c.loop ? " looping" : "") + " after " + std::to_string(c.seconds) + " s";
        EXPECT_NEAR(source->PlayingPosition(), c.position, 1e-3) << name;
        EXPECT_EQ(source->IsPlaying(), c.playing) << name;
        // The source goes before the next case, and the extra step lets the removal take effect.
        Object::Destroy(&source->GetGameObject());
        Step();
    }
}

TEST_F(AudioTest, PauseHoldsStopRewindsAndTheTimeScaleIsLeftToThePitch)
{
    AudioSource* source = NewSource(Steady(10.0f));
    // At this scale one real second would count as 0.25 if the mixer followed scaled time; the
    // test expects 1.
    Time::SetTimeScale(0.25f);
    source->Play();
    source->Play(); // no restart
    Seconds(1.0f);
    EXPECT_NEAR(source->PlayingPosition(), 1.0f, 1e-3) << "the mixer runs on unscaled time";

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    Seconds(1.0f);
    EXPECT_NEAR(source->PlayingPosition(), 1.0f, 1e-3);
    source->UnPause();
    Seconds(0.5f);
    EXPECT_NEAR(source->PlayingPosition(), 1.5f, 1e-3);

    source->SetPlayingPosition(25.0f);
    EXPECT_FLOAT_EQ(source->PlayingPosition(), 10.0f) << "kept within the clip";
    // Moves off the end first, so the position of 0 after Stop can be told from no change.
    source->SetPlayingPosition(4.0f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlayingPosition(), 0.0f);
    source->UnPause();
    source->Pause();
    EXPECT_FALSE(source->IsPlaying() || source->IsPaused()) << "pause and un-pause act on a playing source only";

    source->Play();
    source->SetClip(Steady(1.0f));
    EXPECT_FALSE(source->IsPlaying()) << "a new clip stops the source";

    AudioSource* empty = NewSource(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_FLOAT_EQ(empty->PlayingPosition(), 0.0f);
}

TEST_F(AudioTest, MixResamplesScalesByVolumeAndClamps)
{
    // A ramp at half the output rate: every other output frame falls between two samples.
    std::vector<float> ramp = {0.0f, 0.2f, 0.4f, 0.6f};
    // At half the output rate each output frame advances half a clip frame. Output frame 1 lies at
    // 0.5, between 0.0 and 0.2, giving 0.1, and the volume of 0.5 makes that 0.05.
    AudioSource* source = NewSource(std::make_shared<AudioClip>("ramp", 1, AudioMixer::k_outputRate / 2, ramp));
    source->SetVolume(0.5f);
    source->Play();
    // Room for 8 stereo frames, filled with a value no mix can return, so an entry left unwritten
    // shows up.
    std::vector<float> out(16, 9.0f);
    AudioMixer::Mix(out.data(), 8);
    std::vector<float> left;
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(out[2 * i], out[2 * i + 1]) << "a mono clip plays on both sides";
        left.push_back(out[2 * i]);
    }
    std::vector<float> expected = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.3f}; // then the end holds the last sample
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(left[i], expected[i], 1e-6) << i;
    // Eight output frames at half a step each use up the 4 clip frames, so the source has stopped
    // and adds nothing to the next mix.
    EXPECT_FALSE(source->IsPlaying());

    // These clips run at the output rate, so no interpolation blurs the sums. Left is 0.7 + 0.6 =
    // 1.3, clamped to 1; right is -0.1 + 0.6 = 0.5. The right side also proves the paused source
    // silent, as its 0.3 would make 0.8.
    AudioSource* stereo = NewSource(std::make_shared<AudioClip>("lr", 2, AudioMixer::k_outputRate, std::vector<float>{0.7f, -0.1f, 0.7f, -0.1f}));
    AudioSource* loud = NewSource(Steady(1.0f, AudioMixer::k_outputRate, 0.6f));
    AudioSource* paused = NewSource(Steady(1.0f, AudioMixer::k_outputRate, 0.3f));
    stereo->Play();
    loud->Play();
    paused->Play();
    paused->Pause();
    AudioMixer::Mix(out.data(), 2);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "0.7 + 0.6 is clamped";
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST_F(AudioTest, SourcesLeaveTheMixerWithTheirObjects)
{
    // The count belongs to the whole mixer, so the test compares against its starting value
    // instead of assuming zero.
    size_t before = AudioMixer::VoiceCount();
    AudioSource* source = NewSource(Steady(5.0f));
    source->Play();
    EXPECT_EQ(AudioMixer::VoiceCount(), before + 1);
    Object::Destroy(&source->GetGameObject());
    Step();
    EXPECT_EQ(AudioMixer::VoiceCount(), before);
}

TEST_F(AudioTest, WithoutAnAudioDriverTheSilentDeviceStays)
{
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv may not survive the setenv calls that
    // follow.
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(AudioMixer::OpenSystemDevice());
    EXPECT_TRUE(AudioMixer::IsSilent());
    EXPECT_TRUE(m_log.Contains(LogLevel::Info, "silent device"));

    // SDL's own dummy output runs a real mixing thread without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The checks inside run just where the dummy output opens; otherwise this half is skipped
    // without failing.
    if (AudioMixer::OpenSystemDevice())
    {
        EXPECT_FALSE(AudioMixer::IsSilent());
        EXPECT_EQ(AudioMixer::DeviceName(), "SDL dummy");
        AudioSource* source = NewSource(Steady(60.0f));
        source->Play();
        // The mixing thread moves the position in its own time, so the test polls instead of
        // stepping a fixed number of frames. The 60-second clip leaves ample room before it ends.
        EXPECT_TRUE(StepUntil([&] { return source->PlayingPosition() > 0.0f; }));
        AudioMixer::UseSilentDevice();
        EXPECT_TRUE(AudioMixer::IsSilent());
    }
    // The variable belongs to the whole process. One that was not set before is removed again, not
    // left as an empty value.
    if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}
