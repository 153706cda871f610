// Matchmaking without a race server: the reply's checks, the host look-up's address walk on a
// worker with its limit, the quality verdict, the search gate, the round-up's retries and its
// failure callback; and the local race host's copies of the track record and its pause.

#include <gtest/gtest.h>

#include "base/Guid.h"
#include "race/live/SimDataManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/testing/DesignContent.h"
#include "race/live/testing/LocalClientRace.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/race/JsonDataProvider.h"
#include "testing/RaceLinkRig.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <thread>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

const std::string k_design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
const std::string k_trackList = std::string(PITLUNE_SOURCE_DIR) + "/data/client/FullTrackList.json";

// A manager over a scripted backend, a stepped clock and an injected resolver.
struct ManagerStand {
    // gameWorker false: the game gives no worker, and the manager's own runs the look-ups.
    explicit ManagerStand(bool gameWorker = true) {
        MatchMakingServices services;
        services.router = &router;
        services.engineTime = [this] { return now; };
        services.realTime = [this] { return now; };
        services.sendRequest = [this](MatchMakingRequest request) { sent.push_back(std::move(request)); };
        services.isRequestActiveOrQueued = [this](std::string_view path) {
            for (const auto& request : sent)
                if (request.endpoint == path) return true;
            return false;
        };
        services.abandonFirstRequestWithURL = [this](std::string_view path) {
            for (auto it = sent.begin(); it != sent.end(); ++it) {
                if (it->endpoint != path) continue;
                auto failure = it->onFailure;
                sent.erase(it);
                failure(499, "Client abandoned the request");
                return true;
            }
            return false;
        };
        services.resolveHost = [this](const std::string& host) {
            if (resolver) return resolver(host);
            resolvedHosts.push_back(host);
            return addresses;
        };
        // The look-up runs on a thread of the stand's, joined before the stand goes.
        if (gameWorker) services.runOnWorker = [this](std::function<void()> job) { workers.emplace_back(std::move(job)); };
        services.backendBaseUrl = [] { return std::string("https://backend.example:8443/"); };
        services.makeNetworkingClient = [this](pitlune::IClientNetworkReceiver* receiver,
                                               std::shared_ptr<Quarn::Core::UDP::SessionInfo> session,
                                               std::function<void(const std::string&)>) {
            receivers.push_back(receiver);
            sessions.push_back(session);
            auto networking = std::make_shared<testing::RecordingNetworking>();
            networking->Session = session;
            networking->AcknowledgeAtOnce = acknowledgeAtOnce;
            networkings.push_back(networking);
            return std::shared_ptr<INetworkingClient>(networking);
        };
        services.softCurrency = [this] { return soft; };
        services.lastMatchId = [this] { return lastMatchId; };
        services.setLastMatchId = [this](const std::string& id) { lastMatchId = id; };
        services.log = [this](ClientRaceLogLevel level, std::string_view text) {
            (level == ClientRaceLogLevel::Error ? errors : lines).emplace_back(text);
        };
        services.matchmakingStarted = [this] { analytics.emplace_back("started"); };
        services.matchmakingInQueue = [this] { analytics.emplace_back("in queue"); };
        services.opponentFound = [this] { analytics.emplace_back("opponent found"); };
        services.matchmakingFailed = [this](const std::string& reason, float seconds, std::string_view state) {
            analytics.push_back("failed: " + reason + " after " + std::to_string(seconds) + " s in " + std::string(state));
        };
        services.heldCrateRecords = [this] { return heldCrates; };
        services.setupRivalMedals = [this](const pitlune::PlayerMedalData* medals) {
            rivalMedals.push_back(medals ? std::optional<pitlune::PlayerMedalData>(*medals) : std::nullopt);
        };
        MatchMakingSettings settings;
        settings.resolveTimeLimitSeconds = 2.0;
        manager = std::make_unique<MatchMakingManager>(services, settings);
        manager->SwitchMode(MatchMakingManager::Mode::Remote);
    }

    // Frames until the look-up's worker has answered (bounded in real time; the frame clock stands).
    void FramesUntilResolved() {
        pitlune::testing::WaitUntil(
            [this] {
                manager->UpdateMatchmaking();
                return manager->CurrentMatchRequest() == nullptr ||
                       manager->GetMatchmakingState() != MatchMakingManager::State::CallingMatchmake;
            },
            std::chrono::milliseconds(5000));
    }

    void Reply(const std::string& json) {
        ASSERT_FALSE(sent.empty());
        auto request = std::move(sent.front());
        sent.pop_front();
        request.onSuccess(json);
    }

    pitlune::EventRouter router;
    double now = 100.0;
    int64_t soft = 1000;
    std::string lastMatchId = "match-0";
    std::vector<std::string> addresses{"127.0.0.1"};
    std::vector<std::string> resolvedHosts;
    // When set, the look-up in place of the address list (called on the worker).
    std::function<std::vector<std::string>(const std::string&)> resolver;
    std::deque<MatchMakingRequest> sent;
    std::vector<std::shared_ptr<Quarn::Core::UDP::SessionInfo>> sessions;
    // The session's receiver while the search waits (the awaiter of the race-ready message).
    std::vector<pitlune::IClientNetworkReceiver*> receivers;
    bool acknowledgeAtOnce = true;
    std::vector<std::shared_ptr<testing::RecordingNetworking>> networkings;
    std::vector<std::string> errors;
    std::vector<std::string> lines;
    // The search's analytics reports, in order.
    std::vector<std::string> analytics;
    // The crate records the player holds, as the game's crates answer.
    std::vector<std::string> heldCrates;
    // What the rival's medals were set up from, in order (none: emptied).
    std::vector<std::optional<pitlune::PlayerMedalData>> rivalMedals;
    std::optional<bool> searchResult;
    std::unique_ptr<MatchMakingManager> manager;
    std::vector<std::jthread> workers;
};

const char* k_goodReply = R"({"key":"0f8fad5b-d9cb-469f-a165-70867728950e","playerId":1,"sessionId":7,"serviceId":"fixture1","host":"race.example","port":10600})";

TEST(MatchMakingReplyTest, ChecksRunInOrderWithTheirTextsAndTheKeyIsNeverLogged) {
    struct Row {
        const char* reply;
        const char* reason;
    };
    const Row rows[] = {
        {R"({"playerId":1,"sessionId":7,"serviceId":"s"})", "Exception: the key 'key' was null or empty in matchmaking response"},
        {R"({"key":"","playerId":1,"sessionId":7,"serviceId":"s"})", "Exception: the key 'key' was null or empty in matchmaking response"},
        {R"({"key":"secret-key","sessionId":7,"serviceId":"s"})", "Exception: the key 'playerId' was not found in matchmaking response"},
        {R"({"key":"secret-key","playerId":1,"serviceId":"s"})", "Exception: the key 'sessionId' was not found in matchmaking response"},
        {R"({"key":"secret-key","playerId":1,"sessionId":7,"serviceId":""})", "Exception: the key 'serviceId' was not found in matchmaking response"},
    };
    for (const Row& row : rows) {
        ManagerStand stand;
        stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
        ASSERT_EQ(stand.sent.size(), 1u);
        EXPECT_EQ(stand.sent.front().endpoint, "api/game/matchmake");
        stand.Reply(row.reply);
        EXPECT_EQ(stand.errors.back(), std::string("MatchMakingManager::onMatchmakingFailed. ") + row.reason) << row.reply;
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
        EXPECT_TRUE(stand.sessions.empty());
        for (const auto& line : stand.errors) EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
        for (const auto& line : stand.lines) EXPECT_EQ(line.find("secret-key"), std::string::npos) << line;
    }
}

