/*
 * Feeds failures to the error handler and checks what comes out: popups kept by a recording fake,
 * and service calls and log lines appended to two vectors. The fixture's services read its members
 * when called, so a test can change the boot state, the user's season or the last error between
 * calls on the same handler. Failures arrive by direct calls or through an event router and a
 * backend, and the test then presses the recorded buttons. Some tests use the real screen manager
 * or REST client instead, and those with coroutines need a world whose frames they run.
 */
#include "app/game/GameErrorHandler.h"
#include "app/game/tests/GamePopupTestKit.h"
#include "backend/rest/testing/RestRig.h"
#include "app/QZEventCode.h"
#include "foundation/QZStaticCoroutine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>

namespace pitlune {
namespace {

using gametest::RecordingPopups;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The handler gets pointers to these members and lambdas over them, so a test creates it as a
// local, which dies before the fixture does.
class GameErrorHandlerTest : public ::testing::Test {
protected:
    // Takes the popups as a parameter, so the same services work with the recording fake and with
    // the real screen manager. Services needed by a single test, such as the account deletion
    // steps or the active scene name, are left unset here and filled in there.
    GameErrorHandler::Services Services(IGamePopups& popups) {
        GameErrorHandler::Services s;
        s.popups = &popups;
        s.settings = &settings;
        s.isLoaded = [this] { return loaded; };
        s.restart = [this] { calls.push_back("restart"); };
        s.clearContentCache = [this] { calls.push_back("clearCache"); };
        s.lastErrorResponse = [this] { return lastError; };
        s.userSeason = [this] { return userSeason; };
        // The season tests are built around this 5: a user on season 5, or a server on season 6,
        // is past what the client can follow.
        s.highestSupportedSeason = [] { return 5; };
        s.startSeasonRefresh = [this] { calls.push_back("seasonRefresh"); };
        // Returns the key with each argument in brackets, so an expected text shows both which key
        // was used and what was passed to it.
        s.localise = [](std::string_view key, const std::vector<std::string>& args) {
            std::string text(key);
            for (const std::string& a : args) text += "(" + a + ")";
            return text;
        };
        s.playerId = [] { return std::string("p-42"); };
        // Status and message are joined by a space, so an empty message leaves one at the end, as
        // in the expected "analytics 406 ".
        s.logHttpErrorPopup = [this](int32_t status, const std::string& m) {
            calls.push_back("analytics " + std::to_string(status) + " " + m);
        };
        s.showFaqQuestion = [this](const std::string& faq) { calls.push_back("faq " + faq); };
        s.log = [this](const std::string& m) { logs.push_back(m); };
        // Errors share the vector with plain lines and differ by the prefix, so logs.back() is the
        // latest line of either kind.
        s.logError = [this](const std::string& m) { logs.push_back("E: " + m); };
        return s;
    }
    // Gives the braces a definite type, so Payload({}) is an empty list of values.
    static std::vector<std::any> Payload(std::vector<std::any> items) { return items; }

