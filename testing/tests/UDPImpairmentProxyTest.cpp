/*
 * Runs datagrams over real loopback sockets through a proxy that delays, drops, duplicates and
 * reorders them. In virtual time a datagram is held until the test has advanced the clock far
 * enough and called Pump, and only then can the receiving socket read it. Tests therefore send,
 * wait until the proxy has counted the arrival, move the clock, pump and drain. The last test uses
 * the real clock instead, where the proxy pumps unaided.
 */
#include "testing/UDPImpairmentProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "testing/RaceLinkRig.h"
#include "testing/SteppedSessionClock.h"

namespace pitlune::testing {
namespace {

using namespace Quarn::Core::UDP;

constexpr auto kWait = std::chrono::milliseconds(2000);

std::unique_ptr<IDatagramSocket> LoopbackSocket() {
    auto socket = IDatagramSocketFactory::System()->Create();
    socket->Bind(UDPEndpoint::Loopback(0));
    return socket;
}

// The number goes in the first three bytes, lowest first, followed by a fixed byte: 300 becomes 2C
// 01 00 AB.
std::vector<uint8_t> Numbered(uint32_t n) {
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16), 0xAB};
}

// Undoes Numbered and ignores the fourth byte. It needs at least three bytes.
uint32_t NumberOf(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16;
}

// A phone socket and a server socket with the proxy between them, in virtual time.
struct ProxiedLink {
    // The initializer reads the server's endpoint and the clock, so the proxy has to remain the
    // last member. With RealTime it gets the system clock, and advancing the link's own clock then
    // has no effect on it.
    explicit ProxiedLink(ImpairmentSettings settings,
                         UDPImpairmentProxy::Timing timing = UDPImpairmentProxy::Timing::Virtual)
        : proxy(server->LocalEndpoint().value(), settings,
                timing == UDPImpairmentProxy::Timing::Virtual ? std::static_pointer_cast<ISessionClock>(clock)
                                                              : ISessionClock::System(),
                timing) {}

    // Sends from the phone and waits until the proxy has it.
    void FromPhone(const std::vector<uint8_t>& bytes) {
        // Sending returns before the proxy has read the datagram. Waiting for the count to rise
        // means the hold time starts at the current virtual time and datagrams enter in the order
        // sent.
        const int64_t before = proxy.Stats(ProxyDirection::ToServer).received;
        phone->SendTo(bytes, proxy.ClientFacingEndpoint());
        ASSERT_TRUE(WaitUntil([&] { return proxy.Stats(ProxyDirection::ToServer).received > before; }, kWait));
    }
    // Numbered datagrams from the phone, the clock moving `gap` ms after each.
    void SendPaced(uint32_t count, int64_t gap) {
        // Pumping after each step forwards whatever has come due, so datagrams leave while later
        // ones are still being sent.
        for (uint32_t n = 0; n < count; ++n) {
            FromPhone(Numbered(n));
            clock->Advance(gap);
            proxy.Pump();
        }
    }
    // What reached the server, by number, once every held datagram is due.
    std::vector<uint32_t> ArrivalsAfter(int64_t wait) {
        clock->Advance(wait);
        proxy.Pump();
        std::vector<uint32_t> order;
        for (const auto& datagram : Drain(*server)) order.push_back(NumberOf(datagram));
        return order;
    }
    // Datagrams the socket receives until none comes for a while.
    static std::vector<std::vector<uint8_t>> Drain(IDatagramSocket& socket, UDPEndpoint* from = nullptr) {
        // Ends at the first receive that yields no datagram within 100 ms of real time. If asked
        // for, the sender's address is that of the last datagram read.
        std::vector<std::vector<uint8_t>> all;
        std::vector<uint8_t> buffer(2048);
        for (;;) {
            const ReceiveResult r = socket.Receive(buffer, 100);
            if (r.status != ReceiveResult::Status::Datagram) return all;
            if (from) *from = r.from;
            all.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.size));
        }
    }

    std::shared_ptr<SteppedSessionClock> clock = std::make_shared<SteppedSessionClock>();
    std::unique_ptr<IDatagramSocket> server = LoopbackSocket();
    std::unique_ptr<IDatagramSocket> phone = LoopbackSocket();
    UDPImpairmentProxy proxy;
};

