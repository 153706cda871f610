// The matchmaking row: the manager composed over the game's backend client, session, save and
// rows. The row is made before the simulation data (row 46), so the race's tracks are pointed
// at once the rows are all made (ConnectMatchMakingRow, before each full sync).

#include "features/club_chat/module/ClubTournamentRow.h"
#include "features/progression/module/ClubTournamentAnalytics.h"
#include "features/race/module/MatchMakingRow.h"

#include "features/race/module/TrackLoaderRow.h"
#include "features/progression/module/PitPassRow.h"
#include "features/race/module/AutomaticPitStopRaces.h"
#include "features/race/module/CommentaryRow.h"
#include "features/race/module/LocalRaceRow.h"

#include "app/game/Game.h"
#include "backend/request/BackendUtility.h"
#include "backend/request/Payload.h"
#include "backend/request/RestRecords.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/Engine.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRecord.h"
#include "features/crates/CrateType.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/race_events/module/FeatureRaceInRace.h"
#include "features/race_events/module/FeatureRaceRacePanels.h"
#include "app/compose/RowSupport.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "app/game/PlayerProfile.h"
#include "features/ftue/IFtueServices.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/MedalManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeriesList.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"
#include "race/live/SimDataManager.h"
#include "wire/core/messages/AnalyticsLabels.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/MatchMessages.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace pitlune::rows {
namespace {

using QZSimulation::ClientRaceLogLevel;
using QZSimulation::MatchMakingManager;
using QZSimulation::MatchMakingRequest;
using QZSimulation::MatchmakeType;

// Retries after the first attempt; the game's own requests get as many.
constexpr int32_t kDefaultRetries = 3;

MatchMakingRowSettings& MutableSettings() {
    static MatchMakingRowSettings settings;
    return settings;
}

MatchMakingAnalyticsHooks& MutableAnalytics() {
    static MatchMakingAnalyticsHooks hooks;
    return hooks;
}

std::function<void()>& MutableAutomaticPitStopTrigger() {
    static std::function<void()> trigger;
    return trigger;
}

void RouteAutomaticPitStopToTrigger() {
    if (const auto& trigger = MutableAutomaticPitStopTrigger()) trigger();
}

MatchMakingManager* Manager() { return dynamic_cast<MatchMakingManager*>(Game::MatchMaking()); }

// Whether the text is a JSON object as far as its ends tell; the manager's wire reader reads the
// rest (and reports a reply that does not read).
bool LooksLikeAnObject(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '{' && text[last] == '}';
}

// A request of the manager's whose reply reaches it as the text the server sent. The manager
// reads that text once with the wire reader; the backend client's dictionary road decoded it into
// a tree and wrote it out again first, most of the reply frame's own work. A request that reads
// its reply ahead has it read on the backend client's receiving thread (the transport's own
// thread on the real clock) as the bytes arrive, and the frame only takes the result.
class TextReplyRecord final : public RESTAPIRequestBase {
public:
    using ReadAhead = MatchMakingRequest::ReadAhead;
    TextReplyRecord(std::function<void(const std::string&)> success, FailureCallbackFn failure,
                    std::function<std::shared_ptr<void>(std::string_view)> readAhead = {},
                    std::function<void(const std::string&, const ReadAhead&)> onReadAhead = {})
        : m_success(std::move(success)), m_readAhead(std::move(readAhead)), m_onReadAhead(std::move(onReadAhead)) {
        FailureCallback = std::move(failure);
        RawDataSuccessCallback = [this](const std::string& text) { Deliver(text); };
    }
    void ClearCallbacks() override {
        m_success = nullptr;
        m_onReadAhead = nullptr;
        FailureCallback = nullptr;
        RawDataSuccessCallback = nullptr;
        UnparsedSuccessCallback = nullptr;
    }
    std::function<std::shared_ptr<void>(std::string_view)> AheadDecoder() const override {
        if (!m_readAhead || !m_onReadAhead) return {};
        // Only an object reaches the manager; the reader is not asked about anything else.
        return [read = m_readAhead](std::string_view text) -> std::shared_ptr<void> {
            return LooksLikeAnObject(text) ? read(text) : std::shared_ptr<void>();
        };
    }
    void OnSuccessCallback(const std::string& raw) override { Deliver(raw); }
    bool TryDeliverDecoded(const std::string& raw) override {
        if (!LooksLikeAnObject(raw)) return false;
        Deliver(raw);
        return true;
    }
    std::string ReplyTypeName() const override { return "Text"; }

private:
    void Deliver(const std::string& text) {
        const std::shared_ptr<DecodedAhead> ahead = std::exchange(AheadDecoded, nullptr);
        if (!LooksLikeAnObject(text)) {
            if (auto failure = FailureCallback) failure(-1, "The reply is not a JSON object.");
            return;
        }
        if (ahead && m_onReadAhead) {
            auto onRead = m_onReadAhead;
            onRead(text, ReadAhead{ahead->reply, ahead->failure});
            return;
        }
        if (auto success = m_success) success(text);
    }
    std::function<void(const std::string&)> m_success;
    std::function<std::shared_ptr<void>(std::string_view)> m_readAhead;
    std::function<void(const std::string&, const ReadAhead&)> m_onReadAhead;
};

// The race host's addresses from the system resolver (run on the manager's worker): its first
// IPv4 address, none when it has none; a failed look-up throws, which the manager takes as none.
std::vector<std::string> SystemHostAddresses(const std::string& host) {
    std::string address = BackendUtility::ResolveMatchmakingIp(host);
    if (address.empty()) return {};
    return {std::move(address)};
}

QuarnBackend* Backend() {
    const GameSetup& setup = Game::Setup();
    return setup.backend ? setup.backend() : nullptr;
}

std::shared_ptr<QZSimulation::ClientRaceSaveFields>& RaceSaveFields() {
    static std::shared_ptr<QZSimulation::ClientRaceSaveFields> fields = std::make_shared<QZSimulation::ClientRaceSaveFields>();
    return fields;
}

// Set once the fields hold the game save's values: a race never handed to the game writes nothing back.
bool& RaceSaveFieldsLoaded() {
    static bool loaded = false;
    return loaded;
}

// How many of the race's sent emotes the game save's emote trackers already count.
std::size_t& RaceEmotesRecorded() {
    static std::size_t recorded = 0;
    return recorded;
}

// What a race reads from the game save, taken as the race is handed to the game.
void LoadRaceSaveFields() {
    const Save* save = CurrentSave();
    if (save == nullptr) return;
    QZSimulation::ClientRaceSaveFields& fields = *RaceSaveFields();
    fields.m_winStreak = save->m_winStreak;
    fields.m_racesFinished = save->m_racesFinished;
    fields.m_hasStartedFirstEasyRace = save->m_hasStartedFirstEasyRace;
    fields.m_chatEnabled = save->m_chatEnabled;
    // The emotes a race sends are its own list; the save counts them per emote.
    fields.emotesSent.clear();
    RaceEmotesRecorded() = 0;
    RaceSaveFieldsLoaded() = true;
}

// Only what the race itself changes goes back: the chat setting stays the settings screen's.
void WriteRaceSave() {
    Save* save = CurrentSave();
    if (save != nullptr && RaceSaveFieldsLoaded()) {
        const QZSimulation::ClientRaceSaveFields& fields = *RaceSaveFields();
        save->m_winStreak = fields.m_winStreak;
        save->m_racesFinished = fields.m_racesFinished;
        save->m_hasStartedFirstEasyRace = fields.m_hasStartedFirstEasyRace;
        for (std::size_t& recorded = RaceEmotesRecorded(); recorded < fields.emotesSent.size(); ++recorded)
            save->AddEmoteToTracker(static_cast<pitlune::EmoteCode>(fields.emotesSent[recorded]));
    }
    WriteSave();
}

void Log(ClientRaceLogLevel level, std::string_view text) {
    if (level == ClientRaceLogLevel::Error) {
        QZLogUtil::LogError(MatchMakingManager::k_logSectionName, text);
    } else if (level == ClientRaceLogLevel::Warning) {
        QZLogUtil::LogWarning(MatchMakingManager::k_logSectionName, text);
    } else {
        QZLogUtil::Log(MatchMakingManager::k_logSectionName, text);
    }
}

CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// The loadout a search sends and the race's player team races: the player's selected slot (the
// one the cards screen and the matchmaking screen's team score show) once it holds a driver;
// before the saved loadouts are loaded, the strongest held cards.
TeamLoadoutData ActiveLoadout() {
    const MatchMakingRowSettings& settings = MutableSettings();
    if (settings.activeLoadout) return settings.activeLoadout();
    auto* loadouts = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    if (const TeamLoadout* selected = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
        selected != nullptr && !selected->Data.m_driver1Component.Guid.empty())
        return selected->Data;
    CardManager* cards = Cards();
    return cards != nullptr ? HeldCardsLoadout(*cards) : TeamLoadoutData{};
}

bool DriversOwned(const CardManager& cards, const TeamLoadoutData& loadout) {
    for (const CardIdentifier* driver : {&loadout.m_driver1Component, &loadout.m_driver2Component}) {
        if (!driver->Guid.empty() && !cards.DoesOwnCard(driver->Guid)) return false;
    }
    return !loadout.m_driver1Component.Guid.empty();
}

// A feature race's loadout: the race's own (the feature race card screen loads it from the race's
// save record) once it holds owned drivers; until then the active one.
TeamLoadoutData MatchMakingFeatureRaceLoadout() {
    auto* loadouts = dynamic_cast<SavedLoadouts*>(Game::LoadoutManager());
    CardManager* cards = Cards();
    if (loadouts != nullptr && cards != nullptr) {
        TeamLoadoutData loadout = loadouts->Manager().GetFeatureRaceLoadoutData();
        if (DriversOwned(*cards, loadout)) return loadout;
    }
    return ActiveLoadout();
}

// A feature race of the data manager's as the local race host plays it: the race's field at the
// tier (its own loadout and AI statistics rules, so a debug race's test loadout and tables apply),
// on its track, with the tier's challenges. None, logged, when the race, tier or track is unknown.
std::optional<QZSimulation::FakeServer::LocalFeatureRace> LocalFeatureRaceOf(const std::string& id, FeatureRaceDifficultyType type) {
    const auto* races = dynamic_cast<const FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    const QZSimulation::FakeServer* host = GameFakeServer();
    const std::shared_ptr<FeatureRace> race = races != nullptr ? races->TryGetFeatureRace(id) : nullptr;
    const std::shared_ptr<FeatureRaceDifficulty> tier = race != nullptr ? race->TryGetDifficulty(type) : nullptr;
    if (tier == nullptr || simData == nullptr || host == nullptr) {
        QZLogUtil::LogError(MatchMakingManager::k_logSectionName,
                            "Feature Race [" + id + "] has no difficulty tier " + std::to_string(static_cast<int32_t>(type)) +
                                " to race locally! Aborting race creation!");
        return std::nullopt;
    }
    QZSimulation::FakeServer::LocalFeatureRace local;
    if (!simData->TryGetTrackData(race->TrackId, local.track) || local.track == nullptr) {
        QZLogUtil::LogError(MatchMakingManager::k_logSectionName, "Couldn't find ClientTrackData with the GUID or name: " + race->TrackId);
        return std::nullopt;
    }
    FeatureRaceTeamsServices teams;
    teams.trackAiStats = [simData, track = local.track](FeatureRaceDifficultyType tierType) {
        return simData->GetAIStatsForFeatureRaceMatch(static_cast<QZSimulation::FeatureRaceDifficultyType>(tierType), *track);
    };
    teams.namedAiStats = [simData](const std::string& name) -> std::optional<std::vector<CarStats>> {
        std::vector<CarStats> stats;
        if (!simData->TryGetAiStatsConfig(name, stats)) return std::nullopt;
        return stats;
    };
    teams.featureRaceLoadout = MatchMakingFeatureRaceLoadout;
    teams.activeLoadout = ActiveLoadout;
    teams.seriesAiLoadouts = [host] { return host->SeriesAiLoadouts(); };
    local.teams = race->GetTeamsData(type, teams);
    for (const ClientRaceChallenge& challenge : *tier->RaceChallenges) local.challenges.push_back(challenge.SimSetup());
    local.isOneDriverRace = race->IsSingleDriverRace;
    return local;
}

// The race weekend tier the player entered, none outside a race weekend.
std::shared_ptr<RaceWeekendDifficultyTier> CurrentTier() {
    auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
    if (weekends == nullptr || !weekends->CurrentRaceWeekend()) return nullptr;
    return weekends->GetCurrentPlayerDifficultyTier(*weekends->CurrentRaceWeekend());
}

int32_t CurrentSeries() {
    Save* save = CurrentSave();
    return save != nullptr ? save->GetCurrentSeries() : 0;
}

// The series the player races in, which the search names to the backend and whose wager the
// race takes: the series list's selection (the first run's series during its practice race);
// without a list or a selection, the highest series reached.
int32_t RacingSeries() {
    const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
    if (list != nullptr && !list->IsRaceWeekend()) {
        IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        const int32_t index = ftue != nullptr && ftue->IsFTUEInPracticeRace() ? list->FtueSeries() : list->CurrentSeriesIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < list->AllSeries().size()) return index;
    }
    return CurrentSeries();
}

