// Which advice and commentary lines the commentary admits, for how long, and whether they come
// back, against a client race in its race mode on the sample data.

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "race/live/Commentary.h"
#include "race/live/testing/LocalClientRace.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::ECommentId;
using pitlune::EFeedbackId;
using pitlune::EFeedbackReappearanceType;
using pitlune::ETyreType;
using pitlune::MultiplayerEventCode;

// Builds a rule that neither the first-lap nor the final-lap condition can refuse, so a refusal in
// a test comes from the condition under test. Duration and repeat interval stay at the defaults of
// DriverFeedback, and the tests count on these being 3 s and 7 s. The message must be something
// other than "None", because a rule with that text is turned away as undefined.
std::shared_ptr<DriverFeedback> Rule(EFeedbackId id, EFeedbackReappearanceType reappearance = EFeedbackReappearanceType::Always) {
    auto rule = std::make_shared<DriverFeedback>();
    rule->FeedbackId = id;
    rule->Reappearance = reappearance;
    rule->CanAppearOnFirstLap = true;
    rule->CanAppearOnFinalLap = true;
    rule->Message = "FEEDBACK_" + pitlune::ToString(id);
    return rule;
}

// Only the id and the priority are set, as these are what the tests look lines up by and compare.
// Priority is an unsigned byte, so values run from 0 to 255.
std::shared_ptr<CommentaryComment> Comment(ECommentId id, uint8_t priority) {
    auto comment = std::make_shared<CommentaryComment>();
    comment->CommentId = id;
    comment->Priority = priority;
    return comment;
}

// A race in its race mode, 12 s in, with the commentary on the race screen.
struct CommentaryStand {
    // The commentary takes the address of the stand's router, so stand has to be declared before
    // commentary. The flag and the log list are declared later still, but they are initialised
    // before this body runs, so the callbacks set here can use them.
    CommentaryStand() : commentary(&stand.Router) {
        stand.RunToRace();
        // Brings the race past its first ten seconds, during which advice is refused. Without this
        // the tests that don't set RaceTime themselves would see each PlayFeedback fail.
        stand.Deliver(stand.Tick(12.0f), 10);
        stand.Step();
        commentary.SetRace(stand.Race.get());
        // The flag is read at each call, so a test can leave or return to the race screen by
        // assigning onRaceScreen.
        commentary.isRaceScreenShown = [this] { return onRaceScreen; };
        commentary.log = [this](bool, std::string_view text) { logs.emplace_back(text); };
        commentary.StartRace();
        // Listening starts after the setup, so the counters hold only what the test itself causes.
        stand.Router.AddHandlerForValues(handler, {MultiplayerEventCode::ShowDriverFeedback,
                                                   MultiplayerEventCode::EndDriverFeedback,
                                                   MultiplayerEventCode::ShowCommentary});
    }
    // The router still knows the handler at this point, and handler is the first member to be
    // destroyed, being the last declared. It must therefore be removed here, with the same three
    // values it was added for, while both it and the router are alive.
    ~CommentaryStand() {
        stand.Router.RemoveHandlerForValues(handler, {MultiplayerEventCode::ShowDriverFeedback,
                                                      MultiplayerEventCode::EndDriverFeedback,
                                                      MultiplayerEventCode::ShowCommentary});
    }
    // Advances the commentary alone; the race is not stepped, so RaceTime stands still. Quarter
    // seconds are exact in binary, so no rounding builds up: Frames(3.25f) makes exactly 13
    // updates, one more than the 12 that add up to a 3 s duration.
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.25f) commentary.Update(0.25f);
    }

    LocalClientRace stand;
    Commentary commentary;
    bool onRaceScreen = true;
    std::vector<std::string> logs;
    int32_t shown = 0;
    int32_t ended = 0;
    std::vector<uint8_t> commentaryShown;
    // Counts advice events and keeps the priority of each commentary line announced. The lambda
    // holds this, so a stand must stay where it was built and not be copied or moved.
    pitlune::EventRouter::Handler2 handler{[this](pitlune::EventValue event, const pitlune::EventParameter& payload) {
        if (event.Number() == static_cast<int64_t>(MultiplayerEventCode::ShowDriverFeedback)) ++shown;
        if (event.Number() == static_cast<int64_t>(MultiplayerEventCode::EndDriverFeedback)) ++ended;
        if (event.Number() == static_cast<int64_t>(MultiplayerEventCode::ShowCommentary)) {
            // A ShowCommentary payload is a list whose first element is the comment. The reference
            // form of any_cast throws on another type, so a changed payload fails the test instead
            // of being skipped.
            const auto& pair = std::any_cast<const std::vector<std::any>&>(payload);
            commentaryShown.push_back(std::any_cast<Commentary::CommentPtr>(pair[0])->Priority);
        }
    }};
};

