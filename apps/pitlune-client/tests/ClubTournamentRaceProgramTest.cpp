// A series race in the program on the embedded backend's coherent world, while the player is
// entered in the running club tournament: the home screen's tournament button enters him (the
// tournament's sync does) and, after a restart that brings his entry back with the sync, a series
// race's round-up reports "ClubTournament.RaceComplete" to product analytics with the club
// reputation the round-up gave ("clubRep"), the tournament's figures first and its reward minimums.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ProgramRaceTaps.h"
#include "backend/sync/SessionState.h"
#include "engine/HeadlessHost.h"
#include "features/club_chat/module/ClubTournamentRow.h"
#include "testing/backend/FixtureWorldTournament.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

using race_taps::EmbeddedOptions;
using race_taps::ScreenNow;
using race_taps::TapRun;

// The cast yields null when the manager is absent or of another type, and a missing event model
// counts as not entered too, so this can be polled at any point of the run.
bool Entered() {
    auto* tournaments = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager());
    const auto model = tournaments != nullptr ? tournaments->Manager().EventModel() : nullptr;
    return model != nullptr && model->IsParticipating();
}

// Copies the matching payloads in the order the provider lists them, so the result stays valid
// while later events arrive.
std::vector<Quarn::Analytics::EventParameters> RaceCompletes(const Quarn::Analytics::InspectedProviderEvents& provider) {
    std::vector<Quarn::Analytics::EventParameters> found;
    for (const auto& [name, payload] : provider.Events())
        if (name == "ClubTournament.RaceComplete") found.push_back(payload);
    return found;
}

TEST(ClubTournamentRaceProgramTest, ARaceWhileEnteredReportsTheClubReputationItsRoundupGave) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-club-tournament-race-" + std::to_string(::getpid()));
    // The process id keeps concurrent test processes apart; clearing the folder first drops
    // whatever an earlier process with the same id left there.
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    // One server for both runs of the program: the entry the first made is the second's.
    options.embeddedBackend = StartEmbeddedFixture({}, EmbeddedWorld::Coherent);
    // Declared outside both plays, so one list of events spans the two runs and the counts below
    // cover them together.
    const Quarn::Analytics::InspectedProviderEvents productAnalytics("OfflineProductAnalytics");
    std::vector<std::string> screens, tapErrors;
    // Names the step under way. An early return from a play leaves it set, and the assertions
    // after the run print it; only a play that gets through clears it.
    std::string stoppedAt = "the tournament button";
    // Starts true so that a play which never takes the reading cannot pass the check that he was
    // not entered at launch.
    bool enteredAtHome = true, enteredByTap = false;
    options.play = [&](kiln::HeadlessHost& host) {
        const TapRun run{host, screens, stoppedAt, tapErrors};
        // The idle backend matters: with requests still in flight, the reading below could say
        // "not entered" merely because the answer had not arrived.
        if (!run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) return ClientPlay{};
        enteredAtHome = Entered();
        if (const std::string failed = boot_rig::TapWhenTappable(host, "ClubTournamentButton", 10.0); !failed.empty()) {
            tapErrors.push_back("ClubTournamentButton: " + failed);
            return ClientPlay{};
        }
        // A timeout here still clears stoppedAt, so a missing entry is reported by the assertion
        // on enteredByTap with its own message.
        enteredByTap = static_cast<bool>(run.Until([] { return Entered() && boot_rig::BackendIdle(); }, 20.0));
        stoppedAt.clear();
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(stoppedAt.empty()) << "stopped at " << stoppedAt << (tapErrors.empty() ? std::string() : "; " + tapErrors.front());
    EXPECT_FALSE(enteredAtHome) << "the world's player is not entered at launch";
    ASSERT_TRUE(enteredByTap) << "the tournament button's sync did not enter him";

    bool enteredAgain = false, finished = false;
    // No real count: if the second play stops before reading it, the comparison with 0 fails.
    std::size_t beforeRace = 99;
    stoppedAt = "home after the restart";
    // Only the play is replaced. The same options carry the data folder and the server into the
    // second run.
    options.play = [&](kiln::HeadlessHost& host) {
        const TapRun run{host, screens, stoppedAt, tapErrors};
        // Nothing is tapped before this wait, so an entry seen here was not made by the button in
        // this run.
        enteredAgain = static_cast<bool>(
            run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle() && Entered(); }, 30.0));
        if (!enteredAgain) return ClientPlay{};
        beforeRace = RaceCompletes(productAnalytics).size();
        stoppedAt = "the series race";
        if (!run.TapToTheSeriesSearch("SeriesItem1") || !run.TapWhen("QualifyingScreen/Ready", 120.0)) return ClientPlay{};
        SessionState* session = Game::BackendSessionState();
        // Taken before the race finishes, as the session may already hold an earlier match's id;
        // only a different, non-empty id shows that this race was recorded.
        const std::string matchBefore = session != nullptr ? session->LastMatchId : std::string();
        if (!run.TapWhen("RaceFinishedScreen/Continue", 900.0)) return ClientPlay{};
        stoppedAt = "the round-up";
        // Waits for both the new match id and the report, whichever comes first.
        finished = static_cast<bool>(run.Until([&] {
            return session != nullptr && !session->LastMatchId.empty() && session->LastMatchId != matchBefore &&
                   !RaceCompletes(productAnalytics).empty();
        }, 60.0));
        if (finished) stoppedAt.clear();
        return ClientPlay{};
    };
    std::ostringstream outAgain, errAgain;
    const ClientOutcome restarted = RunClient(options, outAgain, errAgain);
    // Comes before the assertions because a failed ASSERT leaves the test at once and would skip
    // the removal.
    std::filesystem::remove_all(data);
    ASSERT_EQ(restarted.exitCode, 0) << outAgain.str() << errAgain.str();
    ASSERT_TRUE(enteredAgain) << "the sync after the restart did not bring his entry back";
    EXPECT_EQ(beforeRace, 0u) << "no race, no report";
    ASSERT_TRUE(stoppedAt.empty()) << "stopped at " << stoppedAt << "; screens " << race_taps::ScreensSeen(screens)
                                   << (tapErrors.empty() ? std::string() : "; " + tapErrors.front());
    const std::vector<Quarn::Analytics::EventParameters> sent = RaceCompletes(productAnalytics);
    // The wait above accepts one or more reports, so it is this exact count that catches a
    // duplicate.
    ASSERT_EQ(sent.size(), 1u) << "one race, one report";
    const auto& payload = sent.front();
    EXPECT_EQ(payload.begin().key(), "ClubTournamentName") << "the tournament's figures come first";
    // A missing key gives the default -1, which fails the comparison and prints the payload.
    EXPECT_EQ(payload.value("ClubTournamentClubRanking", -1), 2) << payload.dump();
    EXPECT_TRUE(payload.contains("NumSessions")) << "then the standard payload";
    // The default's type is also the type read, hence the 64-bit -1.
    EXPECT_EQ(payload.value("EarnedReputationPoints", int64_t{-1}), testing::kWorldTournamentRaceClubRep) << payload.dump();
    // The division's reward minimums, as its boards describe them.
    EXPECT_EQ(payload.value("MinReputationClubPoint", -1), 284) << payload.dump();
    EXPECT_EQ(payload.value("MinReputationPlayerPoint", -1), 460) << payload.dump();
}

}  // namespace
}  // namespace pitlune::client
