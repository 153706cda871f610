// Around the race itself: the set-up checks of construction, the bot rival's made-up flag
// counts, the bots' boosts, the live server's disconnection handling with its forfeit report,
// and the taking and reporting of the match result. The backend decides wagers and rewards
// from these reports; the race only reports.

#include "race/instance/AbstractRace.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/EmptyMessages.h"
#include "sim/math/HMathf.h"
#include "sim/race/EnumerableExtensions.h"
#include "sim/race/RaceLogExtensions.h"

#include <algorithm>
#include <limits>
#include <random>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::ECarType;

// ---- Set-up checks ----

void AbstractRace::ValidatePlayerCount() {
    // A variant that has this check switched off accepts lists of different lengths and goes
    // straight on to the rest of the set-up checks.
    if (!m_variant.checksPlayerCount) return;
    // Every player's cars carry its id: a list of another length would misname the cars.
    const std::size_t names = m_init.players.size();
    const std::size_t ids = m_init.PlayerIDs.size();
    if (names != ids) {
        throw base::ArgumentException(
            base::Format("Mismatch: {0} player names passed in != {1} social IDs", names, ids));
    }
}

// The checks run in order and the first failure throws, so a caller learns of one problem at a
// time. TrackData is tested for null before its guid or times are read, including in the message
// about the layout; keep that order when adding a check.
void AbstractRace::ValidateSetup() {
    ValidatePlayerCount();
    if (!Rules) throw base::ArgumentException("Rules have not been assigned in constructor");
    if (m_numAITeams > 10) {
        throw base::ArgumentException("There are only 10 AI teams defined, trying to add " + std::to_string(m_numAITeams));
    }
    if (!TrackData) throw base::ArgumentException("Server Track Data is null");
    // Only a live match insists on a layout. Elsewhere a null one passes here, so code shared by
    // both kinds of race cannot count on having it.
    if (!m_trackLayout && m_variant.liveMatch) {
        throw base::ArgumentException("Track layout (" + TrackData->trackGuid + ") is null");
    }
    if (TrackData->trackGuid.empty()) throw base::ArgumentException("Track guid is null or empty");
    if (HMathf::Approximately(TrackData->bestHardTime, 0.0f)) {
        throw base::ArgumentException("Track qualifying times are 0");
    }
    Log(base::Format("Players: {0}", m_numPlayers));
    Log(base::Format("Bot Rivals: {0}", m_numBotRivals));
    Log(base::Format("AI teams: {0}", m_numAITeams));
}

// Returns the current flags first and the highest second, both scattered around the given number.
// For 100 the range is 15 and each draw lies from -15 to 14: draws of 10, -4 and 3 average to 3,
// so the highest is 103, and a fourth draw of -6 gives 97 flags.
std::pair<int32_t, int32_t> AbstractRace::GenerateRandomFlags(int32_t playerHighestFlags) {
    const int32_t range = HMathf::FloorToInt(static_cast<float>(playerHighestFlags) * 0.15f);
    // A negative input rounds down to a negative range and is refused: -1 gives -0.15, which
    // floors to -1. Inputs from 0 to 6 give a range of 0.
    if (range < 0) throw base::ArgumentOutOfRangeException("minValue", "'minValue' cannot be greater than maxValue.");
    // Display data only: a clock-seeded generator, never the race's table.
    std::mt19937 generator(static_cast<uint32_t>(base::DateTime::UtcNow().Ticks()));
    auto draw = [&generator, range]() {
        // With a range of 0 the bounds would be 0 and -1, which the distribution does not allow.
        // Both results then equal the input.
        if (range == 0) return 0;
        return std::uniform_int_distribution<int32_t>(-range, range - 1)(generator);
    };
    const int32_t a = draw();
    const int32_t b = draw();
    const int32_t c = draw();
    const int32_t d = draw();
    // Integer division cuts toward zero, so a sum of -4 lowers the highest by 1, not 2.
    const int32_t highest = playerHighestFlags + (a + b + c) / 3;
    // The cap keeps the current flags from passing the highest: with a highest of 103, a last draw
    // of 6 gives 103, not 109.
    const int32_t flags = std::min(highest + d, highest);
    return {flags, highest};
}

