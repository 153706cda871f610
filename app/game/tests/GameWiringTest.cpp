// The parts beside the rows, through a woken game on the fixture backend: request failures and
// the backend's own failure events reach the error handling, notices go through the installed
// presenter and the screen manager, the remote configuration reaches the save and the applier,
// and what a restart keeps (the culture) and forgets (the pictures).

#include "app/game/tests/GameFakes.h"

#include "app/QZEventCode.h"
#include "app/game/GameErrorHandler.h"
#include "app/game/GameEventCodes.h"
#include "app/game/GameRemoteConfigHooks.h"
#include "app/game/GameSocialHooks.h"
#include "app/game/GameParts.h"
#include "app/game/GameSessionState.h"
#include "app/game/QZRemoteConfig.h"
#include "app/game/tests/GamePopupTestKit.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/testing/RestRig.h"
#include "app/game/PlayerProfile.h"
#include "engine/Texture2D.h"
#include "platform/http/HttpTransport.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/localisation/DynamicLocalisationManager.h"
#include "foundation/localisation/LocalisedString.h"
#include "sim/race/UsernameUtil.h"
#include "wire/core/messages/RemoteConfigDTO.h"

#include <gmock/gmock.h>

namespace pitlune::gametest {
namespace {

using Quarn::ServerResponses::QuarnResponse;
using testing::RestRig;
using testing::ScriptedReply;
using ::testing::ElementsAre;

struct Collector : QuietCollector {
    std::vector<std::string> httpErrors;
    std::vector<std::string> currencies;
    void LogHttpErrorPopup(int status, const std::string&) override { httpErrors.push_back(std::to_string(status)); }
    void ReportCurrencyChange(QZCurrencyType type, int64_t oldValue, int64_t newValue) override {
        currencies.push_back(std::to_string(static_cast<int>(type)) + " " + std::to_string(oldValue) + "->" + std::to_string(newValue));
    }
};

struct Shown {
    std::string title;
    std::string content;
    IGamePopups::Action onYes;
};

class GameWiringTest : public ::testing::Test {
protected:
    GameWiringTest() {
        kiln::Engine::SetCurrent(&rig.host.GetEngine());
        ResetGameSetup(rig.host.GetEngine());
        rig.Start();
        GameSetup& setup = Game::Setup();
        setup.backend = [this] { return rig.facade.get(); };
        setup.makeSessionState = nullptr;  // the backend's own session state
        setup.designers.popupSettings = NamedSettings();
        setup.analyticsCollector = collector;
        setup.showYesNoPopup = [this](const UIPopupSettings& settings, IGamePopups::Action yes, IGamePopups::Action,
                                      IGamePopups::Action) {
            shown.push_back({settings.Title.Value(), settings.Content.Value(), std::move(yes)});
        };
        setup.startSeasonRefresh = [this](SeasonRefreshHandler&) { ++seasonRefreshes; };
        setup.writeSave = [this] { ++saveWrites; };
        RegisterEveryRow(setup.factories, fakes);
        game = &WakeGameIn(rig.host.GetEngine());
    }
    ~GameWiringTest() override {
        QZStaticCoroutine::ImmediatelyStopAllCoroutines();
        TearDownGame();
        if (SaveManager::HasInstance()) kiln::DestroyImmediate(&SaveManager::Instance().GetGameObject());
        kiln::Engine::SetCurrent(nullptr);
    }

    void LogIn() {
        rig.facade->LogInWithDeviceId();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.facade->IsLoggedIn(); }));
    }
    // Sends a request that is not quiet to a path scripted to fail with the status and body,
    // and runs until its failure has been handled.
    void Fail(const std::string& path, int status, const std::string& body = R"({"message":"no"})") {
        bool failed = false;
        Send(path, status, body, &failed);
        ASSERT_TRUE(rig.RunUntil([&] { return failed; }));
        rig.RunFor(0.2);
    }
    void Send(const std::string& path, int status, const std::string& body, bool* failed) {
        ScriptedReply reply;
        reply.status = status;
        reply.body = body;
        Send(path, reply, failed);
    }
    // Every attempt of the request gets `reply`.
    void Send(const std::string& path, const ScriptedReply& reply, bool* failed) {
        rig.backend.ScriptTimes(path, 10, reply);
        const RequestCall call = Request<QuarnResponse>::Builder{GetEndpoint(path)}
                                     .WithMaxRetries(0)
                                     .WithFailureCallback([failed](int32_t, const std::string&) { *failed = true; })
                                     .Build()
                                     ->MakeCall();
        ASSERT_TRUE(game->NetworkRequest(call));
    }

    RestRig rig;
    Fakes fakes;
    std::shared_ptr<Collector> collector = std::make_shared<Collector>();
    std::vector<Shown> shown;
    int seasonRefreshes = 0;
    int saveWrites = 0;
    Game* game = nullptr;
};

