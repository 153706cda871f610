// The watch-to-earn screens' texts and rows, and the opt-in popups' answer: amounts with en-US
// separators, the earned line and the videos-watched report's label per reward type, the ladder's rows against the ads watched, and
// what an opt-in, an opt-out and the do-not-sell tick write.

#include "platform/social/ads/WatchToEarn.h"

#include <gtest/gtest.h>

#include <limits>

namespace pitlune::ads {
namespace {

// Checks three functions over tables: each reward row is run through both the earned text and the
// report label, so a change in either shows up against the same reward.
TEST(WatchToEarnTexts, AmountsAndEarnedLinesByTable) {
    // The smallest int64_t has no positive counterpart in that type, so this row fails if the
    // formatter simply negates a negative value before grouping its digits.
    const std::pair<int64_t, const char*> amounts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : amounts) EXPECT_EQ(FormatThousands(value), text) << value;

    EarnedTextNames names;
    // Builds a lookup that knows a single id and answers nullopt for the rest, which is how the
    // rows ending in 9, such as boost-9, exercise an unknown item.
    const auto known = [](const char* id, const char* name) {
        return [id, name](const std::string& item) -> std::optional<std::string> {
            return item == id ? std::optional<std::string>(name) : std::nullopt;
        };
    };
    names.boost = known("boost-1", "Slipstream");
    names.driver = known("driver-1", "R. Vale");
    names.component = known("part-1", "Front wing");
    names.crate = known("crate-1", "Gold crate");
    // The videos-watched report names cards by their tag or name and rarity.
    EarnedTextNames labelNames = names;
    // Just the driver and component lookups differ for the report; the boost and crate lookups
    // stay those copied from names.
    labelNames.driver = known("driver-1", "VALE_Epic");
    labelNames.component = known("part-1", "FrontWing_Rare");
    struct Case {
        StageReward reward;
        const char* text;
        const char* label;  // in the videos-watched report
        bool logged;
    };
    // An unknown item gives an empty text and no error, while the unknown type 9 logs one and its
    // label falls back to the number. A crate drops the count at 1 (Gold crate) but shows it at 2
    // (2 x Gold crate), whereas a driver keeps "1 x". The crate label never depends on the id, so
    // crate-9 still reads crate.
    const Case cases[] = {
        {{0, "", 12500, ""}, "12,500 <sprite=\"UI_Icons\" index=0>", "softCurrency", false},
        {{1, "", 20, ""}, "20 <sprite=\"UI_Icons\" index=1>", "hardCurrency", false},
        {{2, "boost-1", 2, ""}, "2 x Slipstream", "Slipstream", false},
        {{2, "boost-9", 2, ""}, "", "", false},
        {{3, "driver-1", 1, ""}, "1 x R. Vale", "Driver_VALE_Epic", false},
        {{3, "driver-9", 1, ""}, "", "", false},
        {{4, "part-1", 3, ""}, "3 x Front wing", "Component_FrontWing_Rare", false},
        {{6, "crate-1", 1, ""}, "Gold crate", "crate", false},
        {{6, "crate-1", 2, ""}, "2 x Gold crate", "crate", false},
        {{6, "crate-9", 1, ""}, "", "crate", false},
        {{9, "", 5, ""}, "", "9", true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const auto logError = [&](const std::string& e) { errors.push_back(e); };
        EXPECT_EQ(EarnedRewardText(c.reward, names, logError), c.text) << c.reward.rewardType << " " << c.reward.itemId;
        EXPECT_EQ(errors, c.logged ? std::vector<std::string>{"Ad with Type (9) not implemented"} : std::vector<std::string>{});
        // Emptied between the two calls so that each function is held to exactly one error of its
        // own for type 9.
        errors.clear();
        EXPECT_EQ(WatchedVideoRewardLabel(c.reward, labelNames, logError), c.label) << c.reward.rewardType << " " << c.reward.itemId;
        EXPECT_EQ(errors, c.logged ? std::vector<std::string>{"Ad with Type (9) not implemented"} : std::vector<std::string>{});
    }
}

TEST(WatchToEarnLadder, RowsAreEveryStageButTheLastAgainstTheAdsWatched) {
    std::vector<AdConfig> ladder;
    // Amounts run 100, 200, 300, 400, so an amount alone tells which stage a row was built from.
    for (int32_t i = 0; i < 4; ++i) ladder.push_back(AdConfig{StageReward{0, "", 100 * (i + 1), ""}, std::nullopt});
    using S = LadderStageState;
    struct Case {
        std::vector<AdConfig> ladder;
        int32_t watched;
        std::vector<S> rows;
        std::optional<S> last;
    };
    // Stages below the watched count are Watched, the one at the count is Next and later ones are
    // Locked. With 3 of 4 watched the rows are all Watched and the separate last stage is Next. A
    // single stage gives no rows but still a last; an empty ladder gives neither.
    const Case cases[] = {
        {ladder, 0, {S::Next, S::Locked, S::Locked}, S::Locked},
        {ladder, 1, {S::Watched, S::Next, S::Locked}, S::Locked},
        {ladder, 3, {S::Watched, S::Watched, S::Watched}, S::Next},
        {ladder, 4, {S::Watched, S::Watched, S::Watched}, S::Watched},
        {{ladder[0]}, 0, {}, S::Next},
        {{}, 0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const LadderView view = MakeLadderView(c.ladder, c.watched);
        std::vector<S> rows;
        for (const LadderStage& stage : view.rows) rows.push_back(stage.state);
        EXPECT_EQ(rows, c.rows) << c.ladder.size() << " stages, " << c.watched << " watched";
        // Comparing optionals lets the empty ladder expect "no last stage" without dereferencing a
        // missing one.
        EXPECT_EQ(view.last ? std::optional<S>(view.last->state) : std::nullopt, c.last) << c.watched;
    }
    // With one ad watched, row 2 is the third stage, 100 * (2 + 1) = 300, and the last is index 3
    // with 400, so the indexes are those of the whole ladder.
    const LadderView view = MakeLadderView(ladder, 1);
    EXPECT_EQ(view.rows[2].index, 2);
    EXPECT_EQ(view.rows[2].reward.amount, 300);
    EXPECT_EQ(view.last->index, 3);
    EXPECT_EQ(view.last->reward.amount, 400);
}

TEST(RewardedAdsOptInController, AnswersReachTheFacadeAndTheSave) {
    struct Saved {
        std::vector<std::string> log;
        GDPRConsent option = GDPRConsent::Unknown;
        int64_t answeredAt = 0;
        // Starts above zero so that a kept count and a reset one can be told apart.
        int32_t watched = 19;
        bool ccpa = false;
    };
    // Declared before the services and the controller because their lambdas hold references to it.
    // Only the consent facade, the do-not-sell switch and the save write to the log; the other
    // services change fields, so the order checks below cover just those three.
    Saved saved;
    RewardedAdsOptInController::Services s;
    s.setGdprConsent = [&](GDPRConsent c) { saved.log.push_back("facade " + std::to_string(static_cast<int>(c))); };
    s.enableCcpa = [&](bool on) { saved.log.push_back(std::string("ccpa switch ") + (on ? "on" : "off")); };
    s.serverNowMs = [] { return int64_t{1700000000000}; };
    s.ccpaEnabled = [&] { return saved.ccpa; };
    s.storeCcpaEnabled = [&](bool on) { saved.ccpa = on; };
    s.storeOption = [&](GDPRConsent c, int64_t at) {
        saved.option = c;
        saved.answeredAt = at;
    };
    s.resetAdsWatched = [&] { saved.watched = 0; };
    s.writeSave = [&] { saved.log.push_back("save"); };
    RewardedAdsOptInController controller(s);

    controller.PersonalisedAdsOptIn();
    EXPECT_EQ(saved.option, GDPRConsent::Given);
    EXPECT_EQ(saved.answeredAt, 1700000000000);
    EXPECT_EQ(saved.watched, 19) << "an opt-in keeps the count";

    // Cleared so that front and back speak of the opt-out alone.
    saved.log.clear();
    controller.PersonalisedAdsOptOut();
    EXPECT_EQ(saved.option, GDPRConsent::NotGiven);
    EXPECT_EQ(saved.watched, 0) << "an opt-out starts the count over";
    EXPECT_EQ(saved.log.front(), "facade 4");
    EXPECT_EQ(saved.log.back(), "save") << "the reset count is saved";

    saved.log.clear();
    controller.EnableCcpa(true);
    EXPECT_TRUE(controller.IsCcpaEnabled());
    // The whole log is compared, so an extra save or a consent call to the facade would fail here
    // too.
    EXPECT_EQ(saved.log, (std::vector<std::string>{"ccpa switch on", "save"}));
}

}  // namespace
}  // namespace pitlune::ads
