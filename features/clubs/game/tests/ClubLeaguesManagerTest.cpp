#include "features/clubs/game/ClubLeaguesManager.h"

#include "app/QZEventCode.h"
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/clubs/IClubServices.h"
#include "foundation/QZStaticCoroutine.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <set>

namespace pitlune {
namespace {

constexpr const char* kSync = "api/game/clubs/player/sync";
constexpr const char* kRegister = "api/game/clubleagues/register";
constexpr const char* kClaim = "api/game/clubs/player/claimexhibitionresult";

base::DateTime At(const char* time) { return base::DateTime::ParseIso(std::string("2026-03-01T") + time + "Z"); }

std::shared_ptr<ClubDivisionDataDTO> Division(int32_t index, int32_t tier1, int32_t relegation) {
    auto d = std::make_shared<ClubDivisionDataDTO>();
    d->index = index;
    d->promotionThreshold1Tier = tier1;
    d->demotionThreshold = relegation;
    d->clientLoadouts = 2;
    return d;
}

std::shared_ptr<QZExhibitionLeaderboardEntry> Entry(const std::string& clubId, int64_t score, bool withProperties) {
    auto e = std::make_shared<QZExhibitionLeaderboardEntry>();
    e->clubId = clubId;
    e->score = score;
    if (withProperties) {
        e->clubProperties = std::make_shared<QZClubProperties>(*base::Guid::TryParse(clubId), std::string("c"),
                                                               QZ::Clubs::QZClubBadge());
    }
    return e;
}

// An engine on a virtual clock, current for the test's life, for the tasks of the runner.
class VirtualClockTest : public ::testing::Test {
protected:
    VirtualClockTest() : engine(Config(clock)) { kiln::Engine::SetCurrent(&engine); }
    ~VirtualClockTest() override { kiln::Engine::SetCurrent(nullptr); }
    void Frame(double seconds) {
        clock->Advance(seconds);
        engine.RunFrame();
    }

    std::shared_ptr<kiln::VirtualTimeSource> clock = std::make_shared<kiln::VirtualTimeSource>();
    kiln::Engine engine;

private:
    static kiln::EngineConfig Config(const std::shared_ptr<kiln::VirtualTimeSource>& source) {
        kiln::EngineConfig config;
        config.timeSource = source;
        return config;
    }
};

// The league on the engine's virtual clock: the server time moves with the frames; requests are
// recorded and count as active or queued until the test answers, fails or abandons them.
class LeagueRig : public VirtualClockTest {
protected:
    LeagueRig() {
        club->ClubId = base::Guid::NewGuid();
        club->Name = "Our Club";
        ClubLeaguesServices services;
        services.isUserInClub = [this] { return inClub; };
        services.userClub = [this] { return std::shared_ptr<const QZClubModel>(club); };
        services.userClubTotalPoints = [this] { return points; };
        services.setUserClubTotalPoints = [this](int64_t p) { points = p; };
        services.requestHandler = &handler;
        services.isRequestActiveOrQueued = [this](const std::string& path) { return Open(path).has_value(); };
        services.abandonFirstRequestWithUrl = [this](const std::string& path, bool failNow) {
            const auto index = Open(path);
            if (!index) return false;
            abandoned.push_back(path);
            done.insert(*index);
            if (failNow && handler.calls[*index].Fail) handler.Fail(*index, 499, "Client abandoned the request");
            return true;
        };
        services.router = &router;
        services.serverTime = [this] { return now; };
        services.randomRange = [this](int32_t low, int32_t high) {
            drawn = {low, high};
            return delay;
        };
        services.cacheExhibitionIndex = [this](int32_t index) { cachedIndex = index; };
        manager = std::make_unique<ClubLeaderboardManager>(std::move(services));
    }
    ~LeagueRig() override {
        manager.reset();
        QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    }

