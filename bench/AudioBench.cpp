// The mixer's share of a headless frame: fifteen sources (the audio
// service's pool: music, cross-fade, ten effects, three loops) playing at
// once, mixed for one sixtieth of a second on the silent device.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    std::shared_ptr<const Platform::AudioClip> Tone(int channels, int frequency)
    {
        std::vector<float> samples(static_cast<size_t>(frequency * channels * 2));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
        return std::make_shared<Platform::AudioClip>("tone", channels, frequency, std::move(samples));
    }

    void BM_MixFifteenSourcesForOneFrame(benchmark::State& state)
    {
        Platform::Engine::Reset();
        Platform::GameObject* holder = Platform::GameObject::Create("AudioHolder");
        std::shared_ptr<const Platform::AudioClip> music = Tone(2, 44100);
        std::shared_ptr<const Platform::AudioClip> effect = Tone(1, 22050);
        for (int i = 0; i < 15; ++i)
        {
            auto* source = holder->AddComponent<Platform::AudioSource>();
            source->SetClip(i < 2 ? music : effect);
            source->SetLoop(true);
            source->SetPitch(i % 3 == 0 ? 1.0f : 0.9f);
            source->Play();
        }
        for (auto _ : state) Platform::AudioMixer::AdvanceFrame(1.0 / 60.0);
        Platform::Engine::Reset();
    }
}

BENCHMARK(BM_MixFifteenSourcesForOneFrame)->Unit(benchmark::kMicrosecond);