// The flags a rival of the current series has at least reached: the series' flag requirement
// (the first-run series during the first-run practice race), 0 during a race weekend or
// without a series list.
int32_t CurrentSeriesFlagRequirement() {
    const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
    if (list == nullptr || list->IsRaceWeekend()) return 0;
    IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
    const Series* series = list->CurrentSeries(ftue != nullptr && ftue->IsFTUEInPracticeRace());
    return series != nullptr ? series->FlagRequirement : 0;
}

std::optional<int64_t> Wager(MatchmakeType type) {
    if (type == MatchmakeType::GP) {
        const auto tier = CurrentTier();
        if (!tier) return std::nullopt;
        return tier->PricePerRace;
    }
    const MatchMakingRowSettings& settings = MutableSettings();
    if (settings.seriesWager) return settings.seriesWager(RacingSeries());
    // The game's own: the wager of the series list's current series (the first run's series
    // during the practice race).
    const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
    IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
    const Series* series = list != nullptr ? list->CurrentSeries(ftue != nullptr && ftue->IsFTUEInPracticeRace()) : nullptr;
    if (series == nullptr) return std::nullopt;
    return series->Wager;
}

QZSimulation::ServerRaceTeamsServices Teams() {
    QZSimulation::ServerRaceTeamsServices teams;
    teams.currentSeriesIndex = RacingSeries;
    teams.seriesAiLoadouts = MutableSettings().seriesAiLoadouts;
    teams.activeLoadout = ActiveLoadout;
    // A feature race is searched for and raced with the same loadout its challenges are made
    // for (makeFeatureRace below); without it the search sent no cards.
    teams.featureRaceLoadout = MatchMakingFeatureRaceLoadout;
    teams.raceWeekendTier = []() -> std::optional<QZSimulation::RaceWeekendEventDifficultyTierIndex> {
        const auto tier = CurrentTier();
        if (!tier || tier->DifficultyIndex < 0 || tier->DifficultyIndex > 3) return std::nullopt;
        return static_cast<QZSimulation::RaceWeekendEventDifficultyTierIndex>(tier->DifficultyIndex);
    };
    teams.userId = [] {
        QuarnBackend* backend = Backend();
        return backend != nullptr ? backend->UserId() : std::string();
    };
    teams.log = Log;
    return teams;
}