    std::optional<size_t> Open(const std::string& path) const {
        for (size_t i = 0; i < handler.calls.size(); ++i) {
            if (handler.calls[i].Url == path && !done.contains(i)) return i;
        }
        return std::nullopt;
    }
    template <class T>
    void Answer(const std::string& path, std::shared_ptr<T> reply) {
        const auto index = Open(path);
        ASSERT_TRUE(index.has_value()) << path;
        done.insert(*index);
        handler.Succeed(*index, std::move(reply));
    }
    // Game time in frames of a quarter second (below the engine's longest frame), the server
    // clock with it.
    void Seconds(int32_t seconds) {
        for (int32_t i = 0; i < seconds * 4; ++i) {
            now = now.AddSeconds(0.25);
            Frame(0.25);
        }
    }
    std::shared_ptr<QZExhibition> MakeExhibition(const char* start, const char* end) {
        auto e = std::make_shared<QZExhibition>();
        e->id = "ex1";
        e->index = 4;
        e->startDate = At(start);
        e->endDate = At(end);
        e->prizeDefinitions.emplace();
        e->prizeDefinitions->push_back(Division(1, 1, 1));
        e->prizeDefinitions->push_back(Division(0, 1, 0));
        return e;
    }
    static std::shared_ptr<ClubLeagueSyncResponse> SyncReply(std::shared_ptr<QZExhibition> exhibition) {
        auto r = std::make_shared<ClubLeagueSyncResponse>();
        r->exhibition = std::move(exhibition);
        return r;
    }
    std::shared_ptr<QZExhibitionClubData> Bucket(const char* bucket) const {
        auto d = std::make_shared<QZExhibitionClubData>();
        d->clubId = club->ClubId.ToString();
        d->bucketId = bucket;
        d->division = 0;
        return d;
    }