// ---- Bot boosts ----

void AbstractRace::AddAIBoosts() {
    // Only the player and rival teams are walked, and the first car's kind stands for the whole
    // team. The boost lists are indexed by team, so a bot team beyond their end gets nothing.
    for (int32_t t = 0; t < PlayerAndRivalCount(); ++t) {
        const auto team = Cars->GetTeam(t);
        if (!team || team->Cars().empty()) continue;
        ServerCar& first = CarAtIndex(team->Cars().front()->CarIndex());
        if (!first.IsBot() || static_cast<std::size_t>(t) >= m_boosts.size()) continue;
        int32_t driver = 0;
        // Owned boosts are dealt in list order to driver 0, then driver 1. An entry that is null
        // or not owned takes up no driver: with owned counts of 0, 2 and 1, the second boost goes
        // to driver 0 and the third to driver 1.
        for (const auto& boost : m_boosts[static_cast<std::size_t>(t)]) {
            if (!boost || boost->Owned <= 0) continue;
            // With one driver per team the second owned boost is dropped, before CarOf is asked
            // for a car that the team does not have.
            if (driver == 1 && DriversPerTeam() <= 1) break;
            CarOf(t, driver).SetBoost(boost);
            Log(base::Format("found boost {0} - setting for team{1} bot server car {2}", boost->Guid, t, driver));
            if (++driver > 1) break;
        }
    }
}

void AbstractRace::AddBotStatImprovementBoost(const pitlune::GameRules& rules, float botStatImprovementWeight) {
    if (botStatImprovementWeight == 0.0f) return;
    for (const CarPtr& car : *Cars) {
        // A bot that already carries a boost keeps it, so this belongs after AddAIBoosts. Each
        // remaining bot gets a record of its own, made inside the loop.
        if (car->Type() != ECarType::AIBot || car->Boost()) continue;
        auto boost = std::make_shared<pitlune::BoostRaceData>(rules, botStatImprovementWeight);
        car->SetBoost(boost);
        Log(base::Format("Created BotStat boost: {0} for car:{1}", boost->Guid, *car));
    }
}

// ---- Display records and qualifying order ----

std::vector<pitlune::PlayerMatchmakingData> AbstractRace::CreatePlayerMatchmakingData() const {
    std::vector<pitlune::PlayerMatchmakingData> records;
    for (std::size_t k = 0; k < m_players.size(); ++k) records.push_back(DisplayRecord(k, true));
    return records;
}

std::vector<int32_t> AbstractRace::GetQualifyingTimesOrder() const {
    const QualifyingTimesGenerator generator(TrackData, Rules);
    const WeatherSystem& weather = Weather();
    // The clamp stops a negative count from becoming a huge unsigned size.
    std::vector<float> times(static_cast<std::size_t>(std::max(Cars->NumCarsExceptSafety(), 0)), 0.0f);
    for (const CarPtr& car : *Cars) {
        if (car->IsSafetyCar()) continue;
        const auto slot = static_cast<std::size_t>(car->CarIndex() - 1);
        // The cars other than the safety car must be numbered from 1 without gaps, as the index
        // less one is the slot. With 20 such cars, index 21 gives slot 20 and throws before
        // anything is written.
        if (car->CarIndex() < 1 || slot >= times.size()) throw base::IndexOutOfRangeException();
        times[slot] = generator.GetTimeForCarUsingTyre(*car, true, pitlune::ETyreType::Soft, weather.QualifyingWeather(),
                                                       weather.QualifyingTemperature(), *m_raceState->LookupTable);
    }
    std::vector<int32_t> order = Helpers::EnumerableExtensions::GetOrderOfElements(times);
    // Slots count from 0 and car indices from 1, so each element moves up by one.
    for (int32_t& index : order) index += 1;
    return order;
}