TEST(MatchMakingReplyTest, ThePayloadNamesTheSeriesAndEverySlotWithANullSecondDriver) {
    ManagerStand stand;
    stand.manager->FindMatch(MatchmakeType::GP, {});
    ASSERT_EQ(stand.sent.size(), 1u);
    EXPECT_EQ(stand.sent.front().endpoint, "api/game/gpevent/matchmake");
    EXPECT_EQ(stand.sent.front().payloadJson,
              R"({"seriesIndex":0,"loadout":{"RearWing":null,"Gearbox":null,"Brakes":null,"Engine":null,"Suspension":null,"FrontWing":null,"Driver1":null,"Driver2":null}})");
}

TEST(MatchMakingReplyTest, TheAddressWalkTakesIPv4EndsOnItAndFailsWithoutOne) {
    struct Row {
        std::vector<std::string> addresses;
        const char* reply;
        std::optional<std::string> endpoint;
        const char* host;
        int32_t port;
    };
    const std::string noPort = R"({"key":"k","playerId":1,"sessionId":7,"serviceId":"fixture1","host":"  "})";
    const std::vector<Row> rows = {
        {{"::1", "10.0.0.9", "10.0.0.10"}, k_goodReply, "10.0.0.9:10600", "race.example", 10600},
        {{"::ffff:10.1.2.3", "fe80::1"}, k_goodReply, "10.1.2.3:10600", "race.example", 10600},
        {{"::ffff:10.1.2.3", "10.4.5.6"}, k_goodReply, "10.4.5.6:10600", "race.example", 10600},
        {{"::1", "fe80::2"}, k_goodReply, std::nullopt, "race.example", 10600},
        {{"127.0.0.1"}, noPort.c_str(), "127.0.0.1:10500", "backend.example", 10500},
    };
    for (const Row& row : rows) {
        ManagerStand stand;
        stand.addresses = row.addresses;
        stand.manager->FindMatch(MatchmakeType::Duel, {});
        stand.Reply(row.reply);
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake)
            << "the look-up runs on a worker, the frame goes on";
        stand.FramesUntilResolved();
        ASSERT_EQ(stand.resolvedHosts, std::vector<std::string>{row.host});
        EXPECT_EQ(stand.manager->MostRecentUDPPort, row.port);
        if (row.endpoint) {
            ASSERT_EQ(stand.sessions.size(), 1u);
            EXPECT_EQ(stand.sessions[0]->RemoteAddress()->ToString(), *row.endpoint);
            EXPECT_EQ(stand.sessions[0]->playerId, 1);
            EXPECT_EQ(stand.sessions[0]->sessionID, 7);
            EXPECT_EQ(stand.sessions[0]->updateRequestPerSecond(), 5);
            EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::InMatchmakingQueue);
        } else {
            EXPECT_TRUE(stand.sessions.empty());
            EXPECT_EQ(stand.errors.back(), "MatchMakingManager::onMatchmakingFailed. Could not resolve address as IPv4.");
        }
    }
}

// The reply's port is a 32-bit number on the wire; the session's is 16 bits. A port outside
// 1 to 65535 ends the search with its reason before any look-up, and the edges are taken.
TEST(MatchMakingReplyTest, APortOutsideTheSessionsRangeFailsTheSearchWithItsReason) {
    struct Row {
        int64_t port;
        std::optional<std::string> endpoint;  // none: the search fails
    };
    const Row rows[] = {
        {1, "127.0.0.1:1"},        {65535, "127.0.0.1:65535"}, {0, std::nullopt},
        {-1, std::nullopt},        {65536, std::nullopt},      {75536, std::nullopt},
        {2147483647, std::nullopt}, {-2147483648LL, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        ManagerStand stand;
        stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
        stand.Reply(R"({"key":"0f8fad5b-d9cb-469f-a165-70867728950e","playerId":1,"sessionId":7,"serviceId":"fixture1","host":"race.example","port":)" +
                    std::to_string(row.port) + "}");
        if (row.endpoint) {
            stand.FramesUntilResolved();
            ASSERT_EQ(stand.sessions.size(), 1u);
            EXPECT_EQ(stand.sessions[0]->RemoteAddress()->ToString(), *row.endpoint);
            continue;
        }
        EXPECT_TRUE(stand.resolvedHosts.empty()) << "no look-up for a reply that cannot be used";
        EXPECT_TRUE(stand.sessions.empty());
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
        ASSERT_FALSE(stand.errors.empty());
        EXPECT_EQ(stand.errors.back(), "MatchMakingManager::onMatchmakingFailed. Exception: the port " +
                                           std::to_string(row.port) + " in matchmaking response is outside 1 to 65535");
        ASSERT_FALSE(stand.analytics.empty());
        EXPECT_EQ(stand.analytics.back().find("failed: Exception: the port "), 0u) << stand.analytics.back();
    }
}

// The session is made once its address is known, but it dates from the reply: its grace period
// against a silent server counts from there, however long the look-up took.
TEST(MatchMakingReplyTest, TheSessionMadeAfterTheLookUpDatesFromTheReply) {
    ManagerStand stand;
    stand.resolver = [](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return std::vector<std::string>{"127.0.0.1"};
    };
    stand.manager->FindMatch(MatchmakeType::Duel, {});
    const auto clock = Quarn::Core::UDP::ISessionClock::System();
    const int64_t beforeReply = clock->UnixTimeMilliseconds();
    stand.Reply(k_goodReply);
    const int64_t afterReply = clock->UnixTimeMilliseconds();
    stand.FramesUntilResolved();
    ASSERT_EQ(stand.sessions.size(), 1u);
    EXPECT_GE(stand.sessions[0]->timeCreated, beforeReply);
    EXPECT_LE(stand.sessions[0]->timeCreated, afterReply);
    // The look-up did take its time. It begins inside Reply, on a worker that may start its 30 ms
    // before `afterReply` is read, so the bound counts from before the reply.
    EXPECT_GE(clock->UnixTimeMilliseconds(), beforeReply + 30);
}

TEST(MatchMakingReplyTest, ALookUpThatNeverAnswersEndsAtItsLimitAndACancelDropsTheLateAnswer) {
    std::promise<void> release;
    auto released = release.get_future().share();
    {
        ManagerStand slow;
        std::atomic<bool> answered{false};
        slow.manager.reset();
        MatchMakingSettings settings;
        settings.resolveTimeLimitSeconds = 2.0;
        MatchMakingServices s;
        s.engineTime = [&] { return slow.now; };
        s.realTime = [&] { return slow.now; };
        s.sendRequest = [&](MatchMakingRequest request) { slow.sent.push_back(std::move(request)); };
        s.resolveHost = [released, &answered](const std::string&) {
            released.wait_for(std::chrono::seconds(5));
            answered = true;
            return std::vector<std::string>{"127.0.0.1"};
        };
        s.log = [&](ClientRaceLogLevel level, std::string_view text) {
            if (level == ClientRaceLogLevel::Error) slow.errors.emplace_back(text);
        };
        std::vector<std::jthread> workers;
        s.runOnWorker = [&workers](std::function<void()> job) { workers.emplace_back(std::move(job)); };
        slow.manager = std::make_unique<MatchMakingManager>(s, settings);
        slow.manager->SwitchMode(MatchMakingManager::Mode::Remote);
        slow.manager->FindMatch(MatchmakeType::Duel, {});
        slow.Reply(k_goodReply);
        slow.manager->UpdateMatchmaking();
        EXPECT_EQ(slow.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake);
        slow.now += 2.5;
        slow.manager->UpdateMatchmaking();
        EXPECT_EQ(slow.errors.back(), "MatchMakingManager::onMatchmakingFailed. Could not resolve address as IPv4.");
        EXPECT_EQ(slow.manager->GetMatchmakingState(), MatchMakingManager::State::None);
        release.set_value();
        for (int32_t i = 0; i < 5000 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        slow.manager->UpdateMatchmaking();
        EXPECT_EQ(slow.manager->GetMatchmakingState(), MatchMakingManager::State::None) << "the late answer reaches no one";
        workers.clear();
    }
}

// A cancel while the look-up runs drops its answer when it comes: no session is made of it,
// neither for the cancelled search nor for a search started after the cancel, which takes the
// answer of its own look-up however late the old one arrives.
TEST(MatchMakingReplyTest, ALookUpAnswerAfterACancelReachesNoSearch) {
    const char* otherReply = R"({"key":"0f8fad5b-d9cb-469f-a165-70867728950e","playerId":2,"sessionId":8,"serviceId":"fixture2","host":"other.example","port":10601})";
    for (const bool searchAgain : {false, true}) {
        SCOPED_TRACE(searchAgain ? "a new search after the cancel" : "the cancel alone");
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> lateAnswered{false};
        ManagerStand stand;
        stand.resolver = [released, &lateAnswered](const std::string& host) {
            if (host == "race.example") {
                released.wait_for(std::chrono::seconds(5));
                lateAnswered = true;
                return std::vector<std::string>{"10.0.0.1"};
            }
            return std::vector<std::string>{"10.0.0.2"};
        };
        stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
        stand.Reply(k_goodReply);
        stand.manager->UpdateMatchmaking();
        ASSERT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake);
        stand.manager->CancelMatchmake();
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
        if (searchAgain) {
            stand.now += 2.0;
            stand.manager->FindMatch(MatchmakeType::Duel, {});
            stand.Reply(otherReply);
        }
        release.set_value();
        ASSERT_TRUE(pitlune::testing::WaitUntil([&] { return lateAnswered.load(); }, std::chrono::milliseconds(5000)));
        stand.FramesUntilResolved();
        for (int32_t frame = 0; frame < 3; ++frame) stand.manager->UpdateMatchmaking();
        if (searchAgain) {
            ASSERT_EQ(stand.sessions.size(), 1u) << "only the new search's session";
            EXPECT_EQ(stand.sessions[0]->RemoteAddress()->ToString(), "10.0.0.2:10601");
            EXPECT_EQ(stand.sessions[0]->sessionID, 8);
            EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::InMatchmakingQueue);
        } else {
            EXPECT_TRUE(stand.sessions.empty()) << "the late answer reaches no one";
            EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
        }
        EXPECT_FALSE(stand.searchResult.value_or(false)) << "the cancelled search never reads as found";
    }
}

