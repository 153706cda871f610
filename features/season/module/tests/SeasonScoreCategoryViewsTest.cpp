// The season score category popup's views: the list views' highlighted row, the series view's
// rows, the weekly leagues view's division, the numbers in the views, and the popup's scroller:
// its items make each category's view once and set it up with the popup's progress, and it
// moves to the tapped category two frames after opening.

#include "features/season/module/SeasonScoreScreens.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {
namespace {

constexpr kiln::Color kRowColour{0.3f, 0.3f, 0.3f, 1.0f};

bool Shown(const kiln::GameObject* object) { return object != nullptr && object->IsActiveSelf(); }

std::vector<bool> RowsShown(const SeasonCategoryListItem& view) {
    std::vector<bool> shown;
    for (const kiln::GameObject* row : view.m_rows) shown.push_back(Shown(row));
    return shown;
}

// A list view's rows (top first) and its highlighted row with its two labels, hidden.
void AddRows(SeasonCategoryListItem& view, kiln::GameObject& root, int rows) {
    for (int r = 0; r < rows; ++r) {
        view.m_rows.push_back(&template_boxes::Panel(root, "Row" + std::to_string(r), {0.0f, 0.6f - 0.1f * static_cast<float>(r), 1.0f, 0.09f}, kRowColour));
    }
    view.m_highlightedRow = &template_boxes::Panel(root, "HighlightedRow", {0.0f, 0.6f, 1.0f, 0.09f}, kRowColour);
    view.m_highlightedTitle = &template_boxes::LiteralWhiteLabel(*view.m_highlightedRow, "Title", {0.0f, 0.0f, 0.5f, 1.0f});
    view.m_highlightedPercentage = &template_boxes::LiteralWhiteLabel(*view.m_highlightedRow, "Percentage", {0.5f, 0.0f, 0.5f, 1.0f});
    view.m_highlightedRow->SetActive(false);
}

void AddBar(SeasonCategoryPopupItem& view, kiln::GameObject& root) {
    view.m_fill = template_boxes::Panel(root, "Fill", {0.0f, 0.9f, 0.7f, 0.05f}, kRowColour).GetComponent<QuarnImage>();
    view.m_percentageLabel = &template_boxes::LiteralWhiteLabel(root, "Percentage", {0.7f, 0.9f, 0.3f, 0.05f});
    view.m_maxObject = &template_boxes::Panel(root, "Max", {0.7f, 0.9f, 0.3f, 0.05f}, kRowColour);
    view.m_maxObject->SetActive(false);
}

TEST(SeasonCategoryViews, TheHighlightedRowTakesTheRowsPlaceAndAnIndexOutOfRangeChangesNothing) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("Races");
    kiln::EnsureRectTransform(root);
    auto& view = root.AddComponent<SeasonCategoryRacesItem>();
    AddRows(view, root, 4);

    view.HighlightItem(1, "50", "60.00%");
    EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(Shown(view.m_highlightedRow));
    EXPECT_EQ(view.m_highlightedTitle->GetText(), "50");
    EXPECT_EQ(view.m_highlightedPercentage->GetText(), "60.00%");
    const auto* highlighted = view.m_highlightedRow->GetComponent<kiln::RectTransform>();
    const auto* row = view.m_rows[1]->GetComponent<kiln::RectTransform>();
    ASSERT_NE(highlighted, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(highlighted->GetAnchorMin().y, row->GetAnchorMin().y);
    EXPECT_EQ(highlighted->GetAnchorMax().y, row->GetAnchorMax().y);

    // Moving the highlight shows the row it left.
    view.HighlightItem(3, "100", "99.00%");
    EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(view.m_highlightedTitle->GetText(), "100");

    for (const int32_t outside : {-1, 4, 40}) {
        world.ClearMessages();
        view.HighlightItem(outside, "x", "y");
        const std::string expected = "Highlighted item's index should be in [0,3]. Received " + std::to_string(outside);
        bool logged = false;
        for (const kiln::testing::LoggedMessage& m : world.Messages()) logged = logged || m.message.find(expected) != std::string::npos;
        EXPECT_TRUE(logged) << outside;
        EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, true, true, false})) << outside;
        EXPECT_TRUE(Shown(view.m_highlightedRow)) << outside;
        EXPECT_EQ(view.m_highlightedTitle->GetText(), "100") << outside;
        EXPECT_EQ(view.m_highlightedPercentage->GetText(), "99.00%") << outside;
    }

    view.HighlightNonItem();
    EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(Shown(view.m_highlightedRow));
}

