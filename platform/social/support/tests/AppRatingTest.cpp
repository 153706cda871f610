// The rating prompt: triggers, the 7-day spacing on the device clock, one reward claim, the
// store review's failures.

#include "platform/social/support/AppRating.h"
#include "platform/social/support/testing/RecordingAnalyticsSink.h"

#include <gtest/gtest.h>

namespace pitlune::support {
namespace {

using Review = QuarnPlatform::IStoreReviewService;

// Answers each request inside the call with the preset error. The review flow has therefore ended
// when AskForReview returns, and a test can read logs and counts straight away.
struct ScriptedReview final : Review {
    ReviewErrorCode requestError = ReviewErrorCode::NoError, launchError = ReviewErrorCode::NoError;
    int requests = 0, launches = 0;
    void RequestReviewFlow(std::function<void(ReviewErrorCode, std::string)> done) override {
        ++requests;
        done(requestError, "info");
    }
    void LaunchReviewFlow(const std::string&, std::function<void(ReviewErrorCode)> done) override {
        ++launches;
        done(launchError);
    }
};

// Plain fields stand behind the getters and setters, so a test moves the clock or the win count by
// assigning to them. rating is declared last because its initialiser hands out this, &analytics
// and review: the members behind them are built before it and destroyed after it.
struct AppRatingRig {
    bool opened = false;
    std::optional<int64_t> lastSeen;
    int64_t now = 1'000'000;
    int32_t racesWon = 0;
    uint32_t flags = 0;
    int claims = 0, popups = 0;
    std::vector<std::string> logs;
    testing::RecordingAnalyticsSink analytics;
    ScriptedReview review;
    AppRating rating{{[this] { return opened; }, [this](bool v) { opened = v; }, [this] { return lastSeen; },
                      [this](int64_t t) { lastSeen = t; }, [this] { return now; }, [this] { return racesWon; },
                      [this] { return flags; },
                      [this](const std::string& endpoint, const std::string& reason) {
                          EXPECT_EQ(endpoint, "api/game/claimratingreward");
                          EXPECT_EQ(reason, "RatingPopup");
                          ++claims;
                          flags |= 64;  // the reply's user flags
                      },
                      [this] { ++popups; }, &analytics, [this](const std::string& l) { logs.push_back(l); }},
                     review};
};

// Both triggers are set before the prompt, and the analytics name only WeeklyLeaguesPromotion: the
// later one replaces the earlier. A second TryToShowRatePopup with the clock unmoved opens
// nothing.
TEST(AppRating, TriggersSpacingAndOneClaim) {
    AppRatingRig rig;
    rig.rating.SetToShowRatingPopup(AppRating::TriggerType::NewSeriesUnlock);
    rig.rating.SetToShowRatingPopup(AppRating::TriggerType::WeeklyLeaguesPromotion);
    rig.rating.TryToShowRatePopup();
    rig.rating.TryToShowRatePopup();
    EXPECT_EQ(rig.popups, 1);
    rig.rating.ClaimReward("Dismissed");
    EXPECT_EQ(rig.claims, 1);

    // The first prompt came at 1,000,000, so the clock now reads 1,604,799, one second short of
    // seven days. The trigger set next survives the refusal: at 1,604,800 ShouldShowPopup turns
    // true without a new one, so the limit is inclusive.
    rig.now += 7 * 86400 - 1;
    rig.rating.SetToShowRatingPopup(AppRating::TriggerType::GPEventRewards);
    EXPECT_FALSE(rig.rating.ShouldShowPopup());
    rig.now += 1;
    EXPECT_TRUE(rig.rating.ShouldShowPopup());
    rig.rating.TryToShowRatePopup();
    // Closing is still reported to the analytics, but bit 64, set by the first claim, keeps the
    // endpoint from being called again.
    rig.rating.ClaimReward("Dismissed");
    EXPECT_EQ(rig.popups, 2);
    EXPECT_EQ(rig.claims, 1);  // the flag says claimed
    EXPECT_EQ(rig.analytics.events, (std::vector<std::string>{"ShowRatingPopup WeeklyLeaguesPromotion",
                                                              "CloseRatingPopup WeeklyLeaguesPromotion Dismissed",
                                                              "ShowRatingPopup GPEventRewards", "CloseRatingPopup GPEventRewards Dismissed"}));
}

// The count must be exactly 2 and the result PlayerWon: one win is too early, three too late, and
// a draw or a loss with two wins does not arm the prompt.
TEST(AppRating, FirstWinOnlyOnTheSecondWin) {
    struct Case {
        AppRating::RaceResult result;
        int32_t won;
        bool armed;
    };
    const Case cases[] = {{AppRating::RaceResult::PlayerWon, 2, true}, {AppRating::RaceResult::PlayerWon, 1, false},
                          {AppRating::RaceResult::PlayerWon, 3, false}, {AppRating::RaceResult::Draw, 2, false},
                          {AppRating::RaceResult::RivalWon, 2, false}};
    for (const Case& c : cases) {
        // A fresh rig has no trigger, no earlier prompt and opened false, so ShouldShowPopup
        // reflects CheckIfFirstWin alone.
        AppRatingRig rig;
        rig.racesWon = c.won;
        rig.rating.CheckIfFirstWin(c.result);
        EXPECT_EQ(rig.rating.ShouldShowPopup(), c.armed);
    }
}

// A request error ends the flow before the launch, so launches stays 0; a launch error comes after
// one launch. Either way opened is set, and the error line is followed by a closing "Returned:
// False".
TEST(AppRating, ReviewEndsThePromptAndItsFailuresReportFalse) {
    struct Case {
        Review::ReviewErrorCode request, launch;
        int launches;
        const char* logged;
    };
    const Case cases[] = {
        {Review::ReviewErrorCode::NoError, Review::ReviewErrorCode::NoError, 1, "QuarnCore[GooglePlayReview] Returned: True"},
        {Review::ReviewErrorCode::PlayStoreNotFound, Review::ReviewErrorCode::NoError, 0, "QuarnCore[GooglePlayReview] Request Error: PlayStoreNotFound"},
        {Review::ReviewErrorCode::NoError, Review::ReviewErrorCode::ErrorLaunchingFlow, 1, "QuarnCore[GooglePlayReview] Launch Error: ErrorLaunchingFlow"},
    };
    for (const Case& c : cases) {
        AppRatingRig rig;
        rig.review.requestError = c.request;
        rig.review.launchError = c.launch;
        rig.rating.AskForReview();
        EXPECT_TRUE(rig.opened);
        EXPECT_EQ(rig.review.launches, c.launches);
        EXPECT_NE(std::find(rig.logs.begin(), rig.logs.end(), c.logged), rig.logs.end()) << c.logged;
        EXPECT_EQ(rig.logs.back(), std::string("QuarnCore[GooglePlayReview] Returned: ") +
                                       (c.request == Review::ReviewErrorCode::NoError && c.launch == Review::ReviewErrorCode::NoError ? "True" : "False"));
        // Even a newly set trigger brings no prompt after a review was asked for, whether or not
        // the review succeeded.
        rig.rating.SetToShowRatingPopup(AppRating::TriggerType::FirstWin);
        EXPECT_FALSE(rig.rating.ShouldShowPopup());
    }
}

}  // namespace
}  // namespace pitlune::support
