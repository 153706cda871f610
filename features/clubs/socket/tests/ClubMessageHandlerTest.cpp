/*
 * Checks what the club message handler passes to the event router for each message type and socket
 * callback, and what it logs when a body does not fit. A rig listens to three event types on a
 * real router and catches error lines through the log sink. Tests feed it envelopes or callbacks,
 * call Process, and then compare the recorded events and errors. Event codes are written as plain
 * numbers, so a renumbered enum makes these tests fail.
 */
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/SocketLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Quarn::SocketNetwork;
using namespace Quarn::Clubs;
using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::EventType;
using pitlune::EventValue;

// Stands in for the socket argument the callbacks require: it reports itself connected and ignores
// every request.
class NullSocket : public IGameSocket {
public:
    GameSocketState State() const override { return GameSocketState::CONNECTED; }
    bool HasError() const override { return false; }
    void Connect() override {}
    void ConnectAsync() override {}
    void Close() override {}
    void CloseAsync() override {}
    void SendText(std::string_view, std::string) override {}
};

// One event as the router delivered it. The type tells apart equal codes of different enums, and
// the payload keeps its std::any form until a test casts it.
struct Routed {
    std::string type;  // "club", "qz" or "socket"
    int64_t code;
    EventParameter payload;
};

// The members are built in the order written, and the handler comes after the router its factory
// takes. The rig must stay in place, since the router's callbacks and the log sink hold its
// address.
struct ClubMessageHandlerRig {
    EventRouter router;
    NullSocket socket;
    std::vector<Routed> routed;
    std::vector<std::string> errors;
    SocketLog::Sink previous;
    std::shared_ptr<IMessageHandler> handler = QZClubMessageHandlerFactory(router).CreateMessageHandler();
    ClubMessageHandlerRig() {
        // Registers a listener that records each event under the given label; the label is kept as
        // a pointer, which is fine for the literals passed below.
        auto add = [this](const char* type, EventType eventType) {
            router.AddHandlerForType(EventRouter::Handler2([this, type](EventValue v, const EventParameter& p) {
                                         routed.push_back({type, v.Number(), p});
                                     }),
                                     eventType);
        };
        add("club", EventType::Of<ClubEventCode>());
        add("qz", EventType::Of<QZClubEventCode>());
        add("socket", EventType::Of<SocketEventCode>());
        // Keeps the error lines only, and stores the earlier sink so that the destructor can put
        // it back before the list of errors goes away.
        previous = SocketLog::SetSink([this](SocketLogLevel level, std::string_view line) {
            if (level == SocketLogLevel::Error) errors.emplace_back(line);
        });
    }
    ~ClubMessageHandlerRig() { SocketLog::SetSink(previous); }
    // Wraps a body in an envelope and runs it through the handler: type 1005 with body {} becomes
    // {"MessageId":1,"MessageType":1005,"Message":{}}. Without a body the "Message" key is left
    // out, which is a different case from a null body.
    void Deliver(int32_t type, const std::optional<std::string>& body) {
        std::string text = "{\"MessageId\":1,\"MessageType\":" + std::to_string(type);
        if (body) text += ",\"Message\":" + *body;
        text += "}";
        auto container = CreateMessagingContainer(text);
        // A failed assertion leaves only this function, not the test that called it; the text is
        // printed to show which envelope was refused.
        ASSERT_TRUE(container) << text;
        handler->OnMessageReceived(socket, *container);
        // The tests look at the events only after Process, which hands on what the handler has
        // queued.
        handler->Process();
    }
};

// The quotes are part of the value, so it can be set straight into JSON as a string.
const char* const kId = "\"6f9619ff-8b86-d011-b42d-00c04fc964ff\"";