// Each refusal is followed by the same request with one condition changed, which shows that this
// condition alone caused it. The order matters, since the first accepted line occupies driver 0's
// slot for the steps after it.
TEST(CommentaryTest, AdviceWaitsForTheRaceScreenTenSecondsOfRaceAndAFreeSlot) {
    CommentaryStand s;
    s.commentary.Feedback = {Rule(EFeedbackId::LowTyres), Rule(EFeedbackId::Breakdown)};
    s.onRaceScreen = false;
    EXPECT_FALSE(s.commentary.PlayFeedback(EFeedbackId::LowTyres, 0)) << "another screen";
    s.onRaceScreen = true;
    // RaceTime is written directly because the fixture's Frames does not move the race clock. 9.5
    // lies just under the ten-second limit and 12 puts back the fixture's value.
    s.stand.Race->RaceTime = 9.5f;
    EXPECT_FALSE(s.commentary.PlayFeedback(EFeedbackId::LowTyres, 0)) << "the first 10 s";
    s.stand.Race->RaceTime = 12.0f;
    EXPECT_TRUE(s.commentary.PlayFeedback(EFeedbackId::LowTyres, 0));
    EXPECT_FALSE(s.commentary.PlayFeedback(EFeedbackId::Breakdown, 0)) << "driver 0's slot is held";
    EXPECT_TRUE(s.commentary.PlayFeedback(EFeedbackId::Breakdown, 1)) << "driver 1's is free";
    s.Frames(3.25f);
    EXPECT_EQ(s.ended, 2) << "both expire after their 3 s";
    EXPECT_TRUE(s.commentary.PlayFeedback(EFeedbackId::Breakdown, 0));
    EXPECT_EQ(s.shown, 3);
}

// Covers two separate reasons for refusing a line that was shown before: too little time since the
// last showing, and the answer the player gave. LowTyres uses driver 0 and SafetyCarOut driver 1,
// so the two parts don't compete for a slot.
TEST(CommentaryTest, TheSameLineWaitsItsIntervalAndReappearanceFollowsTheAnswer) {
    CommentaryStand s;
    s.commentary.Feedback = {Rule(EFeedbackId::LowTyres),
                             Rule(EFeedbackId::SafetyCarOut, EFeedbackReappearanceType::OnlyIfConfirmed)};
    ASSERT_TRUE(s.commentary.PlayFeedback(EFeedbackId::LowTyres, 0));
    // Answering frees the slot at once, so the refusal that follows cannot come from an occupied
    // slot.
    s.commentary.AcceptCurrentFeedback(0);
    s.Frames(6.0f);
    EXPECT_FALSE(s.commentary.PlayFeedback(EFeedbackId::LowTyres, 0)) << "within its 7 s interval";
    // Brings the total to 6.0 + 1.5 = 7.5 s since the line was shown, past the 7 s interval.
    s.Frames(1.5f);
    EXPECT_TRUE(s.commentary.PlayFeedback(EFeedbackId::LowTyres, 0));
    s.commentary.DismissCurrentFeedback(0);

    ASSERT_TRUE(s.commentary.PlayFeedback(EFeedbackId::SafetyCarOut, 1));
    s.commentary.AcceptCurrentFeedback(1);
    // Eight seconds are longer than the interval, so time no longer stands in the way and the
    // result depends on the answer alone. The same wait is used again after the line is declined.
    s.Frames(8.0f);
    ASSERT_TRUE(s.commentary.PlayFeedback(EFeedbackId::SafetyCarOut, 1)) << "accepted: it may come back";
    s.commentary.DismissCurrentFeedback(1);
    s.Frames(8.0f);
    EXPECT_FALSE(s.commentary.PlayFeedback(EFeedbackId::SafetyCarOut, 1)) << "declined: not again this race";
    // No time passes between the refusal above and the success below, so it is the restart that
    // clears the remembered answer.
    s.commentary.StartRace();
    EXPECT_TRUE(s.commentary.PlayFeedback(EFeedbackId::SafetyCarOut, 1)) << "a new race forgets";
}