TEST(SeasonCategoryViews, SeriesRowsShowTheirCompletionRoundedHalvesToEvenAndARowWithoutItsEntryIsSkipped) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("Series");
    kiln::EnsureRectTransform(root);
    root.SetActive(false);
    auto& view = root.AddComponent<SeasonCategoryHighestSeriesItem>();
    AddRows(view, root, 3);
    std::vector<SeasonCategoryHighestSeriesItemEntry*> entries;
    for (size_t r = 0; r < view.m_rows.size(); ++r) {
        if (r == 1) {
            entries.push_back(nullptr);  // this row lacks its entry
            continue;
        }
        auto& entry = view.m_rows[r]->AddComponent<SeasonCategoryHighestSeriesItemEntry>();
        entry.m_label = &template_boxes::LiteralWhiteLabel(*view.m_rows[r], "Label", {0.0f, 0.0f, 0.5f, 1.0f});
        entry.m_valueLabel = &template_boxes::LiteralWhiteLabel(*view.m_rows[r], "Value", {0.5f, 0.0f, 0.5f, 1.0f});
        entries.push_back(&entry);
    }
    // Six series: series index i is (i + 1) / 6 of the way. The top row is the highest series.
    view.ProgressData.MaxSeries = 5;
    view.FillRows();
    bool logged = false;
    for (const kiln::testing::LoggedMessage& m : world.Messages()) {
        logged = logged || m.message.find("m_tableItems item at 1 has no SeasonCategoryHighestSeriesItemEntry Component!") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(entries[0]->m_valueLabel->GetText(), "50.00%");
    EXPECT_EQ(entries[2]->m_valueLabel->GetText(), "16.67%");

    struct Case {
        int32_t precision;
        float percentage;
        std::string shown;
    };
    const Case cases[] = {
        {2, 33.333333f, "33.33%"},
        {0, 2.5f, "2.00%"},  // halves to even
        {0, 3.5f, "4.00%"},
        {1, 0.25f, "0.20%"},
        {1, 0.75f, "0.80%"},
        {2, 100.0f, "100.00%"},
        {3, 0.125f, "0.13%"},  // kept to three, written with two: the half goes up
    };
    SeasonCategoryHighestSeriesItemEntry& entry = *entries[0];
    for (const Case& c : cases) {
        entry.m_valuePrecision = c.precision;
        entry.Setup(3, c.percentage);
        EXPECT_EQ(entry.m_valueLabel->GetText(), c.shown) << c.precision << " " << c.percentage;
    }
}