struct StatusCase {
    int status;
    bool loaded;
    const char* title;
    const char* contentStart;
};

TEST_F(GameWiringTest, FailedRequestsShowTheStatusTablesNoticeDuringAndAfterBoot) {
    LogIn();
    const std::vector<StatusCase> cases = {
        {500, false, "serverErrorBoot", "Boot error 500: "}, {500, true, "serverError", "Error 500: "},
        {503, true, "serverDown", "Error 503: "},            {504, false, "gatewayTimeout", "Error 504: "},
        {403, true, "userBanned", "Error 403: "},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        Game::IsLoaded = c.loaded;
        shown.clear();
        Fail("api/probe/status" + std::to_string(c.status) + (c.loaded ? "a" : "b"), c.status);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, c.title);
        EXPECT_EQ(shown[0].content.rfind(c.contentStart, 0), 0u) << shown[0].content;
        EXPECT_TRUE(shown[0].onYes);  // the way out restarts the session
    }
    // A status the table does not name takes the server-error notice of its phase.
    Game::IsLoaded = false;
    shown.clear();
    Fail("api/probe/status401", 401);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "serverErrorBoot");
    EXPECT_EQ(shown[0].content.rfind("Boot error 401: ", 0), 0u) << shown[0].content;

    // An unsupported region writes its notice's text (with the player id below it).
    shown.clear();
    Fail("api/probe/status451", 451);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "unsupportedRegion");
    EXPECT_NE(shown[0].content.find("\n\n"), std::string::npos) << shown[0].content;
    EXPECT_TRUE(shown[0].onYes);  // the way out is the support desk's help entry

    // No reply at all: the backend reports status 0 once its one attempt is used up.
    Game::IsLoaded = true;
    shown.clear();
    ScriptedReply cut;
    cut.truncate = true;
    cut.body = std::string(300, ' ') + "{}";
    bool failed = false;
    Send("api/probe/status0", cut, &failed);
    ASSERT_TRUE(rig.RunUntil([&] { return failed; }));
    rig.RunFor(0.2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "maxAttempts");
    EXPECT_EQ(shown[0].content.rfind("Error 0: ", 0), 0u) << shown[0].content;
    EXPECT_TRUE(shown[0].onYes);

    Game::IsLoaded = false;
    // Each game shows its own copy: the placeholders of the designers' settings stay.
    EXPECT_EQ(Game::Setup().designers.popupSettings.m_serverErrorPopup.Content.Value(), "Error {0}: {1}");
}