// The division's name as the analytics name a grand-prix race crate's division.
std::string_view DivisionName(Division division) {
    static constexpr std::string_view k_names[] = {"Beginner",      "ProspectI", "ProspectII", "ProspectIII", "ChallengerI",
                                                   "ChallengerII",  "ChallengerIII", "ExpertI", "ExpertII",  "ExpertIII",
                                                   "Champion",      "SuperChampion", "Legend"};
    const auto index = static_cast<std::size_t>(division);
    return index < std::size(k_names) ? k_names[index] : std::string_view("Beginner");
}

// The round-up's reply reaches the game's rows before the manager reads it: the balances (and
// what else the game takes from a profile reply) through the game's reply handling, the
// legendary drivers' counter, the crates, the owned cards and the sprint. A reply that still
// names the last match is the server not having recorded the race yet: the manager asks again,
// nothing changes.
void ApplyRoundupToGame(const std::string& replyJson) {
    std::shared_ptr<RaceRoundupResponse> reply;
    try {
        reply = base::ReadWire<RaceRoundupResponse>(replyJson, "RaceRoundupResponse");
    } catch (const std::exception&) {
        return;  // the manager reports the unreadable reply
    }
    SessionState* session = Game::BackendSessionState();
    if (session != nullptr && reply->lastMatchId.value_or("") == session->LastMatchId) return;
    const auto context = ChangeContext::Builder()
                             .WithCurrencyIncreaseReason("RaceCompleted")
                             .WithCurrencyDecreaseReason("RaceCompleted")
                             .WithRewardSource("RaceCompleted")
                             .Build();
    if (Game* game = Game::Instance()) game->HandleBaseResponse(reply.get(), context);
    // The race just played was the race weekend's when the series list is in its weekend.
    const auto* series = dynamic_cast<const SeriesList*>(Game::SeriesList());
    ApplyRoundupToPitPass(*reply, series != nullptr && series->IsRaceWeekend());
    if (session != nullptr) session->UpdateWinsRemainingCounter(reply->winsRemainingToUnlockLegendaryDrivers);
    if (reply->crates) {
        if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
            const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
            std::optional<Division> raceWeekend;
            if (list != nullptr && list->IsRaceWeekend()) {
                // A race weekend crate without a known tier is kept in the lowest division.
                const auto tier = CurrentTier();
                raceWeekend = tier ? tier->Division : Division::Beginner;
            }
            ApplyRoundupCrates(*crates, *reply->crates, raceWeekend);
        }
    }
    if (reply->boosts) {
        if (CardManager* cards = Cards()) cards->UpdateOwnedCards(reply->boosts);
    }
    // The weekly league as the race left it: the bucket's board and the player's data, which the
    // league's place after the winnings shows (a reply without them leaves both as they were).
    if (auto* leaderboards = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager())) {
        leaderboards->SetWeeklyLeagueLeaderboardFromServer(reply->leaderboardEntries);
        if (reply->weeklyEventPlayerData) leaderboards->SetWeeklyLeaguePlayerDataFromServer(reply->weeklyEventPlayerData, std::nullopt);
    }
    // The sprint the race scored in: the player's entry (a race enters him), his bucket's points.
    if (reply->sprintRaceInfo) {
        if (auto* sprint = dynamic_cast<SprintRacesManagerWrapper*>(Game::SprintRacesManager())) sprint->ParseRaceRoundup(reply->sprintRaceInfo);
    }
    if (auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager())) {
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        std::shared_ptr<PitPassDTO> pitPass;
        const int32_t trophies = reply->gpLoadoutChallengeRewards && Game::TryGetCurrentPitPass(pitPass)
                                     ? reply->gpLoadoutChallengeRewards->pitPassTrophies
                                     : 0;
        ApplyRoundupToRaceWeekend(*weekends, *reply, race != nullptr ? std::optional<RaceResult>(race->GetServerRaceResult()) : std::nullopt,
                                  trophies);
    }
    // "ClubTournament.RaceComplete" while the player takes part in the current club tournament,
    // with the club reputation the race earned.
    if (auto* tournaments = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager())) {
        const auto model = tournaments->Manager().EventModel();
        if (model != nullptr && model->IsParticipating()) LogClubTournamentRaceComplete(*model, reply->clubRep);
    }
}