TEST(ClubMessageHandlerTest, DispatchTable) {
    const std::string id = kId;
    struct Case {
        int32_t type;
        std::string body;
        const char* eventType;  // nullptr: nothing routed
        int64_t code;
        bool error;
    };
    // The rows fall into three groups: bodies that route one event, bodies that do nothing without
    // an error (an unknown type, a null body, a missing one), and bodies of the wrong shape, which
    // route nothing and log one error. Types 1002 and 1010 lead to the same code 13, one with
    // "quarnId" and the other with "QuarnId".
    const Case cases[] = {
        {1000, R"({"club":{"name":"A"},"clubMembers":[{"clubPoints":5}]})", "club", 11, false},
        {1001, R"({"memberStatus":[{"quarnId":)" + id + R"(,"onlineState":1}]})", "club", 12, false},
        {1002, R"({"quarnId":)" + id + "}", "club", 13, false},
        {1003, R"({"channelId":[10000,10001]})", "club", 4, false},
        {1004, R"({"channelId":["ClubLeaderboard"]})", "club", 5, false},
        {1005, R"({"club":{"clubRep":3}})", "club", 9, false},
        {1006, R"({"clubId":)" + id + R"(,"quarnIds":[],"scores":[],"isFullLeaderboard":false})", "club", 15, false},
        {1007, R"({"clubMember":{"displayName":"J"}})", "club", 22, false},
        {1008, R"({"clubMember":{"role":2}})", "club", 23, false},
        {1009, R"({"Message":{"Logs":[]}})", "club", 25, false},
        {1010, R"({"QuarnId":)" + id + "}", "club", 13, false},
        {10000, R"({"clubMember":{},"pitPassId":"p"})", "qz", 2, false},
        {2000, R"({})", nullptr, 0, false},
        {1000, "null", nullptr, 0, false},
        {1003, "", nullptr, 0, false},  // no "Message" key
        {1000, R"({"club":[1]})", nullptr, 0, true},
        {1005, R"({"club":{"clubBadge":{"outlineColor":"x"}}})", nullptr, 0, true},
        {1002, R"({"quarnId":"not a guid"})", nullptr, 0, true},
        {1001, R"({"memberStatus":[{"onlineState":null}]})", nullptr, 0, true},
        {10000, R"({"clubMember":5})", nullptr, 0, true},
    };
    for (const auto& c : cases) {
        // A new rig for each row, so the counts of events and errors belong to that row alone.
        ClubMessageHandlerRig rig;
        // An empty string in the table stands for no "Message" key at all.
        rig.Deliver(c.type, c.body.empty() ? std::nullopt : std::optional<std::string>(c.body));
        if (c.eventType) {
            ASSERT_EQ(rig.routed.size(), 1u) << c.type << " " << c.body;
            EXPECT_EQ(rig.routed[0].type, c.eventType) << c.type;
            EXPECT_EQ(rig.routed[0].code, c.code) << c.type;
        } else {
            EXPECT_TRUE(rig.routed.empty()) << c.type << " " << c.body;
        }
        EXPECT_EQ(rig.errors.size(), c.error ? 1u : 0u) << c.type << " " << c.body;
    }
}

