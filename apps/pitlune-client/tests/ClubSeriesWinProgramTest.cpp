// A won series race in the program on the embedded backend's coherent world, whose player is in
// a club while its league's exhibition runs: the finish raises the player's club points at once
// by the series' win reputation (the club server's own delta comes later), and the club's
// reputation report reaches the product analytics provider with the series it came from. A lost
// race on the way changes neither.

#include "analytics/QuarnAnalytics.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "apps/pitlune-client/tests/ProgramRaceTaps.h"
#include "backend/sync/SessionState.h"
#include "engine/HeadlessHost.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/season/SeriesList.h"
#include "race/live/ClientRace.h"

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
using race_taps::Tappable;

QZ::Clubs::QZClubManager* SeriesWinClubs() { return dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }

int64_t OwnClubPoints() {
    const QZ::Clubs::QZClubManager* clubs = SeriesWinClubs();
    const auto self = clubs != nullptr ? clubs->UserClubMemberData() : nullptr;
    return self ? self->Points : -1;
}

// One race as the test saw it at its finish: the result, the player's club points before the
// search and on the finish's frame, the series raced and the reports sent up to the finish.
struct Raced {
    RaceResult result = RaceResult::Draw;
    bool finished = false;
    int64_t pointsBefore = -1, pointsAtFinish = -1;
    int32_t series = -1, winRep = 0;
    bool reputationPowerUp = false;
    std::size_t reportsBefore = 0, reportsAtFinish = 0;
};

TEST(ClubSeriesWinProgramTest, AWonSeriesRaceRaisesTheClubPointsAtOnceAndReportsTheReputation) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-club-series-win-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options = EmbeddedOptions(data);
    options.world = EmbeddedWorld::CoherentClubLeagueOpen;
    const Quarn::Analytics::InspectedProviderEvents analytics("OfflineProductAnalytics");
    const auto reports = [&analytics] {
        std::vector<Quarn::Analytics::EventParameters> found;
        for (const auto& [name, payload] : analytics.Events())
            if (name == "Clubs.Reputation.Gained") found.push_back(payload);
        return found;
    };
    std::vector<std::string> screens, tapErrors;
    std::string stoppedAt;
    bool clubReady = false;
    std::string notReady;
    std::vector<Raced> races;
    std::vector<Quarn::Analytics::EventParameters> sent;
    options.play = [&](kiln::HeadlessHost& host) {
        const TapRun run{host, screens, stoppedAt, tapErrors};
        // The player's club comes over the club socket and the exhibition with the league's
        // data: game time stands while they are on their way.
        const auto ready = [] {
            const QZ::Clubs::QZClubManager* clubs = SeriesWinClubs();
            return clubs != nullptr && clubs->IsUserInClub() && clubs->IsExhibitionRunning() && OwnClubPoints() >= 0;
        };
        clubReady = static_cast<bool>(boot_rig::RunUntil(host, ready, {.gameSeconds = 30.0, .waiting = [&] { return !ready(); }}));
        if (!clubReady) {
            const QZ::Clubs::QZClubManager* clubs = SeriesWinClubs();
            notReady = clubs == nullptr ? "no club manager"
                                        : "in a club " + std::to_string(clubs->IsUserInClub()) + ", exhibition running " +
                                              std::to_string(clubs->IsExhibitionRunning()) + ", own points " + std::to_string(OwnClubPoints());
            return ClientPlay{};
        }
        // Races in the second series until one is won (the world's player wins most).
        for (int attempt = 0; attempt < 4; ++attempt) {
            Raced& raced = races.emplace_back();
            if (!run.Until([] { return ScreenNow() == "HomeScreen" && boot_rig::BackendIdle(); }, 30.0)) break;
            raced.pointsBefore = OwnClubPoints();
            raced.reportsBefore = reports().size();
            if (!run.TapToTheSeriesSearch("SeriesItem1") || !run.TapWhen("QualifyingScreen/Ready", 120.0)) break;
            stoppedAt = "the finish";
            // The finish's own frame: the club server has had no time to send anything after it.
            raced.finished = run.Until([&] {
                const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
                if (race == nullptr || race->GetRaceMode() != RaceMode::Finished) return false;
                raced.result = race->LocalRaceResult;
                raced.pointsAtFinish = OwnClubPoints();
                raced.reportsAtFinish = reports().size();
                if (const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList()); list != nullptr && list->CurrentSeries(false)) {
                    raced.series = list->CurrentSeriesIndex();
                    raced.winRep = list->CurrentSeries(false)->WinRep;
                }
                const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager());
                raced.reputationPowerUp = powerUps != nullptr && powerUps->HasEffect(PowerUpType::PowerUpReputation);
                return true;
            }, 900.0);
            if (!raced.finished) break;
            stoppedAt.clear();
            if (raced.result == RaceResult::PlayerWon) {
                sent = reports();
                break;
            }
            // A lost race: through its winnings back home for the next.
            const std::string* lastMatch = &Game::BackendSessionState()->LastMatchId;
            const std::string matchBefore = *lastMatch;
            if (!run.TapWhen("RaceFinishedScreen/Continue", 900.0)) break;
            stoppedAt = "the round-up";
            if (!run.Until([&] { return !lastMatch->empty() && *lastMatch != matchBefore; }, 60.0)) break;
            stoppedAt.clear();
            if (!run.TapWhen("RaceWinningsScreen/Continue", 60.0)) break;
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(clubReady) << "the player's club or its exhibition never arrived: " << notReady;
    ASSERT_TRUE(stoppedAt.empty()) << "stopped at " << stoppedAt << "; screens " << race_taps::ScreensSeen(screens);
    ASSERT_TRUE(tapErrors.empty()) << tapErrors.front();
    ASSERT_FALSE(races.empty());
    for (const Raced& raced : races) {
        ASSERT_TRUE(raced.finished);
        if (raced.result == RaceResult::PlayerWon) continue;
        EXPECT_EQ(raced.pointsAtFinish, raced.pointsBefore) << "a lost race gains the club nothing";
        EXPECT_EQ(raced.reportsAtFinish, raced.reportsBefore) << "a lost race reports no reputation";
    }
    const Raced& won = races.back();
    ASSERT_EQ(won.result, RaceResult::PlayerWon) << "no race won in " << races.size();
    ASSERT_GT(won.winRep, 0) << "the series pays no reputation";
    const int64_t gained = won.reputationPowerUp ? 2 * int64_t{won.winRep} : won.winRep;
    EXPECT_EQ(won.pointsAtFinish, won.pointsBefore + gained);
    ASSERT_EQ(won.reportsAtFinish, won.reportsBefore + 1) << "one report for the win";
    const Quarn::Analytics::EventParameters& report = sent.back();
    EXPECT_EQ(report.value("ReputationAwarded", int64_t{-1}), gained) << report.dump();
    EXPECT_EQ(report.value("RewardType", std::string()), "Duels") << report.dump();
    EXPECT_EQ(report.value("PowerUpReputationAwarded", int64_t{-1}), won.reputationPowerUp ? won.winRep : 0) << report.dump();
    EXPECT_EQ(report.value("RewardSource", std::string()), "Series_" + std::to_string(won.series + 1)) << report.dump();
}

}  // namespace
}  // namespace pitlune::client
