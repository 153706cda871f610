// Join and create over the game's club manager: the create request and its replies, the
// first-visit flag, the joined-club popup's music dip and the previously-kicked popup's request;
// and the club form's name rule, censoring, steppers and submission.

#include "features/clubs/ui/JoinCreate.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using R = Quarn::Clubs::ClubCreationResult;
using E = pitlune::ClubEventCode;
using FormError = ClubFormController::Error;

// Lets a test pass an enum value directly. It must have the exact type the listener expects, since
// a std::any cast does not convert between enums.
void Route(E code, const std::any& payload) { pitlune::EventRouter::Global().RouteEvent(code, pitlune::EventParameter(payload)); }

// Stands in for the game's text filter and wallet. The callbacks capture this object, so it must
// outlive the form. The mini store list records the trigger of each refused purchase.
struct FormWorld {
    int32_t balance = 100;
    std::vector<std::string> miniStores;
    ClubFormServices Services() {
        ClubFormServices s;
        // "darn" is the one profane word of these tests.
        s.censored = [](const std::string& text) {
            std::string out = text;
            // Every match is replaced by four stars of the same length. The loop ends because the
            // stars can never form the word again.
            for (auto at = out.find("darn"); at != std::string::npos; at = out.find("darn")) out.replace(at, 4, "****");
            return out;
        };
        s.containsProfanity = [](const std::string& text) { return text.find("darn") != std::string::npos; };
        s.canAfford = [this](int32_t price, const std::string& trigger) {
            // A price equal to the balance can be paid, and only a refusal is recorded.
            if (price <= balance) return true;
            miniStores.push_back(trigger);
            return false;
        };
        return s;
    }
};

// Members are built in this order because each needs the one before it: the form takes the world's
// services and the screen takes the form. The first-visit callbacks read the flag, set and save
// it, and count the hides. The last argument is the badge a new club starts with.
struct CreateRig : ClubUiRig {
    FormWorld world;
    ClubFormController form{world.Services()};
    bool opened = false;
    int saves = 0, hides = 0;
    ClubJoinCreateScreen screen{Services(), manager.get(), form,
                                ClubJoinCreateScreen::FirstVisit{[this] { return opened; },
                                                                 [this] {
                                                                     opened = true;
                                                                     ++saves;
                                                                 },
                                                                 [this] { ++hides; }},
                                QZ::Clubs::QZClubBadge(1, 2, 3, 4, 0)};
};

// Each opening returns to the join panel and sends its own search, even though the create panel
// was open at the close. Two openings therefore give two requests but one save and one hide,
// because the first opening sets the flag.
TEST(JoinCreateTest, TheScreenOpensOnJoinAsksForRecommendedClubsAndMarksTheFirstVisitOnce) {
    CreateRig rig;
    rig.screen.TransitionIn();
    EXPECT_EQ(rig.screen.OpenPanel(), ClubJoinCreateScreen::Panel::Join);
    EXPECT_EQ(rig.Paths(), (std::vector<std::string>{"api/game/clubs/search"}));
    rig.screen.SwitchPanel(ClubJoinCreateScreen::Panel::Create);
    rig.screen.TransitionOut();
    rig.screen.TransitionIn();
    EXPECT_EQ(rig.screen.OpenPanel(), ClubJoinCreateScreen::Panel::Join);
    EXPECT_EQ(rig.Paths().size(), 2u);
    EXPECT_EQ(rig.saves, 1);
    EXPECT_EQ(rig.hides, 1);
    // The new club starts with the random badge and an empty description.
    EXPECT_EQ(rig.form.GetClub()->ClubBadge, QZ::Clubs::QZClubBadge(1, 2, 3, 4, 0));
    EXPECT_EQ(rig.form.GetClub()->Description, std::optional<std::string>(""));
}

