/*
 * Runs the crate opening view on a headless engine and checks which cards, popups, badges, perks
 * and summaries each tap brings. The fixture gives the view callbacks that record into its own
 * members, and stands in for the animation clips by sending the show and hide events in their
 * order. A test sets its held counts and flags, calls Make, then RefreshData with the crates, and
 * after that mixes Tap with Pass, which moves the clock the view's waits depend on. The summary
 * grid is tested by itself, without the fixture or an animator.
 */
#include "features/crates/ui/OpenCrateSequence.h"
#include "ui/widgets/testing/RecordingLogger.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <optional>

#include <map>
#include <set>
#include <tuple>

namespace pitlune {
namespace {

using T = RewardData::Type;

std::shared_ptr<RewardData> R(T type, std::string id, int64_t amount = 1) {
    return std::make_shared<RewardData>(type, std::move(id), amount);
}

// The popup animator as its clips drive the view: a tap's "Advance" hides the card on screen
// (hide events) and shows the next one (show events, then idle).
struct OpeningFixture : ::testing::Test {
    // Declared before the view, so the view is destroyed first, while the engine and the animator
    // it points to still exist.
    kiln::HeadlessHost host;
    kiln::Animator* animator = nullptr;
    std::map<std::string, int32_t> held;        // after the opening
    std::map<std::string, int32_t> heldBefore;  // before the reward
    std::set<std::string> legendary{"leg-old", "leg-new1", "leg-new2"};
    std::vector<std::string> unlockPopups, showroom;
    int closes = 0, finished = 0;
    // Tap keeps cardOnScreen in step with the events it sends; a test that sends events by hand or
    // replaces the view has to set it itself.
    bool withShowroom = false, cardOnScreen = false;
    std::optional<int32_t> divisionMultiplier;
    double realTime = 0.0;
    std::unique_ptr<UIOpenCrateAnimation> view;
    std::function<void(OpenCrateServices&)> moreServices;  // a test's own additions

