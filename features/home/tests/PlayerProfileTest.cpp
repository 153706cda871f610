// The profiles' user data and pictures, and the statistics' fields and cache.
#include "app/game/PlayerProfile.h"
#include "features/home/profile/PlayerStatsCache.h"
#include "foundation/EventRouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// The hooks of one test, restored afterwards; picture fetches wait until the test answers.
struct ProfileRig : ::testing::Test {
    // Make hands each profile the address of this router, so the router has to outlive the
    // profiles. They are locals of the test bodies and are gone before the fixture is.
    EventRouter router;
    int events = 0;
    std::vector<std::string> warnings;
    // Requests in the order they were made, as the requested id and its completion callback. A
    // test plays the network by calling second with a texture, or with null for a failed fetch.
    std::vector<std::pair<std::string, std::function<void(PlayerProfile::Picture)>>> fetches;
    // One shared sprite, so a test recognises the fallback picture by comparing pointers.
    PlayerProfile::SpritePtr defaultImage = kiln::Sprite::Create(nullptr, kiln::Rect{0, 0, 8, 8});
    std::optional<std::string> signedIn, associated;

    void SetUp() override {
        // Counts events without looking at their code, so tests compare the count before and after
        // a step.
        router.AddHandlerForAll(EventRouter::Handler1([this](EventValue) { ++events; }));
        PlayerProfile::Neighbours& hooks = PlayerProfile::Hooks();
        // Hooks() returns a reference to state shared by the profiles. Resetting it first means
        // that a hook not set below is empty rather than left over from elsewhere.
        hooks = {};
        hooks.maxFlags = [] { return 300; };
        hooks.defaultImage = [this] { return defaultImage; };
        hooks.fetchPicture = [this](const std::string& id, std::function<void(PlayerProfile::Picture)> done) {
            fetches.emplace_back(id, std::move(done));
        };
        hooks.logWarning = [this](const std::string& text) { warnings.push_back(text); };
        // The lambda reads the member when it is called, so a test can sign the user in or out
        // after SetUp and the next call sees it.
        hooks.signedInSocialId = [this] { return signedIn; };
        hooks.associatedSocialId = [this] { return associated; };
        hooks.hasCurrentPitPass = [](const std::string& id) { return id == "pass-now"; };
    }
    // The hooks capture this fixture, which is destroyed after its test. Left in place they would
    // point at a dead object.
    void TearDown() override { PlayerProfile::Hooks() = {}; }
    std::shared_ptr<PlayerProfile> Make(bool player) { return std::make_shared<PlayerProfile>(player, &router); }
};

TEST_F(ProfileRig, FlagCountsAreClampedToTheSeriesTotalAndHighestToAtLeastTheCurrent) {
    struct Case {
        int32_t flags, highest;
        int32_t shownFlags, shownHighest;
    };
    // With the series total at 300, 400 and 500 both become 300. In the third case the highest
    // count of 90 is below the current 150 and is raised to 150, and a negative count becomes 0.
    for (const Case& c : {Case{120, 200, 120, 200}, Case{400, 500, 300, 300}, Case{150, 90, 150, 150}, Case{-4, 0, 0, 0}}) {
        auto profile = Make(false);
        profile->SetUser("Rival", c.flags, c.highest, "frame-1", false);
        EXPECT_EQ(profile->FlagCount, c.shownFlags) << c.flags;
        EXPECT_EQ(profile->HighestFlagCount, c.shownHighest) << c.highest;
        EXPECT_EQ(profile->GetFormattedRaceName(), "Rival");
    }
}

