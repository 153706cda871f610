// The chat's REST calls as the backend sees them: paths, bodies with their key order and value
// forms, the typed replies handed on, failures passed unchanged; and the availability cooldown.

#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/club_chat/chat/QZClubChatNetworkHandler.h"

#include <gtest/gtest.h>

namespace {

using namespace Quarn::Clubs::Chat;
using pitlune::RequestHandlerWrapper;
using pitlune::testing::RecordingRequestHandler;

// Installs its recorder as the process-wide request handler. The destructor's body runs before the
// members are destroyed, so the global pointer is cleared while the recorder still exists. Two
// rigs must not overlap, since the first one to go would clear the other's handler.
struct QZClubChatNetworkHandlerRig {
    RecordingRequestHandler requests;
    QZClubChatNetworkHandler handler;
    QZClubChatNetworkHandlerRig() { RequestHandlerWrapper::GlobalRequestHandler = &requests; }
    ~QZClubChatNetworkHandlerRig() { RequestHandlerWrapper::GlobalRequestHandler = nullptr; }
};

// Written with upper-case digits on purpose of the comparison below: the bodies must carry the id
// in lower case whatever form it was parsed from.
const base::Guid kClub = base::Guid::Parse("0A1B2C3D-0000-4000-8000-00000000000A");
const base::Guid kPlayer = base::Guid::Parse("0a1b2c3d-0000-4000-8000-00000000000b");

TEST(QZClubChatNetworkHandlerTest, PathsAndBodies) {
    QZClubChatNetworkHandlerRig rig;
    const base::DateTime time(2026, 3, 4, 5, 6, 7, base::DateTimeKind::Utc);
    rig.handler.GetServiceAvailability({}, {});
    rig.handler.GetTermsAndConditionsText({}, {});
    rig.handler.AcceptTermAndConditions({}, {});
    rig.handler.MutePlayer(kPlayer, {}, {});
    rig.handler.UnmutePlayer(kPlayer, {}, {});
    // The player's id doubles as the message id in this call, which is why messageId ends in 0b in
    // the expected body.
    rig.handler.ReportMessage(kClub, "eu", time, kPlayer, ClubChatReportType::OffensiveLanguage, {}, {});
    rig.handler.BlockPlayer(kClub, kPlayer, time, {}, {});
    struct Expected {
        const char* url;
        const char* body;  // none: no payload
    };
    // Listed in the order of the calls above, since the two are matched by index. A null body
    // means no payload is attached at all, which differs from the empty object sent when the terms
    // are accepted. Times are written in UTC with seven decimals and a Z, and the report type goes
    // out by name, not by number.
    const std::vector<Expected> expected = {
        {"api/game/chat/availability", nullptr},
        {"api/game/chat/termsandconditions", nullptr},
        {"api/game/chat/accepttermsandconditions", "{}"},
        {"api/game/clubs/chat/mute", R"({"quarnId":"0a1b2c3d-0000-4000-8000-00000000000b"})"},
        {"api/game/clubs/chat/unmute", R"({"quarnId":"0a1b2c3d-0000-4000-8000-00000000000b"})"},
        {"api/game/clubs/chat/report",
         R"({"clubId":"0a1b2c3d-0000-4000-8000-00000000000a","region":"eu","messageTime":"2026-03-04T05:06:07.0000000Z","messageId":"0a1b2c3d-0000-4000-8000-00000000000b","reportType":"OffensiveLanguage"})"},
        {"api/game/clubs/chat/report",
         R"({"blockeeQuarnId":"0a1b2c3d-0000-4000-8000-00000000000b","clubId":"0a1b2c3d-0000-4000-8000-00000000000a","blockUntil":"2026-03-04T05:06:07.0000000Z"})"},
    };
    ASSERT_EQ(rig.requests.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& call = rig.requests.calls[i];
        EXPECT_EQ(call.Url, expected[i].url) << i;
        EXPECT_EQ(call.MaxRetries, 3);
        EXPECT_FALSE(call.IsQuietRequest);
        if (expected[i].body == nullptr) {
            EXPECT_FALSE(call.Payload) << i;
        } else {
            ASSERT_TRUE(call.Payload) << i;
            // Compares the serialized text, so a change in key order fails as much as a changed
            // value.
            EXPECT_EQ(call.Payload->dump(), expected[i].body) << i;
        }
    }
}

TEST(QZClubChatNetworkHandlerTest, RepliesAreHandedOnAndFailuresPassUnchanged) {
    QZClubChatNetworkHandlerRig rig;
    ChatAvailabilityResponse got;
    rig.handler.GetServiceAvailability([&](const ChatAvailabilityResponse& r) { got = r; }, {});
    auto reply = std::make_shared<ServerResponses::QZChatAvailabilityResponse>();
    reply->chatAvailable = true;
    reply->maxMessageLength = 140;
    reply->clubChatPlayerData = std::make_shared<Quarn::Clubs::Chat::DTOs::ClubChatPlayerDataObject>();
    // Succeed and Fail pick a recorded call by its index: 0 is the availability request and 1 the
    // mute request made later.
    rig.requests.Succeed(0, reply);
    EXPECT_TRUE(got.chatAvailable);
    EXPECT_EQ(got.maxMessageLength, 140);
    // Compares pointers: the callback receives the very player data object of the reply, not a
    // copy of it.
    EXPECT_EQ(got.clubChatPlayerData, reply->clubChatPlayerData);

    std::pair<int32_t, std::string> failure;
    rig.handler.MutePlayer(kPlayer, {}, [&](int32_t s, const std::string& m) { failure = {s, m}; });
    rig.requests.Fail(1, 429, "slow down");
    EXPECT_EQ(failure, std::make_pair(int32_t{429}, std::string("slow down")));

    // With dropAll set, the failure callback runs without any call to Fail and reports -1. The
    // earlier 429 is still in the variable, so the check cannot pass unless the callback has run
    // again.
    rig.requests.dropAll = true;
    rig.handler.ReportMessage(kClub, "eu", base::DateTime(), kPlayer, ClubChatReportType::Spam, {},
                              [&](int32_t s, const std::string& m) { failure = {s, m}; });
    EXPECT_EQ(failure.first, -1);
}

// The growth is linear, not doubling: attempts 1, 2 and 3 are allowed 10, 20 and 30 s after the
// start.
TEST(QZClubChatNetworkHandlerTest, TheCooldownGrowsByTheBaseEachAttempt) {
    const auto cooldown = FunctionCooldownCalculator::Game();
    const base::DateTime start(2026, 1, 1, base::DateTimeKind::Utc);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(cooldown.CalculateNextAvailabilityRequestTime(start, attempt) - start,
                  base::TimeSpan::FromSeconds(10.0 * attempt));
    }
}

}  // namespace
