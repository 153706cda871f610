/*
 * Plays clips through OpenAL's loopback device, which mixes only when Render asks, and decodes
 * sound files with libsndfile. A source combines its own settings with its group's mixer levels
 * and pushes the result to OpenAL; the device keeps weak references to its sources and applies
 * them again after a mixer or listener change. Sources share ownership of the device, so it
 * outlives them. OpenAL calls act on the current context, which is process-wide, so the code makes
 * its own current first. The clip loader decodes on a worker, makes no OpenAL call there, and
 * posts the clip back.
 */
#include "media/audio/OpenALAudio.h"

#include "engine/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace pitlune::audio {

namespace {

// Returns void, so callers write "return Fail(...), nullptr": the comma runs Fail first, then
// returns the null. A null error pointer drops the message.
void Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
}

// A level in dB as a gain: -80 dB and below are silence.
float DbToGain(float db) { return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }

ALCcontext* Context(void* context) { return static_cast<ALCcontext*>(context); }
ALCdevice* Device(void* device) { return static_cast<ALCdevice*>(device); }

}  // namespace

// ---- the mixer

class OpenALMixer final : public AudioMixer {
public:
    // Holds the device weakly because the device owns the mixer; a shared pointer would form a
    // cycle and neither would be freed. Once the device is gone, SetFloat just stores the value.
    explicit OpenALMixer(std::weak_ptr<OpenALDevice> device) : m_device(std::move(device)) {}
    void SetFloat(const std::string& name, float value) override {
        m_values[name] = value;
        if (auto device = m_device.lock()) device->ApplyMixer();
    }
    float GetFloat(const std::string& name) const override {
        auto found = m_values.find(name);
        return found == m_values.end() ? 0.0f : found->second;
    }
    // The level's value, or its default (0 dB, pitch 1) when never set.
    float Value(const std::string& name, float unset) const {
        auto found = m_values.find(name);
        return found == m_values.end() ? unset : found->second;
    }

private:
    std::weak_ptr<OpenALDevice> m_device;
    std::map<std::string, float> m_values;
};

// ---- sources

class OpenALSource final : public AudioSource {
public:
    OpenALSource(std::shared_ptr<OpenALDevice> device, MixerGroup group) : m_device(std::move(device)), m_group(group) {
        m_device->MakeCurrent();
        alGenSources(1, &m_source);
        // The mixer's levels can lift a source above unit gain (a positive dB level).
        alSourcef(m_source, AL_MAX_GAIN, 16.0f);
        Apply();
    }
    ~OpenALSource() override {
        m_device->MakeCurrent();
        alSourceStop(m_source);
        // A buffer can't be deleted while a source still uses it, so the source lets go of it
        // before the buffer is freed.
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        if (m_buffer != 0) alDeleteBuffers(1, &m_buffer);
    }

