// The season score category popup's views: the list views' highlighted row, the series view's
// rows, and the scroller items that make each category's view once and set it up with the
// popup's progress.

#include "features/platform_rows/SeasonScoreScreens.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// One colour serves every panel built here, since the checks read active flags, anchors, texts and
// the fill amount, never colours.
constexpr kiln::Color kRowColour{0.3f, 0.3f, 0.3f, 1.0f};

// Null counts as hidden. Only the object's own flag is read, so a view under an inactive root, as
// in the popup rig below, can still count as shown.
bool Shown(const kiln::GameObject* object) { return object != nullptr && object->IsActiveSelf(); }

// The result keeps the order of m_rows, so position i answers for the index passed to
// HighlightItem. The highlighted row is not in m_rows and has to be checked on its own.
std::vector<bool> RowsShown(const SeasonCategoryListItem& view) {
    std::vector<bool> shown;
    for (const kiln::GameObject* row : view.m_rows) shown.push_back(Shown(row));
    return shown;
}

// A list view's rows (top first) and its highlighted row with its two labels, hidden.
void AddRows(SeasonCategoryListItem& view, kiln::GameObject& root, int rows) {
    // Rows step down by 0.1 and are 0.09 high, which leaves a gap of 0.01: four rows start at 0.6,
    // 0.5, 0.4 and 0.3.
    for (int r = 0; r < rows; ++r) {
        view.m_rows.push_back(&template_boxes::Panel(root, "Row" + std::to_string(r), {0.0f, 0.6f - 0.1f * static_cast<float>(r), 1.0f, 0.09f}, kRowColour));
    }
    // It starts on row 0's place, so a highlight on any other row passes the anchor checks only if
    // the view really moves it.
    view.m_highlightedRow = &template_boxes::Panel(root, "HighlightedRow", {0.0f, 0.6f, 1.0f, 0.09f}, kRowColour);
    view.m_highlightedTitle = &template_boxes::LiteralWhiteLabel(*view.m_highlightedRow, "Title", {0.0f, 0.0f, 0.5f, 1.0f});
    view.m_highlightedPercentage = &template_boxes::LiteralWhiteLabel(*view.m_highlightedRow, "Percentage", {0.5f, 0.0f, 0.5f, 1.0f});
    view.m_highlightedRow->SetActive(false);
}

// The percentage label and the max object fill the same rectangle, so only one of them should be
// active at a time; the max object starts hidden.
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

    // Index 1 hides the second row and puts the highlighted row in its place, from 0.6 down to
    // 0.5.
    view.HighlightItem(1, "50", "60.00%");
    EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(Shown(view.m_highlightedRow));
    EXPECT_EQ(view.m_highlightedTitle->GetText(), "50");
    EXPECT_EQ(view.m_highlightedPercentage->GetText(), "60.00%");
    const auto* highlighted = view.m_highlightedRow->GetComponent<kiln::RectTransform>();
    const auto* row = view.m_rows[1]->GetComponent<kiln::RectTransform>();
    ASSERT_NE(highlighted, nullptr);
    ASSERT_NE(row, nullptr);
    // The comparison is exact, with no tolerance, so the highlighted row must end up with the very
    // anchor values of the row it covers.
    EXPECT_EQ(highlighted->GetAnchorMin().y, row->GetAnchorMin().y);
    EXPECT_EQ(highlighted->GetAnchorMax().y, row->GetAnchorMax().y);

    // Moving the highlight shows the row it left.
    view.HighlightItem(3, "100", "99.00%");
    EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(view.m_highlightedTitle->GetText(), "100");

    // With four rows the valid indices are 0 to 3: -1 lies just below, 4 is the first one past the
    // end and 40 is far past it.
    for (const int32_t outside : {-1, 4, 40}) {
        // Each pass must find its own message. The search is for a substring, so "Received 4"
        // would also match a message left by index 40 if the order changed.
        world.ClearMessages();
        view.HighlightItem(outside, "x", "y");
        const std::string expected = "Highlighted item's index should be in [0,3]. Received " + std::to_string(outside);
        bool logged = false;
        for (const kiln::testing::LoggedMessage& m : world.Messages()) logged = logged || m.message.find(expected) != std::string::npos;
        EXPECT_TRUE(logged) << outside;
        // The state expected here is the one left by HighlightItem(3), so a rejected index must
        // return before it touches any row or label.
        EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, true, true, false})) << outside;
        EXPECT_TRUE(Shown(view.m_highlightedRow)) << outside;
        EXPECT_EQ(view.m_highlightedTitle->GetText(), "100") << outside;
        EXPECT_EQ(view.m_highlightedPercentage->GetText(), "99.00%") << outside;
    }

    // Clearing the highlight must bring back row 3, which the last valid call hid, as well as hide
    // the highlighted row.
    view.HighlightNonItem();
    EXPECT_EQ(RowsShown(view), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(Shown(view.m_highlightedRow));
}

