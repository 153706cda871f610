// The manager against the fixture backend's race weekend paths, answered in process on the
// virtual clock: the sync's records, registration with its fee, round ends with results.

#include "features/race_weekends/RaceWeekendManager.h"

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "features/race_weekends/tests/RaceWeekendFixtures.h"
#include "testing/backend/FixtureRaceWeekends.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Answers every request from the fixture's paths at once; scripted statuses come first.
class FixtureHandler : public IRequestHandler {
public:
    explicit FixtureHandler(testing::FixtureRaceWeekends& fixture) : m_fixture(fixture) {}
    void ExecuteRequest(const RequestCall& call) override {
        ++requests;
        if (!scripted.empty()) {
            const int status = scripted.front();
            scripted.erase(scripted.begin());
            if (status == 0) return;  // silence: no answer at all
            call.Fail(status, "scripted");
            return;
        }
        const nlohmann::json body = call.Payload ? nlohmann::json::parse(call.Payload->dump()) : nlohmann::json::object();
        auto reply = m_fixture.Answer(call.Payload ? "POST" : "GET", call.Url, "me", body);
        if (!reply || reply->status != 200) {
            call.Fail(reply ? reply->status : 404, reply ? reply->body : "no route");
            return;
        }
        if (call.ReplyTypeName == "RaceWeekendResultsResponse") {
            call.Succeed(base::ReadWire<RaceWeekendResultsResponse>(reply->body, call.Url));
        } else if (call.ReplyTypeName == "RaceWeekendResponse") {
            call.Succeed(base::ReadWire<RaceWeekendResponse>(reply->body, call.Url));
        } else if (call.ReplyTypeName == "RaceWeekendPrizeDefinitionsResponse") {
            call.Succeed(base::ReadWire<RaceWeekendPrizeDefinitionsResponse>(reply->body, call.Url));
        } else {
            call.Succeed(base::ReadWire<RaceWeekendPastScoresResponse>(reply->body, call.Url));
        }
    }
    std::vector<int> scripted;  // statuses of the next requests; 0 is silence
    int requests = 0;

private:
    testing::FixtureRaceWeekends& m_fixture;
};

struct FixtureRig {
    FixtureRig() : handler(fixture) {
        fixture.nowSeconds = [this] { return (now - base::DateTime::UnixEpoch).Ticks() / base::TimeSpan::TicksPerSecond; };
        save.m_quarnId = "me";
        RaceWeekendManager::Services s;
        s.serverTime = [this] { return now; };
        s.syncIsReady = [] { return true; };
        s.currentSave = [this] { return &save; };
        s.requestHandler = &handler;
        s.routeEvent = [this](int32_t code) { ++events[code]; };
        s.addPlayerMedal = [this](const MedalItemDTO&) { ++medals; };
        manager = std::make_unique<RaceWeekendManager>(std::move(s));
    }
    void Sync() {
        manager->Reset();
        manager->SetRaceWeekendDataFromServer(
            base::ReadWire<SyncRecords<RaceWeekendDTO>>(fixture.GpEvents().dump(), "gpEvents"));
        manager->SetRaceWeekendPlayerDataFromServer(
            base::ReadWire<SyncRecords<RaceWeekendPlayerDataDTO>>(fixture.PlayerDataArray("me").dump(), "gpEventPlayerDataArray"));
    }
    void Frames(double seconds, double dt = 1.0) {
        for (double t = 0; t < seconds; t += dt) {
            now = now.AddSeconds(dt);
            manager->Update(static_cast<float>(dt));
        }
    }

    base::DateTime now = rwtest::At(12, 0);
    testing::FixtureRaceWeekends fixture;
    FixtureHandler handler;
    Save save;
    std::map<int32_t, int> events;
    int medals = 0;
    std::unique_ptr<RaceWeekendManager> manager;
};