// ---- Disconnections ----

void AbstractRace::CheckForDisconnections() {
    // Connection i belongs to team i. A feature race ends at the first lost player, an ordinary
    // race when nobody is left, and otherwise each lost player is handled alone while the race
    // goes on.
    const auto states = m_networking->GetConnectionState();
    const auto isGoneState = [](ConnectionState state) {
        return state == ConnectionState::Disconnected || state == ConnectionState::ForceDisconnected;
    };
    const auto isGone = [&](std::size_t i) {
        const auto team = Cars->GetTeam(static_cast<int32_t>(i));
        // The connection still reads as gone on later calls. The type test keeps a team already
        // handed to a bot from being handled again.
        return isGoneState((*states)[i]) && team && team->Type() == ECarType::Player;
    };
    const auto reason = [&](std::size_t i) {
        // The list may be shorter than the connections; a player beyond its end counts as not
        // having used the menu.
        const bool viaMenu = i < m_playersThatForfeitedViaPauseMenu.size() && m_playersThatForfeitedViaPauseMenu[i];
        return viaMenu ? std::string("Quit via pause menu") : std::string(Quarn::Core::UDP::ToString((*states)[i]));
    };
    const auto handle = [&](std::size_t i) {
        Log(base::Format("Player {0} has disconnected. ", i) + "Race state is " + InstanceStateName(m_instanceState) +
            ". Reason is: " + reason(i));
        const bool viaMenu = i < m_playersThatForfeitedViaPauseMenu.size() && m_playersThatForfeitedViaPauseMenu[i];
        HandleDisconnection(static_cast<int32_t>(i), viaMenu);
    };

    if (RaceType == pitlune::RaceType::FeatureRace) {
        if (states->size() > 1) {
            Log(base::Format("Feature Races should be single-player but we have {0} connections.", states->size()));
        }
        for (std::size_t i = 0; i < states->size(); ++i) {
            if (!isGone(i)) continue;
            handle(i);
            // This must follow the call above: HandleDisconnection sends the forfeit report only
            // while the field is still -1. Setting it here also covers a race that is not running,
            // where that method returns without recording anyone.
            m_forfeitedPlayer = static_cast<int32_t>(i);
            ReportResultAndFinish();
            return;
        }
        return;
    }

    // This is also true for an empty list, so a race with no connections ends here.
    // HandleDisconnection is not called on this path, so it records no new forfeit and sends no
    // forfeit report.
    if (std::all_of(states->begin(), states->end(), isGoneState)) {
        Log(base::Format("No players are connected, changing both to bots and shutting down in {0} mode.", Mode()));
        for (int32_t team = 0; team < 2; ++team) {
            if (const auto info = Cars->GetTeam(team)) info->ChangeToBot();
        }
        Log("Reporting results after all players disconnected");
        ReportResultAndFinish();
        return;
    }
    for (std::size_t i = 0; i < states->size(); ++i) {
        if (isGone(i)) handle(i);
    }
    // Ticks are units of 100 nanoseconds: 25,000,000 of them make 2.5 seconds. The age is measured
    // from the creation of the instance, not from the start of the race.
    const double seconds = static_cast<double>((m_utcNow().Ticks() - m_createdAt.Ticks())) / 1.0e7;
    if (LiveMatch() && seconds > static_cast<double>(k_maxLifespanSeconds)) {
        LogError(base::Format("Instance lifespan ({0}) exceeded {1}, shutting down", seconds, k_maxLifespanSeconds));
        Log(base::Format("Reporting results after instance created at {0} exceeded max lifespan: {1}s", m_createdAt,
                         k_maxLifespanSeconds));
        ReportResultAndFinish();
    }
}