// The weekly leagues view names and shows the highest division reached while the category has
// progress, and highlights nothing without progress even with a division known; the series
// view's highlighted percentage is written with two decimals, a half rounded up.
TEST(SeasonCategoryViews, TheWeeklyLeaguesViewShowsTheDivisionsIconAndNameAndTheHighlightedPercentagesRoundHalvesUp) {
    kiln::testing::TestWorld world;
    Palette palette;
    for (int d = 0; d <= static_cast<int>(Division::Legend); ++d) palette.DivisionSprites.push_back(std::make_shared<kiln::Sprite>());
    WidgetServices services;
    services.palette = [&palette] { return &palette; };
    WidgetServices::Install(services);

    kiln::GameObject& root = world.GetEngine().CreateGameObject("WeeklyLeagues");
    kiln::EnsureRectTransform(root);
    auto& view = root.AddComponent<SeasonCategoryWeeklyLeaguesItem>();
    AddBar(view, root);
    AddRows(view, root, 6);
    view.m_highlightedIcon = template_boxes::Panel(*view.m_highlightedRow, "Icon", {0.9f, 0.0f, 0.1f, 1.0f}, kRowColour).GetComponent<QuarnImage>();
    struct Case {
        float progress;
        int32_t division;
        int32_t row;  // -1: none highlighted
    };
    for (const Case c : {Case{37.5f, 3, 2}, Case{100.0f, 5, 0}, Case{0.0f, 3, -1}, Case{12.0f, 0, 5}}) {
        view.ProgressData.WeeklyLeagueProgress = c.progress;
        view.ProgressData.HighestDivisionReached = c.division;
        view.ProgressData.MaxLeagueDivisions = 5;
        view.SetupItem();
        std::vector<bool> rows(6, true);
        if (c.row >= 0) rows[static_cast<size_t>(c.row)] = false;
        EXPECT_EQ(RowsShown(view), rows) << c.progress << " " << c.division;
        EXPECT_EQ(Shown(view.m_highlightedRow), c.row >= 0) << c.progress << " " << c.division;
        if (c.row < 0) continue;
        EXPECT_EQ(view.m_highlightedIcon->GetSprite(), palette.DivisionSprites[static_cast<size_t>(c.division)]) << c.division;
        EXPECT_EQ(view.m_highlightedTitle->GetText(), DivisionExtensions::LocalizedName(static_cast<Division>(c.division))) << c.division;
    }
    WidgetServices::Install({});

    kiln::GameObject& seriesRoot = world.GetEngine().CreateGameObject("Series");
    kiln::EnsureRectTransform(seriesRoot);
    seriesRoot.SetActive(false);
    auto& series = seriesRoot.AddComponent<SeasonCategoryHighestSeriesItem>();
    AddBar(series, seriesRoot);
    AddRows(series, seriesRoot, 6);
    series.ProgressData.CurrentSeries = 2;
    series.ProgressData.MaxSeries = 5;
    for (const auto& [score, shown] : {std::pair{0.125f, "0.13%"}, std::pair{33.335f, "33.34%"}, std::pair{7.0f, "7.00%"}}) {
        series.ProgressData.SeriesScore = score;
        series.SetupItem();
        EXPECT_EQ(RowsShown(series), (std::vector<bool>{true, true, true, false, true, true})) << score;
        EXPECT_EQ(series.m_highlightedPercentage->GetText(), shown) << score;
    }
}

// A popup whose horizontal scroller shows pages of 500 × 300, its pivot at the left edge so
// that the content's position is the distance scrolled. The view templates: the drivers view at
// index 0, the races view at 1, and plain drivers views for the rest of the ten.
struct CategoryPopupRig {
    static constexpr float kPage = 500.0f;

    kiln::testing::TestWorld world;
    kiln::GameObject* root = nullptr;
    UIGameSeasonScoreCategoryPopup* popup = nullptr;
    kiln::RectTransform* content = nullptr;
    std::vector<kiln::GameObject*> templates;

