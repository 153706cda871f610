// The club settings popup over a copy of the club with every update result, and the edit
// popups' rules: the name filter and limits, the description's count label, the region rows and
// the badge options with their scroll position.

#include "features/clubs/ui/ClubSettings.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using R = QZ::Clubs::QZClubRole;
using U = Quarn::Clubs::ClubUpdateResult;
using FormError = ClubFormController::Error;

// The base rig is built first, then form, then popup, which is constructed with both the manager
// and the form, so the member order must stay as it is. The form gets empty services: no
// censoring, profanity or price callback is set in this file.
struct SettingsRig : ClubUiRig {
    ClubFormController form{ClubFormServices{}};
    ClubSettingsPopup popup{Services(), manager.get(), form};
    explicit SettingsRig(R role) {
        // The join has to come before SetData, which reads the club from UserClub(). Setup ends
        // with TransitionIn, so each test starts with an open popup that holds its data.
        JoinByMembers(role, {});
        popup.Enable();
        popup.SetData(manager->UserClub()->Club);
        popup.TransitionIn();
    }
};

// The role decides only whether the edit button can be used. The form itself takes a routed name
// under either role: the last check expects "Renamed" for the captain as well as for the
// president.
TEST(ClubSettingsTest, TheFormEditsACopyAndOnlyThePresidentMayRename) {
    for (const auto& [role, rename] : std::vector<std::pair<R, bool>>{{R::President, true}, {R::Captain, false}}) {
        SettingsRig rig(role);
        EXPECT_EQ(rig.popup.EditNameInteractable(), rename);
        pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(std::string("Renamed")));
        rig.form.Enable();
        pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(std::string("Renamed")));
        // The manager's club must still read "Pit Crew" after the edit. If SetData gave the form
        // the manager's own club object, an edit that was never submitted would already show in
        // the player's club.
        EXPECT_EQ(*rig.manager->UserClub()->Club->Name, "Pit Crew");
        EXPECT_EQ(*rig.form.GetClub()->Name, "Renamed");
    }
}

// Only Success closes the settings popup. The other three results leave it open with an error on
// the form, and the plain Fail is shown as InvalidName, as the form has no separate error for it
// here.
TEST(ClubSettingsTest, EachUpdateResultClosesTheLoadingPopupAndShowsItsOutcome) {
    struct Case {
        U result;
        bool closed;
        FormError error;
    };
    for (const Case c : {Case{U::Success, true, FormError::None}, Case{U::ProfanityFailName, false, FormError::ProfanityFailName},
                         Case{U::ProfanityFailDesc, false, FormError::ProfanityFailDesc}, Case{U::Fail, false, FormError::InvalidName}}) {
        SettingsRig rig(R::Captain);
        rig.form.Submit();
        EXPECT_EQ(rig.Paths().back(), "api/game/clubs/update");
        EXPECT_EQ(rig.ui.back(), "open LoadingPopup");
        // Clearing the log drops "open LoadingPopup", so front() below is the first thing the
        // reply causes. The reply is then routed by hand, while the request itself stays
        // unanswered.
        rig.ui.clear();
        pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_UserClubEdited, pitlune::EventParameter(c.result));
        EXPECT_EQ(rig.ui.front(), "close LoadingPopup");
        EXPECT_EQ(rig.Saw("close ClubSettingsPopup"), c.closed);
        EXPECT_EQ(rig.form.ShownError(), c.error);
    }
    // A transport failure comes as Fail: the loading popup closes, the form shows the error.
    SettingsRig rig(R::Captain);
    rig.form.Submit();
    // Nothing is routed by hand here: the failed request has to travel through the manager to the
    // popup. As closing the loading popup is the last action logged, the settings popup is not
    // closed after it.
    rig.rest->FailLast(0, "transport");
    EXPECT_EQ(rig.ui.back(), "close LoadingPopup");
    EXPECT_EQ(rig.form.ShownError(), FormError::InvalidName);
}

