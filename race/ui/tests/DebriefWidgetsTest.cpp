// The debrief card views' badges: the buff badge, the season tag and a card view's badges for a
// driver or a component.

#include <gtest/gtest.h>

#include "race/ui/DebriefWidgets.h"

namespace pitlune {
namespace {

TEST(DebriefWidgetsTest, BuffBadgeTogglesTheObjectsItHasAndWritesThePercentage) {
    struct Case {
        bool outline, root, label;
    };
    const Case cases[] = {{true, true, true}, {false, true, true}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outline << c.root << c.label);
        UICardBuffWidget badge(c.outline, c.root, c.label);
        EXPECT_FALSE(badge.Shown());
        badge.ToggleActive(true);
        EXPECT_EQ(badge.BuffOutlineActive(), c.outline ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(badge.BuffsRootActive(), c.root ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(badge.Shown(), c.outline || c.root);
        badge.SetPercentageText(12.5f);
        EXPECT_EQ(badge.PercentageLabel(), c.label ? std::optional<std::string>("+12.5%") : std::nullopt);
        badge.ToggleActive(false);
        EXPECT_FALSE(badge.Shown());
        EXPECT_FALSE(badge.BuffOutlineActive().value_or(false));
    }

    struct Text {
        float percentage;
        const char* text;
    };
    for (const Text& t : {Text{10.0f, "+10%"}, Text{0.1f, "+0.1%"}, Text{0.0f, "+0%"}, Text{7.25f, "+7.25%"}}) {
        UICardBuffWidget badge;
        badge.SetPercentageText(t.percentage);
        EXPECT_EQ(badge.PercentageLabel().value_or(""), t.text);
    }
}

TEST(DebriefWidgetsTest, SeasonTagShowsTheLookOfItsStateAndTheYear) {
    using State = UISeasonTagWidget::TagState;
    struct Case {
        State state;
        bool root, driver, component;
    };
    const Case cases[] = {
        {State::Unsupported, false, false, false},
        {State::DriverMain, true, true, false},
        {State::Component, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        UISeasonTagWidget tag;
        tag.SetState(State::Component);
        tag.SetState(c.state);
        EXPECT_EQ(tag.TagRootActive(), c.root);
        EXPECT_EQ(tag.DriverTagMainActive(), c.driver);
        EXPECT_EQ(tag.ComponentTagActive(), c.component);

        UISeasonTagWidget bare(false, false);
        bare.SetState(c.state);
        EXPECT_EQ(bare.TagRootActive(), c.root);
        EXPECT_FALSE(bare.DriverTagMainActive().has_value());
        EXPECT_FALSE(bare.ComponentTagActive().has_value());
    }
    UISeasonTagWidget tag;
    tag.SetYear("24");
    EXPECT_EQ(tag.YearText(), "'24");
    tag.SetYear("");
    EXPECT_EQ(tag.YearText(), "'");
}

TEST(DebriefWidgetsTest, CardBadgesForDriversAndComponents) {
    struct Case {
        const char* what;
        bool component;
        bool buffed;
        int32_t drs;
        bool drsTag;
    };
    const Case cases[] = {
        {"driver", false, false, 5, false},
        {"buffed driver", false, true, 0, false},
        {"component with DRS", true, false, 3, true},
        {"component without DRS", true, true, 0, false},
        {"component with a negative DRS stat", true, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DebriefCardBadges badges;
        badges.m_drsTagRoot = true;
        DebriefCardBadgeFacts facts{"23", c.buffed, 8.5f, c.drs};
        if (c.component) {
            badges.ShowComponent(facts);
        } else {
            badges.ShowDriver(facts);
        }
        EXPECT_EQ(badges.m_seasonTagWidget.YearText(), "'23");
        EXPECT_TRUE(badges.m_seasonTagWidget.TagRootActive());
        EXPECT_EQ(badges.m_seasonTagWidget.DriverTagMainActive(), !c.component);
        EXPECT_EQ(badges.m_seasonTagWidget.ComponentTagActive(), c.component);
        EXPECT_EQ(badges.m_uiCardBuffWidget.Shown(), c.buffed);
        EXPECT_EQ(badges.m_uiCardBuffWidget.PercentageLabel(), std::optional<std::string>("+8.5%"));
        EXPECT_EQ(badges.m_drsTagRoot, c.drsTag);
    }

    DebriefCardBadges noDrsTag;
    noDrsTag.m_drsTagRoot.reset();
    noDrsTag.ShowComponent({"22", false, 0.0f, 4});
    EXPECT_FALSE(noDrsTag.m_drsTagRoot.has_value()) << "a template without a DRS tag gets none";
}

}  // namespace
}  // namespace pitlune