    CategoryPopupRig() {
        kiln::Engine& engine = world.GetEngine();
        root = &engine.CreateGameObject("Popup");
        kiln::EnsureRectTransform(*root);
        root->AddComponent<kiln::Canvas>();
        popup = &root->AddComponent<UIGameSeasonScoreCategoryPopup>();
        kiln::GameObject& templateBox = template_boxes::Box(*root, "Templates", {0.0f, 0.0f, 1.0f, 1.0f});
        for (int32_t i = 0; i < UIGameSeasonScoreCategoryPopup::GetSeasonScoreCategoryCount(); ++i) {
            kiln::GameObject& view = template_boxes::Box(templateBox, "View" + std::to_string(i), {0.0f, 0.0f, 1.0f, 1.0f});
            if (i == 1) {
                auto& races = view.AddComponent<SeasonCategoryRacesItem>();
                AddBar(races, view);
                AddRows(races, view, 4);
            } else {
                auto& drivers = view.AddComponent<SeasonCategoryDriversItem>();
                AddBar(drivers, view);
                drivers.m_amountLabel = &template_boxes::LiteralWhiteLabel(view, "Amount", {0.0f, 0.7f, 0.5f, 0.1f});
                drivers.m_maxAmountLabel = &template_boxes::LiteralWhiteLabel(view, "MaxAmount", {0.5f, 0.7f, 0.5f, 0.1f});
            }
            view.SetActive(false);
            templates.push_back(&view);
        }
        kiln::GameObject& viewport = engine.CreateGameObject("Viewport", root);
        kiln::EnsureRectTransform(viewport).SetLayout({0, 0}, {0, 0}, {0, 0}, {kPage, 300.0f}, {0, 0});
        const TemplateScrollContent scrollContent = AddTemplateScrollContent(viewport, ScrollRectAlignment::Horizontal, 0);
        content = &scrollContent.rect;
        auto& layout = scrollContent.layout;
        kiln::GameObject& itemObject = engine.CreateGameObject("ItemTemplate", root);
        kiln::EnsureRectTransform(itemObject).SetSizeDelta({kPage, 300.0f});
        auto& item = itemObject.AddComponent<SeasonScoreCategoryItem>();
        item.m_popup = popup;
        item.m_categoryTemplates = templates;
        popup->m_scrollRect = &AddTemplateScroller(viewport, *content, layout, itemObject, ScrollRectAlignment::Horizontal, "Scroller",
                                                   QZScrollRect::SnapType::SnapToNearest);
    }

    void Open(const SeasonScoreProgressData& progress, int32_t index) {
        popup->OnDataReceived(std::make_shared<SeasonScoreCategoryPopupData>(progress, index));
    }
    // The scroller's item of a category index, and the view it made.
    SeasonScoreCategoryItem* ItemAt(int32_t index) const {
        for (QZScrollRectItem* item : popup->m_scrollRect->Items()) {
            if (item != nullptr && item->Index() == index) return dynamic_cast<SeasonScoreCategoryItem*>(item);
        }
        return nullptr;
    }
    SeasonCategoryPopupItem* ViewAt(int32_t index) const {
        const SeasonScoreCategoryItem* item = ItemAt(index);
        return item != nullptr ? item->Item() : nullptr;
    }
    // How far the pages have scrolled, in pages.
    float PagesScrolled() const { return -content->GetTransform().GetLocalPosition().x / kPage; }
};

