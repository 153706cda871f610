// The server's session handler: its send loop and pacing, rate control, server-side checks
// and counters, in virtual time over a socketless client.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;
using State = SessionInfo::SessionConnectionState;

namespace {

const UDPEndpoint kPhone = UDPEndpoint::Loopback(43000);

struct Fixture {
    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<SessionInfo> session = MakeSession(clock);
    std::shared_ptr<SessionInfo> phone = MakeSession(clock);
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<FakeUDPClient> client = std::make_shared<FakeUDPClient>();
    std::unique_ptr<ServerSessionMessageHandler> handler =
        std::make_unique<ServerSessionMessageHandler>(session, std::make_shared<TestFactory>(), client, logger);

    void Deliver(const UDPMessageBase& msg, const UDPEndpoint& from = kPhone) {
        handler->ReceivePacket(PacketFrom(*phone, msg, from));
    }
    // A session that already knows the phone, so that nothing starts the send loop.
    void Known() {
        session->SetIPAddress(kPhone);
        Deliver(UDPBasePingMessage());
    }
    // Waits (in real time, bounded generously: a loaded machine running sanitised builds side by
    // side can hold the loop's thread back for seconds) for the send loop to end by itself.
    bool LoopEnds() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!handler->SendLoopEnded() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return handler->SendLoopEnded();
    }
};

TEST(ServerSessionMessageHandler, TheFirstProvedPacketStartsOneSendLoopThatEndsWithASilentClient) {
    Fixture f;
    const int64_t t0 = f.clock->UnixTimeMilliseconds();
    EXPECT_FALSE(f.handler->SendLoopStarted());
    f.Deliver(Command(1));
    EXPECT_TRUE(f.handler->SendLoopStarted());
    std::vector<std::thread> starters;
    for (int i = 0; i < 4; ++i) starters.emplace_back([&] { f.handler->Start(); });
    for (auto& s : starters) s.join();

    ASSERT_TRUE(f.LoopEnds());
    EXPECT_TRUE(f.client->stopped);
    // Disconnected once the session is older than 30 s and has been silent beyond the
    // 20-s time-out for more than three seconds more.
    const int64_t ended = f.clock->UnixTimeMilliseconds() - t0;
    EXPECT_GT(ended, 33000);
    EXPECT_LT(ended, 34500);
    const auto sent = Types(f.client->TakeSent());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), 1000);  // pings while idle
}

TEST(ServerSessionMessageHandler, ADisconnectFromTheClientEndsTheSessionAndTheLoopStopsTheSocket) {
    Fixture f;
    f.Deliver(Command(1));
    f.Deliver(UDPBaseDisconnectMessage());
    EXPECT_EQ(f.session->GetState(), State::ForceDisconnected);
    EXPECT_EQ(f.logger->Count("Received disconnection message from client"), 1u);
    ASSERT_TRUE(f.LoopEnds());
    EXPECT_TRUE(f.client->stopped);
    EXPECT_FALSE(f.handler->QueueSendMessage(std::make_shared<Command>(2)));
}

