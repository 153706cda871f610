// The program tests' frame loop on a bare headless host: game time runs only while nothing is on
// its way, and every loop ends, by its game time, by the real deadline, or when a wait for a
// reply outlasts its hold; the outcome says which.

#include "apps/pitlune-client/tests/ClientFrameLoop.h"

#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune::client {
namespace {

struct FrameLoopCase {
    const char* name;
    int framesUntilDone;  // frames after which the condition holds; -1: never
    int waitingChecks;    // how many times `waiting` says something is on its way; -1: always
    double holdSeconds;
    double realSeconds;
    bool held;                 // the outcome
    double gameSecondsAfter;   // the virtual clock at the end
    const char* messagePart;   // in the failure message; empty on success
};

TEST(ClientFrameLoopTest, GameTimeStandsWhileSomethingIsOnItsWayAndEveryLoopEndsWithItsReason) {
    const FrameLoopCase cases[] = {
        {"holds after six frames", 6, 0, 30.0, 120.0, true, 6.0 / 30.0, ""},
        {"never holds: the game time ends it", -1, 0, 30.0, 120.0, false, 2.0, "within 2 s of game time"},
        {"twenty frames held for a reply, then six that move", 26, 20, 30.0, 120.0, true, 6.0 / 30.0, ""},
        {"a wait past its hold lets game time run out", -1, -1, 0.05, 120.0, false, 2.0, "game time"},
        {"a wait that never ends meets the real deadline", -1, -1, 60.0, 0.2, false, 0.0, "real deadline"},
    };
    for (const FrameLoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::HeadlessHost host;
        int frames = 0, checks = 0;
        boot_rig::FrameBudget budget;
        budget.gameSeconds = 2.0;
        budget.holdSeconds = c.holdSeconds;
        budget.realSeconds = c.realSeconds;
        budget.waiting = [&] { return c.waitingChecks < 0 || checks++ < c.waitingChecks; };
        budget.eachFrame = [&] { ++frames; };
        const boot_rig::FramesRun run =
            boot_rig::RunUntil(host, [&] { return c.framesUntilDone >= 0 && frames >= c.framesUntilDone; }, budget);
        EXPECT_EQ(static_cast<bool>(run), c.held) << run.message();
        EXPECT_NEAR(host.GetClock()->Now(), c.gameSecondsAfter, 1e-9);
        EXPECT_NE(std::string(run.message()).find(c.messagePart), std::string::npos) << run.message();
    }
}

TEST(ClientFrameLoopTest, RunForSpendsItsGameTimeAndHoldsItWhileWaiting) {
    kiln::HeadlessHost host;
    int checks = 0;
    boot_rig::FrameBudget budget;
    budget.waiting = [&checks] { return checks++ < 10; };
    EXPECT_TRUE(boot_rig::RunFor(host, 1.0, budget));
    EXPECT_NEAR(host.GetClock()->Now(), 1.0, 1e-9) << "the held frames moved no game time";
    EXPECT_GE(checks, 40);
}

}  // namespace
}  // namespace pitlune::client
