// The consent flow's choices, the platform services in their order, the ads opt-out, the crash
// reporter, the analytics start, the games-services sign-in and the boot's completion.

#include "boot/tests/BootTestKit.h"

#include "app/game/GameEventCodes.h"

namespace pitlune::boottest {
namespace {

using Status = ATTrackingManagerAuthorizationStatus;

// Each row boots a fresh world up to the start of step 0, by which time the consent flow is over.
// The dialog needs tracking that is required and undecided, and no consent platform: row 2 has the
// first two but its platform cancels the dialog, row 3 is already decided, and row 4 alone shows
// it.
TEST(ConsentFlow, RegionAnswersChooseTheGateAndTheProviderAndTheDialogBeforeTheBoot) {
    struct Row {
        bool ageGate, cmp, trackingRequired, decided;
        const char* gate;
        const char* provider;
        bool dialog;
    };
    const std::vector<Row> rows = {
        {false, false, false, false, "None", "Default", false},
        {true, true, true, false, "Game", "Usercentrics", false},  // the consent platform asks instead
        {false, false, true, true, "None", "Default", false},
        {false, false, true, false, "None", "Default", true},
    };
    for (const Row& row : rows) {
        BootWorld w;
        // The answers go into the fakes before Wake, since the boot puts its questions once it is
        // awake.
        w.social.consent.region->ageGate = row.ageGate;
        w.social.consent.region->cmp = row.cmp;
        w.social.consent.manager.tracking->required = row.trackingRequired;
        w.social.consent.manager.tracking->decided = row.decided;
        w.social.consent.manager.tracking->status = Status::Denied;
        w.Wake();
        ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::Start, 300));
        const auto& config = w.social.consent.manager.configuration;
        // The configuration holds its gate and provider under other pointer types, and the static
        // casts check nothing. They hold as long as the kit's factories return NamedGate and
        // NamedCmp.
        EXPECT_EQ(std::static_pointer_cast<NamedGate>(config.AgeGate)->name, row.gate);
        EXPECT_EQ(std::static_pointer_cast<NamedCmp>(config.CmpProvider)->name, row.provider);
        EXPECT_TRUE(config.VerboseLogging);
        EXPECT_EQ(CountOf("Consent.DisplayATTDialog"), row.dialog ? 1 : 0) << row.ageGate << row.cmp << row.trackingRequired;
        // The consent flow must be done before the first platform service is created, as the
        // services start with its results.
        EXPECT_LT(IndexOf("Consent.FlowDone"), IndexOf("QuarnSocial.Create"));
        // The two region questions stand next to each other in the call log, with no other
        // recorded call between them.
        EXPECT_EQ(IndexOf("Region.FetchMustHaveAgeGate") + 1, IndexOf("Region.FetchMustHaveCmp"));
        // The boot keeps an authorisation result just for a run that showed the dialog, so the
        // optional is asserted before it is read.
        if (row.dialog) {
            ASSERT_TRUE(w.Boot()->m_attAuthorisationFlowInfo.has_value());
            EXPECT_EQ(w.Boot()->m_attAuthorisationFlowInfo->AuthorizationStatus, Status::Denied);
        }
    }
}

TEST(ConsentFlow, HostTypesPickTheirEndpoint) {
    using HostType = QuarnBackendTypes::HostType;
    const std::vector<std::pair<HostType, std::string>> rows = {
        {HostType::Dev, "https://dev/"},     {HostType::Test, "https://test/"},    {HostType::Prod, "https://prod/"},
        {HostType::Local, "https://dev/"},   {HostType::Dev2026, "https://dev/"},  {HostType::Test2, "https://dev/"}};
    for (const auto& [type, prefix] : rows) {
        BootWorld w;
        // The hook is replaced between building the world and waking it, so the boot finds this
        // host type when it builds the address.
        BootSetup::Get().services.hostType = [type] { return type; };
        w.Wake();
        // Two frames are enough for the region request to go out, so no boot step has to be
        // reached.
        w.world.RunFrames(2);
        EXPECT_EQ(w.social.consent.regionUrl, prefix + "api/cmp/cmp_restrictions/com.pitlune.game")
            << QuarnBackendTypes::HostTypeName(type);
    }
}

