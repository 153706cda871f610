// The matchmaking row's own parts: its requests through the game's backend client (the REST
// client against the fixture backend, on a virtual clock) and the loadout it sends when the
// program gives none.

#include "backend/rest/testing/RestRig.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateDropRates.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRecord.h"
#include "features/race/module/MatchMakingRow.h"
#include "backend/persistence/Save.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "wire/core/messages/MatchMessages.h"
#include "foundation/LRUCache.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/CrateRecords.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <any>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pitlune::rows {
namespace {

using QZSimulation::MatchMakingRequest;
using testing::RestRig;
using testing::ScriptedReply;

// Checks how requests, loadouts and round-up replies pass between the backend client and the card,
// crate and race weekend managers, with callbacks and hooks recording what comes out. Request
// tests script the fixture's replies, send through SendThroughBackend, run the rig until a
// callback has counted, then run it a little longer so that a late second ending would show.
// Round-up tests put a manager into a known state, apply a reply and compare both the new state
// and the recorded reports. Cases taken from a table each get a fresh rig or set of managers, so
// nothing carries over from one to the next.
struct BridgeOutcome {
    int calls = 0;
    std::string reply;
    int64_t status = 0;
    std::string message;
};

// Returns without waiting for the reply. The outcome is shared with both callbacks, so it stays
// valid however long the request lives. Success and failure raise the same counter, so a request
// that ended twice, or once each way, would show as more than one call.
std::shared_ptr<BridgeOutcome> Send(QuarnBackend& backend, std::string endpoint, std::string method, std::string payload) {
    auto outcome = std::make_shared<BridgeOutcome>();
    MatchMakingRequest request;
    request.endpoint = std::move(endpoint);
    request.method = std::move(method);
    request.payloadJson = std::move(payload);
    request.onSuccess = [outcome](const std::string& reply) {
        ++outcome->calls;
        outcome->reply = reply;
    };
    request.onFailure = [outcome](int64_t status, const std::string& message) {
        ++outcome->calls;
        outcome->status = status;
        outcome->message = message;
    };
    SendThroughBackend(backend, std::move(request));
    return outcome;
}

// Each request through the backend client, as the fixture receives it and as its callbacks end.
TEST(MatchMakingRowTest, RequestsReachTheBackendAsTheManagerWroteThemAndEndInOneCallback) {
    struct Case {
        const char* name;
        std::string endpoint;
        std::string method;
        std::string payload;
        std::vector<ScriptedReply> script;
        // What the fixture received: the method, the body (empty: none) and how many attempts.
        std::string receivedMethod;
        std::string receivedBody;
        size_t attempts;
        // How it ends: the reply's "lastMatchId", else the failure's status.
        std::string replyMatchId;
        int64_t failureStatus;
    };
    auto reply = [](int32_t status, std::string body) {
        ScriptedReply scripted;
        scripted.status = status;
        scripted.body = std::move(body);
        return scripted;
    };
    const std::string search = R"({"seriesIndex":2,"loadout":{"RearWing":"a","Driver1":"d","Driver2":null}})";
    // The failing round-up has four 503 replies scripted and expects four attempts: the first and
    // three retries. The failing search has one 500 and expects one attempt. In the last case the
    // HTTP status is 200 but the body is an array, so the failure carries -1 and not an HTTP
    // status.
    const std::vector<Case> cases = {
        {"a search posts its payload with its keys in order", "api/game/matchmake_v2", "POST", search,
         {reply(200, R"({"lastMatchId":"m-1"})")}, "POST", search, 1, "m-1", 0},
        {"the round-up is a GET without a body", "api/game/raceroundup_v2", "GET", "", {reply(200, R"({"lastMatchId":"m-2"})")},
         "GET", "", 1, "m-2", 0},
        // A repeated search could hold a second race on the race server: it goes once.
        {"a failed search is not repeated", "api/game/matchmake_v2", "POST", search, {reply(500, R"({"message":"down"})")},
         "POST", search, 1, "", 500},
        {"a failed round-up is retried, then fails with its status", "api/game/raceroundup_v2", "GET", "",
         {reply(503, "{}"), reply(503, "{}"), reply(503, "{}"), reply(503, "{}")}, "GET", "", 4, "", 503},
        {"a reply that is not an object is a failure", "api/game/raceroundup_v2", "GET", "", {reply(200, "[1,2]")}, "GET", "",
         1, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestRig rig;
        rig.Start();
        for (const ScriptedReply& scripted : c.script) rig.backend.Script(c.endpoint, scripted);
        auto outcome = Send(*rig.facade, c.endpoint, c.method, c.payload);
        ASSERT_TRUE(rig.RunUntil([&] { return outcome->calls > 0; }, 120.0));
        // The wait above stops at the first callback. This extra second gives a second callback or
        // a further attempt time to happen, which the counts below would then catch.
        rig.RunFor(1.0);
        EXPECT_EQ(outcome->calls, 1);
        // Only requests to the case's own endpoint are counted, so other traffic of the started
        // client does not disturb the number of attempts.
        std::vector<testing::RecordedRequest> received;
        for (const auto& request : rig.backend.Requests())
            if (request.path == c.endpoint) received.push_back(request);
        ASSERT_EQ(received.size(), c.attempts);
        EXPECT_EQ(received.front().method, c.receivedMethod);
        EXPECT_EQ(received.front().body, c.receivedBody);
        // An empty replyMatchId marks a case that must fail. Such a case compares the status,
        // while the others parse the reply's text.
        if (!c.replyMatchId.empty()) {
            EXPECT_EQ(nlohmann::json::parse(outcome->reply).value("lastMatchId", ""), c.replyMatchId) << outcome->reply;
        } else {
            EXPECT_EQ(outcome->status, c.failureStatus) << outcome->message;
        }
    }
}

// The outcome is checked right after Send, before the rig runs again, so the failure has to come
// from within the call itself. The payloads cover well-formed JSON of the wrong kind, an array and
// a number, as well as an object that is cut off.
TEST(MatchMakingRowTest, APayloadThatIsNotAnObjectFailsAtOnceWithNothingSent) {
    RestRig rig;
    rig.Start();
    for (const char* payload : {"[1]", "{\"seriesIndex\":", "7"}) {
        SCOPED_TRACE(payload);
        auto outcome = Send(*rig.facade, "api/game/matchmake_v2", "POST", payload);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->status, -1);
    }
    // Gives a request that was queued in spite of the failure time to reach the fixture; without
    // it the count of zero would prove little.
    rig.RunFor(1.0);
    EXPECT_EQ(rig.backend.Requests().size(), 0u);
}

// The stats of 10 that the builders below give to parts and drivers lie inside the component range
// of 1 to 100 and above the driver minimum of 1.
std::shared_ptr<GameRules> Rules() {
    auto rules = std::make_shared<GameRules>();
    rules->MinMaxStats.MinimumSingleComponentStat = 1;
    rules->MinMaxStats.MaximumSingleComponentStat = 100;
    rules->MinMaxStats.MinimumDriverStat = 1;
    return rules;
}

// Builds a part whose stats are the same at each level. Two parts of one type then differ only in
// their id, so in the loadout test the level held is what sets one above the other.
std::shared_ptr<CarComponentDTO> Component(const std::string& id, int32_t partType, int32_t levels) {
    auto dto = std::make_shared<CarComponentDTO>();
    dto->id = id;
    dto->name = id;
    dto->season = 1;
    dto->carPartType = partType;
    // The list is optional on the wire. It has to be created, even if empty, before the loop can
    // push into it.
    dto->carPartStatsPerLevel.emplace();
    for (int32_t i = 0; i < levels; ++i) {
        auto stats = std::make_shared<CarComponentStatsDTO>();
        stats->speed = stats->cornering = stats->powerUnit = stats->qualifying = stats->drs = 10;
        stats->pitStopTime = 1.0f;
        stats->cardsToUpgrade = 5;
        dto->carPartStatsPerLevel->push_back(stats);
    }
    return dto;
}

// As with the parts, the numbers do not change from level to level and the rarity is the same for
// each driver, so the held level alone ranks them.
std::shared_ptr<DriverDTO> Driver(const std::string& id, int32_t levels) {
    auto dto = std::make_shared<DriverDTO>();
    dto->id = id;
    dto->name = id + " Driver";
    dto->cardType = 1;
    dto->rarity = static_cast<int32_t>(Rarity::Common);  // starter drivers are the first run's
    dto->season = 1;
    dto->driverStatsPerLevel.emplace();
    for (int32_t i = 0; i < levels; ++i) {
        auto stats = std::make_shared<DriverStatsDTO>();
        stats->overtaking = stats->blocking = stats->qualifying = stats->tyreUse = stats->raceStart = 10;
        stats->cardsToUpgrade = 4;
        dto->driverStatsPerLevel->push_back(stats);
    }
    return dto;
}

// The level is the wire's, which counts from zero: with five levels defined, the valid values are
// 0 to 4.
std::shared_ptr<CardRecordDTO> Held(const std::string& id, int32_t wireLevel) {
    auto dto = std::make_shared<CardRecordDTO>();
    dto->cardId = id;
    dto->level = wireLevel;
    dto->amount = 1;
    return dto;
}

// Without the program's loadout the search sends the strongest cards held: the two best drivers,
// the best component per part, ties to the catalogue's first; unheld cards never, and a part
// with nothing held stays empty (the race-ready check then refuses the race).
TEST(MatchMakingRowTest, TheHeldCardsLoadoutTakesTheStrongestHeldCardOfEachPlace) {
    CardManagerServices services;
    // Matches the season 1 that the builders write into each part and driver.
    services.userSeason = [] { return 1; };
    CardManager cards(services, Rules());
    base::WireRecordArray<CarComponentDTO> components;
    components.emplace();
    // Part types: 0 gearbox, 1 brakes, 2 engine, 3 suspension, 4 front wing, 5 rear wing.
    for (const auto& [id, part] : std::vector<std::pair<std::string, int32_t>>{
             {"gearbox", 0}, {"brakes", 1}, {"engine-a", 2}, {"engine-b", 2}, {"engine-unheld", 2}, {"wing-a", 4}, {"wing-b", 4}}) {
        components->push_back(Component(id, part, 5));
    }
    base::WireRecordArray<DriverDTO> drivers;
    drivers.emplace();
    for (const char* id : {"low", "tie-first", "tie-second", "top", "unheld"}) drivers->push_back(Driver(id, 5));
    base::WireRecordArray<BoostCardDTO> boosts;
    // There are no boosts in this test, but the list is passed as present and empty, not as
    // missing.
    boosts.emplace();
    cards.SetCardDefinitions(components, drivers, boosts);
    auto deck = std::make_shared<CardDeckDTO>();
    // engine-b comes after engine-a both here and in the catalogue, so it can win only by its
    // level, 3 against 1. The two wings are both at 2, which leaves the choice to their order.
    deck->carparts = std::vector<std::shared_ptr<CardRecordDTO>>{Held("gearbox", 0), Held("brakes", 1), Held("engine-a", 1), Held("engine-b", 3), Held("wing-a", 2),
                                                                 Held("wing-b", 2)};
    // The card named top is at 4, the last of the five levels, and takes the first seat. The two
    // at 2 compete for the second, and low at 0 must get neither.
    deck->drivers = std::vector<std::shared_ptr<CardRecordDTO>>{Held("low", 0), Held("tie-first", 2), Held("tie-second", 2), Held("top", 4)};
    cards.SetDeckFromServer(deck);

    const TeamLoadoutData loadout = HeldCardsLoadout(cards);
    EXPECT_EQ(loadout.m_driver1Component.Guid, "top");
    EXPECT_EQ(loadout.m_driver2Component.Guid, "tie-first");
    EXPECT_EQ(loadout.m_engineComponent.Guid, "engine-b");
    // Compared with the level the manager reports and not with the 3 written into the deck,
    // because the deck holds the wire's level.
    EXPECT_EQ(loadout.m_engineComponent.Level, cards.GetCardRecordLevel("engine-b"));
    EXPECT_EQ(loadout.m_frontWingComponent.Guid, "wing-a");
    EXPECT_EQ(loadout.m_gearboxComponent.Guid, "gearbox");
    EXPECT_EQ(loadout.m_brakesComponent.Guid, "brakes");
    EXPECT_TRUE(loadout.m_rearWingComponent.Guid.empty());
    EXPECT_TRUE(loadout.m_suspensionComponent.Guid.empty());
}

// A search's reply is read where it arrives: on the transport's own thread (as on the game's
// real clock), not in the frame, which only hands the reading on, once, in place of the text.
// A reply that is not an object never reaches the reader and fails as before; what the reader
// throws reaches the manager as the reading's failure.
TEST(MatchMakingRowTest, AReplyReadAheadIsReadOnTheReceivingThreadAndHandedOnOnce) {
    struct Case {
        const char* name;
        std::string body;
        bool readerThrows;
        int reads;           // calls of the reader
        int readsHandedOn;   // calls of onReadAhead
        bool readFailed;     // onReadAhead got the reader's failure
        int64_t failure;     // onFailure's status, 0: none
    };
    const std::vector<Case> cases = {
        {"an object is read off the frame", R"({"lastMatchId":"m-1"})", false, 1, 1, false, 0},
        {"the reader's failure is handed on", R"({"lastMatchId":"m-1"})", true, 1, 1, true, 0},
        {"a reply that is not an object is not read", "[1,2]", false, 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestRig rig;
        // The transport is replaced before the rig starts. The new settings keep the fixture
        // backend's CA file, and receiveOnWorker moves the receiving off the test's thread, which
        // the thread check below depends on.
        platform::HttpTransportSettings settings{rig.backend.CaFile()};
        settings.receiveOnWorker = true;
        rig.transport = std::make_shared<platform::HttpTransport>(settings);
        rig.Start();
        ScriptedReply scripted;
        scripted.body = c.body;
        rig.backend.Script("api/game/matchmake_v2", scripted);

        // The reader runs on the transport's thread, so its counter is atomic. The thread id is a
        // plain field, but it is written before the counter is raised, and the test loads the
        // counter before it looks at the id, so the write is visible by then.
        struct Seen {
            std::atomic<int> reads{0};
            std::thread::id readOn;
            int handedOn = 0;
            int successes = 0;
            int failures = 0;
            int64_t status = 0;
            std::string value;
            bool readFailed = false;
        };
        auto seen = std::make_shared<Seen>();
        MatchMakingRequest request;
        request.endpoint = "api/game/matchmake_v2";
        request.payloadJson = "{}";
        // The reading travels as a shared_ptr<void>, so the type made here and the cast in
        // onReadAhead must agree on std::string. The counter goes up before the throw, which is
        // why the throwing case expects one read too.
        request.readAhead = [seen, throws = c.readerThrows](std::string_view text) -> std::shared_ptr<void> {
            seen->readOn = std::this_thread::get_id();
            ++seen->reads;
            if (throws) throw std::runtime_error("unreadable");
            return std::make_shared<std::string>(text);
        };
        request.onReadAhead = [seen](const std::string&, const MatchMakingRequest::ReadAhead& read) {
            ++seen->handedOn;
            // A reader that threw leaves no value, only the failure, so the pointer is tested
            // before the cast.
            if (read.value) seen->value = *static_cast<const std::string*>(read.value.get());
            seen->readFailed = read.failure != nullptr;
        };
        request.onSuccess = [seen](const std::string&) { ++seen->successes; };
        request.onFailure = [seen](int64_t status, const std::string&) {
            ++seen->failures;
            seen->status = status;
        };
        SendThroughBackend(*rig.facade, std::move(request));
        // Any of the three endings stops the wait. An ending of the wrong kind therefore shows up
        // in the checks below and not as a timeout.
        ASSERT_TRUE(rig.RunUntil([&] { return seen->handedOn + seen->successes + seen->failures > 0; }, 120.0));
        rig.RunFor(1.0);
        EXPECT_EQ(seen->reads.load(), c.reads);
        // When nothing was read, the stored id is the default one, which no running thread has;
        // the comparison would then pass without saying anything.
        if (c.reads > 0) {
            EXPECT_NE(seen->readOn, std::this_thread::get_id()) << "read in the frame";
        }
        EXPECT_EQ(seen->handedOn, c.readsHandedOn);
        EXPECT_EQ(seen->successes, 0) << "the text handed on besides the reading";
        EXPECT_EQ(seen->readFailed, c.readFailed);
        if (c.readsHandedOn > 0 && !c.readFailed) {
            EXPECT_EQ(seen->value, c.body);
        }
        // A reader's failure is not a failure of the request: it comes through onReadAhead, and
        // onFailure must stay silent. Only the reply that is not an object is expected here, with
        // -1.
        EXPECT_EQ(seen->failures, c.failure != 0 ? 1 : 0);
        EXPECT_EQ(seen->status, c.failure);
    }
}


// The record id is what GUID() returns and what the checks compare. The crate id is filled in but
// not compared in this test.
std::shared_ptr<CrateRecordDTO> CrateIn(int32_t slot, const std::string& record, const std::string& crate, CrateType type) {
    auto dto = std::make_shared<CrateRecordDTO>();
    dto->id = record;
    dto->crateId = crate;
    dto->type = static_cast<int32_t>(type);
    dto->slotIndex = slot;
    return dto;
}

// The round-up lists every crate held after the race: the new ones are those whose slot was
// empty or held another crate. In a race weekend each new one is kept as a race-weekend crate of
// the player's tier division and reported gained from "GPRace" (type and division named);
// outside race weekends the held crates are only replaced. A crate already held is neither.
TEST(MatchMakingRowTest, TheRoundupsNewCratesAreRegisteredAndReportedOnlyInARaceWeekend) {
    struct Case {
        const char* name;
        std::optional<Division> raceWeekend;
        std::vector<std::string> registered;  // "record:division"
        std::vector<std::string> reported;    // "record source sourceInfo"
    };
    // Division::ExpertI reaches the registration hook as the number 7, giving "new-1:7". In the
    // report's source info it appears by name after the crate type, as in "Gold_ExpertI".
    const std::vector<Case> cases = {
        {"a race weekend", Division::ExpertI, {"new-1:7", "new-2:7"},
         {"new-1 GPRace Gold_ExpertI", "new-2 GPRace RaceWeekendGeneric_ExpertI"}},
        {"a series race", std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> registered;
        std::vector<std::string> reported;
        CrateManagerServices services;
        services.addRaceWeekendCrate = [&registered](const std::string& record, int32_t division) {
            registered.push_back(record + ":" + std::to_string(division));
        };
        auto cache = std::make_shared<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>>(4);
        auto dropRates = std::make_shared<CrateDropRatesManager>(cache, std::make_shared<CrateDropRatesNetworkHandler>());
        auto crates = EventSubscriberDisposable::Create<CrateManager>(dropRates, services);
        // Held before the race: slots 0 and 1; the race put another crate into slot 1 and one into slot 2.
        crates->SetRecordsFromServer({CrateIn(0, "held-0", "standard-1", CrateType::Standard),
                                      CrateIn(1, "held-1", "standard-2", CrateType::Standard)});
        MatchMakingAnalyticsHooks hooks;
        hooks.crateGained = [&reported](const CrateRecord& crate, const std::shared_ptr<const ChangeContext>& context) {
            // This assert leaves only the hook. A crate reported without a context then adds no
            // entry, and the comparison of the reports fails as well.
            ASSERT_TRUE(context);
            reported.push_back(crate.GUID() + " " + context->Source().value_or("") + " " + context->SourceInfo().value_or(""));
        };
        SetMatchMakingAnalytics(hooks);
        const std::vector<std::shared_ptr<CrateRecordDTO>> reply = {
            CrateIn(0, "held-0", "standard-1", CrateType::Standard), CrateIn(1, "new-1", "gold-1", CrateType::Gold),
            CrateIn(2, "new-2", "weekend-1", CrateType::RaceWeekendGeneric)};
        const auto won = ApplyRoundupCrates(*crates, reply, c.raceWeekend);
        // The hooks are set without naming a manager and hold a reference to this case's reported
        // vector. They are cleared straight after the call, ahead of the asserts that could leave
        // the test early, so that no later call reaches a vector that is gone.
        SetMatchMakingAnalytics({});

        std::vector<std::string> wonIds;
        for (const auto& crate : won) wonIds.push_back(crate->GUID());
        // The won crates are returned in both cases; only the registration and the report depend
        // on the race weekend.
        EXPECT_EQ(wonIds, (std::vector<std::string>{"new-1", "new-2"}));
        EXPECT_EQ(registered, c.registered);
        EXPECT_EQ(reported, c.reported);
        // The held crates are the reply's.
        ASSERT_TRUE(crates->GetCrateRecordInSlot(1));
        EXPECT_EQ(crates->GetCrateRecordInSlot(1)->GUID(), "new-1");
        ASSERT_TRUE(crates->GetCrateRecordInSlot(2));
        EXPECT_EQ(crates->GetCrateRecordInSlot(2)->GUID(), "new-2");
        // The manager was made through EventSubscriberDisposable::Create, and each case disposes
        // of its own before the next one builds another.
        crates->Dispose();
    }
}

// A race weekend of one qualifying round running at 11:00 on 2027-03-01, the player entered in
// tier 0 with bucket "B1"; the race's report hooks recorded.
struct RoundupWeekend {
    static base::DateTime At(int hour) { return base::DateTime(2027, 3, 1, hour, 0, 0, base::DateTimeKind::Utc); }
    // Only the bucket varies between calls. The weekend starts with "B0" and the round-up brings
    // "B1", so the bucket tells which player data the manager holds. No race scores are set here.
    static std::shared_ptr<RaceWeekendPlayerDataDTO> Player(const std::string& bucket) {
        auto p = std::make_shared<RaceWeekendPlayerDataDTO>();
        p->quarnId = "me";
        p->eventId = "E1";
        p->difficultyTier = 0;
        p->expiryDate = At(12);
        p->buckets.emplace();
        p->buckets->push_back(bucket);
        return p;
    }

    // The services and hooks capture this and reach save, reports and logged through it, so an
    // instance has to stay where it was built. Server time is fixed at 11:00, inside the round (10
    // to 14), the event (10 to 19) and the player data's validity (until 12).
    RoundupWeekend() {
        save.m_quarnId = "me";
        RaceWeekendManager::Services services;
        services.serverTime = [] { return At(11); };
        services.currentSave = [this] { return &save; };
        // The 40 is the base of the points reported later: 40 without the bonus, 55 with the
        // challenge's 15 added.
        services.playerTeamRaceScore = [] { return std::optional<int32_t>(40); };
        services.playerAndRivalRaceScore = [] { return std::optional<std::pair<int32_t, int32_t>>({40, 31}); };
        services.log = [this](RaceWeekendManager::LogKind, const std::string&, const std::string& line) { logged.push_back(line); };
        manager = std::make_unique<RaceWeekendManager>(std::move(services));
        RaceWeekendManager::AnalyticsHooks hooks;
        // The manager keeps this value once a race is completed, and the loadout-challenge report
        // uses it up. HasFinishedRaceAnalyticsPayload tells whether it is still held.
        hooks.finishedRaceWeekendRace = [](int32_t, int32_t, bool) { return std::any(std::string("WKND.Updated")); };
        hooks.finishedRaceWeekendRaceWithLoadoutChallenge = [this](int32_t, bool bonus, int32_t points, int32_t challengePoints, int32_t,
                                                                   int32_t, const std::any&) {
            reports.push_back({bonus, points, challengePoints});
        };
        manager->SetAnalyticsHooks(std::move(hooks));
        auto event = std::make_shared<RaceWeekendDTO>();
        event->id = "E1";
        event->name = "Spring Cup";
        event->themeName = "spring";
        event->startDate = At(10);
        event->endDate = At(19);
        event->advertiseFrom = At(8);
        event->rounds.emplace();
        auto round = std::make_shared<RaceWeekendRoundDTO>();
        round->roundType = 0;
        round->startDate = At(10);
        round->endDate = At(14);
        round->bucketSize = 20;
        round->tracks.emplace();
        for (int i = 0; i < 3; ++i) {
            auto track = std::make_shared<RaceWeekendTrackConfigDTO>();
            track->id = "track-" + std::to_string(i);
            track->lapCount = 5;
            round->tracks->push_back(track);
        }
        event->rounds->push_back(round);
        event->difficultyTiers.emplace();
        auto tier = std::make_shared<RaceWeekendDifficultyTierDTO>();
        tier->raceEntryFee = 250;
        event->difficultyTiers->push_back(tier);
        manager->Reset();
        // The event goes in ahead of the player data, whose eventId refers to it.
        manager->SetRaceWeekendDataFromServer(SyncRecords<RaceWeekendDTO>(std::vector<std::shared_ptr<RaceWeekendDTO>>{event}));
        manager->SetRaceWeekendPlayerDataFromServer(
            SyncRecords<RaceWeekendPlayerDataDTO>(std::vector<std::shared_ptr<RaceWeekendPlayerDataDTO>>{Player("B0")}));
    }

    struct Report {
        bool bonus = false;
        int32_t points = 0;
        int32_t challengePoints = 0;
        // Lets whole vectors of reports be compared, so a missing or an extra report fails the
        // check just as a wrong number does.
        bool operator==(const Report&) const = default;
    };
    Save save;
    std::unique_ptr<RaceWeekendManager> manager;
    std::vector<Report> reports;
    std::vector<std::string> logged;
};

// The round-up's race weekend share: the reply's player data and its bucket's board reach the
// manager, and the race's loadout-challenge report follows once, for a reply with race weekend
// data only, the bonus earned as the challenge's winner-only rule and the server's result decide.
TEST(MatchMakingRowTest, TheRoundupsRaceWeekendDataReachTheManagerThenItsLoadoutChallengeReportFollows) {
    struct Case {
        const char* name;
        bool withChallenge;
        bool winnerOnly;
        bool playerCompleted;
        std::optional<RaceResult> serverResult;
        bool bonus;
    };
    // The first row has a won race and the completed flag but no challenge rewards, and earns
    // nothing. The fourth shows that a missing result does not count as a win. In the open
    // challenge the result is irrelevant: a lost race earns the bonus, and a won one without
    // completion does not.
    const Case cases[] = {
        {"no challenge in the race", false, false, true, RaceResult::PlayerWon, false},
        {"a won race of a winner-only challenge", true, true, true, RaceResult::PlayerWon, true},
        {"a lost race of a winner-only challenge", true, true, true, RaceResult::RivalWon, false},
        {"a winner-only challenge without a race", true, true, true, std::nullopt, false},
        {"a lost race of an open challenge", true, false, true, RaceResult::RivalWon, true},
        {"an open challenge not completed", true, false, false, RaceResult::PlayerWon, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundupWeekend weekend;
        // The race has to be completed first, because this is what leaves the payload the later
        // report needs. A missing server result compares unequal to PlayerWon and so is passed as
        // false.
        weekend.manager->RaceWeekendRaceCompleted(c.serverResult == RaceResult::PlayerWon);
        RaceRoundupResponse reply;
        reply.gpEventPlayerData = RoundupWeekend::Player("B1");
        auto me = std::make_shared<RaceWeekendLeaderboardEntryDTO>();
        me->quarnId = "me";
        me->position = 1;
        me->bucketId = "B1";
        // The reply's player data carries no scores, so the progress of 30 and 45 checked below
        // can come only from this board entry, matched by player and bucket.
        me->raceScores = std::vector<int64_t>{30, 45};
        reply.gpLeaderboardEntries = std::vector<std::shared_ptr<RaceWeekendLeaderboardEntryDTO>>{me};
        reply.gpLoadoutChallengePlayerCompleted = c.playerCompleted;
        if (c.withChallenge) {
            reply.gpLoadoutChallengeRewards = std::make_shared<RaceWeekendLoadoutChallengeRewardsDTO>();
            reply.gpLoadoutChallengeRewards->winnerOnly = c.winnerOnly;
            auto points = std::make_shared<RewardDataDTO>();
            points->type = static_cast<int32_t>(RewardData::Type::RacePoints);
            points->amount = 15;
            points->itemGUID = "";
            reply.gpLoadoutChallengeRewards->rewards = std::vector<std::shared_ptr<RewardDataDTO>>{points};
        }
        // The decision is checked on its own before the reply is applied, so a wrong bonus can be
        // told from a wrong report.
        EXPECT_EQ(PlayerEarnedLoadoutChallenge(reply, c.serverResult), c.bonus);

        ApplyRoundupToRaceWeekend(*weekend.manager, reply, c.serverResult, 0);
        const auto& player = weekend.manager->CurrentRaceWeekendPlayerData();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->GetCurrentBucketID().value_or(""), "B1") << "the reply's player data";
        EXPECT_EQ(player->RaceProgress, (std::vector<int64_t>{30, 45})) << "the bucket's board gives the player's races";
        ASSERT_NE(weekend.manager->GetLeaderboard("B1"), nullptr);
        // With the bonus the report holds 40 + 15 = 55 points, 15 of them from the challenge.
        // Without it the report is still sent, with 40 and 0.
        const std::vector<RoundupWeekend::Report> expected{{c.bonus, c.bonus ? 55 : 40, c.bonus ? 15 : 0}};
        EXPECT_EQ(weekend.reports, expected);
        EXPECT_FALSE(weekend.manager->HasFinishedRaceAnalyticsPayload());
    }

    // A round-up without race weekend data (another series' race) leaves the kept payload for
    // the race weekend race's own round-up; a second report of one race is refused and logged.
    RoundupWeekend weekend;
    weekend.manager->RaceWeekendRaceCompleted(true);
    RaceRoundupResponse other;
    ApplyRoundupToRaceWeekend(*weekend.manager, other, RaceResult::PlayerWon, 0);
    EXPECT_TRUE(weekend.reports.empty());
    EXPECT_TRUE(weekend.manager->HasFinishedRaceAnalyticsPayload());
    // This reply has player data but neither a board nor challenge rewards, and that is enough for
    // the report to go out.
    RaceRoundupResponse own;
    own.gpEventPlayerData = RoundupWeekend::Player("B1");
    ApplyRoundupToRaceWeekend(*weekend.manager, own, RaceResult::PlayerWon, 3);
    // The same reply is applied again on purpose. The first call used up the payload, so this one
    // adds no report, leaving the count at 1, and writes the log line checked below.
    ApplyRoundupToRaceWeekend(*weekend.manager, own, RaceResult::PlayerWon, 3);
    EXPECT_EQ(weekend.reports.size(), 1u);
    ASSERT_FALSE(weekend.logged.empty());
    EXPECT_EQ(weekend.logged.back(), "Can't send RaceWeekendRaceCompletedLoadoutChallengeAnalytics analytics because cached race analytics is null!");
}

}  // namespace
}  // namespace pitlune::rows
