/*
 * Runs a dummy player against a recording race over the in-process link, then checks a server
 * double that records what it is told to send. In the fixture tests a message enters through the
 * link, the rival handles it, and its answers land in race.messages, so both ends can be
 * inspected. Delivery and answers finish inside the send call, which is why assertions follow at
 * once with no Update. Message counts accumulate within a test, so later expectations include
 * earlier answers.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/Guid.h"
#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/DummyClient.h"
#include "net/realtime/race/DummyServerNetworking.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/QualifyingResults.h"
#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetBoost.h"
#include "net/realtime/race/tests/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

using namespace QZSimulation;
using namespace QZSimulation::Messages;
using namespace pitlune::testing;
using Quarn::Core::UDP::UDPMessageBase;
using State = Quarn::Core::UDP::SessionInfo::SessionConnectionState;

namespace {

const char* kTrack = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Builds a tick with one default record; the tests here vary nothing but the race time.
std::shared_ptr<RaceTickFast> Tick(float raceTime) {
    return std::make_shared<RaceTickFast>(std::make_shared<RaceTickFast::Records>(1), raceTime);
}

// The link and the rival are both constructed from race, so race has to be declared before them.
// Members are destroyed in reverse order, so race also outlives both.
class DummyOnTheLocalLink : public ::testing::Test {
protected:
    RecordingRace race;
    ClientToLocalServerNetworking link{race};
    DummyClient rival{1, race};

    void SetUp() override { link.AddClient(rival); }
};

TEST_F(DummyOnTheLocalLink, AnswersRaceReadyWithTrackLoadedThenReadyReceived) {
    // The 1 is the rival's own number, not its position in the link, where it is the sole client.
    // One RaceReady draws two answers, and their order is part of the expectation.
    link.SendMessageToClient(std::make_shared<RaceReady>(pitlune::RaceType::Regular, kTrack, 3, 1), 1);
    ASSERT_EQ(race.messages.size(), 2u);
    EXPECT_EQ(race.TypeAt(0), QZMessageTypes::QualifyingPlayerLoaded);
    EXPECT_EQ(race.TypeAt(1), QZMessageTypes::PlayerRaceReadyReceived);
    EXPECT_EQ(race.PlayerIdAt(0), 1);
    EXPECT_EQ(race.PlayerIdAt(1), 1);
    EXPECT_EQ(rival.GetReceivedMessagesOfType<RaceReady>(QZMessageTypes::RaceReady).size(), 1u);
}

TEST_F(DummyOnTheLocalLink, ConfirmationSwitches) {
    rival.ShouldConfirmTrackLoaded = false;
    // With the track confirmation off, the other answer to RaceReady still goes out, so the two
    // switches work independently.
    link.SendMessageToClients(std::make_shared<RaceReady>(pitlune::RaceType::Regular, kTrack, 3, 1));
    ASSERT_EQ(race.messages.size(), 1u);
    EXPECT_EQ(race.TypeAt(0), QZMessageTypes::PlayerRaceReadyReceived);

    link.SendMessageToClients(std::make_shared<QualifyingResults>(
        pitlune::WeatherType::Sunny, 20, std::vector<float>{80.0f}, std::vector<pitlune::QualifyingRun>(8)));
    // The total of 2 is the earlier PlayerRaceReadyReceived plus one answer to the qualifying
    // results.
    ASSERT_EQ(race.messages.size(), 2u);
    EXPECT_EQ(race.TypeAt(1), QZMessageTypes::QualifyingPlayerFinishedAnim);
    // The switches take effect on the next message handled, so they can be flipped mid-test. With
    // these two off as well, a repeat of both messages leaves the total at 2.
    rival.ShouldFinishShowingQualifying = false;
    rival.ShouldConfirmRaceReadyReceived = false;
    link.SendMessageToClients(std::make_shared<QualifyingResults>(
        pitlune::WeatherType::Sunny, 20, std::vector<float>{80.0f}, std::vector<pitlune::QualifyingRun>(8)));
    link.SendMessageToClients(std::make_shared<RaceReady>(pitlune::RaceType::Regular, kTrack, 3, 1));
    EXPECT_EQ(race.messages.size(), 2u);
}

TEST_F(DummyOnTheLocalLink, ForfeitsOnceOnTheFirstTickPastItsTime) {
    rival.ForfeitAtRaceTime = 30.0f;
    // The comparison is strict: 30.0 equals the limit and does not forfeit, 30.5 does. The ticks
    // at 31.0 and 40.0 come after the forfeit and must not send a second one.
    for (float time : {29.0f, 30.0f, 30.5f, 31.0f, 40.0f}) link.SendMessageToClients(Tick(time));
    ASSERT_EQ(race.messages.size(), 1u);
    EXPECT_EQ(race.TypeAt(0), QZMessageTypes::ForfeitRace);
    EXPECT_EQ(race.PlayerIdAt(0), 1);
    const auto ticks = rival.GetReceivedMessagesOfType<RaceTickFast>(QZMessageTypes::RaceTickFast);
    ASSERT_EQ(ticks.size(), 3u);  // nothing recorded once it has forfeited
    // The tick that triggers the forfeit is itself recorded, so the list holds 29.0, 30.0 and
    // 30.5.
    EXPECT_EQ(ticks.back()->RaceTime, 30.5f);
}

TEST_F(DummyOnTheLocalLink, NeverForfeitsWithoutAForfeitTime) {
    // ForfeitAtRaceTime is left at its default, which has to mean no forfeit however late the race
    // runs.
    for (float time : {1.0f, 100.0f, 10000.0f}) link.SendMessageToClients(Tick(time));
    EXPECT_TRUE(race.messages.empty());
    EXPECT_EQ(rival.GetReceivedMessagesOfType<RaceTickFast>(QZMessageTypes::RaceTickFast).size(), 3u);
}

TEST_F(DummyOnTheLocalLink, RecordsNothingAfterRaceFinished) {
    LogCapture log;
    link.SendMessageToClients(std::make_shared<RaceFinished>(1));
    link.SendMessageToClients(Tick(5.0f));
    // RaceReady normally draws two answers. After RaceFinished it is neither recorded nor
    // answered, hence the empty race.messages below.
    link.SendMessageToClients(std::make_shared<RaceReady>(pitlune::RaceType::Regular, kTrack, 3, 1));
    EXPECT_EQ(rival.GetReceivedMessagesOfType<RaceFinished>(QZMessageTypes::RaceFinished).size(), 1u);
    EXPECT_TRUE(rival.GetReceivedMessagesOfType<RaceTickFast>(QZMessageTypes::RaceTickFast).empty());
    EXPECT_TRUE(rival.GetReceivedMessagesOfType<RaceReady>(QZMessageTypes::RaceReady).empty());
    EXPECT_TRUE(race.messages.empty());
    // One entry for three sends: the messages dropped after the finish are not logged as received.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "Player 1 received RaceFinished");
}

TEST_F(DummyOnTheLocalLink, ReportsReliableMessagesWithTheirJson) {
    std::vector<std::pair<QZMessageTypes, std::string>> reported;
    // The callback writes to reported by reference. The handle is declared after the vector, so it
    // is destroyed first.
    base::ScopedEventHandle handle =
        rival.OnGotMessage.Subscribe([&](QZMessageTypes type, std::string json) { reported.emplace_back(type, json); });
    link.SendMessageToClients(std::make_shared<SendEmote>(7));
    link.SendMessageToClients(Tick(1.0f));  // unreliable: not reported
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, QZMessageTypes::SendEmote);
    // The JSON holds the payload field alone, without header data, and is compared as exact text.
    EXPECT_EQ(reported[0].second, "{\"EmoteId\":7}");
}

TEST_F(DummyOnTheLocalLink, ReceivedMessagesOfAnotherClassFailTheView) {
    link.SendMessageToClients(std::make_shared<SendEmote>(7));
    // Messages are looked up by type number and then viewed as the requested class. A recorded
    // emote viewed as RaceReady throws, whereas a type with nothing recorded gives an empty
    // result.
    EXPECT_THROW(rival.GetReceivedMessagesOfType<RaceReady>(QZMessageTypes::SendEmote), base::InvalidOperationException);
    EXPECT_TRUE(rival.GetReceivedMessagesOfType<RaceReady>(QZMessageTypes::RaceReady).empty());
}

TEST(DummyClient, FakeBoostEquipsBothDriversWithTheGivenPlayerId) {
    RecordingRace race;
    // The client is player 0 while the boosts below are sent for 3, so a header filled from the
    // client's own number would be caught.
    DummyClient client(0, race);
    const char* a = "a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5";
    const char* b = "0f8fad5b-d9cb-469f-a165-70867728950e";
    client.fakeEquipBoostMessage(3, a, b);
    ASSERT_EQ(race.messages.size(), 2u);
    for (int driver = 0; driver < 2; ++driver) {
        // One message per driver, in driver order, so the index into race.messages is also the
        // expected DriverIndex.
        auto boost = std::dynamic_pointer_cast<SetBoost>(race.messages[static_cast<std::size_t>(driver)]);
        ASSERT_NE(boost, nullptr);
        EXPECT_EQ(boost->TeamIndex(), 3);
        EXPECT_EQ(boost->DriverIndex(), driver);
        EXPECT_EQ(boost->Header()->playerId, 3);
        EXPECT_EQ(boost->BoostId(), base::Guid::Parse(driver == 0 ? a : b));
    }
    // The first id is valid and the second is not, yet the count stays at 2: a bad second id must
    // stop the first driver's message too.
    EXPECT_THROW(client.fakeEquipBoostMessage(3, a, "not a guid"), base::FormatException);
    EXPECT_EQ(race.messages.size(), 2u);

    // Without an explicit player, the header takes the client's own number, here 0.
    auto made = client.createMessageWithHeader<ForfeitRace>();
    EXPECT_EQ(made->Header()->playerId, 0);
}

TEST(DummyServerNetworking, RecordsEverySendInOrder) {
    DummyServerNetworking server(2);
    auto emote = std::make_shared<SendEmote>(1);
    server.SendMessageToClients(emote);
    server.SendMessageToClient(std::make_shared<RaceStarted>(), 1);
    server.SendMessageToClients(std::make_shared<SendEmote>(2));
    // Sends are counted per call, not per recipient: a broadcast on a server for two players adds
    // one entry.
    ASSERT_EQ(server.SentMessages.size(), 3u);
    EXPECT_EQ(server.SentMessages[0], emote);  // the message itself

    const auto counts = server.NumMessagesByType();
    // The counts cover the whole type list, including types with no sends, so unsent types are
    // expected at 0 rather than absent.
    ASSERT_EQ(counts.size(), k_allMessageTypes.size());
    EXPECT_EQ(counts.front().first, QZMessageTypes::QualifyingPlayerLoaded);
    EXPECT_EQ(counts.front().second, 0);
    for (const auto& [type, count] : counts) {
        const int32_t expected = type == QZMessageTypes::SendEmote ? 2 : type == QZMessageTypes::RaceStarted ? 1 : 0;
        EXPECT_EQ(count, expected) << ToString(type);
    }

    std::vector<std::string> lines;
    for (const std::string& line : server.DebugStrings()) lines.push_back(line);
    // Unlike NumMessagesByType, the debug lines leave out types with a count of 0.
    EXPECT_EQ(lines, (std::vector<std::string>{"SendEmote: 2", "RaceStarted: 1"}));

    // The sequence is walked when it is read, so later sends show up in it.
    auto emotes = server.GetMessagesOfType<SendEmote>(QZMessageTypes::SendEmote);
    server.SendMessageToClients(std::make_shared<SendEmote>(3));
    std::vector<uint8_t> ids;
    // Ids 1 and 2 were sent before the sequence was obtained and 3 after it.
    for (const auto& e : emotes) ids.push_back(e->EmoteId);
    EXPECT_EQ(ids, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(DummyServerNetworking, ConnectionStatesAndUnsupportedOperations) {
    DummyServerNetworking server(2);
    // The constructor argument sets the number of entries, which start as Waiting. Waiting does
    // not count as disconnected.
    EXPECT_EQ(*server.GetConnectionState(), (std::vector<State>{State::Waiting, State::Waiting}));
    EXPECT_EQ(server.NumDisconnectedPlayers(), 0);
    server.DisconnectPlayer(1);
    EXPECT_EQ(server.NumDisconnectedPlayers(), 1);
    EXPECT_EQ((*server.GetConnectionState())[1], State::ForceDisconnected);
    (*server.GetConnectionState())[0] = State::Disconnected;  // the live list
    // Both ForceDisconnected and Disconnected count, so player 1 from the call and player 0 from
    // the direct write make 2.
    EXPECT_EQ(server.NumDisconnectedPlayers(), 2);
    // With two players the valid indexes are 0 and 1; the tests take one value just outside either
    // end.
    EXPECT_THROW(server.DisconnectPlayer(2), base::ArgumentOutOfRangeException);
    EXPECT_THROW(server.DisconnectPlayer(-1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(server.Update(), base::NotImplementedException);
    EXPECT_THROW(server.SendMessageToClientsWithHandle(std::make_shared<RaceStarted>()), base::NotImplementedException);
    EXPECT_TRUE(server.GetSessions()->empty());
}

}  // namespace
