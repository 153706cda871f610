#pragma once
// Our own audio layer: decoded clips, sound sources and the mixer's exposed parameters. The
// client's implementation plays through the platform's audio device; tests use the recording
// one (media/audio/testing/RecordingAudio.h).

#include "engine/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::audio {

// A decoded clip: interleaved float samples.
struct AudioClip {
    std::string name;
    int32_t channels = 1;
    int32_t frequency = 44100;
    std::vector<float> samples;

    int32_t LengthSamples() const { return channels > 0 ? static_cast<int32_t>(samples.size()) / channels : 0; }
};

class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void SetClip(std::shared_ptr<AudioClip> clip) = 0;
    virtual const std::shared_ptr<AudioClip>& GetClip() const = 0;
    virtual void SetVolume(float volume) = 0;  // 0 to 1
    virtual float GetVolume() const = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float GetPitch() const = 0;
    virtual void SetPosition(kiln::Vector3 position) = 0;
    virtual void SetSpatialBlend(float blend) = 0;  // 0 flat, 1 fully 3D
    virtual void SetLoop(bool loop) = 0;
    virtual void Play() = 0;  // from the current sample offset
    virtual void Pause() = 0;
    virtual void Stop() = 0;  // and back to the start
    virtual bool IsPlaying() const = 0;
    virtual void SetTimeSamples(int32_t offset) = 0;
    virtual int32_t GetTimeSamples() const = 0;
};

// Exposed mixer parameters by name (volumes in dB, -80 is silence).
class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    virtual void SetFloat(const std::string& name, float value) = 0;
    virtual float GetFloat(const std::string& name) const = 0;
};

}  // namespace pitlune::audio