TEST(SeasonCategoryViews, SeriesRowsShowTheirCompletionRoundedHalvesToEvenAndARowWithoutItsEntryIsSkipped) {
    kiln::testing::TestWorld world;
    kiln::GameObject& root = world.GetEngine().CreateGameObject("Series");
    kiln::EnsureRectTransform(root);
    // The root is inactive before the view is added, and the rows are filled by the direct call to
    // FillRows once their entries are in place.
    root.SetActive(false);
    auto& view = root.AddComponent<SeasonCategoryHighestSeriesItem>();
    AddRows(view, root, 3);
    std::vector<SeasonCategoryHighestSeriesItemEntry*> entries;
    for (size_t r = 0; r < view.m_rows.size(); ++r) {
        if (r == 1) {
            // The null keeps this list in step with m_rows, so entries[2] is still the entry of
            // the third row.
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
    // Row r of the three shows series index 2 - r. The top row has index 2, so 3 / 6 = 50.00%, and
    // the bottom row has index 0, so 1 / 6 = 16.67%. The bottom value also proves that filling
    // goes on after the row without an entry.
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
    // The precision sets only the rounding; the text has two decimals in every case. The values
    // 2.5, 3.5, 0.25 and 0.75 are exact in binary and so are true halves. Rounding halves up would
    // turn 2.5 into 3.00% and 0.25 into 0.30%.
    const Case cases[] = {
        {2, 33.333333f, "33.33%"},
        {0, 2.5f, "2.00%"},  // halves to even
        {0, 3.5f, "4.00%"},
        {1, 0.25f, "0.20%"},
        {1, 0.75f, "0.80%"},
        {2, 100.0f, "100.00%"},
    };
    SeasonCategoryHighestSeriesItemEntry& entry = *entries[0];
    for (const Case& c : cases) {
        // The precision has to be set before Setup, which writes the rounded text.
        entry.m_valuePrecision = c.precision;
        entry.Setup(3, c.percentage);
        EXPECT_EQ(entry.m_valueLabel->GetText(), c.shown) << c.precision << " " << c.percentage;
    }
}

// A popup with one scroller item per category and view templates for the first two indices:
// the drivers view and the races view.
struct CategoryPopupRig {
    // The world's engine creates the objects, and the pointers below only refer to them, so they
    // must not be used after the rig is gone.
    kiln::testing::TestWorld world;
    kiln::GameObject* root = nullptr;
    UIGameSeasonScoreCategoryPopup* popup = nullptr;

    CategoryPopupRig() {
        root = &world.GetEngine().CreateGameObject("Popup");
        kiln::EnsureRectTransform(*root);
        root->SetActive(false);  // the popup is driven by hand, never woken
        popup = &root->AddComponent<UIGameSeasonScoreCategoryPopup>();
        kiln::GameObject& templates = template_boxes::Box(*root, "Templates", {0.0f, 0.0f, 1.0f, 1.0f});
        kiln::GameObject& drivers = template_boxes::Box(templates, "Drivers", {0.0f, 0.0f, 1.0f, 1.0f});
        auto& driversView = drivers.AddComponent<SeasonCategoryDriversItem>();
        AddBar(driversView, drivers);
        driversView.m_amountLabel = &template_boxes::LiteralWhiteLabel(drivers, "Amount", {0.0f, 0.7f, 0.5f, 0.1f});
        driversView.m_maxAmountLabel = &template_boxes::LiteralWhiteLabel(drivers, "MaxAmount", {0.5f, 0.7f, 0.5f, 0.1f});
        // The template itself is hidden, yet the view made from it must be shown, which the test
        // checks.
        drivers.SetActive(false);
        kiln::GameObject& races = template_boxes::Box(templates, "Races", {0.0f, 0.0f, 1.0f, 1.0f});
        auto& racesView = races.AddComponent<SeasonCategoryRacesItem>();
        AddBar(racesView, races);
        AddRows(racesView, races, 4);
        races.SetActive(false);
        // There is an item for each category but only two templates, so items from index 2 on
        // cover the case without a view.
        for (int32_t i = 0; i < UIGameSeasonScoreCategoryPopup::GetSeasonScoreCategoryCount(); ++i) {
            kiln::GameObject& itemObject = template_boxes::Box(*root, "Item" + std::to_string(i), {0.0f, 0.0f, 1.0f, 1.0f});
            auto& item = itemObject.AddComponent<SeasonScoreCategoryItem>();
            item.m_popup = popup;
            item.m_categoryTemplates = {&drivers, &races};
            // Items are added in category order, because ViewAt(i) and m_items[i] are expected to
            // speak of the same category.
            popup->m_items.push_back(&item);
        }
    }

    void Open(const SeasonScoreProgressData& progress, int32_t index) {
        popup->OnDataReceived(std::make_shared<SeasonScoreCategoryPopupData>(progress, index));
    }
};

TEST(SeasonCategoryViews, EachScrollerItemMakesItsCategorysViewOnceAndSetsItUpWithThePopupsProgress) {
    CategoryPopupRig rig;
    SeasonScoreProgressData progress;
    progress.OwnedDrivers = 5;
    progress.MaxDrivers = 12;
    // Deliberately not the ratio of the counts: 5 / 12 would be about 41.67%. A fill of 0.415
    // therefore shows that the bar follows this field and not the amounts.
    progress.OwnedDriverProgress = 41.5f;
    rig.Open(progress, 0);

    auto* drivers = dynamic_cast<SeasonCategoryDriversItem*>(rig.popup->ViewAt(0));
    ASSERT_NE(drivers, nullptr);
    // Opening at index 0 has already made the second category's view too, although its item is
    // hidden.
    EXPECT_NE(dynamic_cast<SeasonCategoryRacesItem*>(rig.popup->ViewAt(1)), nullptr);
    // The view lives under its item, shown; an index without a template has no view.
    EXPECT_EQ(drivers->GetGameObject().GetTransform().GetParent(), &rig.popup->m_items[0]->GetGameObject().GetTransform());
    EXPECT_TRUE(Shown(&drivers->GetGameObject()));
    // Setting the same index again succeeds with the view already there; the child count after the
    // second opening confirms that no copy was added.
    EXPECT_TRUE(rig.popup->m_items[0]->SetIndex(0));
    EXPECT_FALSE(rig.popup->m_items[2]->SetIndex(2));
    EXPECT_EQ(rig.popup->ViewAt(2), nullptr);
    EXPECT_EQ(rig.popup->m_items[2]->GetGameObject().GetTransform().GetChildCount(), 0u);
    // The first view is the one in view.
    EXPECT_EQ(rig.popup->ShownIndex(), 0);
    EXPECT_TRUE(Shown(&rig.popup->m_items[0]->GetGameObject()));
    EXPECT_FALSE(Shown(&rig.popup->m_items[1]->GetGameObject()));

    EXPECT_EQ(drivers->ProgressData.OwnedDrivers, 5);
    EXPECT_EQ(drivers->m_amountLabel->GetText(), "5");
    EXPECT_EQ(drivers->m_maxAmountLabel->GetText(), "/12");
    EXPECT_FALSE(Shown(drivers->m_maxObject));
    EXPECT_TRUE(Shown(&drivers->m_percentageLabel->GetGameObject()));
    // The expected text comes from the calculator, so this checks that the view uses the shared
    // format without fixing that format here.
    EXPECT_EQ(drivers->m_percentageLabel->GetText(), SeasonScoreCalculator::GetPercentFromFloatProgress(41.5f));
    EXPECT_FLOAT_EQ(drivers->m_fill->GetFillAmount(), 0.415f);

    // Opened again with every driver owned: the same view, set up anew.
    progress.OwnedDrivers = 12;
    progress.OwnedDriverProgress = 100.0f;
    rig.Open(progress, 0);
    // The same pointer and a single child together show that the view was reused, not replaced or
    // doubled.
    EXPECT_EQ(rig.popup->ViewAt(0), drivers);
    EXPECT_EQ(rig.popup->m_items[0]->GetGameObject().GetTransform().GetChildCount(), 1u);
    EXPECT_EQ(drivers->m_amountLabel->GetText(), "12");
    // At 100 the max object takes the percentage label's place, the reverse of the first opening,
    // and the fill becomes 100 / 100 = 1.
    EXPECT_TRUE(Shown(drivers->m_maxObject));
    EXPECT_FALSE(Shown(&drivers->m_percentageLabel->GetGameObject()));
    EXPECT_FLOAT_EQ(drivers->m_fill->GetFillAmount(), 1.0f);
}

}  // namespace
}  // namespace pitlune
