/*
 * Tests the chat debug section with in-memory callbacks in place of the chat service and socket.
 * The fixture's fields act as the state of that service: a test changes them between presses, and
 * the callbacks read them at the moment they are called. Messages the section sends are collected
 * in one list, while its log lines are searched in the test world and the recorder hub. The
 * section is opened in the constructor with the socket closed, so tests that send must first mark
 * it as connected.
 */
#include "debug/race/progression/DebugChats.h"

#include "backend/api/testing/ApiRig.h"
#include "debug/meta/progression/testing/SectionRig.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace pitlune::testing {
namespace {

using Quarn::Clubs::Chat::ShareLoadoutMessageModel;

// The optional flag blanks the gearbox card after all eight slots are filled, which gives a
// loadout that cannot be turned into message text.
TeamLoadoutData Loadout(bool withEmptySlot = false) {
    TeamLoadoutData data;
    CardIdentifier* slots[] = {&data.m_driver1Component,  &data.m_driver2Component,    &data.m_frontWingComponent,
                               &data.m_rearWingComponent, &data.m_suspensionComponent, &data.m_brakesComponent,
                               &data.m_engineComponent,   &data.m_gearboxComponent};
    for (int i = 0; i < 8; ++i) {
        char guid[40];
        // A single digit is enough for the index because it runs from 0 to 7; a ninth slot would
        // still fit, an eleventh would break the GUID's length.
        std::snprintf(guid, sizeof guid, "0000000%d-1111-4222-8333-444444444444", i);
        *slots[i] = CardIdentifier(guid, i + 1);
    }
    if (withEmptySlot) data.m_gearboxComponent = CardIdentifier();
    return data;
}

// Keeps two different type numbers: type is that of the socket message, kind is the "MessageType"
// inside its payload.
struct Sent {
    int32_t type;
    std::string content;
    int32_t kind;
};

class DebugChatsTest : public ::testing::Test {
protected:
    DebugChatsTest() {
        DebugChatsServices s;
        s.serviceAvailable = [this] { return available; };
        // Fixed at false, so the acceptance label does not change even after a successful "Accept
        // T&C" press.
        s.rulesAccepted = [] { return false; };
        s.socketConnected = [this] { return connected; };
        s.refreshServiceAvailability = [this] { ++refreshes; };
        s.getTermsLocKey = [this](std::function<void(const std::string&)> ok, DebugChatsServices::Failure fail) {
            // The reply is given inside the call, so a test can check the log directly after the
            // press.
            if (available) ok("CHAT_RULES");
            else fail(503, "Service unavailable");
        };
        s.acceptTerms = [this](std::function<void()> ok, DebugChatsServices::Failure fail) {
            if (available) ok();
            else fail(503, "Service unavailable");
        };
        s.sendSocketMessage = [this](int32_t type, const nlohmann::ordered_json& payload) {
            sent.push_back({type, payload["Content"].get<std::string>(), payload["MessageType"].get<int32_t>()});
            // Position 1 is directly after the opening brace, which proves that "Content" is the
            // first key; ordered_json keeps the order in which keys were added.
            EXPECT_EQ(payload.dump().find("\"Content\""), 1u);  // "Content" before "MessageType"
            return true;
        };
        s.maxMessageLength = [this] { return maxLength; };
        s.firstLoadout = [this] { return loadout; };
        section = std::make_unique<DebugChats>(rig.gui, s);
        rig.Open(*section);
    }
    // Looks for a piece of text in the whole history of both sinks, so a line logged earlier in
    // the same test also matches.
    bool Logged(const std::string& text) const {
        for (const auto& m : world.Messages())
            if (m.message.find(text) != std::string::npos) return true;
        for (const auto& call : hub.hub->Calls())
            if (call.find(text) != std::string::npos) return true;
        return false;
    }

