// The series select screen's cells: the records (the listed series by full-list index, then the
// announced series only while the grand slam is on), the cell a series index lands on when a
// series before it is left out of the list, and the cell's panels: each instantiated once below
// the cell and kept, one shown and the other hidden, and a template without its panel's
// component logged and the cell left hidden.

#include "features/season/module/SeriesSelectCells.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "ui/core/QuarnScreenBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

const base::DateTime kMarch = base::DateTime::ParseIso("2027-03-01T00:00:00Z");
const base::DateTime kJune = base::DateTime::ParseIso("2027-06-01T00:00:00Z");

TEST(SeriesSelectCells, TheRecordsListTheListedSeriesThenTheAnnouncedOnesWhileTheGrandSlamIsOn) {
    kiln::testing::TestWorld world;
    auto& collector = world.GetEngine().CreateGameObject("Screen").AddComponent<ScreenEventCollector>();
    const std::vector<UpcomingSeries> announced{{12, kMarch}, {13, kJune}};
    struct Case {
        const char* what;
        std::vector<bool> listed;
        std::vector<UpcomingSeries> announced;
        bool grandSlam;
        std::vector<int32_t> indexes;
        int announcedCells;  // the last ones
    };
    const Case cases[] = {
        {"grand slam on", {true, true, true}, announced, true, {0, 1, 2, 12, 13}, 2},
        {"grand slam off", {true, true, true}, announced, false, {0, 1, 2}, 0},
        {"nothing announced", {true, true, true}, {}, true, {0, 1, 2}, 0},
        {"an unlisted series keeps its neighbours' indexes", {true, false, true, true}, {{4, kMarch}}, true, {0, 2, 3, 4}, 1},
        {"no listed series", {false, false}, {{2, kJune}}, true, {2}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<SeriesItemData> items = BuildSeriesItemData(c.listed, &collector, c.announced, c.grandSlam);
        std::vector<int32_t> indexes;
        for (const SeriesItemData& item : items) indexes.push_back(item.Index);
        EXPECT_EQ(indexes, c.indexes) << c.what;
        const size_t series = items.size() - static_cast<size_t>(c.announcedCells);
        for (size_t i = 0; i < items.size(); ++i) {
            const bool isAnnounced = i >= series;
            EXPECT_EQ(items[i].IsAnnounced(), isAnnounced) << c.what << " cell " << i;
            // Only a series cell's button goes to the screen; only an announced cell has a date.
            EXPECT_EQ(items[i].ParentScreen, isAnnounced ? nullptr : &collector) << c.what << " cell " << i;
            if (isAnnounced) {
                EXPECT_EQ(*items[i].SeriesArrivalDate, c.announced[i - series].Date) << c.what << " cell " << i;
            }
        }
    }
}

TEST(SeriesSelectCells, ASeriesIndexLandsOnTheCellOfThatSeriesWhateverIsLeftOutBeforeIt) {
    // Series 1 left out of the list, series 9 announced after series 4.
    const std::vector<SeriesItemData> items = BuildSeriesItemData({true, false, true, true, true}, nullptr, {{9, kMarch}}, true);
    struct Case {
        int32_t series;
        std::optional<int32_t> item;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3},
                          // past the list: the last listed series, never the announced cell
                          Case{5, 3}, Case{9, 3}}) {
        const std::optional<int32_t> item = SeriesItemOfSeries(items, c.series);
        EXPECT_EQ(item, c.item) << "series " << c.series;
        // A listed series lands on the cell whose record names it.
        if (item && c.series != 1 && c.series <= 4) {
            EXPECT_EQ(items[static_cast<size_t>(*item)].Index, c.series);
        }
    }
    EXPECT_EQ(SeriesItemOfSeries(BuildSeriesItemData({false}, nullptr, {{3, kMarch}}, true), 0), std::nullopt);
    EXPECT_EQ(SeriesItemOfSeries({}, 0), std::nullopt);
}

// The screen's side of a cell: the records it answers with.
class FakeSeriesCells : public kiln::Component, public ISeriesItemDataSource {
public:
    std::vector<SeriesItemData> items;
    const SeriesItemData* GetSeriesItemData(int32_t index) const override {
        return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
    }
};

// A cell over two panel templates kept under an inactive holder, as the screen keeps them.
struct CellStand {
    kiln::testing::TestWorld world;
    FakeSeriesCells* cells = nullptr;
    SeriesItemEnsemble* cell = nullptr;
    kiln::GameObject* holder = nullptr;

    // Templates with or without their panels' components.
    explicit CellStand(bool seriesComponent = true, bool upcomingComponent = true) {
        kiln::Engine& engine = world.GetEngine();
        cells = &engine.CreateGameObject("Screen").AddComponent<FakeSeriesCells>();
        cells->items = {SeriesItemData{0, nullptr, std::nullopt}, SeriesItemData{3, nullptr, std::nullopt},
                        SeriesItemData{12, nullptr, kMarch}};
        holder = &engine.CreateGameObject("Templates");
        holder->SetActive(false);
        kiln::GameObject& series = engine.CreateGameObject("SeriesItem", holder);
        if (seriesComponent) series.AddComponent<UISeriesItem>();
        kiln::GameObject& upcoming = engine.CreateGameObject("AnnouncedSeriesItem", holder);
        if (upcomingComponent) upcoming.AddComponent<UIUpcomingSeriesItem>();
        cell = &engine.CreateGameObject("Cell").AddComponent<SeriesItemEnsemble>();
        cell->m_seriesItemTemplate = &series;
        cell->m_upcomingSeriesItemTemplate = &upcoming;
        cell->m_seriesItemDataDelegateObject = cells;
        world.RunFrames(1);
    }