    OpeningFixture() {
        animator = &host.GetEngine().CreateGameObject("popup").AddComponent<kiln::Animator>();
        animator->SetRuntimeAnimatorController(BuildViewController(
            "open-crate", {"ShowSummary", "Closing"}, {"Reset", "Intro", "Advance", "NewAsset", "IsMedal", "ForceShowSummary"}));
    }
    // Builds a fresh view over the same animator. Whether a showroom or a division multiplier
    // exists is decided here, so those members must be set before the call; the callbacks read the
    // held counts later, when the view asks.
    void Make() {
        OpenCrateServices s;
        // An id missing from the map reads as 0, so a card the test never mentions counts as not
        // held.
        s.heldCount = [this](const std::string& id) { return held[id]; };
        s.level = [](const std::string&) { return 1; };
        s.isLegendaryDriver = [this](const std::string& id) { return legendary.contains(id); };
        s.heldBeforeReward = [this](const RewardData& r) { return heldBefore[r.ItemGuid]; };
        s.openLegendaryUnlockPopup = [this](const std::string& id) { unlockPopups.push_back(id); };
        s.routeAnimationFinished = [this] { ++finished; };
        s.closePopup = [this] { ++closes; };
        if (withShowroom) s.showroomTrigger = [this](const std::string& t) { showroom.push_back(t); };
        if (divisionMultiplier) s.divisionCardDropMultiplier = [this] { return *divisionMultiplier; };
        // Runs after the defaults, so a test can replace them as well as add to them.
        if (moreServices) moreServices(s);
        view = std::make_unique<UIOpenCrateAnimation>(std::move(s));
        view->m_animator = ViewAnimator(animator);
    }
    // Hands the view both the running total and the step; the total is never reset, so time only
    // moves forward within a test.
    void Pass(double seconds) {
        realTime += seconds;
        view->Update(realTime, static_cast<float>(seconds));
    }
    // One tap and the clips it sets off.
    void Tap() {
        // Cleared first so that a set trigger read after this tap was set by this tap, not left
        // over from an earlier one.
        animator->ResetTrigger("Advance");
        animator->ResetTrigger("NewAsset");
        view->OnTapButton();
        // A tap the view ignores sets no Advance, so no clip would start and no event is sent.
        if (!animator->GetBool("Advance")) return;
        if (cardOnScreen) {
            view->OnHideStart();
            view->OnHideEnd();
            cardOnScreen = false;
        }
        // Checked after the hide events, because hiding a crate's last card is what brings up its
        // summary, and then there is no next card to show.
        if (view->PrizesLeft() > 0 && !view->SummaryShown() && !view->ReadyToClose()) {
            view->OnShowStart();
            view->OnShow();
            view->OnShowEnd();
            view->OnEnterIdle();
            cardOnScreen = true;
        }
    }
    // Taps through a crate's cards to its summary, then past the summary's input block.
    void RevealCrate() {
        // The limit of 50 makes a view that never reaches its summary fail an expectation instead
        // of hanging the test. A crate of two cards takes three taps: show, swap, then hide into
        // the summary.
        const int32_t before = view->SummariesShown();
        for (int i = 0; i < 50 && view->SummariesShown() == before; ++i) Tap();
        Pass(1.0);
    }
};

TEST_F(OpeningFixture, ThreeCratesShowOneSummaryEachAndTheLastTapClosesWithoutAShowroom) {
    Make();
    view->RefreshData({{{R(T::SoftCurrency, "", 500), R(T::Boost, "b", 2)}, CrateType::Gold},
                       {{R(T::HardCurrency, "", 20)}, CrateType::Gold},
                       {{R(T::SoftCurrency, "", 10), R(T::SoftCurrency, "", 20), R(T::Boost, "b", 1)}, CrateType::Epic}});
    EXPECT_TRUE(animator->GetBool("Intro"));
    RevealCrate();
    EXPECT_EQ(view->SummariesShown(), 1);
    EXPECT_EQ(view->CurrentCrate(), 1) << "the index moves on with the summary";
    Tap();  // the summary's tap resets to the next crate after 0.1 s
    Tap();  // ignored while the reset runs
    EXPECT_EQ(view->RewardsClaimed(), 0);
    // Lets the 0.1 s reset finish; until then the next crate would not answer taps.
    Pass(0.1);
    RevealCrate();
    Tap();
    Pass(0.1);
    RevealCrate();
    EXPECT_EQ(view->SummariesShown(), 3);
    EXPECT_TRUE(view->ReadyToClose());
    // The hide clip may report again: still one summary for the crate.
    view->OnHideStart();
    EXPECT_EQ(view->SummariesShown(), 3);
    Tap();
    EXPECT_EQ(closes, 1) << "no showroom: the last tap still closes";
    EXPECT_EQ(finished, 1);
}

TEST_F(OpeningFixture, ATapJustAfterTheSummaryIsIgnoredAndTheShowroomTransitionsOut) {
    withShowroom = true;
    Make();
    view->RefreshData({{{R(T::SoftCurrency, "", 5)}, CrateType::Gold}});
    Tap();
    Tap();
    ASSERT_TRUE(view->SummaryShown());
    // The clock stands at 0.5 s after the summary here, inside the 0.9 s block, and at 1.0 s after
    // the second Pass, beyond it.
    Pass(0.5);
    Tap();
    EXPECT_EQ(closes, 0) << "within 0.9 s of the summary";
    Pass(0.5);
    Tap();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(showroom.back(), "TransitionOut");
}

TEST_F(OpeningFixture, NewLegendaryDriversComeLastAndSkipLeavesExactlyThemToReveal) {
    // Only leg-old was owned before its reward, so it is legendary but not new; the other two read
    // as 0 held.
    heldBefore = {{"leg-old", 1}};
    Make();
    view->RefreshData({{{R(T::Driver, "leg-new1"), R(T::SoftCurrency, "", 5), R(T::Driver, "leg-old"),
                         R(T::Driver, "leg-new2"), R(T::Boost, "b", 3)},
                        CrateType::Legendary}});
    // The held legendary also moves back, behind the boost that followed it in the payload, but
    // stays ahead of the new ones.
    std::vector<std::string> order;
    for (const auto& r : view->Crates()[0].rewards) order.push_back(r->ItemGuid);
    EXPECT_EQ(order, (std::vector<std::string>{"", "b", "leg-old", "leg-new1", "leg-new2"}));
    Tap();
    // Five rewards less the two new legendaries gives 3 claimed, whichever card was on screen when
    // skipping.
    view->OnTapSkipToResults();
    EXPECT_EQ(view->RewardsClaimed(), 3);
    // Sent by hand because the skip does not go through Tap; the show event is what opens the
    // unlock popup.
    view->OnShowStart();
    EXPECT_EQ(view->CurrentReward()->ItemGuid, "leg-new1");
    EXPECT_EQ(unlockPopups, std::vector<std::string>{"leg-new1"});
    cardOnScreen = true;
    Tap();
    EXPECT_EQ(unlockPopups, (std::vector<std::string>{"leg-new1", "leg-new2"}));
    Tap();
    EXPECT_TRUE(view->SummaryShown());
}

TEST_F(OpeningFixture, ACardNewToThisOpeningIsMarkedNewOnlyOnItsFirstReveal) {
    // Counts include what this opening grants, over all its crates. drv-new is granted twice, so 2
    // - 2 = 0 were held before and it is new; subtracting only the first crate's copy would leave
    // 1 and hide that.
    held = {{"drv-new", 2}, {"drv-held", 3}};  // drv-held: 2 before the opening
    Make();
    view->RefreshData({{{R(T::Driver, "drv-new"), R(T::Driver, "drv-held")}, CrateType::Gold},
                       {{R(T::Driver, "drv-new")}, CrateType::Gold}});
    Tap();
    EXPECT_TRUE(animator->GetBool("NewAsset"));
    Tap();
    EXPECT_FALSE(animator->GetBool("NewAsset")) << "held before the opening";
    // Hides the second card into the summary; the wait, tap and short pass that follow move on to
    // the second crate.
    Tap();
    Pass(1.0);
    Tap();
    Pass(0.1);
    Tap();
    EXPECT_FALSE(animator->GetBool("NewAsset")) << "second reveal of the same card";
}

TEST_F(OpeningFixture, TheFirstRunCrateHasNoSkipNorSummaryAndClosesAtTheEndOfItsHide) {
    withShowroom = true;
    Make();
    view->RefreshData({{{R(T::SoftCurrency, "", 5), R(T::Boost, "b")}, CrateType::FTUE}});
    EXPECT_FALSE(view->SkipShown());
    Tap();
    Tap();
    EXPECT_FALSE(view->SkipShown());
    // Called directly instead of through Tap so that the hide events can be sent one at a time and
    // the state checked between them.
    view->OnTapButton();
    EXPECT_TRUE(animator->GetBool("Closing"));
    EXPECT_EQ(closes, 0);
    view->OnHideStart();
    EXPECT_EQ(view->SummariesShown(), 0);
    view->OnHideEnd();
    EXPECT_EQ(closes, 1);
}

TEST(CrateSummaryGridTest, TilesAreReusedAndATileThatNeverEndsWaitsOnlyItsClipLength) {
    UICrateSummaryGrid grid;
    // Each vector repeats one shared reward object, so the grid has to tell its tiles apart by
    // position, not by reward.
    std::vector<std::shared_ptr<RewardData>> eight(8, R(T::SoftCurrency, "", 1)), five(5, R(T::SoftCurrency, "", 1));
    grid.Setup(eight);
    for (int i = 0; i < 8; ++i) grid.ActivateNextItem();
    EXPECT_EQ(grid.TilesShown(), 8);
    grid.Setup(five);
    // The pool keeps its eight tiles for five rewards, and Setup alone already shows the first
    // one.
    EXPECT_EQ(grid.TileCount(), 8u);
    EXPECT_EQ(grid.TilesShown(), 1);
    grid.ActivateNextItem();
    EXPECT_EQ(grid.TilesShown(), 2);
    // Half of the 0.5 s that passes before the third tile appears: a tile that reports no end
    // holds up the next one, but not for good.
    grid.Update(0.25f);
    EXPECT_EQ(grid.TilesShown(), 2);
    grid.Update(0.25f);  // the second tile never reported its end
    EXPECT_EQ(grid.TilesShown(), 3);
    // Far more time than the two remaining tiles need, to show that the reveal stops at the five
    // rewards and does not run on into the spare tiles.
    for (int i = 0; i < 10; ++i) grid.Update(0.5f);
    EXPECT_EQ(grid.TilesShown(), 5);
    // Index 5 is the sixth tile, shown for the eight rewards and hidden again for the five.
    EXPECT_FALSE(grid.TileShown(5));
}


// The division bonus badge shows for a division multiplier above 100 when the first crate takes
// the bonus (the first run's crate does not), and only then.
TEST_F(OpeningFixture, TheDivisionBadgeShowsForABonusAboveAHundredOnACrateThatTakesIt) {
    struct Case {
        std::optional<int32_t> multiplier;
        bool firstTakesBonus, shown;
    };
    // 100 is the boundary and means no bonus; with nullopt Make leaves the multiplier callback
    // unset, which the view must accept.
    for (const Case c : {Case{150, true, true}, Case{100, true, false}, Case{150, false, false}, Case{std::nullopt, true, false}}) {
        SCOPED_TRACE(c.multiplier.value_or(-1));
        divisionMultiplier = c.multiplier;
        Make();
        OpenCrateEntry first{{std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 10)}, CrateType::Gold};
        first.hasDivisionBonus = c.firstTakesBonus;
        view->RefreshData({first, OpenCrateEntry{{std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 5)},
                                                 CrateType::Gold}});
        EXPECT_EQ(view->DivisionPerkShown(), c.shown);
    }
}

