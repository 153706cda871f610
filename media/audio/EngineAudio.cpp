/*
 * Crossfades looped engine recordings by engine speed. Each Update turns the current speed into a
 * volume target and a pitch for every band, then lets each DampedAudioSource ease its real volume,
 * so a jump in speed is heard as a fade. The off-load balance comes from the gap between the
 * engine speed and a slow follower of it, while the ambient set reads a ring of past speeds. Setup
 * must run first, as Update returns at once without it, and the loops it receives are borrowed
 * pointers.
 */
#include "media/audio/EngineAudio.h"

#include "engine/Log.h"
#include "foundation/utilities/CurveUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace pitlune::audio {
namespace {

// The smallest positive float, so a value that is not negative tests below it only when it is
// exactly zero.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

}  // namespace

DampedAudioSource::DampedAudioSource(std::shared_ptr<AudioSource> source) : m_audioSource(std::move(source)) {}

void DampedAudioSource::SetVolume(float v) {
    const float target = m_volume * v;
    // An unchanged target returns early, so a settled loop is not woken each frame; a new loop
    // given 0 also stays off, as its target starts at 0.
    if (target == m_targetVolume) return;
    m_targetVolume = target;
    m_enabled = true;
    m_sourceEnabled = true;
}

void DampedAudioSource::SetPitchFactor(float f) {
    m_pitchFactor = f;
    m_audioSource->SetPitch(m_startPitch + std::clamp(f, 0.0f, 1.0f) * (m_stopPitch - m_startPitch));
}

void DampedAudioSource::Update(float dt) {
    if (!m_enabled) return;
    const float v = m_audioSource->GetVolume();
    // With damping 1, dt 0.1, volume 0 and target 0.5, the step is 0.1 / 0.5 = 0.2 of the way,
    // which gives 0.1. A zero gap takes step 1 to avoid the division.
    const float diff = std::fabs(v - m_targetVolume);
    // At most dt / damping per frame, and never past the target.
    const float step = diff > 0.0f ? std::clamp(dt / m_damping / diff, 0.0f, 1.0f) : 1.0f;
    m_audioSource->SetVolume(v + (m_targetVolume - v) * step);
    // The gap was measured before the move, so the loop switches itself off a frame after
    // arriving.
    if (diff < kEpsilon) m_enabled = false;
    const float now = m_audioSource->GetVolume();
    if (m_audioSource->IsPlaying() && now < kEpsilon) {
        m_sourceEnabled = false;
        m_audioSource->Pause();
    } else if (!m_audioSource->IsPlaying() && now > 0.0f) {
        m_audioSource->Play();
    }
}

void EngineAudio::Setup(std::vector<DampedAudioSource*> on, std::vector<DampedAudioSource*> off, std::vector<DampedAudioSource*> ambient) {
    m_onSources = std::move(on);
    m_offSources = std::move(off);
    m_ambSources = std::move(ambient);
    m_clipCount = static_cast<int32_t>(m_onSources.size());
    const auto offCount = static_cast<int32_t>(m_offSources.size());
    const auto ambCount = static_cast<int32_t>(m_ambSources.size());
    m_hasOffload = offCount == m_clipCount && offCount > 0;
    if (offCount != m_clipCount && offCount > 0)
        kiln::Debug::LogError("ERROR! Offload Disabled! On and off clip count must be the same! " + std::to_string(m_clipCount) +
                              " != " + std::to_string(offCount));
    m_hasAmbient = ambCount == m_clipCount && ambCount > 0;
    if (ambCount != m_clipCount && ambCount > 0)
        kiln::Debug::LogError("ERROR! Ambient Disabled! On and ambient clip count must be the same! " + std::to_string(m_clipCount) +
                              " != " + std::to_string(ambCount));
    // Four loops give bands 0.25 wide; one loop or none uses 1, which also avoids dividing by
    // zero.
    m_rpmThresh = m_clipCount >= 2 ? 1.0f / static_cast<float>(m_clipCount) : 1.0f;
    SetDelay(m_ambientModule.m_ambDelay);
    m_isSetup = true;
}

void EngineAudio::SetSpeed(float speed) {
    m_speed = std::clamp(speed, 0.0f, 1.0f);
    m_rpm = std::clamp(m_gearing(m_speed), 0.0f, 1.0f);
}

void EngineAudio::SetRpm(float rpm) { m_rpm = std::clamp(rpm, 0.0f, 1.0f); }

void EngineAudio::SetDelay(float delay) {
    m_ambientModule.m_ambDelay = delay;
    // The ring of 25 samples spans the delay: one sample every delay / 25 s (at least a frame at
    // 30 frames a second apart, so a short delay still reads a recent slot).
    m_sampleDelta = std::max(delay / static_cast<float>(k_bufferSize), k_minSampleDelta);
}

