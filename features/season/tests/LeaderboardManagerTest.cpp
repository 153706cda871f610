#include "features/season/LeaderboardManager.h"

#include "backend/persistence/Save.h"
#include "features/season/tests/RecordingHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using State = LeaderboardRequestState;
using LeagueState = WeeklyLeague::WeeklyLeagueState;

std::shared_ptr<RewardDataDTO> Reward(RewardData::Type type, std::string guid, int64_t amount) {
    auto r = std::make_shared<RewardDataDTO>();
    r->type = static_cast<int32_t>(type);
    r->itemGUID = std::move(guid);
    r->amount = amount;
    return r;
}

// A division in the old record form: crates for first, second and third place.
std::shared_ptr<DivisionDataDTO> DivisionRecord(int32_t index) {
    auto d = std::make_shared<DivisionDataDTO>();
    d->index = index;
    d->name = "division " + std::to_string(index);
    d->firstPlaceCrate = "crate-" + std::to_string(index) + "-first";
    d->secondPlaceCrate = "crate-" + std::to_string(index) + "-second";
    d->thirdPlaceCrate = "crate-" + std::to_string(index) + "-third";
    return d;
}

std::shared_ptr<LeaderboardEntryDTO> Row(std::string id, int64_t score, int64_t flags = 0, std::string name = "Name") {
    auto e = std::make_shared<LeaderboardEntryDTO>();
    e->quarnId = std::move(id);
    e->eventScore = score;
    e->flags = flags;
    e->socialName = std::move(name);
    return e;
}

std::shared_ptr<WeeklyLeaguePlayerDataDTO> PlayerData(std::string league, std::string bucket) {
    auto p = std::make_shared<WeeklyLeaguePlayerDataDTO>();
    p->quarnId = "me";
    p->eventId = std::move(league);
    p->bucketId = std::move(bucket);
    return p;
}

std::shared_ptr<WeeklyLeaguePendingPrizeDTO> Pending(std::string league, std::string bucket) {
    auto p = std::make_shared<WeeklyLeaguePendingPrizeDTO>();
    p->userId = "me";
    p->eventId = std::move(league);
    p->bucketId = std::move(bucket);
    return p;
}

// Monday 2027-01-04 00:00 UTC starts the week; the wire end is the next Monday 00:00.
const base::DateTime kWeekStart(2027, 1, 4, 0, 0, 0, base::DateTimeKind::Utc);
const base::DateTime kWireEnd(2027, 1, 11, 0, 0, 0, base::DateTimeKind::Utc);

std::shared_ptr<WeeklyLeagueDTO> LeagueRecord(std::string id, int32_t state = 1) {
    auto l = std::make_shared<WeeklyLeagueDTO>();
    l->id = std::move(id);
    l->startDate = kWeekStart;
    l->endDate = kWireEnd;
    l->state = state;
    l->bucketSize = 100;
    return l;
}

struct LeaderboardManagerRig {
    LeaderboardManagerRig() {
        LeaderboardManager::Services s;
        s.serverTime = [this] { return now; };
        s.sessionCurrentDivision = [this] { return currentDivision; };
        s.sessionHighestDivision = [this] { return currentDivision; };
        s.userId = [] { return std::string("me"); };
        s.associatedSocialId = [] { return std::string("fb-me"); };
        s.isAssociatedWithSocial = [this] { return linked; };
        s.hasFriendsPermission = [this] { return linked; };
        s.playerEntry = [] {
            LeaderboardEntry e;
            e.SocialName = "Me";
            e.Score = 7;
            return e;
        };
        s.routeEvent = [this](int32_t code) { ++events[code]; };
        s.currentSave = [this] { return &save; };
        s.writeSave = [this] { ++saves; };
        s.leagueEnded = [this](const WeeklyLeaguePrizeDetails&, const std::string& bucket, const std::string& league) {
            ended.push_back(league + "/" + bucket);
        };
        s.requestHandler = &handler;
        s.log = [this](LeaderboardManager::LogKind kind, const std::string&, const std::string& message) {
            if (kind == LeaderboardManager::LogKind::Error) errors.push_back(message);
        };
        manager = std::make_unique<LeaderboardManager>(std::move(s));
        base::WireRecordArray<DivisionDataDTO> divisions{std::vector<std::shared_ptr<DivisionDataDTO>>{}};
        for (int32_t i = 12; i >= 0; --i) divisions->push_back(DivisionRecord(i));
        manager->SetDivisionDataFromServer(divisions);
    }

