// Commands that reach the real race more than once. While the server's acknowledgements are cut
// off the phone resends each reliable command every retry time, each time as a new
// transmission the session layer cannot tell from a new command; the race must take each
// command once. Two commands of a kind are sent back to back, so the older one's resends also
// arrive after the newer one: a race that took them again would go back to the older state.

#include <gtest/gtest.h>

#include <functional>

#include "base/Guid.h"
#include "net/realtime/race/PurchaseBoosts.h"
#include "sim/race/FakeSignalManager.h"
#include "testing/tests/LiveRaceSupport.h"

namespace pitlune::testing {
namespace {

using QZSimulation::QZMessageTypes;

constexpr const char* k_storeEntry = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

struct RepeatCase {
    const char* name;
    RaceMode mode;
    // The receipt line the race logs for each transmission, and the commands sent.
    const char* receipt;
    std::size_t commands;
    std::function<void(LiveLink&)> send;
    std::function<void(LiveLink&)> check;
};

int32_t PurchaseRequests(QZSimulation::AbstractRace& race) {
    const auto fake = std::dynamic_pointer_cast<FakeSignalManager>(race.GetSignalManager());
    if (!fake) return -1;
    int32_t requests = 0;
    for (const auto& [url, body] : fake->requestsSent())
        requests += url.find(SignalManager::k_purchaseBoosts) != std::string::npos ? 1 : 0;
    return requests;
}

const RepeatCase kCases[] = {
    {"PitCalls", RaceMode::Race, "Received SetPitState from player 0", 2,
     [](LiveLink& link) {
         link.Phone(0).Team().SendPitState(1, ETyreType::Hard);
         link.Phone(0).Team().SendPitState(1, ETyreType::Medium);
     },
     [](LiveLink& link) {
         EXPECT_EQ(link.race.Race().LatestPitStateNonce(0, 1), 2);
         EXPECT_EQ(link.race.Car(0, 1).NextPitTyres(), ETyreType::Medium);
     }},
    {"DrivingStyles", RaceMode::Race, "Received SetDrivingStyle from", 2,
     [](LiveLink& link) {
         link.Phone(0).Team().SendDrivingStyle(0, EDrivingStyle::Conserve);
         link.Phone(0).Team().SendDrivingStyle(0, EDrivingStyle::Neutral);
     },
     [](LiveLink& link) {
         EXPECT_EQ(link.race.Race().LatestDrivingStyleNonce(0, 0), 2);
         EXPECT_EQ(link.race.Car(0, 0).DrivingStyle(), EDrivingStyle::Neutral);
     }},
    {"StartingTyres", RaceMode::Race, "Received SetStartingTyres from player 0", 2,
     [](LiveLink& link) {
         link.Phone(0).Team().SendStartingTyres(1, ETyreType::Hard);
         link.Phone(0).Team().SendStartingTyres(1, ETyreType::Medium);
     },
     [](LiveLink& link) {
         EXPECT_EQ(link.race.Race().LatestStartingTyreNonce(0, 1), 2);
         EXPECT_EQ(link.race.Car(0, 1).CurrentTyres, ETyreType::Medium);
     }},
    {"BoostPurchase", RaceMode::QualifyingEndCountdown, "Received PurchaseBoosts from player 0", 1,
     [](LiveLink& link) {
         link.Phone(0).Networking().SendMessageToServer(
             std::make_shared<QZSimulation::Messages::PurchaseBoosts>(base::Guid::Parse(k_storeEntry), 0));
     },
     [](LiveLink& link) {
         EXPECT_EQ(link.race.Race().PurchaseBoostCount(0, k_storeEntry), 1);
         EXPECT_EQ(PurchaseRequests(link.race.Race()), 1) << "one purchase asked of the backend";
     }},
};

class LiveRaceRepeatedCommandTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(LiveRaceRepeatedCommandTest, EachCommandTakesEffectOnceHoweverOftenItArrives) {
    const RepeatCase& c = GetParam();
    RaceLinkRigSettings settings = LiveLink::Settings();
    settings.impairment = ImpairmentSettings{};  // a clean link, cut by hand below
    LiveLink link(LiveRaceOptions{}, settings);
    ASSERT_TRUE(link.rig.StepUntil([&] { return link.InMode(c.mode); }, 40000));
    const std::size_t before = link.rig.ServerLog()->Count(RecordingLogger::Level::Information, c.receipt);

    link.rig.Proxy(0)->SetBlocked(ProxyDirection::ToClient, true);
    c.send(link);
    // The first transmission and two resends a second apart.
    for (int step = 0; step < 230; ++step) link.rig.Step();
    link.rig.Proxy(0)->SetBlocked(ProxyDirection::ToClient, false);
    for (int step = 0; step < 120; ++step) link.rig.Step();

    ASSERT_TRUE(link.InMode(c.mode)) << "the commands all arrived in the mode they were sent in";
    const std::size_t receipts = link.rig.ServerLog()->Count(RecordingLogger::Level::Information, c.receipt) - before;
    EXPECT_GE(receipts, 2 * c.commands) << "every command arrived more than once";
    c.check(link);
}

INSTANTIATE_TEST_SUITE_P(Commands, LiveRaceRepeatedCommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pitlune::testing
