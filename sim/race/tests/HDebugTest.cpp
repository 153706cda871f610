/*
 * Checks the static HDebug log and its session tag. The fixture installs a sink that stores each
 * message with its level, and tests compare that list with what they logged. Sink and session ID
 * are state shared by the whole process, so the fixture resets both after each test. The last test
 * instead writes and reads the session ID from eight threads, looking for half-written tags.
 */
#include "sim/race/HDebug.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using QZSimulation::HDebug;
using QZSimulation::HDebugLevel;

struct Captured {
    std::vector<std::pair<HDebugLevel, std::string>> entries;
};

class HDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        HDebug::SetSink([this](HDebugLevel level, std::string_view message) {
            captured.entries.emplace_back(level, std::string(message));
        });
    }
    void TearDown() override {
        // The installed sink holds this fixture's address, so it has to go before the fixture is
        // destroyed.
        HDebug::SetSink({});
        HDebug::SetSessionID("");
    }
    Captured captured;
};

struct Named {
    std::string ToString() const { return "named object"; }
};

TEST_F(HDebugTest, EachCallWritesOneEntryAtItsLevelUnchanged) {
    // The tag is set so that the expected entries prove it is not mixed into the messages.
    HDebug::SetSessionID("[#7] ");
    HDebug::Log("info");
    HDebug::Log(Named{});
    HDebug::LogWarning("careful");
    HDebug::LogError("broken");
    HDebug::LogException(base::InvalidOperationException("bad state"));
    // 61.25 is an exact tie in binary and F1 gives 61.3; P1 scales by 100, so 0.5 gives 50.0 %.
    HDebug::LogFormat("{0} began lap {1} at {2:F1} s", "Car 3", 4, 61.25f);
    HDebug::LogWarningFormat("{0:P1}", 0.5f);
    HDebug::LogErrorFormat("[{0}]", true);
    const std::vector<std::pair<HDebugLevel, std::string>> expected{
        {HDebugLevel::Information, "info"},   {HDebugLevel::Information, "named object"},
        {HDebugLevel::Warning, "careful"},    {HDebugLevel::Error, "broken"},
        {HDebugLevel::Exception, "bad state"},  {HDebugLevel::Information, "Car 3 began lap 4 at 61.3 s"},
        {HDebugLevel::Warning, "50.0 %"},      {HDebugLevel::Error, "[True]"}};
    EXPECT_EQ(captured.entries, expected);
}

TEST_F(HDebugTest, MismatchedFormatFailsInFormatting) {
    EXPECT_THROW(HDebug::LogFormat("{1}", "only one"), base::FormatException);
    EXPECT_TRUE(captured.entries.empty());
}

TEST_F(HDebugTest, SessionTagIsSafeToShareBetweenRaces) {
    std::vector<std::thread> races;
    std::atomic<bool> torn{false};
    for (int id = 0; id < 8; ++id) {
        races.emplace_back([id, &torn] {
            const std::string tag = "[#" + std::to_string(id * 1000000) + "] ";
            for (int i = 0; i < 2000; ++i) {
                HDebug::SetSessionID(tag);
                const std::string seen = HDebug::SessionID();
                // The length test comes first so that substr cannot start before the string; the
                // shortest tag, for id 0, has exactly five characters.
                if (seen.size() < 5 || seen.front() != '[' || seen.substr(seen.size() - 2) != "] ") torn = true;
            }
        });
    }
    for (auto& race : races) race.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(HDebug::SessionID().substr(0, 2), "[#");
}

}  // namespace