// The race's finish, as the race hears it: every finished race counts for the week's league (the
// leaderboard manager); a won series race raises the player's club points at once (the club
// manager posts the win's reputation as a leaderboard delta, ahead of the club server's own);
// and the finish reaches the race weekend manager when the race is one of a race weekend's (the
// series list was marked so by the entry-fee popup).
void ReportRaceFinished(const QZSimulation::ClientRace& race) {
    if (auto* leaderboards = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager())) leaderboards->LeagueRaceCompleted();
    if (race.LocalRaceResult == RaceResult::PlayerWon && race.RaceType == RaceType::Regular) {
        if (auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager())) clubs->PostReputationUpdateMessageForSeriesWin();
    }
    const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
    if (list == nullptr || !list->IsRaceWeekend()) return;
    if (auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()))
        weekends->RaceWeekendRaceCompleted(race.LocalRaceResult == RaceResult::PlayerWon);
}

// The finish of the race the row made last; the subscription ends with that race or the next one.
void FollowRaceFinish(QZSimulation::ClientRace* race) {
    static base::ScopedEventHandle finished;
    finished = race != nullptr ? base::ScopedEventHandle(race->OnRaceFinished.Subscribe([race] { ReportRaceFinished(*race); }))
                               : base::ScopedEventHandle();
}

