// The main screens' navigation, the bottom bar's swipes and tabs, and the session state.
#include "app/game/UiSessionState.h"
#include "features/home/navigation/BottomBarRules.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pitlune {
namespace {

// Drives the main screens' manager, the fresh session state and the bottom bar rules with
// in-memory inputs and checks what they decide. The manager tests hand over callbacks that answer
// its questions from plain fields and collect its moves, exits and store shows in vectors, so a
// test sets the fields, makes a request and counts the outcomes. Two tests leave callbacks empty
// and listen on the global event router instead. The bar tests build a five-tab bar and a context
// that permits swiping, then feed press and release samples or fill the inputs of the tab
// decisions.
struct Recorder {
    // Read through a callback at the time of the question, so a test may set it before or after
    // the manager is built.
    ScreenNames current = ScreenNames::HomeScreen;
    std::vector<EventPayloadGoToScreen> goTos;
    std::vector<ScreenNames> exits;
    std::vector<std::pair<StoreSection, int32_t>> storeShows;
    // The defaults describe a club member with no results, no exhibition and no changes pending; a
    // test raises just the flags it needs.
    bool inClub = true, resultsReady = false, exhibitionRunning = false, leaderboardReady = false;
    bool repDiff = false, leaderboardChanged = false;

    // Each callback captures this, so the Recorder has to stay at its address and outlive the
    // manager holding the services. Declaring it first in a test gives that order, as locals are
    // destroyed in reverse.
    MainScreensServices Services() {
        MainScreensServices s;
        s.CurrentScreen = [this] { return current; };
        s.RouteGoToScreen = [this](const EventPayloadGoToScreen& p) { goTos.push_back(p); };
        s.RouteExitCarCustomisation = [this](ScreenNames d, const EventParameter&) { exits.push_back(d); };
        // Keeps the section and offer only; scroll mode and web store data are not recorded here.
        s.ShowOpenStore = [this](const UIStoreScreenData& d) { storeShows.emplace_back(d.m_section, d.m_offerIndex); };
        s.IsInClub = [this] { return inClub; };
        s.HasExhibitionResultsReady = [this] { return resultsReady; };
        s.IsExhibitionRunning = [this] { return exhibitionRunning; };
        s.IsClubLeaderboardReady = [this] { return leaderboardReady; };
        // Answers in two ways at once: the return value says whether there is a difference, and
        // out receives the members concerned. With repDiff set exactly one entry is added, which
        // is the count the clubs table checks in the payload.
        s.IsAnyRepDiff = [this](std::vector<std::any>& out) {
            if (repDiff) out.emplace_back(std::string("member-1"));
            return repDiff;
        };
        s.HasClubLeaderboardDataChanged = [this] { return leaderboardChanged; };
        return s;
    }
};

// One request ends in exactly one of three outcomes, chosen by the screen being left: the car
// customisation screen gets an exit, an open store gets a show, and the others here get a plain
// move.
TEST(MainScreensStateManager, ChangeScreenToByCurrentScreen) {
    struct Case { ScreenNames current; bool storePayload; size_t goTos, exits, shows; };
    // The customisation screen appears with and without a store request because its exit must not
    // depend on the destination. From the store, a store request gives 0 moves, 0 exits and 1
    // show.
    const Case cases[] = {
        {ScreenNames::HomeScreen, true, 1, 0, 0},
        {ScreenNames::CarCustomisationScreen, true, 0, 1, 0},
        {ScreenNames::CarCustomisationScreen, false, 0, 1, 0},
        {ScreenNames::StoreScreen, true, 0, 0, 1},
        {ScreenNames::CardsScreen, false, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // A new Recorder for each row keeps the counts at zero before the request.
        Recorder r;
        r.current = c.current;
        MainScreensStateManager manager(r.Services());
        if (c.storePayload) {
            manager.GoToStoreScreen({}, StoreSection::Crates, 3, StoreScrollMode::Scroll);
        } else {
            manager.GoToHomeScreen();
        }
        EXPECT_EQ(r.goTos.size(), c.goTos) << static_cast<int>(c.current);
        EXPECT_EQ(r.exits.size(), c.exits);
        EXPECT_EQ(r.storeShows.size(), c.shows);
        // Guards the index: the other rows leave storeShows empty, and a failed EXPECT above does
        // not stop the test.
        if (c.shows == 1) {
            EXPECT_EQ(r.storeShows[0], std::make_pair(StoreSection::Crates, 3));
        }
        if (c.goTos == 1) {
            EXPECT_TRUE(r.goTos[0].IsForward());
        }
    }
}

TEST(MainScreensStateManager, StorePayloadTravelsWithTheMove) {
    Recorder r;
    MainScreensStateManager manager(r.Services());
    store::FreeGiftMetadata gift;
    gift.IsFreeGiftClaimed = true;
    gift.NewUnlockTime = base::DateTime(2030, 1, 2, 3, 4, 5);
    // The two flags differ on purpose, so a swap of panel and button on the way to the payload
    // would fail the checks below.
    manager.GoToStoreScreen({true, false, gift}, StoreSection::SpecialOffer, 2, StoreScrollMode::JumpToPosition);
    ASSERT_EQ(r.goTos.size(), 1u);
    EXPECT_EQ(r.goTos[0].Target(), ScreenNames::StoreScreen);
    const auto data = PayloadRecord<UIStoreScreenData>(r.goTos[0].Payload());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_section, StoreSection::SpecialOffer);
    EXPECT_EQ(data->m_offerIndex, 2);
    EXPECT_TRUE(data->m_webStoreData.FreeGiftPanelUIVisible);
    EXPECT_FALSE(data->m_webStoreData.FreeGiftButtonUIVisible);
    EXPECT_TRUE(data->m_webStoreData.FreeGiftMetadata.IsFreeGiftClaimed);
    EXPECT_EQ(data->m_webStoreData.FreeGiftMetadata.NewUnlockTime, gift.NewUnlockTime);
}

// The same request again goes with the record the store screen already holds; any difference
// makes a new record and leaves the earlier one (still held by the screen) as it was.
TEST(MainScreensStateManager, AStoreRequestAsTheLastGoesWithItsRecordAnotherMakesItsOwn) {
    Recorder r;
    MainScreensStateManager manager(r.Services());
    store::FreeGiftMetadata gift;
    gift.TodayRefreshTime = base::DateTime(2030, 1, 2, 0, 0, 0);
    const WebStoreData web{true, false, gift};
    store::FreeGiftMetadata laterGift = gift;
    // Differs from the first gift in one field alone, a day later, which shows that the comparison
    // reaches into the nested gift data.
    laterGift.TodayRefreshTime = base::DateTime(2030, 1, 3, 0, 0, 0);
    manager.GoToStoreScreen(web, StoreSection::None, -1, StoreScrollMode::JumpToPosition);
    manager.GoToStoreScreen(web, StoreSection::None, -1, StoreScrollMode::JumpToPosition);
    manager.GoToStoreScreen(web, StoreSection::Crates, -1, StoreScrollMode::Scroll);
    manager.GoToStoreScreen({true, false, laterGift}, StoreSection::Crates, -1, StoreScrollMode::Scroll);
    // From here the requests carry objectives data. std::any has no equality operator, so even the
    // identical request that follows cannot be matched with this one.
    manager.GoToStoreScreen({true, false, laterGift}, StoreSection::Crates, -1, StoreScrollMode::Scroll, std::any(7));
    manager.GoToStoreScreen({true, false, laterGift}, StoreSection::Crates, -1, StoreScrollMode::Scroll, std::any(7));
    ASSERT_EQ(r.goTos.size(), 6u);
    std::vector<std::shared_ptr<UIStoreScreenData>> records;
    for (const auto& move : r.goTos) records.push_back(PayloadRecord<UIStoreScreenData>(move.Payload()));
    // Shared pointers compare by address, so this checks that the very same record is reused, not
    // merely one with equal contents.
    EXPECT_EQ(records[1], records[0]);
    EXPECT_NE(records[2], records[1]);
    // Read after the later requests were made: the first record still says None, so the change to
    // Crates was not written into it.
    EXPECT_EQ(records[0]->m_section, StoreSection::None);
    EXPECT_EQ(records[2]->m_section, StoreSection::Crates);
    EXPECT_EQ(records[2]->m_scrollMode, StoreScrollMode::Scroll);
    EXPECT_NE(records[3], records[2]) << "a new free gift time is a new request";
    // Requests three and four differ only in this time, and each record keeps its own: January 2
    // here, January 3 in the next.
    EXPECT_EQ(records[2]->m_webStoreData.FreeGiftMetadata.TodayRefreshTime, gift.TodayRefreshTime);
    EXPECT_EQ(records[3]->m_webStoreData.FreeGiftMetadata.TodayRefreshTime, laterGift.TodayRefreshTime);
    // The objectives' data is never compared: each such request has its own record.
    EXPECT_NE(records[4], records[3]);
    EXPECT_NE(records[5], records[4]);
    EXPECT_EQ(std::any_cast<int>(records[5]->m_objectivesEventStoreData), 7);
}

// Without a hook of its own, a move to the open store routes the store's section event with the
// move's web store data, section and offer, always jumping; nothing navigates.
TEST(MainScreensStateManager, AMoveToTheOpenStoreRoutesItsSectionOnTheGlobalRouter) {
    Recorder r;
    r.current = ScreenNames::StoreScreen;
    MainScreensServices services = r.Services();
    // Clears this one hook and leaves the rest recording, so a wrong navigation would still show
    // up in goTos.
    services.ShowOpenStore = nullptr;
    MainScreensStateManager manager(std::move(services));
    // Declared outside the block because the handler holds a reference to it and must not outlive
    // it.
    std::vector<std::shared_ptr<UIStoreScreenData>> shown;
    {
        RouterSubscription subscription(EventRouter::Global(), EventRouter::Handler2([&shown](EventValue, const EventParameter& p) {
                                            shown.push_back(PayloadRecord<UIStoreScreenData>(p));
                                        }),
                                        {EventValue(kShowStoreSection)});
        store::FreeGiftMetadata gift;
        gift.IsFreeGiftClaimed = true;
        // Asks for Scroll so that the jump expected below cannot simply be the requested mode
        // passed through. The event has to arrive during this call, as nothing is pumped between
        // it and the checks.
        manager.GoToStoreScreen({false, true, gift}, StoreSection::SoftCurrency, 4, StoreScrollMode::Scroll);
    }
    EXPECT_TRUE(r.goTos.empty());
    ASSERT_EQ(shown.size(), 1u);
    // A payload of another type would leave a null record here, so this stops the test before the
    // dereferences.
    ASSERT_TRUE(shown[0]);
    EXPECT_EQ(shown[0]->m_section, StoreSection::SoftCurrency);
    EXPECT_EQ(shown[0]->m_offerIndex, 4);
    EXPECT_EQ(shown[0]->m_scrollMode, StoreScrollMode::JumpToPosition);
    EXPECT_TRUE(shown[0]->m_webStoreData.FreeGiftButtonUIVisible);
    EXPECT_FALSE(shown[0]->m_webStoreData.FreeGiftPanelUIVisible);
    EXPECT_TRUE(shown[0]->m_webStoreData.FreeGiftMetadata.IsFreeGiftClaimed);
}

// The questions have a fixed precedence: club membership, then ready results, then a running
// exhibition whose leaderboard is ready and shows some change, and otherwise the club screen.
TEST(MainScreensStateManager, ClubsDestinationTable) {
    struct Case { bool inClub, results, running, ready, repDiff, changed; ScreenNames want; bool payload; };
    // Each row keeps later flags raised to prove that an earlier one wins. In the third row a
    // reputation difference yields the activity screen with its members; in the fourth only the
    // leaderboard changed, so the same screen comes without a payload. The last two rows have both
    // changes but lack a ready leaderboard or a running exhibition, and fall back to the club
    // screen.
    const Case cases[] = {
        {false, true, true, true, true, true, ScreenNames::ClubJoinCreateScreen, false},
        {true, true, true, true, true, true, ScreenNames::ClubsExhibitionResultsScreen, false},
        {true, false, true, true, true, true, ScreenNames::ClubsActivityUpdateScreen, true},
        {true, false, true, true, false, true, ScreenNames::ClubsActivityUpdateScreen, false},
        {true, false, true, true, false, false, ScreenNames::ClubScreen, false},
        {true, false, true, false, true, true, ScreenNames::ClubScreen, false},
        {true, false, false, true, true, true, ScreenNames::ClubScreen, false},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.inClub = c.inClub;
        r.resultsReady = c.results;
        r.exhibitionRunning = c.running;
        r.leaderboardReady = c.ready;
        r.repDiff = c.repDiff;
        r.leaderboardChanged = c.changed;
        // The temporary manager lives until the end of this statement, so the move must be routed
        // before the call returns.
        MainScreensStateManager(r.Services()).GoToClubsScreen();
        ASSERT_EQ(r.goTos.size(), 1u);
        EXPECT_EQ(r.goTos[0].Target(), c.want);
        const auto data = PayloadRecord<ClubsActivityUpdateData>(r.goTos[0].Payload());
        EXPECT_EQ(static_cast<bool>(data), c.payload);
        if (data) {
            // The single member is the one the Recorder's callback adds when repDiff is set.
            EXPECT_EQ(data->m_changedMembers.size(), 1u);
        }
    }
}

// With no services at all the moves still happen: each goes to the global router as the screen
// manager's go-to-screen event, forward, with its payload; an empty club query reads as "not in
// a club".
TEST(MainScreensStateManager, EmptyServicesRouteTheirMovesOnTheGlobalRouter) {
    MainScreensStateManager manager({});
    std::vector<EventPayloadGoToScreen> moves;
    {
        RouterSubscription subscription(EventRouter::Global(), EventRouter::Handler2([&moves](EventValue, const EventParameter& p) {
                                            // The pointer form of any_cast gives null on another
                                            // type instead of throwing, so an event with a
                                            // different payload would be skipped and the count
                                            // below would fail.
                                            if (const auto* move = std::any_cast<EventPayloadGoToScreen>(&p)) moves.push_back(*move);
                                        }),
                                        {EventValue(QuarnUIEventCode::GoToScreen)});
        manager.GoToClubsScreen();
        manager.GoToCardsScreen();
    }
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].Target(), ScreenNames::ClubJoinCreateScreen);
    EXPECT_EQ(moves[1].Target(), ScreenNames::CardsScreen);
    EXPECT_TRUE(PayloadRecord<UICardScreenData>(moves[1].Payload())) << "the cards screen's data travels with the move";
    for (const auto& move : moves) EXPECT_TRUE(move.IsForward());
}

