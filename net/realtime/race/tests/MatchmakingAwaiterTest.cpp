/*
 * Checks how the awaiter moves from Waiting to Success or Failure. An awaiter Update pumps the
 * networking, which hands queued messages back to the awaiter, and the state of the session is
 * judged after that. RaceReady leads to Success, a lost session to Failure, and both are final.
 * Time comes from a manual clock, so the time-out test needs no real waiting.
 */
#include "net/realtime/race/MatchmakingAwaiter.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/tests/TestSupport.h"
#include "net/realtime/transport/SerializedMessage.h"
#include "net/realtime/transport/SessionInfo.h"

namespace QZSimulation {
namespace {

using namespace Quarn::Core::UDP;
using Messages::RaceReady;
using State = MatchmakingAwaiter::MatchmakingState;

// A client networking whose Update hands the receiver whatever the test queued, over a
// session in virtual time.
class QueuedNetworking final : public INetworkingClient {
public:
    // The session takes over the clock pointer, but the fixture keeps its own copy, so a test can
    // advance time behind the session.
    explicit QueuedNetworking(std::shared_ptr<ManualSessionClock> clock)
        : session(std::make_shared<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("PITLUNE1"), 1, 0,
                                                true, std::move(clock))) {}

    // Keeps a plain pointer without ownership. It has to be set before an Update with queued
    // messages, because Update dereferences it.
    void SetClient(pitlune::IClientNetworkReceiver& r) override { receiver = &r; }
    void SendMessageToServer(const std::shared_ptr<UDPMessageBase>&) override {}
    std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>&) override {
        return nullptr;
    }
    void Update() override {
        ++updates;
        // The queue is moved out before delivery. A handler that queues another message then
        // cannot disturb the loop, and that message waits for the next Update.
        auto messages = std::move(queued);
        // A moved-from vector has no guaranteed content, so it is cleared explicitly.
        queued.clear();
        for (const auto& m : messages) receiver->HandleNetworkMessage(m);
    }
    void Start() override {}
    void Stop() override {}
    std::shared_ptr<SessionInfo> GetSessionInfo() override { return session; }
    void WriteLogs() override {}
    void WriteRaceResults(int32_t, bool) override {}
    void AddLog(std::string_view) override {}
    void LogSession() override {}

    pitlune::IClientNetworkReceiver* receiver = nullptr;
    std::vector<std::shared_ptr<UDPMessageBase>> queued;
    std::shared_ptr<SessionInfo> session;
    int updates = 0;
};

// Wires both directions: the awaiter updates the networking and the networking delivers to the
// awaiter. Members are initialised before the constructor body runs, in declaration order, so
// clock must stay ahead of networking.
struct AwaiterFixture {
    AwaiterFixture() {
        awaiter.SetNetworkingClient(networking);
        networking->SetClient(awaiter);
    }
    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<QueuedNetworking> networking = std::make_shared<QueuedNetworking>(clock);
    MatchmakingAwaiter awaiter;
    pitlune::testing::LogCapture log;

    // Looks for an exact text at an exact level anywhere in the log, so unrelated entries do not
    // break a test.
    bool Logged(HDebugLevel level, const std::string& text) const {
        for (const auto& e : log.entries)
            if (e.level == level && e.text == text) return true;
        return false;
    }
};

std::shared_ptr<RaceReady> MakeRaceReady() {
    auto ready = std::make_shared<RaceReady>(pitlune::RaceType::Regular, "6f9619ff-8b86-d011-b42d-00c04fc964ff", 3, 0);
    // A recognisable value that the last test reads back through GetRaceReady.
    ready->RandomSeed = 77;
    return ready;
}

TEST(MatchmakingAwaiterTest, SucceedsOnRaceReadyAndKeepsIt) {
    AwaiterFixture f;
    const auto ready = MakeRaceReady();
    f.networking->queued = {ready};
    f.awaiter.Update();
    EXPECT_EQ(f.awaiter.State(), State::Success);
    // Compares pointers: the awaiter keeps the delivered object itself, not a copy.
    EXPECT_EQ(f.awaiter.GetRaceReady(), ready);
    EXPECT_EQ(f.awaiter.PlayerTeamIndex(), 0);
    EXPECT_TRUE(f.Logged(HDebugLevel::Information, "MatchmakingAwaiter received RaceReady"));

    // Never leaves Success, even when the session is lost afterwards.
    f.networking->session->ForceDisconnect();
    f.awaiter.Update();
    EXPECT_EQ(f.awaiter.State(), State::Success);
}