QZSimulation::MatchMakingServices Services() {
    const MatchMakingRowSettings& settings = MutableSettings();
    QZSimulation::MatchMakingServices services;
    services.sendRequest = [](MatchMakingRequest request) {
        QuarnBackend* backend = Backend();
        if (backend == nullptr) {
            if (request.onFailure) request.onFailure(-1, "No backend client.");
            return;
        }
        if (request.endpoint == MatchMakingManager::k_raceRoundupEndpoint) {
            request.onSuccess = [read = std::move(request.onSuccess)](const std::string& replyJson) {
                ApplyRoundupToGame(replyJson);
                if (read) read(replyJson);
            };
        }
        SendThroughBackend(*backend, std::move(request));
    };
    services.isRequestActiveOrQueued = [](std::string_view path) {
        QuarnBackend* backend = Backend();
        return backend != nullptr && backend->IsRequestActiveOrQueued(std::string(path));
    };
    services.abandonFirstRequestWithURL = [](std::string_view path) {
        QuarnBackend* backend = Backend();
        return backend != nullptr && backend->AbandonFirstRequestWithURL(std::string(path), true);
    };
    services.engineTime = [] {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        return engine != nullptr ? engine->GetTime().GetTimeAsDouble() : 0.0;
    };
    services.realTime = [] {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
    };
    services.resolveHost = settings.resolveHost ? settings.resolveHost : SystemHostAddresses;
    services.runOnWorker = settings.runOnWorker;
    services.backendBaseUrl = [] {
        QuarnBackend* backend = Backend();
        return backend != nullptr ? backend->Host() : std::string();
    };
    services.sessionClock = settings.sessionClock;
    services.makeNetworkingClient = settings.makeNetworkingClient;
    services.softCurrency = [] {
        SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->SoftCurrency : int64_t{0};
    };
    services.setSoftCurrency = [](int64_t value, std::string_view reason) {
        SessionState* session = Game::BackendSessionState();
        if (session == nullptr) return;
        session->UpdateSoftCurrency(value, ChangeContext::Builder().WithCurrencyDecreaseReason(std::string(reason)).Build());
    };
    services.lastMatchId = [] {
        SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->LastMatchId : std::string();
    };
    services.setLastMatchId = [](const std::string& id) {
        if (SessionState* session = Game::BackendSessionState()) session->LastMatchId = id;
    };
    services.setUnresolvedRace = [](bool unresolved) {
        Save* save = CurrentSave();
        if (save == nullptr || save->m_hadUnresolvedRace == unresolved) return;
        save->m_hadUnresolvedRace = unresolved;
        WriteSave();
    };
    services.highestSeriesReached = CurrentSeries;
    services.wager = Wager;
    services.driversInSelectedLoadoutOwned = [] {
        CardManager* cards = Cards();
        return cards != nullptr && DriversOwned(*cards, ActiveLoadout());
    };
    services.loadoutsSupportedByLocalCardContent = [](const QZSimulation::ClientRaceTeamsData& teams) {
        CardManager* cards = Cards();
        if (cards == nullptr) return false;
        std::vector<TeamLoadoutData> loadouts;
        for (const auto& team : teams.AllTeams())
            if (team) loadouts.push_back(team->LoadoutData);
        return cards->IsLoadoutSupportedByLocalCardContent(loadouts);
    };
    services.teams = Teams();
    services.setGameRace = [watch = settings.watchRace](std::shared_ptr<QZSimulation::ClientRace> race) {
        if (watch) watch(race);
        LoadRaceSaveFields();
        CommentaryFollowsRace(race.get());
        FollowRaceFinish(race.get());
        Game::SetRace(std::move(race));
    };
    services.makeFeatureRace = [](QZSimulation::ClientRace& race, const QZSimulation::FeatureRaceSelection& featureRace,
                                  QZSimulation::FeatureRaceDifficultyType difficulty)
        -> std::shared_ptr<QZSimulation::IClientRaceFeatureRace> {
        // The race's and the feature races' difficulty enumerations hold the same numbers.
        const auto* races = dynamic_cast<const FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
        const auto type = static_cast<FeatureRaceDifficultyType>(difficulty);
        if (const auto& report = MutableAnalytics().featureRaceMatchStart) {
            const std::shared_ptr<FeatureRace> known = races != nullptr ? races->TryGetFeatureRace(featureRace.id) : nullptr;
            const std::shared_ptr<FeatureRaceDifficulty> tier = known != nullptr ? known->TryGetDifficulty(type) : nullptr;
            if (tier != nullptr) report(*known, *tier);
        }
        // The race moments report each feature race's first live race once per save.
        if (auto* moments = dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager()))
            moments->BrazeManager().SetQZMomentsRaceStarted(featureRace.internalName);
        // A local race drives the loadout its field was made with (a debug race's test loadout).
        const auto player = race.LocalRaceHostRunning && race.TeamsData() ? race.TeamsData()->TryGetTeam(Team::Player) : nullptr;
        return MakeFeatureRaceInRace(race, races, featureRace.id, type, player ? player->LoadoutData : MatchMakingFeatureRaceLoadout());
    };
    services.localFeatureRace = [](const QZSimulation::FeatureRaceSelection& selection, QZSimulation::FeatureRaceDifficultyType difficulty)
        -> std::optional<QZSimulation::FakeServer::LocalFeatureRace> {
        return LocalFeatureRaceOf(selection.id, static_cast<FeatureRaceDifficultyType>(difficulty));
    };
    // The match's end unloads the race scene through the game's track loader (row 48), unless
    // the program unloads it its own way.
    services.unloadTrack = [unload = settings.unloadTrack, unloaded = settings.trackUnloaded](std::function<void()> done) {
        auto then = [unloaded, done = std::move(done)] {
            if (unloaded) unloaded();
            done();
        };
        if (unload) {
            unload(std::move(then));
            return;
        }
        if (GameTrackLoader* loader = GameTrackLoaderRow()) {
            loader->UnloadRaceTrack(std::move(then));
            return;
        }
        then();
    };
    services.raceServices.log = Log;
    AddGameSave(services.raceServices);
    services.raceServices.onAutomaticPitStop = RouteAutomaticPitStopToTrigger;
    AddAutomaticPitStopConditions(services.raceServices);
    AddCommentaryHooks(services.raceServices);
    services.raceServices.raceComplete = [](std::string_view reason, RaceResult result) {
        if (const auto& report = MutableAnalytics().raceComplete) report(reason, result);
    };
    services.raceServices.ftueCompleted = [] {
        if (const auto& report = MutableAnalytics().ftueCompleted) report();
    };
    services.raceDisconnected = [] {
        if (const auto& report = MutableAnalytics().raceDisconnected) report();
    };
    services.unresolvedRace = [] {
        if (const auto& report = MutableAnalytics().unresolvedRace) report();
    };
    services.raceServices.qualifyingComplete = [] {
        if (const auto& report = MutableAnalytics().qualifyingComplete) report();
    };
    AddRaceBoosts(services.raceServices);
    services.matchmakingStarted = [] {
        if (const auto& report = MutableAnalytics().matchmakingStarted) report();
    };
    services.matchmakingInQueue = [] {
        if (const auto& report = MutableAnalytics().matchmakingInQueue) report();
    };
    services.opponentFound = [] {
        if (const auto& report = MutableAnalytics().opponentFound) report();
    };
    services.setRivalProfile = [](const PlayerMatchmakingData& rival, int32_t minimumHighestFlags) {
        const std::shared_ptr<PlayerProfile> profile = Game::RivalProfile();
        if (!profile) return;
        profile->SetUser(rival, minimumHighestFlags);
        // Without the composition's pit-pass hook the profile cannot tell whether the rival's
        // activated pass is the current one: the game's pit pass manager does.
        if (!PlayerProfile::Hooks().hasCurrentPitPass) {
            const auto* passes = dynamic_cast<const QZ::PitPass::PitPassManager*>(Game::PitPassManager());
            profile->SetHasCurrentPremiumPitPass(passes != nullptr && passes->HasCurrentPitPass(rival.ActivatedPitPassId));
        }
    };
    services.currentSeriesFlagRequirement = CurrentSeriesFlagRequirement;
    services.heldCrateRecords = [] {
        std::vector<std::string> held;
        if (const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager()))
            for (const auto& record : crates->CrateRecords())
                if (record) held.push_back(record->GUID());
        return held;
    };
    services.setupRivalMedals = [](const PlayerMedalData* rivalMedals) {
        if (auto* medals = dynamic_cast<MedalManager*>(Game::MedalManager())) medals->SetupRivalMedals(rivalMedals);
    };
    services.matchmakingFailed = [](const std::string& reason, float seconds, std::string_view state) {
        if (const auto& report = MutableAnalytics().matchmakingFailed) report(reason, seconds, state);
    };
    services.log = Log;
    return services;
}

}  // namespace