TEST(UDPImpairmentProxyTest, HoldsEachDatagramForItsDelayInVirtualTimeBothWays) {
    ImpairmentSettings settings;
    settings.delayMilliseconds = 100;
    ProxiedLink link(settings);
    link.FromPhone({1, 2, 3});
    // One millisecond short of the delay nothing may leave; at exactly 100 it must.
    link.clock->Advance(99);
    link.proxy.Pump();
    EXPECT_EQ(link.proxy.Stats(ProxyDirection::ToServer).forwarded, 0);
    link.clock->Advance(1);
    link.proxy.Pump();

    UDPEndpoint from;
    EXPECT_EQ(ProxiedLink::Drain(*link.server, &from), (std::vector<std::vector<uint8_t>>{{1, 2, 3}}));
    // The server sees the proxy's own address and not the phone's, so its reply has to pass
    // through the proxy as well.
    EXPECT_EQ(from, link.proxy.ServerFacingEndpoint());

    // The server answers the address it saw; the proxy takes it back to the phone.
    link.server->SendTo(std::vector<uint8_t>{9}, from);
    ASSERT_TRUE(WaitUntil([&] { return link.proxy.Stats(ProxyDirection::ToClient).received == 1; }, kWait));
    link.clock->Advance(100);
    link.proxy.Pump();
    EXPECT_EQ(ProxiedLink::Drain(*link.phone, &from), (std::vector<std::vector<uint8_t>>{{9}}));
    EXPECT_EQ(from, link.proxy.ClientFacingEndpoint());
}

struct RateCase {
    const char* name;
    ImpairmentSettings settings;
    int64_t UDPImpairmentProxy::DirectionStats::*counter;
    int64_t low;
    int64_t high;
};

// The seed is fixed, so a case gives the same counts on every run and can't fail by chance now and
// then.
RateCase Rate(const char* name, double loss, double duplicate, double reorder,
              int64_t UDPImpairmentProxy::DirectionStats::*counter, int64_t low, int64_t high) {
    ImpairmentSettings settings;
    settings.lossRate = loss;
    settings.duplicateRate = duplicate;
    settings.reorderRate = reorder;
    settings.reorderDelayMilliseconds = 30;
    settings.seed = 99;
    return {name, settings, counter, low, high};
}

class UDPImpairmentProxyRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(UDPImpairmentProxyRateTest, ImpairsAboutTheShareAskedFor) {
    ProxiedLink link(GetParam().settings);
    // Few enough that the server socket's buffer holds every copy.
    for (uint32_t n = 0; n < 180; ++n) link.FromPhone(Numbered(n));
    // The virtual clock stood still during the sends. One step of 100 ms exceeds the 30 ms
    // reordering delay, so a single pump releases everything.
    link.clock->Advance(100);
    link.proxy.Pump();
    const auto stats = link.proxy.Stats(ProxyDirection::ToServer);
    // The bounds lie around the expected count. A loss rate of 0.2 over 180 datagrams gives about
    // 36, within 18 to 54; a rate of 0.1 gives about 18, within 6 to 30.
    EXPECT_GE(stats.*GetParam().counter, GetParam().low);
    EXPECT_LE(stats.*GetParam().counter, GetParam().high);
    // Every datagram is accounted for: with 36 dropped and none duplicated, 144 of the 180 must be
    // forwarded, and the drain then finds that many at the server.
    EXPECT_EQ(stats.forwarded, stats.received - stats.dropped + stats.duplicated);
    EXPECT_EQ(static_cast<int64_t>(ProxiedLink::Drain(*link.server).size()), stats.forwarded);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, UDPImpairmentProxyRateTest,
    ::testing::Values(Rate("loss", 0.2, 0.0, 0.0, &UDPImpairmentProxy::DirectionStats::dropped, 18, 54),
                      Rate("duplication", 0.0, 0.1, 0.0, &UDPImpairmentProxy::DirectionStats::duplicated, 6, 30),
                      Rate("reordering", 0.0, 0.0, 0.1, &UDPImpairmentProxy::DirectionStats::reordered, 6, 30),
                      Rate("clean", 0.0, 0.0, 0.0, &UDPImpairmentProxy::DirectionStats::dropped, 0, 0)),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UDPImpairmentProxyTest, TheSameSeedGivesTheSameFates) {
    ImpairmentSettings settings;
    settings.lossRate = 0.3;
    settings.duplicateRate = 0.2;
    settings.jitterMilliseconds = 20;
    settings.delayMilliseconds = 30;
    settings.seed = 7;
    std::vector<std::vector<uint32_t>> arrivals;
    for (int run = 0; run < 2; ++run) {
        // A new link for each run starts the random sequence again from the seed. The final wait
        // of 100 ms outlasts delay and jitter together, which come to 50.
        ProxiedLink link(settings);
        link.SendPaced(100, 1);
        arrivals.push_back(link.ArrivalsAfter(100));
    }
    EXPECT_EQ(arrivals[0], arrivals[1]);
    // Guards against two runs that match only because nothing was impaired: loss takes about 30
    // datagrams and duplication adds back at most about 20.
    EXPECT_LT(arrivals[0].size(), 100u);
}

