// The session's acknowledgement engine, sent table, round-trip estimate, connection state and
// diagnostic text, all in virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;
using State = SessionInfo::SessionConnectionState;

namespace {

struct Fixture {
    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<SessionInfo> session = MakeSession(clock);

    // Sends a message of ours (tracked as the UDP client would) and returns its sequence.
    uint32_t Send(std::shared_ptr<UDPMessageBase> msg) {
        session->CreateHeaderFor(*msg);
        session->TrackSent(clock->UnixTimeMilliseconds(), msg);
        return msg->Header()->sequence;
    }
};

TEST(SessionInfoWindow, ReceivedSequencesShapeTheWindow) {
    struct Case {
        const char* name;
        std::vector<uint32_t> received;
        uint32_t newest;
        uint32_t window;
        int32_t tooLate;
        int32_t lostFromRemote;
    };
    // 1 to 50 without 45 and 47, then 90: 8 beyond the window plus its two clear bits.
    std::vector<uint32_t> jump40;
    for (uint32_t s = 1; s <= 50; ++s)
        if (s != 45 && s != 47) jump40.push_back(s);
    jump40.push_back(90);
    const Case cases[] = {
        {"in order", {1, 2, 3}, 3, 0b111, 0, 0},
        {"gap", {1, 2, 4}, 4, 0b1101, 0, 0},
        {"gap filled late", {1, 2, 4, 3}, 4, 0b1111, 0, 0},
        {"duplicate", {1, 2, 2}, 2, 0b11, 0, 0},
        {"jump of 32", {1, 33}, 33, 1, 0, 31},
        {"jump of 40", jump40, 90, 1, 0, 10},
        {"32 behind is too late, 31 behind still counts", {1, 33, 1, 2}, 33, 1u | (1u << 31), 1, 31},
        // Half-space jumps bring the newest up to the wrap; sequence 0 never goes out, so it
        // shows as a gap. The jumps' losses saturate the counter (-1: not checked here).
        {"wrap-around", {1, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu, 1}, 1, 0b1101, 0, -1},
    };
    for (const auto& c : cases) {
        Fixture f;
        for (uint32_t s : c.received) f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(s));
        EXPECT_EQ(f.session->remoteSequenceNumber, c.newest) << c.name;
        EXPECT_EQ(f.session->localSequenceHistory, c.window) << c.name;
        EXPECT_EQ(f.session->debugStats.packetsReceivedTooLate, c.tooLate) << c.name;
        if (c.lostFromRemote >= 0) {
            EXPECT_EQ(f.session->debugStats.totalPacketsLostFromRemote, c.lostFromRemote) << c.name;
            EXPECT_EQ(f.session->debugStats.totalPacketsLost, c.lostFromRemote) << c.name;
        }
        EXPECT_EQ(f.session->debugStats.totalPacketsReceived, static_cast<int32_t>(c.received.size())) << c.name;
    }
}

TEST(SessionInfoWindow, DuplicatesAreKnownUntilTheyLeaveTheWindow) {
    Fixture f;
    Command probe;
    auto received = [&](uint32_t sequence) {
        probe.SetHeader(std::make_shared<QuarnUDPProtocolHeader>(Header(sequence)));
        return f.session->CheckMessageWasReceived(probe);
    };
    for (uint32_t s : {1u, 2u, 4u}) f.session->TrackReceive(0, Header(s));
    EXPECT_FALSE(received(3));  // the late 3 is new
    f.session->TrackReceive(0, Header(3));
    EXPECT_TRUE(received(3));   // 3 again is a duplicate
    EXPECT_TRUE(received(4));
    EXPECT_FALSE(received(5));
    f.session->TrackReceive(0, Header(40));
    EXPECT_FALSE(received(4));  // 36 behind: too old to know, delivered again
    EXPECT_TRUE(received(40));
}

