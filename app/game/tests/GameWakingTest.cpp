// Waking: the rows in order with what each is given, the empty rows of a build, the shared
// services, the wiring after a row, the disposables, the subscriptions and what survives a
// second lifetime.

#include "app/game/tests/GameFakes.h"

#include "app/game/GameEventCodes.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "app/game/Diagnostics.h"
#include "ui/widgets/WidgetServices.h"

#include <fstream>
#include <iterator>

namespace pitlune::gametest {
namespace {

// Tests fill Game::Setup() first and call w.Wake() afterwards, because waking is what reads the
// setup and runs the row factories.
class GameWakingTest : public ::testing::Test {
protected:
    GameWorld w;
    Fakes fakes;
};

TEST_F(GameWakingTest, EveryRowIsMadeInOrderAndWiredBeforeTheNext) {
    RegisterEveryRow(Game::Setup().factories, fakes);
    Game::Setup().designers.palette = std::make_shared<FakeDisposablePalette>();
    // Two of the four flagged wrappers are switched on and two left off, so the Refresh and
    // SetImplementation calls below show both values, 1 and 0.
    fakes.flags->values[FeatureFlagKey::SprintRacesEnabled] = true;
    fakes.flags->values[FeatureFlagKey::ClubTournamentsEnabled] = true;
    Game& game = w.Wake();

    std::vector<std::string> expected;
    // Comparing with the full run from 1 to k_gameRowCount catches a row that is missing, made
    // twice or out of turn.
    for (int n = 1; n <= k_gameRowCount; ++n) expected.push_back("make " + std::to_string(n));
    EXPECT_EQ(CallsStartingWith("make "), expected);

    // Row 26's delegate reads the offers manager of row 15; the club manager is initialised
    // before the chat graph is made; the chat socket's routine starts after it.
    EXPECT_LT(IndexOf("make 26"), IndexOf("Offers.GetStoreOffersFlatList"));
    // These pairs pin the wiring between two rows. A later factory may rely on an earlier row
    // being fully wired, so moving a step past the next "make" breaks the rule even if both still
    // run.
    EXPECT_LT(IndexOf("Clubs.Init"), IndexOf("make 28"));
    EXPECT_LT(IndexOf("make 28"), IndexOf("ChatSocket.StartUpdateRoutine"));
    EXPECT_LT(IndexOf("ChatSocket.StartUpdateRoutine"), IndexOf("make 30"));
    EXPECT_LT(IndexOf("Campaigns.Init"), IndexOf("make 33"));

    // The wrappers follow their flags: now, and on each change (the milestones through its handler).
    EXPECT_LT(IndexOf("Sprint.Refresh 1"), IndexOf("make 38"));
    // The digit is the flag's value at waking: 0 here because the test never set this flag, 1 for
    // the sprint races and the tournaments.
    EXPECT_LT(IndexOf("CreatorCodes.Refresh 0"), IndexOf("make 39"));
    EXPECT_LT(IndexOf("Milestones.SetImplementation 0"), IndexOf("make 40"));
    EXPECT_LT(IndexOf("Tournaments.Refresh 1"), IndexOf("make 41"));
    // One callback for each of the four wrappers. The change made next goes through the
    // milestones' callback, so its call is the last one noted.
    EXPECT_EQ(fakes.flags->callbacks.size(), 4u);
    fakes.flags->Set(FeatureFlagKey::CollectionMilestonesEnabled, true);
    EXPECT_EQ(Calls().back(), "Milestones.SetImplementation 1");
    EXPECT_EQ(fakes.remoteConfig->callbacks.size(), 1u);

    // Accessors reach the rows; found components were found (the notification manager while inactive).
    EXPECT_EQ(Game::OffersManager(), fakes.offers.get());
    EXPECT_NE(Game::NotificationManager(), nullptr);
    EXPECT_NE(Game::ScreenManager(), nullptr);
    EXPECT_EQ(Game::ClubChatManager(), fakes.chat.get());
    EXPECT_EQ(Game::ClubChatSocketManager(), fakes.socket.get());
    EXPECT_NE(game.GetGameObject().GetComponent<FakeUserDetails>(), nullptr);

    // The order matters as much as the names: the restart test expects its dispose calls in this
    // same sequence, with the palette last.
    std::vector<std::string> disposables;
    for (const auto& d : game.Disposables()) disposables.push_back(d.name);
    EXPECT_EQ(disposables, (std::vector<std::string>{"ClubChatManager", "ClubChatSocketManager", "QZClubManager",
                                                     "ClubTournamentManager", "CrateRecordQueueingCache",
                                                     "PowerUpsManager", "ObjectivesManager", "TutorialsManager",
                                                     "FeatureFlagsManager", "CrateManager", "WebStoreManager",
                                                     "Palette"}));
    EXPECT_EQ(RequestHandlerWrapper::GlobalRequestHandler, &game);
    // The thread's culture and the session's are separate values, and waking leaves them
    // different.
    EXPECT_EQ(Game::ThreadCulture(), "EN-US");
    EXPECT_EQ(Game::SessionState()->CultureInfo(), "en-GB");
}

// The waking steps around the rows: the session state, the resolver chain and the request
// handler are in place when the first row is made; the singletons, the series-list copy and
// the subscriptions come after the last.
TEST_F(GameWakingTest, TheRowsComeBetweenTheRequestHandlerAndTheSingletons) {
    // Each field starts at the opposite of what is expected. If a factory never ran, its Seen
    // would keep these values and every check on it would fail.
    struct Seen {
        bool handler = false, session = false, chain = false, singletons = true, seriesCopy = true, subscribed = true;
    };
    // Called from inside a factory, in the middle of waking, so it checks the instance for null
    // before comparing or reading it.
    auto look = [](Seen& seen) {
        Game* game = Game::Instance();
        seen.handler = game != nullptr && RequestHandlerWrapper::GlobalRequestHandler == game;
        seen.session = Game::SessionState() != nullptr;
        seen.chain = Game::ResolverChainRegistrations() == 1;
        seen.singletons = Diagnostics::Exists();
        seen.seriesCopy = Game::SeriesList() != nullptr;
        seen.subscribed = game != nullptr && !game->Subscriptions().empty();
    };
    // A series list has to be supplied, since without one SeriesList() is null after waking too
    // and its absence during the rows would show nothing.
    struct OneSeries : ISeriesList {
        std::shared_ptr<ISeriesList> Copy() const override { return std::make_shared<OneSeries>(); }
    };
    Game::Setup().designers.makeSeriesList = [] { return std::make_shared<OneSeries>(); };
    Seen first, last;
    // Rows 9 and 52 are the only ones registered here, so they give the earliest and the latest
    // view from within the rows.
    Game::Setup().factories.Register<9>([&](GameBuildContext&) {
        look(first);
        return std::make_shared<FakeConsent>();
    });
    Game::Setup().factories.Register<52>([&](GameBuildContext&) {
        look(last);
        return std::make_shared<FakeWebStore>("WebStoreManager");
    });
    Game& game = w.Wake();
    // Both views must agree: nothing looked at here may change while the rows are being made.
    for (const Seen* seen : {&first, &last}) {
        EXPECT_TRUE(seen->handler);
        EXPECT_TRUE(seen->session);
        EXPECT_TRUE(seen->chain);
        EXPECT_FALSE(seen->singletons);
        EXPECT_FALSE(seen->seriesCopy);
        EXPECT_FALSE(seen->subscribed);
    }
    // The three things that were absent during the rows are present once Wake returns.
    EXPECT_TRUE(Diagnostics::Exists());
    EXPECT_NE(Game::SeriesList(), nullptr);
    EXPECT_FALSE(game.Subscriptions().empty());
}

TEST_F(GameWakingTest, EmptyRowsAreLoggedAndTheSharedServicesStillMade) {
    // Only the offers manager is in this build.
    Game::Setup().factories.Register<15>([o = fakes.offers](GameBuildContext&) { return o; });
    bool laterRowRefused = false;
    // This factory probes the limits of the build context. Row 26 comes later and cannot be read
    // yet, and the time provider is not available while the rows are being made.
    Game::Setup().factories.Register<25>([&](GameBuildContext& context) -> std::shared_ptr<ISpinnerState> {
        try {
            context.Row<26>();
        } catch (const base::InvalidOperationException&) {
            // The flag also proves that the factory ran; an expectation placed inside a factory
            // that was never called would pass unnoticed.
            laterRowRefused = true;
        }
        EXPECT_THROW(context.TimeProvider(), base::InvalidOperationException);
        // A factory that returns null is a different case from a row without a factory: the log
        // says "not found" for this one and "not in this build" for the others.
        return nullptr;
    });
    Game& game = w.Wake();

    EXPECT_TRUE(w.Logged("row 18 CardManager: not in this build"));
    EXPECT_TRUE(w.Logged("row 1 ScreenManager: not in this build"));
    EXPECT_FALSE(w.Logged("row 15 OffersManager: not in this build"));
    EXPECT_TRUE(w.Logged("row 25 SpinnerState: not found"));
    EXPECT_TRUE(laterRowRefused);
    // An accessor to an empty row answers null, so callers have to check.
    EXPECT_EQ(Game::CardManager(), nullptr);
    EXPECT_EQ(Game::ClubChatManager(), nullptr);
    // Asserted, because the time provider is dereferenced two lines further on.
    ASSERT_NE(game.TimeProvider(), nullptr);
    EXPECT_NE(game.Scheduler(), nullptr);
    EXPECT_EQ(game.TimeProvider()->Now(), Game::ServerTime());
    // The list holds only what was really made; empty rows leave no entries behind.
    EXPECT_TRUE(game.Disposables().empty());
    // The frame runs with every row empty.
    w.world.RunFrames(3);
}

TEST_F(GameWakingTest, TheWidgetsReadTheLiveGame) {
    Game& game = w.Wake();
    EXPECT_EQ(WidgetServices::ServerTime(), Game::ServerTime());
    EXPECT_EQ(WidgetServices::ScreenManager(), Game::ScreenManager());
    // Asserted, because calling an empty std::function throws.
    ASSERT_TRUE(WidgetServices::Current().openUrl);
    // The address travels through the live game to its engine's application, which keeps a list of
    // what was opened.
    WidgetServices::Current().openUrl("https://help.invalid/faq");
    EXPECT_EQ(game.GetEngine().GetApplication().GetOpenedUrls(), std::vector<std::string>{"https://help.invalid/faq"});
}

TEST_F(GameWakingTest, PlatformMilestoneTwiceLeavesOneHandlerOfEachPlatformEvent) {
    base::Event<> abTestData;
    base::Event<std::map<std::string, std::string>&, std::vector<std::string>&> supportMetadata;
    base::Event<const std::map<std::string, std::string>&> remoteConfigValues;
    base::Event<bool, const std::map<std::string, std::string>&> attribution;
    base::Event<bool, const std::map<std::string, std::string>&> conversion;
    int applied = 0;
    std::vector<std::string> deepLinks;
    // The setup holds plain pointers to these local events, and they are set before waking so that
    // the game can find them when the platform milestone arrives.
    Game::Setup().abTestDataReceived = &abTestData;
    Game::Setup().supportUpdateMetadata = &supportMetadata;
    Game::Setup().firebaseRemoteConfigReceived = &remoteConfigValues;
    Game::Setup().appOpenAttribution = &attribution;
    Game::Setup().conversionDataReceived = &conversion;
    Game::Setup().hooks.applyLatestABTestData = [&] { ++applied; };
    Game::Setup().tryProcessDeepLinkData = [&](const std::map<std::string, std::string>& data) {
        // Keeps the value of the first entry, so the data sent here must not be empty.
        deepLinks.push_back(data.begin()->second);
    };
    w.Wake();
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);
    // The second routing is the point of the test: subscribing again without dropping the earlier
    // handler would leave a count of 2 on each event.
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);
    EXPECT_EQ(abTestData.HandlerCount(), 1u);
    EXPECT_EQ(supportMetadata.HandlerCount(), 1u);
    EXPECT_EQ(remoteConfigValues.HandlerCount(), 1u);
    EXPECT_EQ(attribution.HandlerCount(), 1u);
    EXPECT_EQ(conversion.HandlerCount(), 1u);
    // The count alone says one handler is attached; invoking the event shows that it does its work
    // once, giving 1 and not 2.
    abTestData.Invoke();
    EXPECT_EQ(applied, 1);
    // Attribution reaches the deep links only when it succeeded.
    attribution.Invoke(true, {{"af_dp", "pitlune://store"}});
    attribution.Invoke(false, {{"af_dp", "pitlune://clubs"}});
    conversion.Invoke(true, {{"af_dp", "pitlune://series"}});
    // The clubs link is missing because its attribution came with false. The conversion data takes
    // the same road to the deep links as a successful attribution.
    EXPECT_EQ(deepLinks, (std::vector<std::string>{"pitlune://store", "pitlune://series"}));
}