// A refused name or description is shown on the form. A plain Fail leaves the form without an
// error here, unlike in the settings popup. Only Success leads to the club screen and the
// joined-club popup.
TEST(JoinCreateTest, ACreateReplyClosesTheLoadingPopupAndShowsItsResult) {
    struct Case {
        R result;
        FormError formError;
        bool founded;
    };
    for (const Case c : {Case{R::Success, FormError::None, true}, Case{R::ProfanityFailName, FormError::ProfanityFailName, false},
                         Case{R::ProfanityFailDesc, FormError::ProfanityFailDesc, false}, Case{R::Fail, FormError::None, false}}) {
        CreateRig rig;
        rig.screen.TransitionIn();
        // The form hears SetName only once it is enabled, and without a valid name Submit would
        // stop before the request. "Apex" has four characters, one more than the shortest name
        // allowed.
        rig.form.Enable();
        pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(std::string("Apex")));
        rig.form.Submit();
        ASSERT_TRUE(rig.screen.Creating());
        EXPECT_EQ(rig.Paths().back(), "api/game/clubs/create");
        EXPECT_NE(rig.rest->LastBody().find("\"hardCurrency\""), std::string::npos);
        EXPECT_EQ(rig.ui.back(), "open LoadingPopup");
        rig.ui.clear();
        // A refusal arrives as two events, first the error and then the created event with the
        // same result. The screen must cope with both and report no error, while a success sends
        // only the second.
        if (c.result != R::Success) Route(E::Network_ReceivedCreateClubError, c.result);
        Route(E::Club_UserClubCreated, c.result);
        EXPECT_FALSE(rig.screen.Creating());
        EXPECT_EQ(rig.ui.front(), "close LoadingPopup") << static_cast<int>(c.result);
        EXPECT_EQ(rig.form.ShownError(), c.formError);
        EXPECT_EQ(rig.Saw("screen ClubScreen"), c.founded);
        EXPECT_EQ(rig.Saw("open JoinedClubPopup"), c.founded);
        EXPECT_TRUE(rig.errors.empty());
    }
}

TEST(JoinCreateTest, ACreateThatFailsInTransportClosesTheLoadingPopup) {
    CreateRig rig;
    rig.screen.TransitionIn();
    rig.form.Enable();
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(std::string("Apex")));
    rig.form.Submit();
    rig.ui.clear();
    // Here the failure comes from the request itself and passes through the manager. The screen
    // has to leave its creating state, not only close the popup.
    rig.rest->FailLast(0, "transport");
    EXPECT_TRUE(rig.Saw("close LoadingPopup"));
    EXPECT_FALSE(rig.screen.Creating());
    EXPECT_FALSE(rig.Saw("screen ClubScreen"));
}

TEST(JoinCreateTest, CreationIsRefusedLocallyWithoutCurrencyPurchasing) {
    CreateRig rig;
    rig.flagsOff.insert("InGameCurrencyPurchasingEnabled");
    rig.screen.TransitionIn();
    // Opening the screen has already sent the search for recommended clubs, so the number of
    // requests is compared with this one and not with zero.
    const auto sent = rig.rest->sent.size();
    // Called directly, without the form's submit, to show that the screen makes this check itself.
    rig.screen.CreateClub();
    EXPECT_EQ(rig.rest->sent.size(), sent);
    EXPECT_TRUE(rig.Saw("notice PurchasingUnavailable"));
}

TEST(ClubFormTest, TheNameRuleCountsUtf16UnitsAndChecksProfanity) {
    FormWorld world;
    ClubFormController form(world.Services());
    struct Case {
        std::optional<std::string> name;
        FormError error;
    };
    // The minimum is three UTF-16 units. The flag and 'a' are two characters but 2 + 1 = 3 units,
    // so they pass. The accented letter and 'a' take three bytes but only two units, so they are
    // refused. "darnit" is long enough and fails on profanity alone.
    for (const Case& c : {Case{std::nullopt, FormError::InvalidName}, Case{"ab", FormError::InvalidName},
                          Case{"abc", FormError::None}, Case{"\xF0\x9F\x8F\x81\x61", FormError::None},  // a flag (2 units) + 'a'
                          Case{"\xC3\xA9\x61", FormError::InvalidName}, Case{"darnit", FormError::ProfanityFailName}}) {
        EXPECT_EQ(form.ValidateClubName(c.name), c.error) << c.name.value_or("none");
    }
}

