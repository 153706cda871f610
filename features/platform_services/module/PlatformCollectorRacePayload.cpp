// The race events' readers over Game's rows: the race payload every race event carries ("Track.Load",
// "Qualifying.Complete", "Race.Complete", "Connection.Abort", "Track.Load.Failed"), the keys only
// "Race.Complete" adds (results, scores, tyres, safety car, race starts, DRS), and the race kinds
// of the local race host. Each reader reads Game's race (`Game.Race`), the matchmaking manager,
// the local race host, the card manager, the save and the session at the moment of the event; a
// part that is missing leaves its keys out.
#include "app/game/Game.h"
#include "app/game/PlayerProfile.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/race_weekends/module/RaceWeekendTeamScore.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "foundation/ProfileMarkers.h"
#include "platform/data/IPlatformDataServices.h"
#include "race/instance/FTUERace.h"
#include "race/live/ClientRace.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/race/BoostRaceData.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Quarn::Analytics::AnalyticsPayload;
using QZSimulation::ClientCar;
using QZSimulation::ClientRace;
using QZSimulation::MatchMakingManager;

// A dynamic_cast of a null pointer gives null, so "no race" and "a race of another type" reach the
// callers as the same answer and one null test covers both.
ClientRace* GameRace() { return dynamic_cast<ClientRace*>(Game::Race()); }
MatchMakingManager* Matchmaking() { return dynamic_cast<MatchMakingManager*>(Game::MatchMaking()); }
CardManager* GameCards() { return dynamic_cast<CardManager*>(Game::CardManager()); }
// HasInstance is asked first so that Current is reached only when a save manager exists. The
// result can be null, and each reader picks its own fallback for that, such as 0 or "None".
Save* GameSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// The local race host's race, none for a live race.
QZSimulation::AbstractRace* LocalHostRace() {
    // The returned pointer owns nothing: the host keeps the race. Callers use it at once and don't
    // store it.
    QZSimulation::FakeServer* host = rows::GameFakeServer();
    return host != nullptr ? host->Race().get() : nullptr;
}

// The race's type decides, not a flag. With no local host the cast starts from null, so a live
// race is never a first-run race.
bool IsFirstRunRace() { return dynamic_cast<const QZSimulation::FTUERace*>(LocalHostRace()) != nullptr; }
bool IsEasyRace() {
    const QZSimulation::AbstractRace* local = LocalHostRace();
    return local != nullptr && local->IsEasyRace;
}

// The number is written as given, so Numbered("Driver", 1, "Name") makes "Driver1Name". Most
// callers pass index + 1, but the "PowerTeam" and "RivalBot" keys pass the zero-based index
// itself.
std::string Numbered(std::string_view head, int32_t number, std::string_view tail = {}) {
    std::string key(head);
    key += std::to_string(number);
    key += tail;
    return key;
}

// Open leaves the switch and shares the last return with a value outside the listed ones, so the
// result is never empty.
std::string_view DifficultyName(QZSimulation::FeatureRaceDifficultyType difficulty) {
    switch (difficulty) {
        case QZSimulation::FeatureRaceDifficultyType::Junior: return "Junior";
        case QZSimulation::FeatureRaceDifficultyType::Challenger: return "Challenger";
        case QZSimulation::FeatureRaceDifficultyType::Contender: return "Contender";
        case QZSimulation::FeatureRaceDifficultyType::Champion: return "Champion";
        case QZSimulation::FeatureRaceDifficultyType::Open: break;
    }
    return "Open";
}

// A value × 100 rounded to the nearest whole number, halves to even, as a float.
float Percent(float value) { return std::nearbyint(value * 100.0f); }

// "{tag}_{rarity}_{season}" of a driver card the card manager knows; empty otherwise.
std::string TagRarity(const CardIdentifier& driver) {
    CardManager* cards = GameCards();
    // The GUID is checked before the lookup, so an empty driver slot never reaches the card
    // manager and ends as empty text.
    const std::shared_ptr<DriverCard> card = cards != nullptr && !driver.Guid.empty() ? cards->GetDriverCard(driver.Guid, 1) : nullptr;
    if (!card) return {};
    return card->TagName + "_" + RarityName(card->CardRarity) + "_" + std::to_string(card->Season);
}

// Index 0 is the first driver and any other value gives the second. The reference points into the
// loadout passed in, so that loadout must outlive it.
const CardIdentifier& DriverOf(const TeamLoadoutData& loadout, int32_t driverIndex) {
    return driverIndex == 0 ? loadout.m_driver1Component : loadout.m_driver2Component;
}

// Gives a copy of the team's loadout, so the result stays valid whatever becomes of the team
// entry. No team data and no entry for this team both give nullopt, and callers then leave out
// keys or send a default.
std::optional<TeamLoadoutData> LoadoutOf(const ClientRace& race, Team team) {
    const auto& teams = race.TeamsData();
    const auto entry = teams ? teams->TryGetTeam(team) : nullptr;
    if (!entry) return std::nullopt;
    return entry->LoadoutData;
}

std::optional<CarStats> StatsOf(const ClientRace& race, Team team) {
    const auto& teams = race.TeamsData();
    const auto entry = teams ? teams->TryGetTeam(team) : nullptr;
    if (!entry) return std::nullopt;
    return entry->GetCarStats();
}

// The six components' unbuffed power, each counted as a card of those stats would be; drivers
// do not count.
int32_t CarTotalPowerLevelUnbuffed(const CarStats& stats) {
    int32_t total = 0;
    // Five of the stats are added as they are. The pit stop is held as a time, so it is turned
    // into a level first. A part with 5, 4, 3, 2 and 0 and a pit stop level of 6 adds 20.
    for (const ComponentStats* part : {&stats.m_frontWing, &stats.m_rearWing, &stats.m_suspension, &stats.m_engine, &stats.m_gearbox, &stats.m_brakes})
        total += part->Speed + part->Cornering + part->PowerUnit + part->Qualifying + part->DRS + CalculatePitStopLevel(part->PitStopTime);
    return total;
}