// The support desk's request reaches the game's social hooks with the metadata and tags to
// fill: the collector's properties, then the social sign-in tags.
TEST_F(GameWakingTest, TheSupportDesksMetadataRequestIsFilledByTheGame) {
    // Fills in a single property, enough to show that the collector's part reaches the metadata.
    struct SupportCollector : QuietCollector {
        void GetSupportUserProperties(std::map<std::string, std::string>& properties) override { properties["series"] = "4"; }
    };
    base::Event<std::map<std::string, std::string>&, std::vector<std::string>&> supportMetadata;
    Game::Setup().supportUpdateMetadata = &supportMetadata;
    Game::Setup().analyticsCollector = std::make_shared<SupportCollector>();
    bool signedIn = true;
    // Captured by reference, so each case below can change the answer after the game has been
    // woken.
    Game::Setup().isLoggedInWithFacebook = [&] { return signedIn; };
    w.Wake();
    // The preference store of this world (one made lazily by an earlier test's world is gone,
    // and lazy creation happens only once per process).
    QuarnPlayerPrefs::Create();
    // The game subscribes to the support event at this milestone, so it has to come before the
    // first Invoke.
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_PlatformInitialized);

    // The third case has a past sign-in but no present one and expects no tags, so the stored
    // value matters only while the player is signed in.
    const struct {
        bool signedIn;
        int usedBefore;
        std::vector<std::string> tags;
    } cases[] = {
        {true, 1, {"facebook", "hasusedfacebookbefore"}},
        {true, 0, {"facebook"}},
        {false, 1, {}},
    };
    for (const auto& c : cases) {
        signedIn = c.signedIn;
        // Stored anew for each case: the preference is read when the request arrives, not when the
        // game wakes.
        QuarnPlayerPrefs::SetInt("HasLoggedIntoFB", c.usedBefore);
        // Both containers are new in each round, so tags from one case cannot be mistaken for
        // those of the next.
        std::map<std::string, std::string> metadata;
        std::vector<std::string> tags;
        supportMetadata.Invoke(metadata, tags);
        EXPECT_EQ(tags, c.tags) << c.signedIn << c.usedBefore;
        EXPECT_EQ(metadata["series"], "4");
    }
}