// Every failure after the reply reaches the searcher's callback, once, with false: before
// the session (a refused reply, no IPv4 address) and after it started (a race-ready message
// whose track the client does not have, a session lost while waiting, no race-ready message
// within the wait's limit).
TEST(MatchMakingFailureTest, EveryFailureAfterTheReplyCallsTheSearchersCallbackOnceWithFalse) {
    struct Row {
        const char* name;
        std::vector<std::string> addresses;
        const char* reply;
        std::function<void(ManagerStand&)> afterResolve;
        const char* reason;
        // A session that started tells the race server first, through the cancel's handshake,
        // so that the server frees the player's slot at once.
        bool sessionToldFirst = true;
    };
    const std::vector<Row> rows = {
        {"refused reply", {"127.0.0.1"}, R"({"playerId":1,"sessionId":7,"serviceId":"s"})", nullptr,
         "Exception: the key 'key' was null or empty in matchmaking response", false},
        {"no IPv4 address", {"::1"}, k_goodReply, nullptr, "Could not resolve address as IPv4.", false},
        {"race-ready for an unknown track", {"127.0.0.1"}, k_goodReply,
         [](ManagerStand& stand) {
             ASSERT_EQ(stand.receivers.size(), 1u);
             stand.receivers[0]->HandleNetworkMessage(std::make_shared<Messages::RaceReady>(
                 pitlune::RaceType::Regular, "5a0e8a5e-1b7e-4c8b-9d1e-2f3a4b5c6d7e", uint8_t{3}, 1));
         },
         "Exception: Couldn't find ClientTrackData with the GUID or name: 5a0e8a5e-1b7e-4c8b-9d1e-2f3a4b5c6d7e"},
        {"session lost while waiting", {"127.0.0.1"}, k_goodReply,
         [](ManagerStand& stand) { stand.sessions.at(0)->ForceDisconnect(); },
         "Match making failed with error message from server."},
        {"no race-ready message within the limit", {"127.0.0.1"}, k_goodReply,
         [](ManagerStand& stand) {
             stand.manager->UpdateMatchmaking();  // the session starts, and with it the wait
             stand.now += stand.manager->Settings().raceReadyTimeLimitSeconds;
         },
         "Match making timed out waiting for the race."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManagerStand stand;
        stand.addresses = row.addresses;
        std::vector<bool> results;
        std::optional<MatchMakingManager::State> stateAtCallback;
        stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) {
            results.push_back(ok);
            stateAtCallback = stand.manager->GetMatchmakingState();
        });
        stand.Reply(row.reply);
        stand.FramesUntilResolved();
        if (row.afterResolve) row.afterResolve(stand);
        for (int32_t frame = 0; frame < 20; ++frame) {
            stand.manager->UpdateMatchmaking();
            stand.now += 0.25;
        }
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_EQ(stateAtCallback, MatchMakingManager::State::None) << "the match has gone when the searcher hears";
        if (row.sessionToldFirst) {
            ASSERT_EQ(stand.networkings.size(), 1u);
            const auto& networking = *stand.networkings[0];
            EXPECT_EQ(networking.SentOfType<Quarn::Core::UDP::UDPBaseDisconnectMessage>().size(), 1u)
                << "the race server is told the player left";
            EXPECT_EQ(networking.Stops, 1) << "the session stops once, after its handshake";
        } else {
            EXPECT_TRUE(stand.networkings.empty()) << "no session was made";
        }
        EXPECT_NE(std::find(stand.errors.begin(), stand.errors.end(), std::string("MatchMakingManager::onMatchmakingFailed. ") + row.reason),
                  stand.errors.end());
    }
}

TEST(MatchMakingGateTest, ASearchWaitsASecondAfterASendEvenAFailedOne) {
    ManagerStand stand;
    EXPECT_TRUE(stand.manager->CanStartMatchmaking());
    stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
    EXPECT_FALSE(stand.manager->CanStartMatchmaking()) << "the request is queued";
    auto request = std::move(stand.sent.front());
    stand.sent.clear();
    request.onFailure(500, "boom");
    EXPECT_EQ(stand.searchResult, false);
    EXPECT_EQ(stand.errors.back(), "Matchmaking Error 500: boom");
    stand.now += 0.9;
    EXPECT_FALSE(stand.manager->CanStartMatchmaking());
    stand.now += 0.2;
    EXPECT_TRUE(stand.manager->CanStartMatchmaking());
}

TEST(MatchMakingCancelTest, ACancelDuringTheRequestAbandonsItAndTheSearcherGetsFalse) {
    ManagerStand stand;
    stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
    stand.manager->CancelMatchmake();
    EXPECT_EQ(stand.searchResult, false);
    EXPECT_NE(std::find(stand.errors.begin(), stand.errors.end(), "Matchmaking Error 499: Client abandoned the request"),
              stand.errors.end());
    EXPECT_TRUE(stand.sent.empty()) << "the request was abandoned";
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
}