    // One frame: the cool-downs, then the leaderboard screen's status update.
    void Frame(float dt) {
        now = now.AddSeconds(dt);
        manager->UpdateCooldownTimers(dt);
        manager->UpdateLeagueStatusAndRegistration();
    }

    base::DateTime now = kWeekStart.AddDays(1);
    int32_t currentDivision = 3;
    bool linked = false;
    std::map<int32_t, int> events;
    std::vector<std::string> errors;
    std::vector<std::string> ended;
    int saves = 0;
    Save save;
    RecordingHandler handler;
    std::unique_ptr<LeaderboardManager> manager;
};

TEST(LeagueRecords, EndDateStateSortAndPrizeDetails) {
    // The league closes on the client 30 s before the wire end.
    WeeklyLeague league(*LeagueRecord("L1"), kWireEnd.AddSeconds(-31));
    EXPECT_EQ(league.EndDate, kWireEnd.AddSeconds(-30));
    EXPECT_EQ(league.State, LeagueState::Running);
    EXPECT_TRUE(league.UpdateState(kWireEnd.AddSeconds(-29)));
    EXPECT_EQ(league.State, LeagueState::Awarding);
    league.SetAwarded();
    EXPECT_EQ(league.State, LeagueState::Finished);
    EXPECT_FALSE(league.UpdateState(kWeekStart.AddDays(1)));  // only the backend moves it back
    WeeklyLeague scheduled(*LeagueRecord("L2", 0), kWeekStart.AddDays(1));
    EXPECT_EQ(scheduled.State, LeagueState::Running);
    scheduled.SetAwarded();
    EXPECT_EQ(scheduled.State, LeagueState::Running);

    // Sorting keeps equal scores in their order.
    Leaderboard board;
    LeaderboardPlayerIdentity me{"me", "fb"};
    board.AddEntry(LeaderboardEntry::MakeLeaderboardEntry(*Row("a", 50), me));
    board.AddEntry(LeaderboardEntry::MakeLeaderboardEntry(*Row("b", 70), me));
    board.AddEntry(LeaderboardEntry::MakeLeaderboardEntry(*Row("c", 50), me));
    board.Sort();
    ASSERT_EQ(board.GetNumEntries(), 3);
    EXPECT_EQ(board.GetEntry(0)->QuarnID, "b");
    EXPECT_EQ(board.GetEntry(1)->QuarnID, "a");
    EXPECT_EQ(board.GetEntry(2)->QuarnID, "c");
    EXPECT_EQ(board.GetEntry(3), nullptr);
    EXPECT_EQ(board.GetPlayerPosition(), -1);

    // The friends board ranks by flags; a nameless row gets a guest name; the player's row
    // without a social id takes the associated one.
    LeaderboardEntry social = LeaderboardEntry::MakeSocialLeaderboardEntry(*Row("me", 900, 12, ""), me);
    EXPECT_EQ(social.Score, 12);
    EXPECT_TRUE(social.IsPlayer);
    EXPECT_EQ(social.SocialID, "fb");
    EXPECT_EQ(social.SocialName.rfind("Guest", 0), 0u);

    // The last DivisionChange reward counts; a player missing from the standings has no crate.
    WeeklyLeaguePrizeDetailsResponse reply;
    reply.rewards = std::vector{Reward(RewardData::Type::DivisionChange, "", 1), Reward(RewardData::Type::SoftCurrency, "", 5),
                                Reward(RewardData::Type::DivisionChange, "", -1)};
    reply.leaderboardEntries = std::vector{Row("x", 10)};
    DivisionPrizeData division(*DivisionRecord(2));
    WeeklyLeaguePrizeDetails details(reply, me, &division);
    EXPECT_EQ(details.GetDivisionChangeInRewards(), -1);
    EXPECT_EQ(details.GetPlayerPosition(), -1);
    EXPECT_EQ(details.GetPlayerScore(), 0);
    EXPECT_FALSE(details.CrateID.has_value());
}

