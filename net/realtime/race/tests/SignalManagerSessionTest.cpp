// The race's signal manager reads a real transport session's packet counters and round trip:
// the simulation is written against any session-like type, and this is the one the server has.
#include "net/realtime/transport/SessionInfo.h"
#include "sim/race/SignalManager.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using pitlune::SignalManager;
using pitlune::testing::RecordingLogger;
using Metric = SignalManager::StatsdMetricSignal;

TEST(SignalManagerSessionTest, CountersReadTheLossAndRoundTripOfARealSession) {
    SignalManager manager{"http://backend:3000", "tok-5e3f9a", "match-7", std::make_shared<RecordingLogger>()};
    using Quarn::Core::UDP::NetworkStats;
    Quarn::Core::UDP::SessionInfo session(Quarn::Core::UDP::ProtocolIds::QZ, 6, {}, 1, 0);
    NetworkStats::Add(session.debugStats.totalPacketsReceived, 50);
    NetworkStats::Add(session.debugStats.totalPacketsSent, 50);
    NetworkStats::Add(session.debugStats.totalPacketsLostFromRemote, 5);
    NetworkStats::Add(session.debugStats.packetsReceivedTooLate, 2);
    NetworkStats::Add(session.debugStats.totalPacketsLostToRemote, 3);
    session.runningExponentialRTT = 0.0625f;
    manager.FlagPlayerNotReadyForQualifying(0, session);
    const auto metric = std::dynamic_pointer_cast<Metric>(manager.GetSignal());
    ASSERT_TRUE(metric);
    // 8 lost of 103 packets.
    EXPECT_EQ(metric->Tags, (std::vector<std::string>{"playerId:0", "rtt:0.0625", "packetloss:7.76699"}));
}

}  // namespace