// The refusal must come before any request leaves, so the sent list stays empty and exactly one
// error is reported. A captain's submit does reach the server, as the update results above show.
TEST(ClubSettingsTest, APlainMemberIsRefusedBeforeSending) {
    SettingsRig rig(R::Member);
    rig.form.Submit();
    EXPECT_TRUE(rig.rest->sent.empty());
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].second, "You are just a lowly club member, you shouldn't be doing this");
}

TEST(ClubEditPopupsTest, NamesDropStarAndQuestionMarkAndKeepToTheirLimits) {
    EXPECT_EQ(TypeFiltered("Pit", "*Crew?", 20), "PitCrew");
    // Text over the limit is cut, not refused whole: of six typed characters the first four are
    // kept.
    EXPECT_EQ(TypeFiltered("", "abcdef", 4), "abcd");
    // The two numbers are the shortest and longest length that confirm. Three characters pass, two
    // are too few and thirteen are one too many. With {3, 0} no length can meet both ends, so even
    // "abc" is refused.
    const NamePopupRules name{3, 12};
    EXPECT_FALSE(name.CanConfirm("ab"));
    EXPECT_TRUE(name.CanConfirm("abc"));
    EXPECT_FALSE(name.CanConfirm(std::string(13, 'a')));
    EXPECT_FALSE((NamePopupRules{3, 0}.CanConfirm("abc")));  // no clubs config: nothing confirms
    EXPECT_TRUE((NamePopupRules{0, 12}.CanConfirm("")));      // the advanced search's name

    // The default rules have a maximum of 120 and no minimum, so both an empty description and a
    // full one confirm.
    const DescriptionPopupRules description;
    const std::string full(120, 'd');
    EXPECT_TRUE(description.CanConfirm(full));
    EXPECT_EQ(description.CountLabel(full), "<b>120</b>/120");
    EXPECT_EQ(TypeFiltered(full, "x", 120), full);  // a 121st character is not taken
    EXPECT_TRUE(description.CanConfirm(""));
}

TEST(ClubEditPopupsTest, TheRegionListHasOneRowPerLocationAndRowEightIsGB) {
    EXPECT_EQ(RegionPopup::RowCount(), 259);
    EXPECT_EQ(RegionPopup::RowOf(pitlune::ClubLocation::WORLD), 0);
    // Declared before the subscription because the handler writes to it by reference, so it must
    // be destroyed after it. The handler ignores a payload of another type, which leaves this
    // empty and stops the test at the assertion.
    std::optional<pitlune::ClubLocation> routed;
    pitlune::RouterSubscription heard(
        pitlune::EventRouter::Global(),
        pitlune::EventRouter::Handler2([&routed](pitlune::EventValue, const pitlune::EventParameter& p) {
            if (const auto* l = std::any_cast<pitlune::ClubLocation>(&p)) routed = *l;
        }),
        std::vector<pitlune::EventValue>{ClubUIEventCodes::SetRegion});
    // Row 0 is WORLD, so the row number counts from zero. The choice is routed before the call
    // returns, as the next line already reads it.
    RegionPopup::SelectRegion(8);
    ASSERT_TRUE(routed);
    EXPECT_EQ(pitlune::ClubLocationExtensions::Name(*routed), "GB");
}

// Only the list sizes matter, the entries are default-made. The three colour lists differ in
// length (7, 3 and 12), so a tab that reads the wrong one shows the wrong number of options.
ClubBadgePalette SevenColours() {
    ClubBadgePalette::BadgeData data;
    data.m_background.resize(7);
    data.m_foreground.resize(3);
    data.m_outline.resize(12);
    data.m_foregroundSprites.resize(2);
    data.m_backgroundSprites.resize(2);
    return ClubBadgePalette(std::move(data));
}