// Checks relative order, not adjacency: each call must sit later in the log than the one before
// it, and other calls may come between. A new service belongs in the list at the place where the
// services it depends on already exist.
TEST(PlatformServices, ComeUpInTheirOrder) {
    BootWorld w;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
    const std::vector<std::string> order = {"QuarnSocial.Create",        "QuarnCore.Create",  "QuarnPlayerPrefs.Create",
                                            "Social.CreateNotifications", "Notifications.Initialize", "QuarnStore.Ensure",
                                            "Social.CreateAds",          "Analytics.Create",  "Analytics.Init",
                                            "Social.CreateSupport"};
    // Starting at -1 lets the first call sit at index 0 and still pass the strict comparison.
    std::ptrdiff_t last = -1;
    for (const std::string& call : order) {
        const std::ptrdiff_t at = IndexOf(call);
        EXPECT_GT(at, last) << call;
        last = at;
    }
    EXPECT_TRUE(SaveManager::HasInstance());
    // The event has already been routed here. Its payload stays with the global router, so a
    // listener that comes later can still see that the platform is up.
    EXPECT_TRUE(EventRouter::Global().PersistentPayload(BootCodes::BOOT_PlatformInitialized).has_value());
    // Boot tracking begins ahead of the services, so their creation falls within the tracked time.
    EXPECT_LT(IndexOf("Collector.StartBootTracking"), IndexOf("QuarnSocial.Create"));
    const auto& providers = w.analytics.facade.configuration.Providers;
    // The size is asserted, not merely expected, because back() on an empty list is undefined.
    ASSERT_EQ(providers.size(), 6u);
    EXPECT_EQ(providers.back(), Quarn::Analytics::AnalyticsProviderKind::KelvoraDataPlatform);
    EXPECT_EQ(w.analytics.facade.configuration.Attribution, Quarn::Analytics::AttributionProviderKind::Appsflyer);
    EXPECT_TRUE(w.analytics.facade.configuration.AutoInitializeAttribution);
}

// After the platform step the support desk's metadata requests are filled by the game's
// social hooks: the collector's support properties, then the sign-in tags.
TEST(PlatformServices, TheSupportDesksMetadataRequestsReachTheGame) {
    BootWorld w;
    // The series property is the collector's contribution and the Facebook hook below is the
    // game's. Each one shows up in a different output of the request.
    w.analytics.collector->supportProperties = {{"series", "7"}};
    Game::Setup().isLoggedInWithFacebook = [] { return true; };
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
    // The game holds the address of the support fake's event, not a copy, so the support object
    // has to outlive the game's use of it.
    EXPECT_EQ(Game::Setup().supportUpdateMetadata, &w.social.support.metadata);
    // One handler means the boot subscribed once. A second subscription would fill the metadata
    // and the tags twice.
    EXPECT_EQ(w.social.support.metadata.HandlerCount(), 1u);
    IQuarnSupport::Metadata metadata;
    std::vector<std::string> tags;
    // Both arguments start empty and are filled in place by the handler, so whatever they hold
    // afterwards came from it.
    w.social.support.metadata.Invoke(metadata, tags);
    EXPECT_EQ(metadata, (IQuarnSupport::Metadata{{"series", "7"}}));
    EXPECT_EQ(tags, std::vector<std::string>{"facebook"});
}

// Where tracking is required its status decides and overwrites the saved option: from a saved 0,
// Denied gives opt-out 1 and option 4, Authorized gives opt-out 0 and option 3. Where it isn't,
// the saved option decides and is kept: 2 opts out, 3 does not. The age restriction changes the
// call's default value alone, as row 4 shows.
TEST(PlatformServices, AdsOptOutFollowsTrackingOrTheSave) {
    struct Row {
        bool trackingRequired;
        Status status;
        int32_t savedOption;
        bool restricted;
        std::string expected;
        int32_t expectedOption;
    };
    const std::vector<Row> rows = {
        {true, Status::Denied, 0, false, "Ads.Initialize optOut=1 default=0", 4},
        {true, Status::Authorized, 0, false, "Ads.Initialize optOut=0 default=0", 3},
        {false, Status::NotDetermined, 2, false, "Ads.Initialize optOut=1 default=0", 2},  // Pending
        {false, Status::NotDetermined, 3, true, "Ads.Initialize optOut=0 default=1", 3},   // Given, age-restricted
    };
    for (const Row& row : rows) {
        BootWorld w;
        w.social.consent.manager.tracking->required = row.trackingRequired;
        // A decided state keeps the authorisation dialog out of the flow, so the status set below
        // is used as it is.
        w.social.consent.manager.tracking->decided = true;
        w.social.consent.manager.tracking->status = row.status;
        w.social.consent.manager.restrictions->restricted = row.restricted;
        // This hook runs inside the platform step, before the ads are created, so the stored
        // option is in place when the opt-out is worked out. Writing it after the step would be
        // too late.
        BootSetup::Get().services.ensureStore = [row] {
            // The save exists from the previous start, with the stored option.
            if (!SaveManager::HasInstance()) SaveManager::Create<SaveManager>();
            // The reset precedes the write so that it can't undo it. Current() is dereferenced
            // unchecked, which is why the manager is created first.
            SaveManager::ResetLocal(SaveManager::k_saveName);
            SaveManager::Current()->m_personalisedAdsOption = row.savedOption;
            SaveManager::Save();
        };
        w.Wake();
        ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
        EXPECT_EQ(CountOf(row.expected), 1) << row.expected;
        EXPECT_EQ(CountOf("Ads.CreativeDebugger 0"), 1);
        EXPECT_EQ(w.CurrentSave().m_personalisedAdsOption, row.expectedOption);
    }
}