// Six messages go in and five events come out: the fifth message has an array where the club
// object belongs, so it is dropped, and the sixth lands at index 4. That also shows that a bad
// message does not stop the ones after it.
TEST(ClubMessageHandlerTest, PayloadsAndDropLine) {
    ClubMessageHandlerRig rig;
    rig.Deliver(1003, R"({"channelId":[10000,10001]})");
    rig.Deliver(1005, R"({"club":{"clubRep":3}})");
    rig.Deliver(1005, R"({})");
    rig.Deliver(1010, R"({"quarnId":)" + std::string(kId) + "}");
    rig.Deliver(1000, R"({"club":[1]})");
    rig.Deliver(1000, R"({"clubMembers":[{"clubPoints":120,"onlineState":1}]})");
    ASSERT_EQ(rig.routed.size(), 5u);
    // The any_cast must name the exact type that was routed, here an optional vector; another type
    // throws std::bad_any_cast and fails the test.
    const auto channels = std::any_cast<std::optional<std::vector<ClubSocketChannel>>>(rig.routed[0].payload);
    // The wire numbers become enum values in the order sent: 10000 is MemberStatus and 10001 is
    // ClubLeaderboard.
    EXPECT_EQ(*channels, (std::vector<ClubSocketChannel>{ClubSocketChannel::MemberStatus, ClubSocketChannel::ClubLeaderboard}));
    EXPECT_EQ(std::any_cast<std::shared_ptr<QZ::Clubs::QZClub>>(rig.routed[1].payload)->clubRep, 3);
    EXPECT_FALSE(std::any_cast<std::shared_ptr<QZ::Clubs::QZClub>>(rig.routed[2].payload));  // no club: no club
    EXPECT_EQ(std::any_cast<std::shared_ptr<ServerResponses::MemberLeaveClubMessage>>(rig.routed[3].payload)->quarnId,
              base::Guid::Parse("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    const auto sync = std::any_cast<std::shared_ptr<QZ::Clubs::QZClubSyncMessage>>(rig.routed[4].payload);
    EXPECT_EQ((*sync->clubMembers)[0]->clubPoints, 120);
    ASSERT_EQ(rig.errors.size(), 1u);
    // rfind with position 0 tests only the start of the line, so the comparison with 0 means
    // "begins with". The text after the prefix comes from the exception and is left unchecked.
    EXPECT_EQ(rig.errors[0].rfind("ProcessMessage - Exception occurred (possibly while deserializing the data) with "
                                  "message: Sync. The error is: ",
                                  0),
              0u);
}

TEST(ClubMessageHandlerTest, SocketCallbacks) {
    ClubMessageHandlerRig rig;
    rig.handler->OnOpen(rig.socket);
    rig.handler->OnError(rig.socket, "boom", GameSocketErrorCode::GENERAL_ERROR);
    rig.handler->OnConnectionFail(rig.socket);
    rig.handler->OnClose(rig.socket, "gone", GameCloseStatusCode::Abnormal);
    rig.handler->Process();
    // Four callbacks give four events, though not one each: OnError routes nothing to these
    // listeners, while the failed connection routes two.
    ASSERT_EQ(rig.routed.size(), 4u);
    EXPECT_EQ(rig.routed[0].code, 2);  // open
    EXPECT_EQ(rig.routed[1].type, "socket");  // the failed ping: the socket's event first
    EXPECT_EQ(rig.routed[1].code, 0);
    EXPECT_EQ(rig.routed[2].type, "club");
    EXPECT_EQ(rig.routed[2].code, 6);
    EXPECT_EQ(rig.routed[3].code, 3);
    // A close carries its arguments as a vector of std::any, with the text first and the code
    // second.
    const auto args = std::any_cast<std::vector<std::any>>(rig.routed[3].payload);
    EXPECT_EQ(std::any_cast<std::string>(args[0]), "gone");
    EXPECT_EQ(std::any_cast<GameCloseStatusCode>(args[1]), GameCloseStatusCode::Abnormal);
}

// The game's own close (queued without its text) and a normal close the server names otherwise
// both reach the router with their text and code, in their turn behind the callbacks before them.
TEST(ClubMessageHandlerTest, NormalClosesKeepTheirTextAndTheirTurn) {
    // The first text equals the stored normal close message and the second does not, so both ways
    // of queueing a normal close are run.
    for (const std::string& text : {NormalCloseMessage(), std::string("bye")}) {
        ClubMessageHandlerRig rig;
        rig.handler->OnOpen(rig.socket);
        rig.handler->OnClose(rig.socket, text, GameCloseStatusCode::Normal);
        rig.handler->Process();
        ASSERT_EQ(rig.routed.size(), 2u) << text;
        EXPECT_EQ(rig.routed[0].code, 2);
        EXPECT_EQ(rig.routed[1].code, 3);
        const auto args = std::any_cast<std::vector<std::any>>(rig.routed[1].payload);
        EXPECT_EQ(std::any_cast<std::string>(args[0]), text);
        EXPECT_EQ(std::any_cast<GameCloseStatusCode>(args[1]), GameCloseStatusCode::Normal);
    }
}

}  // namespace