    // Copies the samples into a new OpenAL buffer. The source is stopped first because OpenAL does
    // not let a playing or paused one change its buffer. An empty clip, or one with more than two
    // channels, is still kept and returned by GetClip, but m_buffer stays 0 and Play does nothing.
    void SetClip(std::shared_ptr<AudioClip> clip) override {
        m_device->MakeCurrent();
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        if (m_buffer != 0) alDeleteBuffers(1, &m_buffer), m_buffer = 0;
        m_clip = std::move(clip);
        if (!m_clip || m_clip->samples.empty() || (m_clip->channels != 1 && m_clip->channels != 2)) return;
        alGenBuffers(1, &m_buffer);
        const ALenum format = m_clip->channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
        alBufferData(m_buffer, format, m_clip->samples.data(), static_cast<ALsizei>(m_clip->samples.size() * sizeof(float)),
                     m_clip->frequency);
        if (alGetError() != AL_NO_ERROR) {
            kiln::Debug::LogWarning("Audio clip '" + m_clip->name + "' could not be handed to the audio device");
            alDeleteBuffers(1, &m_buffer);
            m_buffer = 0;
            return;
        }
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
    }
    const std::shared_ptr<AudioClip>& GetClip() const override { return m_clip; }
    void SetVolume(float volume) override { m_volume = std::clamp(volume, 0.0f, 1.0f), Apply(); }
    float GetVolume() const override { return m_volume; }
    void SetPitch(float pitch) override { m_pitch = pitch, Apply(); }
    float GetPitch() const override { return m_pitch; }
    void SetPosition(kiln::Vector3 position) override { m_position = position, Apply(); }
    void SetSpatialBlend(float blend) override { m_blend = std::clamp(blend, 0.0f, 1.0f), Apply(); }
    void SetLoop(bool loop) override {
        m_device->MakeCurrent();
        alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void Play() override {
        if (m_buffer == 0) return;
        m_device->MakeCurrent();
        // The state has to be read before alSourcePlay, which changes it. A paused source resumes
        // where it was; otherwise an offset set earlier is applied once and then cleared, so a
        // later play does not reuse it.
        ALint state = AL_INITIAL;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        // A play after Stop or SetTimeSamples starts from the kept offset.
        alSourcePlay(m_source);
        if (m_offset > 0 && state != AL_PAUSED) alSourcei(m_source, AL_SAMPLE_OFFSET, m_offset);
        m_offset = 0;
    }
    void Pause() override {
        m_device->MakeCurrent();
        alSourcePause(m_source);
    }
    void Stop() override {
        m_device->MakeCurrent();
        alSourceStop(m_source);
        alSourceRewind(m_source);
        m_offset = 0;
    }
    // A paused source counts as not playing, and DampedAudioSource relies on that to resume a loop
    // it paused.
    bool IsPlaying() const override {
        m_device->MakeCurrent();
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void SetTimeSamples(int32_t offset) override {
        m_device->MakeCurrent();
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        // Only a playing or paused source takes the offset at once; otherwise it is kept for the
        // next Play. Negative offsets become 0.
        if (state == AL_PLAYING || state == AL_PAUSED) alSourcei(m_source, AL_SAMPLE_OFFSET, std::max(0, offset));
        else m_offset = std::max(0, offset);
    }
    int32_t GetTimeSamples() const override {
        m_device->MakeCurrent();
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) return m_offset;
        ALint offset = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }

    // The source's own volume and pitch with its group's, and its place: a flat source (blend
    // 0) sits on the listener, a 3D one (1) at its position, in between on the line between.
    void Apply() {
        m_device->MakeCurrent();
        alSourcef(m_source, AL_GAIN, m_volume * m_device->GroupGain(m_group));
        alSourcef(m_source, AL_PITCH, std::clamp(m_pitch * m_device->GroupPitch(m_group), 0.01f, 4.0f));
        // Positions are relative to the listener, which stays at OpenAL's origin: listener x 10,
        // source x 14 and blend 0.5 put the source at x 2. A moved listener therefore needs every
        // source applied again, which SetListenerPosition does.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        const kiln::Vector3 relative{(m_position.x - m_device->m_listener.x) * m_blend, (m_position.y - m_device->m_listener.y) * m_blend,
                                     (m_position.z - m_device->m_listener.z) * m_blend};
        alSource3f(m_source, AL_POSITION, relative.x, relative.y, relative.z);
    }

private:
    std::shared_ptr<OpenALDevice> m_device;
    MixerGroup m_group;
    ALuint m_source = 0;
    ALuint m_buffer = 0;
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_blend = 0.0f;
    kiln::Vector3 m_position{};
    int32_t m_offset = 0;
};

// ---- the device

OpenALDevice::OpenALDevice(Key, void* device, void* context, int32_t frequency, void (*render)())
    : m_device(device), m_context(context), m_frequency(frequency), m_render(render) {}

// Each failure after the device has opened closes it before returning null, since no OpenALDevice
// owns it yet.
std::shared_ptr<OpenALDevice> OpenALDevice::OpenLoopback(int32_t frequency, std::string* error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return Fail(error, "the audio library has no loopback device"), nullptr;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (openLoopback == nullptr || supported == nullptr) return Fail(error, "the audio library has no loopback device"), nullptr;
    ALCdevice* device = openLoopback(nullptr);
    if (device == nullptr) return Fail(error, "the loopback device could not be opened"), nullptr;
    // Looked up once: Render runs every frame, and the look-up walks the library's name table.
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    if (render == nullptr) {
        alcCloseDevice(device);
        return Fail(error, "the loopback device can't render"), nullptr;
    }
    if (supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        alcCloseDevice(device);
        return Fail(error, "the loopback device can't render float stereo at " + std::to_string(frequency) + " Hz"), nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, frequency, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        return Fail(error, "the audio context could not be made"), nullptr;
    }
    // The render function is stored under a neutral function-pointer type, and Render casts it
    // back to its real type before the call. From here on the object owns the device and the
    // context.
    auto result = std::make_shared<OpenALDevice>(Key{}, device, context, frequency, reinterpret_cast<void (*)()>(render));
    result->MakeCurrent();
    // Flat sources sit on the listener; the listener faces -z with +y up.
    alListener3f(AL_POSITION, 0, 0, 0);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return result;
}