TEST(UiSessionState, FreshStateStartsFromTheBoot) {
    UiSessionState state;
    EXPECT_TRUE(state.UiTopBarState.m_fromBoot);
    EXPECT_EQ(state.UiCratesSlotStateManager, nullptr) << "the slots' memory starts with the session's first home screen";
    EXPECT_EQ(state.UiLegacyPointsState().PreviousBalance, 0);
    EXPECT_EQ(state.UiLegacyPointsState().CurrentBalance, 0);
}

// Home, cards, store, clubs, objectives, as the designers lay the bar out.
std::vector<BottomBarItem> Bar(bool objectivesLast = true) {
    // The position in this list is the index the swipe tests expect, 0 for Home to 4 for
    // Objectives. Clubs lists two screens, so either one selects index 3.
    std::vector<BottomBarItem> items = {
        {BottomBarTab::Home, {ScreenNames::HomeScreen}, false, "Home"},
        {BottomBarTab::Cards, {ScreenNames::CardsScreen}, false, "Cards"},
        {BottomBarTab::Store, {ScreenNames::StoreScreen}, false, "Store"},
        {BottomBarTab::Clubs, {ScreenNames::ClubScreen, ScreenNames::ClubJoinCreateScreen}, false, "Clubs"},
        {BottomBarTab::Objectives, {ScreenNames::ObjectivesScreen}, false, "Objectives"},
    };
    // Rotating the reversed range by one brings the last item to the front: Objectives, Home,
    // Cards, Store, Clubs. Home then sits at index 1.
    if (!objectivesLast) std::rotate(items.rbegin(), items.rbegin() + 1, items.rend());
    return items;
}