TEST(MatchMakingCancelTest, InTheQueueTheDisconnectIsSentAndTheHandshakeWaitsAtMostThreeRounds) {
    struct Row {
        bool acknowledged;
        int32_t roundsToEnd;
    };
    for (const Row& row : {Row{true, 0}, Row{false, 3}}) {
        ManagerStand stand;
        stand.acknowledgeAtOnce = row.acknowledged;
        stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
        stand.Reply(k_goodReply);
        stand.FramesUntilResolved();
        ASSERT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::InMatchmakingQueue);
        stand.manager->CancelMatchmake();
        const auto& networking = *stand.networkings.at(0);
        EXPECT_EQ(networking.SentOfType<Quarn::Core::UDP::UDPBaseDisconnectMessage>().size(), 1u);
        EXPECT_EQ(stand.manager->GetMatchmakingState(), row.acknowledged ? MatchMakingManager::State::None
                                                                         : MatchMakingManager::State::CancellingMatchmaking);
        int32_t rounds = 0;
        for (; rounds < 10 && networking.Stops == 0; ++rounds) {
            stand.manager->UpdateMatchmaking();
            if (networking.Stops > 0) break;
            stand.now += 0.21;
        }
        EXPECT_EQ(rounds, row.roundsToEnd) << (row.acknowledged ? "acknowledged at once" : "never acknowledged");
        EXPECT_EQ(networking.Stops, 1) << "the session is stopped once, after the handshake";
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
        EXPECT_FALSE(stand.searchResult.has_value()) << "a cancel after the reply reports nothing more";
    }
}

// A search started while an earlier one's disconnect is still unacknowledged is a request of
// its own, even where the allocator gives it the freed request's address: it is neither shown
// as cancelling nor dropped when the earlier handshake ends.
TEST(MatchMakingCancelTest, ASearchDuringAnUnacknowledgedHandshakeOutlivesIt) {
    ManagerStand stand;
    stand.acknowledgeAtOnce = false;
    stand.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
    stand.Reply(k_goodReply);
    stand.FramesUntilResolved();
    stand.manager->CancelMatchmake();
    ASSERT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::CancellingMatchmaking);
    stand.sent.clear();
    stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake);
    const auto& cancelled = *stand.networkings.at(0);
    for (int32_t round = 0; round < 10 && cancelled.Stops == 0; ++round) {
        stand.manager->UpdateMatchmaking();
        stand.now += 0.21;
    }
    EXPECT_EQ(cancelled.Stops, 1) << "the earlier session ends with its handshake";
    ASSERT_NE(stand.manager->CurrentMatchRequest(), nullptr) << "the new search survives the earlier handshake";
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake);
    EXPECT_EQ(stand.sent.size(), 1u);
    EXPECT_FALSE(stand.searchResult.has_value());
}

TEST(ConnectionQualityTest, LossIsTruncatedAndTheBoundsAreInclusiveOfGood) {
    struct Row {
        int64_t lost, total;
        double rtt;
        int16_t loss;
        bool good;
    };
    for (const Row& row : {Row{109, 1000, 100.0, 10, true}, Row{110, 1000, 100.0, 11, false}, Row{0, 1000, 800.0, 0, true},
                           Row{0, 1000, 800.5, 0, false}, Row{0, 0, 10.0, -1, true}}) {
        const auto data = MatchMakingManager::MeasureQuality(true, row.lost, row.total, row.rtt);
        EXPECT_EQ(data.m_packetLoss, row.loss) << row.lost << "/" << row.total;
        EXPECT_EQ(data.m_isGoodConnection, row.good) << row.lost << "/" << row.total << " at " << row.rtt;
        EXPECT_EQ(data.m_jitter, -1.0f);
    }
    EXPECT_TRUE(MatchMakingManager::MeasureQuality(false, 900, 1000, 5000.0).m_isGoodConnection);
}

TEST(RaceRoundupTest, SixRetriesFiveSecondsApartThenTheReplyIsTaken) {
    ManagerStand stand;
    stand.manager->FindMatch(MatchmakeType::Duel, {});
    stand.sent.clear();
    stand.manager->OnEnterQualifying();
    std::vector<MatchMakingManager::RaceWinnings> got;
    stand.manager->WaitForWinnings([&](const auto& winnings) { got.push_back(winnings); });
    const std::string stale = R"({"lastMatchId":"match-0","user":{"softCurrency":1250}})";
    std::vector<double> sentAt;
    for (int32_t i = 0; i < 7; ++i) {
        for (int32_t frame = 0; frame < 600 && stand.sent.empty(); ++frame) {
            stand.now += 0.01;
            stand.manager->UpdateMatchmaking();
        }
        ASSERT_EQ(stand.sent.size(), 1u) << i;
        EXPECT_EQ(stand.sent.front().endpoint, "api/game/raceroundup_v2");
        sentAt.push_back(stand.now);
        stand.Reply(stale);
    }
    for (std::size_t i = 1; i < sentAt.size(); ++i) EXPECT_NEAR(sentAt[i] - sentAt[i - 1], 5.0, 0.02);
    ASSERT_EQ(got.size(), 1u) << "the seventh reply is handled whatever its match id";
    EXPECT_EQ(got[0].CurrencyChange, 250);
    EXPECT_EQ(stand.manager->GetWinningsRetriesRemaining(), 0);
}

TEST(RaceRoundupTest, WinnerOnlyWithoutAWinnerSetsNoFlagAndAFailedFetchReachesTheFailureCallback) {
    ManagerStand stand;
    std::vector<MatchMakingManager::RaceWinnings> got;
    stand.manager->WaitForWinnings([&](const auto& winnings) { got.push_back(winnings); });
    stand.manager->UpdateMatchmaking();
    stand.Reply(R"({"lastMatchId":"match-9","gpLoadoutChallengePlayerCompleted":true,"gpLoadoutChallengeRivalCompleted":true,
                   "gpLoadoutChallengeRewards":{"winnerOnly":true,"rewards":[{"type":0,"amount":5}],"pitPassTrophies":0}})");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].PlayerEarnedLoadoutChallengeReward);
    EXPECT_FALSE(got[0].RivalEarnedLoadoutChallengeReward);
    EXPECT_EQ(got[0].Rewards.size(), 1u) << "the reward list is still filled";
    EXPECT_EQ(stand.lastMatchId, "match-9");

    std::optional<int64_t> failed;
    stand.manager->WaitForWinnings([&](const auto& winnings) { got.push_back(winnings); },
                                   [&](int64_t status, const std::string&) { failed = status; });
    stand.manager->UpdateMatchmaking();
    ASSERT_EQ(stand.sent.size(), 1u);
    stand.sent.front().onFailure(503, "unavailable");
    EXPECT_EQ(failed, 503);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(stand.errors.back(), "Error (503) getting match winnings: unavailable");
}

// The round-up lists every crate the player holds after the race; the won ones are those he
// did not hold when the round-up was asked for, even though the game has taken the reply's
// crates by the time the manager reads it.
TEST(RaceRoundupTest, TheWonCratesAreThoseNotHeldWhenTheRoundupWasAskedFor) {
    struct Row {
        const char* name;
        std::vector<std::string> heldBefore;
        std::vector<std::string> won;
    };
    const std::vector<Row> rows = {
        {"none held", {}, {"crate-a", "crate-b"}},
        {"one of them held", {"crate-a"}, {"crate-b"}},
        {"both held", {"crate-b", "crate-a"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManagerStand stand;
        stand.heldCrates = row.heldBefore;
        std::vector<MatchMakingManager::RaceWinnings> got;
        stand.manager->WaitForWinnings([&](const auto& winnings) { got.push_back(winnings); });
        stand.manager->UpdateMatchmaking();
        ASSERT_EQ(stand.sent.size(), 1u);
        stand.heldCrates = {"crate-a", "crate-b"};  // the game took the reply's crates first
        stand.Reply(R"({"lastMatchId":"match-9","crates":[{"id":"crate-a","crateId":"c1","slotIndex":0},
                       {"id":"crate-b","crateId":"c2","slotIndex":1}]})");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].CratePrizes, row.won);
    }
}