TEST(SessionInfoWindow, AcknowledgementsClearTheSentTableAndMeasureTheRoundTrip) {
    Fixture f;
    std::vector<uint32_t> sent;
    for (int i = 0; i < 5; ++i) sent.push_back(f.Send(std::make_shared<Command>(i)));
    EXPECT_EQ(sent, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    f.clock->Advance(100);
    // Acknowledges 5 and, through history bits 1 and 3, 4 and 2.
    const auto acked = f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(1, 5, 0b1011));
    EXPECT_EQ(acked, (std::vector<uint32_t>{5, 4, 2}));
    EXPECT_EQ(f.session->SentMessageCount(), 2u);  // 1 and 3 wait
    // Three samples of 100 ms: 50, 75, 87.5 as the average moves halfway each time.
    EXPECT_FLOAT_EQ(f.session->runningExponentialRTT, 87.5f);
    EXPECT_FLOAT_EQ(f.session->lastRTT, 100.0f);
    EXPECT_FLOAT_EQ(f.session->runningAverageLatencyJitter, 12.5f);  // jitters of 100, then 0 and 0
    EXPECT_DOUBLE_EQ(f.session->rttSamples->GetAverage(), 100.0);

    // An older packet still acknowledges what its own fields say, bit 31 included.
    f.clock->Advance(300);
    const auto late = f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(1, 3, 0));
    EXPECT_EQ(late, (std::vector<uint32_t>{3}));
    EXPECT_FLOAT_EQ(f.session->runningExponentialRTT, 0.5f * 400.0f + 0.5f * 87.5f);
    for (int i = 0; i < 35; ++i) f.Send(std::make_shared<Command>(i));  // sequences 6 to 40
    const auto deep = f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(2, 40, 1u | (1u << 31)));
    EXPECT_EQ(deep, (std::vector<uint32_t>{40, 9}));
}

TEST(SessionInfoWindow, TheFirstAcknowledgementSeedsTheRoundTripFromPacketsInFlight) {
    Fixture f;
    for (int i = 0; i < 10; ++i) f.Send(std::make_shared<Command>(i));
    f.clock->Advance(120);
    // 10 sent, 7 acknowledged: 3 in flight at 33 ms gives a seed of 99, then the sample of 120.
    f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(1, 7, 0b1));
    EXPECT_FLOAT_EQ(f.session->runningExponentialRTT, 0.5f * 120.0f + 0.5f * 99.0f);
    EXPECT_FLOAT_EQ(f.session->runningAverageLatencyJitter, 0.5f * 21.0f);
}

TEST(SessionInfoWindow, LossesToThePeerAreCountedFromItsAcknowledgementHistory) {
    Fixture f;
    f.session->TrackReceive(0, Header(1, 40, 0xFFFFFFFFu));
    f.session->TrackReceive(0, Header(2, 44, 0x5FFFFFFFu));
    EXPECT_EQ(f.session->debugStats.totalPacketsLostToRemote, 0);  // the bits leaving were all set
    f.session->TrackReceive(0, Header(3, 48, 0xFFFFFFFFu));
    EXPECT_EQ(f.session->debugStats.totalPacketsLostToRemote, 2);  // 0101 left the peer's window
    f.session->TrackReceive(0, Header(4, 48 + 40, 0));
    EXPECT_EQ(f.session->debugStats.totalPacketsLostToRemote, 10);  // 40 on: 8 beyond a full window
    // A jump of more than half the sequence space is no count of losses.
    f.session->TrackReceive(0, Header(5, 0x80000100u, 0));
    EXPECT_EQ(f.session->debugStats.totalPacketsLostToRemote, 10);
    EXPECT_EQ(f.session->debugStats.totalPacketsLost, 0);
}

TEST(SessionInfoWindow, AForgedJumpSaturatesTheLossCountersInsteadOfWrapping) {
    Fixture f;
    f.session->TrackReceive(0, Header(40));
    for (uint32_t s : {0x7FFF0000u, 0xFFFE0000u, 0x7FFC0000u}) f.session->TrackReceive(0, Header(s));
    EXPECT_EQ(f.session->debugStats.totalPacketsLostFromRemote, 2147483647);
}

