// The fixture's chat paths through the real REST client: the per-player state the availability
// reply carries (rules, ban, muted set, length), the rules accepted and seen by the next reply,
// reports and blocks recorded with the refusals of malformed bodies, and 503 while unavailable.

#include "testing/backend/FixtureChatRoutes.h"
#include "testing/backend/FixtureDebugClubs.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// These are well-formed GUIDs because the routes answer 400 to ids of another shape.
constexpr const char* kOther = "6f9619ff-8b86-4011-b42d-00c04fc964ff";
constexpr const char* kClub = "0e984725-c51c-4bf4-9960-e1c80e27aba0";
constexpr const char* kMessage = "1b4e28ba-2fa1-4d2e-883f-0016d3cca427";

// The rig base supplies Call and the player the calls are made for; the tests then compare the
// replies with the state held by the chat store.
class FixtureChatRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    nlohmann::json Availability() {
        const RouteAnswer reply = Call("api/game/chat/availability", std::nullopt);
        EXPECT_EQ(reply.status, 200) << reply.message;
        return reply.json;
    }
    // Bases are constructed before members, so the rig is already set up when Latest() is read
    // here.
    std::shared_ptr<FixtureChatRest> chat = FixtureChatRest::Latest();
};

// Follows one acceptance of the rules through three places: the state before it, the reply to it,
// and the next availability reply, which has to show the same time.
TEST_F(FixtureChatRoutesTest, TheAvailabilityCarriesThePlayersStateAndTheRulesAcceptedShowInIt) {
    ASSERT_NE(chat, nullptr);
    chat->SetMaxMessageLength(120);
    chat->SetRulesUpdated("2025-06-01T00:00:00Z");
    const nlohmann::json before = Availability();
    EXPECT_EQ(before["chatAvailable"], true);
    EXPECT_EQ(before["maxMessageLength"], 120);
    EXPECT_EQ(before["termsAndConditionsLastUpdated"], "2025-06-01T00:00:00Z");
    // The times are compared as strings. This works because ISO timestamps put the year first and
    // pad their fields, so text order is time order. The player starts with an acceptance older
    // than the rules' update.
    EXPECT_LT(before["clubChatPlayerData"]["rulesAccepted"].get<std::string>(), "2025-06-01T00:00:00Z");
    EXPECT_TRUE(before["user"].is_object()) << "every reply carries the profile";

    const RouteAnswer terms = Call("api/game/chat/termsandconditions", std::nullopt);
    EXPECT_EQ(terms.json["termsAndConditions"], kFixtureChatRulesKey);
    const RouteAnswer accepted = Call("api/game/chat/accepttermsandconditions");
    ASSERT_EQ(accepted.status, 200) << accepted.message;
    EXPECT_GT(accepted.json["clubChatPlayerData"]["rulesAccepted"].get<std::string>(), "2025-06-01T00:00:00Z");
    // A fresh call must repeat the acceptance time, which shows that it was stored and not just
    // echoed.
    EXPECT_EQ(Availability()["clubChatPlayerData"]["rulesAccepted"], accepted.json["clubChatPlayerData"]["rulesAccepted"]);
}

// Mutes and unmutes one player, reading the set both from the direct reply and from a later
// availability call, then tries the bodies that must be refused.
TEST_F(FixtureChatRoutesTest, MutesChangeTheMutedSetAndRefuseWhatIsNoOtherPlayersGuid) {
    const RouteAnswer muted = Call("api/game/clubs/chat/mute", Payload{{"quarnId", kOther}});
    ASSERT_EQ(muted.status, 200) << muted.message;
    EXPECT_EQ(muted.json["clubChatPlayerData"]["mutedPlayers"], nlohmann::json::array({kOther}));
    EXPECT_EQ(Availability()["clubChatPlayerData"]["mutedPlayers"].size(), 1u);
    const RouteAnswer unmuted = Call("api/game/clubs/chat/unmute", Payload{{"quarnId", kOther}});
    EXPECT_TRUE(unmuted.json["clubChatPlayerData"]["mutedPlayers"].empty());

    const std::string self = Availability()["clubChatPlayerData"]["quarnId"];
    // In turn: no id at all, an id that is no GUID, and the player's own id, which is a valid GUID
    // but still refused.
    for (const Payload& body : {Payload::object(), Payload{{"quarnId", "player-2"}}, Payload{{"quarnId", self}}}) {
        EXPECT_EQ(Call("api/game/clubs/chat/mute", body).status, 400) << body.dump();
    }
}

