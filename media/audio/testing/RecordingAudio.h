/*
 * Stores what the audio code sets on its sources and mixer so that a test can read it back. No
 * time passes in a source: once playing, it stays so at the same offset until Pause or Stop, and
 * the test decides when a sound ends. Settings without a getter in the class are kept in public
 * fields.
 */
#pragma once
// The recording audio layer: sources and a mixer that keep what was set, for tests.

#include "media/audio/AudioLayer.h"

#include <map>

namespace pitlune::audio::testing {

class RecordingAudioSource final : public AudioSource {
public:
    void SetClip(std::shared_ptr<AudioClip> clip) override { m_clip = std::move(clip); }
    const std::shared_ptr<AudioClip>& GetClip() const override { return m_clip; }
    void SetVolume(float volume) override { m_volume = volume; }
    float GetVolume() const override { return m_volume; }
    void SetPitch(float pitch) override { m_pitch = pitch; }
    float GetPitch() const override { return m_pitch; }
    void SetPosition(kiln::Vector3 position) override { position_ = position; }
    void SetSpatialBlend(float blend) override { spatialBlend = blend; }
    void SetLoop(bool loop) override { looping = loop; }
    // A play without a clip is counted but does not mark the source as playing, so plays counts
    // the requests and IsPlaying shows the result.
    void Play() override { m_playing = m_clip != nullptr; ++plays; }
    void Pause() override { m_playing = false; }
    // Rewinds as well, where Pause keeps the offset.
    void Stop() override { m_playing = false; m_offset = 0; }
    bool IsPlaying() const override { return m_playing; }
    void SetTimeSamples(int32_t offset) override { m_offset = offset; }
    int32_t GetTimeSamples() const override { return m_offset; }

    kiln::Vector3 position_{};
    float spatialBlend = 0.0f;
    bool looping = false;
    int plays = 0;

private:
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_playing = false;
    int32_t m_offset = 0;
};

class RecordingAudioMixer final : public AudioMixer {
public:
    void SetFloat(const std::string& name, float value) override { values[name] = value; }
    float GetFloat(const std::string& name) const override {
        auto found = values.find(name);
        // Looking up with find keeps the read const and adds no entry; a name that was never set
        // reads as 0.
        return found == values.end() ? 0.0f : found->second;
    }
    std::map<std::string, float> values;
};

}  // namespace pitlune::audio::testing