TEST(UDPImpairmentProxyTest, JitterReordersButDeliversEverything) {
    ImpairmentSettings settings;
    settings.delayMilliseconds = 50;
    settings.jitterMilliseconds = 40;
    ProxiedLink link(settings);
    // Datagrams leave the phone 2 ms apart while the jitter is 40 ms, so a later one can easily
    // come due before an earlier one.
    link.SendPaced(100, 2);
    const auto order = link.ArrivalsAfter(100);
    ASSERT_EQ(order.size(), 100u);
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
    // A hundred arrivals with a hundred different numbers means none was lost and none came twice.
    EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()).size(), 100u);
}

TEST(UDPImpairmentProxyTest, ABlockedDirectionAndAFullHoldDropAndCount) {
    ImpairmentSettings settings;
    settings.delayMilliseconds = 1000;
    settings.maxHeldDatagrams = 5;
    ProxiedLink link(settings);
    link.proxy.SetBlocked(ProxyDirection::ToServer, true);
    link.FromPhone({1});
    EXPECT_EQ(link.proxy.Stats(ProxyDirection::ToServer).dropped, 1);
    link.proxy.SetBlocked(ProxyDirection::ToServer, false);
    for (uint32_t n = 0; n < 8; ++n) link.FromPhone(Numbered(n));
    EXPECT_EQ(link.proxy.HeldCount(), 5u);
    // One was dropped while blocked. Of the next eight, five fill the hold and three are dropped,
    // which makes four. The clock never moves, so no place in the hold becomes free.
    EXPECT_EQ(link.proxy.Stats(ProxyDirection::ToServer).dropped, 4);
    // The capture has all nine datagrams that reached the proxy, including those it dropped.
    EXPECT_EQ(link.proxy.Captured(ProxyDirection::ToServer).size(), 9u);
}

TEST(UDPImpairmentProxyTest, InRealTimeItPumpsByItself) {
    ImpairmentSettings settings;
    settings.delayMilliseconds = 5;
    ProxiedLink link(settings, UDPImpairmentProxy::Timing::RealTime);
    link.FromPhone({4, 2});
    std::vector<uint8_t> buffer(64);
    // No Pump is called here, so the datagram can arrive only if the proxy forwards it unaided.
    // The 2000 ms is an upper limit, far above the 5 ms delay.
    const ReceiveResult r = link.server->Receive(buffer, 2000);
    ASSERT_EQ(r.status, ReceiveResult::Status::Datagram);
    EXPECT_EQ(r.size, 2u);
}

}  // namespace
}  // namespace pitlune::testing