// The expected lines share one level. They need not be the whole log.
struct OtherMessageCase {
    const char* name;
    std::shared_ptr<UDPMessageBase> message;
    HDebugLevel level;
    std::vector<std::string> lines;
};

class MatchmakingAwaiterOtherMessageTest : public ::testing::TestWithParam<OtherMessageCase> {};

TEST_P(MatchmakingAwaiterOtherMessageTest, IsLoggedAndKeepsWaiting) {
    AwaiterFixture f;
    // Calls the handler directly, so the session is not looked at and the message alone decides
    // the outcome.
    f.awaiter.HandleNetworkMessage(GetParam().message);
    EXPECT_EQ(f.awaiter.State(), State::Waiting);
    EXPECT_EQ(f.awaiter.GetRaceReady(), nullptr);
    for (const auto& line : GetParam().lines) EXPECT_TRUE(f.Logged(GetParam().level, line)) << line;
}

// In the last case the number 53 selects the RaceReady path but the object is a SerializedMessage.
// The failed cast must be logged as two errors and leave the awaiter waiting, not escape as an
// exception. Tests are named by index because the case names contain spaces, which GoogleTest does
// not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Messages, MatchmakingAwaiterOtherMessageTest,
    ::testing::Values(
        OtherMessageCase{"race started", std::make_shared<Messages::RaceStarted>(), HDebugLevel::Error,
                         {"Matchmaking awaiter received unhandled message type 55 - RaceStarted"}},
        OtherMessageCase{"redirect", std::make_shared<Messages::MatchmakeRedirect>(), HDebugLevel::Information,
                         {"MatchmakingAwaiter received Redirect"}},
        // The set-up's type number on an object of another class.
        OtherMessageCase{"race ready of another class", SerializedMessage::From(*MakeRaceReady()), HDebugLevel::Error,
                         {"Couldn't cast message to correct type: 53 to Quarn::Core::UDP::SerializedMessage",
                          "Specified cast is not valid."}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(MatchmakingAwaiterTest, FailsWhenTheSessionIsLostFirst) {
    AwaiterFixture f;
    f.networking->session->ForceDisconnect();
    f.awaiter.Update();
    EXPECT_EQ(f.awaiter.State(), State::Failure);
    // A RaceReady that turns up after the failure must not revive the awaiter.
    f.networking->queued = {MakeRaceReady()};
    f.awaiter.Update();
    EXPECT_EQ(f.awaiter.State(), State::Failure) << "never leaves Failure";
}

TEST(MatchmakingAwaiterTest, RaceReadyInTheSameUpdateWinsOverALostSession) {
    AwaiterFixture f;
    f.networking->session->ForceDisconnect();
    f.networking->queued = {MakeRaceReady()};
    // This passes because messages are handled before the session is checked. With the order
    // reversed, a set-up that had already arrived would be lost.
    f.awaiter.Update();
    EXPECT_EQ(f.awaiter.State(), State::Success);
}

TEST(MatchmakingAwaiterTest, FailsOnlyOnceASilentSessionCountsAsDisconnected) {
    AwaiterFixture f;
    // Silent past the time-out and the session's first 30 s; then three counted looks more
    // than a second apart declare it disconnected.
    f.clock->Advance(31000);
    for (int look = 0; look < 3; ++look) {
        f.awaiter.Update();
        EXPECT_EQ(f.awaiter.State(), State::Waiting) << "look " << look;
        // The looks fall at 31000, 32001, 33002 and 34003 ms. The step is 1001 because the gap has
        // to exceed a second; the first three still find Waiting and the fourth finds Failure.
        f.clock->Advance(1001);
    }
    f.awaiter.Update();
    EXPECT_EQ(f.awaiter.State(), State::Failure);
    // Three looks in the loop and one after it, each pumping the networking once.
    EXPECT_EQ(f.networking->updates, 4);
}

TEST(MatchmakingAwaiterTest, WithoutNetworkingUpdateDoesNothing) {
    MatchmakingAwaiter awaiter;
    awaiter.Update();
    EXPECT_EQ(awaiter.State(), State::Waiting);
    // Calling the handler directly shows that success needs neither networking nor a session.
    awaiter.onRaceReady(MakeRaceReady());
    EXPECT_EQ(awaiter.State(), State::Success);
    EXPECT_EQ(awaiter.GetRaceReady()->RandomSeed, 77);
}

}  // namespace
}  // namespace QZSimulation