// Tyres reach the commentary in two ways here. The car's NextPitTyres is looked at when a line is
// requested, while a confirmed pit command can end a line that is already current. The rules allow
// pitting, so the pit itself is not what refuses them.
TEST(CommentaryTest, ChosenTyresHoldBackARainWarningAndAConfirmedStopEndsCancellableLines) {
    CommentaryStand s;
    auto rain = Rule(EFeedbackId::RainWarning);
    rain->CanAppearIfPitting = true;
    auto tyres = Rule(EFeedbackId::LowTyres);
    tyres->CanAppearIfPitting = true;
    tyres->CancelIfChangingTyresDuringPitStop = true;
    auto wetOnly = Rule(EFeedbackId::Breakdown);
    wetOnly->CanAppearIfPitting = true;
    wetOnly->CancelIfChangingToWetTyresDuringPitStop = true;
    s.commentary.Feedback = {rain, tyres, wetOnly};

    // With wet tyres already chosen the rain warning has nothing to add. PlayFeedback returns
    // false and no show event is sent, yet the rule still becomes driver 0's current line.
    s.stand.Race->Cars.GetLocalPlayerCar(0)->NextPitTyres = ETyreType::Wet;
    EXPECT_FALSE(s.commentary.PlayFeedback(EFeedbackId::RainWarning, 0));
    EXPECT_EQ(s.shown, 0);
    EXPECT_EQ(s.commentary.CurrentFeedback(0), rain) << "unseen, it holds the slot";
    s.Frames(3.25f);
    EXPECT_EQ(s.commentary.CurrentFeedback(0), nullptr) << "until its duration ends";

    ASSERT_TRUE(s.commentary.PlayFeedback(EFeedbackId::Breakdown, 0));
    ASSERT_TRUE(s.commentary.PlayFeedback(EFeedbackId::LowTyres, 1));
    s.stand.Race->Cars.GetLocalPlayerCar(0)->NextPitTyres = ETyreType::Soft;
    // The command takes effect without any commentary update in between: driver 1's LowTyres line
    // is gone by the next statement. A check that ran only in Update would fail here.
    s.stand.Race->CmdSetPitState(1, ETyreType::Soft);
    EXPECT_EQ(s.commentary.CurrentFeedback(1), nullptr) << "a tyre choice ends the cancellable line";
    EXPECT_EQ(s.commentary.CurrentFeedback(0), wetOnly) << "soft tyres do not end the wet-only one";
}

// A new line must have a strictly higher priority than the current one. Overtake at 128 is shown,
// FinalLap at 128 is only equal and is dropped, and SafetyCarIn at 200 takes over, which gives
// {128, 200}.
TEST(CommentaryTest, ACommentaryLineReplacesOnlyALowerPriorityOneAndAnUndefinedAdviceIsLogged) {
    CommentaryStand s;
    s.commentary.Comments = {Comment(ECommentId::Overtake, 128), Comment(ECommentId::FinalLap, 128),
                             Comment(ECommentId::SafetyCarIn, 200)};
    s.commentary.PlayCommentary(ECommentId::Overtake, {});
    s.commentary.PlayCommentary(ECommentId::FinalLap, {});
    s.commentary.PlayCommentary(ECommentId::SafetyCarIn, {});
    EXPECT_EQ(s.commentaryShown, (std::vector<uint8_t>{128, 200}));
    s.Frames(3.25f);
    EXPECT_EQ(s.commentary.CurrentComment, nullptr);
    // The previous line has expired by now, so priority cannot be what silences Overtake. The list
    // staying at two entries is due to the emote picker.
    s.stand.Race->GetEmoteManager().EmoteUIActive = true;
    s.commentary.PlayCommentary(ECommentId::Overtake, {});
    EXPECT_EQ(s.commentaryShown.size(), 2u) << "silent while the emote picker is open";
    EXPECT_EQ(s.logs.back(), "Ignoring comment Overtake as emote ui is active");

    // "None" as message text marks a rule that exists but has no line. It is refused with a log
    // entry even though the slot is free and the race is far enough along.
    auto unset = Rule(EFeedbackId::LowFuel);
    unset->Message = "None";
    s.commentary.Feedback = {unset};
    EXPECT_FALSE(s.commentary.PlayFeedback(EFeedbackId::LowFuel, 0));
    EXPECT_EQ(s.logs.back(), "Ignoring feedback LowFuel as it has not been defined");
}

