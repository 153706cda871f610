// The debrief card views: the buff badge, the season tag, a card view's badges for a driver or a
// component, and the card view itself with its tap.

#include <gtest/gtest.h>

#include "race/ui/DebriefCard.h"
#include "race/ui/DebriefWidgets.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Feeds the debrief card views plain facts and reads the result back through their getters. The
// first three tests run tables of cases over the buff badge, the season tag and the badge set that
// holds both. The last one shows three cards in turn on one card view and records what a tap
// calls, in order. An empty optional means the view was built without that object, which differs
// from an object that is present but switched off.
TEST(DebriefWidgetsTest, BuffBadgeTogglesTheObjectsItHasAndWritesThePercentage) {
    struct Case {
        bool outline, root, label;
    };
    // The third row has an outline and no root yet counts as shown; the last has neither, so
    // activating it leaves Shown() false.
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
        // value_or(false) lets a badge without an outline pass; one that has an outline must have
        // been set back to false.
        EXPECT_FALSE(badge.BuffOutlineActive().value_or(false));
    }

    struct Text {
        float percentage;
        const char* text;
    };
    // Whole numbers lose the decimal point and zero keeps its plus sign. 0.1f has no exact binary
    // value, so its row would expose stray digits.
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
        // Starts each row from a lit component tag, so the next state must also clear what this
        // one set: DriverMain the component tag, Unsupported the root as well.
        tag.SetState(State::Component);
        tag.SetState(c.state);
        EXPECT_EQ(tag.TagRootActive(), c.root);
        EXPECT_EQ(tag.DriverTagMainActive(), c.driver);
        EXPECT_EQ(tag.ComponentTagActive(), c.component);

        // Built without either tag: the root still follows the state, and the two tags stay empty
        // instead of becoming false.
        UISeasonTagWidget bare(false, false);
        bare.SetState(c.state);
        EXPECT_EQ(bare.TagRootActive(), c.root);
        EXPECT_FALSE(bare.DriverTagMainActive().has_value());
        EXPECT_FALSE(bare.ComponentTagActive().has_value());
    }
    UISeasonTagWidget tag;
    tag.SetYear("24");
    EXPECT_EQ(tag.YearText(), "'24");
    // The apostrophe does not depend on the year, so an empty year leaves it alone.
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
    // The component rows cover both sides of zero: a DRS stat of 3 shows the tag, 0 and -1 do not.
    // The driver's 5 proves that a positive stat alone is not enough.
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
        // Starts lit, so a row expecting false passes only if the call switched the tag off.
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
        // Holds for the unbuffed rows too: the percentage is written even while the badge is
        // hidden.
        EXPECT_EQ(badges.m_uiCardBuffWidget.PercentageLabel(), std::optional<std::string>("+8.5%"));
        EXPECT_EQ(badges.m_drsTagRoot, c.drsTag);
    }

    DebriefCardBadges noDrsTag;
    noDrsTag.m_drsTagRoot.reset();
    // A stat of 4 would light a tag, so only the missing object explains the empty result.
    noDrsTag.ShowComponent({"22", false, 0.0f, 4});
    EXPECT_FALSE(noDrsTag.m_drsTagRoot.has_value()) << "a template without a DRS tag gets none";
}

// The card view of a driver and of a component: the rarity background (a starter card's own), the
// motif (none on a legendary driver), the name, level and badges; the tap opens the card popup for
// the shown card and its owner after the button sound, and does nothing before a card is shown.
TEST(DebriefCardTest, ACardViewShowsItsDriverOrComponentAndItsTapOpensThatCardsPopup) {
    Palette palette;
    // Each image needs its own sprite, because the background checks compare pointers: with null
    // or shared ones a wrong rarity would still match.
    for (SpritePtr* sprite : {&palette.StarterCardImage, &palette.CommonCardImage, &palette.RareCardImage, &palette.EpicCardImage,
                              &palette.LegendaryCardImage, &palette.FallbackDriverSprite})
        *sprite = std::make_shared<kiln::Sprite>();
    palette.RareCardMotifColor = kiln::Color{0.2f, 0.4f, 0.8f, 1.0f};
    palette.EpicCardMotifColor = kiln::Color{0.6f, 0.1f, 0.7f, 1.0f};
    std::vector<std::string> calls;
    DebriefCardServices services;
    services.palette = &palette;
    services.playButtonSound = [&] { calls.emplace_back("sound"); };
    services.openCardPopup = [&](const DebriefCardPopupRequest& request) {
        // The owner is written as its number, 2 for Rival.
        calls.push_back("popup " + request.guid + " " + std::to_string(request.level) + " " +
                        std::to_string(static_cast<int32_t>(request.owner)));
    };
    DebriefCard card(services, DebriefCardOwner::Rival);
    card.Badges().m_drsTagRoot = true;
    card.OpenPopup();
    EXPECT_TRUE(calls.empty()) << "no card shown yet";

    DebriefCardFacts driver;
    driver.guid = "drv-1";
    driver.level = 7;
    driver.rarity = Rarity::Rare;
    driver.name = "A. Driver";
    driver.badges = {"24", true, 12.0f, 0};
    card.SetDriver(driver);
    EXPECT_EQ(card.Showing(), DebriefCard::Shows::Driver);
    EXPECT_EQ(card.Background(), palette.RareCardImage);
    EXPECT_TRUE(card.MotifEnabled());
    EXPECT_EQ(card.MotifTint(), palette.RareCardMotifColor);
    EXPECT_EQ(card.NameText(), "A. Driver");
    EXPECT_EQ(card.LevelText(), "7");
    EXPECT_EQ(card.Badges().m_seasonTagWidget.YearText(), "'24");
    EXPECT_TRUE(card.Badges().m_uiCardBuffWidget.Shown());
    EXPECT_EQ(card.Badges().m_drsTagRoot, false) << "drivers carry no DRS tag";
    card.OpenPopup();
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "popup drv-1 7 2"}));

    // Reuses the card that just showed a rare driver, so the motif has to be switched off, not
    // merely left off.
    driver.isLegendary = true;
    driver.rarity = Rarity::Legendary;
    card.SetDriver(driver);
    EXPECT_FALSE(card.MotifEnabled()) << "a legendary driver's picture carries its motif";
    EXPECT_EQ(card.Background(), palette.LegendaryCardImage);

    DebriefCardFacts component;
    component.guid = "cmp-9";
    component.level = 3;
    component.rarity = Rarity::Epic;
    // Starter and epic at once: the starter flag decides the background, while the motif's tint
    // still follows the rarity.
    component.isStarter = true;
    component.name = "Gearbox";
    component.badges = {"23", false, 0.0f, 4};
    // Going from driver to component on one view, the DRS tag and the motif must come back on and
    // the lit buff badge must go out.
    card.SetComponent(component);
    EXPECT_EQ(card.Showing(), DebriefCard::Shows::Component);
    EXPECT_EQ(card.Background(), palette.StarterCardImage) << "a starter card's background";
    EXPECT_TRUE(card.MotifEnabled());
    EXPECT_EQ(card.MotifTint(), palette.EpicCardMotifColor);
    EXPECT_EQ(card.Badges().m_drsTagRoot, true) << "a component with a DRS stat";
    EXPECT_FALSE(card.Badges().m_uiCardBuffWidget.Shown());
    calls.clear();
    card.OpenPopup();
    // The tap uses the card shown last, so the guid and level are the component's; the owner was
    // given at construction and stays.
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "popup cmp-9 3 2"}));
}

}  // namespace
}  // namespace pitlune
