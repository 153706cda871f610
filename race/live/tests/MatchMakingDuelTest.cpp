// A live duel from the search to the end of the match, in virtual time: the matchmaking
// manager asks the fixture backend (TLS) to matchmake, the backend allocates the race on the
// race server's host, the phone's session reaches the race over loopback UDP, the client race
// runs to the finish, the host reports the result with the service token, and the round-up
// tells the truth (unchanged once, as scripted, then the match and its winnings).

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "base/JsonWriter.h"
#include "net/realtime/race/ClientToServerNetworking.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/QuarnUDPClientBase.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "race/live/testing/FrameMatchmakingBackend.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/MatchedRaceHost.h"
#include "testing/RaceLinkRig.h"
#include "testing/UDPImpairmentProxy.h"
#include "testing/backend/FixtureBackend.h"

#include <httplib.h>

#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

namespace QZSimulation {
namespace {

using pitlune::testing::FixtureBackend;
using pitlune::testing::MatchedRaceHost;

const std::string k_design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
const std::string k_trackList = std::string(PITLUNE_SOURCE_DIR) + "/data/client/FullTrackList.json";
// A feature race's two challenges, as the matchmaker hands them to the race server.
constexpr const char* k_featureRacePayload = R"({"Challenges":[
  {"Index":0,"Type":1,"Amount":1,"Progress":0,"Target":8,"TargetTeam":0,"TargetDriverIndex":0,"RequiredDrivers":null},
  {"Index":1,"Type":3,"Amount":30,"Progress":0,"Target":0,"TargetTeam":0,"TargetDriverIndex":0,"RequiredDrivers":null}],
  "IsOneDriverRace":false})";

// What the race of a feature race match handed its feature race.
struct RecordedFeatureRace final : IClientRaceFeatureRace {
    void RpcInitFeatureRace(const FeatureRaces::Messages::MsgFeatureRaceInit& msg) override {
        initCounts.push_back(msg.RaceChallenges.size());
    }
    void RpcUpdateRaceChallenges(const FeatureRaces::Messages::MsgRaceChallengesUpdate& msg) override {
        updates.push_back(msg.UpdatedProgress());
    }
    int32_t GetNextDriverRankTarget(int32_t) const override { return -1; }
    void OnRaceFinished() override { ++finishes; }

    std::string id;
    FeatureRaceDifficultyType difficulty = FeatureRaceDifficultyType::Open;
    std::vector<std::size_t> initCounts;
    std::vector<std::vector<int32_t>> updates;
    int32_t finishes = 0;
};

struct DuelStand {
    static constexpr int64_t k_stepMilliseconds = 11;

