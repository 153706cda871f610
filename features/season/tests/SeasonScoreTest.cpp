/*
 * Checks the season score calculator against a source whose progress is set by hand, and the
 * remote progress source against a handler that holds its requests until a test answers them. Both
 * rigs gather routed event codes in a count map and error texts in a list, so a test sees side
 * effects as well as return values. Progress set on the fixed source reaches the calculator only
 * when the calculator next asks for it. The remote source reads its clock from a field, so the
 * pause between requests is tested by moving that field.
 */
#include "features/season/SeasonRefreshConfig.h"
#include "features/season/SeasonScoreCalculator.h"
#include "features/season/tests/RecordingHandler.h"
#include "app/QZEventCode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// The default of 10 points per milestone makes totals easy to read: three milestones reached add
// up to 30.
SeasonMilestoneData Milestone(int32_t percent, std::string name, int32_t cc = 10) {
    SeasonMilestoneData m;
    m.m_seasonScorePercentRequired = percent;
    m.m_milestoneName = std::move(name);
    m.m_ccPointsEarned = cc;
    return m;
}

// Season 4, year 2023 and the announced stage are the values the sync test expects back whenever
// the sync gives nothing usable. The medal table is indexed by rank first, so rank 1 with index 0
// is 3.0.
SeasonRefreshConfig Asset(std::vector<SeasonMilestoneData> milestones) {
    SeasonRefreshConfig c;
    c.m_highestSupportedSeason = 4;
    c.m_highestAnnouncedSeasonYear = 2023;
    c.m_seasonStage = SeasonStage::NextSeasonAnnounced;
    c.m_seasonMilestone = std::move(milestones);
    c.m_medalValues = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    return c;
}

// A source whose progress the test sets.
class FixedSource : public ISeasonScoreProgressSource {
public:
    std::optional<SeasonScoreProgressData> GetLocalScoreProgress() const override { return progress; }
    // Answers before it returns. Without progress neither callback runs, yet the request still
    // counts, so a test can count requests without setting any progress.
    void RequestScoreProgress(SeasonScoreSuccessFn onSuccess, SeasonScoreFailureFn) override {
        ++requests;
        if (progress && onSuccess) onSuccess(*progress);
    }
    // Starts from fresh data so that nothing from an earlier step carries over. It tells nobody:
    // the calculator has to be asked before it can notice the change.
    void Set(float overall) {
        progress = SeasonScoreProgressData();
        progress->OverallProgress = overall;
    }
    std::optional<SeasonScoreProgressData> progress;
    int requests = 0;
};

// The callbacks hold the rig's address, so a rig must stay where it was built. The calculator is
// the last member and is therefore destroyed first, while the map and list its callbacks write to
// still exist.
struct CalculatorRig {
    explicit CalculatorRig(std::vector<SeasonMilestoneData> milestones) {
        source = std::make_shared<FixedSource>();
        SeasonScoreCalculator::Services s;
        s.routeEvent = [this](int32_t code) { ++events[code]; };
        s.logError = [this](const std::string& m) { errors.push_back(m); };
        calculator = std::make_unique<SeasonScoreCalculator>(source, Asset(std::move(milestones)), s);
    }
    // Shared with the calculator, so that a test can change the progress after the calculator is
    // built.
    std::shared_ptr<FixedSource> source;
    std::map<int32_t, int> events;
    std::vector<std::string> errors;
    std::unique_ptr<SeasonScoreCalculator> calculator;
};

// Gives a null milestone a printable name, so that one string comparison covers both the found and
// the not found case. The pointer is into the milestone's own string and lives no longer than it.
const char* Name(const SeasonMilestoneData* m) { return m ? m->m_milestoneName.c_str() : "none"; }