void AbstractRace::HandleDisconnection(int32_t playerId, bool quitViaPauseMenu) {
    // Outside the running state nothing below happens: no forfeit, no bot and no message to the
    // clients.
    if (m_instanceState != InstanceState::Running) {
        Log(base::Format("Player disconnected during {0}, don't forfeit their wager", InstanceStateName(m_instanceState)));
        return;
    }
    const auto team = Team(playerId);
    // Only the first player to leave is recorded as forfeiting. A second one is still replaced by
    // a bot, but no forfeit call is made for that player.
    if (m_forfeitedPlayer == -1) {
        m_forfeitedPlayer = playerId;
        // Either sign of readiness is enough. A player who was not ready is still recorded as the
        // one who left, but ForfeitRace is not called.
        m_forfeitedAfterReady = team->m_raceReadyReceived || team->m_readyToStartQualifying;
        if (!m_forfeitedAfterReady) {
            Log(base::Format("Player {0} disconnected before being ready, don't forfeit their wager", playerId));
        } else {
            std::vector<std::string> guids;
            std::vector<int32_t> uses;
            for (const CarPtr& car : Cars->GetTeamCars(playerId)) {
                const auto& boost = car->Boost();
                if (!boost || boost->Used() < 1) continue;
                // Teammates may share one boost record: it is reported once.
                if (std::find(guids.begin(), guids.end(), boost->Guid) != guids.end()) continue;
                guids.push_back(boost->Guid);
                // Uses are reported as negative changes, so two uses become -2. The two lists stay
                // in step: the same position means the same boost.
                uses.push_back(-boost->Used());
            }
            // The callback holds a plain pointer to this race, so the race must still exist when
            // the response arrives.
            m_signalManager->ForfeitRace(m_series, playerId, guids, uses, quitViaPauseMenu,
                                         [this](bool success, const pitlune::SignalManager::ResponseMap& response) {
                                             OnRaceForfeitReported(success, response);
                                         });
        }
    }
    Log(base::Format("Changed player {0} to bot", playerId));
    team->ChangeToBot();
    m_networking->SendMessageToClients(std::make_shared<Messages::PlayerSwappedForBot>());
}

void AbstractRace::OnRaceForfeitReported(bool success, const pitlune::SignalManager::ResponseMap&) {
    Log(base::Format("forfeit call success: {0}", success));
}

// ---- Results ----

bool AbstractRace::TakeResult() {
    // The update comes first, so that the winner and the finishers are read from the cars' latest
    // state.
    Cars->Update();
    m_winningTeam = Cars->GetWinningTeam();
    m_playersThatFinishedRace = Cars->GetFinishers();
    Log(base::Format("Player {0} Wins!", m_winningTeam));
    return true;
}

void AbstractRace::ReportResultAndFinish() {
    // Several endings can lead here, some of them repeatedly. The flag is set before the result is
    // taken, so only the first call takes it.
    if (m_reportedResult) return;
    m_reportedResult = true;
    TakeResult();
}

// The two lists are created together at the first used boost and otherwise stay unset, so the
// report can tell no boosts from an empty list. Two cars sharing a record used once give one guid
// and one -1.
void AbstractRace::AddPlayersUsedBoosts(int32_t playerIndex, std::optional<std::vector<std::string>>& boostGUIDs,
                                        std::optional<std::vector<int32_t>>& boostUsed) const {
    for (const CarPtr& car : Cars->GetTeamCars(playerIndex)) {
        const auto& boost = car->Boost();
        if (!boost || boost->Used() < 1) continue;
        if (!boostGUIDs) boostGUIDs.emplace();
        if (!boostUsed) boostUsed.emplace();
        if (std::find(boostGUIDs->begin(), boostGUIDs->end(), boost->Guid) != boostGUIDs->end()) continue;
        boostGUIDs->push_back(boost->Guid);
        boostUsed->push_back(-boost->Used());
    }
}

