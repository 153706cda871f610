// The composer over a scripted keyboard: refused characters vanish while typing, done sends the
// text, a send that does not go out keeps the text for the next opening, and cancelling or losing
// the focus keeps it too (the keyboard closed either way); a done with nothing valid left, or
// nothing at all, sends nothing and closes the keyboard.

#include "features/club_chat/chat/ChatComposer.h"
#include "features/club_chat/chat/testing/ScriptedKeyboard.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"

#include <gtest/gtest.h>

namespace Quarn::Clubs::Chat {
namespace {

struct ComposerRig {
    testing::ScriptedKeyboards keyboards;
    std::vector<std::string> sent;
    bool socketOpen = true;
    std::shared_ptr<chat_test::RecordingLogger> logger = std::make_shared<chat_test::RecordingLogger>();
    ChatComposer composer{keyboards.Opener(),
                          [this](const std::string& text) {
                              if (socketOpen) sent.push_back(text);
                              return socketOpen;
                          },
                          std::make_shared<DummyClubChatMessageTextFilter>(), logger};
    testing::ScriptedKeyboard& Open() {
        composer.OpenKeyboard(200);
        return *keyboards.opened.back();
    }
};

TEST(ChatComposerTest, TypedTextIsCleanedWhileTypingAndSentOnDone) {
    ComposerRig rig;
    testing::ScriptedKeyboard& keyboard = rig.Open();
    EXPECT_EQ(keyboard.characterLimit, 200);
    EXPECT_TRUE(keyboard.inputLine);
    keyboard.Type("hi \u0301there\u00a9");  // a combining mark and an other symbol
    rig.composer.Update();
    EXPECT_EQ(keyboard.Text(), "hi there");
    keyboard.Done();
    rig.composer.Update();
    EXPECT_EQ(rig.sent, std::vector<std::string>{"hi there"});
    EXPECT_FALSE(rig.composer.IsKeyboardOpen());
    EXPECT_EQ(rig.composer.ChatMessageText(), "");
}

TEST(ChatComposerTest, TextThatDidNotGoOutOrWasLeftIsOfferedAgain) {
    ComposerRig rig;
    rig.socketOpen = false;
    testing::ScriptedKeyboard& first = rig.Open();
    first.Type("see you");
    rig.composer.Update();
    first.Done();
    rig.composer.Update();
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(rig.composer.ChatMessageText(), "see you") << "kept while the socket is closed";
    EXPECT_FALSE(rig.logger->lines.empty());

    rig.socketOpen = true;
    testing::ScriptedKeyboard& second = rig.Open();
    EXPECT_EQ(second.initialText, "see you");
    second.Type(" soon");
    rig.composer.Update();
    second.Cancel();
    rig.composer.Update();
    EXPECT_EQ(rig.composer.ChatMessageText(), "see you soon");
    EXPECT_FALSE(rig.composer.IsKeyboardOpen()) << "a cancelled keyboard is gone";
    testing::ScriptedKeyboard& third = rig.Open();
    third.LoseFocus();
    rig.composer.Update();
    EXPECT_EQ(rig.keyboards.opened.back()->initialText, "see you soon");
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.composer.IsKeyboardOpen()) << "a keyboard that lost the focus is gone";
}

TEST(ChatComposerTest, ADoneWithOnlyRefusedCharactersSendsNothing) {
    ComposerRig rig;
    testing::ScriptedKeyboard& keyboard = rig.Open();
    keyboard.Type("\u00a9\u0301");
    keyboard.Done();  // in the same frame as the keystrokes
    rig.composer.Update();
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.composer.IsKeyboardOpen());
    // Done on an empty keyboard closes it too, sending nothing.
    testing::ScriptedKeyboard& empty = rig.Open();
    empty.Done();
    rig.composer.Update();
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.composer.IsKeyboardOpen());
}

}  // namespace
}  // namespace Quarn::Clubs::Chat
