#pragma once
// The audio layer on OpenAL Soft: sources play decoded clips through a loopback device that
// renders into memory when asked (the headless client and the tests have no sound card), and the
// mixer's named levels reach the sources of their group. Clips are decoded by libsndfile (WAV,
// FLAC, Ogg), on a worker when loaded through the decoding loader.
//
//     auto device = OpenALDevice::OpenLoopback(48000);
//     auto source = device->CreateSource(MixerGroup::SFX);
//     source->SetClip(DecodeClipFile("click.wav"));
//     source->Play();
//     std::vector<float> stereo = device->Render(4800);     // 0.1 s, interleaved left/right

#include "media/audio/AudioLayer.h"
#include "media/audio/AudioResource.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pitlune::audio {

// Which of the mixer's levels a source follows: "SFXVolume", "MusicVolume" and "MusicPitch",
// "AmbientVolume" and "AmbientPitch" ("MasterVolume" reaches every source).
enum class MixerGroup { SFX, Music, Ambient };

class OpenALSource;

class OpenALDevice : public std::enable_shared_from_this<OpenALDevice> {
public:
    // A loopback device rendering 32-bit float stereo at this rate; null, with the reason, when
    // OpenAL lacks the loopback extension or the context can't be made.
    static std::shared_ptr<OpenALDevice> OpenLoopback(int32_t frequency = 44100, std::string* error = nullptr);
    ~OpenALDevice();
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

    int32_t Frequency() const { return m_frequency; }
    std::shared_ptr<AudioSource> CreateSource(MixerGroup group);
    // The mixer whose levels (dB, -80 and below silent) and pitches reach this device's sources.
    std::shared_ptr<AudioMixer> Mixer();
    void SetListenerPosition(kiln::Vector3 position);
    // Renders this many frames of everything playing: interleaved left and right samples.
    std::vector<float> Render(int32_t frames);
    // The same into `samples`, whose memory is kept from call to call (a frame loop's buffer).
    void Render(int32_t frames, std::vector<float>& samples);

    // Gain and pitch factors of a group from the mixer's levels.
    float GroupGain(MixerGroup group) const;
    float GroupPitch(MixerGroup group) const;
    // Sources re-read the mixer's levels (called by the mixer on every change).
    void ApplyMixer();

private:
    struct Key {};

public:
    // `render` is the loopback's render call (alcRenderSamplesSOFT), looked up once at opening.
    OpenALDevice(Key, void* device, void* context, int32_t frequency, void (*render)());

private:
    friend class OpenALSource;
    friend class OpenALMixer;
    // Makes this device's context current for the calls that follow (one device at a time).
    void MakeCurrent() const;

    void* m_device = nullptr;
    void* m_context = nullptr;
    int32_t m_frequency = 44100;
    // Kept as a plain function pointer: the OpenAL headers stay out of this header.
    void (*m_render)() = nullptr;
    std::shared_ptr<AudioMixer> m_mixer;
    std::vector<std::weak_ptr<OpenALSource>> m_sources;
    kiln::Vector3 m_listener{};
};

// Decodes a whole clip into interleaved float samples; null, with the reason, for a file
// libsndfile can't read or one with no channels or frames.
std::shared_ptr<AudioClip> DecodeClipFile(const std::string& path, std::string* error = nullptr);
std::shared_ptr<AudioClip> DecodeClipMemory(const void* data, std::size_t size, std::string name, std::string* error = nullptr);

// A clip loader that decodes on a worker and hands the clip (null on failure, logged) back
// through the main thread's executor; `root` is prefixed to each clip's path.
ClipLoader MakeDecodingClipLoader(std::string root, std::function<void(std::function<void()>)> runOnWorker,
                                  std::function<void(std::function<void()>)> postToMainThread);

}  // namespace pitlune::audio
