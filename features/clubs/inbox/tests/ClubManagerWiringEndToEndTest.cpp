// The game's club manager with the inbox and league it owns, over the real REST client against
// the fixture backend on the headless host's virtual clock: a join brings the club's league
// (sync, registration, leaderboard) and an inbox sync that lists the club's gift; a leave drops
// the club's standing and resyncs the inbox, which no longer lists the gift. Every request goes
// through the manager's own request road, so the backend books each under "Clubs".
#include "backend/api/testing/ApiRig.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/clubs/socket/GameSocketManager.h"
#include "foundation/QZStaticCoroutine.h"
#include "testing/backend/FixtureClubLeague.h"
#include "testing/backend/FixtureClubRest.h"

#include <gtest/gtest.h>

namespace QZ::Clubs {
namespace {

using pitlune::testing::FixtureClubLeague;
using pitlune::testing::FixtureClubRest;

constexpr const char* kInbox = "api/game/clubs/inbox";
constexpr const char* kLeagueSync = "api/game/clubs/player/sync";
constexpr int64_t kBase = 1772359200;  // 2026-03-01T10:00:00Z

class WiringRig {
public:
    WiringRig() {
        rig.rest.backend.EnableGameSide();
        rig.LogIn();
        kiln::Engine::SetCurrent(&rig.rest.host.GetEngine());
        start = rig.rest.Now();
        quarnId = rig.rest.backend.PlayerIds().back();
        store = FixtureClubRest::Latest();
        store->NoStartingClub();  // the player joins his club in the test
        league = FixtureClubLeague::Current();
        clubId = store->AddClub({"", "Pit Crew", "", "en", "GB", "PITCREW1", 0, 0, 0, 20, 0, {}});
        store->AddMember(clubId, {"00000000-0000-4000-8000-000000000002", "Mate", 3, 12, false});
        // The league side follows the club store's memberships.
        store->onChange = [this](const std::string&) {
            std::lock_guard lock(league->mutex);
            if (auto club = store->ClubOf(quarnId)) {
                league->playerClubs[quarnId] = *club;
            } else {
                league->playerClubs.erase(quarnId);
            }
        };
        pitPass->pitPassEvent = std::make_shared<pitlune::PitPassEventDTO>();
        pitPass->pitPassEvent->id = *base::Guid::TryParse("00000000-0000-4000-8000-00000000aaaa");
        pitPass->pitPassEvent->endDate = base::DateTime::FromUnixTimeSeconds(kBase).AddDays(3.0);
        {
            std::lock_guard lock(league->mutex);
            league->nowSeconds = [this] { return Seconds(); };
            league->exhibitions.push_back({"ex1", 3, kBase - 3600, kBase + 7200, 20});
            league->AddGift(quarnId, pitPass->pitPassEvent->id.ToString(), "Mate");
        }

        QZClubManagerServices services;
        services.playerId = [this] { return base::Guid::Parse(FixtureClubRest::MemberId(quarnId)); };
        services.serverTime = [this] { return base::DateTime::FromUnixTimeSeconds(Seconds()); };
        services.setLoadoutSlotsUnlocked = [this](int32_t n) { slots = n; };
        services.league.isRequestActiveOrQueued = [this](const std::string& path) {
            return rig.rest.facade->IsRequestActiveOrQueued(path);
        };
        services.league.abandonFirstRequestWithUrl = [this](const std::string& path, bool now) {
            return rig.rest.facade->AbandonFirstRequestWithURL(path, now);
        };
        services.league.randomRange = [](int32_t, int32_t) { return 5; };
        services.makeClubsInboxManager = [this](QZClubManager& clubs, pitlune::IRequestHandler& road) {
            ClubsInboxServices inbox;
            inbox.save = [this]() -> pitlune::Save& { return save; };
            inbox.serverTime = [this] { return base::DateTime::FromUnixTimeSeconds(Seconds()); };
            inbox.currentPitPass = [this] { return pitPass; };
            return std::shared_ptr<pitlune::IClubsInboxManager>(MakeOwnedClubsInbox(clubs, road, std::move(inbox)));
        };
        manager = pitlune::EventSubscriberDisposable::Create<QZClubManager>(
            std::make_shared<Quarn::SocketNetwork::GameSocketManager>(), std::make_shared<QZClubNetworkRequestHandler>(),
            std::move(services));
        manager->Init();
        Inbox().Init();
    }
    ~WiringRig() {
        manager.reset();
        pitlune::QZStaticCoroutine::ImmediatelyStopAllCoroutines();
        kiln::Engine::SetCurrent(nullptr);
    }