// A week of the league on the virtual clock, from registration to the claimed prize.
TEST(LeaderboardManager, LeagueWeekFromRegistrationToClaim) {
    LeaderboardManagerRig rig;
    rig.linked = true;
    auto& h = rig.handler;
    auto& m = *rig.manager;
    m.SetWeeklyLeagueDataFromServer(LeagueRecord("L1"));
    ASSERT_EQ(m.GetWeeklyLeague()->State, LeagueState::Running);

    // One registration, and nothing more while it is in flight.
    rig.Frame(0.016f);
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.Last().Url, "api/game/league/register");
    EXPECT_EQ(h.Last().Payload->at("eventId").get<std::string>(), "L1");
    EXPECT_EQ(h.Last().MaxRetries, 1);
    EXPECT_TRUE(m.ShouldShowLoadingSpinner(ELeaderboardType::League));
    for (int i = 0; i < 10; ++i) rig.Frame(1.0f);
    ASSERT_EQ(h.calls.size(), 1u);
    auto registered = std::make_shared<WeeklyLeagueRegisterResponse>();
    registered->playerData = PlayerData("L1", "B7");
    registered->leaderboardEntries = std::vector{Row("bot1", 40), Row("me", 55), Row("bot2", 60)};
    h.Succeed(0, registered);
    EXPECT_TRUE(m.IsPlayerRegistered());
    EXPECT_EQ(m.CurrentLeagueBucketID(), "B7");
    EXPECT_EQ(m.GetPlayerPosition(ELeaderboardType::League), 2);

    // The friends board: the player's row, then the friends by flags.
    rig.Frame(0.016f);
    ASSERT_EQ(h.calls.size(), 2u);
    EXPECT_EQ(h.Last().Url, "api/social/flagleaderboard_v2");
    auto friends = std::make_shared<WeeklyLeagueLeaderboardResponse>();
    friends->leaderboardEntries = std::vector{Row("f1", 0, 9), Row("f2", 0, 3)};
    h.Succeed(1, friends);
    EXPECT_EQ(m.GetLeaderboardNumEntries(ELeaderboardType::Friends), 3);
    EXPECT_EQ(m.GetPlayerPosition(ELeaderboardType::Friends), 2);
    EXPECT_EQ(m.GetLeaderboardEntry(ELeaderboardType::Friends, 1)->LeaderboardPosition, 2);
    EXPECT_EQ(rig.events[LeaderboardManager::k_socialLeaderboardDataChanged], 1);

    // Nothing is asked while the league runs and both boards exist.
    for (int i = 0; i < 100; ++i) rig.Frame(1.0f);
    EXPECT_EQ(h.calls.size(), 2u);

    // At end - 30 s the league is awarding: the prize poll, then the league refresh.
    rig.now = kWireEnd.AddSeconds(-31);
    rig.Frame(0.5f);
    EXPECT_EQ(m.GetWeeklyLeague()->State, LeagueState::Running);
    EXPECT_EQ(h.calls.size(), 2u);
    rig.Frame(1.0f);
    EXPECT_EQ(m.GetWeeklyLeague()->State, LeagueState::Awarding);
    EXPECT_EQ(m.GetWeeklyLeaguePrizeState(), WeeklyLeaguePrizeState::PrizesExpected);
    ASSERT_EQ(h.calls.size(), 3u);
    EXPECT_EQ(h.Last().Url, "api/game/league/pendingprizes");
    h.Succeed(2, std::make_shared<WeeklyLeagueRewardsResponse>());
    rig.Frame(0.016f);
    ASSERT_EQ(h.calls.size(), 4u);
    EXPECT_EQ(h.Last().Url, "api/game/league/weeklyleague/current");
    auto current = std::make_shared<WeeklyLeagueResponse>();
    current->qzEvent = LeagueRecord("L1", 2);
    h.Succeed(3, current);

    // The poll and the refresh repeat 30 s after they were sent, not before.
    for (int i = 0; i < 28; ++i) rig.Frame(1.0f);
    EXPECT_EQ(h.calls.size(), 4u);
    rig.Frame(1.0f);
    rig.Frame(1.0f);
    ASSERT_EQ(h.calls.size(), 5u);
    EXPECT_EQ(h.Last().Url, "api/game/league/pendingprizes");

    // The prize arrives: the league is finished, its player data gone, the prize waits.
    auto prizes = std::make_shared<WeeklyLeagueRewardsResponse>();
    prizes->prizes = std::vector{Pending("L1", "B7")};
    h.Succeed(4, prizes);
    EXPECT_EQ(m.GetWeeklyLeague()->State, LeagueState::Finished);
    EXPECT_FALSE(m.IsPlayerRegistered());
    EXPECT_EQ(m.NumUnclaimedWeeklyLeagueRewards(), 1);
    rig.Frame(0.016f);
    EXPECT_EQ(m.GetWeeklyLeaguePrizeState(), WeeklyLeaguePrizeState::PrizesReadyToClaim);
    const size_t beforeClaim = h.calls.size();
    if (m.GetLeaderboardRequestState() != State::None) h.Succeed(beforeClaim - 1, current);

    // The claim promotes the player (+1). The reply's profile has already moved the session to
    // division 4, but the crate is the one of division 3, where the league was played.
    bool claimed = false;
    m.ClaimFirstLeaguePrize([&](bool ok) { claimed = ok; });
    ASSERT_EQ(h.Last().Url, "api/game/claimeventprize");
    EXPECT_EQ(h.Last().Payload->at("eventId").get<std::string>(), "L1");
    EXPECT_EQ(h.Last().Payload->at("bucketId").get<std::string>(), "B7");
    ASSERT_TRUE(h.Last().Context);
    EXPECT_EQ(h.Last().Context->Source(), "League");
    auto details = std::make_shared<WeeklyLeaguePrizeDetailsResponse>();
    details->prizeDefinition = DivisionRecord(3);
    details->rewards = std::vector{Reward(RewardData::Type::DivisionChange, "", 1)};
    details->leaderboardEntries = std::vector{Row("bot1", 40), Row("me", 55), Row("bot2", 60)};
    rig.currentDivision = 4;
    h.Succeed(h.calls.size() - 1, details);
    EXPECT_TRUE(claimed);
    ASSERT_TRUE(m.WeeklyLeagueClaimedPrize());
    EXPECT_EQ(m.WeeklyLeagueClaimedPrize()->GetDivisionChangeInRewards(), 1);
    EXPECT_EQ(m.WeeklyLeagueClaimedPrize()->GetPlayerPosition(), 1);
    EXPECT_EQ(m.WeeklyLeagueClaimedPrize()->CrateID, "crate-3-second");
    EXPECT_EQ(m.WeeklyLeaguePrizeData()->DivisionID(), Division::ProspectIII);
    EXPECT_EQ(m.NumUnclaimedWeeklyLeagueRewards(), 0);
    EXPECT_EQ(rig.ended, (std::vector<std::string>{"L1/B7"}));
    EXPECT_EQ(m.GetLeaderboardRequestState(), State::None);
}

