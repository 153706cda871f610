// The collection points bars over the real manager (content of segments 10, 20, 30, the save's
// info cache) on a linear fill: the animated bar from the last-seen segment across a boundary,
// the final segment that stays full, the plain bar and the refresh on new player data, the card
// upgrade's sequence, and the help popup's table.

#include "features/progression/collection_milestones/CollectionPointsBars.h"

#include "features/progression/IProgressionServices.h"
#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace pitlune;

constexpr int32_t kCollectionBarsSeason = 4;

CollectionPlayerDataDTO CollectionBarsPlayer(int32_t points) {
    CollectionPlayerDataDTO dto;
    dto.currentPoints = points;
    return dto;
}

// What the bar's widgets were last set to.
struct RecordedBar {
    float maximum = -1.0f, value = -1.0f;
    std::string text, current, next;
    CollectionPointsBarWidgets Widgets() {
        CollectionPointsBarWidgets w;
        w.setSliderMaximum = [this](float m) { maximum = m; };
        w.setSliderValue = [this](float v) { value = v; };
        w.setProgressText = [this](const std::string& t) { text = t; };
        w.setCurrentMilestoneLabel = [this](const std::string& t) { current = t; };
        w.setNextMilestoneLabel = [this](const std::string& t) { next = t; };
        return w;
    }
};

struct CollectionBarsRig {
    std::string saved;
    EventRouter router;
    std::unique_ptr<CollectionMilestonesManager> manager;
    RecordedBar widgets;

    // The save last saw `seenTotal` points with the bar at `seenBar`; the player holds `points`.
    CollectionBarsRig(int32_t seenTotal, float seenBar, int32_t points) {
        CollectionMilestonesInfoCache cache;
        cache.m_lastSeenPointsTotal = seenTotal;
        cache.m_lastSeenPointsBarValue = seenBar;
        saved = cache.ToJson();
        CollectionMilestonesServices s;
        s.loadInfoCacheText = [this] { return saved; };
        s.storeInfoCacheText = [this](const std::string& t) { saved = t; };
        manager = std::make_unique<CollectionMilestonesManager>(std::move(s));
        base::WireRecordArray<CollectionMilestoneDTO> list(std::in_place);
        const int32_t steps[] = {10, 20, 30};
        for (int32_t i = 0; i < 3; ++i) {
            auto dto = std::make_shared<CollectionMilestoneDTO>();
            dto->index = i;
            dto->pointsToUnlock = steps[i];
            dto->season = kCollectionBarsSeason;
            list->push_back(dto);
        }
        manager->SetDataFromContentLatest(&list, nullptr);
        const auto player = CollectionBarsPlayer(points);
        manager->OnSync(kCollectionBarsSeason, &player);
    }
    CollectionMilestonesInfoCache Saved() const { return *CollectionMilestonesInfoCache::FromJson(saved); }
};