// On a television the platform step still ends, but it leaves Ads() null, so code that runs there
// has to check the facade before using it.
TEST(PlatformServices, NoAdsFacadeOnATelevision) {
    BootWorld w;
    BootSetup::Get().services.isDeviceTV = [] { return true; };
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
    EXPECT_TRUE(w.social.IsAdsCreationDisabled());
    EXPECT_EQ(CountOf("Social.CreateAds"), 0);
    EXPECT_EQ(w.social.Ads(), nullptr);
}

// The consent results are gathered before the analytics session exists, so the boot holds them
// back and reports them after the session has started. The list below fixes that order.
TEST(PlatformServices, CrashReporterAndAnalyticsStartWithTheConsentResults) {
    BootWorld w;
    w.content->cached = true;
    // With these four flags the expected reports include both the platform's failure to initialise
    // and its popup's completion.
    w.social.consent.manager.cmpInfo = CMPFlowInfo{false, false, true, false};
    w.social.consent.manager.tracking->required = true;
    w.social.consent.manager.tracking->status = Status::Authorized;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
    // The save exists once step 0 has ended, and the id must be in it before the crash reporter
    // copies it into its metadata. That leaves the gap between these two waits.
    w.CurrentSave().m_quarnId = "player-1";
    // Step 5 is skipped for want of an asset catalogue, so its Skip event serves as the mark that
    // the earlier steps have run.
    ASSERT_TRUE(w.RunUntilStep(5, BootStepPhase::Skip));
    EXPECT_EQ(w.data.crash.bufferSize, 25);
    EXPECT_EQ(w.data.crash.metadata.at("QuarnID"), "player-1");
    // No age stored before this boot: the gate's completion is reported, then the consent
    // platform's failure and popup, then the tracking choice.
    const std::vector<std::string> reports = {"Analytics.StartSession", "Collector.OnAgeGateFlowComplete",
                                              "Collector.OnCMPFailedToInitialize", "Collector.OnCMPPopupFlowComplete",
                                              "Collector.ATTAuthorisation 1"};
    std::ptrdiff_t last = -1;
    for (const std::string& call : reports) {
        // Strictly rising positions, as in the order check for the services. Calls outside the
        // list may come between.
        EXPECT_GT(IndexOf(call), last) << call;
        last = IndexOf(call);
    }
}

// The counterpart of the test above, where no age was stored and the completion was reported. Here
// the age is present before Wake, and the report must stay away.
TEST(PlatformServices, AnAgeStoredBeforeTheBootIsNotReportedAgain) {
    BootWorld w;
    w.social.consent.manager.age->hasAge = true;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(5, BootStepPhase::Skip, 300));
    EXPECT_EQ(CountOf("Collector.OnAgeGateFlowComplete"), 0);
}

// The boot signs in when no attempt was made before, or when the player has the login enabled.
// Attempted but not enabled, the third row, is the one case that leaves the player alone.
TEST(PlatformServices, GamesServicesSignInRules) {
    struct Row {
        bool attempted, enabled;
        bool tried;
    };
    for (const Row& row : std::vector<Row>{{false, false, true}, {true, true, true}, {true, false, false}}) {
        BootWorld w;
        w.content->cached = true;
        w.Wake();
        ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
        // Both flags are written after step 0, when the save exists, and well before the sign-in,
        // which is done by the end of step 13.
        w.CurrentSave().m_googlePlayLoginAttempted = row.attempted;
        w.CurrentSave().m_googlePlayLoginEnabled = row.enabled;
        ASSERT_TRUE(w.RunUntilStep(13, BootStepPhase::End));
        EXPECT_EQ(CountOf("Social.LogIn 32 silent=0"), row.tried ? 1 : 0) << row.attempted << row.enabled;
        // The account linker's listener goes with the attempt: no sign-in, no listener.
        EXPECT_EQ(CountOf("AccountLinker.SetupLoginSuccessListener"), row.tried ? 1 : 0);
        // Trying marks the attempt in the save, so row 1 goes from false to true. Row 3 was true
        // already and stays so.
        EXPECT_EQ(w.CurrentSave().m_googlePlayLoginAttempted, row.attempted || row.tried);
    }
}