// A prize the sync delivered at boot is claimed by ClaimFirstLeaguePrize; a failed claim calls
// back while it still counts as in flight; a refused claim reports false at once.
TEST(LeaderboardManager, ClaimAtBootFailureAndRefusal) {
    LeaderboardManagerRig rig;
    auto& h = rig.handler;
    auto& m = *rig.manager;
    std::vector<bool> results;
    m.ClaimFirstLeaguePrize([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(h.calls.empty());
    EXPECT_EQ(rig.errors.back(), "ClaimFirstLeaguePrize Error. No prizes to claim!");

    // Sync order: pending prizes, league, player data (the list wins over the single record).
    m.SetPendingLeaguePrizesFromServer(std::vector{Pending("L0", "B1"), Pending("Lx", "")});
    m.SetWeeklyLeagueDataFromServer(LeagueRecord("L1"));
    m.SetWeeklyLeaguePlayerDataFromServer(PlayerData("L9", "ignored"), std::vector{PlayerData("L1", "B2")});
    EXPECT_EQ(m.NumUnclaimedWeeklyLeagueRewards(), 1);  // the one without a bucket is skipped
    EXPECT_EQ(m.WeeklyLeaguePlayerDataCount(), 1);
    EXPECT_EQ(m.CurrentLeagueBucketID(), "B2");
    // A later record for a stored league never replaces it.
    m.SetWeeklyLeaguePlayerDataFromServer(PlayerData("L1", "B3"), std::nullopt);
    EXPECT_EQ(m.CurrentLeagueBucketID(), "B2");

    bool refusedDuringCallback = false;
    m.ClaimFirstLeaguePrize([&](bool ok) {
        results.push_back(ok);
        EXPECT_EQ(m.GetLeaderboardRequestState(), State::WeeklyLeagueClaimPrize);
        m.ClaimFirstLeaguePrize([&](bool again) { refusedDuringCallback = !again; });
    });
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.Last().MaxRetries, Request<WeeklyLeaguePrizeDetailsResponse>::k_defaultMaxRetries);
    // With the claim in flight, another claim and the other requests are refused.
    m.ClaimFirstLeaguePrize([&](bool ok) { results.push_back(ok); });
    m.RefreshWeeklyLeague();
    EXPECT_EQ(h.calls.size(), 1u);
    h.Fail(0);
    EXPECT_TRUE(refusedDuringCallback);
    EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(m.GetLeaderboardRequestState(), State::None);
    EXPECT_EQ(rig.errors.back(), "ClaimFirstLeaguePrize Error 500: Internal Server Error");

    // Within the claim's 5 s cool-down a claim is refused; after it, the prize is claimed.
    m.UpdateCooldownTimers(4.5f);
    m.ClaimFirstLeaguePrize([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(results.back(), false);
    m.UpdateCooldownTimers(0.5f);
    m.ClaimFirstLeaguePrize([&](bool ok) { results.push_back(ok); });
    ASSERT_EQ(h.calls.size(), 2u);
    EXPECT_EQ(h.Last().Payload->at("eventId").get<std::string>(), "L0");
    h.Succeed(1, std::make_shared<WeeklyLeaguePrizeDetailsResponse>());
    EXPECT_EQ(results.back(), true);
    EXPECT_EQ(m.NumUnclaimedWeeklyLeagueRewards(), 0);
}

// The one gate over the six requests: refused while another is in flight and while its own
// cool-down runs (the cool-down starts at send, whatever the outcome), sent once it is at most 0.
TEST(LeaderboardManager, GateOverTheSixRequests) {
    struct Case {
        const char* name;
        State state;
        float cooldown;
        std::function<void(LeaderboardManager&)> send;
    };
    const std::vector<Case> cases = {
        {"register", State::WeeklyLeagueRegistering, 5.0f,
         [](LeaderboardManager& m) {
             if (!m.GetWeeklyLeague()) m.SetWeeklyLeagueDataFromServer(LeagueRecord("L1"));  // a failure forgets it
             m.RegisterForLeague();
         }},
        {"refresh", State::WeeklyLeagueRefresh, 30.0f, [](LeaderboardManager& m) { m.RefreshWeeklyLeague(); }},
        {"board", State::WeeklyLeagueRefreshLeaderboard, 30.0f,
         [](LeaderboardManager& m) { m.GetWeeklyLeagueLeaderboardData(); }},
        {"poll", State::WeeklyLeagueCheckPrizes, 30.0f, [](LeaderboardManager& m) { m.CheckUnclaimedRewards(); }},
        {"claim", State::WeeklyLeagueClaimPrize, 5.0f, [](LeaderboardManager& m) { m.ClaimFirstLeaguePrize({}); }},
        {"friends", State::SocialLeaderboardRefresh, 30.0f, [](LeaderboardManager& m) { m.GetSocialLeaderboardData(); }},
    };
    for (const Case& c : cases) {
        for (bool failFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (failFirst ? " after a failure" : " after a success"));
            LeaderboardManagerRig rig;
            rig.linked = true;
            auto& h = rig.handler;
            auto& m = *rig.manager;
            m.SetWeeklyLeagueDataFromServer(LeagueRecord("L1"));
            m.SetWeeklyLeaguePlayerDataFromServer(PlayerData("L1", "B1"), std::nullopt);
            m.SetPendingLeaguePrizesFromServer(std::vector{Pending("L0", "B0"), Pending("L00", "B00")});

            // In flight: another request holds the gate.
            if (c.state == State::WeeklyLeagueRefresh) m.CheckUnclaimedRewards(); else m.RefreshWeeklyLeague();
            ASSERT_EQ(h.calls.size(), 1u);
            c.send(m);
            EXPECT_EQ(h.calls.size(), 1u);
            h.Fail(0);

            // Free: sent, with its cool-down started.
            c.send(m);
            ASSERT_EQ(h.calls.size(), 2u);
            EXPECT_EQ(m.GetLeaderboardRequestState(), c.state);
            EXPECT_EQ(m.GetRequestCooldown(c.state), c.cooldown);
            if (failFirst) h.Fail(1); else h.Succeed(1, std::shared_ptr<void>());
            EXPECT_EQ(m.GetLeaderboardRequestState(), State::None);

            // Cooling: refused until the cool-down reaches 0, then sent.
            m.UpdateCooldownTimers(c.cooldown - 0.5f);
            c.send(m);
            EXPECT_EQ(h.calls.size(), 2u);
            m.UpdateCooldownTimers(0.5f);
            c.send(m);
            EXPECT_EQ(h.calls.size(), 3u);
            h.Fail(2);
            // The count-down goes on past zero.
            m.UpdateCooldownTimers(c.cooldown + 10.0f);
            EXPECT_EQ(m.GetRequestCooldown(c.state), -10.0f);
        }
    }
}

// A status update sends only its first eligible request; a request the handler drops frees the gate.
TEST(LeaderboardManager, StatusUpdateSendsOneAndDroppedRequestsFreeTheGate) {
    LeaderboardManagerRig rig;
    auto& h = rig.handler;
    auto& m = *rig.manager;
    // No league: only the league refresh is eligible... and it is the one sent.
    rig.Frame(0.016f);
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.Last().Url, "api/game/league/weeklyleague/current");
    // Not linked: the friends board is the player's row, no request, no cool-down.
    EXPECT_EQ(m.GetLeaderboardNumEntries(ELeaderboardType::Friends), 1);
    EXPECT_TRUE(m.GetLeaderboardEntry(ELeaderboardType::Friends, 0)->IsPlayer);
    EXPECT_FLOAT_EQ(m.GetRequestCooldown(State::SocialLeaderboardRefresh), -0.016f);  // only counted down

    auto reply = std::make_shared<WeeklyLeagueResponse>();
    reply->qzEvent = LeagueRecord("L1");
    h.Succeed(0, reply);
    rig.handler.dropAll = true;
    rig.Frame(0.016f);  // the registration is dropped: the gate is free again at once
    EXPECT_EQ(m.GetLeaderboardRequestState(), State::None);
    rig.handler.dropAll = false;
    m.CheckUnclaimedRewards();
    EXPECT_EQ(h.Last().Url, "api/game/league/pendingprizes");

    // Registration failure forgets the league.
    h.Succeed(1, std::make_shared<WeeklyLeagueRewardsResponse>());
    rig.Frame(5.0f);
    ASSERT_EQ(h.Last().Url, "api/game/league/register");
    h.Fail(h.calls.size() - 1, 409, "late");
    EXPECT_EQ(m.GetWeeklyLeague(), nullptr);
    EXPECT_EQ(rig.errors.back(), "RegisterForLeague Error 409: late");
}

TEST(LeaderboardManager, DivisionLookUpClamps) {
    LeaderboardManagerRig rig;
    rig.currentDivision = 15;
    EXPECT_EQ(rig.manager->CurrentDivision(), Division::Legend);
    EXPECT_EQ(rig.errors.back(), "currentDivision is higher than expected division count. currentDivision is : 15");
    rig.currentDivision = -1;
    EXPECT_EQ(rig.manager->CurrentDivision(), Division::Beginner);
    EXPECT_EQ(rig.manager->NumberOfDivisions(), 13);
    EXPECT_EQ(rig.manager->GetDivisionData(Division::Beginner)->Index(), 0);  // sorted by id
}

// The race count's week starts Monday 00:00 UTC of the server clock.
TEST(LeaderboardManager, LeagueRaceCountAcrossTheWeekend) {
    LeaderboardManagerRig rig;
    rig.save.m_leagueRaceCount = 9;
    rig.save.m_lastLeagueRaceCountUpdate = base::DateTime(2027, 1, 8, 12, 0, 0, base::DateTimeKind::Utc);  // Friday
    struct Step {
        base::DateTime serverNow;
        int32_t count;
    };
    const std::vector<Step> steps = {
        {base::DateTime(2027, 1, 9, 23, 59, 59, base::DateTimeKind::Utc), 10},  // Saturday: same week
        {base::DateTime(2027, 1, 10, 23, 59, 59, base::DateTimeKind::Utc), 11},  // Sunday: same week
        {base::DateTime(2027, 1, 11, 0, 0, 0, base::DateTimeKind::Utc), 1},      // Monday: a new week
        {base::DateTime(2027, 1, 11, 0, 0, 1, base::DateTimeKind::Utc), 2},
    };
    for (const Step& step : steps) {
        rig.now = step.serverNow;
        rig.manager->LeagueRaceCompleted();
        EXPECT_EQ(rig.save.m_leagueRaceCount, step.count) << step.serverNow.ToString();
        EXPECT_EQ(rig.save.m_lastLeagueRaceCountUpdate, step.serverNow);
    }
    EXPECT_EQ(rig.saves, 4);
    EXPECT_EQ(LeaderboardManager::LeagueWeekStart(base::DateTime(2027, 1, 10, 5, 0, 0, base::DateTimeKind::Utc)), kWeekStart);
}

// The process zone moved across a daylight-saving change moves no league end, week boundary
// or league state: they are all UTC.
TEST(LeaderboardManager, ProcessZoneAcrossDaylightSavingMovesNoBoundary) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    const base::DateTime sunday(2027, 3, 28, 0, 59, 59, base::DateTimeKind::Utc);  // the zone changes at 01:00 UTC
    const auto measure = [&] {
        WeeklyLeague league(*LeagueRecord("L1"), kWireEnd.AddSeconds(-31));
        return std::vector<int64_t>{league.EndDate.Ticks(), LeaderboardManager::LeagueWeekStart(sunday).Ticks(),
                                    LeaderboardManager::LeagueWeekStart(sunday.AddSeconds(2)).Ticks(),
                                    static_cast<int64_t>(league.State)};
    };
    setenv("TZ", "UTC", 1);
    tzset();
    const std::vector<int64_t> utc = measure();
    for (const char* zone : {"Europe/London", "America/New_York", "Australia/Sydney"}) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(measure(), utc) << zone;
    }
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    EXPECT_EQ(utc[1], base::DateTime(2027, 3, 22, 0, 0, 0, base::DateTimeKind::Utc).Ticks());
}

}  // namespace
}  // namespace pitlune