TEST(ClubFormTest, TheSubmitButtonNameErrorAndMiniStore) {
    FormWorld world;
    ClubFormController form(world.Services());
    auto club = std::make_shared<QZClubModel>();
    club->Name = "ab";
    form.SetClub(club);
    int submits = 0;
    form.OnSubmit = [&submits] { ++submits; };
    EXPECT_FALSE(form.SubmitEnabled());
    EXPECT_TRUE(form.InvisibleButtonShown());
    // Submitting a name that is too short does not go unnoticed: it shows the error, and OnSubmit
    // is not called.
    form.Submit();
    EXPECT_EQ(form.ShownError(), FormError::InvalidName);
    EXPECT_EQ(submits, 0);

    form.Enable();
    // A payload of another type is ignored and the old name stays.
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(42));  // not a text
    EXPECT_EQ(*club->Name, "ab");
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetName, pitlune::EventParameter(std::string("Apex")));
    EXPECT_TRUE(form.SubmitEnabled());
    form.SetSubmissionCost(150);
    EXPECT_EQ(form.SubmitText(), (LocText{"CLUB_CREATE_BUTTON_TEXT", {"150"}}));
    // The name is valid by now, so the price decides: 150 is more than the balance of 100. The
    // refusal records the trigger and OnSubmit is not called.
    form.Submit();
    EXPECT_EQ(world.miniStores, (std::vector<std::string>{"ClubCreationFee"}));
    EXPECT_EQ(submits, 0);
    // The balance now equals the price exactly, which is enough to submit.
    world.balance = 150;
    form.Submit();
    EXPECT_EQ(submits, 1);
}

TEST(ClubFormTest, TheDescriptionIsCensoredWithDashesAndATypedStarOnlyWhenSomethingWasCensored) {
    FormWorld world;
    ClubFormController form(world.Services());
    auto club = std::make_shared<QZClubModel>();
    form.SetClub(club);
    form.Enable();
    const auto set = [](const std::string& text) {
        pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetDescription, pitlune::EventParameter(text));
    };
    set("a darn *race*");
    // The filter first gives "a **** *race*". Because it changed the text, every star then becomes
    // a dash, including the two the player typed.
    EXPECT_EQ(*club->Description, "a ---- -race-");
    set("a *clean* race");
    // The filter changes nothing here, so the text is stored as typed and keeps its stars.
    EXPECT_EQ(*club->Description, "a *clean* race");
}

// Stepping forward from Closed, the last join type, gives Open, and stepping back returns to
// Closed. The division runs from 0 to 12, so one step back from a new club's 0 gives 12, and one
// step forward from there gives 0.
TEST(ClubFormTest, JoinTypeAndDivisionStepAroundBothEnds) {
    FormWorld world;
    ClubFormController form(world.Services());
    auto club = std::make_shared<QZClubModel>();
    club->JoinType = Quarn::Clubs::ClubJoinType::Closed;
    form.SetClub(club);
    form.NextJoinType();
    EXPECT_EQ(club->JoinType, Quarn::Clubs::ClubJoinType::Open);
    form.PrevJoinType();
    EXPECT_EQ(club->JoinType, Quarn::Clubs::ClubJoinType::Closed);
    form.PrevDivisionRequirement();
    EXPECT_EQ(club->MinWeeklyLeagueDivision, 12);
    form.NextDivisionRequirement();
    EXPECT_EQ(club->MinWeeklyLeagueDivision, 0);
}

// The setter both records the value and applies it, so each fade step reads the volume the
// previous one left. Both callbacks capture this object, which must outlive the popup.
struct MusicWorld {
    float volume = 1.0f;
    std::vector<float> routed;
    ClubJoinCreateConfirmPopup::Audio Audio() {
        return {[this] { return volume; }, [this](float v) {
                    routed.push_back(v);
                    volume = v;
                }};
    }
};