TEST_F(GameWiringTest, TwoInvalidHashesPutOneNewContentNoticeOnTheScreenManagersStack) {
    LogIn();
    Fail("api/probe/hash1", 406);
    Fail("api/probe/hash2", 406);
    auto* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    EXPECT_TRUE(screens->IsPopupOpen(PopupNames::NewContentPopup));
    EXPECT_EQ(std::count(collector->httpErrors.begin(), collector->httpErrors.end(), "406"), 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(GameWiringTest, ANewSeasonIsFollowedUnlessTheFailedRequestsOwnBodyIsBeyondReach) {
    LogIn();
    // The season calculator's highest supported season is 1; the session has no season yet.
    Fail("api/probe/season", 442, R"({"responseData":{"currentGlobalSeason":7}})");
    EXPECT_EQ(seasonRefreshes, 0);
    EXPECT_THAT(collector->httpErrors, ElementsAre("442"));

    Fail("api/probe/season2", 442, R"({"responseData":{"currentGlobalSeason":1}})");
    EXPECT_EQ(seasonRefreshes, 1);
    Fail("api/probe/season3", 442, "");
    EXPECT_EQ(seasonRefreshes, 2);
    EXPECT_THAT(collector->httpErrors, ElementsAre("442"));
}

TEST_F(GameWiringTest, TheBackendsUpgradeAndDeviceLockEventsShowTheirNotices) {
    LogIn();
    // The backend facade raises these itself; the request's own callback is not waited for.
    bool failed = false;
    Send("api/probe/upgrade", 426, R"({"message":"old"})", &failed);
    ASSERT_TRUE(rig.RunUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown.back().title, "upgradeRequired");
    shown.clear();
    Send("api/probe/locked", 423, R"({"message":"elsewhere"})", &failed);
    ASSERT_TRUE(rig.RunUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown.back().title, "multiDevice");
}

TEST_F(GameWiringTest, TheRemoteConfigurationSavesASunsetDateOnceAndTheFetchReachesTheApplier) {
    SaveManager::Create<SaveManager>();
    SaveManager::ResetLocal(SaveManager::k_saveName);
    auto dto = std::make_shared<RemoteConfigDTO>();
    dto->RegionWillSunsetAt = base::DateTime(2027, 3, 1, 10, 30, 0, base::DateTimeKind::Utc);
    Game::RemoteConfig().SetFromSyncResponse(dto);
    const int afterFirst = saveWrites;
    EXPECT_GE(afterFirst, 1);
    Game::RemoteConfig().SetFromSyncResponse(dto);
    EXPECT_EQ(saveWrites, afterFirst);
    EXPECT_TRUE(Game::RemoteConfig().Current().IsRegionSunset);

    ASSERT_EQ(fakes.remoteConfig->callbacks.size(), 1u);
    fakes.remoteConfig->callbacks.begin()->second(RemoteConfigData::Parse(R"({"BootScreenConfigName":"Winter"})"));
    EXPECT_EQ(rig.host.GetEngine().GetPrefs().GetString("BootScreenConfigName"), "Winter");
}

TEST_F(GameWiringTest, TheWebStoreGetsTheDesignersSettingsWithTheRemoteMembersLaidOver) {
    Game::Setup().designers.productionWebStoreSettings.NetworkSettings.FetchUnclaimedPurchasesInBoot = true;
    auto* webStore = static_cast<FakeWebStore*>(Game::WebStoreManager());
    ASSERT_NE(webStore, nullptr);
    ASSERT_EQ(fakes.remoteConfig->callbacks.size(), 1u);
    const auto& fetched = fakes.remoteConfig->callbacks.begin()->second;

    fetched(RemoteConfigData::Parse(R"({"WebStoreSettings":{"NetworkSettings":{"FetchUnclaimedPurchasesInBoot":false}}})"));
    EXPECT_FALSE(webStore->settings.NetworkSettings.FetchUnclaimedPurchasesInBoot);
    // A fetch without the key puts the designers' settings back; those were never changed.
    fetched(RemoteConfigData::Parse(R"({"BootScreenConfigName":"Winter"})"));
    EXPECT_TRUE(webStore->settings.NetworkSettings.FetchUnclaimedPurchasesInBoot);
    EXPECT_TRUE(Game::DefaultWebStoreSettings().NetworkSettings.FetchUnclaimedPurchasesInBoot);
    EXPECT_EQ(CallsStartingWith("WebStore.SetSettings"), (std::vector<std::string>{"WebStore.SetSettings 0", "WebStore.SetSettings 1"}));
}

TEST_F(GameWiringTest, TheBackendsSessionStateReportsBalancesAndARestartKeepsItsCultureButNotThePictures) {
    ASSERT_NE(Game::BackendSessionState(), nullptr);
    EXPECT_EQ(Game::SessionState()->CultureInfo(), "en-GB");
    QZUserAppProfile profile;
    profile.softCurrency = 100;
    Game::SessionState()->UpdateProfileFromServer(profile, nullptr);  // the session's first: silent
    profile.softCurrency = 250;
    Game::SessionState()->UpdateProfileFromServer(profile, nullptr);
    EXPECT_THAT(collector->currencies, ElementsAre("0 100->250"));

    std::vector<ProfilePictureCache::PictureCallback> fetches;
    Game::Setup().fetchProfilePicture = [&fetches](const std::string&, ProfilePictureCache::PictureCallback done) {
        fetches.push_back(std::move(done));
    };
    // The fetch seam is read when the parts are made: a restart makes them again.
    Game::Setup().deviceCulture = [] { return std::string("fr-FR"); };
    Game::Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return Game::Instance() != nullptr && !Game::RestartPending(); }, 2.0));
    game = Game::Instance();
    EXPECT_EQ(Game::SessionState()->CultureInfo(), "en-GB");
    ASSERT_NE(Game::BackendSessionState(), nullptr);

    ProfilePictureCache* pictures = game->ProfilePictures();
    ASSERT_NE(pictures, nullptr);
    int answers = 0;
    pictures->GetFacebookProfilePic("fb-1", [&answers](auto picture) { answers += picture ? 1 : 0; });
    pictures->GetFacebookProfilePic("fb-1", [&answers](auto picture) { answers += picture ? 1 : 0; });
    ASSERT_EQ(fetches.size(), 1u);
    fetches[0](std::make_shared<kiln::Texture2D>(2, 2));
    EXPECT_EQ(answers, 2);
    EXPECT_TRUE(pictures->IsCached("fb-1"));

    Game::Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return Game::Instance() != nullptr && !Game::RestartPending(); }, 2.0));
    game = Game::Instance();
    EXPECT_FALSE(game->ProfilePictures()->IsCached("fb-1"));
}