TEST_F(ProfileRig, RivalFromMatchmakingTakesTheSeriesRequirementAndItsPicture) {
    struct Case {
        int32_t highest;
        std::optional<int32_t> requirement;
        int64_t socialId;
        int32_t shownHighest;
        bool fetches;
    };
    const Case cases[] = {
        {40, 120, 0, 120, false},            // below the requirement: the requirement shows
        {40, 0, 0, 40, false},               // a race weekend: requirement 0
        {40, std::nullopt, 987654321, 40, true},  // a track-testing match, a linked rival
    };
    for (const Case& c : cases) {
        fetches.clear();
        auto rival = Make(false);
        PlayerMatchmakingData data;
        data.Name = "Bo";
        data.FlagCount = 30;
        data.HighestFlagCount = c.highest;
        data.SocialID = c.socialId;
        data.ActivatedPitPassId = "pass-now";
        data.Club = PlayerMatchmakingClub{};
        // The shown highest is the larger of the rival's own and the requirement: 40 against 120
        // gives 120, while 40 against 0 stays 40. With no requirement the rival's own 40 is kept.
        rival->SetUser(data, c.requirement);
        EXPECT_EQ(rival->HighestFlagCount, c.shownHighest);
        // The rig's hook accepts just the id "pass-now", so this flag shows that the activated
        // pass id was passed through the hook.
        EXPECT_TRUE(rival->HasCurrentPremiumPitPass);
        EXPECT_TRUE(rival->HasClub());
        // This also holds in the case that did start a fetch, because the request has not been
        // answered yet.
        EXPECT_EQ(rival->ProfilePic(), defaultImage);
        // A social id of 0 means no linked account and starts no request. The assertion stops the
        // test before the index below could run past the end.
        ASSERT_EQ(fetches.size(), c.fetches ? 1u : 0u);
        if (c.fetches) {
            EXPECT_EQ(fetches[0].first, "987654321");
        }
    }
}

TEST_F(ProfileRig, PictureArrivesOrFallsBackAndAClearedOrDeadProfileIgnoresIt) {
    auto player = Make(true);
    player->SetSocialID("");
    EXPECT_TRUE(fetches.empty()) << "an empty id changes nothing";
    EXPECT_FALSE(player->HasProfilePicture());

    signedIn = "555";
    player->SetSocialID("555");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].first, "555");
    // Taken once the request is out, so the difference measures what the answers raise.
    const int before = events;
    fetches[0].second(std::make_shared<kiln::Texture2D>(64, 32));
    EXPECT_EQ(events, before + 1);
    ASSERT_TRUE(player->ProfilePic());
    EXPECT_NE(player->ProfilePic(), defaultImage);
    // The texture is 64 by 32, so a width of 64 can come neither from the default sprite, which is
    // 8 wide, nor from a swapped height.
    EXPECT_FLOAT_EQ(player->ProfilePic()->GetRect().width, 64.0f);

    // No picture: a warning, the default stays, the event still goes.
    player->SetSocialID("556");
    fetches[1].second(nullptr);
    EXPECT_EQ(warnings, std::vector<std::string>{"No Facebook profile picture found..."});
    EXPECT_EQ(player->ProfilePic(), defaultImage);
    // Still counted from before the first answer: one event for each of the two answers, and none
    // from the SetSocialID call in between.
    EXPECT_EQ(events, before + 2);

    // A restart clears the callbacks: a late picture changes nothing; nor for a profile gone.
    player->SetSocialID("557");
    // The request itself stays open, and its callback can still be called. What has to be ignored
    // is the answer, with neither a new picture nor an event.
    player->ClearCallbacks();
    fetches[2].second(std::make_shared<kiln::Texture2D>(8, 8));
    EXPECT_EQ(player->ProfilePic(), defaultImage);
    EXPECT_EQ(events, before + 2);
    player->SetSocialID("558");
    // Copied out first so that the callback can be called after the test has let go of the
    // profile. No expectation follows, since the check is that the late call does no harm.
    auto late = fetches[3].second;
    player.reset();
    late(std::make_shared<kiln::Texture2D>(8, 8));
}