TEST(SeasonScoreCalculator, MilestonesExactTiedNoneAndAll) {
    CalculatorRig rig({Milestone(10, "a"), Milestone(50, "b"), Milestone(50, "c"), Milestone(90, "d")});
    const SeasonScoreCalculator& c = *rig.calculator;
    struct Case {
        float percent;
        const char* reached;
        const char* next;
        // Counts from zero, with -1 for none. As every milestone here is worth 10, the points are
        // always 10 * (highestIndex + 1): index 2 gives 30.
        int32_t highestIndex;
        int64_t cc;
    };
    const std::vector<Case> cases = {
        {0.0f, "none", "a", -1, 0},       // none reached: the next is the smallest
        {9.99f, "none", "a", -1, 0},      // just below
        {10.0f, "a", "b", 0, 10},         // exactly the required percent reaches it
        {49.9f, "a", "b", 0, 10},         // before a tie the next is the first of the two
        {50.0f, "b", "d", 2, 30},         // a tie: the first is reached, the highest index is the last
        {100.0f, "d", "none", 3, 40},     // all reached: no next
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.percent);
        EXPECT_STREQ(Name(c.GetMilestoneDataReached(k.percent)), k.reached);
        EXPECT_STREQ(Name(c.GetNextMilestoneDataAchievable(k.percent)), k.next);
        EXPECT_EQ(c.GetHighestMilestoneIndex(k.percent), k.highestIndex);
        EXPECT_EQ(c.GetTotalCCPointsEarned(k.percent), k.cc);
    }
    // Four milestones make 0 to 3 the valid indices; one past the end and -1 both answer null.
    EXPECT_EQ(c.TryGetMilestoneData(4), nullptr);
    EXPECT_EQ(c.TryGetMilestoneData(-1), nullptr);
    // The table has two ranks of two values. Rank 2 and index 2 both lie just outside it and give
    // 0 instead of failing.
    EXPECT_EQ(c.GetScoreForMedalRank(1, 0), 3.0f);
    EXPECT_EQ(c.GetScoreForMedalRank(2, 0), 0.0f);
    EXPECT_EQ(c.GetScoreForMedalRank(0, 2), 0.0f);
    // Season 0 is 2019, so season 5 is 2024, shortened to "24".
    EXPECT_EQ(SeasonScoreCalculator::FullYearFromSeason(0), "2019");
    EXPECT_EQ(SeasonScoreCalculator::TruncatedYearFromSeason(5), "24");
    EXPECT_EQ(SeasonScoreCalculator::GetPercentFromFloatProgress(37.5f), "37.50%");
    SeasonScoreProgressData p;
    // MaxSeries is the highest index, not a count. Both results fit 100 * (series + 1) /
    // (MaxSeries + 1): 1/10 gives 10 and 10/10 gives 100.
    p.MaxSeries = 9;
    EXPECT_FLOAT_EQ(p.GetCompletionPercentageAtSeries(0), 10.0f);
    EXPECT_FLOAT_EQ(p.GetCompletionPercentageAtSeries(9), 100.0f);
}

// One calculator goes through all the steps, because each one depends on the milestone remembered
// from the step before.
TEST(SeasonScoreCalculator, LocalScoreMilestoneMemory) {
    CalculatorRig rig({Milestone(10, "a"), Milestone(50, "b")});
    SeasonScoreCalculator& c = *rig.calculator;
    // Before any progress: none, and nothing routed.
    EXPECT_FALSE(c.GetLocalSeasonScore().has_value());
    // This has to come before the first lookup with operator[], which would itself insert a zero
    // entry.
    EXPECT_TRUE(rig.events.empty());

    // The milestone held at start is routed but never new.
    rig.source->Set(20.0f);
    ASSERT_TRUE(c.GetLocalSeasonScore().has_value());
    // 20 percent is past "a" at 10, so the event goes out although HasHitNewMilestone stays false.
    EXPECT_EQ(rig.events[SeasonScoreCalculator::k_seasonScoreMilestoneAchieved], 1);
    EXPECT_FALSE(c.HasHitNewMilestone());
    // A rise to a higher milestone is new until seen.
    rig.source->Set(60.0f);
    // Called for its effect: this is where the progress is compared with the remembered milestone.
    // Without it the rise to 60 would go unnoticed.
    c.GetLocalSeasonScore();
    EXPECT_TRUE(c.HasHitNewMilestone());
    EXPECT_STREQ(Name(c.GetCurrentMilestone()), "b");
    c.SeenLatestMilestone();
    EXPECT_FALSE(c.HasHitNewMilestone());
    // Never un-reached.
    rig.source->Set(0.0f);
    c.GetLocalSeasonScore();
    EXPECT_STREQ(Name(c.GetCurrentMilestone()), "b");
    // One event for "a" at the start and one for "b"; the fall to 0 adds none.
    EXPECT_EQ(rig.events[SeasonScoreCalculator::k_seasonScoreMilestoneAchieved], 2);

    // The dirty flag: nothing asked before a change, then every refresh asks.
    c.RefreshProgressData();
    EXPECT_EQ(rig.source->requests, 0);
    c.MarkProgressDataDirty();
    c.RefreshProgressData();
    // The source holds progress and has already answered the first request, yet the second refresh
    // asks again: an answer does not clear the flag.
    c.RefreshProgressData();
    EXPECT_EQ(rig.source->requests, 2);
}