// A budget the qualifying set belongs to its race: a fetch that failed leaves it, and the next
// search drops it, so a round-up of a race that never reached qualifying is taken at once.
TEST(RaceRoundupTest, ASearchDropsTheBudgetAFailedFetchLeft) {
    ManagerStand stand;
    stand.manager->FindMatch(MatchmakeType::Duel, {});
    stand.sent.clear();
    stand.manager->OnEnterQualifying();
    std::optional<int64_t> failed;
    stand.manager->WaitForWinnings([](const auto&) {}, [&](int64_t status, const std::string&) { failed = status; });
    stand.manager->UpdateMatchmaking();
    ASSERT_EQ(stand.sent.size(), 1u);
    stand.sent.front().onFailure(503, "unavailable");
    stand.sent.clear();
    ASSERT_EQ(failed, 503);
    ASSERT_GT(stand.manager->GetWinningsRetriesRemaining(), 0) << "the failed fetch spent nothing of the budget";

    stand.now += 2.0;
    stand.manager->FindMatch(MatchmakeType::Duel, {});
    EXPECT_EQ(stand.manager->GetWinningsRetriesRemaining(), 0);
    stand.sent.clear();
    std::vector<MatchMakingManager::RaceWinnings> got;
    stand.manager->WaitForWinnings([&](const auto& winnings) { got.push_back(winnings); });
    stand.manager->UpdateMatchmaking();
    stand.Reply(R"({"lastMatchId":"match-0","user":{"softCurrency":1000}})");
    EXPECT_EQ(got.size(), 1u) << "an unchanged match id is taken: no retry on the old race's budget";
    EXPECT_TRUE(stand.sent.empty());
}

// ---- the local race host ----

// A loadout of eight cards (the wire form needs every GUID).
pitlune::TeamLoadoutData Cards() {
    pitlune::TeamLoadoutData loadout;
    for (auto* card : {&loadout.m_driver1Component, &loadout.m_driver2Component, &loadout.m_frontWingComponent,
                       &loadout.m_rearWingComponent, &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
                       &loadout.m_engineComponent, &loadout.m_gearboxComponent})
        *card = pitlune::CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    return loadout;
}

struct HostStand {
    HostStand()
        : sim(FullTrackList::Load(k_trackList), LocalSimData::LoadFromDesign(k_design), std::make_shared<pitlune::GameRules>(),
              [](ClientRaceLogLevel, std::string_view, std::string_view) {}) {
        testing::LoadDesignContent(sim, *sim.GetLocalSimData());
        EXPECT_TRUE(sim.TryGetTrackData("9904b912-613f-4009-8d19-a506d02c8594", track));
        FakeServer::Services services;
        services.layoutFor = [](const std::string& guid) {
            return pitlune::JsonDataProvider(k_design).GetTrack(guid);
        };
        services.utcTicks = [] { return int64_t{0x1234567890ABCDEF}; };
        services.simData = &sim;
        services.log = [](ClientRaceLogLevel, std::string_view) {};
        host = std::make_unique<FakeServer>(services);
    }

    Messages::RaceReady Make() {
        auto rules = std::make_shared<pitlune::GameRules>(*track->GameRules);
        std::vector<pitlune::CarStats> stats(2, rules->CreateMaximumLoadoutForSeason(false));
        for (const auto& ai : sim.GetAIStatsForDuelMatch(0, *track)) stats.push_back(ai);
        return host->CreateRegularRace(rules, *track, nullptr, track->Weather(), {Cards(), Cards()}, stats, true, 1234, false, 2);
    }

    SimDataManager sim;
    std::shared_ptr<ClientTrackData> track;
    std::unique_ptr<FakeServer> host;
};

TEST(FakeServerTest, InfiniteLapsSetTheMostTheFastTickCarriesOnTheRacesOwnCopy) {
    HostStand stand;
    const int32_t laps = stand.track->NumberOfLaps();
    stand.host->InfiniteLaps = true;
    const Messages::RaceReady ready = stand.Make();
    EXPECT_EQ(stand.host->LastTrackData()->lapcount, FakeServer::k_maxLapsOfFastTick);
    EXPECT_EQ(ready.LapCount, FakeServer::k_maxLapsOfFastTick);
    EXPECT_EQ(stand.track->NumberOfLaps(), laps) << "the shared track record is untouched";
    EXPECT_EQ(ready.TrackDataGUID.ToString(), "9904b912-613f-4009-8d19-a506d02c8594") << "read back from its bytes";
}

TEST(FakeServerTest, TheInitialisationObjectSplitsTheStatsIntoPlayersRivalAndAiTeams) {
    HostStand stand;
    auto rules = std::make_shared<pitlune::GameRules>(*stand.track->GameRules);
    std::vector<pitlune::CarStats> stats(5);
    for (std::size_t i = 0; i < stats.size(); ++i) stats[i].m_teamScore = static_cast<int64_t>(i);
    struct Row {
        bool hasRival;
        std::size_t rivals, aiTeams, liveries;
        int64_t firstAi;
    };
    for (const Row& row : {Row{true, 1, 3, 2, 2}, Row{false, 0, 4, 1, 1}}) {
        const auto init = stand.host->CreateInit(pitlune::RaceType::Regular, rules, *stand.track, nullptr, stand.track->Weather(),
                                                 stats, row.hasRival, {stats[0]}, {}, {""});
        EXPECT_FALSE(init.LiveMatch);
        EXPECT_TRUE(init.AllowDebugCommands);
        ASSERT_TRUE(init.botRivals);
        ASSERT_EQ(init.botRivals->size(), row.rivals);
        if (row.hasRival) {
            EXPECT_EQ(init.botRivals->front().m_teamScore, 1);
        }
        ASSERT_EQ(init.aiTeams.size(), row.aiTeams);
        EXPECT_EQ(init.aiTeams.front().m_teamScore, row.firstAi);
        EXPECT_EQ(init.boosts.size(), 2u);
        ASSERT_TRUE(init.liveries);
        EXPECT_EQ(init.liveries->size(), row.liveries);
        EXPECT_EQ(init.secrets, (std::vector<std::string>{"", ""}));
        EXPECT_NE(init.TrackData.get(), stand.track->ServerTrackData.get()) << "the race's own copy";
    }
}

TEST(FakeServerTest, APausedHostTicksNothingAndATaskEndsWhenItsRaceIsReplaced) {
    HostStand stand;
    stand.Make();
    stand.host->StartRace();
    EXPECT_EQ(stand.host->TickUpdatesRun, 1) << "the first tick runs in StartRace";
    stand.host->DebugPause = true;
    for (int32_t i = 0; i < 5; ++i) stand.host->FixedStep();
    EXPECT_EQ(stand.host->TickUpdatesRun, 1);
    stand.host->DebugPause = false;
    stand.host->FixedStep();
    EXPECT_EQ(stand.host->TickUpdatesRun, 2);
    stand.Make();  // a new search replaces the race before the old task's next step
    stand.host->StartRace();
    EXPECT_EQ(stand.host->TickUpdatesRun, 1);
    stand.host->FixedStep();
    EXPECT_EQ(stand.host->TickUpdatesRun, 2) << "the new race is ticked once a step";
    EXPECT_EQ(stand.host->RunningTasks(), 1);
}