// Nothing set here stands in the way of a swipe, so a test can withdraw one permission and put a
// refused swipe down to it.
BottomBarSwipeContext OpenContext() {
    BottomBarSwipeContext c;
    c.ObjectivesActive = true;
    c.ClubsEnabled = true;
    c.ClubsOpenedFirstTime = true;
    c.ScreenWidth = 1080.0f;
    return c;
}

// A whole gesture in two samples, press at (500, 300) and release at the offset. The tab is
// decided on release, so the first result is dropped. A negative dx is a drag to the left and
// leads to a higher index.
std::optional<int32_t> Swipe(BottomBarNavigator& bar, float dx, float dy, const BottomBarSwipeContext& c) {
    bar.UpdateSwipe({true, false, 500.0f, 300.0f}, c);
    return bar.UpdateSwipe({false, true, 500.0f + dx, 300.0f + dy}, c);
}

TEST(BottomBar, SwipeMeasuredInScreenPixels) {
    struct Case { float dx, dy; std::optional<int32_t> want; };
    // With a width of 1080, 0.4 is 432 px and counts, while 0.2 is 216 px and does not. The
    // vertical limit applies upwards only: 60 px up cancels, yet 400 px down passes.
    const Case cases[] = {
        {-0.4f * 1080.0f, 10.0f, 2},    // 40 % of the width, 10 px up: one tab right
        {-0.4f * 1080.0f, 60.0f, std::nullopt},  // 60 px up is a scroll
        {-0.4f * 1080.0f, -400.0f, 2},  // a long downward drag still swipes
        {0.4f * 1080.0f, 0.0f, 0},      // towards the right: one tab left
        {-0.2f * 1080.0f, 0.0f, std::nullopt},  // too short
    };
    for (const auto& c : cases) {
        // Cards is index 1, with a neighbour on both sides, so 2 and 0 are the possible targets. A
        // new navigator per row keeps one gesture from affecting the next.
        BottomBarNavigator bar(Bar(), ScreenNames::CardsScreen);
        EXPECT_EQ(Swipe(bar, c.dx, c.dy, OpenContext()), c.want) << c.dx << "," << c.dy;
    }
}

