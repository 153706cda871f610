// The chat against both fixtures: the fixture backend's chat routes answer the chat's REST
// calls over the real REST client (logged in, on the headless host's virtual clock), the chat
// server fixture takes the socket over TLS with the token the backend issued. The player's chat
// state on the backend (availability, rules, ban) and the game's club and age rule decide, by
// the gate's table, whether the availability reply opens the socket; the message menu's mute,
// report and rules go to the backend, and a report the backend refuses keeps the menu open.

#include "features/club_chat/chat/ChatMessageMenu.h"
#include "features/club_chat/chat/testing/ChatBackendRig.h"

#include <gtest/gtest.h>

namespace {

using namespace chat_test;
using namespace Quarn::Clubs::Chat;

TEST(ChatBackendEndToEndTest, TheBackendsChatStateAndTheGamesGateDecideWhetherTheSocketOpens) {
    struct Case {
        const char* name;
        FixtureChatRest::PlayerState state;
        bool inClub, ageAllows;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"open", State(true, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, true, true},
        {"unavailable", State(false, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, true, false},
        {"rules older than their last change", State(true, "2023-06-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, true, false},
        {"banned", State(true, "2025-01-01T00:00:00Z", "2030-01-01T00:00:00Z"), true, true, false},
        {"no club", State(true, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), false, true, false},
        {"age restricted", State(true, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"), true, false, false},
    };
    for (const Case& c : cases) {
        BackendRig rig(c.state);
        rig.inClub = c.inClub;
        rig.ageAllows = c.ageAllows;
        rig.AskAndOpen();
        if (c.opens) {
            // Open: the server's history arrived, and the batch asks the club side for its notifications.
            ASSERT_TRUE(rig.Run([&] { return rig.notificationRequests.size() == 1; })) << c.name;
            EXPECT_EQ(rig.fixture.Server().OpenedTotal(), 1) << c.name;
            EXPECT_EQ(rig.storage->ChatMessages().size(), 1u) << c.name;
        } else {
            rig.Run([] { return false; }, 3.0);
            EXPECT_EQ(rig.fixture.Server().OpenedTotal(), 0) << c.name;
            EXPECT_TRUE(rig.notificationRequests.empty()) << c.name;
        }
        EXPECT_EQ(rig.manager->ChatServiceAvailable(), c.state.available) << c.name;
        EXPECT_EQ(rig.manager->IsPlayerBlocked(), c.name == std::string("banned")) << c.name;
    }
}

TEST(ChatBackendEndToEndTest, TheMenusMuteReportAndRulesGoToTheBackendAndARefusedReportKeepsTheMenu) {
    // Rules accepted before their last change: the chat stays shut until the player accepts them.
    BackendRig rig(State(true, "2023-06-01T00:00:00Z", "2000-01-01T00:00:00Z"));
    rig.AskAndOpen();
    ASSERT_FALSE(rig.manager->AreRulesAccepted());

    std::vector<std::string> calls;
    auto logger = std::make_shared<RecordingLogger>();
    ClubChatManager& m = *rig.manager;
    ChatMessageMenu menu{
        ChatMenuRequests{[&m](const base::Guid& p, std::function<void()> ok, FailureCallback no) { m.MutePlayer(p, ok, no); },
                         [&m](const base::Guid& p, std::function<void()> ok, FailureCallback no) { m.UnmutePlayer(p, ok, no); },
                         [&m](const base::Guid& club, const std::string& region, base::DateTime time, const base::Guid& message,
                              ClubChatReportType type, std::function<void()> ok,
                              FailureCallback no) { m.ReportMessage(club, region, time, message, type, ok, no); },
                         [&m](std::function<void(const std::string&)> ok, FailureCallback no) { m.GetTermsAndConditionsLocKey(ok, no); },
                         [&m](std::function<void()> ok, FailureCallback no) { m.AcceptTermAndConditions(ok, no); }},
        ChatMenuScreens{[&] { calls.push_back("loading"); }, [&] { calls.push_back("loaded"); },
                        [&] { calls.push_back("close menu"); }, [&] { calls.push_back("close report"); },
                        [&] { calls.push_back("close rules"); },
                        [&](const std::string& text, bool review) { calls.push_back("rules " + text + (review ? " review" : "")); },
                        [&] { calls.push_back("accepted"); }},
        logger};
    auto settled = [&](size_t n) { return rig.Run([&] { return calls.size() >= n; }); };

    // The rules text, then their acceptance: the gate now lets the socket open.
    menu.OnReadGuidelinesClicked();
    ASSERT_TRUE(settled(3));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].rfind("rules ", 0), 0u) << calls[2];
    EXPECT_EQ(calls[2].substr(calls[2].size() - 7), " review") << calls[2];
    calls.clear();
    menu.OnAcceptRules();
    ASSERT_TRUE(settled(4));
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "accepted", "close rules"}));
    EXPECT_TRUE(rig.manager->AreRulesAccepted());
    rig.manager->OpenSocketConnection();
    ASSERT_TRUE(rig.Run([&] { return rig.notificationRequests.size() == 1; }));

    // Mute another player: the backend's muted set holds him.
    MessageViewModel model;
    model.QuarnId = base::Guid::Parse(kOther);
    model.MessageId = base::Guid::Parse("00000000-0000-4000-8000-000000000100");
    model.MessageTime = base::DateTime(2025, 12, 1, 10, 0, 0, base::DateTimeKind::Utc);
    calls.clear();
    menu.OnMuteButtonClicked(model);
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "close menu"}));
    EXPECT_TRUE(rig.chat->Player(rig.quarnId).muted.count(kOther)) << "muted on the backend";
    EXPECT_TRUE(rig.manager->IsPlayerMuted(base::Guid::Parse(kOther)));

    // A report the backend records closes the report popup and the menu.
    calls.clear();
    menu.OnReportButtonClicked(model, ClubChatReportType::Spam, PlayerClub{base::Guid::Parse(kClub), "eu"});
    ASSERT_TRUE(settled(4));
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "close report", "close menu"}));
    const auto reports = rig.chat->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].block);
    EXPECT_EQ(reports[0].body.value("reportType", std::string()), "Spam");
    EXPECT_EQ(reports[0].body.value("messageId", std::string()), "00000000-0000-4000-8000-000000000100");

    // The chat turned off for the player on the backend: the report is refused, the menu stays.
    rig.chat->SetPlayer(rig.quarnId, State(false, "2025-01-01T00:00:00Z", "2000-01-01T00:00:00Z"));
    calls.clear();
    menu.OnReportButtonClicked(model, ClubChatReportType::Spam, PlayerClub{base::Guid::Parse(kClub), "eu"});
    ASSERT_TRUE(settled(3));
    rig.Run([] { return false; }, 1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"loading", "loaded", "close report"}));
    EXPECT_TRUE(logger->Has("Failed to report message with id"));
    EXPECT_EQ(rig.chat->Reports().size(), 1u);
}

}  // namespace
