// "HTTP Errors" pressed through the panel against the game's real error handling
// (GameErrorHandler on the process-wide router): each code's reaction by table, and the
// region-lockout request answered 451 by the fixture backend over TLS, its failure routed as
// the game's request handler routes it.

#include "debug/race/DebugHttpErrorCodes.h"

#include "app/game/GameErrorHandler.h"
#include "backend/api/testing/ApiRig.h"
#include "backend/rest/testing/FacadeRequestHandler.h"
#include "debug/meta/panel/testing/PanelPresser.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune {
namespace {

// What the error handling shows, by the settings' titles.
class RecordingPopups final : public IGamePopups {
public:
    // Only the yes action is kept; the other two are dropped, so a test can answer a popup in one
    // way only.
    void ShowYesNo(const UIPopupSettings& settings, Action onYes, Action, Action) override {
        shown.push_back(settings.Title.Value());
        contents[settings.Title.Value()] = settings.Content.Value();
        yes = std::move(onYes);
    }
    void HideYesNo() override {}
    // The prefix tells this kind of popup from a yes/no one: code 406 is recorded as "new content
    // newContent".
    void ShowNewContent(const UIPopupSettings& settings, Action) override { shown.push_back("new content " + settings.Title.Value()); }
    // No popup ever counts as open, so what one code showed does not carry over into the next.
    bool IsPopupOpen(PopupNames) const override { return false; }
    void OpenPopup(PopupNames name, std::shared_ptr<QuarnPopupData>) override { shown.push_back("popup " + ToString(name)); }
    void TryClosePopup(PopupNames) override {}
    void GoToScreen(ScreenNames) override {}

    std::vector<std::string> shown;
    std::map<std::string, std::string> contents;  // by title, the last shown
    Action yes;
};

// Joins the section's buttons to the real error handler with recorders at both ends. A press on
// the panel makes the section raise a failure, the handler picks it up from the global router, and
// its reaction lands in the popups, logs, analytics and counters that the tests compare.
class DebugHttpErrorCodesTest : public ::testing::Test {
protected:
    DebugHttpErrorCodesTest() {
        // Every popup gets a title of its own, so the recorded title proves which of the settings
        // the handler chose.
        settings.m_serverErrorPopup.Title = std::string("serverError");
        settings.m_serverErrorBootPopup.Title = std::string("serverErrorBoot");
        settings.m_userBannedPopup.Title = std::string("userBanned");
        settings.m_serverDownPopup.Title = std::string("serverDown");
        settings.m_gatewayTimeoutPopup.Title = std::string("gatewayTimeout");
        settings.m_maxAttemptsPopup.Title = std::string("maxAttempts");
        settings.m_multiDeviceSessionErrorPopup.Title = std::string("multiDevice");
        settings.m_unsupportedInRegionPopup.Title = std::string("unsupportedRegion");
        settings.m_assetHashRebootPopup.Title = std::string("newContent");
        GameErrorHandler::Services services;
        services.popups = &popups;
        services.settings = &settings;
        // The game counts as loaded throughout, and the table accordingly expects "serverError"
        // and nowhere "serverErrorBoot".
        services.isLoaded = [] { return true; };
        services.restart = [this] { ++restarts; };
        services.userSeason = [] { return 5; };
        services.highestSupportedSeason = [] { return 6; };
        services.startSeasonRefresh = [this] { ++seasonRefreshes; };
        // Gives back the key and drops the arguments, so the player id expected in the region
        // notice cannot come in through this call.
        services.localise = [](std::string_view key, const std::vector<std::string>&) { return std::string(key); };
        services.playerId = [] { return std::string("player-7"); };
        services.logHttpErrorPopup = [this](int32_t status, const std::string&) { analytics.push_back(status); };
        services.log = [this](const std::string& line) { logs.push_back(line); };
        services.logError = [this](const std::string& line) { logs.push_back("error: " + line); };
        handler = std::make_unique<GameErrorHandler>(services);
        // The router is shared by the whole process, so the fixture holds the subscriptions.
        // Declared after the handler, they are destroyed before it.
        handler->SubscribeTo(EventRouter::Global(), subscriptions);

        DebugHttpErrorServices http;
        http.forceRefreshLoginToken = [this] { ++tokenRefreshes; };
        // The section writes to a list apart from the handler's, which lets the table compare the
        // handler's lines exactly.
        http.log = [this](const std::string& line) { sectionLogs.push_back(line); };
        http.logError = [this](const std::string& line) { sectionLogs.push_back("error: " + line); };
        section = std::make_unique<DebugHTTPErrorCodes>(presser.gui, http);
        section->Start();
    }
    // Opens the section (the panel closes after every code) and presses the button.
    void Press(const std::string& caption) {
        // A failed ASSERT in this helper returns from the helper only; the calling test goes on
        // with its next line.
        if (!presser.panel->IsVisible()) {
            ASSERT_TRUE(presser.Press("Open Debug"));
        }
        presser.Pass();
        // A reopened panel may show the grid or go straight to the section, so the section's
        // button is pressed only when the wanted caption is not drawn.
        if (presser.gui.Find(caption) == nullptr) {
            ASSERT_TRUE(presser.Press("HTTP Errors"));
        }
        ASSERT_TRUE(presser.Press(caption)) << caption;
        EXPECT_FALSE(presser.panel->IsVisible()) << caption;
    }