    GamePopupSettings settings = gametest::NamedSettings();
    RecordingPopups popups;
    // False stands for a game still booting, which picks the boot version of the generic server
    // error.
    bool loaded = false;
    int32_t userSeason = 4;
    // The URL of the last failed response first, then its body; either can be absent.
    std::pair<std::optional<std::string>, std::optional<std::string>> lastError;
    std::vector<std::string> calls;
    std::vector<std::string> logs;
};

struct StatusCase {
    int32_t status;
    bool loaded;
    const char* title;
    const char* content;
};

// The popup each status shows, during boot and after, with its text formatted into a copy.
TEST_F(GameErrorHandlerTest, TheStatusTableDuringAndAfterBoot) {
    // Statuses 500, -1 and 401 have no popup of their own and get the generic one, whose title and
    // text depend on whether the game has loaded; 500 is listed in both states to show it.
    const std::vector<StatusCase> cases = {
        {0, false, "maxAttempts", "Error 0: no reply"},          {403, true, "userBanned", "Error 403: no reply"},
        {423, true, "multiDevice", "Error 423: no reply"},       {503, false, "serverDown", "Error 503: no reply"},
        {504, true, "gatewayTimeout", "Error 504: no reply"},    {500, false, "serverErrorBoot", "Boot error 500: no reply"},
        {500, true, "serverError", "Error 500: no reply"},       {-1, true, "serverError", "Error -1: no reply"},
        {401, false, "serverErrorBoot", "Boot error 401: no reply"},
    };
    // One handler serves all rows, so formatting must not touch the shared text. Rows 500 and -1
    // both use serverError after boot; had the first filled the placeholders in place, the second
    // would show "Error 500" again.
    GameErrorHandler handler(Services(popups));
    for (const StatusCase& c : cases) {
        popups.shown.clear();
        calls.clear();
        loaded = c.loaded;
        handler.HandleHttpError(c.status, "no reply", "api/game/sync_v2");
        ASSERT_EQ(popups.shown.size(), 1u) << c.status;
        EXPECT_EQ(popups.shown[0].kind, "yesno");
        EXPECT_EQ(popups.shown[0].title, c.title) << c.status;
        EXPECT_EQ(popups.shown[0].content, c.content) << c.status;
        ASSERT_TRUE(popups.shown[0].onYes);
        popups.shown[0].onYes();
        // The failure is reported to analytics before the restart, which comes from pressing the
        // button.
        EXPECT_THAT(calls, ElementsAre("analytics " + std::to_string(c.status) + " no reply", "restart")) << c.status;
    }
    // The shared settings keep their placeholders.
    EXPECT_EQ(settings.m_serverErrorPopup.Content.Value(), "Error {0}: {1}");
    EXPECT_THAT(logs.back(), HasSubstr("Request failed due to an unknown error (401) - api/game/sync_v2 - no reply."));
}

TEST_F(GameErrorHandlerTest, PayloadsUnpackWithDefaults) {
    GameErrorHandler handler(Services(popups));
    // Only the status is given, so the message and the endpoint become empty strings, which shows
    // as the bare dashes in the log line.
    handler.OnServerRequestFailed(GameEventCode::Network_RequestFailed, Payload({int32_t{503}}));
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].content, "Error 503: ");
    EXPECT_THAT(logs.back(), HasSubstr("(503) -  - ."));

    handler.OnServerRequestFailed(GameEventCode::Network_RequestFailed, Payload({}));
    // Without a status the handler uses -1, which falls into the generic case and, with loaded
    // still false, into its boot text.
    EXPECT_EQ(popups.shown.back().content, "Boot error -1: ");
    handler.OnServerRequestFailed(GameEventCode::Network_RequestFailed, EventParameter(std::string("odd")));
    // Still two popups: a payload that is not a list of values is ignored instead of being shown
    // with defaults.
    EXPECT_EQ(popups.shown.size(), 2u);
}

TEST_F(GameErrorHandlerTest, CancelledRequestsOnlyLogAndUnsupportedRegionsWriteTheSharedContent) {
    GameErrorHandler handler(Services(popups));
    // A cancelled request is the client's own doing, so it leaves a log line but no popup,
    // analytics call or restart.
    handler.HandleHttpError(499, "cancelled", "api/x");
    EXPECT_TRUE(popups.shown.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(logs.back(), "Ignored an error caused by cancelling a request (499) - api/x.");

    handler.HandleHttpError(451, "region", "api/x");
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].content, "GAME_NOT_AVAILABLE_IN_YOUR_AREA_BODY\n\nUSER_ID p-42");
    // Unlike the status table, which formats a copy, this case writes the finished text with the
    // player id into the shared settings.
    EXPECT_EQ(settings.m_unsupportedInRegionPopup.Content.Value(), popups.shown[0].content);
    popups.shown[0].onYes();
    // The button opens a help entry here; a restart would not change the region.
    EXPECT_THAT(calls, ElementsAre("analytics 451 region", "faq 1278"));
}

struct SeasonCase {
    const char* what;
    int32_t userSeason;
    std::optional<std::string> url;
    std::optional<std::string> body;
    bool refresh;
};

// A 442 refreshes the season when the client can follow the server; the body counts only
// when the last failed response came from the failing endpoint.
TEST_F(GameErrorHandlerTest, NewSeasonBodyRules) {
    const std::string ahead = R"({"responseData":{"currentGlobalSeason":6}})";
    const std::string within = R"({"responseData":{"currentGlobalSeason":5}})";
    // With 5 as the highest season, the refresh is refused when the user is already on 5 or when a
    // usable body names a higher one. The store URL does not match the failing endpoint, so its
    // season 6 is not counted, and a season given as the text "9" is treated like no body at all.
    const std::vector<SeasonCase> cases = {
        {"no body", 4, std::nullopt, std::nullopt, true},
        {"server within reach", 4, "https://h/api/game/sync_v2", within, true},
        {"server beyond reach", 4, "https://h/api/game/sync_v2", ahead, false},
        {"body of another request", 4, "https://h/api/store/buy", ahead, true},
        {"body that does not decode", 4, "https://h/api/game/sync_v2", "<html>", true},
        {"season as text", 4, "https://h/api/game/sync_v2", R"({"responseData":{"currentGlobalSeason":"9"}})", true},
        {"already on the highest season", 5, std::nullopt, std::nullopt, false},
    };
    for (const SeasonCase& c : cases) {
        popups.shown.clear();
        calls.clear();
        userSeason = c.userSeason;
        lastError = {c.url, c.body};
        GameErrorHandler handler(Services(popups));
        handler.HandleHttpError(442, "", "api/game/sync_v2");
        if (c.refresh) {
            EXPECT_THAT(calls, ElementsAre("seasonRefresh")) << c.what;
            EXPECT_TRUE(popups.shown.empty()) << c.what;
        } else {
            // When the refresh is refused, the player gets the season-change popup and the failure
            // goes to analytics; a refresh does neither.
            ASSERT_EQ(popups.shown.size(), 1u) << c.what;
            EXPECT_EQ(popups.shown[0].popup, PopupNames::SeasonChangeServerDown) << c.what;
            EXPECT_THAT(calls, ElementsAre("analytics 442 ")) << c.what;
        }
    }
}