// The six equipped components' GUIDs, then their levels, after the prefix.
void AddLoadout(AnalyticsPayload& payload, const TeamLoadoutData& loadout, std::string_view prefix) {
    // One table serves both loops, so a GUID key and its level key always have the same stem. With
    // the prefix "Rival" the gearbox gives "RivalEquippedGearbox" and "RivalEquippedGearboxLevel";
    // the player's keys have an empty prefix. The pointers refer to the caller's loadout and are
    // used only during this call.
    const std::pair<const char*, const CardIdentifier*> parts[] = {
        {"EquippedRearWing", &loadout.m_rearWingComponent}, {"EquippedGearbox", &loadout.m_gearboxComponent},
        {"EquippedBrakes", &loadout.m_brakesComponent},     {"EquippedEngine", &loadout.m_engineComponent},
        {"EquippedSuspension", &loadout.m_suspensionComponent}, {"EquippedFrontWing", &loadout.m_frontWingComponent}};
    for (const auto& [name, card] : parts) payload.Add(std::string(prefix) + name, card->Guid);
    for (const auto& [name, card] : parts) payload.Add(std::string(prefix) + name + "Level", card->Level);
}

void AddTrackData(AnalyticsPayload& payload, const ServerTrackData* track) {
    if (track == nullptr) return;
    payload.Add("StrongStatA", track->strongStatA)
        .Add("StrongStatB", track->strongStatB)
        .Add("StrongStatBalance", std::to_string(track->strongStatBalance))
        .Add("CorneringXSpeed", std::to_string(track->corneringXSpeed));
}

// Joins two sources: name, level and tag come from the loadout, while boost, battery and tyres
// come from the live car. A missing car doesn't drop keys; its values fall back to empty text, 0
// or the None tyre, so the set of keys stays the same.
void AddPlayerCar(AnalyticsPayload& payload, const ClientRace& race, const TeamLoadoutData& loadout, int32_t driverIndex) {
    const ClientCar* car = race.Cars.GetLocalPlayerCar(driverIndex);
    const int32_t n = driverIndex + 1;
    const CardIdentifier& driver = DriverOf(loadout, driverIndex);
    payload.Add(Numbered("Driver", n, "Name"), driver.Guid);
    payload.Add(Numbered("Driver", n, "Level"), driver.Level);
    payload.Add(Numbered("Driver", n, "TagRarity"), TagRarity(driver));
    payload.Add(Numbered("Driver", n, "BoostName"), car != nullptr && car->DoesHaveBoost() ? car->BoostGuid() : std::string());
    payload.Add(Numbered("Driver", n, "BoostsConsumed"), car != nullptr && car->Boost ? car->Boost->Used() : 0);
    // The battery and the tyre condition go out as whole percentages: 0.874 becomes 87.
    payload.Add(Numbered("Driver", n, "PowerLevel"), car != nullptr ? Percent(car->PowerUnitBattery) : 0.0f);
    payload.Add(Numbered("Driver", n, "TyreLevel"), car != nullptr ? Percent(car->TyreCondition) : 0.0f);
    payload.Add(Numbered("Driver", n, "StartingTyres"), ToString(car != nullptr ? car->StartingTyres() : ETyreType::None));
}

// Takes no race because only what the loadout knows is sent for a rival driver. The live values
// that AddPlayerCar reports have no rival counterpart here.
void AddRivalCar(AnalyticsPayload& payload, const TeamLoadoutData& loadout, int32_t driverIndex) {
    const int32_t n = driverIndex + 1;
    const CardIdentifier& driver = DriverOf(loadout, driverIndex);
    payload.Add(Numbered("RivalDriver", n, "Name"), driver.Guid);
    payload.Add(Numbered("RivalDriver", n, "Level"), driver.Level);
    payload.Add(Numbered("RivalDriver", n, "TagRarity"), TagRarity(driver));
}

// The racing team's car stats: the car's levels, then each driver's.
void AddTeamStats(AnalyticsPayload& payload, const CarStats& stats, std::string_view prefix) {
    // The prefix is copied into a string because a string_view can't be joined to text with +.
    const std::string head(prefix);
    // The pit stop is sent here as the time itself, unlike in CarTotalPowerLevelUnbuffed, which
    // counts its level. The two figures can't be compared directly.
    payload.Add(head + "CarSPD", stats.GetCarSpeedLevel())
        .Add(head + "CarCOR", stats.GetCarCorneringLevel())
        .Add(head + "CarPOW", stats.GetCarPowerUnitLevel())
        .Add(head + "CarQLF", stats.GetCarQualifyingLevel())
        .Add(head + "CarDRS", stats.GetCarDrsLevel())
        .Add(head + "CarPIT", stats.PitStopTime());
    for (int32_t driver = 0; driver < 2; ++driver) {
        const DriverStats& d = driver == 0 ? stats.m_driver1 : stats.m_driver2;
        // Drivers count from 0 in code and from 1 in keys, so with the prefix "Player" the first
        // one's overtaking is "PlayerDriver1OVR".
        const std::string key = head + "Driver" + std::to_string(driver + 1);
        payload.Add(key + "OVR", d.Overtaking)
            .Add(key + "BLC", d.Blocking)
            .Add(key + "QLF", d.Qualifying)
            .Add(key + "TYR", d.TyreUse)
            .Add(key + "RST", d.RaceStart);
    }
}

// The lower and the higher qualifying rank of two cars (-1 for a missing car).
std::pair<int32_t, int32_t> Ordered(int32_t a, int32_t b) { return {std::min(a, b), std::max(a, b)}; }

// Turns a missing car into -1 so that callers can pass a null car straight in. Ordered treats that
// -1 as the lowest number, so a missing car comes first there: -1 and 7 stay in that order.
int32_t QualifyingRankOf(const ClientCar* car) { return car != nullptr ? car->QualifyingRank() : -1; }
int32_t RaceStartOf(const ClientCar* car) { return car != nullptr ? car->RaceStartIndex : -1; }

