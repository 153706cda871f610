// The race HUD's emote bubble: it follows its team's display queue, shows an emoji's picture or
// a message's localised text, and swaps a visible bubble's content only when its animation asks.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "net/realtime/race/SendEmote.h"
#include "race/live/EmoteUIController.h"
#include "race/live/testing/LocalClientRace.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnTextPro.h"

#include <string>

namespace QZSimulation::testing {
namespace {

using QZClient::Emotes::EmoteCode;

// Follows the bubble through its life: built while inactive, first emote, a second one arriving
// while it is visible, hiding, and destruction while the race goes on.
TEST(EmoteUIControllerTest, TheRivalsBubbleShowsPicturesAndLocalisedMessagesAndSwapsOnTheAnimationsCall) {
    kiln::testing::TestWorld world;
    LocalClientRace stand;
    auto& engine = world.GetEngine();
    auto& bubbleObject = engine.CreateGameObject("RivalBubble");
    // The bubble is kept inactive until its widgets, race, router and localise callback are set,
    // so that it does not start work with empty fields. SetActive(true) then brings it to life
    // fully wired.
    bubbleObject.SetActive(false);
    auto& text = engine.CreateGameObject("Text", &bubbleObject);
    auto& label = text.AddComponent<pitlune::QuarnTextPro>();
    auto& smile = engine.CreateGameObject("Smile", &bubbleObject);
    auto& cry = engine.CreateGameObject("Cry", &bubbleObject);
    auto& bubble = bubbleObject.AddComponent<EmoteUIController>();
    bubble.m_textEmote = &text;
    bubble.m_textFeild = &label;
    bubble.m_smile = &smile;
    bubble.m_cry = &cry;
    bubble.race = stand.Race.get();
    bubble.router = &stand.Router;
    bubble.localise = [](std::string_view key) { return "text of " + std::string(key); };
    bubbleObject.SetActive(true);

    stand.Deliver(std::make_shared<Messages::SendEmote>(static_cast<uint8_t>(EmoteCode::EmojiCry)), 1);
    stand.Step();
    stand.Step();
    EXPECT_TRUE(bubble.EmoteShowing());
    EXPECT_TRUE(cry.IsActiveSelf());
    EXPECT_FALSE(smile.IsActiveSelf());
    EXPECT_FALSE(text.IsActiveSelf());

    stand.Deliver(std::make_shared<Messages::SendEmote>(static_cast<uint8_t>(EmoteCode::MessageThanks)), 2);
    // Long enough for the first emote to make way for the second. The current code then changes
    // while the picture does not: code and content are updated separately.
    for (int i = 0; i < 40; ++i) stand.Step();
    EXPECT_EQ(bubble.CurrentEmote(), EmoteCode::MessageThanks);
    EXPECT_TRUE(cry.IsActiveSelf()) << "a visible bubble keeps its content until the animation swaps it";
    // Stands in for the animation's call, which is what swaps the content of a visible bubble.
    bubble.UpdateEmote();
    EXPECT_FALSE(cry.IsActiveSelf());
    EXPECT_TRUE(text.IsActiveSelf());
    EXPECT_EQ(label.GetText(), "text of CHAT_CHATSTRING_3_THANKS");

    for (int i = 0; i < 120; ++i) stand.Step();
    EXPECT_FALSE(bubble.EmoteShowing()) << "hidden after the last one's stay";
    // The race outlives the bubble. Destruction must take the bubble's callbacks out of the emote
    // queue, or the next emote would call into a destroyed object.
    engine.DestroyImmediate(&bubbleObject);
    EXPECT_EQ(stand.Race->GetEmoteManager().RivalEmotes().Waiting(), 0u);
    stand.Deliver(std::make_shared<Messages::SendEmote>(static_cast<uint8_t>(EmoteCode::EmojiSmiley)), 3);
    for (int i = 0; i < 3; ++i) stand.Step();  // nothing is told to the destroyed bubble
}

// Adding the helper is not enough: the flag is still false right after AddComponent and becomes
// true once the world has run a frame.
TEST(EmoteWakeUpHelperTest, KeepsItsWidgetsAnimatorStateOnceItRuns) {
    kiln::testing::TestWorld world;
    auto& widget = world.GetEngine().CreateGameObject("EmotePanel");
    auto& anim = widget.AddComponent<pitlune::QuarnAnimatedUI>();
    widget.AddComponent<EmoteWakeUpHelper>();
    EXPECT_FALSE(anim.keepAnimatorControllerStateOnDisable());
    world.RunFrames(1);
    EXPECT_TRUE(anim.keepAnimatorControllerStateOnDisable());
}

}  // namespace
}  // namespace QZSimulation::testing
