// Outgoing chat messages: the payloads of text, emote, loadout and history requests, sends
// that answer whether they went out, and typed text that stays when it could not be sent.

#include "features/club_chat/chat/ClubChatDispatchers.h"
#include "features/club_chat/chat/testing/ChatTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Quarn::Clubs::Chat;

// Records type and payload as one string, and nothing while disconnected. The ordered JSON keeps
// keys as they were inserted, so whole payloads can be compared as text.
struct Socket : ISocketMessageDispatcher {
    bool connected = true;
    std::vector<std::string> sent;
    bool SendSocketMessage(int32_t type, const nlohmann::ordered_json& payload) override {
        if (!connected) return false;
        sent.push_back(std::to_string(type) + " " + payload.dump());
        return true;
    }
};

TEST(ClubChatDispatchersTest, PayloadsOfEachKind) {
    Socket socket;
    auto logger = std::make_shared<chat_test::RecordingLogger>();
    EXPECT_TRUE(MakeTextDispatcher(socket)->SendMessage("hi"));
    EXPECT_TRUE(MakeEmoteDispatcher(socket)->SendMessage(EmoteCode::EmojiPoop));
    const CardIdentifier card("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f0", 1);
    const ShareLoadoutMessageModel model(card, card, card, card, card, card, card, card);
    // The limit of 20 is low enough to make the loadout too long, which brings out the logged
    // error.
    MakeLoadoutDispatcher(socket, [] { return 20; }, logger)->SendMessage(model);
    MoreHistoryMessage more;
    more.MaxMessages = 20;
    more.SearchStart = base::DateTime(2026, 1, 1, base::DateTimeKind::Utc);
    ClubChatMoreHistoryMessageDispatcher(socket).SendMessage(more);
    ASSERT_EQ(socket.sent.size(), 4u);
    EXPECT_EQ(socket.sent[0], R"(10001 {"Content":"hi","MessageType":0})");
    // An emote travels as its number written as text, told from typed text by the message type
    // alone.
    EXPECT_EQ(socket.sent[1], R"(10001 {"Content":"5","MessageType":1})");
    EXPECT_EQ(socket.sent[2], "10001 {\"Content\":\"" + ShareLoadoutMessageModel::SerialiseCompressed(model) + "\",\"MessageType\":2}");
    EXPECT_TRUE(logger->Has("Failed to compress loadout model in 20 symbols."));  // sent all the same
    // History requests have their own socket type. A token that was not set is written as null,
    // not left out, and the time carries seven decimals and a Z for UTC.
    EXPECT_EQ(socket.sent[3], R"(10002 {"MaxMessages":20,"SearchStart":"2026-01-01T00:00:00.0000000Z","Token":null})");

    pitlune::TeamLoadoutData singleDriver;
    // The default loadout has no cards, so no model comes back and the reason is logged.
    EXPECT_FALSE(MakeSharedLoadout(singleDriver, *logger));
    EXPECT_TRUE(logger->Has("Can't share a loadout with an empty slot."));
}

TEST(ClubChatDispatchersTest, TypedTextIsFilteredAndKeptWhenItCouldNotGoOut) {
    Socket socket;
    auto text = MakeTextDispatcher(socket);
    DummyClubChatMessageTextFilter filter;
    auto logger = std::make_shared<chat_test::RecordingLogger>();
    ChatTextComposer composer(*text, filter, logger);
    EXPECT_EQ(composer.OnTyped("ok\u0301\x07 go\xE2\x80\xA8!"), "ok go!");  // mark, control, line separator
    socket.connected = false;
    // A failed send returns false and leaves the text in the composer for another try.
    EXPECT_FALSE(composer.OnDone("hello there"));
    EXPECT_EQ(composer.Text(), "hello there");
    EXPECT_TRUE(logger->Has("kept to send again"));
    socket.connected = true;
    // The retry sends the kept text, and success is what clears it.
    EXPECT_TRUE(composer.OnDone(composer.Text()));
    EXPECT_EQ(composer.Text(), "");
    EXPECT_FALSE(composer.OnDone("\x07"));  // nothing left after filtering: nothing sent
    // Neither the refused send nor the empty text reached the socket, so the retry is the one
    // message recorded.
    EXPECT_EQ(socket.sent.size(), 1u);
}

}  // namespace