TEST(BottomBar, LockedClubsAndInactiveObjectives) {
    auto context = OpenContext();
    context.ClubsOpenedFirstTime = false;
    BottomBarNavigator fromStore(Bar(), ScreenNames::StoreScreen);
    // 600 px is about 56 % of the width, far enough to swipe, so the refusal comes from the clubs
    // tab at index 3 alone.
    EXPECT_EQ(Swipe(fromStore, -600.0f, 0.0f, context), std::nullopt);

    // Starts again from the open context so that only ClubsEnabled is off; either condition by
    // itself is enough to refuse.
    context = OpenContext();
    context.ClubsEnabled = false;
    BottomBarNavigator fromStoreDisabled(Bar(), ScreenNames::StoreScreen);
    EXPECT_EQ(Swipe(fromStoreDisabled, -600.0f, 0.0f, context), std::nullopt);

    // Swiping right onto a locked clubs tab has no check: the tab's click shows the tooltip.
    context.ClubsOpenedFirstTime = false;
    BottomBarNavigator toClubs(Bar(), ScreenNames::ObjectivesScreen);
    EXPECT_EQ(Swipe(toClubs, 600.0f, 0.0f, context), 3);

    // Objectives in the middle of the bar are stepped over.
    context = OpenContext();
    context.ObjectivesActive = false;
    std::vector<BottomBarItem> middle = Bar();
    // Gives Home, Cards, Store, Objectives, Clubs, which puts the inactive tab between the store
    // at 2 and clubs at 4.
    std::swap(middle[3], middle[4]);
    BottomBarNavigator overObjectives(middle, ScreenNames::StoreScreen);
    EXPECT_EQ(Swipe(overObjectives, -600.0f, 0.0f, context), 4);
}