void SetMatchMakingRowSettings(MatchMakingRowSettings settings) { MutableSettings() = std::move(settings); }

void SetMatchMakingAnalytics(MatchMakingAnalyticsHooks hooks) { MutableAnalytics() = std::move(hooks); }

bool PlayerEarnedLoadoutChallenge(const RaceRoundupResponse& reply, std::optional<RaceResult> serverRaceResult) {
    if (!reply.gpLoadoutChallengeRewards) return false;
    if (!reply.gpLoadoutChallengeRewards->winnerOnly) return reply.gpLoadoutChallengePlayerCompleted;
    return serverRaceResult == RaceResult::PlayerWon && reply.gpLoadoutChallengePlayerCompleted;
}

void ApplyRoundupToRaceWeekend(RaceWeekendManager& weekends, const RaceRoundupResponse& reply, std::optional<RaceResult> serverRaceResult,
                               int32_t pitPassTrophies) {
    if (reply.gpEventPlayerData) weekends.UpdateRaceWeekendPlayerDataFromServer(reply.gpEventPlayerData, false);
    weekends.ParseLeaderboardData(reply.gpLeaderboardEntries);
    if (!reply.gpEventPlayerData) return;
    std::vector<std::shared_ptr<RewardData>> rewards;
    if (reply.gpLoadoutChallengeRewards && reply.gpLoadoutChallengeRewards->rewards) {
        for (const auto& reward : *reply.gpLoadoutChallengeRewards->rewards)
            if (reward) rewards.push_back(std::make_shared<RewardData>(*reward));
    }
    if (pitPassTrophies > 0) rewards.push_back(std::make_shared<RewardData>(RewardData::Type::PitPassTrophy, "", pitPassTrophies));
    weekends.FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(rewards, PlayerEarnedLoadoutChallenge(reply, serverRaceResult));
}

