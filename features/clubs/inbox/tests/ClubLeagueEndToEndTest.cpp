// The club league over the real REST client against the fixture backend, both on the headless
// host's virtual clock: registration, the leaderboard, the end sync a few seconds after the
// exhibition's end, the result and its claim; a leave abandons what is still queued.
#include "backend/api/testing/ApiRig.h"
#include "features/clubs/game/ClubLeaguesManager.h"
#include "foundation/QZStaticCoroutine.h"
#include "testing/backend/FixtureClubLeague.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

constexpr const char* kSync = "api/game/clubs/player/sync";
constexpr int64_t kBase = 1772359200;  // 2026-03-01T10:00:00Z

// Ties the league manager and the fixture backend to one virtual clock: the fixture's nowSeconds
// and the manager's serverTime both read Seconds(), so both sides agree on when the exhibition
// ends. The callbacks capture this, so the rig has to stay where it was built.
class LeagueRig {
public:
    LeagueRig() {
        rig.rest.backend.EnableGameSide();
        rig.LogIn();
        kiln::Engine::SetCurrent(&rig.rest.host.GetEngine());
        start = rig.rest.Now();
        quarnId = rig.rest.backend.PlayerIds().back();
        club->ClubId = *base::Guid::TryParse("00000000-0000-4000-8000-0000000c1b00");
        club->Name = "Ours";
        fixture = testing::FixtureClubLeague::Current();
        {
            // The fixture is seeded under its mutex and before the manager exists, so the first
            // sync already finds the club, the exhibition and the rival scores.
            std::lock_guard lock(fixture->mutex);
            fixture->nowSeconds = [this] { return Seconds(); };
            fixture->playerClubs[quarnId] = club->ClubId.ToString();
            // Started an hour before the base time and ends 120 s after it, so the end falls
            // within a test's run.
            fixture->exhibitions.push_back({"ex1", 3, kBase - 3600, kBase + 120, 20});
            fixture->bucketScores["ex1-div0"] = {{"00000000-0000-4000-8000-0000000000a1", 50},
                                                 {"00000000-0000-4000-8000-0000000000a2", 10}};
        }
        ClubLeaguesServices services;
        services.isUserInClub = [] { return true; };
        services.userClub = [this] { return std::shared_ptr<const QZClubModel>(club); };
        services.isRequestActiveOrQueued = [this](const std::string& path) {
            return rig.rest.facade->IsRequestActiveOrQueued(path);
        };
        services.abandonFirstRequestWithUrl = [this](const std::string& path, bool now) {
            return rig.rest.facade->AbandonFirstRequestWithURL(path, now);
        };
        services.serverTime = [this] { return base::DateTime::FromUnixTimeSeconds(Seconds()); };
        // A fixed draw makes the wait after the exhibition's end predictable: the end at 120 s
        // plus 5 puts the second sync at 125 s.
        services.randomRange = [](int32_t, int32_t) { return 5; };
        manager = std::make_unique<ClubLeaderboardManager>(std::move(services));
    }
    ~LeagueRig() {
        // The manager goes first, then whatever coroutines are still running, and the engine is
        // unset last, so neither outlives the engine pointer.
        manager.reset();
        QZStaticCoroutine::ImmediatelyStopAllCoroutines();
        kiln::Engine::SetCurrent(nullptr);
    }
    // The fraction is cut off: 124.9 s of virtual time still reads as kBase + 124.
    int64_t Seconds() { return kBase + static_cast<int64_t>(rig.rest.Now() - start); }
    // Frames until the condition holds, each with the game's frame hook.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60.0) {
        double last = rig.rest.Now();
        return rig.rest.RunUntil([&] {
            // Feeds the virtual time since the previous frame, so the cooldowns fall in step with
            // the clock. Time that passes outside this loop is not counted.
            manager->UpdateCooldownTimers(static_cast<float>(rig.rest.Now() - last));
            last = rig.rest.Now();
            manager->RefreshExhibitionLeaderboardData();
            return done();
        }, seconds);
    }
    // A running total since the rig was built, so the expected counts in a test add up.
    size_t Sent(const std::string& path) { return rig.rest.backend.RequestsTo(path).size(); }

    testing::ApiRig rig;
    double start = 0;
    std::string quarnId;
    std::shared_ptr<QZClubModel> club = std::make_shared<QZClubModel>();
    std::shared_ptr<testing::FixtureClubLeague> fixture;
    std::unique_ptr<ClubLeaderboardManager> manager;
};

TEST(ClubLeagueEndToEndTest, RegistrationLeaderboardEndResultAndClaim) {
    LeagueRig l;
    l.manager->ForceClubLeagueSync();
    ASSERT_TRUE(l.RunUntil([&] { return l.manager->GetIsLeaderboardReady(); }));
    EXPECT_EQ(l.Sent("api/game/clubleagues/register"), 1u);
    EXPECT_EQ(l.manager->ExhibitionClubData->bucketId, "ex1-div0");
    EXPECT_TRUE(l.manager->IsExhibitionRunning());
    EXPECT_EQ(l.manager->GetLeaderboardNumEntries(), 3);
    // The two rivals have 50 and 10 points and the player's club has none seeded, so it is listed
    // last of three.
    EXPECT_EQ(l.manager->GetUserClubPosition(), 3);

    {
        std::lock_guard lock(l.fixture->mutex);
        // Changes the backend's score alone. With 70 against 50 and 10 the club should finish
        // first, which the result after the second sync shows.
        l.fixture->bucketScores["ex1-div0"][l.club->ClubId.ToString()] = 70;
    }
    // The end at +120 s, the sync 5 s after it: not one before.
    ASSERT_TRUE(l.RunUntil([&] { return l.Seconds() >= kBase + 124; }, 200.0));
    EXPECT_EQ(l.Sent(kSync), 1u);
    EXPECT_FALSE(l.manager->IsExhibitionRunning());
    ASSERT_TRUE(l.RunUntil([&] { return l.manager->ExhibitionResultsReady; }, 30.0));
    EXPECT_EQ(l.Sent(kSync), 2u);
    EXPECT_EQ(l.manager->ExhibitionResult->rank, 1);
    EXPECT_EQ(l.manager->ExhibitionResult->newDivision, 1);

    l.manager->ClaimExhibitionResult();
    // The count rises once the backend has the request, so the wait also needs the sync to be no
    // longer active; only then has its reply been dealt with.
    ASSERT_TRUE(l.RunUntil([&] { return l.Sent(kSync) == 3 && !l.rig.rest.facade->IsRequestActiveOrQueued(kSync); }));
    EXPECT_FALSE(l.manager->ExhibitionResultsReady);
    EXPECT_EQ(l.Sent("api/game/clubs/player/claimexhibitionresult"), 1u);
}

TEST(ClubLeagueEndToEndTest, LeavingAbandonsTheQueuedSync) {
    LeagueRig l;
    l.manager->ForceClubLeagueSync();
    // No frame has run since the sync was forced, so it is still there to be abandoned.
    ASSERT_TRUE(l.rig.rest.facade->IsRequestActiveOrQueued(kSync));
    l.manager->AbandonQueuedClubLeagueRequests();
    EXPECT_FALSE(l.rig.rest.facade->IsRequestActiveOrQueued(kSync));
    // The condition never holds, so this runs the full 5 s and the result is ignored; a sync that
    // had survived would have time to be answered.
    l.RunUntil([] { return false; }, 5.0);
    EXPECT_EQ(l.manager->Exhibition, nullptr);  // its success never ran
    EXPECT_EQ(l.manager->SyncCooldown() <= 0.0f, true);
}

}  // namespace
}  // namespace pitlune
