/*
 * Opens the boost, commentary, feedback and emote pages of the debug panel over a local race and
 * checks what they draw and what their buttons set off. The fixture starts the race in the mode a
 * test needs, and Add then builds a section, keeps it alive and opens its page. Commentary is an
 * object of the fixture handed over through the services, so tests fill it directly and read back
 * what plays.
 */
#include "debug/race/DebugRaceSections.h"
#include "debug/race/tests/RaceDebugStand.h"
#include "net/realtime/race/DebugSetBotStatBuff.h"
#include "sim/race/BoostRaceData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::testing {
namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(BoostEffectTextTest, PercentIsTheFloatProductInShortestForm) {
    // The percentage is computed in float: 0.05f times 100 gives a clean 5, while the same product
    // in double would show the error of the float. Negative zero compares equal to zero and so
    // gets the plus sign.
    const std::pair<float, const char*> cases[] = {{0.05f, "+5%"},  {-0.1f, "-10%"}, {0.0f, "+0%"},
                                                   {0.125f, "+12.5%"}, {1.0f, "+100%"}, {-0.0f, "+0%"}};
    for (const auto& [value, suffix] : cases)
        EXPECT_EQ(BoostEffectLine("SpeedModifier", value), std::string("SpeedModifier - Effect = ") + suffix) << value;
}

// The race sections over a local race in its race mode.
class RaceSectionsTest : public ::testing::Test {
protected:
    void StartRace(RaceMode mode = RaceMode::Race) {
        // Qualifying would normally finish by itself; it is held open only when the test wants to
        // stop there.
        race.Stand.AutoFinishQualifying = mode != RaceMode::Qualifying;
        race.Start();
        ASSERT_TRUE(race.StepUntilMode(mode));
    }
    template <typename Section>
    Section& Add(const std::string& title) {
        auto section = std::make_unique<Section>(panel.Gui, Services());
        section->Start();
        Section& ref = *section;
        // Moving the pointer into the list leaves the section itself where it is, so the returned
        // reference stays valid when more sections are added.
        sections.push_back(std::move(section));
        EXPECT_TRUE(panel.Open(title));
        return ref;
    }
    DebugRaceServices Services() {
        DebugRaceServices s = race.Services();
        s.commentary = [this] { return &commentary; };
        // Only the first four characters go into the name, so "abcd-1234" is shown as "Card abcd".
        s.boostName = [](const std::string& guid) { return "Card " + guid.substr(0, 4); };
        return s;
    }
    QZSimulation::ClientRace& Client() { return *race.Stand.Client; }

    LocalRaceDebugStand race;
    PanelDriver panel;
    EventRouter router;
    // Takes the router's address, so the router is declared before it.
    QZSimulation::Commentary commentary{&router};
    std::vector<std::unique_ptr<DebugSectionBehaviour>> sections;
};

TEST_F(RaceSectionsTest, BoostEffectsNameEachCarsBoostAndItsModifiers) {
    StartRace();
    auto* player = Client().Cars.GetLocalPlayerCar(0);
    // The arguments after the id are the active flag, 3 owned and 1 used, which the page shows as
    // 2 uses left. Adding ten makes 13 owned and 12 left.
    player->Boost = std::make_shared<BoostRaceData>("abcd-1234", true, 3, 1);
    player->Boost->SpeedModifier = 0.05f;
    player->Boost->BlockModifier = -0.1f;
    // This boost is not active, so the page names it None although the car carries one.
    Client().Cars.GetLocalPlayerCar(1)->Boost = std::make_shared<BoostRaceData>("ffff-0000", false, 1, 0);
    ASSERT_TRUE(Client().HasRival());
    auto* rival = Client().Cars.GetRivalCar(0);
    // The id itself holds the strength of a bot's buff: 0.25 is encoded here and read back as 25%
    // in the label.
    rival->Boost = std::make_shared<BoostRaceData>(BoostRaceData::BotStatBuffGUID(0.25f), true, 1, 0);
    Add<DebugRaceBoostEffects>("Boost Effects");
    const auto labels = panel.Labels();
    for (const char* line :
         {"Player Car: 0, Boost Equipped: Card abcd", "SpeedModifier - Effect = +5%", "BlockingModifier - Effect = -10%",
          "DrsModifier - Effect = +0%", "Is active: True", "Player Car: 1, Boost Equipped: None", "Is active: False",
          "Rival Car: 0, Boost Equipped: BotStatBuff, Global Buff {25%}", "Uses left: 2", "Used so far: 1"})
        EXPECT_TRUE(Contains(labels, line)) << line;
    ASSERT_TRUE(panel.Press("Add 10 uses"));
    EXPECT_EQ(player->Boost->Owned, 13);
    EXPECT_TRUE(Contains(panel.Labels(), "Uses left: 12"));
}