    bool Logged(const std::string& text) const {
        const auto& messages = world.Messages();
        return std::any_of(messages.begin(), messages.end(), [&](const kiln::testing::LoggedMessage& m) {
            return m.type == kiln::LogType::Error && m.message.find(text) != std::string::npos;
        });
    }
};

bool Shown(const kiln::GameObject* instance) { return instance != nullptr && instance->IsActiveSelf(); }

TEST(SeriesSelectCells, ACellKeepsOnePanelOfEachKindAndShowsTheOneItsRecordAsks) {
    CellStand stand;
    SeriesItemEnsemble& cell = *stand.cell;
    EXPECT_EQ(cell.SeriesItemInstance(), nullptr);
    EXPECT_EQ(cell.UpcomingSeriesItemInstance(), nullptr);

    // A series record: the series panel, made below the cell; the announced one not needed yet.
    EXPECT_TRUE(cell.SetIndex(0));
    kiln::GameObject* series = cell.SeriesItemInstance();
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->GetParent(), &cell.GetGameObject());
    EXPECT_TRUE(Shown(series));
    EXPECT_NE(series, cell.m_seriesItemTemplate) << "an instance, not the template";
    EXPECT_EQ(cell.UpcomingSeriesItemInstance(), nullptr);
    EXPECT_NE(cell.ShownSeriesItem(), nullptr);
    EXPECT_EQ(cell.ShownUpcomingSeriesItem(), nullptr);
    EXPECT_EQ(cell.Index(), 0);

    struct Step {
        int item;
        bool announced;
    };
    // Back and forth between the kinds: the same two instances, the other one hidden each time.
    kiln::GameObject* upcoming = nullptr;
    for (const Step& step : {Step{1, false}, Step{2, true}, Step{0, false}, Step{2, true}, Step{2, true}, Step{1, false}}) {
        EXPECT_TRUE(cell.SetIndex(step.item)) << step.item;
        if (step.announced && upcoming == nullptr) upcoming = cell.UpcomingSeriesItemInstance();
        EXPECT_EQ(cell.SeriesItemInstance(), series) << step.item;
        if (upcoming != nullptr) {
            EXPECT_EQ(cell.UpcomingSeriesItemInstance(), upcoming) << step.item;
        }
        EXPECT_EQ(Shown(series), !step.announced) << step.item;
        EXPECT_EQ(Shown(cell.UpcomingSeriesItemInstance()), step.announced) << step.item;
        EXPECT_EQ(cell.ShownSeriesItem() != nullptr, !step.announced) << step.item;
        EXPECT_EQ(cell.ShownUpcomingSeriesItem() != nullptr, step.announced) << step.item;
        EXPECT_EQ(cell.GetGameObject().GetChildCount(), upcoming != nullptr ? 2u : 1u) << "no instance made twice";
    }
    ASSERT_NE(upcoming, nullptr);
    EXPECT_EQ(upcoming->GetParent(), &cell.GetGameObject());
    EXPECT_EQ(cell.ShownUpcomingSeriesItem(), nullptr);
    EXPECT_EQ(cell.ShownSeriesItem()->Index(), 3) << "the panel takes the record's series, not the item position";

    // No record at the item: the cell hides, its panels stay as they were.
    EXPECT_FALSE(cell.SetIndex(3));
    EXPECT_FALSE(cell.SetIndex(-1));
    EXPECT_EQ(cell.SeriesItemInstance(), series);
    // Without a record source there is nothing to show.
    cell.m_seriesItemDataDelegateObject = nullptr;
    EXPECT_FALSE(cell.SetIndex(0));
    EXPECT_FALSE(stand.Logged("not found."));
}

TEST(SeriesSelectCells, ATemplateWithoutItsPanelLogsAndLeavesTheCellHidden) {
    struct Case {
        const char* what;
        bool seriesComponent, upcomingComponent, noTemplates;
        int item;
        bool result;
        const char* logged;  // none for nullptr
    };
    const Case cases[] = {
        {"series panel missing", false, true, false, 0, false, "Expected SeriesItem not found."},
        {"announced panel missing", true, false, false, 2, false, "Expected UpcomingSeriesItem not found."},
        {"the other kind missing does not matter", true, false, false, 0, true, nullptr},
        {"the other kind missing does not matter either", false, true, false, 2, true, nullptr},
        {"no series template", true, true, true, 1, false, "Expected SeriesItem not found."},
        {"no announced template", true, true, true, 2, false, "Expected UpcomingSeriesItem not found."},
    };
    for (const Case& c : cases) {
        CellStand stand(c.seriesComponent, c.upcomingComponent);
        if (c.noTemplates) {
            stand.cell->m_seriesItemTemplate = nullptr;
            stand.cell->m_upcomingSeriesItemTemplate = nullptr;
        }
        EXPECT_EQ(stand.cell->SetIndex(c.item), c.result) << c.what;
        if (c.logged != nullptr) {
            EXPECT_TRUE(stand.Logged(c.logged)) << c.what;
        } else {
            EXPECT_FALSE(stand.Logged("not found.")) << c.what;
        }
        // A failed set-up does not show the panel of the other kind in its place.
        EXPECT_EQ(stand.cell->ShownSeriesItem() != nullptr, c.result && c.item != 2) << c.what;
        EXPECT_EQ(stand.cell->ShownUpcomingSeriesItem() != nullptr, c.result && c.item == 2) << c.what;
    }
}

}  // namespace
}  // namespace pitlune