// Reports and blocks go to the same path and are told apart by their bodies: the one with
// blockeeQuarnId and blockUntil is recorded with its block flag set.
TEST_F(FixtureChatRoutesTest, ReportsAndBlocksAreRecordedAndABlockBansTheBlockee) {
    const Payload report{{"clubId", kClub},
                         {"region", "we"},
                         {"messageTime", "2026-01-02T03:04:05.0000000+00:00"},
                         {"messageId", kMessage},
                         {"reportType", "OffensiveLanguage"}};
    ASSERT_EQ(Call("api/game/clubs/chat/report", report).status, 200);
    const Payload block{{"blockeeQuarnId", kOther}, {"clubId", kClub}, {"blockUntil", "2030-01-01T00:00:00.0000000Z"}};
    ASSERT_EQ(Call("api/game/clubs/chat/report", block).status, 200);
    const auto reports = chat->Reports();
    // An assertion that stops the test, since the entries are indexed next. They come in the order
    // they were sent: the report, then the block.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].block);
    EXPECT_EQ(reports[0].body["reportType"], "OffensiveLanguage");
    EXPECT_TRUE(reports[1].block);
    EXPECT_EQ(chat->Player(kOther).blocked, "2030-01-01T00:00:00.0000000Z");
    // One block counts as one chat ban, held on the blocked player's state and not on the
    // sender's.
    EXPECT_EQ(chat->Player(kOther).numChatBans, 1);

    struct Case {
        const char* name;
        const char* key;
        nlohmann::json value;
    };
    // Every case spoils a single key of the report accepted above, so a 400 can only come from
    // that key. The null club keeps its key in the body but with a JSON null as value.
    const Case refusals[] = {{"a report type by number", "reportType", 8},
                             {"an unknown report type", "reportType", "Rude"},
                             {"a time without its zone", "messageTime", "2026-01-02T03:04:05"},
                             {"a message id that is no GUID", "messageId", "m-1"},
                             {"no club", "clubId", nullptr}};
    for (const Case& c : refusals) {
        Payload body = report;
        body[c.key] = c.value;
        EXPECT_EQ(Call("api/game/clubs/chat/report", body).status, 400) << c.name;
    }
    // The same idea for a block: only its end time is spoiled.
    Payload badBlock = block;
    badBlock["blockUntil"] = "tomorrow";
    EXPECT_EQ(Call("api/game/clubs/chat/report", badBlock).status, 400);
    // Five refused reports and one refused block later, the two accepted entries are still the
    // only ones.
    EXPECT_EQ(chat->Reports().size(), 2u) << "refused bodies are not recorded";
}

// Switches the chat off for the rig's own player. Availability still has to answer 200, which the
// helper checks, and carry the flag as false; the rules, their acceptance and muting answer 503.
TEST_F(FixtureChatRoutesTest, AnUnavailableChatAnswersItsReplyAndRefusesTheRest) {
    FixtureChatRest::PlayerState state;
    state.available = false;
    chat->SetPlayer(player, state);
    EXPECT_EQ(Availability()["chatAvailable"], false);
    EXPECT_EQ(Call("api/game/chat/termsandconditions", std::nullopt).status, 503);
    EXPECT_EQ(Call("api/game/chat/accepttermsandconditions").status, 503);
    EXPECT_EQ(Call("api/game/clubs/chat/mute", Payload{{"quarnId", kOther}}).status, 503);
}

}  // namespace
}  // namespace pitlune::testing