    testing::RecordingRequestHandler handler;
    EventRouter router;
    base::DateTime now = At("10:00:00");
    bool inClub = true;
    std::shared_ptr<QZClubModel> club = std::make_shared<QZClubModel>();
    int64_t points = 0;
    int32_t delay = 17;
    std::pair<int32_t, int32_t> drawn;
    int32_t cachedIndex = -1;
    std::set<size_t> done;
    std::vector<std::string> abandoned;
    std::unique_ptr<ClubLeaderboardManager> manager;
};

TEST_F(LeagueRig, AnExhibitionFromRegistrationToClaim) {
    int leaderboardChanges = 0;
    RouterSubscription changes(router, EventRouter::Handler0([&] { ++leaderboardChanges; }),
                               std::vector<EventValue>{QZEventCode::ExhibitionLeaderboardDataChanged});

    router.RouteEvent(ClubEventCode::Club_UserClubReceived);
    ASSERT_EQ(handler.CountTo(kSync), 1u);
    auto reply = SyncReply(MakeExhibition("09:00:00", "12:00:00"));
    reply->register_ = true;
    Answer(kSync, reply);
    EXPECT_TRUE(manager->IsExhibitionRunning());
    EXPECT_EQ(cachedIndex, 4);
    EXPECT_EQ(drawn, std::make_pair(1, 29));
    EXPECT_TRUE(manager->IsWatchingExhibitionEnd());
    EXPECT_EQ(manager->NumberClubOfDivisions(), 2);  // the exhibition's prize definitions, by division
    EXPECT_EQ(manager->Divisions().front()->Index(), 0);
    EXPECT_EQ(manager->NextLeaderboardRefreshTime(), At("10:30:00"));

    // The server asked for a registration: exhibition id, then the club id as GUID text.
    const auto& reg = handler.calls.back();
    ASSERT_EQ(reg.Url, kRegister);
    EXPECT_EQ(reg.Payload->dump(), R"({"exhibitionId":"ex1","clubId":")" + club->ClubId.ToString() + R"("})");
    auto registered = std::make_shared<ClubRegisterForExhibitionResponse>();
    registered->clubData = Bucket("b1");
    Answer(kRegister, registered);

    // The leaderboard: our own entry without properties is repaired, another one is skipped.
    const std::string path = "api/game/clubleagues/ex1/b1";
    ASSERT_EQ(handler.calls.back().Url, path);
    const auto other = base::Guid::NewGuid().ToString();
    auto board = std::make_shared<ReceiveExhibitionLeaderboardResponse>();
    board->leaderboardEntries.emplace();
    board->leaderboardEntries->push_back(Entry(other, 50, true));
    board->leaderboardEntries->push_back(Entry(club->ClubId.ToString(), 70, false));
    board->leaderboardEntries->push_back(Entry(base::Guid::NewGuid().ToString(), 90, false));
    board->leaderboardEntries->push_back(Entry(base::Guid::NewGuid().ToString(), 30, true));
    const int changesBefore = leaderboardChanges;
    Answer(path, board);
    EXPECT_EQ(leaderboardChanges, changesBefore + 1);
    EXPECT_EQ(manager->GetLeaderboardNumEntries(), 3);
    EXPECT_EQ(manager->GetUserClubPosition(), 1);
    ASSERT_NE(manager->GetLeaderboardEntry(0)->clubProperties, nullptr);
    EXPECT_EQ(manager->GetLeaderboardEntry(0)->clubProperties->clubName, "Our Club");
    EXPECT_EQ(manager->GetLeaderboardEntry(3), nullptr);
    EXPECT_EQ(manager->GetLeaderboardEntry(-1), nullptr);
    EXPECT_EQ(points, 70);  // raised to the leaderboard's score, never lowered
    EXPECT_GT(manager->GetNumLeaderboardUIEntries(), manager->GetLeaderboardNumEntries());  // dividers

    // The automatic refresh: nothing before 10:30, then one request each 30 minutes.
    manager->RefreshExhibitionLeaderboardData();
    EXPECT_EQ(handler.CountTo(path), 1u);
    now = At("10:30:00");
    manager->RefreshExhibitionLeaderboardData();
    manager->RefreshExhibitionLeaderboardData();
    EXPECT_EQ(handler.CountTo(path), 2u);
    EXPECT_EQ(manager->NextLeaderboardRefreshTime(), At("11:00:00"));

    // The end: no sync until the drawn delay has passed, then one, and the watcher is gone.
    now = At("11:59:58");
    manager->UpdateCooldownTimers(60.0f);
    Seconds(2);  // 12:00:00: the exhibition is over
    EXPECT_FALSE(manager->IsExhibitionRunning());
    Seconds(delay - 1);
    EXPECT_EQ(handler.CountTo(kSync), 1u);
    Seconds(2);
    EXPECT_EQ(handler.CountTo(kSync), 2u);
    EXPECT_FALSE(manager->IsWatchingExhibitionEnd());

    // The result waits until claimed; the claim clears it and syncs again.
    auto finished = SyncReply(nullptr);
    finished->result = std::make_shared<QZExhibitionUserResult>();
    finished->result->newDivision = 1;
    Answer(kSync, finished);
    EXPECT_TRUE(manager->ExhibitionResultsReady);
    manager->ClaimExhibitionResult();
    ASSERT_EQ(handler.calls.back().Url, kClaim);
    EXPECT_EQ(handler.calls.back().Payload->dump(), "{}");
    Answer(kClaim, std::make_shared<ProfileResponse>());
    EXPECT_FALSE(manager->ExhibitionResultsReady);
    EXPECT_EQ(manager->ExhibitionResult, nullptr);
    EXPECT_EQ(handler.CountTo(kSync), 3u);
}

// The mended watcher: a reply without exhibition starts none, so a later exhibition gets one;
// one that ends at its first check syncs and leaves no handle behind.
TEST_F(LeagueRig, EveryExhibitionGetsItsEndWatcher) {
    manager->ClubLeagueSync();
    Answer(kSync, SyncReply(nullptr));
    EXPECT_FALSE(manager->IsWatchingExhibitionEnd());
    EXPECT_FALSE(manager->IsExhibitionRunning());

    // An exhibition already over (end plus delay passed): the first check ends it and syncs.
    manager->UpdateCooldownTimers(60.0f);
    manager->ClubLeagueSync();
    Answer(kSync, SyncReply(MakeExhibition("06:00:00", "08:00:00")));
    EXPECT_FALSE(manager->IsWatchingExhibitionEnd());
    ASSERT_EQ(handler.CountTo(kSync), 3u);
    EXPECT_EQ(manager->SyncCooldown(), 0.0f);  // cleared by the watcher's end

    // The server still naming the ended exhibition starts no second watcher (no sync storm).
    Answer(kSync, SyncReply(MakeExhibition("06:00:00", "08:00:00")));
    EXPECT_EQ(handler.CountTo(kSync), 3u);
    manager->UpdateCooldownTimers(60.0f);
    manager->ClubLeagueSync();

    // The next exhibition gets a watcher of its own, which fires after its end.
    Answer(kSync, SyncReply(MakeExhibition("09:00:00", "10:00:05")));
    EXPECT_TRUE(manager->IsWatchingExhibitionEnd());
    manager->UpdateCooldownTimers(60.0f);
    Seconds(5 + delay + 1);
    EXPECT_EQ(handler.CountTo(kSync), 5u);
    EXPECT_FALSE(manager->IsWatchingExhibitionEnd());
}

TEST_F(LeagueRig, ResultWinsOverRegistration) {
    manager->ClubLeagueSync();
    auto reply = SyncReply(MakeExhibition("09:00:00", "12:00:00"));
    reply->register_ = true;
    reply->clubData = Bucket("b1");
    reply->result = std::make_shared<QZExhibitionUserResult>();
    Answer(kSync, reply);
    EXPECT_TRUE(manager->ExhibitionResultsReady);
    EXPECT_EQ(handler.CountTo(kRegister), 0u);
    EXPECT_EQ(manager->ExhibitionClubData, nullptr);
}

// Which request each trigger sends, by the cool-downs and the club membership.
TEST_F(LeagueRig, CooldownsAndDuplicateChecks) {
    manager->ClubLeagueSync();
    manager->ClubLeagueSync();  // already queued: held back by the duplicate check
    EXPECT_EQ(handler.CountTo(kSync), 1u);
    done.insert(0);  // failed: the league sets no failure callback, the central handling reports it
    EXPECT_EQ(manager->SyncCooldown(), 0.0f);
    manager->ClubLeagueSync();
    auto reply = SyncReply(MakeExhibition("09:00:00", "12:00:00"));
    Answer(kSync, reply);  // no club data: the leaderboard request turns into a forced sync
    EXPECT_EQ(handler.CountTo(kSync), 3u);
    EXPECT_EQ(manager->LeaderboardCooldown(), 30.0f);

    // The sync cool-down from a successful reply holds the next trigger back until it has run out.
    Answer(kSync, SyncReply(MakeExhibition("09:00:00", "12:00:00")));
    router.RouteEvent(ClubEventCode::Club_UserClubReceived);
    EXPECT_EQ(handler.CountTo(kSync), 3u);
    manager->UpdateCooldownTimers(29.9f);
    router.RouteEvent(ClubEventCode::Club_UserClubReceived);
    EXPECT_EQ(handler.CountTo(kSync), 3u);
    manager->UpdateCooldownTimers(0.2f);
    router.RouteEvent(ClubEventCode::Club_UserClubReceived);
    EXPECT_EQ(handler.CountTo(kSync), 4u);

    // Outside a club nothing is sent; the refresh without a bucket forces a sync instead.
    inClub = false;
    manager->ForceClubLeagueSync();
    manager->GetExhibitionLeaderboardData();
    EXPECT_EQ(handler.CountTo(kSync), 4u);
    inClub = true;
    Answer(kSync, SyncReply(MakeExhibition("09:00:00", "12:00:00")));
    manager->ResetCooldownTimers();
    now = At("11:00:00");
    manager->RefreshExhibitionLeaderboardData();
    EXPECT_EQ(handler.CountTo(kSync), 5u);
}

TEST_F(LeagueRig, LeavingAbandonsTheLeagueRequestsInFlight) {
    manager->ClubLeagueSync();
    auto reply = SyncReply(MakeExhibition("09:00:00", "12:00:00"));
    reply->clubData = Bucket("b2");
    Answer(kSync, reply);
    manager->UpdateCooldownTimers(60.0f);
    manager->ClaimExhibitionResult();
    manager->ClubLeagueSync();
    ASSERT_EQ(handler.CountTo("api/game/clubleagues/ex1/b2"), 1u);

    manager->AbandonQueuedClubLeagueRequests();
    EXPECT_EQ(abandoned, (std::vector<std::string>{kSync, kClaim, "api/game/clubleagues/ex1/b2"}));
    EXPECT_FALSE(Open(kSync).has_value());
    EXPECT_EQ(manager->NetworkHandler().LastLeaderboardRequest(), "api/game/clubleagues/ex1/b2");

    // A reply that arrives after the manager is gone does nothing.
    manager->ForceClubLeagueSync();
    manager.reset();
    Answer(kSync, SyncReply(MakeExhibition("09:00:00", "12:00:00")));
}

TEST_F(LeagueRig, FakeResultsNeedALeaderboardAndABucket) {
    manager->GetFakeExhibitionResults();
    EXPECT_FALSE(manager->ExhibitionResultsReady);
    manager->ClubLeagueSync();
    auto reply = SyncReply(MakeExhibition("09:00:00", "12:00:00"));
    reply->clubData = Bucket("b1");
    Answer(kSync, reply);
    auto board = std::make_shared<ReceiveExhibitionLeaderboardResponse>();
    board->leaderboardEntries.emplace();
    board->leaderboardEntries->push_back(Entry(club->ClubId.ToString(), 10, true));
    Answer("api/game/clubleagues/ex1/b1", board);
    manager->GetFakeExhibitionResults();
    ASSERT_TRUE(manager->ExhibitionResultsReady);
    const auto& entries = *manager->ExhibitionResult->entries;
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2]->clubId, club->ClubId.ToString());
    EXPECT_EQ(entries[0]->clubProperties->clubName, "Fake Club");
    EXPECT_EQ(manager->ExhibitionResult->rank, 1);
    EXPECT_EQ(handler.calls.size(), 2u);  // nothing sent
}

}  // namespace
}  // namespace pitlune