// Card, medal and highest-division changes on the router mark the progress dirty; the
// calculator's own events go to the router; its subscriptions end with it.
TEST(SeasonScoreCalculator, RouterSubscriptions) {
    // Declared outside the inner scope so that it outlives the calculator and can still route an
    // event after the calculator is gone.
    EventRouter router;
    int stageEvents = 0;
    router.AddHandlerForValues(EventRouter::Handler0([&] { ++stageEvents; }), {QZEventCode::SeasonStageReceived});
    auto source = std::make_shared<FixedSource>();
    {
        // Only the router is given here, with no routeEvent callback, so the stage event counted
        // below can only have come through the router.
        SeasonScoreCalculator::Services s;
        s.router = &router;
        SeasonScoreCalculator c(source, Asset({}), s);
        c.RefreshProgressData();
        EXPECT_EQ(source->requests, 0);
        router.RouteEvent(QZEventCode::MedalChanged);
        c.RefreshProgressData();
        EXPECT_EQ(source->requests, 1);
        // A sync without any season still routes the stage event.
        c.SetFromSyncResponse(nullptr, nullptr);
        EXPECT_EQ(stageEvents, 1);
    }
    router.RouteEvent(QZEventCode::CardsChanged);  // the calculator is gone: nothing is called
    EXPECT_EQ(source->requests, 1);
}

// The stage comes from the current season and the announced year from the next one. Index 6 gives
// 2019 + 6 = 2025, while an absent index or 0 leaves the asset's 2023. A stage of 7, -1 or none
// falls back to the asset's stage.
TEST(SeasonScoreCalculator, StageAndAnnouncedYearFromSync) {
    CalculatorRig rig({});
    SeasonScoreCalculator& c = *rig.calculator;
    auto season = [](std::optional<int32_t> index, std::optional<int32_t> stage) {
        auto s = std::make_shared<SeasonDTO>();
        s->index = index;
        s->seasonStage = stage;
        return s;
    };
    struct Case {
        std::shared_ptr<SeasonDTO> current, next;
        SeasonStage stage;
        int32_t year;
    };
    const std::vector<Case> cases = {
        {season(5, 2), season(6, std::nullopt), SeasonStage::ScoreHubOpen, 2025},
        {season(5, 7), season(0, std::nullopt), SeasonStage::NextSeasonAnnounced, 2023},  // the asset's
        {season(5, -1), nullptr, SeasonStage::NextSeasonAnnounced, 2023},
        {nullptr, season(std::nullopt, std::nullopt), SeasonStage::NextSeasonAnnounced, 2023},
        {season(5, 0), season(1, 1), SeasonStage::InProgress, 2020},
    };
    int routed = 0;
    // All cases run on one calculator, so a fallback must come from the asset and not from the
    // previous sync: the second case has to return from 2025 to 2023.
    for (const Case& k : cases) {
        c.SetFromSyncResponse(k.current, k.next);
        EXPECT_EQ(c.GetCurrentSeasonStage(), k.stage);
        EXPECT_EQ(c.HighestAnnouncedSeasonYear(), k.year);
        // One event per sync, even when the stage stays the same as in the middle three cases.
        // EXPECT_EQ evaluates its arguments once, so the increment is counted once.
        EXPECT_EQ(rig.events[SeasonScoreCalculator::k_seasonStageReceived], ++routed);
        EXPECT_EQ(c.HighestSupportedSeason(), 4);
    }
}

