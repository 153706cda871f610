#pragma once
// Row 13 MatchMaking: the matchmaking manager as a row of `Game`. Its backend requests go
// through the game's backend client (the bridge below), its balances, last match and
// unresolved-race flag are the session's and the save's, its wager the current series' or the
// race weekend tier's, its loadouts and cards the card manager's (row 18), its tracks and AI
// teams the simulation data's (row 46), and the race it makes is `Game.Race`.

#include "app/game/GameRows.h"
#include "race/live/matchmaking/MatchMakingManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {
class QuarnBackend;
class CardManager;
class ChangeContext;
class CrateManager;
class CrateRecord;
class CrateRecordDTO;
class FeatureRace;
class FeatureRaceDifficulty;
class RaceRoundupResponse;
class RaceWeekendManager;
enum class Division : int32_t;
}  // namespace pitlune

namespace pitlune::rows {

// What the game does not hold: the program's parts of a match. Unset members keep the
// manager's defaults (the system resolver on a thread of its own, a phone UDP client, the
// system clock, the game's track unload).
struct MatchMakingRowSettings {
    QZSimulation::MatchMakingSettings limits;
    std::function<std::vector<std::string>(const std::string& host)> resolveHost;
    std::function<void(std::function<void()>)> runOnWorker;
    std::shared_ptr<Quarn::Core::UDP::ISessionClock> sessionClock;
    decltype(QZSimulation::MatchMakingServices::makeNetworkingClient) makeNetworkingClient;
    // How the match's end unloads the race scene; empty: the game's track loader (row 48) unloads
    // it with its track.
    std::function<void(std::function<void()>)> unloadTrack;
    // Told once the match's race scene has gone with its track, before the manager hears it.
    std::function<void()> trackUnloaded;
    // Told each race the row makes `Game.Race`, and none once a match ends (a headless player
    // keeps the last one for its debrief).
    std::function<void(const std::shared_ptr<QZSimulation::ClientRace>&)> watchRace;
    // The wager of a series by index; empty: the game's series list's (none: the series is unknown).
    std::function<std::optional<int64_t>(int32_t seriesIndex)> seriesWager;
    // The AI teams of a series by index; empty: the simulation data's.
    std::function<std::vector<TeamLoadoutData>(int32_t seriesIndex)> seriesAiLoadouts;
    // The player's loadout; empty: the loadouts row's selected slot (the card manager's strongest
    // held cards before it holds a driver).
    std::function<TeamLoadoutData()> activeLoadout;
};
void SetMatchMakingRowSettings(MatchMakingRowSettings settings);

// The matchmaking row's race reports. The analytics collector sits above the game's rows, which
// install these when they are built; each is read at its report, so the collector of the moment
// is reached. An unset member reports nothing.
struct MatchMakingAnalyticsHooks {
    // A race's end: its reason ("finishedNormally", "manualForfeit", "disconnected" or
    // "forcedreboot") and its result.
    std::function<void(std::string_view reason, RaceResult result)> raceComplete;
    // The player's first easy race finished normally ("FTUE.Completed").
    std::function<void()> ftueCompleted;
    // A live race lost before its finish (after its race-complete report).
    std::function<void()> raceDisconnected;
    // A session lost while its race had not begun: the race stays unresolved.
    std::function<void()> unresolvedRace;
    // The search: started, in the queue, the opponent found; a failed or cancelled search (its
    // reason, the seconds since the matchmake request, the matchmaking state's name).
    std::function<void()> matchmakingStarted;
    std::function<void()> matchmakingInQueue;
    std::function<void()> opponentFound;
    std::function<void(const std::string& reason, float seconds, std::string_view state)> matchmakingFailed;
    // The player's qualifying presentation ended.
    std::function<void()> qualifyingComplete;
    // The player set a boost on a driver (its GUID).
    std::function<void(const std::string& guid)> boostEquipped;
    // A live feature race is ready: the race and the tier it is raced at.
    std::function<void(const FeatureRace& race, const FeatureRaceDifficulty& tier)> featureRaceMatchStart;
    // A crate a race weekend's round-up brought, with its change context (source "GPRace").
    std::function<void(const CrateRecord& crate, const std::shared_ptr<const ChangeContext>& context)> crateGained;
};
void SetMatchMakingAnalytics(MatchMakingAnalyticsHooks hooks);
// The race reports of a client race made outside the manager's own race services (the local
// race host's races): its end (the race is then resolved in the save), its qualifying end and
// the boosts the player equips reach the hooks above; the race's boosts come from the game's
// cards (AddRaceBoosts).
void AddRaceAnalytics(QZSimulation::ClientRaceServices& services);
// The race's save fields are the game save's: every client race of the game (the matchmaking
// manager's and the local race host's) shares one set, filled from the game save as each race is
// handed to the game, and the fields the race changes (win streak, races finished, the first easy
// race started) are copied back into the game save before each of its writes, with each emote the
// race sent counted in the save's emote trackers.
void AddGameSave(QZSimulation::ClientRaceServices& services);
// The boosts a client race can equip: the game's card manager's boost records with the number
// the player owns, and the equip report to the hook above.
void AddRaceBoosts(QZSimulation::ClientRaceServices& services);
// What a race's car does when its automatic pit-stop check decides to pit (the tutorials row
// routes its trigger); empty: nothing. Races made after the call, the matchmaking manager's and
// the local race host's, use it.
void SetAutomaticPitStopTrigger(std::function<void()> trigger);

// Bridges a request of the manager's to the backend client: a GET without a body, a POST of
// the payload's JSON object; the reply reaches onSuccess as the text the server sent (not decoded
// on the way: the manager reads it), a failure (or a reply that is not a JSON object) onFailure
// with its status once the client's retries are spent.
// A payload that is not a JSON object fails at once with status -1, nothing sent.
void SendThroughBackend(QuarnBackend& backend, QZSimulation::MatchMakingRequest request);
// The client's retries of a request after its first attempt: none for a matchmaking search (a
// repeat could hold a second race on the server), the game's usual 3 for the others.
int32_t RetriesFor(const QZSimulation::MatchMakingRequest& request);

// The round-up's crates taken into the game: the records the reply lists that the player did not
// hold (`CrateManager::GetDiffCratesFromResponse`, read before the reply's records replace the
// held ones), then the held records become the reply's. In a race weekend (a division: that of
// the player's tier) each new crate is registered as a race-weekend crate of that division and
// reported gained (`MatchMakingAnalyticsHooks::crateGained`) with a change context of source
// "GPRace" whose source info names the crate's type and the division; outside race weekends
// (none) nothing is registered or reported. Returns the new crates in the reply's order.
std::vector<std::shared_ptr<CrateRecord>> ApplyRoundupCrates(CrateManager& crates,
                                                            const std::vector<std::shared_ptr<CrateRecordDTO>>& records,
                                                            std::optional<Division> raceWeekendDivision);

// The race weekend's share of a round-up reply, after the game's rows took theirs: the reply's
// race weekend data (when it carries it) replaces the player's, its board entries the bucket's
// board; then, for a reply with race weekend data, the race's loadout-challenge report goes out
// with the challenge's rewards (and, with `pitPassTrophies` above 0 (0 without a current pit
// pass), the pit pass trophies the challenge adds) and whether the player earned the bonus.
// `serverRaceResult` is the live race's result as the server decided it (none without a race).
void ApplyRoundupToRaceWeekend(RaceWeekendManager& weekends, const RaceRoundupResponse& reply, std::optional<RaceResult> serverRaceResult,
                               int32_t pitPassTrophies);
// Whether the player earned the round-up's loadout challenge: never without the challenge's
// rewards; a winner-only challenge only when the server's result is the player's win; else the
// reply's completed flag.
bool PlayerEarnedLoadoutChallenge(const RaceRoundupResponse& reply, std::optional<RaceResult> serverRaceResult);

// The selected loadout made of the cards held: the two highest-level drivers and, per part,
// the highest-level component (ties go to the catalogue's order); a place with none held
// stays empty.
TeamLoadoutData HeldCardsLoadout(const CardManager& cards);

void RegisterMatchMakingRow(GameRowFactories& factories);
// Points the row at the rows made after it (the simulation data).
void ConnectMatchMakingRow();
std::vector<std::string> DescribeMatchMakingRow();

}  // namespace pitlune::rows