TEST_F(ProfileRig, PlayerSocialIdIsReadFromTheSignedInUserAndSetUserRefreshesIt) {
    auto player = Make(true);
    auto rival = Make(false);
    signedIn = "42";
    EXPECT_EQ(player->SocialID(), "42");
    // The player's id is looked up at each read rather than stored, so signing out empties it at
    // once. The rival below keeps the id it was given.
    signedIn.reset();
    EXPECT_EQ(player->SocialID(), "");
    rival->SetSocialID("77");
    EXPECT_EQ(rival->SocialID(), "77");

    associated = "900";
    player->SetUser("Me", 1, 1, "frame", false);
    // The first fetch is the rival's, for "77", and the second comes from SetUser. The associated
    // id "900" is not what the picture is requested for.
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[1].first, "") << "the picture is asked for the signed-in user's id, none here";
}

TEST(PlayerStats, WinRatioFieldsKeysAndUnknownField) {
    PlayerStatsDTO stats;
    EXPECT_EQ(std::get<double>(*GetStatValueForField(stats, PlayerStatField::WinRatio)), 0.0) << "no races, no division";
    stats.racesCompleted = 8;
    stats.racesWon = 3;
    // Five billion does not fit in 32 bits, so this field has to come back as int64_t. std::get
    // throws when the variant holds another type, so these checks pin the type as well as the
    // value.
    stats.collectedSoftCurrency = 5'000'000'000;
    // 3 / 8 is exact in binary, which allows a plain equality check on doubles.
    EXPECT_EQ(std::get<double>(*GetStatValueForField(stats, PlayerStatField::WinRatio)), 0.375);
    EXPECT_EQ(std::get<int64_t>(*GetStatValueForField(stats, PlayerStatField::CollectedSoftCurrency)), 5'000'000'000);
    EXPECT_EQ(std::get<int32_t>(*GetStatValueForField(stats, PlayerStatField::RacesWon)), 3);
    EXPECT_EQ(GetLocalisationKey(PlayerStatField::LastExhibitionReputation), "PLAYER_STATS_LAST_EXHIBITION_REP");

    std::vector<std::string> errors;
    auto log = [&errors](const std::string& text) { errors.push_back(text); };
    // A value outside the supported fields. Both functions report it through the log and return a
    // fallback, an empty optional or "None", instead of failing.
    const auto unknown = static_cast<PlayerStatField>(12);
    EXPECT_FALSE(GetStatValueForField(stats, unknown, log));
    EXPECT_EQ(GetLocalisationKey(unknown, log), "None");
    EXPECT_EQ(errors, (std::vector<std::string>{"Unsupported stats field: 12", "Unsupported stats field: 12"}));
}

// The cache only compares race weekends by identity: two distinct owners stand in for them.
std::shared_ptr<const RaceWeekendData> Weekend() {
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares ownership of the int while exposing its address under the
    // other type. The pointer may be compared but must not be dereferenced, as no RaceWeekendData
    // lives there.
    return {owner, reinterpret_cast<const RaceWeekendData*>(owner.get())};
}

TEST(PlayerStats, CacheServesOnlyWhileTheSameRaceWeekendIsCurrent) {
    PlayerStatsCache cache;
    const base::Guid player = base::Guid::NewGuid();
    auto weekend = Weekend();
    // Both owners stay alive through the test, so their addresses differ. If the first were
    // released, the second could be given the same address and look like the same weekend.
    auto next = Weekend();
    auto stats = std::make_shared<PlayerStatsDTO>();
    cache.UpdateCache(player, stats, weekend);
    EXPECT_EQ(cache.CachedFor(player, weekend), stats);
    EXPECT_EQ(cache.CachedFor(player, next), nullptr) << "another race weekend fetches again";
    EXPECT_EQ(cache.CachedFor(base::Guid::NewGuid(), weekend), nullptr);
    auto newer = std::make_shared<PlayerStatsDTO>();
    cache.UpdateCache(player, newer, next);
    // The same player's entry is replaced rather than added to, so the count stays at 1.
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.CachedFor(player, next), newer);
    cache.ClearCache();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.CurrentRaceWeekend(), nullptr);
}

}  // namespace
}  // namespace pitlune