TEST(SessionInfoWindow, ReliablePacketsAreResentAfterTheRetryTimeWithNewSequences) {
    Fixture f;
    auto msg = std::make_shared<Command>(9);
    const uint32_t first = f.Send(msg);
    std::vector<std::shared_ptr<UDPMessageBase>> list;
    f.clock->Advance(1000);
    EXPECT_TRUE(f.session->ConcatSentMessagesWithToSendList(list, f.clock->UnixTimeMilliseconds()).empty());
    f.clock->Advance(1);
    const auto resent = f.session->ConcatSentMessagesWithToSendList(list, f.clock->UnixTimeMilliseconds());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], msg);
    EXPECT_EQ(resent.at(first), msg);
    EXPECT_NE(msg->Header()->sequence, first);
    EXPECT_EQ(f.session->SentMessageCount(), 0u);  // until the client sends the resend
    f.session->TrackSent(f.clock->UnixTimeMilliseconds(), msg);
    EXPECT_EQ(f.session->SentMessageCount(), 1u);
}

TEST(SessionInfoWindow, UnreliablePacketsThatCanNoLongerBeAcknowledgedAreForgotten) {
    Fixture f;
    for (int i = 0; i < 100; ++i) f.Send(std::make_shared<Tick>());  // 1 to 100
    const uint32_t reliable = f.Send(std::make_shared<Command>(1));  // 101
    f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(1, 100, 1));
    std::vector<std::shared_ptr<UDPMessageBase>> list;
    f.session->ConcatSentMessagesWithToSendList(list, f.clock->UnixTimeMilliseconds());
    // 69 to 99 may still be acknowledged through the peer's window; 1 to 68 never can.
    EXPECT_EQ(f.session->SentMessageCount(), 31u + 1u);
    f.clock->Advance(f.session->timeoutMilliseconds + 1);
    f.session->ConcatSentMessagesWithToSendList(list, f.clock->UnixTimeMilliseconds());
    ASSERT_EQ(list.size(), 1u);  // only the reliable one, resent
    EXPECT_NE(list[0]->Header()->sequence, reliable);
    EXPECT_EQ(f.session->SentMessageCount(), 0u);
}

// The peer's acknowledgement moving about the whole sequence space, forged jumps across the
// half-space included: each pass forgets exactly the unreliable entries 32 to 2^31 - 1 behind
// it (and the acknowledged one), whether the passes before found something to do or not.
TEST(SessionInfoWindow, APassForgetsExactlyTheEntriesBehindTheWindowWhereverTheAcknowledgementJumps) {
    Fixture f;
    const int64_t now = f.clock->UnixTimeMilliseconds();
    std::vector<uint32_t> kept = {100, 101, 0x80000083u, 0xFFFFFFF0u};
    for (const uint32_t sequence : kept) {
        auto tick = std::make_shared<Tick>();
        tick->SetHeader(std::make_shared<QuarnUDPProtocolHeader>(Header(sequence)));
        f.session->TrackSent(now, tick);
    }
    uint32_t peer = 0;
    std::vector<std::shared_ptr<UDPMessageBase>> list;
    for (const uint32_t ack : {131u, 132u, 0x80000082u, 0x800000A2u, 0x800000A3u, 0x0Fu, 0x10u, 0x84u, 0x85u}) {
        f.session->TrackReceive(now, Header(++peer, ack, 0));
        f.session->ConcatSentMessagesWithToSendList(list, now);
        std::erase_if(kept, [ack](uint32_t sequence) {
            const uint32_t behind = ack - sequence;
            return behind == 0 || (behind >= 32 && behind <= 0x7FFFFFFFu);
        });
        EXPECT_EQ(f.session->SentMessageCount(), kept.size()) << "acknowledging " << ack;
    }
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(f.session->SentMessageCount(), 0u);
}