TEST(ServerSessionMessageHandler, PacingCorrectsTheDriftOfItsSleeps) {
    struct Step {
        int64_t lastSleep, elapsed, delay;
    };
    const std::vector<std::vector<Step>> runs = {
        {{33, 5, 28}, {33, 0, 33}, {33, 40, 1}},           // the first pass counts a sleep of 33 ms
        {{40, 0, 26}, {30, 0, 31}, {20, 0, 36}},           // sleeps too long, then too short
        {{34, 0, 32}, {35, 0, 31}, {30, 0, 33}},           // a fractional overshoot rounds up
        {{32, 0, 34}, {33, 0, 33}},                        // a fractional shortfall rounds down
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        Fixture f;
        for (std::size_t i = 0; i < runs[r].size(); ++i) {
            const auto& s = runs[r][i];
            EXPECT_EQ(f.handler->NextSendDelay(s.lastSleep, s.elapsed), s.delay) << "run " << r << " step " << i;
        }
    }

    // The average covers the last 30 sleeps only.
    Fixture f;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(f.handler->NextSendDelay(43, 0), 23);
    int64_t delay = 0;
    for (int i = 0; i < 30; ++i) delay = f.handler->NextSendDelay(33, 0);
    EXPECT_EQ(delay, 33);

    // A new interval applies at once, without the 33-ms floor, and the history starts empty.
    f.session->updateFrequencyInMilliseconds = 20;
    EXPECT_EQ(f.handler->NextSendDelay(90, 4), 16);
    EXPECT_EQ(f.handler->NextSendDelay(33, 0), 33);
    f.session->updateFrequencyInMilliseconds = 66;
    EXPECT_EQ(f.handler->NextSendDelay(500, 6), 60);
    EXPECT_EQ(f.handler->NextSendDelay(66, 0), 66);
}

TEST(ServerSessionMessageHandler, RateControlFollowsTheRoundTripWithinBounds) {
    struct Step {
        float rtt;
        int64_t advance;
        int32_t interval;
        int64_t retry, timeout;
        bool told;  // an adjust-rate message went to the phone
    };
    const Step steps[] = {
        {900, 0, 66, 2000, 40000, true},      // 900 x 1.25 is beyond the retry time: slow down
        {1700, 4999, 66, 2000, 40000, false},  // not before the cool-down has passed
        {1700, 1, 142, 4000, 80000, true},
        {4000, 5000, 333, 8000, 80000, true},  // the waits stop growing at their ceilings
        {7000, 5000, 1000, 8000, 80000, true},
        {7000, 5000, 1000, 8000, 80000, false},  // nothing left to change: nothing sent
        {50, 5000, 500, 4000, 40000, true},      // 50 x 10 is well under the retry time: speed up
        {50, 5000, 250, 2000, 20000, true},
        {50, 5000, 125, 1000, 20000, true},      // never below the defaults
        {50, 5000, 62, 1000, 20000, true},
        {50, 5000, 33, 1000, 20000, true},       // never faster than the race's tick
        {50, 5000, 33, 1000, 20000, false},
        {500, 5000, 33, 1000, 20000, false},     // in between: no change
    };
    Fixture f;
    f.Known();
    std::vector<std::vector<uint32_t>> expectedTold, told;
    auto sendAndCollect = [&] {
        for (const auto& m : f.handler->GetMessagesToSend()) f.client->Send(m, *f.session);
        for (const auto& d : f.client->TakeSent()) {
            auto packet = ReceivedPacket::FromDatagram(d, kPhone);
            // The phone takes everything in, so its next packet acknowledges it and nothing is resent.
            f.phone->TrackReceive(f.clock->UnixTimeMilliseconds(), packet.header);
            if (packet.header.protocolId != 0 || packet.header.messageType != 6) continue;
            const UDPBaseAdjustRateMessage adjust(packet.bytes);
            told.push_back({adjust.newSendRateInMilliseconds, adjust.newRetryDelayInMilliseconds,
                            adjust.newTimeoutDelayInMilliseconds});
        }
    };
    int i = 0;
    for (const auto& s : steps) {
        f.clock->Advance(s.advance);
        f.Deliver(UDPBasePingMessage());  // keeps the session connected and acknowledges
        f.session->runningExponentialRTT = s.rtt;
        sendAndCollect();
        EXPECT_EQ(f.session->updateFrequencyInMilliseconds, s.interval) << "step " << i;
        EXPECT_EQ(f.session->retryTimeout, s.retry) << "step " << i;
        EXPECT_EQ(f.session->timeoutMilliseconds, s.timeout) << "step " << i;
        EXPECT_EQ(f.session->lastTimeRateAdjusted == f.clock->UnixTimeMilliseconds(), s.told) << "step " << i;
        if (s.told)
            expectedTold.push_back({static_cast<uint32_t>(s.interval), static_cast<uint32_t>(s.retry),
                                    static_cast<uint32_t>(s.timeout)});
        ++i;
    }
    // A new interval delays the pass that carries the news; the last one goes out here.
    f.clock->Advance(1000);
    sendAndCollect();
    EXPECT_EQ(told, expectedTold);
}