std::vector<std::shared_ptr<CrateRecord>> ApplyRoundupCrates(CrateManager& crates,
                                                            const std::vector<std::shared_ptr<CrateRecordDTO>>& records,
                                                            std::optional<Division> raceWeekendDivision) {
    // The slots are read before the reply's records replace them.
    std::vector<std::shared_ptr<CrateRecord>> won = crates.GetDiffCratesFromResponse(records);
    crates.SetRecordsFromServer(records);
    if (!raceWeekendDivision) return won;
    for (const auto& crate : won) {
        if (!crate) continue;
        const auto context = ChangeContext::Builder()
                                 .WithSource(AnalyticsSource::GPRace)
                                 .WithSourceInfo(AnalyticsSourceInfo::GPRaceCrate(CrateTypeExtensions::Name(crate->Type()),
                                                                                  DivisionName(*raceWeekendDivision)))
                                 .Build();
        crates.AddRaceWeekendCrate(crate->GUID(), static_cast<int32_t>(*raceWeekendDivision));
        if (const auto& report = MutableAnalytics().crateGained) report(*crate, context);
    }
    return won;
}

void SetAutomaticPitStopTrigger(std::function<void()> trigger) { MutableAutomaticPitStopTrigger() = std::move(trigger); }

void AddRaceAnalytics(QZSimulation::ClientRaceServices& services) {
    services.onAutomaticPitStop = RouteAutomaticPitStopToTrigger;
    AddAutomaticPitStopConditions(services);
    services.raceComplete = [](std::string_view reason, RaceResult result) {
        if (const auto& report = MutableAnalytics().raceComplete) report(reason, result);
        Save* save = CurrentSave();
        if (save == nullptr || !save->m_hadUnresolvedRace) return;
        save->m_hadUnresolvedRace = false;
        WriteSave();
    };
    services.qualifyingComplete = [] {
        if (const auto& report = MutableAnalytics().qualifyingComplete) report();
    };
    services.ftueCompleted = [] {
        if (const auto& report = MutableAnalytics().ftueCompleted) report();
    };
    AddRaceBoosts(services);
}

void AddGameSave(QZSimulation::ClientRaceServices& services) {
    services.save = RaceSaveFields();
    services.writeSave = WriteRaceSave;
}

void AddRaceBoosts(QZSimulation::ClientRaceServices& services) {
    services.boostInstance = [](const std::string& guid) -> std::shared_ptr<BoostRaceData> {
        auto* cards = dynamic_cast<CardManager*>(Game::CardManager());
        if (cards == nullptr) return nullptr;
        std::shared_ptr<BoostRaceData> boost = cards->GetBoostModifiersData(guid);
        if (boost) boost->Owned = cards->GetNumOwnedBoosts(guid);
        return boost;
    };
    services.boostEquipped = [](const std::string& guid) {
        if (const auto& report = MutableAnalytics().boostEquipped) report(guid);
    };
}

int32_t RetriesFor(const MatchMakingRequest& request) {
    return request.endpoint == MatchMakingManager::k_raceRoundupEndpoint ? kDefaultRetries : 0;
}

