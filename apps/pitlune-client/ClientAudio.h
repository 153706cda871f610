#pragma once
// The program's audio: the audio manager over OpenAL's loopback device (there is no sound card
// headless: what plays is rendered into memory every frame, as a speaker would take it), its
// clips and their table in data/client/audio, and the router's audio events. The engine's frame
// drives it: the manager's update, what the audio's one worker handed back (the device it
// opened, the clips it decoded), one frame of sound rendered. The manager is there from the
// start; what it plays before the device is open waits for it. It is composed with the
// program's tools, so it lives while the game does.

#include "boot/ClientComposition.h"
#include "media/audio/EngineAudio.h"
#include "media/audio/OpenALAudio.h"
#include "media/audio/QuarnAudioManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {

struct ClientAudioSettings {
    // The folder of "audio.json" and the clips it names.
    std::string folder;
    int32_t frequency = 48000;
};

class ClientAudio {
public:
    // Null, with the reason, when the clip table can't be had. The loopback device opens on the
    // worker: one that can't be had leaves the audio silent, with a warning.
    static std::unique_ptr<ClientAudio> Compose(kiln::Engine& engine, const ClientAudioSettings& settings, std::string* error);
    ~ClientAudio();
    ClientAudio(const ClientAudio&) = delete;
    ClientAudio& operator=(const ClientAudio&) = delete;

    audio::QuarnAudioManager& Manager();
    // The loudest sample rendered since the last call (0 for silence), and frames rendered so far.
    float TakePeak();
    int64_t RenderedFrames() const;
    // "audio: ..." for --dump-wiring.
    std::string Describe() const;
    // The worker has opened the loopback device and the manager's sources play through it.
    bool DeviceOpen() const;
    // The running program's audio (none outside a run), for the program's checks.
    static ClientAudio* Current();
    // A source of the group that plays through the device once it is open (what it is told
    // before waits for it). It goes when its last holder lets it go.
    std::shared_ptr<audio::AudioSource> CreateSource(audio::MixerGroup group);

    struct State;

private:
    explicit ClientAudio(kiln::Engine& engine, std::shared_ptr<State> state);
    kiln::Engine& m_engine;
    std::shared_ptr<State> m_state;
};

// The race's engine sound: the selected car's engine through the engine audio's speed bands,
// three on-load and three off-load loops (engine tones made here, one per band: the program ships
// no engine recordings), on the effects group. The race run calls Frame every frame with the
// car's speed as a fraction of its top speed; none (no car, not racing) eases the loops out.
class RaceEngineSound {
public:
    static constexpr int32_t k_bands = 3;
    static constexpr float k_topSpeed = 95.0f;  // metres a second

    explicit RaceEngineSound(ClientAudio& audio);
    RaceEngineSound(const RaceEngineSound&) = delete;
    RaceEngineSound& operator=(const RaceEngineSound&) = delete;

    void Frame(float dt, std::optional<float> speedFraction);
    const audio::EngineAudio& Engine() const { return m_engine; }
    // The loops playing now, and the band whose on-load loop is loudest.
    int32_t Playing() const;
    int32_t LoudestBand() const;

private:
    std::vector<std::unique_ptr<audio::DampedAudioSource>> m_on, m_off;
    audio::EngineAudio m_engine;
};

// The program's tools with the audio composed beside them (the audio goes with the tools).
// The tools WithClientAudio's wrapper holds (the debug panel in builds with the debug tools);
// any other tools as they are.
ClientTools* WrappedTools(ClientTools* tools);

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> WithClientAudio(
    ClientAudioSettings settings, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools);

}  // namespace pitlune::client