// The client works on a copy of the designers' series list: what a session changes in it
// reaches neither the asset nor the copy of the session after it.
TEST(GameSeriesListTest, EachGameWorksOnItsOwnCopyOfTheDesignersList) {
    // Copy notes the call and copies the whole object, so the value set on the asset carries over
    // into the session's list.
    struct FakeSeriesList : ISeriesList {
        int32_t currentSeries = 0;
        std::shared_ptr<ISeriesList> Copy() const override {
            Note("SeriesList.Copy");
            return std::make_shared<FakeSeriesList>(*this);
        }
    };
    auto asset = std::make_shared<FakeSeriesList>();
    asset->currentSeries = 3;
    // Two sessions share one asset. The first changes its copy from 3 to 7, and the second must
    // still start from 3.
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        // Built inside the loop, so each round has a whole world of its own that ends with the
        // round.
        GameWorld w;
        Game::Setup().designers.makeSeriesList = [asset] { return asset->Copy(); };
        w.Wake();
        // Exactly one copy in each session. The second round also expects 1, so the call list does
        // not run on from one world to the next.
        EXPECT_EQ(CallsStartingWith("SeriesList.Copy").size(), 1u);
        // The cast is valid because the list can only come from FakeSeriesList::Copy; a null
        // pointer stays null through it and is caught by the assertion.
        auto* copy = static_cast<FakeSeriesList*>(Game::SeriesList());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, asset.get());
        EXPECT_EQ(copy->currentSeries, 3);
        copy->currentSeries = 7;
        EXPECT_EQ(asset->currentSeries, 3);
    }
    // The series list given to the earlier worlds does not carry over to this one.
    GameWorld w;
    w.Wake();
    EXPECT_EQ(Game::SeriesList(), nullptr);  // a build without a series list
}