// Here the race itself receives the events, without a Commentary object: the test routes the
// accept, show and ignore events by hand and checks what the race does in return. The locals
// captured by the services are declared before the stand, so they outlive the race that calls
// them.
TEST(ClientRaceAdviceAnswerTest, AnAcceptedLineCarriesOutItsActionAndAnsweredLowTyresEndTheTutorial) {
    ClientRaceServices services;
    bool easyRace = true;
    std::vector<std::string> steps;
    services.automaticPitStopEnabled = [] { return true; };
    services.isLocalEasyRace = [&] { return easyRace; };
    services.autoPitStopTutorialStep = [&](std::string_view step) { steps.emplace_back(step); };
    LocalClientRace stand({}, services);
    stand.RunToRace();
    auto& race = *stand.Race;
    std::vector<OpenPitOptionsPayload> opened;
    pitlune::EventRouter::Handler2 pitOptions([&](pitlune::EventValue, const pitlune::EventParameter& payload) {
        // The pointer form of any_cast yields null for another type, so a payload that is not pit
        // options is left out, and the comparison further down then fails on a missing entry.
        if (const auto* data = std::any_cast<OpenPitOptionsPayload>(&payload)) opened.push_back(*data);
    });
    stand.Router.AddHandlerForValues(pitOptions, {pitlune::QZEventCode::OpenPitOptions});
    // Wraps a rule and its action as an event payload for driver 0, the car whose style and pit
    // options are checked below.
    auto line = [](EFeedbackId id, pitlune::EFeedbackActionId action) {
        auto rule = Rule(id);
        rule->FeedbackAction = action;
        return DriverFeedbackEventData{rule, 0};
    };
    using pitlune::EDrivingStyle;
    using pitlune::EFeedbackActionId;

    // A known starting style makes the effect visible: slowing down from Neutral gives Conserve,
    // with exactly one message sent to the server.
    race.Cars.GetLocalPlayerCar(0)->DrivingStyle = EDrivingStyle::Neutral;
    stand.Router.RouteEvent(MultiplayerEventCode::AcceptDriverFeedback, line(EFeedbackId::LowFuel, EFeedbackActionId::SlowDown));
    ASSERT_EQ(stand.Networking->SentOfType<Messages::SetDrivingStyle>().size(), 1u);
    EXPECT_EQ(race.Cars.GetLocalPlayerCar(0)->DrivingStyle, EDrivingStyle::Conserve);
    EXPECT_EQ(race.NumAdviceTaken, 1);
    stand.Router.RouteEvent(MultiplayerEventCode::AcceptDriverFeedback, line(EFeedbackId::RainWarning, EFeedbackActionId::PitStopWet));
    EXPECT_EQ(opened, (std::vector<OpenPitOptionsPayload>{{0, ETyreType::Wet}}));
    // Two pieces of advice have been accepted so far, LowFuel and RainWarning. A string payload
    // under the same event must neither throw nor raise the count to three.
    stand.Router.RouteEvent(MultiplayerEventCode::AcceptDriverFeedback, std::string("not advice"));
    EXPECT_EQ(race.NumAdviceTaken, 2) << "another payload is ignored";

    // Showing the low-tyre line starts the tutorial and ignoring it ends it. The two analytics
    // steps must arrive in that order, and the tutorial is saved as seen even though the player
    // declined.
    stand.Router.RouteEvent(MultiplayerEventCode::ShowDriverFeedback, line(EFeedbackId::LowTyres, EFeedbackActionId::PitStop));
    EXPECT_TRUE(race.AutoPitStopTutorialStarted());
    stand.Router.RouteEvent(MultiplayerEventCode::IgnoreDriverFeedback, line(EFeedbackId::LowTyres, EFeedbackActionId::PitStop));
    EXPECT_TRUE(race.AutoPitStopTutorialEnded());
    EXPECT_EQ(steps, (std::vector<std::string>{"TutorialStartAnalytics", "PitStopNoClickedAnalytics"}));
    EXPECT_EQ(stand.Save->tutorialsSeen, (std::vector<std::string>{"AutomaticPitStopTutorial"}));
    EXPECT_FALSE(race.Cars.GetLocalPlayerCar(1)->CanAutoPit()) << "both cars stop trying";
    // pitOptions was created after the stand and is destroyed before it, so it has to leave the
    // router first.
    stand.Router.RemoveHandlerForValues(pitOptions, {pitlune::QZEventCode::OpenPitOptions});
}

}  // namespace
}  // namespace QZSimulation::testing