// OpenAL refuses to destroy the current context or to close a device that still has one, so the
// context is released, then destroyed, and the device is closed last.
OpenALDevice::~OpenALDevice() {
    if (alcGetCurrentContext() == Context(m_context)) alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(m_context));
    alcCloseDevice(Device(m_device));
}

void OpenALDevice::MakeCurrent() const {
    if (alcGetCurrentContext() != Context(m_context)) alcMakeContextCurrent(Context(m_context));
}

// shared_from_this needs the device to be held by a shared_ptr, as OpenLoopback arranges. Entries
// of destroyed sources are swept out here, so the list does not keep growing as sources come and
// go.
std::shared_ptr<AudioSource> OpenALDevice::CreateSource(MixerGroup group) {
    auto source = std::make_shared<OpenALSource>(shared_from_this(), group);
    std::erase_if(m_sources, [](const std::weak_ptr<OpenALSource>& s) { return s.expired(); });
    m_sources.push_back(source);
    return source;
}

std::shared_ptr<AudioMixer> OpenALDevice::Mixer() {
    if (!m_mixer) m_mixer = std::make_shared<OpenALMixer>(weak_from_this());
    return m_mixer;
}

// Multiplying gains adds their levels: master at -6 dB and SFX at -6 dB give about 0.5 * 0.5 =
// 0.25, or -12 dB. Either level at -80 dB silences the group.
float OpenALDevice::GroupGain(MixerGroup group) const {
    const auto* mixer = static_cast<const OpenALMixer*>(m_mixer.get());
    if (mixer == nullptr) return 1.0f;
    const char* name = group == MixerGroup::SFX ? "SFXVolume" : group == MixerGroup::Music ? "MusicVolume" : "AmbientVolume";
    return DbToGain(mixer->Value("MasterVolume", 0.0f)) * DbToGain(mixer->Value(name, 0.0f));
}

float OpenALDevice::GroupPitch(MixerGroup group) const {
    const auto* mixer = static_cast<const OpenALMixer*>(m_mixer.get());
    if (mixer == nullptr || group == MixerGroup::SFX) return 1.0f;
    return mixer->Value(group == MixerGroup::Music ? "MusicPitch" : "AmbientPitch", 1.0f);
}

void OpenALDevice::ApplyMixer() {
    for (const auto& weak : m_sources)
        if (auto source = weak.lock()) source->Apply();
}

void OpenALDevice::SetListenerPosition(kiln::Vector3 position) {
    m_listener = position;
    ApplyMixer();
}

std::vector<float> OpenALDevice::Render(int32_t frames) {
    std::vector<float> samples;
    Render(frames, samples);
    return samples;
}

// Fills interleaved stereo, so 800 frames need 1600 floats; a count of zero or less empties the
// vector. Reusing the caller's vector avoids an allocation when the size repeats. Playing sources
// advance only through this call.
void OpenALDevice::Render(int32_t frames, std::vector<float>& samples) {
    samples.resize(static_cast<std::size_t>(std::max(0, frames)) * 2);
    if (frames <= 0) return;
    MakeCurrent();
    // The render call writes every sample asked for.
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_render)(Device(m_device), samples.data(), frames);
}

// ---- decoding

