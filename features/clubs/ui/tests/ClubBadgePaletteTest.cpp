// The badge palette read from its JSON asset: display data, the magenta of a bad colour index,
// empty sprite pairs, the random badge's draw order, and the badge widget's layers.

#include "features/clubs/ui/ClubBadgePalette.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using Element = QZClubBadge::Element;

// Parses one small JSON palette and checks what the palette and the badge widget return for chosen
// badges. The list lengths set the boundaries the tests rely on: two outline, three foreground and
// two background colours, two foreground sprite pairs and one background pair. Adding or removing
// an entry therefore moves the out-of-range indices, the validity limits and the random bounds
// expected below. The JSON colours carry no alpha, and the expectations read it as 1.
const char* k_palette = R"({
  "m_untintedIconColor": {"r": 0.5, "g": 0.5, "b": 0.5},
  "m_outline": [{"r": 1, "g": 1, "b": 1}, {"r": 0, "g": 0, "b": 0}],
  "m_foreground": [{"r": 1, "g": 0, "b": 0}, {"r": 0, "g": 1, "b": 0}, {"r": 0, "g": 0, "b": 1}],
  "m_background": [{"r": 0.2, "g": 0.2, "b": 0.8}, {"r": 0.9, "g": 0.6, "b": 0.1}],
  "m_foregroundSprites": [{"m_front": "star_f", "m_back": "star_b"}, {"m_front": "bolt_f", "m_back": "bolt_b"}],
  "m_backgroundSprites": [{"m_main": "shield", "m_shadow": "shield_s"}]
})";

// The callback keeps the raw pointer and runs on later lookups, after this helper has returned, so
// the vector passed in must outlive the palette. A failed parse is recorded without stopping the
// test, and a palette with empty data stands in so that the empty result is never dereferenced.
ClubBadgePalette Palette(std::vector<std::string>* log = nullptr) {
    std::string error;
    auto palette = ClubBadgePalette::FromJson(k_palette, error, [log](const std::string& line) {
        if (log) log->push_back(line);
    });
    EXPECT_TRUE(palette) << error;
    return palette ? *palette : ClubBadgePalette(ClubBadgePalette::BadgeData{});
}

TEST(ClubBadgePaletteTest, TheFirstBadgeDrawsTheFirstOptionOfEveryList) {
    const auto palette = Palette();
    const auto widget = ClubBadgeWidgetView::Set(palette, QZClubBadge(0, 0, 0, 0, 0));
    EXPECT_EQ(widget.m_background.sprite, "shield");
    EXPECT_EQ(widget.m_background.tint, (BadgeColor{0.2f, 0.2f, 0.8f, 1}));
    EXPECT_EQ(widget.m_backgroundOutline.tint, (BadgeColor{1, 1, 1, 1}));
    // The border layer is expected without a tint, unlike the outline it belongs to.
    EXPECT_FALSE(widget.m_backgroundOutlineBorder.tint);
    EXPECT_EQ(widget.m_backgroundShadow.sprite, "shield_s");
    EXPECT_EQ(widget.m_foregroundBack.sprite, "star_b");
    EXPECT_EQ(widget.m_foregroundFront.sprite, "star_f");
    EXPECT_EQ(widget.m_foregroundFront.tint, (BadgeColor{1, 0, 0, 1}));
}

TEST(ClubBadgePaletteTest, BadIndicesShowMagentaOrNothingAndAreLogged) {
    std::vector<std::string> log;
    const auto palette = Palette(&log);
    // The outline index equals the outline list's length: magenta outline, one error line.
    const auto display = palette.GetDisplayData(QZClubBadge(0, 0, 0, 0, 2));
    // With two outline colours the valid indices are 0 and 1, so 2 is the first one past the end.
    // The other layers must still resolve.
    EXPECT_EQ(display.OutlineColor, ClubBadgePalette::k_invalidColor);
    EXPECT_EQ(display.BackgroundColor, (BadgeColor{0.2f, 0.2f, 0.8f, 1}));
    EXPECT_EQ(display.ForegroundSprites.m_front, "star_f");
    EXPECT_EQ(log, (std::vector<std::string>{"Invalid badge color index: 2"}));
    log.clear();
    const auto sprites = palette.GetDisplayData(QZClubBadge(5, 0, 1, 0, 0));
    EXPECT_EQ(sprites.ForegroundSprites, ClubBadgePalette::ForegroundSpritePair{});
    EXPECT_EQ(sprites.BackgroundSprites, ClubBadgePalette::BackgroundSpritePair{});
    // One call reports both bad icons, background first; comparing the whole vector fixes that
    // order. The badge's first argument is the foreground icon (5), its third the background icon
    // (1).
    EXPECT_EQ(log, (std::vector<std::string>{"Couldn't find bgd sprite 1", "Couldn't find fgd sprite 5"}));
    // A layer or element outside its enum throws, whereas a bad index within a known layer only
    // gives the fallback.
    EXPECT_THROW(palette.GetColor(static_cast<ClubBadgePalette::ColorLayer>(3), 0), std::out_of_range);
    EXPECT_THROW(palette.GetNumOptionsForElement(static_cast<Element>(5)), std::out_of_range);
    EXPECT_TRUE(palette.IsValid(Element::ForegroundColor, 2));
    EXPECT_FALSE(palette.IsValid(Element::ForegroundColor, 3));
    EXPECT_FALSE(palette.IsValid(Element::OutlineColor, -1));
    std::string error;
    EXPECT_FALSE(ClubBadgePalette::FromJson("{\"m_outline\": [{\"g\": 1}]}", error));
    EXPECT_FALSE(error.empty());
}

TEST(ClubBadgePaletteTest, TheRandomBadgeDrawsInItsOrderFromTheInjectedSource) {
    const auto palette = Palette();
    std::vector<int32_t> bounds;
    const auto badge = palette.CreateRandomBadge([&](int32_t n) {
        bounds.push_back(n);
        return n - 1;  // the last option of each list
    });
    // Background colour, background icon, foreground icon, foreground colour, outline colour.
    EXPECT_EQ(bounds, (std::vector<int32_t>{2, 1, 2, 3, 2}));
    // Each draw returns its bound less one: background colour 1, background icon 0, foreground
    // icon 1, foreground colour 2, outline 1. The constructor takes them in another order,
    // foreground icon and colour first.
    EXPECT_EQ(badge, QZClubBadge(1, 2, 0, 1, 1));
    // An element without options gives 0 without a draw.
    const ClubBadgePalette empty(ClubBadgePalette::BadgeData{});
    int draws = 0;
    // The source would return 1 on its first call, so a stray draw could show in the badge as well
    // as in the counter.
    EXPECT_EQ(empty.CreateRandomBadge([&](int32_t) { return ++draws; }), QZClubBadge(0, 0, 0, 0, 0));
    EXPECT_EQ(draws, 0);
}

}  // namespace