// ---- the shipped content ----
#include "base/JsonReader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

namespace QZSimulation::testing {
namespace {

// A file that cannot be opened gives an empty string and no error here. The failure then shows up
// where the text is parsed, so a wrong path looks like malformed content. Binary mode keeps the
// bytes as they are on disk.
std::string ReadCommentaryTestFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The game's commentary file gives a rule to every advice line a race asks for (the low-tyre
// line the automatic pit stop waits for among them) and a line to every commentary the race
// plays, each text in the English texts; a malformed file names its key.
TEST(CommentaryContentTest, TheShippedFileHasEveryLineTheRaceAsksForWithItsTexts) {
    const std::string source = PITLUNE_SOURCE_DIR;
    const CommentaryContent content =
        CommentaryContent::Read(ReadCommentaryTestFile(source + "/data/client/commentary.json"), "commentary.json");
    Commentary commentary;
    commentary.SetContent(content);
    EXPECT_FLOAT_EQ(commentary.RemainingTyreLapsFeedbackThreshold, 1.0f);
    const auto english = nlohmann::json::parse(ReadCommentaryTestFile(source + "/data/client/texts/Localisation/EN.json"));
    // Gathers the keys of the English texts once, so each check below is a lookup by key; the
    // translated text itself is not examined.
    std::set<std::string> keys;
    for (const auto& entry : english["m_translations"]) keys.insert(entry["key"].get<std::string>());
    for (EFeedbackId id : {EFeedbackId::LowTyres, EFeedbackId::RainWarning, EFeedbackId::SafetyCarOut}) {
        const Commentary::FeedbackPtr rule = commentary.GetFeedbackById(id);
        // The assertion stops the test on a missing rule, as the lines below dereference it.
        ASSERT_NE(rule, nullptr) << pitlune::ToString(id);
        EXPECT_GT(rule->Duration, 0.0f) << pitlune::ToString(id);
        for (const std::string* key : {&rule->Message, &rule->CancelButtonText, &rule->ConfirmButtonText})
            EXPECT_TRUE(keys.count(*key)) << pitlune::ToString(id) << ": " << *key;
    }
    for (ECommentId id : {ECommentId::RaceStart, ECommentId::FinalLap, ECommentId::NewBestLap, ECommentId::SafetyCarIn,
                          ECommentId::CrashedOut, ECommentId::LapStarts, ECommentId::NewSectorRecord, ECommentId::RivalPitting,
                          ECommentId::RivalFinished, ECommentId::RivalPittingTyreSwitch}) {
        const auto line = std::find_if(commentary.Comments.begin(), commentary.Comments.end(),
                                       [id](const Commentary::CommentPtr& comment) { return comment->CommentId == id; });
        // This has to be fatal too: find_if returns the end iterator for a missing line, and that
        // must not be dereferenced.
        ASSERT_NE(line, commentary.Comments.end()) << pitlune::ToString(id);
        EXPECT_TRUE(keys.count((*line)->Message)) << pitlune::ToString(id) << ": " << (*line)->Message;
    }
    // The id is stored as a number in the file, so the name "LowTyres" must be rejected. Reaching
    // the line after Read is itself a failure, and the exception text has to contain the key so
    // that the bad entry can be found.
    try {
        CommentaryContent::Read(R"({"Feedback": [{"FeedbackId": "LowTyres"}]})", "broken.json");
        ADD_FAILURE() << "a name where the id's number belongs was read";
    } catch (const base::FormatException& error) {
        EXPECT_NE(std::string(error.what()).find("FeedbackId"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace QZSimulation::testing