    // The phone's race holds `phoneAiTeams` AI teams beside the two players (the host races two);
    // a live race that has not started after `raceStartLimit` seconds is ended by the watch.
    // With `impairSeed`, the phone's datagrams pass a mobile-link impairment proxy on their way
    // to the race server's port (and back).
    explicit DuelStand(int32_t phoneAiTeams = 2, double raceStartLimit = 60.0,
                       std::optional<uint64_t> impairSeed = std::nullopt)
        : impair(impairSeed),
          baked(LocalSimData::LoadFromDesign(k_design)),
          sim(FullTrackList::Load(k_trackList), baked, std::make_shared<pitlune::GameRules>(),
              [](ClientRaceLogLevel, std::string_view, std::string_view) {}),
          host(HostSettings(fixture, clock)),
          backend(fixture.Port(), fixture.CaFile(), "duel-player-token") {
        fixture.EnableGameSide();
        // The player's account holds what the phone's session state holds before the search.
        fixture.SetClaims({{"userId", "duel-player"}});
        httplib::SSLClient client("127.0.0.1", fixture.Port());
        client.set_ca_cert_path(fixture.CaFile().c_str());
        client.Get("/api/game/sync_v2", httplib::Headers{{"Authorization", "Bearer duel-player-token"}});
        fixture.SetProfileValue("duel-player", "softCurrency", soft);
        fixture.SetStaleRoundupCalls(1);
        fixture.SetRaceAllocator([this](const std::string& id, const std::string& path, const nlohmann::json& payload) {
            return host.Allocate(id, path, payload);
        });
        testing::LoadDesignContent(sim, *baked);
        sim.IsTrackAILoadoutsEnabled = true;

        MatchMakingServices services;
        services.router = &router;
        services.engineTime = [this] { return static_cast<double>(steps) * 0.011; };
        services.realTime = services.engineTime;
        services.sendRequest = [this](MatchMakingRequest request) { backend.Send(std::move(request)); };
        services.isRequestActiveOrQueued = [this](std::string_view path) { return backend.Active(path); };
        // The injected look-up answers at once; its answer is still taken by the next frame.
        services.runOnWorker = [](std::function<void()> job) { job(); };
        services.resolveHost = [](const std::string&) { return std::vector<std::string>{"::ffff:127.0.0.1", "127.0.0.1"}; };
        services.backendBaseUrl = [this] { return fixture.BaseUrl(); };
        services.sessionClock = clock;
        services.udpLogger = phoneLog;
        services.makeNetworkingClient = [this](pitlune::IClientNetworkReceiver* receiver,
                                               std::shared_ptr<Quarn::Core::UDP::SessionInfo> session,
                                               std::function<void(const std::string&)> onError) {
            if (const auto server = session->RemoteAddress(); impair && server) {
                if (proxy) proxy->Stop();
                proxy = std::make_unique<pitlune::testing::UDPImpairmentProxy>(
                    *server, pitlune::testing::ImpairmentSettings::MobileLink(*impair), clock,
                    pitlune::testing::UDPImpairmentProxy::Timing::Virtual);
                session->SetIPAddress(proxy->ClientFacingEndpoint());
            }
            phone = std::make_shared<ClientToServerNetworking>(receiver, session,
                                                               std::make_shared<Quarn::Core::UDP::KilnQuarnUDPClient>(),
                                                               phoneLog, onError);
            return std::shared_ptr<INetworkingClient>(phone);
        };
        services.softCurrency = [this] { return soft; };
        services.setSoftCurrency = [this](int64_t value, std::string_view reason) {
            soft = value;
            reasons.emplace_back(reason);
        };
        services.lastMatchId = [this] { return lastMatchId; };
        services.setLastMatchId = [this](const std::string& id) { lastMatchId = id; };
        services.setUnresolvedRace = [this](bool value) { unresolved.push_back(value); };
        services.wager = [](MatchmakeType) { return std::optional<int64_t>(100); };
        services.simData = &sim;
        services.teams.currentSeriesIndex = [] { return 0; };
        services.teams.seriesAiLoadouts = [phoneAiTeams](int32_t) {
            return std::vector<pitlune::TeamLoadoutData>(static_cast<std::size_t>(phoneAiTeams));
        };
        services.setGameRace = [this](std::shared_ptr<ClientRace> race) { gameRace = std::move(race); };
        services.makeFeatureRace = [this](ClientRace&, const FeatureRaceSelection& selection, FeatureRaceDifficultyType difficulty) {
            auto made = std::make_shared<RecordedFeatureRace>();
            made->id = selection.id;
            made->difficulty = difficulty;
            featureRaces.push_back(made);
            return std::shared_ptr<IClientRaceFeatureRace>(made);
        };
        services.unloadTrack = [this](std::function<void()> done) {
            ++unloads;
            done();
        };
        services.raceServices.log = [this](ClientRaceLogLevel level, std::string_view text) {
            if (level == ClientRaceLogLevel::Error) raceErrors.emplace_back(text);
        };
        // The race's own finish reports its reason alone; a lost race adds its result.
        services.raceServices.raceComplete = [this](std::string_view reason, pitlune::RaceResult result) {
            completions.push_back(reason == "finishedNormally" ? std::string(reason)
                                                               : std::string(reason) + " " + pitlune::ToString(result));
        };
        services.raceDisconnected = [this] { ++disconnections; };
        services.unresolvedRace = [this] { ++unresolvedReports; };
        router.AddHandlerForValues(disconnectedHandler, {pitlune::MultiplayerEventCode::DisconnectedFromMatch});
        services.log = [this](ClientRaceLogLevel level, std::string_view text) {
            if (level == ClientRaceLogLevel::Error) errors.emplace_back(text);
        };
        MatchMakingSettings settings;
        // The frames run faster than real time: the look-up's worker is given a minute of them.
        settings.resolveTimeLimitSeconds = 60.0;
        settings.raceStartTimeLimitSeconds = raceStartLimit;
        manager = std::make_unique<MatchMakingManager>(services, settings);
        manager->SwitchMode(MatchMakingManager::Mode::Remote);
    }

