#include "apps/pitlune-client/ClientAudio.h"

#include "app/MainThreadExecutor.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "media/audio/AudioEvents.h"
#include "media/audio/OpenALAudio.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace pitlune::client {

using namespace pitlune::audio;

namespace {

// The largest magnitude among the samples and `peak` (a sample that is not a number is
// passed over), four samples at a time where the processor has vector registers.
float Peak(const std::vector<float>& samples, float peak) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 lanes = _mm_setzero_ps();
    for (; i + 4 <= samples.size(); i += 4) {
        // maxps takes its second operand when the first is not a number.
        lanes = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples.data() + i), magnitude), lanes);
    }
    alignas(16) float four[4];
    _mm_store_ps(four, lanes);
    for (const float lane : four) peak = std::max(peak, lane);
#endif
    for (; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

}  // namespace

struct ClientAudio::State {
    std::shared_ptr<OpenALDevice> device;
    std::unique_ptr<QuarnAudioManager> manager;
    AudioEventSubscriptions events;
    // Decoded clips come back here and are taken at the next frame.
    MainThreadExecutor decoded;
    kiln::GameObject* object = nullptr;
    double owedFrames = 0.0;
    float peak = 0.0f;
    int64_t rendered = 0;
    std::size_t clips = 0;
    std::vector<float> samples;  // the frame's sound, its memory kept across frames

    // One engine frame: clips handed back, the manager's fades, then the frame's sound.
    void Frame(float deltaTime) {
        decoded.RunQueued();
        manager->Update(deltaTime);
        owedFrames += static_cast<double>(std::max(deltaTime, 0.0f)) * device->Frequency();
        const auto frames = static_cast<int32_t>(std::min(owedFrames, static_cast<double>(device->Frequency())));
        owedFrames -= frames;
        if (frames <= 0) return;
        device->Render(frames, samples);
        peak = Peak(samples, peak);
        rendered += frames;
    }
};

namespace {

ClientAudio* s_current = nullptr;

// The engine's side: the game object that carries the audio through every frame.
class AudioFrame final : public kiln::Component {
public:
    void Bind(std::weak_ptr<ClientAudio::State> state) { m_state = std::move(state); }
    void Update() override {
        if (auto state = m_state.lock()) state->Frame(GetEngine().GetTime().GetUnscaledDeltaTime());
    }
    void OnDestroy() override {
        if (auto state = m_state.lock()) state->object = nullptr;
    }

private:
    std::weak_ptr<ClientAudio::State> m_state;
};

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::vector<AudioResource> Resources(const nlohmann::json& list) {
    std::vector<AudioResource> resources;
    if (!list.is_array()) return resources;
    for (const auto& entry : list) {
        AudioResource resource;
        resource.m_soundID = entry.value("id", std::string());
        resource.m_resourceNames = entry.value("files", std::vector<std::string>{});
        resource.m_channel = entry.value("channel", 0);
        resource.m_volume = entry.value("volume", 1.0f);
        resource.m_pitch = entry.value("pitch", 1.0f);
        resources.push_back(std::move(resource));
    }
    return resources;
}

bool ReadTable(const std::string& path, nlohmann::json& table, std::string* error) {
    std::ifstream file(path);
    if (!file) return Fail(error, "no clip table at " + path);
    table = nlohmann::json::parse(file, nullptr, false);
    if (!table.is_object()) return Fail(error, "the clip table " + path + " is not a JSON object");
    return true;
}

}  // namespace