// Last seen 25 points at bar value 15, live 35: 15 of 20 fills to 20 (labels 1 and 2), settles
// at 0, then 0 of 30 fills to 5 (labels 2 and 3); each fill of 5 points runs over 0.5 + 1.5 x 4/9 s;
// the save ends at 35 points with bar value 5.
TEST(AnimatedCollectionPointsBar, FillsFromTheLastSeenSegmentAcrossTheBoundaryAndSavesEachEnd) {
    CollectionBarsRig rig(25, 15.0f, 35);
    AnimatedCollectionPointsBar bar(CollectionPointsSourceOf(*rig.manager), rig.widgets.Widgets(), rig.router);
    bar.SetBarValueToLastSeen();
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 15.0f);
    EXPECT_FLOAT_EQ(bar.TargetValue(), 20.0f);
    EXPECT_FLOAT_EQ(rig.widgets.maximum, 20.0f);
    EXPECT_EQ(rig.widgets.text, "<sprite=11><b>15</b>/20");
    EXPECT_EQ(rig.widgets.current, "1");
    EXPECT_EQ(rig.widgets.next, "2");
    bar.SetBarToAnimate();

    // The first fill: 15 to 20.
    const float fillTime = 0.5f + 1.5f * 4.0f / 9.0f;
    float elapsed = 0.0f;
    bool sawFillTime = false;
    while (rig.widgets.maximum == 20.0f && elapsed < 5.0f) {
        bar.UpdatePointsBar(0.05f);
        elapsed += 0.05f;
        if (bar.FillTime() > 0.0f) {
            EXPECT_NEAR(bar.FillTime(), fillTime, 1e-4f);
            sawFillTime = true;
        }
    }
    EXPECT_TRUE(sawFillTime);
    // Each frame eases from the value reached so far: the fill ends by its time at the latest.
    EXPECT_LE(elapsed, fillTime + 0.051f);
    // The segment was full: settled at 0 and saved, then the next segment of the live points.
    EXPECT_FLOAT_EQ(rig.widgets.maximum, 30.0f);
    EXPECT_EQ(rig.widgets.current, "2");
    EXPECT_EQ(rig.widgets.next, "3");
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 0.0f);
    EXPECT_FLOAT_EQ(bar.TargetValue(), 5.0f);
    EXPECT_EQ(rig.Saved().m_lastSeenPointsTotal, 35);
    EXPECT_FLOAT_EQ(rig.Saved().m_lastSeenPointsBarValue, 0.0f);
    EXPECT_EQ(bar.CurrentBarState(), AnimatedCollectionPointsBar::State::Animating);

    // The second fill: 0 to 5, in the same time.
    elapsed = 0.0f;
    sawFillTime = false;
    while (bar.CurrentBarState() == AnimatedCollectionPointsBar::State::Animating && elapsed < 5.0f) {
        bar.UpdatePointsBar(0.05f);
        elapsed += 0.05f;
        if (bar.FillTime() > 0.0f) {
            EXPECT_NEAR(bar.FillTime(), fillTime, 1e-4f);
            sawFillTime = true;
        }
    }
    EXPECT_TRUE(sawFillTime);
    EXPECT_LE(elapsed, fillTime + 0.051f);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 5.0f);
    EXPECT_FLOAT_EQ(rig.widgets.value, 5.0f);
    EXPECT_EQ(rig.widgets.text, "<sprite=11><b>5</b>/30");
    EXPECT_EQ(rig.Saved().m_lastSeenPointsTotal, 35);
    EXPECT_FLOAT_EQ(rig.Saved().m_lastSeenPointsBarValue, 5.0f);

    // A refresh whose target is the value shown writes the text and stays idle.
    rig.widgets.text.clear();
    bar.RefreshBarInfo();
    EXPECT_EQ(bar.CurrentBarState(), AnimatedCollectionPointsBar::State::Idle);
    EXPECT_EQ(rig.widgets.text, "<sprite=11><b>5</b>/30");
}

// Every milestone reached: the last segment fills once and stays full; the next showing from the
// save does not fill again.
TEST(AnimatedCollectionPointsBar, TheFinalSegmentFillsOnceAndStaysFull) {
    CollectionBarsRig rig(50, 20.0f, 70);
    AnimatedCollectionPointsBar bar(CollectionPointsSourceOf(*rig.manager), rig.widgets.Widgets(), rig.router);
    bar.SetBarValueToLastSeen();
    EXPECT_FLOAT_EQ(rig.widgets.maximum, 30.0f);
    EXPECT_FLOAT_EQ(bar.TargetValue(), 30.0f);
    bar.SetBarToAnimate();
    for (int frame = 0; frame < 200 && bar.CurrentBarState() == AnimatedCollectionPointsBar::State::Animating; ++frame) {
        bar.UpdatePointsBar(0.05f);
    }
    ASSERT_EQ(bar.CurrentBarState(), AnimatedCollectionPointsBar::State::Idle) << "the full final segment fills again and again";
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 30.0f);
    EXPECT_EQ(rig.widgets.text, "<sprite=11><b>30</b>/30");
    EXPECT_FLOAT_EQ(rig.Saved().m_lastSeenPointsBarValue, 30.0f);

    AnimatedCollectionPointsBar again(CollectionPointsSourceOf(*rig.manager), rig.widgets.Widgets(), rig.router);
    again.SetBarValueToLastSeen();
    again.RefreshBarInfo();
    EXPECT_EQ(again.CurrentBarState(), AnimatedCollectionPointsBar::State::Idle);
}

