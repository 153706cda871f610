#pragma once
// The program tests' frame loop: the booted game's frames run on the virtual clock as fast as
// they go until a condition holds or a budget of game time is spent. While a reply of a fixture
// server is on its way (an HTTP exchange of the program in flight, or whatever else the caller
// names) the frames run without moving game time and give the servers' threads a few real
// milliseconds, so that no game-time limit fires because the machine is slow. Every loop ends
// by a real deadline too, with a message that says which bound ended it.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

namespace kiln {
class HeadlessHost;
}  // namespace kiln

namespace pitlune::client::boot_rig {

struct FrameBudget {
    // Game time the frames may spend before the condition holds.
    double gameSeconds = 10.0;
    double framesPerSecond = 30.0;
    // Real time the loop may take, however slow the machine (a loaded sanitizer run).
    double realSeconds = 120.0;
    // What else is on its way besides the program's HTTP exchanges (a socket's threads, a
    // worker, another server): while it holds, game time is held. None: the exchanges only.
    std::function<bool()> waiting = {};
    // Runs after each frame (a fixture's clock kept in step with the game's).
    std::function<void()> eachFrame = {};
    // A wait for a reply that lasts longer than this in real time lets game time run on (a
    // server that never answers is the game's own limit to meet).
    double holdSeconds = 30.0;
};

// A loop's outcome: converts to whether the condition held, and as a test assertion carries
// why it did not (the game time or the real deadline spent, the frames held for replies).
class FramesRun : public ::testing::AssertionResult {
public:
    using ::testing::AssertionResult::AssertionResult;
    explicit FramesRun(const ::testing::AssertionResult& result) : ::testing::AssertionResult(result) {}
    operator bool() const { return static_cast<bool>(static_cast<const ::testing::AssertionResult&>(*this)); }  // NOLINT
};

// Whether an HTTP exchange of the program is in flight (its transport, which the REST backend,
// the content and the services share).
bool ExchangeInFlight();

// Replies a test keeps back on purpose at its fixture (held until it releases them), counted by
// `count` while this lives: the frame loops below hold game time only for the exchanges beyond
// them, so the game plays on while the test waits to release the reply, as a player would.
// One at a time.
class ExchangesHeldOnPurpose {
public:
    explicit ExchangesHeldOnPurpose(std::function<std::size_t()> count);
    ExchangesHeldOnPurpose(const ExchangesHeldOnPurpose&) = delete;
    ExchangesHeldOnPurpose& operator=(const ExchangesHeldOnPurpose&) = delete;
    ~ExchangesHeldOnPurpose();
};

// Whether the program's REST backend has no request active or queued (none composed: idle).
bool BackendIdle();

// Frames until `done` holds (tested before each frame); see FrameBudget.
FramesRun RunUntil(kiln::HeadlessHost& host, const std::function<bool()>& done, const FrameBudget& budget = {});

// Frames for that much game time, replies on their way given real time as above; false only
// when the real deadline ended them first.
FramesRun RunFor(kiln::HeadlessHost& host, double gameSeconds, const FrameBudget& budget = {});

}  // namespace pitlune::client::boot_rig