std::vector<int32_t> AbstractRace::GetForfeits() const {
    // This is a copy, so adding the player who left during the race does not alter the list from
    // before the start. With 1 in that list and player 0 leaving later, the result is 1, 0; if
    // player 1 is recorded again, it stays 1.
    std::vector<int32_t> forfeits = *m_forfeitedBeforeMatchStart;
    if (m_forfeitedPlayer != -1 && std::find(forfeits.begin(), forfeits.end(), m_forfeitedPlayer) == forfeits.end()) {
        forfeits.push_back(m_forfeitedPlayer);
    }
    if (forfeits.size() > 2) LogError(base::Format("Forfeits array has more than 2 players! Count = {0}", forfeits.size()));
    return forfeits;
}

// Gathers one slot per team for teams 0 and 1 and hands them to EndRace. The winner comes from the
// caller and is not worked out again here.
void AbstractRace::ReportMatchResult(int32_t winningTeam, pitlune::SignalManager::Callback callback) {
    const std::vector<int32_t> forfeits = GetForfeits();
    const int32_t bestLapCar = Cars->GetCarIndexWithBestRaceLap();
    std::vector<pitlune::SignalManager::BoostGuids> equipped(2);
    std::vector<pitlune::SignalManager::BoostUses> used(2);
    std::vector<int32_t> scores(2, 0);
    std::vector<std::vector<int32_t>> startPositions(2);
    std::vector<std::vector<int32_t>> positions(2);
    // The largest integer marks a team without a timed lap, and lets the first real time win the
    // comparison below.
    std::vector<int32_t> bestLapTimes(2, std::numeric_limits<int32_t>::max());
    int32_t bestLapTeam = -1;
    for (int32_t t = 0; t < 2; ++t) {
        const auto team = Cars->GetTeam(t);
        const bool isPlayer = team && team->Type() == ECarType::Player;
        const auto slot = static_cast<std::size_t>(t);
        scores[slot] = isPlayer ? team->Score() : 0;
        AddPlayersUsedBoosts(t, equipped[slot], used[slot]);
        // A missing team leaves its slots at their defaults: score 0, no positions and the largest
        // lap time.
        if (!team) continue;
        std::size_t walked = 0;
        for (const auto& entry : team->Cars()) {
            // The count goes up after the comparison, so two cars pass and a third ends the walk.
            // Each position list thus holds at most two entries.
            if (walked++ >= 2) {
                LogError(base::Format("ERROR: Team {0} with more than 2 cars!", t));
                break;
            }
            const ServerCar& car = CarAtIndex(entry->CarIndex());
            startPositions[slot].push_back(car.QualifyingRank());
            positions[slot].push_back(car.RaceRank());
            // A car without a completed lap has no lap time to offer the team.
            if (car.BestLapTime() > 0.0f) {
                const float milliseconds = car.BestLapTime() * 1000.0f;
                // Seconds become whole milliseconds: 83.4567 is reported as 83457.
                bestLapTimes[slot] = std::min(bestLapTimes[slot], HMathf::RoundToInt(milliseconds));
            }
            // If the fastest lap belongs to a bot or to a car of another team, the value stays -1.
            if (isPlayer && car.CarIndex() == bestLapCar) bestLapTeam = t;
        }
    }
    std::vector<int64_t> socialIds;
    // An id of 0 is sent as -1, which keeps the list in step with the players.
    for (const PlayerDisplay& player : m_players) socialIds.push_back(player.SocialId == 0 ? -1 : player.SocialId);
    const std::vector<int32_t> finishers = GetPlayersThatFinishedRace();
    const auto team0 = Cars->GetTeam(0);
    const auto team1 = Cars->GetTeam(1);
    // The log line needs both teams. Without one it is skipped, but the report below still goes
    // out.
    if (team0 && team1) {
        Helpers::RaceLogExtensions::LogRaceMatchResult(*m_logger, m_forfeitedPlayer, m_forfeitedAfterReady, *team0,
                                                       *team1);
    }
    m_signalManager->EndRace(m_series, winningTeam, equipped, used, scores, forfeits, socialIds, finishers,
                             startPositions, positions, bestLapTimes, bestLapTeam, ElapsedRealTime(),
                             std::move(callback));
}

}  // namespace QZSimulation