std::unique_ptr<ClientAudio> ClientAudio::Compose(kiln::Engine& engine, const ClientAudioSettings& settings, std::string* error) {
    nlohmann::json table;
    if (!ReadTable(settings.folder + "/audio.json", table, error)) return nullptr;
    auto state = std::make_shared<State>();
    state->device = OpenALDevice::OpenLoopback(settings.frequency, error);
    if (!state->device) return nullptr;
    OpenALDevice& device = *state->device;
    // A frame renders at most a second of stereo sound: room for it now, so a frame longer than
    // any before it (a late one) does not grow the buffer mid-game.
    state->samples.reserve(static_cast<std::size_t>(std::max(0, device.Frequency())) * 2);
    AudioManagerSettings mixer;
    mixer.m_masterMixer = device.Mixer();
    mixer.m_musicSource = device.CreateSource(MixerGroup::Music);
    mixer.m_musicSourceAlt = device.CreateSource(MixerGroup::Music);
    mixer.m_ambientSource = device.CreateSource(MixerGroup::Ambient);
    mixer.m_musicCrossfadeTime = table.value("musicCrossfadeTime", 1.0f);
    const std::vector<int> slots = table.value("slotsPerChannel", std::vector<int>{4});
    for (const int count : slots) {
        std::vector<std::shared_ptr<AudioSource>> pool;
        for (int i = 0; i < std::clamp(count, 1, 32); ++i) pool.push_back(device.CreateSource(MixerGroup::SFX));
        mixer.m_soundChannels.push_back(
            std::make_shared<AudioChannel>(std::move(pool), [&engine] { return engine.GetTime().GetUnscaledTime(); }));
    }
    AudioManagerServices services;
    // The worker owns what it reads; a clip decoded after the audio has gone is dropped.
    services.loadClip = MakeDecodingClipLoader(
        settings.folder, [](std::function<void()> job) { std::thread(std::move(job)).detach(); },
        [poster = state->decoded.GetPoster()](std::function<void()> done) { poster.Append(std::move(done)); });
    services.gameTime = [&engine] { return engine.GetTime().GetTime(); };
    services.prefs = &engine.GetPrefs();
    std::vector<AudioResource> music = Resources(table["music"]), ambient = Resources(table["ambient"]),
                               sounds = Resources(table["sounds"]);
    state->clips = music.size() + ambient.size() + sounds.size();
    state->manager = std::make_unique<QuarnAudioManager>(std::move(mixer), std::move(music), std::move(ambient), std::move(sounds),
                                                         std::move(services));
    state->manager->Start();
    state->events.Subscribe(*state->manager);
    kiln::GameObject& object = engine.CreateGameObject("AudioManager");
    engine.DontDestroyOnLoad(&object);
    object.AddComponent<AudioFrame>().Bind(state);
    state->object = &object;
    auto audio = std::unique_ptr<ClientAudio>(new ClientAudio(engine, std::move(state)));
    s_current = audio.get();
    return audio;
}

ClientAudio::ClientAudio(kiln::Engine& engine, std::shared_ptr<State> state) : m_engine(engine), m_state(std::move(state)) {}

ClientAudio::~ClientAudio() {
    if (s_current == this) s_current = nullptr;
    m_state->events.Unsubscribe();
    if (m_state->object != nullptr) m_engine.DestroyImmediate(m_state->object);
}

QuarnAudioManager& ClientAudio::Manager() { return *m_state->manager; }

float ClientAudio::TakePeak() { return std::exchange(m_state->peak, 0.0f); }

int64_t ClientAudio::RenderedFrames() const { return m_state->rendered; }

std::string ClientAudio::Describe() const {
    return "audio: loopback at " + std::to_string(m_state->device->Frequency()) + " Hz, " + std::to_string(m_state->clips) +
           " clips, " + std::to_string(m_state->rendered) + " frames rendered";
}

ClientAudio* ClientAudio::Current() { return s_current; }

namespace {

class AudioTools final : public ClientTools {
public:
    AudioTools(std::unique_ptr<ClientAudio> audio, std::string error, std::unique_ptr<ClientTools> inner)
        : m_audio(std::move(audio)), m_error(std::move(error)), m_inner(std::move(inner)) {}
    // The tools go first: they may hold sounds of their own.
    ~AudioTools() override {
        m_inner.reset();
        m_audio.reset();
    }
    void AtFirstScreen(kiln::HeadlessHost& host) override {
        if (m_inner) m_inner->AtFirstScreen(host);
    }
    ClientTools* Inner() const { return m_inner.get(); }
    std::vector<std::string> Describe() const override {
        std::vector<std::string> lines = m_inner ? m_inner->Describe() : std::vector<std::string>{};
        lines.push_back(m_audio ? m_audio->Describe() : "audio: off (" + m_error + ")");
        return lines;
    }

private:
    std::unique_ptr<ClientAudio> m_audio;
    std::string m_error;
    std::unique_ptr<ClientTools> m_inner;
};

}  // namespace

ClientTools* WrappedTools(ClientTools* tools) {
    auto* audio = dynamic_cast<AudioTools*>(tools);
    return audio != nullptr ? audio->Inner() : tools;
}

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> WithClientAudio(
    ClientAudioSettings settings, std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools) {
    return [settings = std::move(settings), tools = std::move(tools)](kiln::HeadlessHost& host) -> std::unique_ptr<ClientTools> {
        std::string error;
        std::unique_ptr<ClientAudio> audio = ClientAudio::Compose(host.GetEngine(), settings, &error);
        // The game runs without sound when the audio library can't give a device.
        if (!audio) kiln::Debug::LogWarning("Audio is off: " + error);
        return std::make_unique<AudioTools>(std::move(audio), std::move(error), tools ? tools(host) : nullptr);
    };
}

}  // namespace pitlune::client