// A short run of unreliable entries and one acknowledgement placed at the window's edges (31
// and 32 behind, 2^31 - 1 and 2^31 behind, across the wrap, ahead of the table): the pass
// after a quiet one forgets exactly the entries that left the window, whichever end of the
// run they are at.
TEST(SessionInfoWindow, APassAfterAQuietOneForgetsTheEntriesThatJustLeftTheWindow) {
    struct Case {
        uint32_t first;
        uint32_t count;
        uint32_t ack;
    };
    for (const Case c : {Case{1000, 10, 1040}, Case{1000, 10, 1041}, Case{1000, 10, 1031}, Case{1000, 10, 1032},
                         Case{0xFFFFFFF8u, 8, 0x18}, Case{0xFFFFFFF8u, 8, 0x17}, Case{5, 5, 0xFFFFFFF0u},
                         Case{10, 1, 10 + 0x7FFFFFFFu}, Case{10, 1, 10 + 0x80000000u}, Case{10, 5, 14 + 0x7FFFFFFFu},
                         Case{10, 5, 10 + 0x80000000u}, Case{1000, 1, 1032}, Case{1000, 1, 1031}}) {
        SCOPED_TRACE(testing::Message() << "entries from " << c.first << ", acknowledging " << c.ack);
        Fixture f;
        const int64_t now = f.clock->UnixTimeMilliseconds();
        std::vector<uint32_t> kept;
        for (uint32_t k = 0; k < c.count; ++k) {
            auto tick = std::make_shared<Tick>();
            tick->SetHeader(std::make_shared<QuarnUDPProtocolHeader>(Header(c.first + k)));
            f.session->TrackSent(now, tick);
            kept.push_back(c.first + k);
        }
        std::vector<std::shared_ptr<UDPMessageBase>> list;
        f.session->ConcatSentMessagesWithToSendList(list, now);  // nothing acknowledged yet: nothing to do
        ASSERT_EQ(f.session->SentMessageCount(), c.count);
        f.session->TrackReceive(now, Header(1, c.ack, 0));
        f.session->ConcatSentMessagesWithToSendList(list, now);
        std::erase_if(kept, [&c](uint32_t sequence) {
            const uint32_t behind = c.ack - sequence;
            return behind == 0 || (behind >= 32 && behind <= 0x7FFFFFFFu);
        });
        EXPECT_EQ(f.session->SentMessageCount(), kept.size());
        EXPECT_TRUE(list.empty());
    }
}

// Resends and time-outs fall due on time after passes that found nothing to do, also when
// the entries that were sent earliest are gone.
TEST(SessionInfoWindow, ResendsAndTimeOutsFallDueOnTimeAfterQuietPasses) {
    Fixture f;
    int64_t elapsed = 0;
    const auto at = [&](int64_t milliseconds) { f.clock->Advance(milliseconds - elapsed), elapsed = milliseconds; };
    f.Send(std::make_shared<Command>(1));  // 1 and 2 at 0, acknowledged at once
    f.Send(std::make_shared<Tick>());
    f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(1, 2, 0b11));
    ASSERT_EQ(f.session->SentMessageCount(), 0u);
    at(500);
    f.Send(std::make_shared<Command>(2));
    at(600);
    f.Send(std::make_shared<Tick>());
    struct Pass {
        int64_t at;
        bool resends;       // the command, 1000 after it (or its last resend) went
        std::size_t after;  // entries once a resend is tracked again; the tick times out 20000 after 600
    };
    for (const Pass p : {Pass{1000, false, 2}, Pass{1001, false, 2}, Pass{1500, false, 2}, Pass{1501, true, 2},
                         Pass{2501, false, 2}, Pass{2502, true, 2}, Pass{20600, true, 2}, Pass{20601, false, 1}}) {
        SCOPED_TRACE(p.at);
        at(p.at);
        std::vector<std::shared_ptr<UDPMessageBase>> list;
        const auto resent = f.session->ConcatSentMessagesWithToSendList(list, f.clock->UnixTimeMilliseconds());
        EXPECT_EQ(resent.size(), p.resends ? 1u : 0u);
        for (const auto& message : list) f.session->TrackSent(f.clock->UnixTimeMilliseconds(), message);
        EXPECT_EQ(f.session->SentMessageCount(), p.after);
    }
}