TEST_F(RaceSectionsTest, TheBotStatBuffRowFollowsTheRivalsDriver) {
    StartRace();
    Add<DebugRaceBoostEffects>("Boost Effects");
    ASSERT_TRUE(Client().OpponentIsBot);  // the sample race's rival is a bot
    const auto labels = panel.Labels();
    EXPECT_TRUE(Contains(labels, "Force set bot stat buff")) << ::testing::PrintToString(labels);
    ASSERT_TRUE(panel.Press("25%"));
    const auto sent = race.Tap->All<QZSimulation::Messages::DebugSetBotStatBuff>();
    ASSERT_EQ(sent.size(), 1u);
    // The message carries whole percent, not the fraction that the boost id is made from.
    EXPECT_EQ(sent[0]->BotStatBuff, 25);
    // The section asks for this flag when it draws, so the row disappears on the next pass without
    // rebuilding anything.
    Client().OpponentIsBot = false;  // a human rival
    EXPECT_FALSE(Contains(panel.Labels(), "Force set bot stat buff"));
}

TEST_F(RaceSectionsTest, QualifyingIsNoRaceForBoostsCommentaryAndFeedbackButEmotesShow) {
    StartRace(RaceMode::Qualifying);
    // Gives the commentary page something it could list, so that a lone label proves the mode
    // check and not an empty list.
    commentary.Comments.push_back(std::make_shared<QZSimulation::CommentaryComment>());
    struct Case {
        const char* title;
        const char* label;
    };
    Add<DebugRaceBoostEffects>("Boost Effects");
    // The comparison covers the whole list of labels, so no boost lines may appear next to the
    // notice.
    EXPECT_EQ(panel.Labels(), std::vector<std::string>{"No race in progress, RaceMode = Qualifying"});
    ASSERT_TRUE(panel.Press("Boost Effects"));  // back to the grid
    for (const Case c : {Case{"Commentary", "No race in progress"}, Case{"Feedback", "No race in progress"}}) {
        if (std::string(c.title) == "Commentary") {
            Add<DebugCommentary>(c.title);
        } else {
            Add<DebugFeedback>(c.title);
        }
        EXPECT_EQ(panel.Labels(), std::vector<std::string>{c.label}) << c.title;
        ASSERT_TRUE(panel.Press(c.title));
    }
    Add<DebugEmotes>("Emotes");
    EXPECT_TRUE(panel.Shows("EmojiSmiley"));
}

TEST_F(RaceSectionsTest, CommentaryAndFeedbackButtonsReachTheRacesCommentary) {
    StartRace();
    // The commentary needs its race and a visible race screen before it will play a comment.
    commentary.SetRace(&Client());
    commentary.isRaceScreenShown = [] { return true; };
    for (const auto id : {ECommentId::FinalLap, ECommentId::Overtake}) {
        auto comment = std::make_shared<QZSimulation::CommentaryComment>();
        comment->CommentId = id;
        comment->Message = std::string(EnumName(id));
        commentary.Comments.push_back(comment);
    }
    commentary.Comments.push_back(nullptr);  // an empty designer entry
    Add<DebugCommentary>("Commentary");
    const auto buttons = panel.Buttons();
    EXPECT_TRUE(Contains(buttons, "FinalLap"));
    EXPECT_TRUE(Contains(buttons, "Overtake"));
    ASSERT_TRUE(panel.Press("Overtake"));
    ASSERT_NE(commentary.CurrentComment, nullptr);
    EXPECT_EQ(commentary.CurrentComment->CommentId, ECommentId::Overtake);
    // Playing a comment also closes the panel, which leaves the race screen free to show it.
    EXPECT_FALSE(panel.Panel->IsVisible());
}