// Stepping over an inactive tab at the edge would leave the bar, so the swipe gives no target and
// the current tab stays.
TEST(BottomBar, InactiveObjectivesAtEitherEndAreNoSwipe) {
    auto context = OpenContext();
    context.ObjectivesActive = false;
    BottomBarNavigator last(Bar(true), ScreenNames::ClubScreen);
    EXPECT_EQ(Swipe(last, -600.0f, 0.0f, context), std::nullopt);
    EXPECT_EQ(last.CurrentIndex(), 3);
    BottomBarNavigator first(Bar(false), ScreenNames::HomeScreen);
    // Confirms that objectives really precede home; at index 0 the swipe would be refused for want
    // of any tab to the left, and the next check would prove nothing.
    ASSERT_EQ(first.CurrentIndex(), 1);
    EXPECT_EQ(Swipe(first, 600.0f, 0.0f, context), std::nullopt);
}

TEST(BottomBar, BlockedSwipesDropTheSwipeInProgress) {
    BottomBarNavigator bar(Bar(), ScreenNames::CardsScreen);
    auto context = OpenContext();
    bar.UpdateSwipe({true, false, 500.0f, 300.0f}, context);
    context.PopupOpen = true;
    // The popup opens in mid-drag, and this update discards the remembered press rather than
    // pausing it.
    EXPECT_EQ(bar.UpdateSwipe({false, false, 0.0f, 300.0f}, context), std::nullopt);
    EXPECT_FALSE(bar.IsSwiping());
    context.PopupOpen = false;
    // The release lies 500 px left of the press, about 46 % of the width, which would count if the
    // press were still remembered. Closing the popup must not revive the gesture.
    EXPECT_EQ(bar.UpdateSwipe({false, true, 0.0f, 300.0f}, context), std::nullopt);

    auto items = Bar();
    // The blocker is the tab being left, not the one swiped to.
    items[1].IsSwipeBlocker = true;
    BottomBarNavigator blocked(items, ScreenNames::CardsScreen);
    EXPECT_EQ(Swipe(blocked, -600.0f, 0.0f, OpenContext()), std::nullopt);
}

