// The audio layer on OpenAL Soft's loopback device: rendered levels against volumes and the
// mixer's groups, play positions, and clips decoded from WAV, FLAC and Ogg files.

#include "media/audio/OpenALAudio.h"
#include "media/audio/testing/AudioLevels.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace pitlune::audio {
namespace {

// The device and the clips share this rate, so at normal pitch 4800 rendered frames consume 4800
// clip frames, a tenth of a second.
constexpr int32_t kRate = 48000;

std::shared_ptr<AudioClip> Sine(float seconds, float amplitude = 0.5f, int32_t channels = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    clip->channels = channels;
    clip->frequency = kRate;
    const auto frames = static_cast<int32_t>(seconds * kRate);
    // Samples are interleaved, with the same value in each channel: one second of stereo is 48000
    // frames but 96000 values.
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            clip->samples.push_back(amplitude * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / kRate));
    return clip;
}

// The level of what was rendered, in dB of full scale (both channels).
using testing::LevelDb;

std::shared_ptr<OpenALDevice> Device() {
    std::string error;
    auto device = OpenALDevice::OpenLoopback(kRate, &error);
    // ASSERT_NE needs a function returning void, so the failure is only recorded here and each
    // caller asserts on the pointer.
    EXPECT_NE(device, nullptr) << error;
    return device;
}

TEST(OpenALAudioTest, RenderedLevelsFollowTheSourceVolumeAndItsMixerGroup) {
    auto device = Device();
    ASSERT_NE(device, nullptr);
    auto sfx = device->CreateSource(MixerGroup::SFX);
    sfx->SetClip(Sine(2.0f));
    // Looped, so the tone cannot run out however many rows are rendered.
    sfx->SetLoop(true);
    sfx->Play();
    device->Render(2400);  // the source's start
    // The reference for the rows below, which compare differences in dB. If it were near silence
    // those differences would mean nothing, hence the assertion.
    const float full = LevelDb(device->Render(4800));
    ASSERT_GT(full, -20.0f) << "a playing sine is audible";

    struct Row {
        const char* what;
        float volume;
        std::vector<std::pair<std::string, float>> levels;
        float expectedDb;  // against full; below -70 is silence
    };
    // Halving the volume is 20 * log10(0.5) = -6.02 dB, and group levels add: -6 and -6 give -12.
    // The -200 is no measured level; it only selects the silence check.
    const Row rows[] = {
        {"half volume", 0.5f, {}, -6.02f},
        {"SFX at -12 dB", 1.0f, {{"SFXVolume", -12.0f}}, -12.0f},
        {"master and SFX at -6 dB each", 1.0f, {{"MasterVolume", -6.0f}, {"SFXVolume", -6.0f}}, -12.0f},
        {"music's level leaves SFX alone", 1.0f, {{"MusicVolume", -30.0f}}, 0.0f},
        {"SFX at -95 dB", 1.0f, {{"SFXVolume", -95.0f}}, -200.0f},
    };
    for (const Row& row : rows) {
        auto mixer = device->Mixer();
        // The mixer keeps its levels between rows. Without this reset the -6 dB master and SFX
        // levels would carry over into the music row, which expects 0.
        for (const char* name : {"MasterVolume", "SFXVolume", "MusicVolume"}) mixer->SetFloat(name, 0.0f);
        for (const auto& [name, db] : row.levels) mixer->SetFloat(name, db);
        sfx->SetVolume(row.volume);
        device->Render(2400);  // let the gain settle
        const float level = LevelDb(device->Render(4800)) - full;
        if (row.expectedDb < -70.0f) EXPECT_LT(level, -70.0f) << row.what;
        else EXPECT_NEAR(level, row.expectedDb, 1.0f) << row.what;
    }

    sfx->Pause();
    EXPECT_FALSE(sfx->IsPlaying());
    EXPECT_LT(LevelDb(device->Render(4800)), -100.0f) << "a paused source is silent";
}

TEST(OpenALAudioTest, PlayPositionsAdvanceWithTheRenderAndTheGroupsPitch) {
    auto device = Device();
    ASSERT_NE(device, nullptr);
    auto music = device->CreateSource(MixerGroup::Music);
    music->SetClip(Sine(3.0f));
    // Starts half a second in, so the next check tells a kept offset from a restart at zero.
    music->SetTimeSamples(24000);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    device->Render(4800);
    EXPECT_NEAR(music->GetTimeSamples(), 24000 + 4800, 64) << "played from the set offset";

    music->Pause();
    // The base for two checks: rendering while paused must not move it, and resuming must continue
    // from it.
    const int32_t paused = music->GetTimeSamples();
    device->Render(4800);
    EXPECT_EQ(music->GetTimeSamples(), paused);
    music->Play();
    // Changed while the source plays: 4800 rendered frames at pitch 2 consume 9600 clip frames.
    // The position stays far below the clip's 144000 frames, so its end plays no part.
    device->Mixer()->SetFloat("MusicPitch", 2.0f);
    device->Render(4800);
    EXPECT_NEAR(music->GetTimeSamples(), paused + 9600, 128) << "twice the pitch, twice the pace";

    // Stop rewinds to the start, where Pause kept the position.
    music->Stop();
    EXPECT_EQ(music->GetTimeSamples(), 0);
    EXPECT_LT(LevelDb(device->Render(4800)), -100.0f);

    // A short clip that isn't looped ends by itself.
    auto once = device->CreateSource(MixerGroup::Ambient);
    // 2400 frames, half of the render below, so the end falls inside it.
    once->SetClip(Sine(0.05f));
    once->Play();
    device->Render(4800);
    EXPECT_FALSE(once->IsPlaying());
}