TEST_F(RaceSectionsTest, FeedbackRowsPlayForTheirDriverWhenTheRulesAllow) {
    StartRace();
    commentary.SetRace(&Client());
    auto feedback = std::make_shared<QZSimulation::DriverFeedback>();
    feedback->FeedbackId = EFeedbackId::RainWarning;
    feedback->Message = "feedback_rain_warning";
    // Both lap limits are lifted, so the minimum race time is the rule left to refuse the first
    // press.
    feedback->CanAppearOnFirstLap = feedback->CanAppearOnFinalLap = true;
    commentary.isRaceScreenShown = [] { return true; };
    commentary.StartRace();
    commentary.Feedback.push_back(feedback);
    Add<DebugFeedback>("Feedback");
    EXPECT_TRUE(Contains(panel.Labels(), "RainWarning"));
    // The caption counts drivers from one and the commentary from zero, so "Driver 2" is looked up
    // as 1.
    ASSERT_TRUE(panel.Press("Driver 2"));
    // Too early in the race: the feedback's own rule refuses it.
    EXPECT_EQ(commentary.CurrentFeedback(1), nullptr);
    // Runs the race past the minimum time; the next assertion makes sure that the steps were
    // enough. The same press must then play.
    race.Steps(400);
    ASSERT_GT(Client().RaceTime, QZSimulation::Commentary::k_minimumRaceTime);
    ASSERT_TRUE(panel.Open("Feedback"));
    ASSERT_TRUE(panel.Press("Driver 2"));
    ASSERT_NE(commentary.CurrentFeedback(1), nullptr);
    EXPECT_EQ(commentary.CurrentFeedback(1)->FeedbackId, EFeedbackId::RainWarning);
    EXPECT_EQ(commentary.CurrentFeedback(0), nullptr);
}

TEST_F(RaceSectionsTest, EmoteButtonsQueueOnTheRivalsDisplayInCodeOrder) {
    StartRace();
    std::vector<QZClient::Emotes::EmoteCode> shown;
    // Collects the emotes that the rival's display starts to show; the hide callback has nothing
    // to do here.
    Client().GetEmoteManager().RegisterEmoteActionsRival([&shown](auto code) { shown.push_back(code); }, [] {});
    Add<DebugEmotes>("Emotes");
    const auto buttons = panel.Buttons();
    const std::vector<std::string> expected{"EmojiSmiley",     "EmojiLaugh",      "EmojiAngry",     "EmojiCry",
                                            "EmojiPoop",       "MessageGoodLuck", "MessageWellDone", "MessageThanks",
                                            "MessageBadLuck",  "MessageGreatRace", "MessageGoGoGo"};
    // The list also holds the panel's own buttons, so the search finds the first emote and the
    // eleven from there on are compared in order.
    const auto first = std::find(buttons.begin(), buttons.end(), "EmojiSmiley");
    ASSERT_NE(first, buttons.end());
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + 11, buttons.end())), expected);
    // An emote is either still waiting or already shown, and updating the controllers can move it
    // from one to the other. Their sum rises by exactly one per press in both cases.
    const size_t before = Client().GetEmoteManager().RivalEmotes().Waiting() + shown.size();
    ASSERT_TRUE(panel.Press("MessageThanks"));
    Client().GetEmoteManager().UpdateControllers(0.1f);
    EXPECT_EQ(Client().GetEmoteManager().RivalEmotes().Waiting() + shown.size(), before + 1);
    // The emote is played on this client only, as if the rival had sent it, so nothing may go out
    // to the host.
    EXPECT_EQ(race.Tap->Count(QZSimulation::QZMessageTypes::SendEmote), 0);
}

}  // namespace
}  // namespace pitlune::testing