// The server's profile names the game's own player profile (what races and screens read): its
// social name, else the guest name made from the account id; the flags summed over the series,
// the best-ever flags, the session's frame and the pit pass the profile already holds. The rival
// profile is left alone.
TEST_F(GameWiringTest, TheServersProfileNamesTheGamesPlayerProfile) {
    const std::shared_ptr<PlayerProfile> player = Game::PlayerProfile();
    const std::shared_ptr<PlayerProfile> rival = Game::RivalProfile();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(rival, nullptr);
    ASSERT_NE(Game::BackendSessionState(), nullptr);
    EXPECT_EQ(Game::BackendSessionState()->PlayerUserData.get(), static_cast<UserData*>(player.get()));
    EXPECT_EQ(Game::BackendSessionState()->RivalUserData.get(), static_cast<UserData*>(rival.get()));

    player->SetHasCurrentPremiumPitPass(true);
    Game::SessionState()->SetFrameId("frame-gold");
    QZUserAppProfile profile;
    profile.quarnId = std::string("123456789");
    profile.seriesFlags = std::vector<int32_t>{4, 3};
    profile.bestEverFlags = 12;
    Game::SessionState()->UpdateProfileFromServer(profile, nullptr);
    const std::string guest = player->GetFormattedRaceName();
    EXPECT_FALSE(guest.empty());
    EXPECT_EQ(guest, QZSimulation::UsernameUtil::FakeUsernameFromID("123456789"));
    EXPECT_EQ(player->FlagCount, 7);
    EXPECT_EQ(player->HighestFlagCount, 12);
    EXPECT_EQ(player->FrameId(), "frame-gold");
    EXPECT_TRUE(player->HasCurrentPremiumPitPass);

    profile.socialName = std::string("Ana Lima");
    Game::SessionState()->UpdateProfileFromServer(profile, nullptr);
    EXPECT_EQ(player->GetFormattedRaceName(), "Ana Lima");
    profile.socialName = std::string();
    Game::SessionState()->UpdateProfileFromServer(profile, nullptr);
    EXPECT_EQ(player->GetFormattedRaceName(), guest);
    EXPECT_TRUE(rival->GetFormattedRaceName().empty());
}

}  // namespace
}  // namespace pitlune::gametest