TEST(RaceWeekendFixture, RegistrationTakesTheFeeAndFailuresAnswerFalse) {
    FixtureRig rig;
    rig.fixture.AddEvent(600);  // qualifying round 1 started ten minutes ago
    rig.fixture.balances["me"] = 3000;
    rig.Sync();
    ASSERT_TRUE(rig.manager->CurrentRaceWeekend());
    EXPECT_EQ(rig.manager->CurrentRaceWeekend()->GetState(), ERaceWeekendState::Qualifying1);
    std::vector<bool> answers;
    rig.manager->RegisterForEvent(1, [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(rig.fixture.balances["me"], 500);  // the 2500 fee of the second tier
    ASSERT_TRUE(rig.manager->CurrentRaceWeekendPlayerData());
    EXPECT_TRUE(rig.manager->CurrentRaceWeekendPlayerData()->IsRegistered());
    EXPECT_NE(rig.manager->GetLeaderboard("gp-1-bucket-0"), nullptr);
    rig.manager->RegisterForEvent(3, [&answers](bool ok) { answers.push_back(ok); });  // cannot pay: 400
    rig.handler.scripted = {500};
    rig.manager->RegisterForEvent(0, [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(rig.fixture.balances["me"], 500);
}

// The fixture closes registration where the join popup does: through the first two qualifying
// rounds, and in the third until a tenth of the two-hour round (12 minutes) before its end.
TEST(RaceWeekendFixture, RegistrationClosesWhereThePhoneSaysItCloses) {
    constexpr int64_t kRound = testing::FixtureRaceWeekends::kRoundSeconds;
    struct Case {
        int64_t startedAgo;
        bool open;
    };
    const Case cases[] = {
        {60, true},                        // first qualifying round
        {kRound + 60, true},               // second
        {3 * kRound - 721, true},          // third, 12 min 1 s before its end
        {3 * kRound - 720, true},          // exactly the margin
        {3 * kRound - 719, false},         // inside the margin
        {3 * kRound + 60, false},          // the opening round
    };
    for (const Case& c : cases) {
        FixtureRig rig;
        rig.fixture.AddEvent(c.startedAgo);
        rig.fixture.balances["me"] = 3000;
        rig.Sync();
        ASSERT_TRUE(rig.manager->CurrentRaceWeekend()) << c.startedAgo;
        EXPECT_EQ(rig.manager->CurrentRaceWeekend()->IsRegistrationOpen(rig.now), c.open) << c.startedAgo;
        std::vector<bool> answers;
        rig.manager->RegisterForEvent(0, [&answers](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{c.open}) << c.startedAgo;
        EXPECT_EQ(rig.fixture.balances["me"], c.open ? 2000 : 3000) << c.startedAgo;
    }
}

TEST(RaceWeekendFixture, RoundEndsBringResultsThroughTheRefresh) {
    FixtureRig rig;
    rig.fixture.AddEvent(600);
    rig.fixture.balances["me"] = 5000;
    rig.fixture.playerPositions["me"] = 2;  // passes every bucket
    rig.Sync();
    rig.manager->RegisterForEvent(0, [](bool) {});
    rig.Frames(1.0);
    const int before = rig.handler.requests;
    // The first round (two hours from 11:50) ends; the player data expires with it and the
    // next passes refresh it.
    rig.Frames(3 * 3600.0, 5.0);
    EXPECT_GT(rig.handler.requests, before);
    EXPECT_GE(rig.events[static_cast<int32_t>(QZEventCode::RaceWeekendRewardWaiting)], 1);
    ASSERT_FALSE(rig.save.m_raceWeekendRewards.empty());
    const auto results = rig.manager->CachedResults();
    ASSERT_FALSE(results.empty());
    EXPECT_TRUE(results[0]->Success);
    EXPECT_EQ(results[0]->ResultsRound, ERaceWeekendRoundType::QualifyingRound1);
    EXPECT_EQ(rig.manager->CurrentRaceWeekendPlayerData()->PlayerState, PlayerDataState::InOpening);
    // The results' board can be fetched for the results screen.
    bool fetched = false;
    rig.manager->RequestLeaderboardByBucket("gp-1", results[0]->BucketID, false, [&fetched](bool ok) { fetched = ok; });
    EXPECT_TRUE(fetched);
}

// An event as a sample sync lists it (the coherent world's: rounds of a day, its own tier
// fees): the sync lists the record as it stands, its round dates rule registration (the third
// qualifying round closes an hour before its end, a day's tenth being longer) and its tier's fee
// comes from the wallet a player starts with. A record the paths cannot run is refused.
TEST(RaceWeekendFixture, AnAdoptedEventRunsOnItsOwnDatesAndFees) {
    constexpr int64_t kDay = 86400;
    const auto iso = [](int64_t seconds) {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
        return std::string(text);
    };
    const auto record = [&](int64_t start) {
        nlohmann::json rounds = nlohmann::json::array();
        for (int r = 0; r < 5; ++r)
            rounds.push_back({{"roundType", r < 3 ? 0 : r - 2}, {"startDate", iso(start + r * kDay)}, {"endDate", iso(start + (r + 1) * kDay)},
                              {"bucketSize", 10}, {"tracks", nlohmann::json::array({{{"id", "t"}, {"trackGuid", "t"}, {"lapCount", 3}}})}});
        nlohmann::json tiers = nlohmann::json::array();
        for (int t = 0; t < 4; ++t)
            tiers.push_back({{"index", t}, {"eventEntryFee", 1000 * (t + 1)}, {"raceEntryFee", 100}, {"divisionRequired", 0},
                             {"cardPrizeSeries", 1}, {"maxSeries", 0}});
        return nlohmann::json{{"id", "race-weekend-summer"}, {"startDate", iso(start)}, {"endDate", iso(start + 5 * kDay)},
                              {"name", "Summer"}, {"advertiseFrom", iso(start - kDay)}, {"rounds", rounds}, {"themeName", "summer"},
                              {"season", 1}, {"difficultyTiers", tiers}, {"buffedCards", nlohmann::json::array()}, {"buffPercentage", 0},
                              {"enableLegendaryDrivers", false}};
    };
    struct Case {
        int64_t startedAgo;
        bool open;
    };
    const Case cases[] = {
        {kDay + 60, true},             // the second qualifying round
        {3 * kDay - 3601, true},       // the third, an hour and a second before its end
        {3 * kDay - 3599, false},      // inside the hour
        {3 * kDay + 60, false},        // the opening round
    };
    for (const Case& c : cases) {
        FixtureRig rig;
        const nlohmann::json listed = record(rig.fixture.nowSeconds() - c.startedAgo);
        ASSERT_TRUE(rig.fixture.AdoptEvent(listed));
        EXPECT_EQ(nlohmann::json::parse(rig.fixture.GpEvents().dump()), nlohmann::json::array({listed}));
        rig.fixture.startingBalance = 4995;
        rig.Sync();
        ASSERT_TRUE(rig.manager->CurrentRaceWeekend()) << c.startedAgo;
        std::vector<bool> answers;
        rig.manager->RegisterForEvent(1, [&answers](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{c.open}) << c.startedAgo;
        const auto wallet = rig.fixture.balances.find("me");  // none: never charged
        EXPECT_EQ(wallet != rig.fixture.balances.end() ? wallet->second : 4995, c.open ? 2995 : 4995) << c.startedAgo;  // the second tier's 2000
        // The player data expires at the end of the round he joined in.
        if (c.open) {
            const int64_t roundLeft = (c.startedAgo / kDay + 1) * kDay - c.startedAgo;
            EXPECT_EQ(rig.manager->CurrentRaceWeekendPlayerData()->ExpiryDateTime, rig.now.AddSeconds(static_cast<double>(roundLeft)));
        }
    }

    testing::FixtureRaceWeekends fixture;
    nlohmann::json noId = record(0), fourRounds = record(0), feeless = record(0);
    noId.erase("id");
    fourRounds["rounds"].erase(4);
    feeless["difficultyTiers"][2].erase("eventEntryFee");
    for (const nlohmann::json& refused : {noId, fourRounds, feeless}) EXPECT_FALSE(fixture.AdoptEvent(refused));
    EXPECT_FALSE(fixture.HasEvents());
}

}  // namespace
}  // namespace pitlune