TEST(JoinedClubPopupTest, TheMusicDipsAndComesBackEndingExactlyOnTheRememberedVolume) {
    ClubUiRig rig;
    MusicWorld music;
    // The last two numbers are the dip's target and the share of the remaining distance covered in
    // a step. From 1.0 the first step goes to 1.0 - 0.5 x (1.0 - 0.2) = 0.6.
    ClubJoinCreateConfirmPopup popup(rig.Services(), music.Audio(), 0.2f, 0.5f);
    auto club = std::make_shared<QZClubModel>();
    club->Name = "Apex";
    popup.SetData({club, true});
    EXPECT_EQ(popup.InfoText(), (LocText{"CLUB_FOUNDED_TEXT", {}}));
    EXPECT_EQ(popup.ClubName(), "Apex");
    popup.TransitionIn();
    rig.frames.Step(40);
    EXPECT_FALSE(popup.Fading());
    ASSERT_FALSE(music.routed.empty());
    // Halving the distance alone would only come near the target. The lowest value has to be 0.2
    // itself, and the last one the full starting volume.
    EXPECT_FLOAT_EQ(*std::min_element(music.routed.begin(), music.routed.end()), 0.2f);
    EXPECT_FLOAT_EQ(music.routed.back(), 1.0f);
    // The first step halves the distance to the dip.
    EXPECT_FLOAT_EQ(music.routed.front(), 0.6f);

    // Closed while low: one fade back, ending on the remembered volume.
    MusicWorld low;
    ClubJoinCreateConfirmPopup early(rig.Services(), low.Audio(), 0.2f, 0.5f);
    early.TransitionIn();
    rig.frames.Step(2);
    // Closing interrupts the dip early on. The volume to restore is the 1.0 from before the dip,
    // not the level at the moment of closing.
    early.TransitionOut();
    rig.frames.Step(40);
    EXPECT_FLOAT_EQ(low.volume, 1.0f);

    // A dip target at or above the music does nothing.
    MusicWorld quiet{0.1f, {}};
    ClubJoinCreateConfirmPopup none(rig.Services(), quiet.Audio(), 0.2f, 0.5f);
    none.TransitionIn();
    rig.frames.Step(5);
    EXPECT_TRUE(quiet.routed.empty());
}

TEST(PreviouslyKickedPopupTest, TheRequestIsAnsweredAfterThePopupHasClosed) {
    using S = Quarn::Clubs::ClubInviteStatus;
    for (const auto& [status, line] : std::vector<std::pair<S, std::string>>{
             {S::MessageAlreadyExists, "notice ClubAlreadySentJoinRequest"}, {S::Full, "notice ClubJoinRequestFailed"}}) {
        ClubUiRig rig;
        ClubJoinFailedPreviouslyKickedPopup popup(rig.Services(), rig.manager.get(), ClubUiRig::OtherClub(Quarn::Clubs::ClubJoinType::Open));
        popup.OnClickRequestToJoin();
        // The popup closes itself before the loading popup opens, so the reply reaches a popup
        // that is already closed. It must keep listening until then, and stop once it has been
        // answered.
        EXPECT_EQ(rig.ui, (std::vector<std::string>{"close JoinClubFailedPreviouslyKickedPopup", "open LoadingPopup"}));
        EXPECT_EQ(rig.Paths().back(), "api/game/clubs/joinrequest");
        Route(E::Network_RequestJoinClubFailed, status);
        EXPECT_EQ(rig.ui.back(), line);
        EXPECT_FALSE(popup.Listening());
    }
    ClubUiRig rig;
    ClubJoinFailedPreviouslyKickedPopup popup(rig.Services(), rig.manager.get(), ClubUiRig::OtherClub(Quarn::Clubs::ClubJoinType::Open));
    popup.OnClickRequestToJoin();
    // A transport failure closes the loading popup and shows no notice after it.
    rig.rest->FailLast(0, "transport");
    EXPECT_EQ(rig.ui.back(), "close LoadingPopup");
    // A late success must find nobody listening. If the popup still heard it, the loading popup
    // would be closed a second time and the count would be 2.
    pitlune::EventRouter::Global().RouteEvent(E::Network_RequestJoinClubSuccess);
    EXPECT_EQ(rig.Count("close LoadingPopup"), 1u);
}

}  // namespace