    static pitlune::testing::MatchedRaceHostSettings HostSettings(FixtureBackend& fixture,
                                                                  std::shared_ptr<pitlune::testing::SteppedSessionClock> clock) {
        pitlune::testing::MatchedRaceHostSettings settings;
        settings.designFolder = k_design;
        settings.backendBaseUrl = fixture.BaseUrl();
        settings.caFile = fixture.CaFile();
        settings.serviceToken = fixture.ServiceToken();
        settings.clock = std::move(clock);
        settings.race.laps = 1;
        settings.race.aiTeams = 2;
        settings.featureRacePayload = k_featureRacePayload;
        return settings;
    }

    // One frame: the host's due passes, the phone's frame and, every third, the race's fixed step.
    void Step() {
        ++steps;
        clock->Advance(k_stepMilliseconds);
        if (!hostStopped)
            pitlune::testing::WaitUntil([this] { return clock->Sleepers() >= host.Host().RunningSendLoops(); },
                                        std::chrono::milliseconds(1000));
        SettlePhone(true);
        if (proxy) proxy->Pump();
        host.Step();
        // The backend answers in real time: the frame waits (bounded) for what is in flight.
        pitlune::testing::WaitUntil([this] { return backend.Answered(); }, std::chrono::milliseconds(5000));
        backend.Frame();
        manager->UpdateMatchmaking();
        if (gameRace && !trackLoaded) {
            trackLoaded = true;
            gameRace->OnTrackLoaded(std::make_shared<ClientTrack>(
                pitlune::JsonDataProvider(k_design).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
            gameRace->CmdPlayerReadyForQualifying();
        }
        if (gameRace && steps % 3 == 0) {
            if (gameRace->GetRaceMode() == pitlune::RaceMode::Qualifying) gameRace->CmdFinishedQualifyingAnim();
            gameRace->FixedUpdate(0.033f);
            // The qualifying results arrived: the race's hook into matchmaking (the round-up's budget).
            const auto mode = gameRace->GetRaceMode();
            if (!qualified && mode != pitlune::RaceMode::None && mode != pitlune::RaceMode::WaitingForConnection) {
                qualified = true;
                manager->OnEnterQualifying();
            }
        }
        SettlePhone(false);
    }

    // Waits (bounded) until what one side sent has reached the other.
    void SettlePhone(bool serverToPhone) {
        // Only while the phone's session runs: a stopped session sends and receives nothing more.
        if (!phone || host.RaceCount() == 0 || hostStopped || (gameRace && gameRace->NetworkingStopped())) return;
        const auto* udp = dynamic_cast<const Quarn::Core::UDP::QuarnUDPClientBase*>(phone->Handler()->Client().get());
        if (udp == nullptr) return;
        if (proxy) {
            // Through the proxy: what one side sent has reached the proxy, and what the proxy
            // passed on has reached the other side (what it dropped or holds is not waited for).
            using pitlune::testing::ProxyDirection;
            auto& server = host.Host().Client(0);
            pitlune::testing::WaitUntil(
                [&] {
                    const auto toPhone = proxy->Stats(ProxyDirection::ToClient);
                    const auto toServer = proxy->Stats(ProxyDirection::ToServer);
                    return serverToPhone ? toPhone.bytesReceived >= server.BytesSent() &&
                                               udp->BytesReceived() >= toPhone.bytesForwarded
                                         : toServer.bytesReceived >= udp->BytesSent() &&
                                               server.BytesReceived() >= toServer.bytesForwarded;
                },
                std::chrono::milliseconds(1000));
            return;
        }
        pitlune::testing::WaitUntil(
            [&] {
                return serverToPhone ? udp->BytesReceived() >= host.Host().Client(0).BytesSent()
                                     : host.Host().Client(0).BytesReceived() >= udp->BytesSent();
            },
            std::chrono::milliseconds(1000));
    }

    bool StepUntil(const std::function<bool()>& done, int32_t maxSteps) {
        for (int32_t i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    std::optional<uint64_t> impair;
    int64_t soft = 1000;
    FixtureBackend fixture;
    std::shared_ptr<pitlune::testing::SteppedSessionClock> clock = std::make_shared<pitlune::testing::SteppedSessionClock>();
    std::shared_ptr<LocalSimData> baked;
    SimDataManager sim;
    MatchedRaceHost host;
    testing::FrameMatchmakingBackend backend;
    std::shared_ptr<pitlune::testing::RecordingLogger> phoneLog = std::make_shared<pitlune::testing::RecordingLogger>();
    pitlune::EventRouter router;
    std::unique_ptr<pitlune::testing::UDPImpairmentProxy> proxy;
    std::shared_ptr<ClientToServerNetworking> phone;
    std::unique_ptr<MatchMakingManager> manager;
    std::shared_ptr<ClientRace> gameRace;
    int64_t steps = 0;
    std::string lastMatchId;
    std::vector<bool> unresolved;
    std::vector<std::string> reasons;
    std::vector<std::string> errors;
    std::vector<std::string> raceErrors;
    std::vector<std::shared_ptr<RecordedFeatureRace>> featureRaces;
    int32_t unloads = 0;
    std::vector<std::string> completions;
    int32_t disconnections = 0;
    int32_t unresolvedReports = 0;
    int32_t disconnectedFromMatch = 0;
    pitlune::EventRouter::Handler0 disconnectedHandler{[this] { ++disconnectedFromMatch; }};
    bool trackLoaded = false;
    bool qualified = false;
    // The host went away: nothing more reaches it, so nothing is waited for.
    bool hostStopped = false;
};

// The whole duel: the search, the wager and the unresolved flag, the race to its finish, the
// round-up unchanged once and then changed, the winnings, and the end of the match.
void PlayDuelToItsEnd(DuelStand& stand) {
    std::optional<bool> found;
    stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { found = ok; });
    const bool matched = stand.StepUntil([&] { return found.has_value(); }, 3000);
    if (!matched) {
        for (const auto& line : stand.host.Log()->Texts()) std::cerr << "server: " << line << "\n";
        for (const auto& line : stand.phoneLog->Texts()) std::cerr << "phone: " << line << "\n";
        for (const auto& request : stand.fixture.Requests()) std::cerr << "backend: " << request.path << "\n";
    }
    ASSERT_TRUE(matched)
        << "no race within the limit: state " << static_cast<int32_t>(stand.manager->GetMatchmakingState()) << ", races "
        << stand.host.RaceCount() << ", requests " << stand.fixture.Requests().size() << ", last error "
        << (stand.errors.empty() ? std::string("none") : stand.errors.back()) << ", server log "
        << stand.host.Log()->Lines().size() << " " << (stand.host.Log()->Errors().empty() ? std::string() : stand.host.Log()->Errors().back()) << " phone " << (stand.phoneLog->Errors().empty() ? std::string() : stand.phoneLog->Errors().back());
    ASSERT_TRUE(*found) << (stand.errors.empty() ? std::string() : stand.errors.back());
    ASSERT_TRUE(stand.gameRace);
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::ConnectedToMatch);
    EXPECT_EQ(stand.soft, 900) << "the wager taken";
    EXPECT_EQ(stand.reasons, std::vector<std::string>{"RaceEntry"});
    EXPECT_EQ(stand.unresolved, std::vector<bool>{true});

    ASSERT_TRUE(stand.StepUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Finished; }, 200000));
    auto reported = [&] {
        for (const auto& match : stand.fixture.RecordedMatches())
            if (match.endpoint.rfind("service/api/game/endmatch", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(stand.StepUntil([&] { return reported() && stand.backend.Idle(); }, 20000));
    const bool playerWon = stand.gameRace->GetServerRaceResult() == pitlune::RaceResult::PlayerWon;

    std::vector<MatchMakingManager::RaceWinnings> winnings;
    stand.manager->WaitForWinnings([&](const auto& w) { winnings.push_back(w); });
    ASSERT_TRUE(stand.StepUntil([&] { return !winnings.empty(); }, 5000));
    EXPECT_EQ(stand.fixture.RequestsTo("api/game/raceroundup_v2").size(), 2u) << "unchanged once, then the match";
    EXPECT_EQ(stand.lastMatchId, stand.host.MatchId(0));
    EXPECT_EQ(winnings[0].CurrencyChange, playerWon ? FixtureBackend::kRaceWinSoftCurrency : 0);
    EXPECT_EQ(stand.unresolved, (std::vector<bool>{true, false})) << "the finish resolves the race";
    ASSERT_EQ(stand.completions.size(), 1u);
    EXPECT_EQ(stand.completions[0], "finishedNormally");

    int32_t unloaded = 0;
    stand.manager->EndMatch([&] { ++unloaded; });
    EXPECT_FALSE(stand.gameRace) << "Game.Race is empty after the end of the match";
    EXPECT_EQ(stand.unloads, 1);
    EXPECT_EQ(unloaded, 1) << "the unload callback runs once";
    EXPECT_EQ(stand.disconnections, 0);
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
}

TEST(MatchMakingDuelTest, ASearchBecomesAConnectedRaceThatFinishesAndTheRoundupTellsTheServersTruth) {
    DuelStand stand;
    PlayDuelToItsEnd(stand);
}

// The same duel with the phone's datagrams through a mobile link (loss, delay, duplicates,
// reordering): the session's retries carry the race to the same end.
TEST(MatchMakingDuelTest, TheSameDuelThroughAMobileLinkReachesTheSameEnd) {
    DuelStand stand(2, 60.0, uint64_t{11});
    PlayDuelToItsEnd(stand);
    ASSERT_TRUE(stand.proxy);
    const auto toServer = stand.proxy->Stats(pitlune::testing::ProxyDirection::ToServer);
    const auto toPhone = stand.proxy->Stats(pitlune::testing::ProxyDirection::ToClient);
    EXPECT_GT(toServer.dropped + toPhone.dropped, 0) << "the link lost datagrams on the way";
    EXPECT_GT(toServer.forwarded, 0);
}

TEST(MatchMakingDuelTest, TheHostStoppedMidRaceEndsTheMatchAndFetchesTheRoundupAtOnce) {
    DuelStand stand;
    std::optional<bool> found;
    stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { found = ok; });
    ASSERT_TRUE(stand.StepUntil([&] { return found.has_value(); }, 3000));
    ASSERT_TRUE(*found);
    auto race = stand.gameRace;
    ASSERT_TRUE(stand.StepUntil([&] { return race->GetRaceMode() == pitlune::RaceMode::Race; }, 100000));
    stand.host.StopAll();
    stand.hostStopped = true;
    ASSERT_TRUE(stand.StepUntil([&] { return !stand.gameRace; }, 20000)) << "the lost session is noticed";
    EXPECT_NE(std::find(stand.errors.begin(), stand.errors.end(), "MatchMakingManager::HandleDisconnection. Race mode: Race"),
              stand.errors.end());
    EXPECT_EQ(stand.disconnectedFromMatch, 1) << "DisconnectedFromMatch is routed once";
    EXPECT_EQ(stand.completions, std::vector<std::string>{"disconnected RivalWon"}) << "reported as a lost race";
    EXPECT_EQ(stand.disconnections, 1);
    EXPECT_EQ(stand.unresolved, (std::vector<bool>{true, false})) << "the report resolves the race";
    EXPECT_EQ(stand.unloads, 1);
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
    ASSERT_TRUE(stand.StepUntil([&] { return !stand.fixture.RequestsTo("api/game/raceroundup_v2").empty(); }, 10))
        << "the round-up follows at once";
}

// A phone race with fewer cars than the server's drops the qualifying results and never
// leaves mode None: at the start limit the watch cuts the session and ends the match through
// the lost session's path (the round-up fetched, the unresolved flag cleared, the scene unloaded).
TEST(MatchMakingDuelTest, ARaceThatNeverStartsIsEndedByTheWatchAtItsLimit) {
    constexpr double kLimit = 20.0;
    DuelStand stand(0, kLimit);
    std::optional<bool> found;
    stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { found = ok; });
    ASSERT_TRUE(stand.StepUntil([&] { return found.has_value(); }, 3000));
    ASSERT_TRUE(*found);
    const int64_t connectedAt = stand.steps;
    auto race = stand.gameRace;
    ASSERT_TRUE(race);
    // Within the limit the race is left waiting.
    const auto limitSteps = static_cast<int64_t>(kLimit / 0.011);
    ASSERT_FALSE(stand.StepUntil([&] { return !stand.gameRace; }, static_cast<int32_t>(limitSteps - 10)));
    EXPECT_EQ(race->GetRaceMode(), pitlune::RaceMode::None) << "the phone's race dropped its qualifying results";
    stand.hostStopped = true;  // the phone stops hearing the host once its session is cut
    ASSERT_TRUE(stand.StepUntil([&] { return !stand.gameRace; }, 100)) << "the watch ends the match at its limit";
    EXPECT_LE(stand.steps - connectedAt, limitSteps + 5);
    EXPECT_NE(std::find(stand.errors.begin(), stand.errors.end(), "MatchMakingManager::HandleDisconnection. Race mode: None"),
              stand.errors.end());
    EXPECT_EQ(stand.unresolved, (std::vector<bool>{true, false}));
    EXPECT_EQ(stand.unresolvedReports, 1) << "a race lost in mode None is reported unresolved";
    EXPECT_TRUE(stand.completions.empty()) << "and not as a lost race";
    EXPECT_EQ(stand.unloads, 1);
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
    ASSERT_TRUE(stand.StepUntil([&] { return !stand.fixture.RequestsTo("api/game/raceroundup_v2").empty(); }, 10))
        << "the round-up follows at once";
}

// A searcher that ends the match from its success callback (the player left as the race
// came): the wager and the session log still read the search they belong to, not the freed
// request, and the match is gone.
TEST(MatchMakingDuelTest, ASearcherEndingTheMatchInItsCallbackStillPaysTheWagerOnce) {
    DuelStand stand;
    std::optional<bool> found;
    stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) {
        found = ok;
        stand.manager->EndMatch({});
    });
    ASSERT_TRUE(stand.StepUntil([&] { return found.has_value(); }, 3000));
    ASSERT_TRUE(*found);
    EXPECT_EQ(stand.soft, 900) << "the duel's wager";
    EXPECT_EQ(stand.reasons, std::vector<std::string>{"RaceEntry"});
    EXPECT_FALSE(stand.gameRace);
    EXPECT_EQ(stand.manager->CurrentMatchRequest(), nullptr);
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
    stand.hostStopped = true;  // the phone's session is stopped: nothing more is waited for
}