TEST(SeasonRefreshConfig, ContentTablesMapsAndRefusal) {
    CalculatorRig rig({Milestone(10, "asset")});
    SeasonScoreCalculator& c = *rig.calculator;
    SeasonRefreshConfigDTO content;
    content.CoinsToCCPointsMap = std::map<int64_t, int64_t>{{1000, 30}, {100, 5}, {500, 15}};
    content.CoinsToCCPointsStringsMap = std::map<std::string, int64_t>{{"1000", 30}, {"100", 5}};
    content.MedalValues = std::vector<base::WireArray<float>>{std::vector<float>{1, 2, 3, 4}, std::vector<float>{5, 6, 7, 8},
                                                              std::vector<float>{9, 10, 11, 12}};
    content.HighestGrandPrixEventPositionValues = std::vector<base::WireArray<float>>{std::vector<float>{1}};
    ASSERT_TRUE(c.SetConfigFromContentLatest(content));
    const RuntimeSeasonRefreshConfig& r = c.RuntimeConfig();
    EXPECT_EQ(r.CoinsToCCPointsMap, (CoinsToPointsMap{{100, 5}, {500, 15}, {1000, 30}}));
    // The points of this table become text on the way in: 30 turns into "30".
    EXPECT_EQ(r.CoinsToCCPointsStringsMap, (CoinsToPointsStringsMap{{"100", "5"}, {"1000", "30"}}));
    // The medal table is turned on its side: three rows of four arrive and four rows of three are
    // kept. Row 3 gathers the last value of each incoming row: 4, 8, 12.
    ASSERT_EQ(r.MedalValues.size(), 4u);
    EXPECT_EQ(r.MedalValues[3], (std::vector<float>{4, 8, 12}));
    EXPECT_STREQ(Name(c.TryGetMilestoneData(0)), "asset");  // content without milestones keeps the asset's
    EXPECT_EQ(c.HighestSupportedSeason(), 4);

    // A refused configuration names its member, and the one in force stays.
    struct Bad {
        const char* member;
        // Breaks one thing in an otherwise good configuration, so that the error can only be about
        // that member.
        std::function<void(SeasonRefreshConfigDTO&)> spoil;
    };
    // The last case uses 5000000000, which is above the 32-bit limit of 2147483647.
    const std::vector<Bad> bad = {
        {"MedalValues: Array is null", [](SeasonRefreshConfigDTO& d) { d.MedalValues.reset(); }},
        {"MedalValues: Array is empty", [](SeasonRefreshConfigDTO& d) { d.MedalValues->clear(); }},
        {"HighestGrandPrixEventPositionValues: Array is ragged",
         [](SeasonRefreshConfigDTO& d) { d.HighestGrandPrixEventPositionValues->push_back(std::vector<float>{1, 2}); }},
        {"CoinsToCCPointsStringsMap", [](SeasonRefreshConfigDTO& d) { (*d.CoinsToCCPointsStringsMap)["x"] = 5000000000; }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.member);
        SeasonRefreshConfigDTO spoiled = content;
        // Adds a milestone list that the accepted content did not have. If a refused configuration
        // were applied in part, milestone 0 would no longer be "asset".
        spoiled.SeasonMilestoneList = std::vector{std::make_shared<SeasonMilestoneDataDTO>()};
        b.spoil(spoiled);
        rig.errors.clear();
        EXPECT_FALSE(c.SetConfigFromContentLatest(spoiled));
        ASSERT_EQ(rig.errors.size(), 1u);
        EXPECT_NE(rig.errors[0].find(b.member), std::string::npos) << rig.errors[0];
        EXPECT_STREQ(Name(c.TryGetMilestoneData(0)), "asset");
        EXPECT_EQ(c.RuntimeConfig().MedalValues.size(), 4u);
    }
}