// Neighbouring bands fade between their centres, and their weights add up to 1 whatever the curve
// S: with four bands at speed 0.25, band 0 has b = 1 and weighs 1 - S(0.5), band 1 has b = 0 and
// weighs S(0.5). The outer halves of the first and last bands stay at 1.
float EngineAudio::BandWeight(int32_t band, int32_t count, float b) {
    if (band < count - 1 && b > 0.5f) return 1.0f - CurveUtils::SineInOut(std::clamp(b - 0.5f, 0.0f, 1.0f));
    if (band > 0 && b < 0.5f) return CurveUtils::SineInOut(std::clamp(b + 0.5f, 0.0f, 1.0f));
    return 1.0f;
}

void EngineAudio::UpdateLoad(float dt) {
    if (!m_hasOffload) {
        m_volumeOn = 1.0f;
        m_volumeOff = 0.0f;
        return;
    }
    m_dampedRpm += (m_rpm - m_dampedRpm) * std::clamp(dt / k_rpmSmoothing, 0.0f, 1.0f);
    // At a steady speed the follower catches up and the load settles at 0.5, which gives a factor
    // of 0.5 * 0.25 + 0.375 = 0.5.
    m_load = std::clamp((m_rpm - m_dampedRpm) * k_loadScale + 0.5f, 0.0f, 1.0f);
    m_loadFac = m_load * k_loadSmoothing + 0.375f;
    m_volumeOn = CurveUtils::SineInOut(m_loadFac);
    m_volumeOff = 1.0f - m_volumeOn;
}

float EngineAudio::DelayedSample() const {
    // The newest sample sits just before the write slot; d intervals back from it, at most the
    // oldest slot of the ring.
    const float intervals = m_ambientModule.m_ambDelay / m_sampleDelta;
    // A delay of 2 s has intervals of 0.08 s, and its 25 steps are limited to 24; with write slot
    // 3, 3 - 1 - 24 = -22 wraps to slot 3, the oldest sample. The size is added because a C++
    // remainder can be negative.
    const int32_t d = std::clamp(static_cast<int32_t>(std::nearbyint(std::isfinite(intervals) ? intervals : 0.0f)), 0, k_bufferSize - 1);
    const int32_t slot = ((m_bufferIndex - 1 - d) % k_bufferSize + k_bufferSize) % k_bufferSize;
    return m_buffer[static_cast<std::size_t>(slot)];
}

void EngineAudio::UpdateAmbientDelay(float dt) {
    m_sinceSample += dt;
    if (m_sinceSample >= m_sampleDelta) {
        // Whole missed intervals are dropped: 0.2 s gathered at 0.08 s per sample stores one
        // sample and carries 0.04 s over.
        m_sinceSample = std::fmod(m_sinceSample, m_sampleDelta);
        m_buffer[static_cast<std::size_t>(m_bufferIndex)] = m_rpm;
        m_bufferIndex = (m_bufferIndex + 1) % k_bufferSize;
    }
    m_ambRpm += (DelayedSample() - m_ambRpm) * std::clamp(dt / k_ambSmoothing, 0.0f, 1.0f);
}

void EngineAudio::Update(float dt) {
    if (!m_isSetup) return;
    UpdateLoad(dt);
    if (m_hasAmbient) UpdateAmbientDelay(dt);
    for (int32_t i = 0; i < m_clipCount; ++i) {
        const float lower = m_rpmThresh * static_cast<float>(i);
        const float upper = m_rpmThresh * static_cast<float>(i + 1);
        const float b = (m_rpm - lower) / (upper - lower);
        const float w = BandWeight(i, m_clipCount, b);
        const auto index = static_cast<std::size_t>(i);
        m_onSources[index]->SetVolume(m_volume * w * m_volumeOn);
        m_onSources[index]->SetPitchFactor(b);
        if (m_hasOffload) {
            m_offSources[index]->SetVolume(m_volume * w * m_volumeOff);
            m_offSources[index]->SetPitchFactor(b);
        }
        if (m_hasAmbient) {
            const float a = (m_ambRpm - lower) / (upper - lower);
            m_ambSources[index]->SetVolume(m_ambientModule.m_ambLoadVolume(m_load) * m_ambientModule.m_ambRpmVolume(m_ambRpm) *
                                           BandWeight(i, m_clipCount, a) * m_wetFactor * m_volume);
            m_ambSources[index]->SetPitchFactor(a);
        }
    }
    for (auto* set : {&m_onSources, &m_offSources, &m_ambSources})
        for (DampedAudioSource* source : *set) source->Update(dt);
}

}  // namespace pitlune::audio