    int64_t Seconds() { return kBase + static_cast<int64_t>(rig.rest.Now() - start); }
    QZClubsInboxManager& Inbox() { return *InboxManager(*manager); }
    pitlune::ClubLeaderboardManager& League() { return *manager->LeaguesManager(); }
    size_t Sent(const std::string& path) { return rig.rest.backend.RequestsTo(path).size(); }
    // Frames with the game's frame hook, until the condition holds and nothing is queued.
    bool RunUntil(const std::function<bool()>& done) {
        double last = rig.rest.Now();
        return rig.rest.RunUntil([&] {
            League().UpdateCooldownTimers(static_cast<float>(rig.rest.Now() - last));
            last = rig.rest.Now();
            return done() && rig.rest.facade->NumRequestsQueued() == 0;
        }, 120.0);
    }
    bool BookedUnderClubs(const std::string& path) const {
        for (const auto& call : rig.handler->calls) {
            if (call.url == path) return call.requestContext && call.requestContext->CurrencyIncreaseReason() == std::string("Clubs");
        }
        return false;
    }

    pitlune::testing::ApiRig rig;
    double start = 0;
    std::string quarnId;
    std::string clubId;
    std::shared_ptr<FixtureClubRest> store;
    std::shared_ptr<FixtureClubLeague> league;
    std::shared_ptr<pitlune::PitPassDTO> pitPass = std::make_shared<pitlune::PitPassDTO>();
    pitlune::Save save;
    int32_t slots = -1;
    std::unique_ptr<QZClubManager> manager;
};

TEST(ClubManagerWiringEndToEndTest, JoiningRefreshesTheInboxAndLeagueAndLeavingClearsThem) {
    WiringRig w;
    // Outside a club the inbox lists no gift and the league asks for nothing.
    w.Inbox().SyncInbox();
    ASSERT_TRUE(w.RunUntil([&] { return w.Sent(kInbox) == 1; }));
    EXPECT_EQ(w.Inbox().ActiveMessageCount(), 0);
    EXPECT_EQ(w.Sent(kLeagueSync), 0u);

    w.manager->NetworkJoinClub(*base::Guid::TryParse(w.clubId));
    // The club's gift is listed once the join's inbox sync is answered.
    ASSERT_TRUE(w.RunUntil([&] { return w.League().GetIsLeaderboardReady() && w.Inbox().ActiveMessageCount() == 1; }));
    ASSERT_TRUE(w.manager->IsUserInClub());
    EXPECT_EQ(w.Sent(kInbox), 2u);
    EXPECT_EQ(w.Sent(kLeagueSync), 1u);
    EXPECT_EQ(w.Sent("api/game/clubleagues/register"), 1u);
    EXPECT_TRUE(w.League().IsExhibitionRunning());
    EXPECT_EQ(w.League().GetUserClubPosition(), 1);
    for (const char* path : {kInbox, kLeagueSync, "api/game/clubs/joinclub"}) EXPECT_TRUE(w.BookedUnderClubs(path)) << path;

    w.manager->NetworkLeaveClub(nullptr, nullptr);
    // The leave's inbox sync no longer lists the gift.
    ASSERT_TRUE(w.RunUntil([&] { return !w.manager->IsUserInClub() && w.Inbox().ActiveMessageCount() == 0; }));
    EXPECT_EQ(w.Sent(kInbox), 3u);
    EXPECT_FALSE(w.League().GetIsLeaderboardReady());
    EXPECT_EQ(w.League().GetUserClubPosition(), -1);
    EXPECT_EQ(w.slots, 1);
    EXPECT_EQ(w.Sent(kLeagueSync), 1u);  // nothing more is asked for outside a club
}

}  // namespace
}  // namespace QZ::Clubs
