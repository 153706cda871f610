/*
 * Runs the debug sections against a live race whose server is reached over a network link, so the
 * tools have a client race but no host race. Presses become messages that the tap counts on their
 * way out, and the tests then step the stand to see whether the server acted on them. The
 * multiplayer section is checked before a race exists, during one, and with no services at all.
 */
#include "debug/race/DebugMultiplayer.h"
#include "debug/race/DebugRaceControls.h"
#include "debug/race/tests/LiveRaceDebugStand.h"
#include "net/realtime/race/DebugSetTyres.h"
#include "net/realtime/transport/SessionInfo.h"
#include "race/live/scene/RaceManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::testing {
namespace {

using QZSimulation::QZMessageTypes;

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// The same presses against a race server that refuses debug commands and one that takes them.
TEST(LiveRaceDebugTest, DebugMessagesChangeNothingWhenTheServerRefusesThemAndApplyWhenItAllows) {
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "debug commands on" : "debug commands off");
        // Static, so it would carry over from one round to the next. Driver 0 is also the car
        // looked up below.
        QZSimulation::RaceManager::SelectedDriver = 0;
        LiveRaceDebugStand stand(allow);
        ASSERT_TRUE(stand.StepUntilMode(RaceMode::Race));
        PanelDriver panel;
        DebugRaceControls controls(panel.Gui, stand.Services());
        controls.Start();
        ASSERT_TRUE(panel.Open("Race"));
        const auto labels = panel.Labels();
        EXPECT_TRUE(AnyContains(labels, "Debug Local Race: False"));
        // The stand's services have no localRace, and these controls are expected to be missing
        // without one.
        for (const char* caption : {"Pause", "Normal Speed", "Restart Race", "Toggle Debug Mode", "Shred Tyres of Car Ahead"})
            EXPECT_FALSE(panel.Shows(caption)) << caption;

        auto& client = *stand.client;
        const auto car = client.Cars.GetCar(client.PlayerTeamIndex(), 0);
        ASSERT_TRUE(panel.Press("0%", 1));  // the tyre row's
        // Works whether or not the press closed the panel: Open presses "Open Debug" only if the
        // panel is hidden, and with no grid showing it merely checks that the section is there.
        ASSERT_TRUE(panel.Open("Race"));
        ASSERT_TRUE(panel.Press("Win Race"));
        // Both messages are sent in either round, so the refusal is the server's doing and not the
        // client's.
        EXPECT_EQ(stand.tap->Count(QZMessageTypes::DebugSetTyres), 1);
        EXPECT_EQ(stand.tap->Count(QZMessageTypes::DebugEndMatch), 1);

        // When commands are refused all 1500 steps run. The client updates on every third step, so
        // that is 500 updates of 0.033 s, or 16.5 s of client time in which the race must not end.
        const bool finished = stand.StepUntil([&] { return client.RaceFinished != nullptr; }, 1500);
        const auto& hostCar = stand.server.Race().Cars->CarAtIndex(car->CarIndex());
        if (allow) {
            ASSERT_TRUE(finished);
            EXPECT_EQ(client.RaceFinished->Winner, client.PlayerTeamIndex());
        } else {
            EXPECT_FALSE(finished);
            // Read from the server's own race: it is still running and the tyres are above zero,
            // although the press asked for 0%.
            EXPECT_EQ(stand.server.Race().Mode(), RaceMode::Race);
            EXPECT_GT(hostCar.TyreCondition, 0.0f);
        }
    }
}

TEST(LiveRaceDebugTest, MultiplayerShowsTheSessionAndUnknownRaceLinesBeforeTheRace) {
    LiveRaceDebugStand stand(false);
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Session() != nullptr; }));
    PanelDriver panel;
    DebugMultiplayerServices services;
    services.race = stand.Services();
    services.sessionInfo = [&stand] { return stand.Session(); };
    services.utcMilliseconds = [] { return int64_t{1'700'000'000'000}; };
    DebugMultiplayer section(panel.Gui, services);
    section.Start();
    ASSERT_TRUE(panel.Open("Multiplayer"));
    // A raw pointer taken out of a shared_ptr, so the ids are read before the stand steps again.
    auto* session = stand.Session();
    const std::string first = "Player " + std::to_string(session->playerId) + " in Session " +
                              std::to_string(session->sessionID) + " vs ???";
    auto labels = panel.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].rfind(first + "\n\nTrack Name: ???\nTrack GUID: ???\nTrack Layout GUID: ???", 0), 0u) << labels[0];
    EXPECT_NE(labels[0].find("\n\nMatch ID: ??? \n\nSession Server Id: "), std::string::npos);
    EXPECT_TRUE(panel.Shows("Disconnect"));
    EXPECT_TRUE(panel.Shows("WriteLogs"));

    ASSERT_TRUE(stand.StepUntilMode(RaceMode::Race));
    // The section is still open. Labels runs a new pass, which redraws the text from the client
    // race that now exists.
    labels = panel.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NE(labels[0].find(" vs bot\n"), std::string::npos) << labels[0];
    EXPECT_NE(labels[0].find("\n\nMatch ID: " + stand.client->MatchID), std::string::npos);
}

TEST(MultiplayerSectionTest, BetweenMatchesTheOpponentTypeIsChosen) {
    PanelDriver panel;
    DebugMultiplayerServices services;
    // The choice is static, so it is set here to keep the first caption independent of earlier
    // tests.
    DebugMultiplayer::StoredOpponentType = MatchmakingOpponentType::Anyone;
    DebugMultiplayer section(panel.Gui, services);
    section.Start();
    ASSERT_TRUE(panel.Open("Multiplayer"));
    EXPECT_EQ(panel.Labels(), std::vector<std::string>{"Current Matchmaking Opponent Type: Anyone"});
    ASSERT_TRUE(panel.Press("Bots"));
    EXPECT_EQ(DebugMultiplayer::StoredOpponentType, MatchmakingOpponentType::Bots);
    EXPECT_EQ(panel.Labels(), std::vector<std::string>{"Current Matchmaking Opponent Type: Bots"});
    // Added while the panel is already open; it must still appear in the grid, and an empty log
    // must draw no labels.
    DebugMatchLog log(panel.Gui, [] { return std::vector<std::string>{}; });
    log.Start();
    ASSERT_TRUE(panel.Press("Multiplayer"));  // back to the grid
    ASSERT_TRUE(panel.Open("Match Log"));
    EXPECT_TRUE(panel.Labels().empty());
}

}  // namespace
}  // namespace pitlune::testing
