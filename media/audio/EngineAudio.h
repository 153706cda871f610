#pragma once
// A car's engine sound from looped recordings in speed bands: the on-load set always, an
// off-load set balanced by how fast the engine speed changes, and an ambient set that follows
// the engine speed a set delay later. EngineAudio computes targets; each loop's
// DampedAudioSource eases its source towards them.

#include "media/audio/AudioLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pitlune::audio {

class DampedAudioSource {
public:
    explicit DampedAudioSource(std::shared_ptr<AudioSource> source);

    float m_damping = 1.0f;  // seconds per unit of volume
    float m_startPitch = 0.9f;
    float m_stopPitch = 1.1f;
    float m_volume = 1.0f;

    float Volume() const { return m_targetVolume; }
    void SetVolume(float v);
    void SetPitchFactor(float f);
    void Update(float dt);
    bool Enabled() const { return m_enabled; }
    bool SourceEnabled() const { return m_sourceEnabled; }
    AudioSource& Source() { return *m_audioSource; }

private:
    std::shared_ptr<AudioSource> m_audioSource;
    float m_targetVolume = 0.0f;
    float m_pitchFactor = 0.0f;
    bool m_enabled = false;  // until a volume is set
    bool m_sourceEnabled = true;
};

class EngineAudio {
public:
    static constexpr float k_loadScale = 4.757f;
    static constexpr float k_loadSmoothing = 0.25f;
    static constexpr float k_rpmSmoothing = 2.5f;
    static constexpr float k_ambSmoothing = 0.125f;
    static constexpr int32_t k_bufferSize = 25;
    static constexpr float k_minSampleDelta = 1.0f / 30.0f;

    using Curve = std::function<float(float)>;

    struct AmbientModule {
        float m_ambDelay = 2.0f;
        Curve m_ambRpmVolume = [](float) { return 1.0f; };
        Curve m_ambLoadVolume = [](float) { return 1.0f; };
    };

    Curve m_gearing = [](float x) { return x; };
    AmbientModule m_ambientModule;

    // The loops of each set in band order (the off-load and ambient sets may be empty); a set
    // whose count differs from the on-load count is switched off, logged.
    void Setup(std::vector<DampedAudioSource*> on, std::vector<DampedAudioSource*> off, std::vector<DampedAudioSource*> ambient);
    void Update(float dt);

    float Speed() const { return m_speed; }
    void SetSpeed(float speed);
    float Rpm() const { return m_rpm; }
    void SetRpm(float rpm);
    float EngineLoad() const { return m_load; }
    float Delay() const { return m_ambientModule.m_ambDelay; }
    void SetDelay(float delay);
    float m_volume = 1.0f;
    float m_wetFactor = 1.0f;

    float VolumeOn() const { return m_volumeOn; }
    float VolumeOff() const { return m_volumeOff; }
    float AmbientRpm() const { return m_ambRpm; }
    // The engine speed the ambient set follows before smoothing: the sample about Delay old.
    float DelayedSample() const;
    // A band's weight at position b within it.
    static float BandWeight(int32_t band, int32_t count, float b);

private:
    void UpdateLoad(float dt);
    void UpdateAmbientDelay(float dt);

    std::vector<DampedAudioSource*> m_onSources, m_offSources, m_ambSources;
    float m_rpm = 0.0f, m_speed = 0.0f, m_dampedRpm = 0.0f, m_load = 0.5f, m_loadFac = 0.5f;
    float m_volumeOn = 1.0f, m_volumeOff = 0.0f, m_rpmThresh = 1.0f;
    int32_t m_clipCount = 0;
    bool m_hasOffload = false, m_hasAmbient = false, m_isSetup = false;
    float m_sampleDelta = 0.1f, m_sinceSample = 0.0f, m_ambRpm = 0.0f;
    std::array<float, k_bufferSize> m_buffer{};
    int32_t m_bufferIndex = 0;
};

}  // namespace pitlune::audio