TEST_F(GameErrorHandlerTest, BackendEventsAndAccountDeletion) {
    GameErrorHandler::Services s = Services(popups);
    // Builds a callback that records its own name. The name is copied as a pointer, which is fine
    // for the string literals passed here.
    const auto step = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
    s.accountDeletion = {step("resetSave"), step("writeSave"), step("gamePrefs"), step("enginePrefs"),
                         step("analytics"), step("tokens"), step("loadouts"), step("ftue")};
    s.openPlatformStorePage = step("store");
    GameErrorHandler handler(std::move(s));

    handler.OnAccountDeleted();
    // The deletion steps run in the order they are listed, and the restart comes after the last
    // one, so the game starts again on cleared data.
    EXPECT_THAT(calls, ElementsAre("resetSave", "writeSave", "gamePrefs", "enginePrefs", "analytics", "tokens",
                                   "loadouts", "ftue", "restart"));
    calls.clear();

    handler.OnUpgradeRequired();
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].title, "upgradeRequired");
    popups.shown[0].onYes();
    EXPECT_THAT(calls, ElementsAre("store"));

    popups.shown.clear();
    handler.OnMultideviceError(MultiDeviceErrorType::Race, base::DateTime(2027, 1, 1));
    // A race lock opens its own popup with data attached and then closes the loading popup, which
    // could otherwise stay up.
    ASSERT_EQ(popups.shown.size(), 2u);
    EXPECT_EQ(popups.shown[0].popup, PopupNames::RaceLockErrorPopup);
    EXPECT_NE(popups.shown[0].data, nullptr);
    EXPECT_EQ(popups.shown[1].kind, "close");
    EXPECT_EQ(popups.shown[1].popup, PopupNames::LoadingPopup);

    handler.OnMultideviceError(MultiDeviceErrorType::Session, base::DateTime());
    // A session conflict reported by the backend ends in the same popup as status 423 in the
    // table.
    EXPECT_EQ(popups.shown.back().title, "multiDevice");
}

// After a disconnection the notice waits for the main scene; a second disconnection restarts
// the wait rather than adding one.
TEST_F(GameErrorHandlerTest, DisconnectionWaitsForTheMainScene) {
    // The wait is a coroutine, so it advances only while a world runs frames.
    kiln::testing::TestWorld world;
    std::string scene = "Race";
    int ambientStops = 0;
    GameErrorHandler::Services s = Services(popups);
    // Reads the local string at each call, so changing scene below is what the waiting coroutine
    // sees as a scene change.
    s.activeSceneName = [&scene] { return scene; };
    s.mainSceneName = "Main";
    s.stopAmbientAudio = [&ambientStops] { ++ambientStops; };
    s.clearOfflinePopupFlag = [this] { calls.push_back("offlineFlag"); };
    GameErrorHandler handler(std::move(s));

    handler.OnDisconnectedFromMatch(MultiplayerEventCode::DisconnectedFromMatch, {});
    world.RunFrames(3);
    // Comes while the first wait is still running; two waits would show the notice twice once the
    // main scene is active.
    handler.OnDisconnectedFromMatch(MultiplayerEventCode::DisconnectedFromMatch, {});
    world.RunFrames(3);
    EXPECT_TRUE(popups.shown.empty());
    EXPECT_TRUE(handler.IsWaitingForMainScene());

    scene = "Main";
    world.RunFrames(2);
    // The ambient sound is stopped once per disconnection, so twice, while the popups and the
    // cleared offline flag below appear for one wait only.
    EXPECT_EQ(ambientStops, 2);
    ASSERT_EQ(popups.shown.size(), 3u);
    EXPECT_EQ(popups.shown[0].screen, ScreenNames::HomeScreen);
    EXPECT_EQ(popups.shown[1].popup, PopupNames::YesNoPopup);
    EXPECT_EQ(popups.shown[2].title, "matchDisconnection");
    EXPECT_THAT(calls, ElementsAre("offlineFlag"));
    EXPECT_FALSE(handler.IsWaitingForMainScene());
    // Coroutines run in a static runner, so any left over are stopped before the handler and the
    // locals they may use go out of scope.
    QZStaticCoroutine::ImmediatelyStopAllCoroutines();
}