TEST(SessionInfoWindow, KeepAliveRepeatOnlyAtTheFastestRateWithAShortRoundTrip) {
    Fixture f;
    auto tick = std::make_shared<Tick>();
    auto cmd = std::make_shared<Command>(2);
    f.Send(tick);
    f.Send(cmd);
    EXPECT_EQ(f.session->GetFirstUnackedReliableMessage(), nullptr);  // no round trip yet
    f.session->runningExponentialRTT = 50.0f;
    EXPECT_EQ(f.session->GetFirstUnackedReliableMessage(), cmd);
    f.session->runningExponentialRTT = 1000.0f;  // not under the retry time
    EXPECT_EQ(f.session->GetFirstUnackedReliableMessage(), nullptr);
    f.session->runningExponentialRTT = 50.0f;
    f.session->updateFrequencyInMilliseconds = 66;  // slowed down
    EXPECT_EQ(f.session->GetFirstUnackedReliableMessage(), nullptr);
}

TEST(SessionInfoWindow, ASilentPeerIsDisconnectedAfterTheTimeOutAndThreeSecondsOfConfirmation) {
    Fixture f;
    EXPECT_EQ(f.session->GetState(), State::Waiting);
    f.clock->Advance(15000);
    f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(1));
    EXPECT_EQ(f.session->GetState(), State::Connected);
    f.clock->Advance(20000);  // 20 s of silence exactly: not yet beyond the time-out
    EXPECT_EQ(f.session->GetState(), State::Connected);
    const std::vector<std::pair<int64_t, State>> steps = {
        {1, State::Connected},     // silence seen first
        {1000, State::Connected},  // not more than a second later: not counted
        {1, State::Connected},     // 1
        {1001, State::Connected},  // 2
        {500, State::Connected},
        {501, State::Disconnected},  // 3
        {10, State::Disconnected},
    };
    int i = 0;
    for (const auto& [advance, expected] : steps) {
        f.clock->Advance(advance);
        EXPECT_EQ(f.session->GetState(), expected) << "step " << i++;
    }
    // Traffic resets the bookkeeping: Disconnected is not sticky.
    f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(2));
    EXPECT_EQ(f.session->GetState(), State::Connected);
    f.session->pendingDisconnect = true;
    EXPECT_EQ(f.session->GetState(), State::PendingDisconnect);
    f.session->ForceDisconnect();
    EXPECT_EQ(f.session->GetState(), State::ForceDisconnected);
    EXPECT_TRUE(f.session->TrackReceive(f.clock->UnixTimeMilliseconds(), Header(3, 1, 1)).empty());
}

TEST(SessionInfoWindow, AYoungSessionIsNeverDisconnected) {
    Fixture f;
    f.Send(std::make_shared<Tick>());
    EXPECT_EQ(f.session->GetState(), State::Connected);  // sent within the time-out
    for (int i = 0; i < 29; ++i) {
        f.clock->Advance(1000);
        EXPECT_NE(f.session->GetState(), State::Disconnected) << i;
    }
    for (int i = 0; i < 5; ++i) {
        f.clock->Advance(1001);
        f.session->GetState();
    }
    EXPECT_EQ(f.session->GetState(), State::Disconnected);
}

TEST(SessionInfoWindow, SendRatesSizeTheSampleBuffers) {
    Fixture f;
    EXPECT_EQ(f.session->updateRequestPerSecond(), 30);
    f.session->SetUpdateRequestPerSecond(5);
    EXPECT_EQ(f.session->updateFrequencyInMilliseconds, 200);
    f.session->SetUpdateRequestPerSecond(0);
    EXPECT_EQ(f.session->updateFrequencyInMilliseconds, 1000);
    f.session->updateFrequencyInMilliseconds = 0;
    EXPECT_EQ(f.session->updateRequestPerSecond(), 0);
    // No whole send per second still leaves one sample, never a refused resize.
    for (int64_t v : {10, 20}) f.session->rttSamples->Insert(v);
    EXPECT_NO_THROW(f.session->ResizeNetworkStatBuffers());
    EXPECT_DOUBLE_EQ(f.session->rttSamples->GetAverage(), 20.0);
    f.session->updateFrequencyInMilliseconds = 200;  // 25 samples
    f.session->ResizeNetworkStatBuffers();
    for (int64_t v = 1; v <= 30; ++v) f.session->rttSamples->Insert(v);
    EXPECT_DOUBLE_EQ(f.session->rttSamples->GetAverage(), 18.0);  // 6 to 30
}