// Writes a one-second 440 Hz clip in a format libsndfile knows.
std::filesystem::path WriteClip(const std::filesystem::path& folder, const std::string& name, int format) {
    const std::filesystem::path path = folder / name;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << name << ": " << sf_strerror(nullptr);
    // The failure is already recorded, and libsndfile must not be given a null handle.
    if (file == nullptr) return path;
    const auto clip = Sine(1.0f, 0.5f, 2);
    // The count is in frames, not values: 48000 frames read 96000 floats from the clip.
    sf_writef_float(file, clip->samples.data(), kRate);
    // Closing completes the file, so it must come before the caller decodes the path.
    sf_close(file);
    return path;
}

TEST(OpenALAudioTest, ClipsDecodeFromWavFlacAndOggAndBadFilesSayWhy) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune-openal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto reference = Sine(1.0f, 0.5f, 2);
    struct Row {
        const char* name;
        int format;
        float tolerance;  // per sample; lossy Ogg is checked by level only
    };
    // Float WAV keeps the samples, while 16-bit FLAC rounds to steps of 1/32768, about 0.00003,
    // within its 0.0001. The negative tolerance sends Ogg to the level check.
    for (const Row& row : {Row{"clip.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-6f}, Row{"clip.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-4f},
                           Row{"clip.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1.0f}}) {
        std::string error;
        const auto clip = DecodeClipFile(WriteClip(folder, row.name, row.format).string(), &error);
        ASSERT_NE(clip, nullptr) << row.name << ": " << error;
        EXPECT_EQ(clip->channels, 2) << row.name;
        EXPECT_EQ(clip->frequency, kRate) << row.name;
        EXPECT_NEAR(clip->LengthSamples(), kRate, 2048) << row.name;
        if (row.tolerance > 0) {
            float worst = 0;
            // Stops at the shorter clip, since the length check above allows a difference of up to
            // 2048 frames.
            for (std::size_t i = 0; i < reference->samples.size() && i < clip->samples.size(); ++i)
                worst = std::max(worst, std::fabs(reference->samples[i] - clip->samples[i]));
            EXPECT_LT(worst, row.tolerance) << row.name;
        } else {
            EXPECT_NEAR(LevelDb(clip->samples), LevelDb(reference->samples), 1.0f) << row.name;
        }
    }
    std::string error;
    const char junk[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    // sizeof is needed because the bytes contain zeros: strlen would stop after five. The name
    // passed in must turn up in the error.
    EXPECT_EQ(DecodeClipMemory(junk, sizeof junk, "junk", &error), nullptr);
    EXPECT_NE(error.find("junk"), std::string::npos) << error;
    EXPECT_EQ(DecodeClipFile((folder / "missing.wav").string(), &error), nullptr);

    // The loader decodes on a worker and answers on the main thread; paths stay in the folder.
    std::mutex lock;
    // Wakes the test thread when a job is queued. The lock guards only mainQueue; answers needs
    // none as long as the loader answers on this thread.
    std::condition_variable posted;
    std::deque<std::function<void()>> mainQueue;
    std::vector<std::thread> workers;
    // Each decode gets its own thread, and the jobs posted back wait in mainQueue until the loop
    // below runs them.
    const ClipLoader load = MakeDecodingClipLoader(
        folder.string(), [&](std::function<void()> job) { workers.emplace_back(std::move(job)); },
        [&](std::function<void()> job) {
            std::lock_guard<std::mutex> guard(lock);
            mainQueue.push_back(std::move(job));
            posted.notify_all();
        });
    std::vector<std::pair<std::string, bool>> answers;
    const auto ask = [&](const std::string& path) {
        // The path is copied because the answer may come after ask has returned; answers outlives
        // the loop, so a reference is enough.
        load(path, [&answers, path](std::shared_ptr<AudioClip> clip) { answers.emplace_back(path, clip != nullptr); });
    };
    ask("clip");          // found as clip.wav
    ask("nothing-here");  // not found
    ask("../escape");     // refused
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answers.size() < 3) {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate also catches a job queued before the wait began. On timeout it returns
        // false, and the count check below fails instead of the test hanging.
        if (!posted.wait_until(guard, deadline, [&] { return !mainQueue.empty(); })) break;
        auto job = std::move(mainQueue.front());
        mainQueue.pop_front();
        // Released before the job runs, so workers can post meanwhile and a job that posts again
        // does not deadlock on the same mutex.
        guard.unlock();
        job();
    }
    // Joined before the folder is removed and before an assertion can return, since destroying a
    // joinable std::thread ends the program.
    for (auto& worker : workers) worker.join();
    std::filesystem::remove_all(folder);
    ASSERT_EQ(answers.size(), 3u);
    // Matched by path, not position, because the workers may finish in any order.
    for (const auto& [path, loaded] : answers) EXPECT_EQ(loaded, path == "clip") << path;
}

}  // namespace
}  // namespace pitlune::audio
