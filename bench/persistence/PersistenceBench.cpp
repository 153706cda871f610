// The save manager's write of a heavy save against the same bytes written by hand with the
// same flushes and renames (goal: within 1.2x), in a folder on the disk under the system's
// temporary folder (not a memory file system); and the end-of-frame check of an unchanged
// "user" store, which must cost the same for 10 and 10 000 entries and allocate nothing.

#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/testing/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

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
            if (!pitlune::SaveManager::Save()) state.SkipWithError("the save failed");
        }
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "save.dat"));
        kiln::Engine::SetCurrent(nullptr);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveManagerSave)->Unit(benchmark::kMillisecond);

// The same bytes with open, write, fsync, close, link, rename and a folder fsync by hand.
void BM_HandWrittenSave(benchmark::State& state) {
    const auto folder = BenchFolder("hand");
    pitlune::Save save;
    FillHeavy(save);
    const std::string bytes = pitlune::SaveManager::SerializeSave(save);
    const std::string main = (folder / "save.dat").string();
    const std::string temp = (folder / "save_temp.dat").string();
    const std::string previous = (folder / "save_prev.dat").string();
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
        }
        ::close(fd);
        ::unlink(previous.c_str());
        (void)::link(main.c_str(), previous.c_str());
        ::rename(temp.c_str(), main.c_str());
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HandWrittenSave)->Unit(benchmark::kMillisecond);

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
        const long long before = kiln::testing::AllocationCount();
        int64_t frames = 0;
        for (auto _ : state) {
            clock.Advance(1.0 / 60.0);
            host.GetEngine().RunFrame();
            ++frames;
        }
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(kiln::testing::AllocationCount() - before) / static_cast<double>(frames > 0 ? frames : 1));
        pitlune::QuarnPlayerPrefs::Destroy();
        pitlune::Prefs::SetDefaultSettings({});
        kiln::Engine::SetCurrent(nullptr);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UnchangedUserStoreFrame)->Arg(10)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