// The perk beside each card: the assets perk with the division's bonus for a known card, the bucks
// perk only in a club with a chance above 0, the reputation perk only in a club with a premium pit
// pass (the card's amount then with the pass's bonus); at most one, none for other rewards. The
// club's bucks multiplier label is set for a player in a club.
TEST_F(OpeningFixture, EachCardShowsAtMostOnePerkByItsKindAndTheClub) {
    struct Case {
        const char* what;
        bool inClub, premiumPass;
        int64_t chance;
        std::vector<std::tuple<CratePerk, std::string, std::string>> perks;  // per reward: perk, parameter, amount text
        std::string clubLabel;
    };
    const Case cases[] = {
        {"in a club with a premium pass", true, true, 5,
         {{CratePerk::Assets, "25", ""}, {CratePerk::None, "", ""}, {CratePerk::Bucks, "5", ""}, {CratePerk::Reputation, "10", "+1,100"},
          {CratePerk::None, "", ""}},
         "1,500"},
        {"in a club without a pass or a chance", true, false, 0,
         {{CratePerk::Assets, "25", ""}, {CratePerk::None, "", ""}, {CratePerk::None, "", ""}, {CratePerk::None, "", ""},
          {CratePerk::None, "", ""}},
         "1,500"},
        {"outside a club", false, true, 5,
         {{CratePerk::Assets, "25", ""}, {CratePerk::None, "", ""}, {CratePerk::None, "", ""}, {CratePerk::None, "", ""},
          {CratePerk::None, "", ""}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The multiplier is a percentage of the normal drop, so 125 appears on the assets perk as
        // 125 - 100 = 25.
        divisionMultiplier = 125;
        // Capturing the case by reference holds because the array of cases outlives every use of
        // the view in this test.
        moreServices = [&c](OpenCrateServices& s) {
            s.cardExists = [](const std::string& id) { return id == "wing"; };
            s.inClub = [&c] { return c.inClub; };
            s.clubBonusCrateBucksMultiplier = [] { return int64_t{1500}; };
            s.increasedBucksDropChance = [&c] { return c.chance; };
            s.premiumPitPassReputation = [&c]() -> std::optional<OpenCrateServices::PitPassReputation> {
                if (!c.premiumPass) return std::nullopt;
                // The 10 is the parameter the perk shows, while the function gives the extra
                // amount: 1000 / 10 = 100, so the card reads 1000 + 100 as "+1,100".
                return OpenCrateServices::PitPassReputation{10, [](int64_t amount) { return amount / 10; }};
            };
        };
        Make();
        // The previous case ended with a card showing; without this the first tap would send hide
        // events to a new view that has shown nothing.
        cardOnScreen = false;
        // No legendary is among these, so the cards come up in the order written and the perks can
        // be matched by index.
        view->RefreshData({{{R(T::CarPart, "wing"), R(T::Driver, "unknown-driver"), R(T::HardCurrency, "", 30), R(T::Reputation, "", 1000),
                             R(T::SoftCurrency, "", 50)},
                            CrateType::Gold}});
        EXPECT_EQ(view->ClubBucksMultiplierText(), c.clubLabel);
        for (std::size_t i = 0; i < c.perks.size(); ++i) {
            Tap();
            EXPECT_EQ(view->ShownPerk(), std::get<0>(c.perks[i])) << i;
            EXPECT_EQ(view->PerkParameter(), std::get<1>(c.perks[i])) << i;
            EXPECT_EQ(view->PerkAmountText(), std::get<2>(c.perks[i])) << i;
        }
    }
}

}  // namespace
}  // namespace pitlune