// A live race-ready message hands the rival's medals of its matchmaking data to the medal
// manager as they came, empty entries kept in their places; a rival without a medal block
// leaves the rival none.
TEST(MatchMakingRaceReadyTest, TheRivalsMedalsAreSetUpFromTheLiveRaceReadyMessage) {
    using Medals = std::vector<std::optional<pitlune::PlayerMedalDataItem>>;
    struct Row {
        const char* name;
        std::optional<Medals> medals;
    };
    const std::vector<Row> rows = {
        {"a medal, an empty entry, a medal", Medals{pitlune::PlayerMedalDataItem{1, 5, 0}, std::nullopt,
                                                    pitlune::PlayerMedalDataItem{2, 4, 3}}},
        {"no medal block", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostStand content;
        ManagerStand stand;
        stand.manager->SetSimData(&content.sim);
        stand.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
        stand.Reply(k_goodReply);
        stand.FramesUntilResolved();
        ASSERT_EQ(stand.receivers.size(), 1u);
        auto ready = std::make_shared<Messages::RaceReady>(pitlune::RaceType::Regular, content.track->TrackDataGuid(), uint8_t{3}, 1);
        ready->Rival.Name = "Rival";
        if (row.medals) ready->Rival.PlayerMedalData = pitlune::PlayerMedalData(*row.medals);
        stand.receivers[0]->HandleNetworkMessage(ready);
        for (int32_t frame = 0; frame < 5 && stand.manager->RaceReadyMessage != ready; ++frame) stand.manager->UpdateMatchmaking();
        ASSERT_EQ(stand.manager->RaceReadyMessage, ready) << "the message was taken";
        ASSERT_EQ(stand.rivalMedals.size(), 1u);
        if (row.medals) {
            ASSERT_TRUE(stand.rivalMedals[0]);
            EXPECT_EQ(stand.rivalMedals[0]->PlayerMedals, *row.medals);
        } else {
            EXPECT_FALSE(stand.rivalMedals[0]);
        }
    }
}

}  // namespace
}  // namespace QZSimulation

namespace QZSimulation {
namespace {

// A local duel searched through the manager in local mode, on the host, with `ForceLoadout` Max.
struct LocalDuelStand {
    LocalDuelStand() : fake(HostServices(host, player)) {
        fake.ForceLoadout = FakeServer::LoadoutOverride::Max;
        mm.router = &router;
        mm.simData = &host.sim;
        mm.fakeServer = &fake;
        mm.setUnresolvedRace = [this](bool value) { unresolved.push_back(value); };
        mm.wager = [this](MatchmakeType) {
            ++wagers;
            return std::optional<int64_t>(100);
        };
        mm.raceServices.raceComplete = [this](std::string_view reason, pitlune::RaceResult result) {
            completions.push_back(std::string(reason) + " " + pitlune::ToString(result));
        };
        mm.raceDisconnected = [this] { ++disconnections; };
        mm.log = [](ClientRaceLogLevel, std::string_view) {};
        manager = std::make_unique<MatchMakingManager>(mm);
        manager->SwitchMode(MatchMakingManager::Mode::Local);
    }
    static FakeServer::Services HostServices(HostStand& host, const pitlune::TeamLoadoutData& player) {
        FakeServer::Services services;
        services.layoutFor = [](const std::string& guid) { return pitlune::JsonDataProvider(k_design).GetTrack(guid); };
        services.simData = &host.sim;
        services.seriesTracks = [] { return std::vector<std::string>{"9904b912-613f-4009-8d19-a506d02c8594"}; };
        services.activeLoadout = [player] { return player; };
        services.seriesRivalLoadout = [] { return Cards(); };
        services.seriesAiLoadouts = [] { return std::vector<pitlune::TeamLoadoutData>(5, Cards()); };
        services.log = [](ClientRaceLogLevel, std::string_view) {};
        services.raceServices.log = [](ClientRaceLogLevel, std::string_view) {};
        return services;
    }
    std::optional<bool> Find(MatchmakeType type = MatchmakeType::Duel) {
        manager->FindMatch(type, [this](bool ok) { found = ok; });
        for (int32_t frame = 0; frame < 50 && !found; ++frame) {
            manager->UpdateMatchmaking();
            if (manager->Race()) manager->Race()->FixedUpdate(0.033f);
            fake.FixedStep();
        }
        return found;
    }