TEST(ClubsEditBadgeTest, TheOptionsScrollFiveToARowAndStayAtTheTopBelowARow) {
    struct Case {
        int32_t chosen, options;
        float position;
    };
    // Options 0 to 4 fill the first row, so 4 of 10 stays at 1.0, the top. Options 6 and 7 are in
    // the second row and give 0.0, the bottom, for 10 and for 12 options alike: the incomplete
    // third row of twelve adds no step. Fewer than five options, or none, stay at 1.0.
    for (const Case c : {Case{0, 12, 1.0f}, Case{7, 12, 0.0f}, Case{4, 10, 1.0f}, Case{6, 10, 0.0f}, Case{2, 12, 1.0f},
                         Case{2, 3, 1.0f}, Case{0, 0, 1.0f}}) {
        EXPECT_FLOAT_EQ(ClubsEditBadgePopup::ScrollFor(c.chosen, c.options), c.position) << c.chosen << "/" << c.options;
    }
    // Three foreground colours: the popup stays at the top instead of dividing by zero.
    const auto palette = SevenColours();
    std::vector<std::string> errors;
    ClubsEditBadgePopup popup(palette, [&errors](const std::string& e) { errors.push_back(e); });
    // The badge's second number is the foreground colour and its fourth the background colour,
    // matching tabs 1 and 3. So tab 1 starts on option 2 of three and tab 3 on option 5 of seven.
    popup.Set(QZClubBadge(0, 2, 0, 5, 0));
    popup.TransitionIn();
    popup.SwitchTab(1);
    EXPECT_FLOAT_EQ(popup.VerticalPosition(), 1.0f);
    popup.SwitchTab(4);  // twelve outlines: buttons grow to 12
    EXPECT_EQ(popup.Options().size(), 12u);
    popup.SwitchTab(3);  // seven backgrounds: the last five buttons hidden, the fifth lit
    // Each pair is (shown, lit). Tab 4 has to be visited first: it grows the list to 12, and the
    // buttons stay when a shorter tab opens, so index 7 exists here and is merely hidden.
    EXPECT_EQ(popup.Options()[5], (std::pair<bool, bool>{true, true}));
    EXPECT_EQ(popup.Options()[7], (std::pair<bool, bool>{false, false}));
    popup.OnClickSetting(6);
    EXPECT_EQ(popup.Badge().backgroundColor, 6);
    EXPECT_TRUE(popup.Options()[6].second);
    EXPECT_FALSE(popup.Options()[5].second);
    // Seven colours have indexes 0 to 6, so 7 is the first one out of range. The badge keeps 6 and
    // a single error is reported, which also shows that the earlier clicks and tab switches
    // reported none.
    popup.OnClickSetting(7);
    EXPECT_EQ(popup.Badge().backgroundColor, 6);
    EXPECT_EQ(errors, (std::vector<std::string>{"Invalid element BackgroundColor 7"}));
}

TEST(ClubsEditBadgeTest, RandomiseReplacesTheBadgeAndConfirmRoutesIt) {
    const auto palette = SevenColours();
    ClubsEditBadgePopup popup(palette, nullptr);
    popup.Set(QZClubBadge(0, 0, 0, 0, 0));
    popup.Randomise([](int32_t n) { return n - 1; });
    EXPECT_EQ(popup.Badge(), QZClubBadge(1, 2, 1, 6, 11));
    std::optional<QZClubBadge> routed;
    pitlune::RouterSubscription heard(
        pitlune::EventRouter::Global(),
        pitlune::EventRouter::Handler2([&routed](pitlune::EventValue, const pitlune::EventParameter& p) {
            if (const auto* b = std::any_cast<QZClubBadge>(&p)) routed = *b;
        }),
        std::vector<pitlune::EventValue>{ClubUIEventCodes::SetBadge});
    popup.Confirm();
    // An empty optional never equals a badge, so this also fails when Confirm routes nothing.
    EXPECT_EQ(routed, popup.Badge());
    EXPECT_EQ(DropRateText(1250.0f), "1,250");
    EXPECT_EQ(DropRateText(15.0f), "15");
}

}  // namespace