// Goes through the completion twice on one save: once by a whole boot, then by calling
// UpdateSaveData directly, when m_firstTimeSetup has already been cleared.
TEST(BootCompletion, FirstRunSetsTheFirstRunDataLaterRunsOnlyTheChanges) {
    BootWorld w;
    w.content->cached = true;
    std::vector<std::string> loadouts;
    BootSetup::Get().services.setDefaultLoadouts = [] { Note("Loadouts.SetDefault"); };
    BootSetup::Get().services.migrateLoadouts = [] { Note("Loadouts.Migrate"); };
    BootSetup::Get().services.loadAllSavedLoadouts = [] { Note("Loadouts.LoadAll"); };
    // Unauthorised in the first pass and authorised in the second, so the saved setting has to
    // follow the authorisation both ways.
    w.social.notifications.authorized = false;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
    // Makes sure the run really begins as a first one. The checks after step 15 would mean little
    // otherwise.
    ASSERT_TRUE(w.CurrentSave().m_firstTimeSetup);
    ASSERT_TRUE(w.RunUntilStep(15, BootStepPhase::End));
    Save& save = w.CurrentSave();
    EXPECT_FALSE(save.m_firstTimeSetup);
    EXPECT_FALSE(save.m_showLocalNotifications) << "takes the authorisation";
    EXPECT_NE(save.m_installDate, base::DateTime::MinValue);
    EXPECT_EQ(save.m_lastPlayedVersion, "12.00");
    EXPECT_EQ(CountOf("Loadouts.SetDefault"), 1);
    // Old loadouts are migrated before all are loaded, so that loading finds them in their new
    // form.
    EXPECT_LT(IndexOf("Loadouts.Migrate"), IndexOf("Loadouts.LoadAll"));
    EXPECT_FALSE(Game::RemoteConfigCanChangeState);

    // A later start: only the changed authorisation is written beside the version.
    Calls().clear();
    const base::DateTime installed = save.m_installDate;
    // An older version has to be put back, or the check for "12.00" would pass on the value from
    // the first pass.
    save.m_lastPlayedVersion = "11.0";
    w.social.notifications.authorized = true;
    w.Boot()->UpdateSaveData();
    EXPECT_TRUE(save.m_showLocalNotifications);
    EXPECT_EQ(save.m_installDate, installed);
    EXPECT_EQ(save.m_lastPlayedVersion, "12.00");
    EXPECT_EQ(CountOf("Loadouts.SetDefault"), 0);
}

// The game counts as loaded while the dialog is still open, so RunUntilLoaded succeeds with no
// first screen. Opening that screen is left to the dialog's answer.
TEST(BootCompletion, TheFirstScreenWaitsForThePersonalisedAdsDialogOnce) {
    BootWorld w;
    w.content->cached = true;
    w.social.personalisedAds->requestOnBoot = true;
    w.Wake();
    ASSERT_TRUE(w.RunUntilLoaded());
    EXPECT_EQ(CountOf("PersonalisedAds.ConfirmTrackingConsent"), 1);
    EXPECT_TRUE(w.Stack().empty() || w.Stack().front() == "BootScreen") << "no first screen before the answer";
    // Works on a copy of the callback, so it can be called twice whatever the fake does with its
    // own. The second call stands for a repeated answer, after which home must still be at the
    // front.
    auto answer = w.social.personalisedAds->pending;
    ASSERT_TRUE(answer);
    answer();
    answer();
    w.world.RunFrames(3);
    EXPECT_EQ(w.Stack().front(), "HomeScreen");
}

// When the question was put in an earlier start, the boot hands the stored option straight to the
// ads and opens home without waiting for a dialog.
TEST(BootCompletion, ConsentAskedBeforePassesTheSavedOptionToTheAds) {
    BootWorld w;
    w.content->cached = true;
    w.social.personalisedAds->requestedBefore = true;
    w.Wake();
    ASSERT_TRUE(w.RunUntilStep(0, BootStepPhase::End, 300));
    // Set after step 0 because the platform step may itself write this option, as the opt-out test
    // shows.
    w.CurrentSave().m_personalisedAdsOption = 4;
    ASSERT_TRUE(w.RunUntilLoaded());
    EXPECT_EQ(CountOf("Ads.SetGDPRConsent 4"), 1);
    EXPECT_EQ(CountOf("PersonalisedAds.ConfirmTrackingConsent"), 0);
    w.world.RunFrames(3);
    EXPECT_EQ(w.Stack().front(), "HomeScreen");
}

}  // namespace
}  // namespace pitlune::boottest