namespace {

// Takes over the open file, which Closer closes on every return path.
std::shared_ptr<AudioClip> Decode(SNDFILE* file, const SF_INFO& info, std::string name, std::string* error) {
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    // The header's frame count is not trusted for the allocation: frames are read in chunks up
    // to what the file holds, and at most ten minutes of 8 channels at 48 kHz.
    constexpr std::size_t kMaxSamples = 48000ULL * 600 * 8;
    if (info.channels <= 0 || info.channels > 8 || info.samplerate <= 0)
        return Fail(error, name + ": no audio or an unreadable header"), nullptr;
    auto clip = std::make_shared<AudioClip>();
    // The name is moved away here, so the later message reads clip->name.
    clip->name = std::move(name);
    clip->channels = info.channels;
    clip->frequency = info.samplerate;
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
    while (clip->samples.size() < kMaxSamples) {
        // The result counts frames, each with one float per channel: 100 stereo frames append 200
        // floats, and the rest of the chunk, left from an earlier read, is not copied.
        const sf_count_t read = sf_readf_float(file, chunk.data(), kChunkFrames);
        if (read <= 0) break;
        clip->samples.insert(clip->samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(read) * static_cast<std::ptrdiff_t>(channels));
    }
    if (clip->samples.empty()) return Fail(error, clip->name + ": no frames could be decoded"), nullptr;
    return clip;
}

// A read cursor over borrowed bytes for libsndfile's virtual I/O. MemorySeek and MemoryRead keep
// the position between 0 and size, so the count of bytes left is not negative.
struct MemoryFile {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t at = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : m->size;
    m->at = std::clamp<sf_count_t>(base + offset, 0, m->size);
    return m->at;
}
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, m->size - m->at);
    std::memcpy(out, m->data + m->at, static_cast<std::size_t>(n));
    m->at += n;
    return n;
}
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

}  // namespace

// The clip is named after the file without its folder and extension, so sfx/horn.ogg becomes horn.
std::shared_ptr<AudioClip> DecodeClipFile(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return Fail(error, path + ": " + sf_strerror(nullptr)), nullptr;
    return Decode(file, info, std::filesystem::path(path).stem().string(), error);
}

// The bytes need to stay valid only for this call: libsndfile reads them through the local cursor,
// Decode closes the file before returning, and the clip holds its own samples.
std::shared_ptr<AudioClip> DecodeClipMemory(const void* data, std::size_t size, std::string name, std::string* error) {
    MemoryFile memory{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size)};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (file == nullptr) return Fail(error, name + ": " + sf_strerror(nullptr)), nullptr;
    return Decode(file, info, std::move(name), error);
}

// Builds a loader that answers every request through postToMainThread, a refused path included, so
// the caller is told by the same route whether or not there is a clip.
ClipLoader MakeDecodingClipLoader(std::string root, std::function<void(std::function<void()>)> runOnWorker,
                                  std::function<void(std::function<void()>)> postToMainThread) {
    return [root = std::move(root), runOnWorker = std::move(runOnWorker), post = std::move(postToMainThread)](
               const std::string& path, std::function<void(std::shared_ptr<AudioClip>)> done) {
        // Clip paths come from the game's sound tables and stay inside the clip folder.
        const std::filesystem::path relative(path);
        bool inside = !path.empty() && relative.is_relative();
        // Any ".." part refuses the path, even in one such as a/../b that would end up inside the
        // folder.
        for (const auto& part : relative) inside = inside && part != "..";
        if (!inside) {
            kiln::Debug::LogWarning("Audio clip path '" + path + "' leaves the clip folder; not loaded");
            post([done = std::move(done)] { done(nullptr); });
            return;
        }
        runOnWorker([root, path, post, done = std::move(done)]() mutable {
            std::shared_ptr<AudioClip> clip;
            std::string error = "not found";
            // The bare path is tried first, then each extension, and the first regular file
            // settles the result: if idle.wav exists but can't be decoded, idle.ogg is not tried.
            // With no file at all the error stays "not found".
            for (const char* extension : {"", ".wav", ".ogg", ".flac"}) {
                const std::filesystem::path file = std::filesystem::path(root) / (path + extension);
                std::error_code ec;
                if (!std::filesystem::is_regular_file(file, ec)) continue;
                clip = DecodeClipFile(file.string(), &error);
                break;
            }
            post([clip = std::move(clip), error = std::move(error), path, done = std::move(done)] {
                if (!clip) kiln::Debug::LogWarning("Audio clip '" + path + "' could not be loaded: " + error);
                done(clip);
            });
        });
    };
}

}  // namespace pitlune::audio