TEST(AnimatedCollectionPointsBar, FillTimesAndTheProgressText) {
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.0f, 0.5f}, {5.5f, 1.25f}, {10.0f, 2.0f}, {20.0f, 2.0f}};
    for (const auto& [amount, seconds] : cases) EXPECT_FLOAT_EQ(CollectionPointsFillTime(amount), seconds) << amount;
    EXPECT_EQ(CollectionPointsProgressText(7, 20.0f), "<sprite=11><b>7</b>/20");
    EXPECT_EQ(CollectionPointsProgressText(7, 20.5f), "<sprite=11><b>7</b>/20.5");
}

// The plain bar shows the live progress; both bars refresh on new player data once shown, and
// neither does anything before the sync set the season up.
TEST(CollectionPointsBar, ShowsTheLiveProgressAndRefreshesOnNewPlayerDataOnceShown) {
    CollectionBarsRig rig(0, 0.0f, 35);
    CollectionPointsBar bar(CollectionPointsSourceOf(*rig.manager), rig.widgets.Widgets(), rig.router);
    rig.router.RouteEvent(CollectionMilestoneEventCodes::Network_ReceivedCollectionPlayerData);
    EXPECT_EQ(rig.widgets.text, "") << "not shown yet";
    bar.OnShown();
    EXPECT_FLOAT_EQ(rig.widgets.maximum, 30.0f);
    EXPECT_FLOAT_EQ(rig.widgets.value, 5.0f);
    EXPECT_EQ(rig.widgets.text, "<sprite=11><b>5</b>/30");
    EXPECT_EQ(rig.widgets.current, "2");
    EXPECT_EQ(rig.widgets.next, "3");

    RecordedBar animatedWidgets;
    AnimatedCollectionPointsBar animated(CollectionPointsSourceOf(*rig.manager), animatedWidgets.Widgets(), rig.router);
    animated.OnShown();
    EXPECT_EQ(animated.CurrentBarState(), AnimatedCollectionPointsBar::State::Animating);

    const auto more = CollectionBarsPlayer(42);
    rig.manager->SetPlayerData(&more);
    rig.router.RouteEvent(CollectionMilestoneEventCodes::Network_ReceivedCollectionPlayerData);
    EXPECT_FLOAT_EQ(rig.widgets.value, 12.0f);
    EXPECT_EQ(rig.widgets.text, "<sprite=11><b>12</b>/30");
    EXPECT_FLOAT_EQ(animated.TargetValue(), 12.0f);

    CollectionMilestonesServices none;
    CollectionMilestonesManager empty(std::move(none));
    RecordedBar untouched;
    CollectionPointsBar early(CollectionPointsSourceOf(empty), untouched.Widgets(), rig.router);
    early.OnShown();
    AnimatedCollectionPointsBar earlyAnimated(CollectionPointsSourceOf(empty), untouched.Widgets(), rig.router);
    earlyAnimated.SetBarValueToLastSeen();
    earlyAnimated.UpdatePointsBar(0.1f);
    EXPECT_FALSE(earlyAnimated.IsMilestoneDataAvailable());
    EXPECT_EQ(untouched.text, "");
    EXPECT_FLOAT_EQ(untouched.maximum, -1.0f);
}

