// The emote display queues' pacing, the scripted greetings, the used-emote text and the chat
// lock-out timer.

#include <gtest/gtest.h>

#include "race/live/Emotes.h"

#include <string>
#include <vector>

namespace QZClient::Emotes {
namespace {

// Records what a bubble was told, with the time it was told.
struct Bubble {
    // Both callbacks hold this, so a Bubble must stay in place for as long as the controller may
    // call it.
    explicit Bubble(EmoteController& controller) {
        controller.RegisterShow([this](EmoteCode code) { events.push_back("show " + ToString(code) + " at " + Now()); });
        controller.RegisterHide([this] { events.push_back("hide at " + Now()); });
    }
    // Turns the time back into a frame number. Adding 0.5 before the cast rounds to the nearest
    // whole: 2.25 s gives 9.5, which is cut to 9.
    std::string Now() const { return std::to_string(static_cast<int32_t>(time * 4.0f + 0.5f)); }
    float time = 0.0f;
    std::vector<std::string> events;
};

// Frames of a quarter second up to `until`, with emotes queued at given frames (before that
// frame's update); the bubble's events name the frame.
std::vector<std::string> Pace(const std::vector<std::pair<int32_t, EmoteCode>>& arrivals, int32_t until) {
    EmoteController controller;
    Bubble bubble(controller);
    for (int32_t frame = 0; frame <= until; ++frame) {
        bubble.time = static_cast<float>(frame) / 4.0f;
        for (const auto& [at, code] : arrivals)
            if (at == frame) controller.QueueEmote(code);
        // Frame 0 only queues. An emote that arrives at frame 0 is therefore shown by the first
        // update, at frame 1, while one arriving at frame 5 is shown at frame 5.
        if (frame > 0) controller.UpdateEmotes(0.25f);
    }
    return bubble.events;
}

// A stay ends on the first frame past its time, not on the frame that reaches it. One second is
// four frames, so the waiting emotes follow at 1, 6 and 11. The last one's three seconds are
// twelve frames, so it hides on the thirteenth, 11 + 13 = 24. A lone emote that has already had
// its second gives way at once, as at frame 9.
TEST(EmoteControllerTest, EachEmoteStaysOneSecondWhileOthersWaitAndThreeWhenLast) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, EmoteCode>> arrivals;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"three at once",
         {{0, EmoteCode::EmojiSmiley}, {0, EmoteCode::EmojiLaugh}, {0, EmoteCode::MessageThanks}},
         {"show EmojiSmiley at 1", "show EmojiLaugh at 6", "show MessageThanks at 11", "hide at 24"}},
        {"one arriving 2 s into a lone one's stay shows in that frame",
         {{0, EmoteCode::EmojiCry}, {9, EmoteCode::EmojiPoop}},
         {"show EmojiCry at 1", "show EmojiPoop at 9", "hide at 22"}},
        {"a code outside the table is still paced, from the frame it arrives", {{5, static_cast<EmoteCode>(77)}}, {"show 77 at 5", "hide at 18"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pace(c.arrivals, 30), c.events) << c.name;
}

// The cap of two counts waiting emotes. The first update moves EmojiSmiley from the queue to the
// bubble, which leaves room for EmojiCry. EmojiAngry was refused earlier and is not kept for
// later.
TEST(EmoteControllerTest, ACappedQueueDropsWhatDoesNotFitAndKeepsOrder) {
    EmoteController controller(2);
    EXPECT_TRUE(controller.QueueEmote(EmoteCode::EmojiSmiley));
    EXPECT_TRUE(controller.QueueEmote(EmoteCode::EmojiLaugh));
    EXPECT_FALSE(controller.QueueEmote(EmoteCode::EmojiAngry));
    std::vector<EmoteCode> shown;
    controller.RegisterShow([&](EmoteCode code) { shown.push_back(code); });
    controller.UpdateEmotes(0.1f);
    EXPECT_TRUE(controller.QueueEmote(EmoteCode::EmojiCry)) << "the shown one no longer waits";
    // Six seconds of updates cover two stays of one second and a last one of three.
    for (int i = 0; i < 60; ++i) controller.UpdateEmotes(0.1f);
    EXPECT_EQ(shown, (std::vector<EmoteCode>{EmoteCode::EmojiSmiley, EmoteCode::EmojiLaugh, EmoteCode::EmojiCry}));
}

TEST(EmoteManagerTest, GreetingsOnceAndTheUsedEmotesText) {
    EmoteManager manager(2);
    EXPECT_EQ(manager.GetEmotesUsed(), "");
    // The countdown repeats 4 and 1, as a number may be reported more than once; the repeats must
    // not queue a greeting again.
    for (int32_t n : {5, 4, 4, 3, 2, 1, 1, 0}) manager.OnEasyRaceCountdown(n);
    EXPECT_EQ(manager.RivalEmotes().Waiting(), 2u);
    manager.OnPlayerSendEmote(EmoteCode::EmojiSmiley);
    manager.OnPlayerSendEmote(EmoteCode::MessageThanks);
    EXPECT_EQ(manager.GetEmotesUsed(), "EmojiSmiley,MessageThanks");
    std::vector<EmoteCode> player;
    const auto registration = manager.RegisterEmoteActionsPlayer([&](EmoteCode code) { player.push_back(code); }, [] {});
    manager.UpdateControllers(0.1f);
    // MessageThanks is still waiting when the callback is removed. The next 1.5 s would have
    // brought it on, so its absence from the list proves the removal.
    manager.DeregisterEmoteActionsPlayer(registration);
    manager.UpdateControllers(1.5f);
    EXPECT_EQ(player, (std::vector<EmoteCode>{EmoteCode::EmojiSmiley})) << "a removed bubble hears nothing";
    EXPECT_EQ(MessageKey(EmoteCode::MessageGoGoGo), "CHAT_CHATSTRING_6_GOGOGO");
    EXPECT_TRUE(MessageKey(EmoteCode::EmojiPoop).empty());
}

}  // namespace
}  // namespace QZClient::Emotes

namespace QZSimulation {
namespace {

// After 3 s of the first lock the second sets the full 5 s again, and 4 s later 1 s is left;
// without the restart it would have run out. Three more updates go 2 s past the end, which checks
// that the unlock fires once and the time left stops at zero.
TEST(EmoteLockOutControllerTest, UnlocksOnceAfterItsTimeAndALockRestarts) {
    EmoteLockOutController lockOut;
    std::vector<float> locks;
    int32_t unlocks = 0;
    lockOut.RegisterLockAction([&](float t) { locks.push_back(t); });
    lockOut.RegisterUnlockAction([&] { ++unlocks; });
    lockOut.Lock(5.0f);
    for (int i = 0; i < 3; ++i) lockOut.UpdateController(1.0f);
    lockOut.Lock(5.0f);
    for (int i = 0; i < 4; ++i) lockOut.UpdateController(1.0f);
    EXPECT_TRUE(lockOut.IsLocked()) << "the second lock restarted the 5 s";
    EXPECT_FLOAT_EQ(lockOut.TimeLeft(), 1.0f);
    for (int i = 0; i < 3; ++i) lockOut.UpdateController(1.0f);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(locks, (std::vector<float>{5.0f, 5.0f}));
    EXPECT_EQ(lockOut.TimeLeft(), 0.0f);
}

}  // namespace
}  // namespace QZSimulation