    HostStand host;
    pitlune::TeamLoadoutData player = Cards();
    FakeServer fake;
    pitlune::EventRouter router;
    MatchMakingServices mm;
    std::unique_ptr<MatchMakingManager> manager;
    std::optional<bool> found;
    std::vector<bool> unresolved;
    std::vector<std::string> completions;
    int32_t wagers = 0;
    int32_t disconnections = 0;
};

TEST(LocalMatchTest, ALocalDuelSearchBecomesAClientRaceOnTheHostsRaceWithoutAWager) {
    LocalDuelStand stand;
    ASSERT_EQ(stand.Find(), true);
    auto& manager = *stand.manager;
    auto& fake = stand.fake;
    ASSERT_TRUE(manager.Race());
    EXPECT_TRUE(manager.Race()->LocalRaceHostRunning);
    EXPECT_EQ(stand.unresolved, std::vector<bool>{true});
    EXPECT_EQ(stand.wagers, 0) << "a local match takes no wager";
    ASSERT_TRUE(fake.Race());
    EXPECT_GE(fake.TickUpdatesRun, 1) << "the host ticks the race it made";
    EXPECT_EQ(manager.Race()->LapCount, stand.host.track->NumberOfLaps());
    // `ForceLoadout` Max: the player and the rival race the season's maximum loadout.
    const pitlune::CarStats max = stand.host.sim.DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    for (int32_t car : {1, 2, 3, 4}) {
        EXPECT_EQ(fake.Race()->Cars->GetCar(car)->CarStats(), max) << "car " << car;
    }
    EXPECT_NE(fake.Race()->Cars->GetCar(5)->CarStats(), max) << "the AI teams keep the track's stats";
    manager.EndMatch({});
    EXPECT_FALSE(fake.Race()) << "ending the match aborts the host's race";
    EXPECT_FALSE(manager.Race());
    EXPECT_TRUE(stand.completions.empty()) << "an ended match reports no race of its own";
}

// The race-ready message's rival becomes the rival profile once the message is taken: its
// highest flags raised to the current series' requirement, none raised for a race weekend's
// match; a message refused before then (the player's drivers not owned) sets no profile.
TEST(LocalMatchTest, TheRaceReadyRivalBecomesTheRivalProfileWithTheSeriesFlagFloor) {
    struct Row {
        const char* name;
        MatchmakeType type;
        std::optional<int32_t> requirement;  // none: no requirement hook
        bool driversOwned;
        std::optional<int32_t> minimum;      // none: no profile set
    };
    const std::vector<Row> rows = {
        {"a duel of a series requiring 30 flags", MatchmakeType::Duel, 30, true, 30},
        {"a duel without a series requirement", MatchmakeType::Duel, std::nullopt, true, 0},
        {"a race weekend's match", MatchmakeType::GP, 30, true, 0},
        {"refused: the player's drivers are not owned", MatchmakeType::Duel, 30, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalDuelStand stand;
        std::vector<std::pair<pitlune::PlayerMatchmakingData, int32_t>> set;
        stand.mm.setRivalProfile = [&set](const pitlune::PlayerMatchmakingData& rival, int32_t minimum) {
            set.emplace_back(rival, minimum);
        };
        if (row.requirement) stand.mm.currentSeriesFlagRequirement = [value = *row.requirement] { return value; };
        stand.mm.driversInSelectedLoadoutOwned = [owned = row.driversOwned] { return owned; };
        stand.manager = std::make_unique<MatchMakingManager>(stand.mm);
        stand.manager->SwitchMode(MatchMakingManager::Mode::Local);
        ASSERT_EQ(stand.Find(row.type), row.driversOwned);
        if (!row.minimum) {
            EXPECT_TRUE(set.empty());
            continue;
        }
        ASSERT_EQ(set.size(), 1u);
        ASSERT_TRUE(stand.manager->RaceReadyMessage);
        const pitlune::PlayerMatchmakingData& sent = stand.manager->RaceReadyMessage->Rival;
        EXPECT_FALSE(set[0].first.Name.empty());
        EXPECT_EQ(set[0].first.Name, sent.Name);
        EXPECT_EQ(set[0].first.FlagCount, sent.FlagCount);
        EXPECT_EQ(set[0].first.HighestFlagCount, sent.HighestFlagCount);
        EXPECT_EQ(set[0].second, *row.minimum);
    }
}

// A restart during a race reports it lost ("forcedreboot", as a rival win), resolves it and
// ends the match.
TEST(LocalMatchTest, ARestartDuringARaceReportsItLostAndEndsTheMatch) {
    LocalDuelStand stand;
    ASSERT_EQ(stand.Find(), true);
    stand.manager->HandleRebootDuringRace();
    EXPECT_EQ(stand.completions, std::vector<std::string>{"forcedreboot RivalWon"});
    EXPECT_EQ(stand.disconnections, 1);
    EXPECT_EQ(stand.unresolved, (std::vector<bool>{true, false}));
    EXPECT_FALSE(stand.fake.Race());
    EXPECT_FALSE(stand.manager->Race());
}

// The search's analytics: its start, the reply that queues the player, and a failure or a cancel
// with its reason, the seconds since the matchmake request went out and the state once the
// match has ended.
TEST(MatchMakingAnalyticsTest, TheSearchReportsItsStepsAndAFailureOrACancelWithItsReasonTimeAndState) {
    struct Row {
        const char* name;
        std::function<void(ManagerStand&)> play;
        std::vector<std::string> reports;
    };
    const std::vector<Row> rows = {
        {"session lost in the queue",
         [](ManagerStand& stand) {
             stand.Reply(k_goodReply);
             stand.FramesUntilResolved();
             stand.now += 1.5;
             stand.sessions.at(0)->ForceDisconnect();
             for (int32_t frame = 0; frame < 4; ++frame) stand.manager->UpdateMatchmaking();
         },
         {"started", "in queue", "failed: Match making failed with error message from server. after 1.500000 s in None"}},
        {"cancelled before the reply",
         [](ManagerStand& stand) {
             stand.now += 0.5;
             stand.manager->CancelMatchmake();
         },
         {"started", "failed: User cancelled after 0.500000 s in None"}},
        {"a refused reply",
         [](ManagerStand& stand) { stand.Reply(R"({"playerId":1,"sessionId":7,"serviceId":"s"})"); },
         {"started", "in queue", "failed: Exception: the key 'key' was null or empty in matchmaking response after 0.000000 s in None"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManagerStand stand;
        stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { stand.searchResult = ok; });
        row.play(stand);
        EXPECT_EQ(stand.analytics, row.reports);
        EXPECT_EQ(stand.searchResult, false);
    }
}

// The in-queue report is not sent in the frame that takes the reply but in the next frame's
// update, once; whatever ends or restarts the search before that frame sends it first, so the
// reports keep their order.
TEST(MatchMakingAnalyticsTest, TheInQueueReportWaitsForTheFrameAfterTheReplyAndStaysBeforeWhatFollows) {
    struct Row {
        const char* name;
        std::function<void(ManagerStand&)> afterReply;  // in the reply's frame
        std::vector<std::string> reports;
    };
    const std::vector<Row> rows = {
        {"the next frames", [](ManagerStand& stand) { for (int32_t frame = 0; frame < 3; ++frame) stand.manager->UpdateMatchmaking(); },
         {"started", "in queue"}},
        {"cancelled in the reply's frame", [](ManagerStand& stand) { stand.manager->CancelMatchmake(); },
         {"started", "in queue", "failed: User cancelled after 0.000000 s in None"}},
        {"the match ended in the reply's frame, then a new search",
         [](ManagerStand& stand) {
             stand.manager->EndMatch({});
             stand.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
             stand.manager->UpdateMatchmaking();
         },
         {"started", "in queue", "started"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManagerStand stand;
        stand.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
        stand.Reply(k_goodReply);
        EXPECT_EQ(stand.analytics, std::vector<std::string>{"started"}) << "nothing more in the reply's own frame";
        row.afterReply(stand);
        EXPECT_EQ(stand.analytics, row.reports);
    }
}

// A match leaves its race-ready message behind for the screens after the race; the next search
// waits in the queue until its own arrives, and never reads as connected before it.
TEST(MatchMakingStateTest, ASearchAfterAMatchWaitsInTheQueueUntilItsOwnRaceReady) {
    ManagerStand stand;
    stand.manager->RaceReadyMessage =
        std::make_shared<Messages::RaceReady>(pitlune::RaceType::Regular, "5a0e8a5e-1b7e-4c8b-9d1e-2f3a4b5c6d7e", uint8_t{3}, 1);
    stand.manager->EndMatch({});
    stand.now += 2.0;
    ASSERT_TRUE(stand.manager->CanStartMatchmaking());
    stand.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
    EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake);
    stand.Reply(k_goodReply);
    stand.FramesUntilResolved();
    for (int32_t frame = 0; frame < 5; ++frame) {
        stand.manager->UpdateMatchmaking();
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::InMatchmakingQueue) << "frame " << frame;
        stand.now += 0.1;
    }
}

// Without a worker of the game's, the manager's own runs the look-ups: a look-up the resolver
// never answers holds up no later search, of this manager or another.
TEST(MatchMakingReplyTest, WithoutAGameWorkerAHungLookUpHoldsUpNoLaterSearch) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> hungStarted{false};
    ManagerStand hung(false);
    hung.resolver = [&hungStarted, released](const std::string&) {
        hungStarted = true;
        released.wait();
        return std::vector<std::string>{"127.0.0.1"};
    };
    hung.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
    hung.Reply(k_goodReply);
    ASSERT_TRUE(pitlune::testing::WaitUntil([&] { return hungStarted.load(); }, std::chrono::milliseconds(5000)));
    for (int32_t search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        ManagerStand next(false);
        next.manager->FindMatch(MatchmakeType::Duel, [](bool) {});
        next.Reply(k_goodReply);
        next.FramesUntilResolved();
        EXPECT_EQ(next.manager->GetMatchmakingState(), MatchMakingManager::State::InMatchmakingQueue);
    }
    hung.manager->UpdateMatchmaking();
    EXPECT_EQ(hung.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake);
    // Answered at last, the hung look-up still reaches its own search.
    release.set_value();
    hung.FramesUntilResolved();
    EXPECT_EQ(hung.manager->GetMatchmakingState(), MatchMakingManager::State::InMatchmakingQueue);
}

// Without a worker of the game's, the manager's look-ups run on its own small set of workers:
// while the resolver hangs, searches that time out one after another never have more look-ups
// in the resolver at once than that set, later ones wait in a bounded queue, and one past the
// queue fails its search at once with its reason. Released, the workers drain what waits (a
// look-up whose search is gone is not asked again) and are joined when the manager goes.
TEST(MatchMakingReplyTest, HungLookUpsHoldAtMostTheWorkersAndTheOverflowFailsItsSearch) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int32_t> inResolver{0};
    std::atomic<int32_t> mostInResolver{0};
    std::atomic<int32_t> calls{0};
    {
        ManagerStand stand(false);
        stand.resolver = [&, released](const std::string&) {
            ++calls;
            const int32_t now = ++inResolver;
            for (int32_t seen = mostInResolver.load(); now > seen && !mostInResolver.compare_exchange_weak(seen, now);) {
            }
            released.wait();
            --inResolver;
            return std::vector<std::string>{"127.0.0.1"};
        };
        constexpr int32_t kSearches = MatchMakingSettings{}.lookUpWorkers + MatchMakingSettings{}.lookUpsWaiting + 1;
        std::vector<std::optional<bool>> results(kSearches);
        for (int32_t search = 0; search < kSearches; ++search) {
            SCOPED_TRACE(search);
            stand.errors.clear();
            stand.manager->FindMatch(MatchmakeType::Duel, [&results, search](bool ok) { results[static_cast<std::size_t>(search)] = ok; });
            stand.Reply(k_goodReply);
            if (search < MatchMakingSettings{}.lookUpWorkers) {
                // Each of the first look-ups holds a thread of its own in the hung resolver.
                ASSERT_TRUE(pitlune::testing::WaitUntil([&] { return inResolver.load() == search + 1; },
                                                        std::chrono::milliseconds(5000)));
            }
            if (search + 1 < kSearches) {
                stand.manager->UpdateMatchmaking();
                EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::CallingMatchmake);
                stand.now += 2.5;  // past the look-up's limit: the search fails, its look-up hangs on
                stand.manager->UpdateMatchmaking();
                EXPECT_EQ(stand.errors.back(), "MatchMakingManager::onMatchmakingFailed. Could not resolve address as IPv4.");
            } else {
                EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None) << "failed in the reply's frame";
                ASSERT_FALSE(stand.errors.empty());
                EXPECT_EQ(stand.errors.back(), "MatchMakingManager::onMatchmakingFailed. Exception: the host look-up was refused: " +
                                                   std::to_string(MatchMakingSettings{}.lookUpsWaiting) + " look-ups already waiting");
            }
            EXPECT_EQ(results[static_cast<std::size_t>(search)], std::optional<bool>(false));
        }
        EXPECT_EQ(mostInResolver.load(), MatchMakingSettings{}.lookUpWorkers);
        release.set_value();
        // Once the threads have drained what waited, a search is looked up and reaches the queue.
        EXPECT_TRUE(pitlune::testing::WaitUntil(
            [&] {
                stand.now += 2.0;
                stand.manager->FindMatch(MatchmakeType::Duel, {});
                stand.Reply(k_goodReply);
                if (stand.manager->GetMatchmakingState() == MatchMakingManager::State::None) return false;  // refused
                stand.FramesUntilResolved();
                return stand.manager->GetMatchmakingState() == MatchMakingManager::State::InMatchmakingQueue;
            },
            std::chrono::milliseconds(5000)));
    }
    EXPECT_EQ(inResolver.load(), 0) << "every worker was joined with the manager";
    EXPECT_EQ(calls.load(), MatchMakingSettings{}.lookUpWorkers + 1) << "the waiting look-ups of failed searches were not asked";
}