    // Declaration order matters here: the handler and the section are given pointers and
    // references to the objects above them, and members are destroyed from last to first.
    testing::PanelPresser presser{1024, 3000};
    GamePopupSettings settings;
    RecordingPopups popups;
    std::unique_ptr<GameErrorHandler> handler;
    std::vector<RouterSubscription> subscriptions;
    std::unique_ptr<DebugHTTPErrorCodes> section;
    std::vector<int32_t> analytics;
    std::vector<std::string> logs;
    std::vector<std::string> sectionLogs;
    int restarts = 0, seasonRefreshes = 0, tokenRefreshes = 0;
};

// Presses every code's button in turn and compares popup, log line and analytics with a table row.
// For 404 that means the "serverError" popup, one error line and 404 in the analytics; for 499 it
// means one line saying it was ignored, no popup and no analytics.
TEST_F(DebugHttpErrorCodesTest, EachCodeReachesTheGamesErrorHandlingAsARealFailure) {
    struct Case {
        int32_t code;
        const char* shown;  // nothing shown when empty
        const char* log;
    };
    const Case cases[] = {
        {400, "serverError", "error: Request failed due to an unknown error (400) - Test - Test Error."},
        {401, "", ""},
        {404, "serverError", "error: Request failed due to an unknown error (404) - Test - Test Error."},
        {500, "serverError", "error: Request failed due to an unknown error (500) - Test - Test Error."},
        {403, "userBanned", "error: Request failed due to an unknown error (403) - Test - Test Error."},
        {406, "new content newContent", "Ignored an error caused by an invalid asset hash (406) - Test."},
        {442, "", "Ignored an error caused by a new season available (442) - Test."},
        {499, "", "Ignored an error caused by cancelling a request (499) - Test."},
        {503, "serverDown", "error: Request failed due to an unknown error (503) - Test - Test Error."},
        {504, "gatewayTimeout", "error: Request failed due to an unknown error (504) - Test - Test Error."},
        {0, "maxAttempts", "error: Request failed due to an unknown error (0) - Test - Test Error."},
        {451, "unsupportedRegion", "error: Request failed due to an error caused by an unsupported region (451) - Test - Test Error."},
        {423, "multiDevice", "error: Request failed due to an unknown error (423) - Test - Test Error."},
    };
    // Checked before the loop, which indexes both lists together. A code added to the section
    // fails here until it has a row.
    ASSERT_EQ(std::size(cases), DebugHTTPErrorCodes::k_statusCodes.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.code, DebugHTTPErrorCodes::k_statusCodes[i]) << "the drawing order";
        // The recorders gather over the whole test, so they are emptied for each code. The
        // counters and the popup contents are not, because they are checked after the loop.
        popups.shown.clear();
        logs.clear();
        analytics.clear();
        Press(std::to_string(c.code));
        // The first character decides: an empty string starts with its terminator, which is false,
        // and so expects an empty list rather than a list holding an empty text.
        EXPECT_EQ(popups.shown, *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
        EXPECT_EQ(logs, *c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
        // Analytics follow the popup: a code that shows something is logged once under its own
        // number, one that shows nothing is not logged.
        EXPECT_EQ(analytics, *c.shown ? std::vector<int32_t>{c.code} : std::vector<int32_t>{});
    }
    EXPECT_EQ(tokenRefreshes, 1);   // "401" asks for a token refresh, no failure
    EXPECT_EQ(seasonRefreshes, 1);  // "442" with the account a season behind what the build supports
    // The region notice names the player; the test texts stay in the log line.
    const std::string region = popups.contents["unsupportedRegion"];
    EXPECT_NE(region.find("player-7"), std::string::npos) << region;
    EXPECT_EQ(region.find("Test"), std::string::npos) << region;
    // No popup's action is run in this test, so a restart could only have come from the handler
    // itself.
    EXPECT_EQ(restarts, 0);
}

// Unlike the table above, the failure here begins as an HTTP answer and passes through the request
// handler, so the popup and the section's log line arrive some time after the press.
TEST_F(DebugHttpErrorCodesTest, TheRegionLockoutRequestAnswered451ShowsTheUnsupportedRegionNotice) {
    testing::ApiRig api;
    api.rest.backend.EnableGameSide();
    api.LogIn();
    // The game's request handler: a failure that is not quiet is routed to the error handling.
    testing::FacadeRequestHandler requests([&] { return api.rest.facade.get(); });
    RequestHandlerWrapper::GlobalRequestHandler = &requests;
    // The global pointer refers to a local object. The scope clears it on every way out, a failed
    // ASSERT included, so no later test finds it dangling.
    struct HandlerScope {
        ~HandlerScope() { RequestHandlerWrapper::GlobalRequestHandler = nullptr; }
    } scope;
    testing::ScriptedReply lockout;
    lockout.status = 451;
    lockout.body = R"({"message":"Not available in your region"})";
    // Up to eight requests to this path get the 451, so a repeated attempt would meet the same
    // answer. The test does not fix how many are sent.
    api.rest.backend.ScriptTimes("debug/api/game/regionlockout", 8, lockout);

    Press("Trigger Unsupported Region rest request");
    ASSERT_TRUE(api.rest.RunUntil([&] { return !popups.shown.empty(); }));
    EXPECT_EQ(popups.shown, std::vector<std::string>{"unsupportedRegion"});
    EXPECT_EQ(analytics, std::vector<int32_t>{451});
    // Waited for separately, as the section's own line need not be there yet when the popup is.
    ASSERT_TRUE(api.rest.RunUntil([&] { return !sectionLogs.empty(); }));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the description that follows is left open.
    EXPECT_EQ(sectionLogs.front().rfind("error: Failed to trigger unsupported region rest request, error code: 451. Description: ", 0),
              0u)
        << sectionLogs.front();
    // Proves that the backend was really asked, and that the notice did not come from a failure
    // made up on the client.
    EXPECT_FALSE(api.rest.backend.RequestsTo("debug/api/game/regionlockout").empty());
}

}  // namespace
}  // namespace pitlune