    kiln::testing::TestWorld world;
    HubRecorder hub;
    SectionRig rig;
    bool available = true, connected = false;
    int refreshes = 0;
    int32_t maxLength = 1000;
    std::optional<TeamLoadoutData> loadout = Loadout();
    std::vector<Sent> sent;
    // Declared last so that it is destroyed first, while the rig's gui and the fields its
    // callbacks read still exist.
    std::unique_ptr<DebugChats> section;
};

TEST_F(DebugChatsTest, AClosedSocketShowsTheThreeLabelsAndThreeButtonsOnly) {
    const auto labels = rig.Captions("label");
    // The size is asserted first because stepping back three from the end is invalid on a shorter
    // list.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(labels.end() - 3, labels.end()),
              (std::vector<std::string>{"Chat service availability: Available", "Chats T&C are accepted: False",
                                        "Socket connection status: Not connected"}));
    const auto buttons = rig.Captions("button");
    const auto title = std::find(buttons.begin(), buttons.end(), "Chats");
    ASSERT_NE(title, buttons.end());
    // Comparing the full range from the section's title to "Close Debug" makes an extra button
    // fail the test, not just a missing one.
    EXPECT_EQ(std::vector<std::string>(title + 1, std::find(title, buttons.end(), "Close Debug")),
              (std::vector<std::string>{"Request Service Availability", "Get T&C LocKey", "Accept T&C"}));
    // The section stays open: the next look at the panel picks up the changed value.
    connected = true;
    EXPECT_TRUE(rig.Has("Socket connection status: Connected"));
    EXPECT_TRUE(rig.Has("Send loadout 1"));
}

TEST_F(DebugChatsTest, RulesRequestsLogTheirAnswers) {
    ASSERT_TRUE(rig.Press("Request Service Availability"));
    EXPECT_EQ(refreshes, 1);
    ASSERT_TRUE(rig.Press("Get T&C LocKey"));
    ASSERT_TRUE(rig.Press("Accept T&C"));
    EXPECT_TRUE(Logged("Chat rules text: CHAT_RULES"));
    EXPECT_TRUE(Logged("Accepted T&C"));
    // The same two buttons now take the failure path, and both the code and the description must
    // reach the log.
    available = false;
    ASSERT_TRUE(rig.Press("Get T&C LocKey"));
    ASSERT_TRUE(rig.Press("Accept T&C"));
    EXPECT_TRUE(Logged("Failed to get chats rules text. Error: 503, Description: Service unavailable"));
    EXPECT_TRUE(Logged("Failed to accept chats T&C. Error: 503, Description: Service unavailable"));
}

TEST_F(DebugChatsTest, SendsTextEmotesAndALoadoutThatReadsBackToItself) {
    connected = true;
    for (const char* caption : {"Send sample text message", "Send Emote Happy", "Send Emote Poop", "Send loadout 1"})
        ASSERT_TRUE(rig.Press(caption)) << caption;
    ASSERT_EQ(sent.size(), 4u);
    for (const auto& s : sent) EXPECT_EQ(s.type, 10001);
    EXPECT_EQ(sent[0].content, DebugChats::k_sampleText);
    // Kind 0 is text, 1 an emote and 2 a loadout; an emote's content is a number as text, "1" for
    // Happy and "5" for Poop.
    EXPECT_EQ(sent[0].kind, 0);
    EXPECT_EQ(sent[1].content, "1");
    EXPECT_EQ(sent[2].content, "5");
    EXPECT_EQ(sent[2].kind, 1);
    EXPECT_EQ(sent[3].kind, 2);
    const auto back = ShareLoadoutMessageModel::DeserialiseCompressedModel(sent[3].content);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(ShareLoadoutMessageModel::MakeModel(Loadout()).get()));
    EXPECT_FALSE(Logged("Failed to compress loadout model"));
}

TEST_F(DebugChatsTest, AnOverLongLoadoutIsLoggedAndSentAndNoSlotSendsNothing) {
    connected = true;
    maxLength = 10;
    ASSERT_TRUE(rig.Press("Send loadout 1"));
    ASSERT_EQ(sent.size(), 1u);
    // The logged line must end with the very text that was sent, which ties the error to the
    // message.
    EXPECT_TRUE(Logged("LogError|DebugChats|Failed to compress loadout model in 10 symbols. Compressed serialised model: " +
                       sent[0].content));
    // With no loadout at all the press still works but sends nothing, so the count stays at 1.
    loadout.reset();
    ASSERT_TRUE(rig.Press("Send loadout 1"));
    EXPECT_EQ(sent.size(), 1u);
    // A loadout with an empty slot has no text: logged, and the empty text goes out as a loadout.
    loadout = Loadout(true);
    ASSERT_TRUE(rig.Press("Send loadout 1"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].content, "");
    EXPECT_EQ(sent[1].kind, 2);
    EXPECT_TRUE(Logged("Failed to compress loadout model in 10 symbols. Compressed serialised model: "));
}

}  // namespace
}  // namespace pitlune::testing