TEST(SessionInfoWindow, EndpointsAreRecordedAndSwitchesCounted) {
    Fixture f;
    EXPECT_FALSE(f.session->RemoteAddress());
    f.session->SetIPAddress(UDPEndpoint::Loopback(4000));
    EXPECT_EQ(f.session->NumIPEndpointSwitches(), 0);
    f.session->SetIPAddress(UDPEndpoint::Loopback(4001));
    f.session->SetIPAddress(UDPEndpoint::Loopback(4000));
    EXPECT_EQ(f.session->NumIPEndpointSwitches(), 2);
    EXPECT_EQ(f.session->IpEndpointsUsed().size(), 2u);
    EXPECT_EQ(*f.session->RemoteAddress(), UDPEndpoint::Loopback(4000));
}

TEST(SessionInfoWindow, ServerIdsCompareAsText) {
    const auto id = ProofOfIdentity::ServerIdFromText("SRV00001");
    EXPECT_TRUE(SessionInfo::ServerIdEquals(id, "SRV00001"));
    EXPECT_FALSE(SessionInfo::ServerIdEquals(id, "SRV00002"));
    EXPECT_FALSE(SessionInfo::ServerIdEquals(id, "SRV0000"));
    EXPECT_FALSE(SessionInfo::ServerIdEquals(id, ProofOfIdentity::ServerIdFromText("SRV0000X")));
}

TEST(SessionInfoWindow, DebugTextShowsStateAddressWindowsAndRates) {
    Fixture f;
    f.session->SetIPAddress(UDPEndpoint::Loopback(10500));
    for (int i = 0; i < 3; ++i) f.Send(std::make_shared<Tick>());
    f.session->localSequenceHistory = 0b11;
    const std::string text = f.session->DebugInfoToString(f.clock->UnixTimeMilliseconds() + 2000);
    const std::string green = "<color=green>1</color>";
    EXPECT_NE(text.find("\nState : Connected\nSending to : 127.0.0.1:10500\nSqn : 3\nAck : 0\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Recv Message History :" + std::string(30, '0') + green + green + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Sent Message History :" + std::string(32, '0') + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Sent Packets : 3\nSent Packet Loss : 0.00%\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(NetworkStats, LossAndRateFigures) {
    NetworkStats fresh;
    EXPECT_EQ(fresh.GetSentPacketLossPercentage(0), 0.0);
    EXPECT_EQ(fresh.GetReceivedPacketLossPercentage(0), 0.0);
    EXPECT_EQ(fresh.GetTotalPacketLoss(0), 0.0);
    EXPECT_EQ(fresh.GetSentMessagesPerSecond(5000, 0), 0.0);
    EXPECT_EQ(fresh.GetReceivedMessagesPerSecond(5000, 0), 0.0);
    EXPECT_EQ(fresh.ToString(), "\nRTT : 0");

    NetworkStats s;
    s.totalPacketsReceived = 90;
    s.totalPacketsLostFromRemote = 10;
    EXPECT_DOUBLE_EQ(s.GetReceivedPacketLossPercentage(100), 10.0);
    EXPECT_DOUBLE_EQ(s.GetReceivedPacketLossPercentage(200), 5.0);
    EXPECT_DOUBLE_EQ(s.GetReceivedMessagesPerSecond(3000, 1000), 50.0);
    EXPECT_EQ(s.GetReceivedMessagesPerSecond(1000, 1000), 0.0);  // no time has passed

    NetworkStats t;
    t.totalPacketsReceived = 50;
    t.totalPacketsSent = 50;
    t.totalPacketsLostFromRemote = 5;
    t.packetsReceivedTooLate = 2;
    t.totalPacketsLostToRemote = 4;
    EXPECT_EQ(t.totalPackets(), 103);
    EXPECT_EQ(t.sumPacketsLostToAndFrom(), 9);
    EXPECT_DOUBLE_EQ(t.GetSentPacketLossPercentage(80), 5.0);
    EXPECT_DOUBLE_EQ(t.GetTotalPacketLoss(100), 6.0);  // 9 of 50 sent + 100
}

}  // namespace
