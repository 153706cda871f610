// The save manager's write of a heavy save against the same bytes written by hand with the
// same flushes and renames (goal: within 1.2x), in a folder on the disk under the system's
// temporary folder (not a memory file system); and the end-of-frame check of an unchanged
// "user" store, which must cost the same for 10 and 10 000 entries and allocate nothing.

#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "base/testing/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path BenchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

kiln::EngineConfig ConfigIn(const std::filesystem::path& folder) {
    kiln::EngineConfig config;
    config.application.persistentDataPath = folder.string();
    return config;
}

// About 600 KB of JSON: card ids, cleared messages, chat counts and kept records.
void FillHeavy(pitlune::Save& save) {
    for (int i = 0; i < 5000; ++i) save.m_lastViewedStoreCards.push_back("card-" + std::to_string(i) + "-rare-engine");
    for (int i = 0; i < 3000; ++i) {
        save.m_clearedMessages[base::Guid::NewGuid()] = base::DateTime(2024, 1, 1, base::DateTimeKind::Utc).AddSeconds(i);
    }
    for (int i = 0; i < 365; ++i) save.m_sentChatMessageCounts[base::DateTime(2024, 1, 1, base::DateTimeKind::Utc).AddDays(i)] = i;
    for (int i = 0; i < 500; ++i) {
        save.m_RaceWeekendCrateMetas["crate-" + std::to_string(i)] =
            base::JsonText::FromTrustedText(R"({"Division":3,"ReceivedAt":"2024-05-06T07:08:09Z","Tier":[1,2,3]})");
    }
}

void BM_SaveManagerSave(benchmark::State& state) {
    const auto folder = BenchFolder("save");
    {
        kiln::HeadlessHost host(ConfigIn(folder));
        kiln::Engine::SetCurrent(&host.GetEngine());
        pitlune::SaveManager::Create<pitlune::SaveManager>();
        pitlune::SaveManager::ResetLocal("save");
        FillHeavy(*pitlune::SaveManager::Current());
        for (auto _ : state) {
            pitlune::SaveManager::Current()->m_racesFinished++;
            if (!pitlune::SaveManager::Save() || !pitlune::SaveManager::Instance().FlushWrites()) {
                state.SkipWithError("the save failed");
            }
        }
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "save.dat"));
        kiln::Engine::SetCurrent(nullptr);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveManagerSave)->Unit(benchmark::kMillisecond);

// The save manager's serialising alone, into a buffer kept between saves as the manager
// keeps its own: the part of a save that is not the file routine.
void BM_SerializeHeavySave(benchmark::State& state) {
    pitlune::Save save;
    FillHeavy(save);
    std::string bytes;
    for (auto _ : state) {
        save.m_racesFinished++;
        pitlune::SaveManager::SerializeSaveInto(save, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SerializeHeavySave)->Unit(benchmark::kMicrosecond);

// The same bytes with the save manager's file operations by hand: open a fresh temporary
// file, write, fsync, close, link the old save under a second name that is renamed over the
// previous copy, rename the temporary file over the save and fsync the folder.
bool WriteByHand(const std::filesystem::path& folder, const std::string& bytes) {
    const std::string main = (folder / "save.dat").string();
    const std::string temp = (folder / "save_temp.dat").string();
    const std::string previous = (folder / "save_prev.dat").string();
    const std::string previousLink = previous + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (::link(main.c_str(), previousLink.c_str()) == 0) (void)::rename(previousLink.c_str(), previous.c_str());
    ok = ok && ::rename(temp.c_str(), main.c_str()) == 0;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

void BM_HandWrittenSave(benchmark::State& state) {
    const auto folder = BenchFolder("hand");
    pitlune::Save save;
    FillHeavy(save);
    const std::string bytes = pitlune::SaveManager::SerializeSave(save);
    for (auto _ : state) {
        if (!WriteByHand(folder, bytes)) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HandWrittenSave)->Unit(benchmark::kMillisecond);

// Both writes in turn, so that the disk's slow and quick moments fall on both alike; the
// counter `ratio` is the save manager's time over the hand-written one (goal: at most 1.2).
void BM_SaveAgainstHandInTurn(benchmark::State& state) {
    const auto folder = BenchFolder("turn");
    const auto handFolder = BenchFolder("turn-hand");
    {
        kiln::HeadlessHost host(ConfigIn(folder));
        kiln::Engine::SetCurrent(&host.GetEngine());
        pitlune::SaveManager::Create<pitlune::SaveManager>();
        pitlune::SaveManager::ResetLocal("save");
        FillHeavy(*pitlune::SaveManager::Current());
        const std::string bytes = pitlune::SaveManager::SerializeSave(*pitlune::SaveManager::Current());
        std::chrono::steady_clock::duration manager{}, hand{};
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            pitlune::SaveManager::Current()->m_racesFinished++;
            if (!pitlune::SaveManager::Save() || !pitlune::SaveManager::Instance().FlushWrites()) {
                state.SkipWithError("the save failed");
            }
            const auto t1 = std::chrono::steady_clock::now();
            if (!WriteByHand(handFolder, bytes)) state.SkipWithError("write failed");
            const auto t2 = std::chrono::steady_clock::now();
            manager += t1 - t0;
            hand += t2 - t1;
        }
        state.counters["ratio"] = std::chrono::duration<double>(manager) / std::chrono::duration<double>(hand);
        kiln::Engine::SetCurrent(nullptr);
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(handFolder);
}
BENCHMARK(BM_SaveAgainstHandInTurn)->Unit(benchmark::kMillisecond);

// A frame of the engine with the player preferences awake over an unchanged store.
void BM_UnchangedUserStoreFrame(benchmark::State& state) {
    const auto folder = BenchFolder("prefs");
    {
        kiln::HeadlessHost host(ConfigIn(folder));
        kiln::Engine::SetCurrent(&host.GetEngine());
        pitlune::PrefsSettings settings;
        settings.folder = folder;
        pitlune::Prefs::SetDefaultSettings(settings);
        pitlune::QuarnPlayerPrefs::Create();
        for (int64_t i = 0; i < state.range(0); ++i) pitlune::QuarnPlayerPrefs::SetInt("key" + std::to_string(i), 1);
        host.RunFrames(3, 60.0);  // written once, then unchanged
        kiln::VirtualTimeSource& clock = *host.GetClock();
        const long long before = base::testing::AllocationCount();
        int64_t frames = 0;
        for (auto _ : state) {
            clock.Advance(1.0 / 60.0);
            host.GetEngine().RunFrame();
            ++frames;
        }
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(base::testing::AllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1));
        pitlune::QuarnPlayerPrefs::Destroy();
        pitlune::Prefs::SetDefaultSettings({});
        kiln::Engine::SetCurrent(nullptr);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UnchangedUserStoreFrame)->Arg(10)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