void SendThroughBackend(QuarnBackend& backend, MatchMakingRequest request) {
    std::optional<Payload> body;
    if (request.method != "GET") {
        body = DecodePayloadObject(request.payloadJson.empty() ? std::string_view("{}") : request.payloadJson);
        if (!body) {
            if (request.onFailure) request.onFailure(-1, "The request's payload is not a JSON object.");
            return;
        }
    }
    const int32_t retries = RetriesFor(request);
    auto shared = std::make_shared<MatchMakingRequest>(std::move(request));
    std::function<void(const std::string&, const MatchMakingRequest::ReadAhead&)> onReadAhead;
    if (shared->readAhead && shared->onReadAhead) {
        onReadAhead = [shared](const std::string& reply, const MatchMakingRequest::ReadAhead& read) {
            if (shared->onReadAhead) shared->onReadAhead(reply, read);
        };
    }
    auto record = std::make_shared<TextReplyRecord>(
        [shared](const std::string& reply) {
            if (shared->onSuccess) shared->onSuccess(reply);
        },
        [shared](int32_t status, const std::string& message) {
            Log(ClientRaceLogLevel::Warning, "Received status code: " + std::to_string(status) + " - " + message);
            if (shared->onFailure) shared->onFailure(status, message);
        },
        shared->readAhead, std::move(onReadAhead));
    const std::string endpoint = shared->endpoint;
    backend.ExecuteRecord(endpoint, std::nullopt, body, std::move(record), retries);
}

TeamLoadoutData HeldCardsLoadout(const CardManager& cards) {
    // Levels come from the held records, as the saved loadouts' do.
    auto held = [&cards](const std::string& guid) { return CardIdentifier(guid, cards.GetCardRecordLevel(guid)); };
    std::vector<CardIdentifier> drivers;
    for (const auto& driver : cards.Drivers()) {
        if (!driver || !cards.DoesOwnCard(driver->GUID)) continue;
        const bool listed = std::any_of(drivers.begin(), drivers.end(), [&](const CardIdentifier& d) { return d.Guid == driver->GUID; });
        if (!listed) drivers.push_back(held(driver->GUID));
    }
    // Stable: among equal levels the catalogue's order holds.
    std::stable_sort(drivers.begin(), drivers.end(), [](const CardIdentifier& a, const CardIdentifier& b) { return a.Level > b.Level; });
    TeamLoadoutData loadout;
    if (drivers.size() > 0) loadout.m_driver1Component = drivers[0];
    if (drivers.size() > 1) loadout.m_driver2Component = drivers[1];
    using Part = ComponentCard::CarpartType;
    const std::pair<Part, CardIdentifier*> places[] = {
        {Part::FrontWing, &loadout.m_frontWingComponent}, {Part::RearWing, &loadout.m_rearWingComponent},
        {Part::Suspension, &loadout.m_suspensionComponent}, {Part::Brakes, &loadout.m_brakesComponent},
        {Part::Engine, &loadout.m_engineComponent},       {Part::Gearbox, &loadout.m_gearboxComponent}};
    for (const auto& component : cards.Components()) {
        if (!component || !cards.DoesOwnCard(component->GUID)) continue;
        const CardIdentifier card = held(component->GUID);
        for (const auto& [part, place] : places) {
            if (component->ComponentType() == part && (place->Guid.empty() || card.Level > place->Level)) *place = card;
        }
    }
    return loadout;
}

void RegisterMatchMakingRow(GameRowFactories& factories) {
    factories.Register<13>([](GameBuildContext& context) {
        // A feature race's in-race panels follow Game.Race on the game's frame.
        UseFeatureRaceRacePanels(context.GameObject());
        // A live race's teams on the phone (its prediction cars, the HUD's DRS button) race the
        // card stats of their loadouts: the player's active loadout, the rival's from the
        // race-ready message. Without this every such car predicted on empty stats.
        QZSimulation::ClientRaceTeamEntry::CardStats = [](const TeamLoadoutData& loadout) {
            CardManager* cards = Cards();
            return cards != nullptr ? cards->GetCarStats(loadout) : CarStats{};
        };
        auto manager = std::make_shared<MatchMakingManager>(Services(), MutableSettings().limits);
        manager->SwitchMode(MatchMakingManager::Mode::Remote);
        return manager;
    });
}

void ConnectMatchMakingRow() {
    if (MatchMakingManager* manager = Manager()) manager->SetSimData(dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager()));
}

std::vector<std::string> DescribeMatchMakingRow() {
    MatchMakingManager* manager = Manager();
    if (manager == nullptr) return {};
    const TeamLoadoutData loadout = ActiveLoadout();
    int32_t cards = 0;
    for (const CardIdentifier& card : loadout.ToCardIdentifierArray()) cards += card.Guid.empty() ? 0 : 1;
    const std::optional<int64_t> wager = Wager(MatchmakeType::Duel);
    return {"matchmaking: " + std::string(manager->IsLocalMatch ? "local" : "remote") + ", state " +
            std::to_string(static_cast<int32_t>(manager->GetMatchmakingState())) + ", " + std::to_string(cards) +
            " of 8 cards in the loadout, duel wager " + (wager ? std::to_string(*wager) : std::string("unknown")) +
            ", simulation data " + (manager->SimData() != nullptr ? "on" : "off")};
}

}  // namespace pitlune::rows