TEST_F(GameErrorHandlerTest, TheSunsetWarningHoldsTheBootUntilClosed) {
    kiln::testing::TestWorld world;
    GameErrorHandler handler(Services(popups));
    bool finished = false;
    // Wraps the routine to learn when it ends. The lambda captures nothing and takes its inputs as
    // parameters, which a coroutine keeps in its own frame; the flag is reached by pointer and has
    // to outlive the run.
    const auto watch = [](kiln::Task inner, bool* done) -> kiln::Task {
        co_await std::move(inner);
        *done = true;
    };
    kiln::Task routine = handler.ShowSunsetWarningPopupRoutine(base::DateTime(2027, 3, 9));
    QZStaticCoroutine::Start(watch(std::move(routine), &finished));
    world.RunFrames(5);
    ASSERT_EQ(popups.shown.size(), 1u);
    // The date is written day first with two digits each: 9 March 2027 becomes 09/03/2027.
    EXPECT_EQ(popups.shown[0].content, "GAME_SUNSET_IN_YOUR_AREA_BODY(09/03/2027)");
    EXPECT_EQ(settings.m_regionSunsetWarningPopup.Content.Value(), popups.shown[0].content);
    // Five frames have passed and the routine still waits, so it is closing the popup and not time
    // that lets the boot go on.
    EXPECT_FALSE(finished);
    popups.shown[0].onClose();
    world.RunFrames(2);
    EXPECT_TRUE(finished);
}

// Through the real screen manager: two 406 failures put one new-content popup on the stack,
// and its restart empties the content cache first.
TEST_F(GameErrorHandlerTest, TwoInvalidHashesShowOneNewContentPopup) {
    gametest::ScreenManagerWorld ui({PopupNames::NewContentPopup, PopupNames::YesNoPopup});
    ScreenManagerPopups real(ui.manager);
    GameErrorHandler handler(Services(real));
    handler.HandleHttpError(406, "", "api/game/sync_v2");
    // Sent before the first popup has loaded, so a check of open popups alone would miss the
    // duplicate; the third failure below comes when the popup is already open.
    handler.HandleHttpError(406, "", "api/game/sync_v2");
    ui.RunUntilLoaded();
    handler.HandleHttpError(406, "", "api/store/items");
    ui.RunUntilLoaded();

    auto data = std::dynamic_pointer_cast<YesNoPopupData>(ui.OpenData(PopupNames::NewContentPopup));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_settings.Title.Value(), "assetHashReboot");
    // The two suppressed duplicates do not reach analytics either: one popup, one report.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "analytics 406 "), 1);
    data->m_onYes();
    // The cache is emptied before the restart, so the new run cannot pick up the old content.
    EXPECT_THAT(calls, ElementsAre("analytics 406 ", "clearCache", "restart"));

    // A 500 after boot shows its formatted copy on the yes/no popup.
    loaded = true;
    handler.HandleHttpError(500, "Internal", "api/game/sync_v2");
    ui.RunUntilLoaded();
    auto error = std::dynamic_pointer_cast<YesNoPopupData>(ui.OpenData(PopupNames::YesNoPopup));
    ASSERT_NE(error, nullptr);
    // The formatted text travels in the popup's data, so the shared settings can keep their
    // placeholders.
    EXPECT_EQ(error->m_body, "Error 500: Internal");
    QZStaticCoroutine::ImmediatelyStopAllCoroutines();
}