TEST(BottomBar, CurrentTabFollowsTheScreen) {
    BottomBarNavigator bar(Bar(), ScreenNames::HomeScreen);
    EXPECT_EQ(bar.CurrentIndex(), 0);
    // The result tells whether the current tab changed: true for the first move from home to
    // clubs, false when the same screen is reported again.
    EXPECT_TRUE(bar.OnScreen(ScreenNames::ClubJoinCreateScreen));
    EXPECT_FALSE(bar.OnScreen(ScreenNames::ClubJoinCreateScreen));
    EXPECT_EQ(bar.CurrentIndex(), 3);
    // A tab cannot be pressed while one of its own screens is showing; the home tab still can.
    EXPECT_FALSE(bar.IsInteractable(3, ScreenNames::ClubJoinCreateScreen));
    EXPECT_TRUE(bar.IsInteractable(0, ScreenNames::ClubJoinCreateScreen));
}

TEST(BottomBar, StoreTabShowsOneNotificationByPriority) {
    struct Case { bool running, newCards, trade, freeCrate; bool wantNew, wantTrade, wantFree; };
    // New cards win over a trade, and a trade over a free crate. The last row raises all three
    // while the first-run flow is running, and none is shown.
    const Case cases[] = {
        {false, true, true, true, true, false, false},
        {false, false, true, true, false, true, false},
        {false, false, false, true, false, false, true},
        {true, true, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        StoreTabInputs in;
        in.FtueRunning = c.running;
        in.NewCardsInStore = c.newCards;
        in.TradeTimeReached = c.trade;
        // One column feeds both trade conditions, so the table covers them only together, both met
        // or both unmet.
        in.HasMaxedCardToTrade = c.trade;
        in.FreeCrateAvailable = c.freeCrate;
        // Holds the animation's last known visibility, which the decision compares with and
        // updates. It starts false while a crate is available in every row, so a change to true is
        // due unless the first-run flow holds it back.
        bool visible = false;
        const auto out = DecideStoreTab(in, visible);
        EXPECT_EQ(out.NewCards, c.wantNew);
        EXPECT_EQ(out.MaxTrade, c.wantTrade);
        EXPECT_EQ(out.FreeCrate, c.wantFree);
        // The free-crate animation follows availability even under another notification, but
        // stays as it is while the first-run flow runs.
        EXPECT_EQ(out.FreeCrateAnimatorVisible.has_value(), !c.running);
    }
    StoreTabInputs onStore;
    onStore.FreeCrateAvailable = true;
    onStore.CurrentScreenIsStore = true;
    bool visible = true;
    // The store being open hides the animation although a crate is available: true becomes false
    // and the change is reported.
    EXPECT_EQ(DecideStoreTab(onStore, visible).FreeCrateAnimatorVisible, false);
    // The same inputs now report nothing, because the call before already left visible at false.
    // The two calls have to run in this order.
    EXPECT_FALSE(DecideStoreTab(onStore, visible).FreeCrateAnimatorVisible.has_value());
}

TEST(BottomBar, ClubsTabLook) {
    // The inputs build up from step to step, so each check depends on the flags set before it.
    ClubsTabInputs in;
    in.ClubsEnabled = true;
    EXPECT_TRUE(DecideClubsTab(in).PadlockVisible);
    in.ReachedLeagueRequirement = true;
    in.PadlockAnimationFinished = true;
    EXPECT_FALSE(DecideClubsTab(in).PadlockVisible);
    // Takes back the finished animation to show that having opened clubs once removes the padlock
    // on its own.
    in.PadlockAnimationFinished = false;
    in.ClubsOpenedFirstTime = true;
    EXPECT_FALSE(DecideClubsTab(in).PadlockVisible);
    // Membership swaps the plain icon for the club's badge; the two are not shown together.
    in.InClub = true;
    EXPECT_TRUE(DecideClubsTab(in).ClubBadgeVisible);
    EXPECT_FALSE(DecideClubsTab(in).IconVisible);
}

}  // namespace
}  // namespace pitlune