// The keys come in three groups with separate conditions. The port needs only the matchmaking
// manager, the large middle block needs a race whose track is loaded, and the rival's medals need
// the race-ready message. An event sent before the track is up therefore still carries the parts
// it can.
void AddRacePayload(AnalyticsPayload& payload) {
    kiln::ProfilerSample sample(ProfileMarkers::AddRacePayload());
    ClientRace* race = GameRace();
    MatchMakingManager* matchmaking = Matchmaking();
    // This must stay ahead of the first Add: a debug race on the local host then leaves the
    // payload exactly as it came in. A live race has no local host race and passes.
    if (const QZSimulation::AbstractRace* local = LocalHostRace(); local != nullptr && local->IsDebugRace()) return;
    // The frame rate since the race started (the collector's window), first.
    if (const Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->AddFrameRate(payload);
    if (matchmaking != nullptr) payload.Add("Port", matchmaking->MostRecentUDPPort);
    // There may be no current request even when the manager exists, so each later use tests the
    // pointer again.
    const MatchMakingManager::MatchRequest* request = matchmaking != nullptr ? matchmaking->CurrentMatchRequest() : nullptr;
    const bool trackLoaded = race != nullptr && race->Track() != nullptr;
    if (trackLoaded) {
        // Besides choosing keys, this flag proves that request is not null, which the Difficulty
        // line relies on when it reads the request.
        const bool featureRace = request != nullptr && request->FeatureRace.has_value();
        // Both answers are kept because they are used again further down, for the opponent type
        // and for leaving out the rival's team score.
        const bool firstRun = IsFirstRunRace();
        const bool easy = IsEasyRace();
        if (featureRace) payload.Add("Difficulty", std::string(DifficultyName(request->FeatureRaceDifficulty)));
        // The order of the tests decides. A feature race is "QZMoments" even if the local host has
        // a race; a local race that is both first-run and easy is "FTUE"; a live race that is not
        // a feature race stays "Normal".
        std::string raceType = "Normal";
        if (featureRace) {
            raceType = "QZMoments";
        } else if (LocalHostRace() != nullptr) {
            raceType = firstRun ? "FTUE" : easy ? "Easy" : "Normal";
        }
        payload.Add("RaceType", std::move(raceType));
        payload.Add("RaceMode", ToString(race->GetRaceMode()));
        // The name comes from the match request, not from the loaded track. If the request, its
        // track data or the palette is missing, the key is still sent, with empty text.
        payload.Add("Track", request != nullptr && request->TrackData && request->TrackData->Palette
                                 ? request->TrackData->Palette->AnalyticsTrackName()
                                 : std::string());
        const ClientCar* player0 = race->Cars.GetLocalPlayerCar(0);
        const ClientCar* player1 = race->Cars.GetLocalPlayerCar(1);
        // These two keys are sorted by rank and don't say which driver holds which place. Ranks 7
        // and 3 give Starter1Position 3 and Starter2Position 7; the StarterPlayer keys further
        // down keep the drivers' own order, 7 and 3.
        const auto [starter1, starter2] = Ordered(QualifyingRankOf(player0), QualifyingRankOf(player1));
        payload.Add("Starter1Position", starter1).Add("Starter2Position", starter2);
        const Save* save = GameSave();
        // Sent as text so that a missing save ("None") can be told from series 0.
        payload.Add("Series", save != nullptr ? std::to_string(save->GetCurrentSeries()) : std::string("None"));
        payload.Add("NumberPitstop", race->NumPitStops)
            .Add("NumberAdvice", race->NumAdviceTaken)
            .Add("NumberStrategy", race->NumStrategyChanges)
            .Add("NumberWeather", race->NumWeatherChanges);
        // Counts the player's cars that finished without retiring, so EndCondition runs from 0 to
        // 2. One car home and one retired gives 1.
        int32_t finished = 0;
        for (const ClientCar* car : {player0, player1})
            if (car != nullptr && car->FinishedRace() && !car->Retired()) ++finished;
        payload.Add("EndCondition", finished);
        // Passing null is fine here: AddTrackData then adds none of its keys.
        AddTrackData(payload, request != nullptr && request->TrackData ? request->TrackData->ServerTrackData.get() : nullptr);
        // Read once and shared by the equipped parts, the player's team score and the driver keys
        // below, so all of them describe the same loadout.
        const std::optional<TeamLoadoutData> playerLoadout = LoadoutOf(*race, Team::Player);
        if (playerLoadout) AddLoadout(payload, *playerLoadout, "");
        payload.Add("PlayerTeamIndex", race->PlayerTeamIndex());
        Quarn::Core::UDP::SessionInfo* session = matchmaking != nullptr ? matchmaking->GetSessionInfo() : nullptr;
        payload.Add("SessionID", session != nullptr ? std::to_string(static_cast<int32_t>(session->sessionID)) : std::string("None"));
        // First-run and easy races report a bot whatever OpponentIsBot says. The three conditions
        // are joined before the choice between the two words is made.
        payload.Add("OpponentType", race->OpponentIsBot || firstRun || easy ? "Bot" : "Human");
        payload.Add("WinStreak", save != nullptr ? save->m_winStreak : 0);
        payload.Add("TotalFinishers", race->TotalCarsActive);
        const std::shared_ptr<PlayerProfile> playerProfile = Game::PlayerProfile();
        const std::shared_ptr<PlayerProfile> rivalProfile = Game::RivalProfile();
        const CardManager* cards = GameCards();
        // A missing profile gives 0 or false instead of dropping the key, so a 0 here can also
        // mean that the profile was not there.
        payload.Add("RivalFlags", rivalProfile ? rivalProfile->FlagCount : 0)
            .Add("PlayerMaxFlags", playerProfile ? playerProfile->HighestFlagCount : 0)
            .Add("RivalMaxFlags", rivalProfile ? rivalProfile->HighestFlagCount : 0)
            .Add("PlayerTeamScore", playerLoadout && cards != nullptr ? LoadoutManager::GetPowerLevelUnbuffed(*playerLoadout, *cards) : int64_t{0})
            .Add("RivalGoldenUsername", rivalProfile != nullptr && rivalProfile->HasCurrentPremiumPitPass)
            .Add("PlayerMaxTeamScore", static_cast<int32_t>(cards != nullptr ? race_weekend_screens::BestPossibleLoadoutPowerUnbuffed(*cards) : 0));
        const SessionState* state = Game::BackendSessionState();
        payload.Add("PlayerRacePoints", state != nullptr ? state->RacePoints : 0);
        // Without a team these keys are left out, not sent as false. The key names differ from the
        // fields behind them: "PlayerTrackLoaded" reports m_readyToStartQualifying, so a change to
        // that field's meaning changes the event too.
        if (const auto team = race->PlayerTeam()) {
            payload.Add("PlayerTrackLoaded", team->m_readyToStartQualifying)
                .Add("PlayerFinishedQualifyingAnim", team->m_readyToStartQualifyingCountdown)
                .Add("PlayerReadiedUp", team->m_qualifyingReadiedUp);
        }
        if (const auto rival = race->RivalTeam()) {
            // A first-run race leaves out only the rival's team score; the readiness keys below
            // are still sent.
            if (!firstRun) {
                const std::optional<TeamLoadoutData> rivalLoadout = LoadoutOf(*race, Team::Rival);
                payload.Add("RivalTeamScore", rivalLoadout && cards != nullptr ? LoadoutManager::GetPowerLevelUnbuffed(*rivalLoadout, *cards) : int64_t{0});
            }
            payload.Add("RivalTrackLoaded", rival->m_readyToStartQualifying)
                .Add("RivalFinishedQualifyingAnim", rival->m_readyToStartQualifyingCountdown)
                .Add("RivalReadiedUp", rival->m_qualifyingReadiedUp);
        }
        payload.Add("LastQualifyingCountdown", race->LastQualifyingCountdown);
        payload.Add("RaceTime", race->RaceTime);
        // A car counts when it has a boost whose GUID text differs from that of a default-built
        // Guid. With two player cars the result is 0, 1 or 2.
        int32_t boosts = 0;
        for (const ClientCar* car : {player0, player1})
            if (car != nullptr && car->DoesHaveBoost() && car->BoostGuid() != base::Guid().ToString()) ++boosts;
        payload.Add("NumBoosts", boosts);

        // Team power: the player's and the rival's racing teams by name, the others by their
        // place among the race's teams.
        const int32_t season = state != nullptr ? state->UserSeason : 0;
        if (const auto& teams = race->TeamsData()) {
            const auto entries = teams->AllTeams();
            // The index moves on past empty slots and past the player's and rival's teams, so the
            // "PowerTeam" numbers can have gaps. With the player at 0 and the rival at 2 in a list
            // of five, the keys use 1, 3 and 4.
            for (std::size_t t = 0; t < entries.size(); ++t) {
                if (!entries[t]) continue;
                const CarStats stats = entries[t]->GetCarStats();
                const int32_t components = CarTotalPowerLevelUnbuffed(stats), drivers = stats.GetDriversPowerLevel();
                if (entries[t]->TeamType == Team::Player) {
                    payload.Add("PlayerTeamYear", season).Add("PlayerTotalComponentStats", components).Add("PowerLevelDrivers", drivers);
                } else if (entries[t]->TeamType == Team::Rival) {
                    // A rival entry in a race that has no rival is skipped altogether; it must not
                    // turn up among the numbered teams either.
                    if (!race->HasRival()) continue;
                    payload.Add("RivalTeamYear", season).Add("RivalTotalComponentStats", components).Add("PowerRivalDrivers", drivers);
                } else {
                    payload.Add(Numbered("PowerTeam", static_cast<int32_t>(t), "Components"), components)
                        .Add(Numbered("PowerTeam", static_cast<int32_t>(t), "Drivers"), drivers);
                }
            }
        }

        // The driver names come from the loadout, so without one no "Driver1" or "Driver2" key of
        // this group is sent, even if the cars exist.
        if (playerLoadout) {
            AddPlayerCar(payload, *race, *playerLoadout, 0);
            AddPlayerCar(payload, *race, *playerLoadout, 1);
        }
        // "PlayerDriver1RST" from these stats is the driver's race start stat.
        // "PlayerDriver1RSTBonusPosition", added below, is the car's RaceStartIndex, so the two
        // similar keys must be kept apart.
        if (const std::optional<CarStats> stats = StatsOf(*race, Team::Player)) AddTeamStats(payload, *stats, "Player");
        if (const std::optional<CarStats> stats = StatsOf(*race, Team::Rival); stats && race->HasRival())
            AddTeamStats(payload, *stats, "Rival");
        // A smoother can exist without being in use, so both are checked; otherwise its figures
        // would be sent for a race it had no part in.
        if (const auto* smoother = race->GetTickSmoother(); smoother != nullptr && race->IsUsingTickSmoother()) {
            payload.Add("TickSmootherJitter", smoother->Jitter()).Add("PredictionRate", smoother->Gaps());
        }
        payload.Add("StarterPlayer1Position", QualifyingRankOf(player0))
            .Add("StarterPlayer2Position", QualifyingRankOf(player1))
            .Add("PlayerDriver1RSTBonusPosition", RaceStartOf(player0))
            .Add("PlayerDriver2RSTBonusPosition", RaceStartOf(player1));
        // HasRival covers the whole group, while the loadout has its own test inside. Positions
        // and the team index are therefore sent even when the rival's loadout is not known.
        if (race->HasRival()) {
            const ClientCar* rival0 = race->Cars.GetRivalCar(0);
            const ClientCar* rival1 = race->Cars.GetRivalCar(1);
            payload.Add("StarterRival1Position", QualifyingRankOf(rival0))
                .Add("StarterRival2Position", QualifyingRankOf(rival1))
                .Add("RivalDriver1RSTBonusPosition", RaceStartOf(rival0))
                .Add("RivalDriver2RSTBonusPosition", RaceStartOf(rival1))
                .Add("RivalTeamIndex", race->RivalTeamIndex);
            if (const std::optional<TeamLoadoutData> rivalLoadout = LoadoutOf(*race, Team::Rival)) {
                AddRivalCar(payload, *rivalLoadout, 0);
                AddRivalCar(payload, *rivalLoadout, 1);
                AddLoadout(payload, *rivalLoadout, "Rival");
            }
        }
        Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector();
        // The raceComplete hook stores RaceEndReason before it calls RaceComplete, so the text is
        // in place when that event asks for this payload. Without a collector the state is empty
        // text.
        payload.Add("MinimisedDuringRace", collector != nullptr && collector->PausedDuringRace)
            .Add("EndState", collector != nullptr ? collector->RaceEndReason : std::string())
            .Add("MatchID", race->MatchID)
            .Add("ChatsBanned", race->EverBannedFromChat)
            .Add("ChatsUsed", race->GetEmoteManager().GetEmotesUsed())
            .Add("TotalLapCount", race->LapCount);
        for (int32_t driver = 0; driver < 2; ++driver) {
            // The argument is the driver's place in the team, 0 or 1. GetDriverDrsStats, used
            // further down, takes the car's index in the race instead.
            const QZSimulation::CarOvertakeStats stats = race->GetDriverFeedback(driver);
            const int32_t n = driver + 1;
            payload.Add(Numbered("PlayerDriver", n, "SuccessfulOvertakes"), stats.OvertakeSuccess)
                .Add(Numbered("PlayerDriver", n, "FailedOvertakes"), stats.OvertakeFail)
                .Add(Numbered("PlayerDriver", n, "SuccessfulDefences"), stats.DefenseSuccess)
                .Add(Numbered("PlayerDriver", n, "FailedDefences"), stats.DefenseFail);
        }
    }
    // The rival's three recent medals, as the player's own are shown in the standard payload.
    if (matchmaking != nullptr && matchmaking->RaceReadyMessage) {
        const auto* medals = dynamic_cast<const MedalManager*>(Game::MedalManager());
        const auto& rival = matchmaking->RaceReadyMessage->Rival.PlayerMedalData;
        // The medal data is optional, so it is passed as a pointer, null when the rival sent none.
        // Without a medal manager the list is simply empty.
        const auto recent = medals != nullptr ? medals->GetRivalRecentMedalList(rival ? &*rival : nullptr, Game::ServerTime())
                                              : std::vector<std::optional<MedalDataItem>>{};
        // All three keys are always sent here. A list with one medal fills RivalMedal1 and leaves
        // RivalMedal2 and RivalMedal3 as empty text; the size check keeps the index inside a
        // shorter list.
        for (std::size_t i = 0; i < 3; ++i)
            payload.Add(Numbered("RivalMedal", static_cast<int32_t>(i) + 1),
                        i < recent.size() ? Quarn::Analytics::RecentMedalText(MedalFactsOf(recent[i])) : std::string());
    }
}

// A car's finishing position: its server result's finish rank when the server sent one, else
// its race rank; -1 for a missing car.
int32_t FinalPositionOf(const ClientRace& race, const ClientCar* car) {
    if (car == nullptr) return -1;
    QZSimulation::Messages::CarRaceResultRecord record;
    // A finish message alone is not enough: if it holds no result for this car, the race rank
    // below is used. The record is read only after the lookup has succeeded.
    if (race.RaceFinished && race.RaceFinished->TryGetCarRaceResult(car->CarIndex(), record)) return record.CarFinishRank;
    return car->RaceRank();
}

// Lists the tyres by number in the order the car holds them: 2, 2, 1 becomes "2,2,1". A missing
// car and a car with no tyres listed both give empty text.
std::string TyresOf(const ClientCar* car) {
    if (car == nullptr) return {};
    std::string text;
    for (const int32_t tyre : car->RaceTyres) {
        if (!text.empty()) text += ',';
        text += std::to_string(tyre);
    }
    return text;
}

// The flag to read is passed as a pointer to member, so one function serves all four joined and
// forfeited keys. "None" means the race has no finish message, which is not the same as "False".
std::string TrueFalseNone(const ClientRace& race, bool QZSimulation::Messages::RaceFinished::*flag) {
    if (!race.RaceFinished) return "None";
    return (*race.RaceFinished).*flag ? "True" : "False";
}

// Scores are unsigned bytes, 0 to 255, so -1 can't be mistaken for a real one. It stands for no
// message, no score list, a negative index or an index past the end: with ten scores, index 10
// gives -1.
int32_t SimScoreOf(const ClientRace& race, int32_t teamIndex) {
    if (!race.RaceFinished || !race.RaceFinished->teamScores || teamIndex < 0) return -1;
    const std::vector<uint8_t>& scores = *race.RaceFinished->teamScores;
    return static_cast<size_t>(teamIndex) < scores.size() ? scores[static_cast<size_t>(teamIndex)] : -1;
}

void AddSafetyCar(AnalyticsPayload& payload, const ClientRace& race) {
    const QZSimulation::SafetyCarAnalytics& safety = race.RaceSafetyCarAnalytics();
    payload.Add("SafetyCarAppearances", safety.Count).Add("SafetyCarTimeElapsed", safety.TotalTime);
    // Laps are numbered by appearance from 1, so starting laps 4 and 11 give
    // "SafetyCarAppearance1Lap" = 4 and "SafetyCarAppearance2Lap" = 11.
    for (size_t i = 0; i < safety.AllSafetyCarsStartingLaps.size(); ++i)
        payload.Add(Numbered("SafetyCarAppearance", static_cast<int32_t>(i + 1), "Lap"), safety.AllSafetyCarsStartingLaps[i]);
    // With no safety car the text is "None", so a "0" says that the safety car did come out and
    // the car made no counted stop.
    auto pits = [&](int32_t count) { return safety.Count > 0 ? std::to_string(count) : std::string("None"); };
    payload.Add("SafetyCarPlayer1Pit", pits(safety.PlayerCarPitCount[0]))
        .Add("SafetyCarPlayer2Pit", pits(safety.PlayerCarPitCount[1]))
        .Add("SafetyCarRival1Pit", pits(safety.RivalCarPitCount[0]))
        .Add("SafetyCarRival2Pit", pits(safety.RivalCarPitCount[1]));
    // The laps of both player cars go into one list, so the mean weighs every lap equally and is
    // not a mean of two means. Laps of 90 and 92 for one car and 94 for the other give a mean of
    // 92, fastest 90 and slowest 94.
    std::vector<float> laps;
    for (int32_t driver = 0; driver < 2; ++driver)
        if (const ClientCar* car = race.Cars.GetLocalPlayerCar(driver)) {
            const std::vector<float> own = car->AllLaptimes();
            laps.insert(laps.end(), own.begin(), own.end());
        }
    float mean = 0.0f, fastest = 0.0f, slowest = 0.0f;
    // An empty list must not get in here: the mean would divide by zero and min_element would
    // return the end iterator, which can't be read. All three values then stay 0.
    if (!laps.empty()) {
        float sum = 0.0f;
        for (const float lap : laps) sum += lap;
        mean = sum / static_cast<float>(laps.size());
        fastest = *std::min_element(laps.begin(), laps.end());
        slowest = *std::max_element(laps.begin(), laps.end());
    }
    payload.Add("PlayerAverageLapTime", mean).Add("PlayerFastestLapTime", fastest).Add("PlayerSlowestLapTime", slowest);
    const float length = race.Track() && race.Track()->Layout() ? race.Track()->Layout()->TrackDistance : 0.0f;
    payload.Add("TrackLength", length).Add("SafetyModeTravelDistance", safety.TotalDistance);
}

// Takes two steps: the car's index picks an entry in the rules' grade list, and that entry is the
// grade. With grades {0, 1, 1, 2}, index 3 gives grade 2. Missing rules and an index or a grade
// out of range all end as "Unknown".
std::string RaceStartText(const GameRules* rules, const ClientCar& car) {
    if (rules == nullptr) return "Unknown";
    const std::vector<int32_t>& grades = rules->RaceStartSettings.RaceStartGrades;
    if (car.RaceStartIndex < 0 || static_cast<size_t>(car.RaceStartIndex) >= grades.size()) return "Unknown";
    const int32_t grade = grades[static_cast<size_t>(car.RaceStartIndex)];
    // Poor is taken as the highest grade. A grade added after it in the enumeration would be
    // reported as "Unknown" until this bound is moved.
    if (grade < 0 || grade > static_cast<int32_t>(RaceStartGrade::Poor)) return "Unknown";
    return ToString(static_cast<RaceStartGrade>(grade));
}

// Used both as a reader of its own and as a step of AddRaceCompleteKeys, so it fetches the race
// itself and tests for null again.
void AddRaceStarts(AnalyticsPayload& payload) {
    const ClientRace* race = GameRace();
    if (race == nullptr || !race->Rules()) return;
    // The key's number comes from the car's own DriverIndex, not from the order of the calls
    // below. Driver 0 of the rival gives "RivalDriver1RaceStartOutput". A missing car adds
    // nothing.
    auto add = [&](const ClientCar* car, std::string_view prefix) {
        if (car == nullptr) return;
        payload.Add(std::string(prefix) + "Driver" + std::to_string(car->DriverIndex() + 1) + "RaceStartOutput",
                    RaceStartText(race->Rules().get(), *car));
    };
    add(race->Cars.GetLocalPlayerCar(0), "");
    add(race->Cars.GetLocalPlayerCar(1), "");
    if (race->HasRival()) {
        add(race->Cars.GetRivalCar(0), "Rival");
        add(race->Cars.GetRivalCar(1), "Rival");
    }
}

// The cool-down length (ms) the local race host's car last took; 0 when no local race runs.
float DrsCooldownMilliseconds(const ClientRace& race, const ClientCar& car) {
    if (!race.LocalRaceHostRunning || race.LocalRaceHostCars == nullptr) return 0.0f;
    const auto& hostCars = race.LocalRaceHostCars->FastServerCars();
    const auto index = static_cast<std::size_t>(car.CarIndex());
    // The sign is tested on the original value because a negative index turns into a huge one when
    // cast. An empty slot in the host's list also gives 0, so 0 is not proof that no local race
    // runs.
    if (car.CarIndex() < 0 || index >= hostCars.size() || hostCars[index] == nullptr) return 0.0f;
    // The value is multiplied by 1000, so a CooldownMax of 0.25 is reported as 250.
    return hostCars[index]->DrsTimers.CooldownMax * 1000.0f;
}

// Whether the player's DRS is locked and whether it is disabled: locked when the lowest series of
// the player's DRS rear wings lies beyond the next series (no DRS rear wing: not by that test) or
// the player owns a DRS component of the session's season; disabled when he owns one and the
// equipped rear wing has no DRS.
void AddDrsLock(AnalyticsPayload& payload, const ClientRace& race) {
    CardManager* cards = GameCards();
    const Save* save = GameSave();
    const SessionState* state = Game::BackendSessionState();
    const int32_t highest = save != nullptr ? save->GetCurrentSeries() : 0;
    const int32_t season = state != nullptr ? state->UserSeason : 0;
    // Left empty until a rear wing with DRS is found, so that owning none is not confused with
    // owning one from series 0.
    std::optional<int32_t> lowestDrsSeries;
    bool ownsSeasonDrs = false;
    if (cards != nullptr) {
        for (const std::shared_ptr<ComponentCard>& card : cards->GetOwnedComponents()) {
            // Cards without DRS drop out before both tests below, so neither the lowest series nor
            // the season check ever sees them.
            if (!card || card->DrsUnbuffed() <= 0) continue;
            // The first wing found starts the minimum with its own series: wings of series 7 and
            // then 4 give 7, then 4.
            if (card->ComponentType() == ComponentCard::CarpartType::RearWing)
                lowestDrsSeries = std::min(lowestDrsSeries.value_or(card->Series), card->Series);
            // Unlike the series test above, this one accepts a DRS component of any type, not only
            // a rear wing.
            if (card->Season == season) ownsSeasonDrs = true;
        }
    }
    const std::optional<TeamLoadoutData> loadout = LoadoutOf(race, Team::Player);
    // An empty GUID, a missing loadout or a missing card manager all leave this null, which then
    // counts as equipped without DRS.
    const std::shared_ptr<ComponentCard> rearWing =
        cards != nullptr && loadout && !loadout->m_rearWingComponent.Guid.empty() ? cards->GetComponentCard(loadout->m_rearWingComponent.Guid, 1)
                                                                                 : nullptr;
    const bool equippedHasDrs = rearWing && rearWing->DrsUnbuffed() > 0;
    // The comparison is strict, so a wing from the very next series doesn't lock. At series 4, a
    // lowest wing of series 5 gives 5 < 5, false, while series 6 gives 5 < 6, true. A season DRS
    // component locks on its own.
    const bool locked = (lowestDrsSeries && highest + 1 < *lowestDrsSeries) || ownsSeasonDrs;
    payload.Add("PlayerDRSLocked", locked ? "1" : "0").Add("PlayerDRSDisabled", ownsSeasonDrs && !equippedHasDrs ? "1" : "0");
}

// The DRS keys of the race's cars: the lock, the player cars' cool-down and state counts, the
// equipped rear wing, the DRS boosts, and the rival cars' cool-down and summed counts.
void AddDrs(AnalyticsPayload& payload) {
    const ClientRace* race = GameRace();
    if (race == nullptr) return;
    AddDrsLock(payload, *race);
    for (int32_t driver = 0; driver < 2; ++driver) {
        const ClientCar* car = race->Cars.GetLocalPlayerCar(driver);
        if (car == nullptr) continue;
        // The lookup goes by the car's index in the race, not by the driver number that the loop
        // counts and the keys show.
        const QZSimulation::CarDrsStats stats = race->GetDriverDrsStats(car->CarIndex());
        const int32_t n = driver + 1;
        // There is one cool-down key for both player cars, taken from the first car that exists.
        // The Contains test keeps the second car from adding it again, yet lets that car supply it
        // when the first is missing.
        if (!payload.Contains("PlayerDRSCooldownTime")) payload.Add("PlayerDRSCooldownTime", DrsCooldownMilliseconds(*race, *car));
        payload.Add(Numbered("Player", n, "DRSCooldown"), stats.DrsCooldownCount)
            .Add(Numbered("Player", n, "DRSReady"), stats.DrsReadyCount)
            .Add(Numbered("Player", n, "DRSActive"), stats.DrsActiveCount)
            .Add(Numbered("Player", n, "DRSDisabled"), stats.DrsDisabledCount);
    }
    const std::optional<TeamLoadoutData> loadout = LoadoutOf(*race, Team::Player);
    payload.Add("DRSCarComponentID1", loadout ? loadout->m_rearWingComponent.Guid : std::string()).Add("DRSCarComponentID2", "N/A");
    for (int32_t driver = 0; driver < 2; ++driver) {
        const ClientCar* car = race->Cars.GetLocalPlayerCar(driver);
        // The flag also proves that the car and its boost exist, which the two choices below
        // depend on. A boost without a DRS modifier is reported like no boost at all: "N/A" and
        // "0".
        const bool drsBoost = car != nullptr && car->Boost && car->Boost->DrsModifier > 0.0f;
        const int32_t n = driver + 1;
        payload.Add(Numbered("DRSDriver", n, "BoostName"), drsBoost ? car->BoostGuid() : std::string("N/A"))
            .Add(Numbered("DRSDriver", n, "BoostsConsumed"), drsBoost ? std::to_string(car->Boost->Used()) : std::string("0"));
    }
    // All that follows is for the rival only. Keys that every race should carry must be added
    // above this return.
    if (!race->HasRival()) return;
    const ClientCar* rival0 = race->Cars.GetRivalCar(0);
    // Only the rival's first car is asked for the time, while the counts below add up both cars.
    payload.Add("RivalDRSCooldownTime", rival0 != nullptr ? DrsCooldownMilliseconds(*race, *rival0) : 0.0f);
    QZSimulation::CarDrsStats sum;
    for (int32_t driver = 0; driver < 2; ++driver)
        if (const ClientCar* car = race->Cars.GetRivalCar(driver)) {
            const QZSimulation::CarDrsStats stats = race->GetDriverDrsStats(car->CarIndex());
            // The disabled count is not summed because no rival key reports it. Two cars with 3
            // and 2 cool-downs give 5.
            sum.DrsCooldownCount += stats.DrsCooldownCount;
            sum.DrsReadyCount += stats.DrsReadyCount;
            sum.DrsActiveCount += stats.DrsActiveCount;
        }
    payload.Add("RivalDRSCooldown", sum.DrsCooldownCount).Add("RivalDRSReady", sum.DrsReadyCount).Add("RivalDRSActive", sum.DrsActiveCount);
}

// The result parameter has no name because it is not read. The outcome is reported from two other
// sources: the server's finish message in the "Sim" keys and the client's own race in
// RaceWonClient and the scores.
void AddRaceCompleteKeys(AnalyticsPayload& payload, Quarn::Analytics::RaceResult) {
    ClientRace* race = GameRace();
    if (race == nullptr) return;
    const int32_t playerTeam = race->PlayerTeamIndex();
    // Compares the message's winner with the player's team index. Without a finish message the
    // answer is "None", so a missing result doesn't look like a lost race.
    payload.Add("RaceWonSim", race->RaceFinished ? (race->RaceFinished->Winner == playerTeam ? "True" : "False") : "None");
    payload.Add("Player0Joined", TrueFalseNone(*race, &QZSimulation::Messages::RaceFinished::player0JoinedMatch))
        .Add("Player0Forfeited", TrueFalseNone(*race, &QZSimulation::Messages::RaceFinished::player0Forfeited))
        .Add("Player1Joined", TrueFalseNone(*race, &QZSimulation::Messages::RaceFinished::player1JoinedMatch))
        .Add("Player1Forfeited", TrueFalseNone(*race, &QZSimulation::Messages::RaceFinished::player1Forfeited));
    payload.Add("TimeElapsed", race->RaceTime);
    const ClientCar* player0 = race->Cars.GetLocalPlayerCar(0);
    const ClientCar* player1 = race->Cars.GetLocalPlayerCar(1);
    // Without a rival both pointers stay null, and that carries through below: the rival's final
    // positions become -1 and the bot buff loop adds nothing.
    const ClientCar* rival0 = race->HasRival() ? race->Cars.GetRivalCar(0) : nullptr;
    const ClientCar* rival1 = race->HasRival() ? race->Cars.GetRivalCar(1) : nullptr;
    // The better (smaller) position first; a missing car (-1) goes last.
    auto ordered = [](int32_t a, int32_t b) {
        // Positions 5 and 2 become 2 and 5, and -1 and 4 become 4 and -1. Ordered would put the -1
        // first, so the two can't be exchanged. If both are -1 the swap changes nothing.
        if (a < 0 || (b >= 0 && b < a)) std::swap(a, b);
        return std::pair<int32_t, int32_t>{a, b};
    };
    const auto [final1, final2] = ordered(FinalPositionOf(*race, player0), FinalPositionOf(*race, player1));
    const auto [rivalFinal1, rivalFinal2] = ordered(FinalPositionOf(*race, rival0), FinalPositionOf(*race, rival1));
    payload.Add("FinalPosition1", final1).Add("FinalPosition2", final2);
    payload.Add("RivalFinalPosition1", rivalFinal1).Add("RivalFinalPosition2", rivalFinal2);
    payload.Add("Driver1RaceTyres", TyresOf(player0)).Add("Driver2RaceTyres", TyresOf(player1));
    // The advice counts are read from the first player car only; the second car's are not added.
    payload.Add("AdvicesTaken", player0 != nullptr ? player0->NumberAdviseAccepted : 0)
        .Add("AdvicesDeclined", player0 != nullptr ? player0->NumberAdviseDeclined : 0);
    if (race->OpponentIsBot) {
        for (int32_t driver = 0; driver < 2; ++driver) {
            const ClientCar* car = driver == 0 ? rival0 : rival1;
            // Only a boost whose GUID marks it as a bot stat buff is reported, so an ordinary
            // boost adds no key. The key number is the zero-based index: "RivalBot0Buff" and
            // "RivalBot1Buff".
            if (car != nullptr && car->Boost && BoostRaceData::IsGUIDBotStatBuff(car->Boost->Guid))
                payload.Add(Numbered("RivalBot", driver, "Buff"), BoostRaceData::GetBotStatBuffWeightFromGUID(car->Boost->Guid));
        }
    }
    const auto team = race->PlayerTeam();
    const auto rival = race->RivalTeam();
    // The smaller rank is ahead, so best ranks of 2 against 5 give true. Equal ranks, or a missing
    // team on either side, give false.
    payload.Add("RaceWonClient", team && rival && team->HighestRaceRank() < rival->HighestRaceRank());
    payload.Add("PlayerScore", team ? team->Score() : 0).Add("PlayerScoreSim", SimScoreOf(*race, playerTeam));
    MatchMakingManager* matchmaking = Matchmaking();
    const bool featureRace = matchmaking != nullptr && matchmaking->CurrentMatchRequest() != nullptr &&
                             matchmaking->CurrentMatchRequest()->FeatureRace.has_value();
    // A feature race leaves both rival score keys out. In other races a missing rival still sends
    // them, as 0 and -1.
    if (!featureRace) {
        payload.Add("RivalScore", rival ? rival->Score() : 0).Add("RivalScoreSim", rival ? SimScoreOf(*race, race->RivalTeamIndex) : -1);
    }
    const Save* save = GameSave();
    payload.Add("FavouriteChat", save != nullptr ? save->GetMostUsedEmote() : std::string());
    AddSafetyCar(payload, *race);
    AddRaceStarts(payload);
    AddDrs(payload);
}

// The sink lives inside the function, so it is built on first use and needs no start-up order
// among files. Returning a reference lets the setter and the event reader share the same object.
std::function<void(const std::string&)>& CustomerEngagementSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

// A second call replaces the earlier sink, and an empty function switches the forwarding off,
// because the reader tests the sink before calling it.
void SetCustomerEngagementEvents(std::function<void(const std::string& eventName)> sink) { CustomerEngagementSink() = std::move(sink); }

// Only stores functions; no game state is read here. Each reader looks up the race, save and
// managers when it is called, so this can run before a race exists and needn't be repeated for the
// next one.
void FillRaceReaders(Quarn::Analytics::RaceAnalyticsServices& race) {
    FillSharedPayloadReaders(race);
    race.addRacePayload = AddRacePayload;
    race.addRaceCompleteKeys = AddRaceCompleteKeys;
    race.addRaceStartPayloads = AddRaceStarts;
    race.addDrsPayload = AddDrs;
    race.firstRunEasyRace = IsEasyRace;
    race.firstRunPracticeRace = IsFirstRunRace;
    // Any other flag name is answered with false without asking the manager, so a new flag must be
    // added here before an event can depend on it. A missing manager also means false.
    race.featureFlagEnabled = [](const std::string& flag) {
        IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        // The one flag the race events ask for.
        return flags != nullptr && flag == "SendBrazeRaceEvents" && flags->IsFeatureEnabled(FeatureFlagKey::SendBrazeRaceEvents);
    };
    // The event is dropped silently when no sink has been set.
    race.customerEngagementEvent = [](const std::string& eventName) {
        if (const auto& sink = CustomerEngagementSink()) sink(eventName);
    };
    race.clearUnresolvedRace = [] {
        Save* save = GameSave();
        // Returning when the flag is already clear avoids a save with nothing changed.
        if (save == nullptr || !save->m_hadUnresolvedRace) return;
        save->m_hadUnresolvedRace = false;
        // Comes after the flag is cleared so that the state being saved no longer reports the
        // unresolved race.
        SaveManager::Save();
    };
}

}  // namespace pitlune