TEST_F(GameWakingTest, LegacyPointsBalanceStartsFromTheSessionState) {
    w.Wake();
    // The balance goes into the session state first, because the event carries no amount and its
    // handler has to read it from there.
    Game::SessionState()->UpdateLegacyPoints(250, nullptr);
    EventRouter::Global().RouteEvent(QZEventCode::InitialLegacyPointsUpdate);
    // Both ends of the counter take the same 250, so the first balance does not appear as a gain
    // from 0.
    EXPECT_EQ(Game::UiSessionState()->LegacyPointsCounter.PreviousBalance, 250);
    EXPECT_EQ(Game::UiSessionState()->LegacyPointsCounter.CurrentBalance, 250);
}

TEST(GameDesignerValuesTest, TheConfigurationAssetReadsAndBadValuesAreRefused) {
    // Reads the real asset from the source tree, so an edit to that file can fail this test.
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/data/client/game.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that did not open would give an empty text.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const GameDesignerValues values = GameDesignerValues::FromJson(text);
    EXPECT_EQ(values.crateDropRatesCacheCapacity, 1024);
    EXPECT_EQ(values.uiRootName, "QuarnUI");
    ASSERT_TRUE(values.offlinePopup.has_value());
    EXPECT_FALSE(values.offlinePopup->Content.Value().empty());
    // An empty object is valid: absent keys keep their defaults. A root that is not an object, or
    // a value of the wrong type, is refused.
    EXPECT_EQ(GameDesignerValues::FromJson("{}").targetFrameRate, GameDesignerValues::TargetFrameRate::ThirtyFramesPerSecond);
    EXPECT_THROW(GameDesignerValues::FromJson("[1]"), base::FormatException);
    EXPECT_THROW(GameDesignerValues::FromJson(R"({"crateDropRatesCacheCapacity":"many"})"), base::FormatException);

    // Every notice and link of the asset is set; the error notices carry the status and message.
    EXPECT_EQ(values.popupSettings.m_offlinePopup.Title.Value(), values.offlinePopup->Title.Value());
    // Held by pointer, so the popups are checked in place without being copied.
    for (const UIPopupSettings* popup : {&values.popupSettings.m_gatewayTimeoutPopup, &values.popupSettings.m_serverErrorPopup,
                                         &values.popupSettings.m_clubGenericClubFullErrorPopup,
                                         &values.popupSettings.m_webStoreClaimingFailed_Retry}) {
        EXPECT_FALSE(popup->Title.Value().empty());
        EXPECT_FALSE(popup->Content.Value().empty());
    }
    EXPECT_NE(values.popupSettings.m_serverErrorPopup.Content.Value().find("{1}"), std::string::npos);
    EXPECT_TRUE(values.popupSettings.m_confirmPurchasePopup.ShowNoButton);
    EXPECT_FALSE(values.popupSettings.m_multiDeviceSessionErrorPopup.ShowCloseButton);
    for (const std::string* link : {&values.links.termsOfServiceURL, &values.links.privacyPolicyURL, &values.links.creditsAndLegalURL,
                                    &values.links.forumsURL, &values.links.instagramURL, &values.links.youTubeURL,
                                    &values.links.twitterURL, &values.links.facebookURL, &values.links.discordURL,
                                    &values.links.communityTrelloBoardURL, &values.links.dataDeletionFormURL}) {
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // An empty link gives npos and fails too.
        EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
    }
    EXPECT_EQ(values.cratesPaletteAddress, "CratesAddressables");
    // The store settings are read through nested objects, so a value two levels down has to arrive
    // in the matching nested field.
    EXPECT_TRUE(GameDesignerValues::FromJson(R"({"productionWebStoreSettings":{"NetworkSettings":{"FetchUnclaimedPurchasesInBoot":true}}})")
                    .productionWebStoreSettings.NetworkSettings.FetchUnclaimedPurchasesInBoot);
}

