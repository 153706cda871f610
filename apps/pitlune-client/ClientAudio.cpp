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
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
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

// The audio's one worker, joined when the audio goes: the device's opening first, then the clips'
// decoding, in the order posted. Only the main thread posts; the queue is bounded, and a load
// that finds it full is refused (Full) rather than queued.
class AudioWorker {
public:
    static constexpr std::size_t k_maxQueued = 64;

    AudioWorker() { m_thread = std::thread([this] { Run(); }); }
    // What is still queued is dropped; a job under way ends first.
    ~AudioWorker() {
        {
            std::lock_guard lock(m_lock);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    AudioWorker(const AudioWorker&) = delete;
    AudioWorker& operator=(const AudioWorker&) = delete;

    bool Full() const {
        std::lock_guard lock(m_lock);
        return m_jobs.size() >= k_maxQueued;
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(m_lock);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

// The mixer the manager holds from the start: until the device is open it keeps the levels it
// is given (read back as OpenAL's mixer reads an unset one: 0), then hands them to the device's
// mixer and forwards to it.
class DeferredMixer final : public AudioMixer {
public:
    void SetFloat(const std::string& name, float value) override {
        if (m_device) m_device->SetFloat(name, value);
        else m_values[name] = value;
    }
    float GetFloat(const std::string& name) const override {
        if (m_device) return m_device->GetFloat(name);
        const auto found = m_values.find(name);
        return found == m_values.end() ? 0.0f : found->second;
    }
    void Adopt(OpenALDevice& device) {
        m_device = device.Mixer();
        for (const auto& [name, value] : m_values) m_device->SetFloat(name, value);
        m_values.clear();
    }

private:
    std::shared_ptr<AudioMixer> m_device;
    std::map<std::string, float> m_values;
};

// A source the manager holds from the start: until the device is open it keeps what it is told
// (clip, levels, place, loop, where it stands in its clip and whether it plays), then gives it
// all to a source of the device and forwards to that one. A sound asked for before the device
// opened plays once it has.
class DeferredSource final : public AudioSource {
public:
    explicit DeferredSource(MixerGroup group) : m_group(group) {}

    void Adopt(OpenALDevice& device) {
        m_device = device.CreateSource(m_group);
        m_device->SetVolume(m_volume);
        m_device->SetPitch(m_pitch);
        m_device->SetPosition(m_position);
        m_device->SetSpatialBlend(m_blend);
        m_device->SetLoop(m_loop);
        if (m_clip) m_device->SetClip(std::move(m_clip));
        m_device->SetTimeSamples(m_offset);
        if (m_playing || m_paused) m_device->Play();
        if (m_paused) m_device->Pause();
        m_maySound = m_playing;
    }
    // Whether the source may sound now: it was told to play since it was last found silent (a
    // source that finished its clip, or never played, is asked no more).
    bool Sounding() {
        if (!m_maySound) return false;
        m_maySound = IsPlaying();
        return m_maySound;
    }

    void SetClip(std::shared_ptr<AudioClip> clip) override {
        if (m_device) return m_device->SetClip(std::move(clip));
        m_clip = std::move(clip);
        m_playing = m_paused = false;  // a new clip stops the source, as the device's does
    }
    const std::shared_ptr<AudioClip>& GetClip() const override { return m_device ? m_device->GetClip() : m_clip; }
    void SetVolume(float volume) override {
        if (m_device) return m_device->SetVolume(volume);
        m_volume = std::clamp(volume, 0.0f, 1.0f);
    }
    float GetVolume() const override { return m_device ? m_device->GetVolume() : m_volume; }
    void SetPitch(float pitch) override {
        if (m_device) return m_device->SetPitch(pitch);
        m_pitch = pitch;
    }
    float GetPitch() const override { return m_device ? m_device->GetPitch() : m_pitch; }
    void SetPosition(kiln::Vector3 position) override {
        if (m_device) return m_device->SetPosition(position);
        m_position = position;
    }
    void SetSpatialBlend(float blend) override {
        if (m_device) return m_device->SetSpatialBlend(blend);
        m_blend = std::clamp(blend, 0.0f, 1.0f);
    }
    void SetLoop(bool loop) override {
        if (m_device) return m_device->SetLoop(loop);
        m_loop = loop;
    }
    void Play() override {
        m_maySound = true;
        if (m_device) return m_device->Play();
        // The device's source plays only a clip it could take.
        if (!m_clip || m_clip->samples.empty()) return;
        m_playing = true;
        m_paused = false;
    }
    void Pause() override {
        if (m_device) return m_device->Pause();
        if (m_playing) m_playing = false, m_paused = true;
    }
    void Stop() override {
        if (m_device) return m_device->Stop();
        m_playing = m_paused = false;
        m_offset = 0;
    }
    bool IsPlaying() const override { return m_device ? m_device->IsPlaying() : m_playing; }
    void SetTimeSamples(int32_t offset) override {
        if (m_device) return m_device->SetTimeSamples(offset);
        m_offset = std::max(0, offset);
    }
    int32_t GetTimeSamples() const override { return m_device ? m_device->GetTimeSamples() : m_offset; }

private:
    MixerGroup m_group;
    std::shared_ptr<AudioSource> m_device;
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_blend = 0.0f;
    kiln::Vector3 m_position{};
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    int32_t m_offset = 0;
    bool m_maySound = false;
};

}  // namespace

struct ClientAudio::State {
    int32_t frequency = 0;
    // Null until the worker has opened it (and for good when it could not: `deviceError`).
    std::shared_ptr<OpenALDevice> device;
    std::string deviceError;
    std::shared_ptr<DeferredMixer> mixer = std::make_shared<DeferredMixer>();
    std::vector<std::shared_ptr<DeferredSource>> sources;
    std::unique_ptr<QuarnAudioManager> manager;
    AudioEventSubscriptions events;
    // The opened device and the decoded clips come back here and are taken at the next frame.
    MainThreadExecutor decoded;
    kiln::GameObject* object = nullptr;
    double owedFrames = 0.0;
    float peak = 0.0f;
    int64_t rendered = 0;
    std::size_t clips = 0;
    std::vector<float> samples;  // the frame's sound, its memory kept across frames
    // Last, so it goes first: joined while the rest still stands.
    std::unique_ptr<AudioWorker> worker;

    std::shared_ptr<AudioSource> Source(MixerGroup group) { return sources.emplace_back(std::make_shared<DeferredSource>(group)); }

    // On the main thread, the device the worker opened: the manager's mixer and sources move
    // onto it.
    void Adopt(std::shared_ptr<OpenALDevice> opened, const std::string& error) {
        if (!opened) {
            deviceError = error;
            kiln::Debug::LogWarning("Audio is off: " + error);
            return;
        }
        device = std::move(opened);
        // A frame renders at most a second of stereo sound: room for it now, so a frame longer
        // than any before it (a late one) does not grow the buffer mid-game.
        samples.reserve(static_cast<std::size_t>(std::max(0, device->Frequency())) * 2);
        mixer->Adopt(*device);
        for (const auto& source : sources) source->Adopt(*device);
    }

    // One engine frame: the device and clips handed back, the manager's fades, then the frame's
    // sound (none owed before the device is open).
    void Frame(float deltaTime) {
        decoded.RunQueued();
        manager->Update(deltaTime);
        if (!device) return;
        owedFrames += static_cast<double>(std::max(deltaTime, 0.0f)) * device->Frequency();
        const auto frames = static_cast<int32_t>(std::min(owedFrames, static_cast<double>(device->Frequency())));
        owedFrames -= frames;
        if (frames <= 0) return;
        // While no source plays the speaker takes silence: the library is not asked to mix it.
        bool sounding = false;
        for (const auto& source : sources) sounding = source->Sounding() || sounding;
        if (sounding) {
            device->Render(frames, samples);
            peak = Peak(samples, peak);
        }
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
    state->frequency = settings.frequency;
    state->worker = std::make_unique<AudioWorker>();
    // The loopback device opens on the worker (the audio library's start takes a while, and the
    // frame does not wait for it): the manager is made now over sources that wait for it.
    state->worker->Post([frequency = settings.frequency, poster = state->decoded.GetPoster(), raw = state.get()] {
        std::string reason;
        std::shared_ptr<OpenALDevice> opened = OpenALDevice::OpenLoopback(frequency, &reason);
        // Run by the state's own executor, so the state is there; dropped once it is gone.
        poster.Append([raw, opened = std::move(opened), reason = std::move(reason)]() mutable { raw->Adopt(std::move(opened), reason); });
    });
    AudioManagerSettings mixer;
    mixer.m_masterMixer = state->mixer;
    mixer.m_musicSource = state->Source(MixerGroup::Music);
    mixer.m_musicSourceAlt = state->Source(MixerGroup::Music);
    mixer.m_ambientSource = state->Source(MixerGroup::Ambient);
    mixer.m_musicCrossfadeTime = table.value("musicCrossfadeTime", 1.0f);
    const std::vector<int> slots = table.value("slotsPerChannel", std::vector<int>{4});
    for (const int count : slots) {
        std::vector<std::shared_ptr<AudioSource>> pool;
        for (int i = 0; i < std::clamp(count, 1, 32); ++i) pool.push_back(state->Source(MixerGroup::SFX));
        mixer.m_soundChannels.push_back(
            std::make_shared<AudioChannel>(std::move(pool), [&engine] { return engine.GetTime().GetUnscaledTime(); }));
    }
    AudioManagerServices services;
    // The clips decode on the worker and come back through the frame; a clip decoded after the
    // audio has gone is dropped. A load that finds the worker's queue full is refused (the
    // resource asks again at its next play).
    AudioWorker* worker = state->worker.get();
    const MainThreadExecutor::Poster poster = state->decoded.GetPoster();
    ClipLoader decode = MakeDecodingClipLoader(
        settings.folder, [worker](std::function<void()> job) { worker->Post(std::move(job)); },
        [poster](std::function<void()> done) { poster.Append(std::move(done)); });
    services.loadClip = [worker, poster, decode = std::move(decode)](const std::string& path,
                                                                      std::function<void(std::shared_ptr<AudioClip>)> done) {
        if (worker->Full()) {
            kiln::Debug::LogWarning("Audio clip '" + path + "' not loaded now: " + std::to_string(AudioWorker::k_maxQueued) +
                                    " loads wait already");
            poster.Append([done = std::move(done)] { done(nullptr); });
            return;
        }
        decode(path, std::move(done));
    };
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
    if (!m_state->deviceError.empty()) return "audio: off (" + m_state->deviceError + ")";
    return "audio: loopback at " + std::to_string(m_state->frequency) + " Hz, " + std::to_string(m_state->clips) + " clips, " +
           (m_state->device ? std::to_string(m_state->rendered) + " frames rendered" : std::string("the device still opening"));
}

bool ClientAudio::DeviceOpen() const { return m_state->device != nullptr; }

std::shared_ptr<AudioSource> ClientAudio::CreateSource(MixerGroup group) {
    // Sources nobody else holds any more are let go first.
    std::erase_if(m_state->sources, [](const std::shared_ptr<DeferredSource>& source) { return source.use_count() == 1; });
    return m_state->Source(group);
}

namespace {

// An engine loop of one speed band: a second of a firing tone (its fundamental and two
// harmonics, whole cycles, so the loop is seamless), off-load a softer, rougher mix.
std::shared_ptr<AudioClip> EngineLoop(int32_t band, bool onLoad) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(onLoad ? "engine_on_" : "engine_off_") + std::to_string(band);
    clip->channels = 1;
    clip->frequency = 22050;
    const double fundamental = 70.0 + 45.0 * band;
    clip->samples.resize(static_cast<std::size_t>(clip->frequency));
    for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        const double t = static_cast<double>(i) / clip->frequency;
        const double w = 2.0 * 3.14159265358979 * fundamental * t;
        const double tone = onLoad ? 0.6 * std::sin(w) + 0.25 * std::sin(2.0 * w) + 0.15 * std::sin(3.0 * w)
                                   : 0.4 * std::sin(w) + 0.3 * std::sin(1.5 * w + 0.3) + 0.1 * std::sin(4.0 * w);
        clip->samples[i] = static_cast<float>(0.5 * tone);
    }
    return clip;
}

}  // namespace

RaceEngineSound::RaceEngineSound(ClientAudio& audio) {
    std::vector<DampedAudioSource*> on, off;
    for (int32_t band = 0; band < k_bands; ++band) {
        for (const bool load : {true, false}) {
            std::shared_ptr<AudioSource> source = audio.CreateSource(MixerGroup::SFX);
            source->SetClip(EngineLoop(band, load));
            source->SetLoop(true);
            source->SetSpatialBlend(0.0f);
            source->SetVolume(0.0f);
            auto damped = std::make_unique<DampedAudioSource>(std::move(source));
            damped->m_damping = 0.5f;
            (load ? on : off).push_back(damped.get());
            (load ? m_on : m_off).push_back(std::move(damped));
        }
    }
    m_engine.Setup(std::move(on), std::move(off), {});
}

void RaceEngineSound::Frame(float dt, std::optional<float> speedFraction) {
    m_engine.m_volume = speedFraction ? 1.0f : 0.0f;
    m_engine.SetSpeed(speedFraction.value_or(0.0f));
    m_engine.Update(dt);
    for (auto* set : {&m_on, &m_off})
        for (const auto& loop : *set) loop->Update(dt);
}

int32_t RaceEngineSound::Playing() const {
    int32_t playing = 0;
    for (const auto* set : {&m_on, &m_off})
        for (const auto& loop : *set) playing += loop->Source().IsPlaying() ? 1 : 0;
    return playing;
}

int32_t RaceEngineSound::LoudestBand() const {
    int32_t loudest = 0;
    for (int32_t band = 1; band < k_bands; ++band)
        if (m_on[static_cast<std::size_t>(band)]->Volume() > m_on[static_cast<std::size_t>(loudest)]->Volume()) loudest = band;
    return loudest;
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