// The callbacks and the source hold addresses inside the rig, so it must not move. The handler is
// declared before the source and so outlives it.
struct RemoteRig {
    RemoteRig() {
        RemoteSeasonScoreProgressSource::Services s;
        s.serverTime = [this] { return now; };
        s.routeEvent = [this](int32_t code) { ++events[code]; };
        s.logError = [this](const std::string&, const std::string& m) { errors.push_back(m); };
        s.requestHandler = &handler;
        source = std::make_unique<RemoteSeasonScoreProgressSource>(s);
    }
    // The wire's milestonePercentage is what comes out as OverallProgress.
    std::shared_ptr<SeasonScoreResponse> Reply(float overall) {
        auto r = std::make_shared<SeasonScoreResponse>();
        r->results = std::make_shared<SeasonScoreProgressDataDTO>();
        r->results->milestonePercentage = overall;
        return r;
    }
    // A fixed start in UTC keeps the pause independent of the machine's clock. The source sees
    // each change because its callback reads this field when called.
    base::DateTime now = base::DateTime(2027, 1, 4, 12, 0, 0, base::DateTimeKind::Utc);
    std::map<int32_t, int> events;
    std::vector<std::string> errors;
    RecordingHandler handler;
    std::unique_ptr<RemoteSeasonScoreProgressSource> source;
};

TEST(RemoteSeasonScoreProgressSource, SharedReplyPauseAndFailure) {
    RemoteRig rig;
    auto& src = *rig.source;
    std::vector<std::string> got;
    auto success = [&](const char* who) {
        // Tags each answer with its caller and cuts the progress to a whole number, so 42.0 for
        // "a" is recorded as "a42".
        return [&got, who](const SeasonScoreProgressData& p) { got.push_back(std::string(who) + std::to_string(static_cast<int>(p.OverallProgress))); };
    };
    // Requests during a pending one share its reply, in order.
    src.RequestScoreProgress(success("a"), nullptr);
    src.RequestScoreProgress(success("b"), nullptr);
    // A request without callbacks may join the pending one and must not disturb the answers to the
    // others.
    src.RequestScoreProgress(nullptr, nullptr);
    ASSERT_EQ(rig.handler.calls.size(), 1u);
    EXPECT_EQ(rig.handler.Last().Url, "api/game/seasonscore");
    rig.handler.Succeed(0, rig.Reply(42.0f));
    EXPECT_EQ(got, (std::vector<std::string>{"a42", "b42"}));
    EXPECT_EQ(rig.events[RemoteSeasonScoreProgressSource::k_seasonScoreUpdateReceived], 1);

    // Within 30 s of server time: answered from the held progress, no request, no event.
    rig.now = rig.now.AddSeconds(30);
    // Exactly 30 seconds after the reply still counts as within the pause; one second more, below,
    // sends a request.
    src.RequestScoreProgress(success("c"), nullptr);
    EXPECT_EQ(rig.handler.calls.size(), 1u);
    EXPECT_EQ(got.back(), "c42");
    EXPECT_EQ(rig.events[RemoteSeasonScoreProgressSource::k_seasonScoreUpdateReceived], 1);

    // After the pause a request goes; its failure calls the failure callbacks and sets no pause.
    rig.now = rig.now.AddSeconds(1);
    int failures = 0;
    src.RequestScoreProgress(success("d"), [&] { ++failures; });
    ASSERT_EQ(rig.handler.calls.size(), 2u);
    rig.handler.Fail(1, 503, "down");
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(rig.errors.back(), "GetServerSeasonScoreCalculation Request Failed with error: (503) - down");
    // The clock has not moved since the failure, so a third request shows that "e" was neither
    // held back nor joined to the failed one.
    src.RequestScoreProgress(success("e"), nullptr);
    EXPECT_EQ(rig.handler.calls.size(), 3u);
    // The failure leaves the progress of the last good reply in place.
    EXPECT_EQ(src.GetLocalScoreProgress()->OverallProgress, 42.0f);
}

}  // namespace
}  // namespace pitlune