TEST(GameDesignerValuesTest, ABadValueIsRefusedNamingItsKey) {
    // Each row pairs a bad document with the text its error must contain. The key is given as a
    // dotted path, so whoever edits the asset can find the exact entry. Unknown names are refused
    // as well as wrong types, which catches a misspelt key.
    const struct {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"popups":{"serverDownPopup":{"title":3}}})", "\"popups.serverDownPopup.title\" should be a text"},
        {R"({"popups":{"serverDownPopup":{"showNoButton":"yes"}}})", "\"popups.serverDownPopup.showNoButton\" should be true or false"},
        {R"({"popups":{"serverDownPopup":{"colour":"red"}}})", "\"popups.serverDownPopup.colour\" is not a popup setting"},
        {R"({"popups":{"noSuchPopup":{}}})", "\"popups.noSuchPopup\" is not a known popup"},
        {R"({"popups":{"serverDownPopup":"Down"}})", "\"popups.serverDownPopup\" should be an object"},
        {R"({"links":{"discordURL":7}})", "\"links.discordURL\" should be a text"},
        {R"({"links":{"homeURL":"https://x"}})", "\"links.homeURL\" is not a known link"},
        {R"({"links":[]})", "\"links\" should be an object"},
        {R"({"targetFrameRate":9})", "\"targetFrameRate\" should be 0 to 3"},
        {R"({"remoteConfigEnvironment":{"prodEnvironmentId":5}})", "\"remoteConfigEnvironment.prodEnvironmentId\" should be a text"},
        {R"({"remoteConfigEnvironment":"prod"})", "\"remoteConfigEnvironment\" should be an object"},
        {R"({"productionWebStoreSettings":{"NetworkSettings":{"FetchUnclaimedPurchasesInBoot":1}}})",
         "\"productionWebStoreSettings\" could not be read"},
        {R"({"productionWebStoreSettings":true})", "\"productionWebStoreSettings\" should be an object"},
    };
    for (const auto& c : cases) {
        // Written as try and catch because the message is checked too. A document that is accepted
        // reaches ADD_FAILURE, which records the failure and lets the remaining cases run.
        try {
            GameDesignerValues::FromJson(c.json);
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const base::FormatException& e) {
            // Looks for the fragment only, so the rest of the message may change freely.
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    // Settings are merged over the defaults: naming only the content keeps this popup's yes
    // button, and naming one link leaves the others empty.
    const GameDesignerValues partial = GameDesignerValues::FromJson(R"({"popups":{"lowMemoryPopup":{"content":"Low"}},"links":{"forumsURL":"https://f"}})");
    EXPECT_EQ(partial.popupSettings.m_lowMemoryPopup.Content.Value(), "Low");
    EXPECT_TRUE(partial.popupSettings.m_lowMemoryPopup.ShowYesButton);
    EXPECT_EQ(partial.links.forumsURL, "https://f");
    EXPECT_TRUE(partial.links.discordURL.empty());
    const GameDesignerValues environment =
        GameDesignerValues::FromJson(R"({"remoteConfigEnvironment":{"devEnvironmentId":"d-1","prodEnvironmentId":"p-1"}})");
    EXPECT_EQ(environment.remoteConfigEnvironment.m_devEnvironmentId, "d-1");
    // With both ids given, EnvironmentId() answers with the production one, p-1.
    EXPECT_EQ(environment.remoteConfigEnvironment.EnvironmentId(), "p-1");
}

}  // namespace
}  // namespace pitlune::gametest