// The card upgrade's sequence: 0.5 s, "In", the particles' lifetime, the fill with its sound each
// frame, the finishing sound, 0.5 s, "Out"; a disabled widget stops where it is.
TEST(CardUpgradeCollectionPointsBar, WaitsEntersFillsWithItsSoundsAndLeaves) {
    CollectionBarsRig rig(25, 15.0f, 35);
    AnimatedCollectionPointsBar bar(CollectionPointsSourceOf(*rig.manager), rig.widgets.Widgets(), rig.router);
    std::vector<std::string> calls;
    CardUpgradeCollectionPointsBarParts parts;
    parts.fireTrigger = [&calls](const char* trigger) { calls.push_back(trigger); };
    parts.particlesStartLifetime = 0.3f;
    parts.soundWhenPointsBeingAdded = "PointsAdding";
    parts.soundWhenPointsFinishedAdding = "PointsAdded";
    parts.playSound = [&calls](const std::string& id) {
        if (calls.empty() || calls.back() != id) calls.push_back(id);  // one entry per run of frames
    };
    CardUpgradeCollectionPointsBar sequence(bar, parts);
    ASSERT_TRUE(sequence.ShowBarFilling());
    float elapsed = 0.0f;
    float inAt = -1.0f, fillFrom = -1.0f;
    for (int frame = 0; frame < 200 && sequence.Running(); ++frame) {
        sequence.Update(0.1f);
        elapsed += 0.1f;
        if (inAt < 0.0f && !calls.empty() && calls.back() == "In") inAt = elapsed;
        if (fillFrom < 0.0f && !calls.empty() && calls.back() == "PointsAdding") fillFrom = elapsed;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"In", "PointsAdding", "PointsAdded", "Out"}));
    EXPECT_NEAR(inAt, 0.5f, 1e-4f);
    EXPECT_NEAR(fillFrom, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(bar.CurrentValue(), 5.0f);
    EXPECT_FLOAT_EQ(rig.Saved().m_lastSeenPointsBarValue, 5.0f);

    CollectionBarsRig stopped(25, 15.0f, 35);
    AnimatedCollectionPointsBar stoppedBar(CollectionPointsSourceOf(*stopped.manager), stopped.widgets.Widgets(), stopped.router);
    std::vector<std::string> stoppedCalls;
    parts.fireTrigger = [&stoppedCalls](const char* trigger) { stoppedCalls.push_back(trigger); };
    parts.playSound = {};
    CardUpgradeCollectionPointsBar interrupted(stoppedBar, parts);
    ASSERT_TRUE(interrupted.ShowBarFilling());
    for (int frame = 0; frame < 10; ++frame) interrupted.Update(0.1f);  // into the fill
    interrupted.OnDisabled();
    const float shown = stoppedBar.CurrentValue();
    for (int frame = 0; frame < 50; ++frame) interrupted.Update(0.1f);
    EXPECT_FLOAT_EQ(stoppedBar.CurrentValue(), shown);
    EXPECT_EQ(stoppedCalls, (std::vector<std::string>{"In"}));

    CollectionMilestonesServices none;
    CollectionMilestonesManager empty(std::move(none));
    AnimatedCollectionPointsBar noData(CollectionPointsSourceOf(empty), {}, rig.router);
    CardUpgradeCollectionPointsBar nothing(noData, {});
    EXPECT_FALSE(nothing.ShowBarFilling());
}

TEST(CollectionPointsTable, RowsShowTheLevelAndEachRaritysPointsOrADash) {
    EXPECT_EQ(SetCollectionPointsTableAmounts(0, 0, 12, 0, 40), (CollectionPointsTableRowTexts{"1", "-", "12", "-", "40"}));

    base::WireRecordArray<AssetCollectionPointsDTO> rows(std::in_place);
    // Level 1 of a common card earns 3, of a legendary one 9; level 2 of a common card 5.
    for (auto [level, rarity, points] : {std::tuple{1, 1, 3}, std::tuple{1, 4, 9}, std::tuple{2, 1, 5}}) {
        auto row = std::make_shared<AssetCollectionPointsDTO>();
        row->assetLevel = level;
        row->season = kCollectionBarsSeason;
        row->rarity = rarity;
        row->points = points;
        rows->push_back(row);
    }
    CollectionPointsTables tables;
    // No table built yet: every amount is 0.
    EXPECT_EQ(CollectionPointsTableRows(tables, 2), (std::vector<CollectionPointsTableRowTexts>{{"1", "-", "-", "-", "-"},
                                                                                                {"2", "-", "-", "-", "-"}}));
    tables.SetAssetCollectionPoints(rows);
    tables.SetUpForSeason(kCollectionBarsSeason);
    const auto texts = CollectionPointsTableRows(tables, 3);
    EXPECT_EQ(texts, (std::vector<CollectionPointsTableRowTexts>{{"1", "3", "-", "-", "9"},
                                                                 {"2", "5", "-", "-", "-"},
                                                                 {"3", "-", "-", "-", "-"}}));  // beyond the lists
}

}  // namespace