// Over the REST client and the fixture backend: a 442 reads the body the client kept for the
// failed request, whose URL is the full address of the endpoint the failure names.
TEST_F(GameErrorHandlerTest, NewSeasonReadsTheClientsLastErrorBody) {
    testing::RestRig rig;
    rig.Start();
    rig.facade->LogInWithDeviceId();
    // The client has to be logged in before the scripted requests are sent.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.client->IsLoggedIn(); }));
    GameErrorHandler::Services services = Services(popups);
    services.lastErrorResponse = [&rig] { return rig.facade->GetLastErrorResponse(); };
    GameErrorHandler handler(std::move(services));

    // Scripts a 442 whose body names the given season, sends the request and passes the outcome
    // on. An ASSERT inside a lambda leaves only the lambda, so after a failed one the test itself
    // goes on.
    const auto failWith = [&](const std::string& path, int32_t season) {
        testing::ScriptedReply reply;
        reply.status = 442;
        reply.body = R"({"responseData":{"currentGlobalSeason":)" + std::to_string(season) + "}}";
        rig.backend.Script(path, reply);
        auto outcome = rig.Send(path, std::nullopt, 0);
        ASSERT_TRUE(rig.RunUntil([&] { return outcome->calls > 0; }));
        ASSERT_EQ(outcome->status, 442);
        // Hands over the relative path while the client kept the full address, so the two have to
        // be matched by more than plain equality.
        handler.HandleHttpError(outcome->status, outcome->message, path);
    };
    // Season 9 is above the supported 5, so the body leads to the popup; with 5 below, the same
    // endpoint leads to a refresh.
    failWith("api/game/sync_v2", 9);
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].popup, PopupNames::SeasonChangeServerDown);
    EXPECT_TRUE(calls.empty() || calls.back() != "seasonRefresh");

    calls.clear();
    failWith("api/game/sync_v2", 5);
    EXPECT_THAT(calls, ElementsAre("seasonRefresh"));
}


TEST_F(GameErrorHandlerTest, AssetFailuresAreLoggedAsTheCurrentSettingsSay) {
    kiln::testing::TestWorld world;
    AddressablesRuntimeLogSettings current;
    current.LogInvalidKeyException = false;
    GameErrorHandler::Services s = Services(popups);
    // Returns the settings as they are at each call, so the change further down counts without
    // building a new handler.
    s.addressablesLogSettings = [&current] { return current; };
    GameErrorHandler handler(std::move(s));
    // Counts everything above a plain log entry, warnings included, so the checks do not depend on
    // the level a failure is logged at.
    const auto errorsLogged = [&world] {
        std::size_t n = 0;
        for (const auto& entry : world.Messages()) n += entry.type != kiln::LogType::Log ? 1 : 0;
        return n;
    };
    kiln::content::ContentFailure invalidKey;
    invalidKey.kind = kiln::content::FailureKind::InvalidKey;
    invalidKey.error = "no such address";
    handler.ResourceManagerExceptionHandler(&invalidKey);
    EXPECT_EQ(errorsLogged(), 0u);
    current.LogInvalidKeyException = true;
    handler.ResourceManagerExceptionHandler(&invalidKey);
    EXPECT_EQ(errorsLogged(), 1u);
    // A missing failure object is accepted too and still adds an entry.
    handler.ResourceManagerExceptionHandler(nullptr);
    EXPECT_EQ(errorsLogged(), 2u);
}


TEST_F(GameErrorHandlerTest, SubscriptionsRouteFailuresUntilDisposed) {
    EventRouter router;
    QuarnBackend backend;
    GameErrorHandler handler(Services(popups));
    {
        // Both lists live in the inner block, so leaving it ends the subscriptions while the
        // handler, router and backend are still alive.
        std::vector<RouterSubscription> subscriptions;
        std::vector<base::ScopedEventHandle> handles;
        handler.SubscribeTo(router, subscriptions);
        handler.SubscribeTo(backend, handles);
        router.RouteEvent(GameEventCode::Network_RequestFailed, Payload({int32_t{503}, std::string("down")}));
        router.RouteEvent(MultiplayerEventCode::MatchmakingFailed);
        backend.UpgradeRequired.Invoke();
        backend.MultideviceError.Invoke(MultiDeviceErrorType::Session, base::DateTime());
    }
    // Raised after the block, these two must reach nobody; otherwise the list below would grow by
    // another serverDown and upgradeRequired.
    router.RouteEvent(GameEventCode::Network_RequestFailed, Payload({int32_t{503}}));
    backend.UpgradeRequired.Invoke();
    std::vector<std::string> titles;
    // Yes/no popups are told apart by title and everything else by kind, which is why the screen
    // change appears as "screen".
    for (const auto& shown : popups.shown) titles.push_back(shown.kind == "yesno" ? shown.title : shown.kind);
    // Four events give five entries, because failed matchmaking first changes the screen and then
    // shows its popup.
    EXPECT_THAT(titles, ElementsAre("serverDown", "screen", "matchmakingFailed", "upgradeRequired", "multiDevice"));
}

}  // namespace
}  // namespace pitlune
