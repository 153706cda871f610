// A child process saves in a loop and is killed at random moments; every file it was writing
// must then load whole, as one of the versions it wrote, never torn or empty.

#include "backend/persistence/Prefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pitlune {
namespace {

// Two versions, large enough that a kill often lands inside a write.
void Fill(Save& save, int version) {
    save.m_racesFinished = version;
    save.m_lastViewedStoreCards.assign(3000, std::string(40, version == 1 ? 'a' : 'b'));
}

bool IsVersion(const Save& save, int version) {
    Save expected;
    Fill(expected, version);
    return save.m_racesFinished == version && save.m_lastViewedStoreCards == expected.m_lastViewedStoreCards;
}

std::string Token(int version) { return std::string(200, version == 1 ? 'x' : 'y'); }

[[noreturn]] void SaveForever(const PrefsSettings& settings) {
    Prefs backend("backend", true, settings);
    for (int i = 0;; ++i) {
        const int version = 1 + (i % 2);
        Fill(*SaveManager::Current(), version);
        SaveManager::Save();
        backend.SetString("token", Token(version));
    }
}

TEST(CrashTest, KilledWritersLeaveWholeFiles) {
    kiln::testing::TestWorld world;
    SaveManager::Create<SaveManager>();
    const std::filesystem::path folder = SaveManager::Instance().LocalSavePath();
    PrefsSettings settings;
    settings.folder = folder;
    settings.deviceIdentifier = "crash-device";
    SaveManager::ResetLocal("save");
    Fill(*SaveManager::Current(), 1);
    ASSERT_TRUE(SaveManager::Save());
    // Written, and the disk thread ended, so that each child starts its own.
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    Prefs(std::string("backend"), true, settings).SetString("token", Token(1));

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(500, 25'000);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int rounds = 0;
    bool hadPrevious = false;
    while (rounds < 40 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(settings);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The main file itself is whole: no recovery needed.
        const std::string text = pitlune::testing::ReadText(folder / "save.dat");
        ASSERT_FALSE(text.empty()) << "round " << rounds;
        const auto onDisk = SaveManager::ParseSave(text, "save");
        EXPECT_TRUE(IsVersion(*onDisk, 1) || IsVersion(*onDisk, 2)) << "round " << rounds;
        SaveManager::ClearLocal();
        ASSERT_TRUE(SaveManager::LoadLocal("save"));
        EXPECT_EQ(SaveManager::Current()->m_racesFinished, onDisk->m_racesFinished);
        // The previous copy, once there, is never missing or torn either.
        if (std::filesystem::exists(folder / "save_prev.dat")) {
            hadPrevious = true;
            const auto previous = SaveManager::ParseSave(pitlune::testing::ReadText(folder / "save_prev.dat"), "prev");
            EXPECT_TRUE(IsVersion(*previous, 1) || IsVersion(*previous, 2)) << "round " << rounds;
        } else {
            EXPECT_FALSE(hadPrevious) << "round " << rounds;
        }

        const Prefs backend("backend", true, settings);
        const std::string token = backend.GetString("token");
        EXPECT_TRUE(token == Token(1) || token == Token(2)) << "round " << rounds;
        EXPECT_FALSE(std::filesystem::exists(folder / "save.bad"));
        EXPECT_FALSE(std::filesystem::exists(folder / "backend.bad"));
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GE(rounds, 5);
}

}  // namespace
}  // namespace pitlune
