// The crawler's bookkeeping: what a tap's observation is (a dead end of which kind, or a way
// elsewhere), the breadth-first frontier with each state once, and the known-dead-ends list
// the program's crawl check tolerates.

#include "apps/pitlune-client/CrawlPlan.h"

#include <gtest/gtest.h>

namespace pitlune::client::crawl {
namespace {

Observation Still(const std::string& stack) {
    Observation o;
    o.stackBefore = o.stackAfter = stack;
    o.controlsBefore = o.controlsAfter = {"HomeScreen/RaceButton", "<back>"};
    return o;
}

std::vector<std::string> Kinds(const std::vector<DeadEnd>& ends) {
    std::vector<std::string> kinds;
    for (const DeadEnd& end : ends) kinds.emplace_back(DeadEndKindName(end.kind));
    return kinds;
}

TEST(CrawlPlanTest, ClassifiesEachTapByWhatItDid) {
    const std::string home = "HomeScreen > [TopBar]";
    struct Case {
        const char* name;
        Observation observation;
        std::vector<std::string> kinds;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing changed", Still(home), {"no-change"}});
    {
        Observation o = Still(home);
        o.visibleChange = true;  // a text changed: not a dead end, and no new state
        cases.push_back({"only a text changed", o, {}});
    }
    {
        Observation o = Still(home);
        o.stackAfter = "GameModeScreen";
        cases.push_back({"another screen", o, {}});
    }
    {
        Observation o = Still(home);
        o.controlsAfter = {"<back>"};  // a tab hid the controls: a new state
        cases.push_back({"other controls", o, {}});
    }
    {
        // The screen manager's line for a name it has no template of is a missing template, not a
        // plain error; the same error twice is one dead end; the tap changed nothing besides.
        Observation o = Still(home);
        o.errorLines = {"[QuarnScreenManager] no template for popup InboxHub (resource index 120)", "[Store] bad item",
                        "[Store] bad item"};
        cases.push_back({"missing template and an error", o, {"no-template", "error", "no-change"}});
    }
    {
        Observation o = Still(home);
        o.stackAfter = home + " > RewardPopup";
        o.unreadPayloads = {"RewardPopup was opened with a payload it does not read"};
        o.exceptionLines = {"NullReferenceException: reward"};
        o.settled = false;
        cases.push_back({"a popup with the wrong payload that never rests", o, {"unread-payload", "exception", "wait-past-limit"}});
    }
    {
        Observation o = Still(home);
        o.tapFailure = "'RaceButton' cannot be tapped: something else is at its place";
        cases.push_back({"a tap that did not land is not a no-change", o, {"tap-failed"}});
    }
    for (const Case& c : cases) {
        const std::vector<DeadEnd> ends = Classify({"HomeScreen/RaceButton"}, c.observation);
        EXPECT_EQ(Kinds(ends), c.kinds) << c.name;
        for (const DeadEnd& end : ends) EXPECT_EQ(end.chain, "HomeScreen/RaceButton") << c.name;
    }
}

TEST(CrawlPlanTest, FrontierQueuesEachStateOnceBreadthFirstWithinTheDepthNewNamesFirst) {
    Frontier frontier(2);
    EXPECT_TRUE(frontier.Reached({}, "home"));
    ASSERT_EQ(frontier.Next(), TapChain{});
    EXPECT_TRUE(frontier.Reached({"a"}, "modes"));
    EXPECT_TRUE(frontier.Reached({"b"}, "store"));
    EXPECT_FALSE(frontier.Reached({"c"}, "home"));  // back where it started: not again
    ASSERT_EQ(frontier.Next(), TapChain{"a"});
    EXPECT_TRUE(frontier.Reached({"a", "x"}, "series"));  // new, but at the depth: seen, not queued
    EXPECT_FALSE(frontier.Reached({"a", "y"}, "store"));
    EXPECT_EQ(frontier.Next(), TapChain{"b"});
    EXPECT_EQ(frontier.Next(), std::nullopt);
    EXPECT_EQ(frontier.States(), 4u);

    // A path that showed a name first goes ahead of those queued before it; each kind in turn.
    Frontier novel(3);
    novel.Reached({}, "home");
    ASSERT_EQ(novel.Next(), TapChain{});
    novel.Reached({"a"}, "settings");
    novel.Reached({"b"}, "hub", true);
    novel.Reached({"c"}, "profile");
    novel.Reached({"d"}, "store", true);
    EXPECT_EQ(novel.Pending(), 4u);
    EXPECT_EQ(novel.Next(), TapChain{"b"});
    novel.Reached({"b", "x"}, "asset", true);
    for (const TapChain& expected : std::vector<TapChain>{{"d"}, {"b", "x"}, {"a"}, {"c"}}) EXPECT_EQ(novel.Next(), expected);
    EXPECT_EQ(novel.Next(), std::nullopt);

    // A path that showed a name first goes on past the depth, as far as the novel depth; one
    // that showed none stops at the depth.
    Frontier flow(1, 3);
    flow.Reached({}, "home");
    ASSERT_EQ(flow.Next(), TapChain{});
    EXPECT_TRUE(flow.Reached({"a"}, "modes"));
    EXPECT_TRUE(flow.Reached({"b"}, "search", true));
    EXPECT_EQ(flow.Next(), TapChain{"b"});
    EXPECT_TRUE(flow.Reached({"b", "x"}, "qualifying", true));
    EXPECT_TRUE(flow.Reached({"b", "y"}, "store"));
    EXPECT_EQ(flow.Next(), (TapChain{"b", "x"}));
    EXPECT_TRUE(flow.Reached({"b", "x", "z"}, "race", true));
    EXPECT_EQ(flow.Next(), std::nullopt);
    EXPECT_EQ(flow.States(), 6u);

    // The depth counts the taps since a path last showed a name first: the controls of a screen
    // first shown deep in a flow are explored as the first screen's are, within the novel depth.
    // Taps made again on a pager on the way count from the path queued before them.
    Frontier deep(2, 5);
    deep.Reached({}, "home");
    ASSERT_EQ(deep.Next(), TapChain{});
    EXPECT_TRUE(deep.Reached({"modes"}, "modes", true));
    ASSERT_EQ(deep.Next(), TapChain{"modes"});
    EXPECT_TRUE(deep.Reached({"modes", "world"}, "world", true));
    ASSERT_EQ(deep.Next(), (TapChain{"modes", "world"}));
    EXPECT_TRUE(deep.Reached({"modes", "world", "select"}, "details"));  // one tap past the world: queued
    EXPECT_TRUE(deep.Reached({"modes", "world", "next", "next"}, "world2"));  // two past it: seen, not queued
    ASSERT_EQ(deep.Next(), (TapChain{"modes", "world", "select"}));
    EXPECT_TRUE(deep.Reached({"modes", "world", "select", "tab"}, "tab"));  // two past the world: not queued
    EXPECT_TRUE(deep.Reached({"modes", "world", "select", "start", "start"}, "cards", true));  // at the novel depth: not queued
    EXPECT_EQ(deep.Next(), std::nullopt);

    ReachedNames reached;
    EXPECT_EQ(reached.Add({"HomeScreen", "TopBar"}, {}), (std::vector<std::string>{"HomeScreen", "TopBar"}));
    EXPECT_EQ(reached.Add({"HomeScreen", "GameModeScreen"}, {"HomeScreen/RaceButton"}), std::vector<std::string>{"GameModeScreen"});
    EXPECT_EQ(reached.InOrder().back(), (std::pair<std::string, std::string>{"GameModeScreen", "HomeScreen/RaceButton"}));
    EXPECT_EQ(reached.InOrder().front().second, "(first screen)");
}

TEST(CrawlPlanTest, KnownListMatchesKindPathAndTheDetailsBeginning) {
    std::string error;
    const auto known = ReadKnownList("# today's dead ends\n"
                                     "no-template | HomeScreen/InboxButton | [QuarnScreenManager] no template for popup InboxHub  # no inbox template\n"
                                     "error | * | Store Item of type  # the fixture's store\n"
                                     "no-change | HomeScreen/List/Item#2 |\n"
                                     "no-change | */FAQButton |  # the help page, outside the game\n",
                                     error);
    ASSERT_TRUE(known) << error;
    ASSERT_EQ(known->size(), 4u);
    const auto isKnown = [&](DeadEndKind kind, const std::string& chain, const std::string& detail) {
        return IsKnown(*known, DeadEnd{kind, chain, detail});
    };
    EXPECT_TRUE(isKnown(DeadEndKind::NoTemplate, "HomeScreen/InboxButton", "[QuarnScreenManager] no template for popup InboxHub"));
    EXPECT_FALSE(isKnown(DeadEndKind::NoTemplate, "HomeScreen/StoreTab ; StoreScreen/InboxButton", "[QuarnScreenManager] no template for popup InboxHub"));
    EXPECT_FALSE(isKnown(DeadEndKind::ErrorLine, "HomeScreen/InboxButton", "[QuarnScreenManager] no template for popup InboxHub"));
    EXPECT_TRUE(isKnown(DeadEndKind::ErrorLine, "HomeScreen/StoreTab", "Store Item of type 50 was not parsed"));
    EXPECT_FALSE(isKnown(DeadEndKind::ErrorLine, "HomeScreen/StoreTab", "[Game] Store Item of type 50"));
    // A path's "#k" is no comment; an empty detail stands for any.
    EXPECT_TRUE(isKnown(DeadEndKind::NoChange, "HomeScreen/List/Item#2", "still HomeScreen"));
    EXPECT_TRUE(isKnown(DeadEndKind::NoChange, "HomeScreen/RaceButton ; GameModeScreen/FAQButton", "still GameModeScreen"));
    EXPECT_FALSE(isKnown(DeadEndKind::NoChange, "HomeScreen/FAQButton ; GameModeScreen/Back", "still GameModeScreen"));

    for (const char* bad : {"error | HomeScreen/StoreTab\n", "lost | * | x\n", " | * | x\n"}) {
        EXPECT_FALSE(ReadKnownList(bad, error)) << bad;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
    EXPECT_EQ(ReadExpectedNames("# must reach\nHomeScreen\n\n  GameModeScreen  # the race button\n"),
              (std::vector<std::string>{"HomeScreen", "GameModeScreen"}));
    // A tagged name belongs to the crawl of its tag only, wherever it stands in the file.
    const std::string tagged = "HomeScreen\nAgeGateScreen @age-gate  # the gate\nAgeGateConfirmPopup  @ age-gate\n"
                               "BasicAgeGateScreen @basic-age-gate\nStoreScreen\n";
    EXPECT_EQ(ReadExpectedNames(tagged), (std::vector<std::string>{"HomeScreen", "StoreScreen"}));
    EXPECT_EQ(ReadExpectedNames(tagged, "age-gate"), (std::vector<std::string>{"AgeGateScreen", "AgeGateConfirmPopup"}));
    EXPECT_EQ(ReadExpectedNames(tagged, "basic-age-gate"), (std::vector<std::string>{"BasicAgeGateScreen"}));
    EXPECT_TRUE(ReadExpectedNames(tagged, "other").empty());
}

}  // namespace
}  // namespace pitlune::client::crawl