// A feature race search: the backend matches it on the race server's host as a feature race;
// the race the manager makes holds the feature race its service made for the selection and
// tier, which is handed the server's challenges (110), their progress (111) and the finish.
TEST(MatchMakingDuelTest, AFeatureRaceMatchGivesItsRaceTheFeatureRaceOfTheSelection) {
    DuelStand stand;
    FeatureRaceSelection selection;
    selection.id = "feature-race-1";
    selection.difficultyTierTypes = {FeatureRaceDifficultyType::Junior, FeatureRaceDifficultyType::Contender};
    selection.secondDriverIds = {"", ""};
    std::optional<bool> found;
    stand.manager->FindFeatureRaceMatch(selection, FeatureRaceDifficultyType::Contender, [&](bool ok) { found = ok; });
    ASSERT_TRUE(stand.StepUntil([&] { return found.has_value(); }, 3000));
    ASSERT_TRUE(*found) << (stand.errors.empty() ? std::string() : stand.errors.back());
    ASSERT_TRUE(stand.gameRace);
    const auto sent = stand.fixture.RequestsTo("api/game/featureraces/matchmake");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(stand.featureRaces.size(), 1u);
    const RecordedFeatureRace& made = *stand.featureRaces[0];
    EXPECT_EQ(made.id, "feature-race-1");
    EXPECT_EQ(made.difficulty, FeatureRaceDifficultyType::Contender);
    EXPECT_EQ(stand.gameRace->FeatureRace(), stand.featureRaces[0].get());

    ASSERT_TRUE(stand.StepUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Finished; }, 200000));
    EXPECT_EQ(made.initCounts, std::vector<std::size_t>{2});
    ASSERT_FALSE(made.updates.empty());
    EXPECT_EQ(made.updates.back().size(), 2u);
    EXPECT_EQ(made.updates.back()[0], 1) << "a top-eight finish of eight cars";
    EXPECT_EQ(made.finishes, 1);
    EXPECT_EQ(stand.soft, 1000) << "a feature race takes no wager";
    stand.manager->EndMatch({});
    stand.hostStopped = true;
}

}  // namespace
}  // namespace QZSimulation