TEST(SeasonCategoryViews, EachScrollerItemMakesItsCategorysViewOnceAndSetsItUpWithThePopupsProgress) {
    CategoryPopupRig rig;
    SeasonScoreProgressData progress;
    progress.OwnedDrivers = 5;
    progress.MaxDrivers = 12;
    progress.OwnedDriverProgress = 41.5f;
    rig.Open(progress, -1);

    // The scroller spawned one item per category, each holding its own category's view.
    ASSERT_EQ(rig.popup->m_scrollRect->Items().size(), 10u);
    EXPECT_EQ(rig.popup->m_scrollRect->NumItemsInScroller(), 10);
    auto* drivers = dynamic_cast<SeasonCategoryDriversItem*>(rig.ViewAt(0));
    ASSERT_NE(drivers, nullptr);
    EXPECT_NE(dynamic_cast<SeasonCategoryRacesItem*>(rig.ViewAt(1)), nullptr);
    for (int32_t i = 0; i < 10; ++i) {
        const SeasonScoreCategoryItem* item = rig.ItemAt(i);
        ASSERT_NE(item, nullptr) << i;
        ASSERT_NE(item->View(), nullptr) << i;
        EXPECT_EQ(item->View()->GetTransform().GetParent(), &item->GetGameObject().GetTransform()) << i;
        EXPECT_TRUE(Shown(item->View())) << i;
        EXPECT_EQ(item->View()->GetName().substr(0, 4), "View") << i;
    }
    EXPECT_EQ(rig.ItemAt(1)->View()->GetComponent<SeasonCategoryRacesItem>(), rig.ViewAt(1));
    // An item whose index has no template makes no view.
    kiln::GameObject& loneObject = rig.world.GetEngine().CreateGameObject("Lone");
    auto& lone = loneObject.AddComponent<SeasonScoreCategoryItem>();
    lone.m_popup = rig.popup;
    lone.m_categoryTemplates = {rig.templates[0], rig.templates[1]};
    EXPECT_FALSE(lone.SetIndex(2));
    EXPECT_EQ(lone.View(), nullptr);
    EXPECT_EQ(loneObject.GetTransform().GetChildCount(), 0u);

    EXPECT_EQ(drivers->ProgressData.OwnedDrivers, 5);
    EXPECT_EQ(drivers->m_amountLabel->GetText(), "5");
    EXPECT_EQ(drivers->m_maxAmountLabel->GetText(), "/12");
    EXPECT_FALSE(Shown(drivers->m_maxObject));
    EXPECT_TRUE(Shown(&drivers->m_percentageLabel->GetGameObject()));
    EXPECT_EQ(drivers->m_percentageLabel->GetText(), SeasonScoreCalculator::GetPercentFromFloatProgress(41.5f));
    EXPECT_FLOAT_EQ(drivers->m_fill->GetFillAmount(), 0.415f);

    // Opened without a category: the scroller stays on the first page.
    rig.world.RunFrames(30, 60.0);
    EXPECT_EQ(rig.popup->m_scrollRect->SelectedIndex(), 0);
    EXPECT_NEAR(rig.PagesScrolled(), 0.0f, 0.001f);

    // Opened again with every driver owned: the same items and views, set up anew.
    progress.OwnedDrivers = 12;
    progress.OwnedDriverProgress = 100.0f;
    rig.Open(progress, -1);
    EXPECT_EQ(rig.popup->m_scrollRect->Items().size(), 10u);
    EXPECT_EQ(rig.ViewAt(0), drivers);
    EXPECT_EQ(rig.ItemAt(0)->GetGameObject().GetTransform().GetChildCount(), 1u);
    EXPECT_EQ(drivers->m_amountLabel->GetText(), "12");
    EXPECT_TRUE(Shown(drivers->m_maxObject));
    EXPECT_FALSE(Shown(&drivers->m_percentageLabel->GetGameObject()));
    EXPECT_FLOAT_EQ(drivers->m_fill->GetFillAmount(), 1.0f);
}

// Opened at a category, the scroller stays on the first page for a frame, sets off towards the
// category in the second and comes to rest on its page (the snap to the nearest page steers the
// last of the way). Each opening starts from the first page, wherever the last one ended; an
// index beyond the last is taken as the last.
TEST(SeasonCategoryViews, ThePopupScrollsToTheTappedCategoryTwoFramesAfterOpening) {
    CategoryPopupRig rig;
    kiln::ScrollRect& scroll = *rig.popup->m_scrollRect->KilnScrollRect();
    struct Case {
        int32_t opened;
        int32_t page;
    };
    for (const Case c : {Case{9, 9}, Case{1, 1}, Case{12, 9}, Case{-1, 0}}) {
        rig.Open(SeasonScoreProgressData{}, c.opened);
        rig.world.RunFrame(60.0);
        EXPECT_NEAR(rig.PagesScrolled(), 0.0f, 0.001f) << c.opened;
        EXPECT_LT(std::abs(scroll.GetVelocity().x), 5.0f) << c.opened;
        rig.world.RunFrame(60.0);
        if (c.page > 0) {
            EXPECT_LT(scroll.GetVelocity().x, -100.0f) << c.opened;  // on its way
        }
        rig.world.RunFrames(600, 60.0);
        EXPECT_NEAR(rig.PagesScrolled(), static_cast<float>(c.page), 0.01f) << c.opened;
        EXPECT_EQ(rig.popup->m_scrollRect->SelectedIndex(), c.page) << c.opened;
    }
}

}  // namespace
}  // namespace pitlune