TEST(ServerSessionMessageHandler, LeftOverPayloadBytesAreCountedPerMessageType) {
    Fixture f;
    f.Known();
    auto copy = std::make_shared<Command>(1);
    f.phone->CreateHeaderFor(*copy);
    auto longer = Datagram(*copy);
    longer.insert(longer.end(), {1, 2, 3});
    f.handler->ReceivePacket(ReceivedPacket::FromDatagram(longer, kPhone));
    f.Deliver(Command(2));
    EXPECT_EQ(f.handler->OversizeMessageCount(), (std::map<uint8_t, int32_t>{{0, 1}, {4, 2}}));
    EXPECT_EQ(f.handler->OversizeMessageByteTotal(), (std::map<uint8_t, int32_t>{{0, 0}, {4, 3}}));
    EXPECT_EQ(f.session->debugStats.numOversizedMessagesReceived, 1);
    EXPECT_EQ(f.session->debugStats.totalAdditionalBytesReceived, 3);
    EXPECT_EQ(f.handler->GetReceivedMessages().size(), 2u);
}

TEST(ServerSessionMessageHandler, ProofFailuresAreCountedAndLoggedUnderItsPrefix) {
    Fixture f;
    f.Known();
    auto impostor = MakeSession(f.clock, 7, 513, "11111111-2222-3333-4444-555555555555");
    f.handler->ReceivePacket(PacketFrom(*impostor, Command(1), kPhone));
    EXPECT_EQ(f.session->debugStats.packetsDroppedAESZeroLength, 1);
    EXPECT_EQ(f.logger->Count("E [ServerSessionMessageHandler][7,513] AES Decryption produced 0 length byte array for "
                              "proof "),
              1u);
    EXPECT_TRUE(f.handler->GetReceivedMessages().empty());
    EXPECT_EQ(f.logger->Count(kSecret), 0u);
}

TEST(ServerSessionMessageHandler, SessionCommandsFromAClientAreIgnored) {
    Fixture f;
    f.Known();
    f.Deliver(UDPBaseRedirectMessage(1, 2, "SRV00009", 100));
    f.Deliver(UDPBaseAdjustRateMessage(500, 3000, 60000));
    f.Deliver(UDPBaseWrongServerMessage());
    EXPECT_EQ(f.handler->GetSessionInfo(), f.session);
    EXPECT_EQ(f.session->updateFrequencyInMilliseconds, 33);
    EXPECT_EQ(f.session->retryTimeout, 1000);
    EXPECT_EQ(f.logger->Count("WrongServer"), 0u);
}

// Forged commands are rejected one by one but logged only as their count doubles, so a flood of
// them cannot flood the log.
TEST(ServerSessionMessageHandler, ForgedProofsAreLoggedAsTheirCountDoubles) {
    Fixture f;
    f.Known();
    auto impostor = MakeSession(f.clock, 7, 513, "11111111-2222-3333-4444-555555555555");
    for (int i = 0; i < 9; ++i) f.handler->ReceivePacket(PacketFrom(*impostor, Command(1), kPhone));
    EXPECT_EQ(f.session->debugStats.packetsDroppedAESZeroLength, 9);
    EXPECT_EQ(f.logger->Count("AES Decryption produced 0 length byte array for proof "), 4u);  // 1st, 2nd, 4th, 8th
    EXPECT_EQ(f.logger->Count("(8 so far)"), 1u);
    EXPECT_TRUE(f.handler->GetReceivedMessages().empty());
}

}  // namespace