namespace pitlune::gametest {
namespace {

// A dynamic text read off the wire wins over the sheets in the current language; other keys,
// and a game without the dynamic localisation, fall back to the sheets; an empty key gives
// nothing.
TEST(GameLocaliseTest, DynamicTextsFirstThenTheSheetsFormattedWithTheArguments) {
    GameWorld w;
    LocalisedString::SetLocalisationSystem([](std::string_view key) { return "sheet:" + std::string(key); },
                                           [](std::string_view key) { return key == "SHEET_ONLY"; });
    Game::Setup().currentLanguage = [] { return LanguageCode::FR; };
    auto dynamic = std::make_shared<DynamicLocalisationManager>();
    const auto entry = base::ReadWire<LocalisationEntryDTO>(R"({"key":"GREETING","EN":"Hello {0}","FR":"Bonjour {0}"})", "test");
    ASSERT_TRUE(entry);
    dynamic->SetDataFromContentLatest(std::vector<LocalisationEntryDTO>{*entry});
    Game::Setup().factories.Register<8>([dynamic](GameBuildContext&) { return dynamic; });
    w.Wake();

    EXPECT_EQ(Game::Localise("GREETING", {"Ana"}), "Bonjour Ana");
    EXPECT_EQ(Game::Localise("OTHER", {"x"}), "sheet:OTHER");
    EXPECT_EQ(Game::Localise(""), "");
    EXPECT_TRUE(Game::LocaliseKeyExists("GREETING"));
    EXPECT_TRUE(Game::LocaliseKeyExists("SHEET_ONLY"));
    EXPECT_FALSE(Game::LocaliseKeyExists("NEITHER"));
    EXPECT_EQ(Game::Localise(LocalisationHandle(std::string("GREETING"))), "Bonjour {0}");
    LocalisedString::SetLocalisationSystem(nullptr, nullptr);
}

TEST(GameContentTransportTest, TheContentSystemsTransportReceivesOnItsOwnThread) {
    EXPECT_EQ(Game::MakeContentTransport()->Settings().stepBudgetMicroseconds, 8000);
    EXPECT_TRUE(Game::MakeContentTransport()->Settings().receiveOnWorker);
}

TEST_F(GameWiringTest, TheSocialAndABTestHooksWakeWithTheGameUnlessAHookReplacesThem) {
    // A linked social account tells the profile screens.
    int profileChanges = 0;
    RouterSubscription changes(EventRouter::Global(), EventRouter::Handler0([&] { ++profileChanges; }),
                              std::vector<EventValue>{QZEventCode::ProfileDataChanged});
    ASSERT_NE(Game::LoginManager(), nullptr);
    Game::LoginManager()->AssociateSuccess.Invoke(1);
    EXPECT_EQ(profileChanges, 1);

    // The seams are read when the parts are made: a restart makes them again.
    base::Event<> abTestData;
    GameSetup& setup = Game::Setup();
    setup.abTestDataReceived = &abTestData;
    setup.abTestAttributeInt = [](const std::string& name, int32_t fallback) { return name == "PlayerCohort" ? 2 : fallback; };
    setup.clubFromPayload = [](const EventParameter& payload) -> std::optional<PlayerMatchmakingClub> {
        const auto* name = std::any_cast<std::string>(&payload);
        if (name == nullptr) return std::nullopt;
        PlayerMatchmakingClub club;
        club.Name = *name;
        return club;
    };
    setup.designers.links.discordURL = "https://chat.example/pitlune";
    Game::Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return Game::Instance() != nullptr && !Game::RestartPending(); }, 2.0));
    game = Game::Instance();
    ASSERT_NE(game->SocialHooks(), nullptr);
    ASSERT_NE(game->RemoteConfigHooks(), nullptr);

    // The player's club reaches the backend's session state; other payloads are ignored.
    UserData* user = Game::BackendSessionState()->PlayerUserData.get();
    ASSERT_NE(user, nullptr);
    EventRouter::Global().RouteEvent(ClubEventCode::Club_UserClubReceived, EventParameter(42));
    EXPECT_FALSE(user->HasClub());
    EventRouter::Global().RouteEvent(ClubEventCode::Club_UserClubReceived, EventParameter(std::string("Pit Crew")));
    ASSERT_TRUE(user->HasClub());
    EXPECT_EQ(user->Club->Name, "Pit Crew");

    // The A/B data sets the screen group from the cohort, a group chosen on the device wins.
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);
    abTestData.Invoke();
    EXPECT_EQ(QuarnScreenManager::ABTestingGroup(), static_cast<ScreenABGroup>(2));
    rig.host.GetEngine().GetPrefs().SetInt("UIABTestGroup", 3);
    abTestData.Invoke();
    EXPECT_EQ(QuarnScreenManager::ABTestingGroup(), static_cast<ScreenABGroup>(3));
    rig.host.GetEngine().GetPrefs().DeleteKey("UIABTestGroup");
    QuarnScreenManager::SetABTestingGroup(ScreenABGroup::A);

    // The chat-server button opens the designers' link.
    game->SocialHooks()->OpenDiscord();
    EXPECT_THAT(rig.host.GetEngine().GetApplication().GetOpenedUrls(), ElementsAre("https://chat.example/pitlune"));

    // A hook that is set replaces the built-in part.
    int replaced = 0;
    Game::Setup().hooks.onUserClubReceived = [&](EventValue, const EventParameter&) { ++replaced; };
    user->SetClub(std::nullopt);
    EventRouter::Global().RouteEvent(ClubEventCode::Club_UserClubReceived, EventParameter(std::string("Other")));
    EXPECT_EQ(replaced, 1);
    EXPECT_FALSE(user->HasClub());
}

}  // namespace
}  // namespace pitlune::gametest