// The backend client reads a search's reply where it arrives (the transport's own thread) and
// the frame takes the reading; without that road the frame reads the text. Both roads end the
// same way: the same checks with their texts, the same log lines and reports, and a session
// whose proofs are those of its key (a key that forms no cipher fails its proofs on both).
TEST(MatchMakingReplyTest, AReplyReadWhereItArrivesEndsAsTheTextReadInTheFrame) {
    const char* rows[] = {
        k_goodReply,
        R"({"key":"short-key","playerId":1,"sessionId":7,"serviceId":"fixture1","host":"race.example"})",
        R"({"playerId":1,"sessionId":7,"serviceId":"s"})",
        R"({"key":"secret-key","playerId":1,"serviceId":"s"})",
        R"({"key":"secret-key","playerId":"one","sessionId":7,"serviceId":"s"})",
    };
    struct Ending {
        std::vector<std::string> errors, lines, analytics;
        MatchMakingManager::State state = MatchMakingManager::State::None;
        std::vector<std::string> proofs;  // of sequences 1 and 77, or what making them threw
    };
    auto play = [](const char* reply, bool readAhead) {
        ManagerStand stand;
        stand.manager->FindMatch(MatchmakeType::Duel, {});
        MatchMakingRequest request = std::move(stand.sent.front());
        stand.sent.pop_front();
        if (readAhead) {
            EXPECT_TRUE(request.readAhead && request.onReadAhead);
            MatchMakingRequest::ReadAhead read;
            std::thread([&] {
                try {
                    read.value = request.readAhead(reply);
                } catch (...) {
                    read.failure = std::current_exception();
                }
            }).join();
            request.onReadAhead(reply, read);
        } else {
            request.onSuccess(reply);
        }
        // A reply that passed its checks waits for its look-up; the others ended in the reply.
        if (stand.manager->CurrentMatchRequest() != nullptr && stand.errors.empty()) stand.FramesUntilResolved();
        Ending ending{stand.errors, stand.lines, stand.analytics, stand.manager->GetMatchmakingState(), {}};
        for (const auto& session : stand.sessions) {
            for (const uint32_t sequence : {1u, 77u}) {
                try {
                    const auto proof = session->MakeProof(sequence);
                    ending.proofs.emplace_back(proof.begin(), proof.end());
                } catch (const std::exception& error) {
                    ending.proofs.push_back(std::string("threw: ") + error.what());
                }
            }
        }
        return ending;
    };
    for (const char* reply : rows) {
        SCOPED_TRACE(reply);
        const Ending frame = play(reply, false);
        const Ending ahead = play(reply, true);
        EXPECT_EQ(ahead.errors, frame.errors);
        EXPECT_EQ(ahead.lines, frame.lines);
        EXPECT_EQ(ahead.analytics, frame.analytics);
        EXPECT_EQ(ahead.state, frame.state);
        EXPECT_EQ(ahead.proofs, frame.proofs);
    }
    // The rows reach what they stand for: the good reply a session in the queue with working
    // proofs, the short key a session whose proofs fail, the others a failed search.
    const Ending good = play(k_goodReply, true);
    EXPECT_EQ(good.state, MatchMakingManager::State::InMatchmakingQueue);
    ASSERT_EQ(good.proofs.size(), 2u);
    EXPECT_EQ(good.proofs[0].find("threw"), std::string::npos);
    const Ending shortKey = play(rows[1], true);
    ASSERT_EQ(shortKey.proofs.size(), 2u);
    EXPECT_EQ(shortKey.proofs[0].find("threw: "), 0u);
    const Ending unreadable = play(rows[4], true);
    ASSERT_FALSE(unreadable.errors.empty());
    EXPECT_EQ(unreadable.errors.back().find("Matchmaking Error 0: "), 0u) << unreadable.errors.back();
}

// Without a worker of the game's, a reply read where it arrives tells the manager's own look-up
// worker that a look-up is coming, and the frame that posts it wakes nobody: the worker finds
// it while it watches, or, once its watch is over (the frame came late), when it is woken as
// before. Either way the look-up runs and the search reaches the queue.
TEST(MatchMakingReplyTest, TheOwnWorkerTakesALookUpPostedDuringOrAfterItsWatch) {
    for (const int takenAfterMs : {0, 5, 700}) {
        SCOPED_TRACE(takenAfterMs);
        ManagerStand stand(false);
        stand.manager->FindMatch(MatchmakeType::Duel, {});
        MatchMakingRequest request = std::move(stand.sent.front());
        stand.sent.pop_front();
        MatchMakingRequest::ReadAhead read;
        std::thread([&] { read.value = request.readAhead(k_goodReply); }).join();
        std::this_thread::sleep_for(std::chrono::milliseconds(takenAfterMs));
        request.onReadAhead(k_goodReply, read);
        stand.FramesUntilResolved();
        EXPECT_EQ(stand.resolvedHosts, std::vector<std::string>{"race.example"});
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::InMatchmakingQueue);
    }
}

}  // namespace
}  // namespace QZSimulation
