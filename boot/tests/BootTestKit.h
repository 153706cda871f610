#pragma once
// Recording fakes of the boot's neighbours and a world in which a game boots on a virtual
// clock: the headless client scene, the start-up installed, fakes behind the platform services
// and the rows the boot waits on. Every call a fake receives is noted, in order.

#include "app/compose/BootSetup.h"
#include "boot/GameBoot.h"
#include "boot/HeadlessClientScene.h"
#include "app/GameEventCode.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/testing/TestWorld.h"
#include "features/season/ISeasonServices.h"
#include "features/store/IStoreServices.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/IPlatformDataServices.h"
#include "platform/social/ISocialServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::boottest {

// A static inside an inline function is one object across all translation units and is built on
// first use, so every fake writes to the same list. It outlives a test; the BootWorld constructor
// empties it.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// Logging is by hand: a fake's method shows up in Calls only if its body calls this. Getters and
// empty overrides mostly do not, so their absence from the log proves nothing.
inline void Note(std::string what) { Calls().push_back(std::move(what)); }
// Gives the position of the first exact match, or -1 when there is none. An order check such as
// IndexOf(a) < IndexOf(b) also holds when a was never noted, since -1 is below every position, so
// check a's presence as well.
inline std::ptrdiff_t IndexOf(const std::string& what) {
    auto it = std::find(Calls().begin(), Calls().end(), what);
    return it == Calls().end() ? -1 : it - Calls().begin();
}
// Compares whole strings, so a note that carries arguments must be spelled out with them:
// "Ads.CreativeDebugger 1" is counted, "Ads.CreativeDebugger" alone is not.
inline int CountOf(const std::string& what) {
    return static_cast<int>(std::count(Calls().begin(), Calls().end(), what));
}

// A region question answered after a few frames (or never).
struct FakeRegion : IRegionRestrictions {
    bool ageGate = false;
    bool cmp = false;
    bool answer = true;  // false: the callbacks are never called
    // Being static with by-value parameters, the coroutine keeps its own copies and does not touch
    // the fake after it was created. The value is therefore fixed at the moment of the fetch:
    // changing ageGate or cmp later does not alter an answer under way.
    static kiln::Task Answer(std::function<void(bool)> complete, bool value, bool answer) {
        co_await kiln::WaitForNextFrame();
        // Models a server that stays silent: the task neither calls back nor finishes, so a caller
        // gets past it only by a limit of its own.
        if (!answer) {
            while (true) co_await kiln::WaitForNextFrame();
        }
        complete(value);
    }
    kiln::Task FetchMustHaveAgeGate(std::function<void(bool)> complete) override {
        Note("Region.FetchMustHaveAgeGate");
        return Answer(std::move(complete), ageGate, answer);
    }
    kiln::Task FetchMustHaveCmp(std::function<void(bool)> complete) override {
        Note("Region.FetchMustHaveCmp");
        return Answer(std::move(complete), cmp, answer);
    }
    // Replies false even when answer is off, and leaves no note; the silent mode covers just the
    // age gate and CMP questions.
    kiln::Task FetchMustHaveCcpa(std::function<void(bool)> complete) override { return Answer(std::move(complete), false, true); }
    // The synchronous getters read the flags directly, so they give the final value before a fetch
    // has replied and even when the callbacks never come.
    bool MustHaveAgeGate() const override { return ageGate; }
    bool MustHaveCmp() const override { return cmp; }
    bool MustHaveCcpa() const override { return false; }
    void Reset() override {}
};

// The three fields are independent: setting status to Denied does not set decided, and the other
// way round. A test has to set a combination that makes sense together.
struct FakeTracking : IAppTrackingAuthorization {
    bool required = false;
    bool decided = false;
    ATTrackingManagerAuthorizationStatus status = ATTrackingManagerAuthorizationStatus::NotDetermined;
    bool IsAppTrackingPermissionRequired() const override { return required; }
    ATTrackingManagerAuthorizationStatus AuthorizationStatus() const override { return status; }
    bool HasAppTrackingDecisionBeenMade() const override { return decided; }
    bool HasAppTrackingAuthorizationBeenDenied() const override { return status == ATTrackingManagerAuthorizationStatus::Denied; }
    // Calls back before returning, with the status the test chose, and leaves decided alone; only
    // DisplayATTDialog on the consent manager sets that.
    void RequestAuthorization(std::function<void(ATTrackingManagerAuthorizationStatus)> complete) override {
        complete(status);
    }
};

struct FakeAge : IAge {
    // The sole source of HasAge. SetAgeGroup is ignored, so choosing an age during the boot does
    // not turn this on.
    bool hasAge = false;
    bool HasAge() const override { return hasAge; }
    AgeGroup GetAgeGroup() const override { return AgeGroup::None; }
    void SetAgeGroup(AgeGroup) override {}
    void Reset() override {}
};
struct FakeAgeRestrictions : IAgeRestrictions {
    // Affects IsAgeRestricted alone; the CanConsent answers below stay true for a restricted
    // player too.
    bool restricted = false;
    bool IsAgeRestricted() const override { return restricted; }
    bool CanConsentToCmp() const override { return true; }
    bool CanConsentToAtt() const override { return true; }
    bool CanConsentToAnyTracking() const override { return true; }
    bool CanConsentToPersonalizedAds() const override { return true; }
};
// Carries a name so that a test can tell which strategy ended up in the consent configuration,
// since the gates otherwise behave alike.
struct NamedGate : IAgeGate {
    explicit NamedGate(std::string n) : name(std::move(n)) {}
    std::string name;
    bool ShouldShowAgeGate() const override { return false; }
    AgeGroup GetAgeGroup() const override { return AgeGroup::None; }
    void Show() override {}
    void Dismiss() override {}
    bool HasSelectedAge() const override { return false; }
};
struct NamedCmp : ICmpProvider {
    explicit NamedCmp(std::string n) : name(std::move(n)) {}
    std::string name;
    // The requirement follows from the name, so the provider made by MakeUsercentricsCmpProvider
    // says yes and the one from MakeDefaultCmpProvider says no.
    bool IsCmpRequired() const override { return name == "Usercentrics"; }
};

struct FakeConsentManager : IConsentManager {
    // Copy of what Initialize was last given, kept for the test to inspect.
    ConsentFlowConfiguration configuration;
    std::shared_ptr<FakeAge> age = std::make_shared<FakeAge>();
    std::shared_ptr<FakeAgeRestrictions> restrictions = std::make_shared<FakeAgeRestrictions>();
    std::shared_ptr<FakeTracking> tracking = std::make_shared<FakeTracking>();
    CMPFlowInfo cmpInfo{true, false, false, false};
    // Engine time at which the flow ended, on the virtual clock; -1.0 means it has not ended.
    double completedAt = -1.0;
    void Initialize(const ConsentFlowConfiguration& c) override {
        configuration = c;
        Note("Consent.Initialize");
    }
    // Holds a raw pointer to the manager across a frame, so the manager must outlive the task.
    // After one frame it reports the CMP result first and completion second. onAtt is accepted but
    // never called; the ATT answer comes through DisplayATTDialog.
    static kiln::Task Flow(FakeConsentManager* self, std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmp,
                           std::function<void(ATTAuthorisationFlowInfo)> onAtt) {
        co_await kiln::WaitForNextFrame();
        if (onCmp) onCmp(self->cmpInfo);
        if (onComplete) onComplete();
        // Set after onComplete has returned, so anything noted inside that callback stands before
        // "Consent.FlowDone" in the log, and the callback itself still sees the old completedAt.
        self->completedAt = kiln::Engine::Current().GetTime().GetRealtimeSinceStartupAsDouble();
        Note("Consent.FlowDone");
    }
    kiln::Task StartConsentFlow(std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmp,
                                std::function<void(ATTAuthorisationFlowInfo)> onAtt) override {
        return Flow(this, std::move(onComplete), std::move(onCmp), std::move(onAtt));
    }
    void DisplayATTDialog(std::function<void(ATTAuthorisationFlowInfo)> onComplete) override {
        Note("Consent.DisplayATTDialog");
        // Set before the callback so that code reacting to the answer already finds the decision
        // made. The status reported is whatever the test put in tracking, and the callback must
        // not be empty.
        tracking->decided = true;
        onComplete(ATTAuthorisationFlowInfo{tracking->status});
    }
    // These hand out the same objects the test holds in the fields, so a flag changed in the
    // middle of a boot is visible at the next query.
    std::shared_ptr<IAge> Age() const override { return age; }
    std::shared_ptr<IAgeRestrictions> AgeRestrictions() const override { return restrictions; }
    std::shared_ptr<IAppTrackingAuthorization> AppTrackingAuthorization() const override { return tracking; }
};

struct FakeConsentServices : IConsentServices {
    std::shared_ptr<FakeRegion> region = std::make_shared<FakeRegion>();
    FakeConsentManager manager;
    std::string regionUrl;
    // The three addresses differ only in their host and end in the app id, so regionUrl lets a
    // test see both which environment and which app were used.
    QuarnCmpEndpointCollection CmpEndpoints(const std::string& appId) const override {
        return {"https://dev/api/cmp/cmp_restrictions/" + appId, "https://test/api/cmp/cmp_restrictions/" + appId,
                "https://prod/api/cmp/cmp_restrictions/" + appId};
    }
    // Returns the one shared region whatever the address; regionUrl keeps only the latest.
    std::shared_ptr<IRegionRestrictions> MakeRegionRestrictedStrategy(const std::string& url) override {
        regionUrl = url;
        return region;
    }
    // The gate and provider makers build a new object per call, so compare them by name and not by
    // pointer.
    std::shared_ptr<IAgeGate> GameAgeGate() override { return std::make_shared<NamedGate>("Game"); }
    std::shared_ptr<IAgeGate> MakeNoAgeGateStrategy() override { return std::make_shared<NamedGate>("None"); }
    std::shared_ptr<ICmpProvider> MakeUsercentricsCmpProvider() override { return std::make_shared<NamedCmp>("Usercentrics"); }
    std::shared_ptr<ICmpProvider> MakeDefaultCmpProvider() override { return std::make_shared<NamedCmp>("Default"); }
    // Shares the manager's own age object, as AppTracking does for tracking below, so one flag set
    // by a test is seen through the services and through the manager alike.
    std::shared_ptr<IAge> MakeAgeLocalStorageStrategy() override { return manager.age; }
    std::shared_ptr<IDataProcessingServices> MakeDataProcessors() override { return nullptr; }
    std::shared_ptr<IAppTrackingAuthorization> AppTracking() override { return manager.tracking; }
    IConsentManager& GetConsentManager() override { return manager; }
    std::shared_ptr<IPersonalisedAdsConsentStrategy> GetPersonalisedAdsConsentStrategy(
        std::shared_ptr<IAgeRestrictions>, std::shared_ptr<IAppTrackingAuthorization>) override {
        return nullptr;
    }
};

struct FakeNotifications : IQuarnNotifications {
    bool authorized = true;
    void Initialize() override { Note("Notifications.Initialize"); }
    bool IsAuthorized() const override { return authorized; }
};
struct FakeAds : IQuarnAds {
    void Initialize(bool optOut, bool useDefault) override {
        // std::to_string prints a bool as 1 or 0, so opting out without the default gives
        // "Ads.Initialize optOut=1 default=0".
        Note("Ads.Initialize optOut=" + std::to_string(optOut) + " default=" + std::to_string(useDefault));
    }
    // Logs the enum's numeric value, so expected strings in tests depend on the order of
    // GDPRConsent's members.
    void SetGDPRConsent(GDPRConsent c) override { Note("Ads.SetGDPRConsent " + std::to_string(static_cast<int>(c))); }
    void SetCreativeDebuggerEnabled(bool enabled) override { Note("Ads.CreativeDebugger " + std::to_string(enabled)); }
};
struct FakeSupport : IQuarnSupport {
    MetadataEvent metadata;
    MetadataEvent& UpdateMetadata() override { return metadata; }
    void ShowFAQ() override {}
    void ShowFAQQuestion(const std::string&) override {}
};
struct FakeCCPA : ICCPAConsent {
    void LimitDataUse() override { Note("CCPA.LimitDataUse"); }
    void DontLimitDataUse() override { Note("CCPA.DontLimitDataUse"); }
};
struct FakePersonalisedAds : IPersonalisedAdsConsentManager {
    bool requestedBefore = false;
    bool requestOnBoot = false;
    // Callback of the latest consent request. The fake never calls it; the test does, which lets
    // it hold the boot at this point for as long as it likes. A second request replaces the first
    // callback.
    std::function<void()> pending;
    void InitialiseStrategy(std::shared_ptr<IPersonalisedAdsConsentStrategy>) override { Note("PersonalisedAds.InitialiseStrategy"); }
    bool HasRequestedConsentInThePast() const override { return requestedBefore; }
    bool ShouldRequestConsentOnBoot() const override { return requestOnBoot; }
    void ConfirmTrackingConsent(std::function<void()> done) override {
        Note("PersonalisedAds.ConfirmTrackingConsent");
        pending = std::move(done);
    }
};

struct FakeSocial : IPlatformSocialServices {
    FakeConsentServices consent;
    FakeNotifications notifications;
    FakeAds ads;
    FakeSupport support;
    FakeCCPA ccpa;
    std::shared_ptr<FakePersonalisedAds> personalisedAds = std::make_shared<FakePersonalisedAds>();
    // Once set, CreateAds refuses for the rest of this fake's life; DestroyAds does not clear it.
    bool adsDisabled = false;
    bool adsMade = false;
    IConsentServices& Consent() override { return consent; }
    IQuarnNotifications& CreateNotifications() override {
        Note("Social.CreateNotifications");
        return notifications;
    }
    // Non-null even before CreateNotifications, as is Support before CreateSupport. Whether they
    // were created shows only in the log; Ads, by contrast, tracks creation.
    IQuarnNotifications* Notifications() override { return &notifications; }
    IQuarnAds* CreateAds() override {
        // Noted before the disabled check, so a refused attempt is logged as well. To prove ads
        // were really made, look at adsMade or Ads().
        Note("Social.CreateAds");
        if (adsDisabled) return nullptr;
        adsMade = true;
        return &ads;
    }
    IQuarnAds* Ads() override { return adsMade ? &ads : nullptr; }
    void DisableAdsCreation() override {
        Note("Social.DisableAdsCreation");
        adsDisabled = true;
    }
    bool IsAdsCreationDisabled() const override { return adsDisabled; }
    void DestroyAds() override { adsMade = false; }
    IQuarnSupport& CreateSupport() override {
        Note("Social.CreateSupport");
        return support;
    }
    IQuarnSupport* Support() override { return &support; }
    ICCPAConsent& GetCCPAConsent() override { return ccpa; }
    std::shared_ptr<IPersonalisedAdsConsentManager> GetPersonalisedAdsConsentManager() override { return personalisedAds; }
};

struct FakeAppServices : IAppServices {
    bool HasAppInstance() const override { return true; }
};
struct FakeCrashReporter : ICrashReportHandler {
    int32_t bufferSize = 0;
    // The last value written per key wins. Neither this nor the buffer size goes to the call log,
    // so tests read the fields.
    std::map<std::string, std::string> metadata;
    void SetLogBufferSize(int32_t entries) override { bufferSize = entries; }
    void SetUserMetadata(const std::string& key, const std::string& value) override { metadata[key] = value; }
};
struct FakeInAppMessaging : IInAppMessagingManager {
    bool IsEnabled() const override { return false; }
};
struct FakeData : IPlatformDataServices {
    FakeAppServices app;
    FakeCrashReporter crash;
    IAppServices& AppServices() override { return app; }
    ICrashReportHandler& CrashReporter() override { return crash; }
    std::shared_ptr<IInAppMessagingManager> MakeInAppMessagingManager(InAppMessagingProvider, EventRouter&) override {
        return std::make_shared<FakeInAppMessaging>();
    }
    // This and the three getters below return null, so code booted in this world must cope without
    // those managers.
    std::shared_ptr<IRemoteConfigManager> RemoteConfig() override { return nullptr; }
    std::shared_ptr<IFeatureFlagsManager> FeatureFlags() override { return nullptr; }
    std::shared_ptr<IABTestManager> ABTests() override { return nullptr; }
    std::shared_ptr<IQZCampaignManager> Campaigns() override { return nullptr; }
};

struct FakeQuarnAnalytics : Quarn::Analytics::IQuarnAnalytics {
    Quarn::Analytics::AnalyticsConfiguration configuration;
    // The fake never raises these events; a test may do so through the fields, as the getters
    // return references to them.
    base::Event<> abData;
    base::Event<bool, const Quarn::Analytics::AttributionData&> attribution, conversion;
    base::Event<const std::map<std::string, std::string>&> remoteConfig;
    void Init(const Quarn::Analytics::AnalyticsConfiguration& c) override {
        configuration = c;
        Note("Analytics.Init");
    }
    // True even before Init, so a check on this does not show that Init ran; look for
    // "Analytics.Init" in the log.
    bool IsInitialised() const override { return true; }
    void InitAttribution() override {}
    void StartSession() override { Note("Analytics.StartSession"); }
    void Reset() override {}
    // Only the event's name is kept; its parameters and the last argument are dropped.
    void LogEvent(const std::string& name, const Quarn::Analytics::EventParameters&, uint32_t) override {
        Note("Analytics.Log " + name);
    }
    bool HasReceivedABTestData() const override { return false; }
    std::map<std::string, std::string> ABTestData() const override { return {}; }
    int32_t GetABTestAttributeInt(const std::string&, int32_t d) const override { return d; }
    base::Event<>& ABTestDataReceived() override { return abData; }
    base::Event<bool, const Quarn::Analytics::AttributionData&>& OnAppOpenAttribution() override { return attribution; }
    base::Event<bool, const Quarn::Analytics::AttributionData&>& OnConversionDataReceived() override { return conversion; }
    base::Event<const std::map<std::string, std::string>&>& OnFirebaseRemoteConfigReceived() override { return remoteConfig; }
};

struct FakeCollector : Quarn::Analytics::IAnalyticsCollector {
    void ClearStats() override {}
    void KDPDisconnect() override {}
    void LogHttpErrorPopup(int, const std::string&) override {}
    void OnApplicationPause(bool) override {}
    void SocialButtonPressed(const std::string&) override {}
    void Update() override {}
    void StartBootTracking() override { Note("Collector.StartBootTracking"); }
    void FinishBootTracking(const FeatureFlagsManager*) override { Note("Collector.FinishBootTracking"); }
    void LogPlayerUnresolvedRace() override { Note("Collector.LogPlayerUnresolvedRace"); }
    void ReportCurrencyChange(QZCurrencyType, int64_t, int64_t) override {}
    void ReportFlagsChange(int32_t, int32_t) override {}
    // A fixed answer, for tests that check what is derived from the number of active days.
    int32_t NumDaysActive() const override { return 4; }
    void OnAgeGateFlowComplete() override { Note("Collector.OnAgeGateFlowComplete"); }
    void OnCMPFailedToInitialize() override { Note("Collector.OnCMPFailedToInitialize"); }
    void OnCMPPopupFlowComplete(ConsentPopupTriggerSource) override { Note("Collector.OnCMPPopupFlowComplete"); }
    // Keeps the answer as 1 or 0 but not the trigger source, so notes from different triggers look
    // the same.
    void ATTAuthorisation(bool allow, ConsentPopupTriggerSource) override {
        Note("Collector.ATTAuthorisation " + std::to_string(allow));
    }
    void UserUpdateEvent() override { Note("Collector.UserUpdateEvent"); }
    void GetSupportUserProperties(std::map<std::string, std::string>& properties) override {
        // insert leaves existing keys untouched: if the caller already has a value for a key, that
        // one stays and the one in supportProperties is ignored.
        properties.insert(supportProperties.begin(), supportProperties.end());
    }
    std::map<std::string, std::string> supportProperties;
};

struct FakeAnalytics : Quarn::Analytics::IAnalyticsServices {
    FakeQuarnAnalytics facade;
    std::shared_ptr<FakeCollector> collector = std::make_shared<FakeCollector>();
    bool made = false;
    Quarn::Analytics::IQuarnAnalytics& CreateQuarnAnalytics() override {
        Note("Analytics.Create");
        made = true;
        return facade;
    }
    // Null until CreateQuarnAnalytics has run, which exposes code that reaches for analytics too
    // early. The collector is available from the start.
    Quarn::Analytics::IQuarnAnalytics* GetQuarnAnalytics() override { return made ? &facade : nullptr; }
    std::shared_ptr<Quarn::Analytics::IAnalyticsCollector> Collector() override { return collector; }
};

// Rows the boot waits on.
struct FakeLoginManager : kiln::Component, ILoginManager {
    // Does nothing but log. The login counts as done anyway, because BootWorld's backendLoggedIn
    // returns true from the outset.
    void StartLogin() override { Note("Login.StartLogin"); }
};
struct FakeSync : ISyncManager {
    // False models a server that does not reply: SyncServer is still noted, but HasSynced and
    // IsReady stay false.
    bool answers = true;
    bool synced = false;
    bool HasSynced() const override { return synced; }
    bool IsReady() const override { return synced; }
    void SyncServer() override {
        Note("Sync.SyncServer");
        // Takes effect within the call, with no frame in between. Flipping answers and syncing
        // again also overwrites an earlier result.
        synced = answers;
    }
};
struct FakeRemoteConfigManager : IRemoteConfigManager {
    // The callback is dropped and never called. IsFetchComplete is true throughout, so progress
    // depends on polling that and not on the callback.
    int AddOnDataFetchedCallback(DataFetchedCallback) override { return 1; }
    void RemoveOnDataFetchedCallback(int) override {}
    void FetchData(const std::string&, const std::string&, int32_t) override { Note("RemoteConfig.FetchData"); }
    bool IsFetchComplete() const override { return true; }
    RemoteConfigData FetchedData() const override { return {}; }
};
struct FakeStore : IStoreManager {
    void UpdateStore() override {}
    void UpdateStoreItemFromServer(const std::shared_ptr<StoreItemDTO>&) override {}
    void UpdateObjectivesStoreItemFromServer(const std::shared_ptr<ObjectiveStoreItemDTO>&) override {}
    void InitialiseStore() override { Note("Store.InitialiseStore"); }
    void InitialiseObjectivesStore() override { Note("Store.InitialiseObjectivesStore"); }
    // Ready without InitialiseStore having run, so the store never holds the boot up; its
    // initialisation is visible only in the log.
    bool IsReady() const override { return true; }
    void CheckIfStoreContentExpired() override {}
};
struct FakeSeasonScore : ISeasonScoreCalculator {
    int32_t highest = 10;
    int32_t HighestSupportedSeason() const override { return highest; }
    int32_t HighestAnnouncedSeasonYear() const override { return 2026; }
    SeasonStage CurrentSeasonStage() const override { return SeasonStage::InProgress; }
    int32_t GetHighestMilestoneIndex(float) const override { return -1; }
};
struct FakeAccountLinker : IAccountLinker {
    void SetupLoginSuccessListener() override { Note("AccountLinker.SetupLoginSuccessListener"); }
};

// The content of row 5: cached or fetched, as the test says.
struct FakeContent : IBootContent {
    // Set by the test for a start with content at hand, and by the fake itself after a successful
    // fetch.
    bool cached = false;
    // Scripted answers to RetrieveLatestContent, in order (true: success); success when none left.
    std::vector<bool> fetches;
    // Index of the next scripted answer and, at the same time, the number of fetches so far.
    int fetched = 0;
    void Initialise() override { Note("Content.Initialise"); }
    bool IsContentCached() const override { return cached; }
    void RetrieveLatestContent(std::function<void()> onSuccess,
                               std::function<void(int32_t, const std::string&)> onFailure) override {
        Note("Content.RetrieveLatestContent");
        // With fetches {false, true} the first call fails with 503, the second succeeds, and the
        // third, past the end of the list, succeeds too.
        const bool ok = fetched < static_cast<int>(fetches.size()) ? fetches[static_cast<size_t>(fetched)] : true;
        // Advanced before the callbacks run, because these are called from within this method: a
        // retry started straight from onFailure must get the next answer, not the same one again.
        ++fetched;
        if (ok) {
            // Set before onSuccess, so the callback already finds the content cached.
            cached = true;
            if (onSuccess) onSuccess();
        } else if (onFailure) {
            onFailure(503, "content unavailable");
        }
    }
    void SetStateFromCache() override { Note("Content.SetStateFromCache"); }
};

// One analytics sync request as the boot sent it.
struct SentSync {
    // A copy taken at the time of sending, so later changes to the caller's payload do not show
    // here.
    Payload payload;
    bool quiet = true;
};

// A game booting in a test world with the fakes above.
class BootWorld {
public:
    // BootSetup holds plain pointers to this and the next two members, which is why the destructor
    // must clear the services before they go.
    FakeSocial social;
    FakeData data;
    FakeAnalytics analytics;
    // The test and the boot share ownership of this and the three below, so tests can change their
    // fields while the game runs.
    std::shared_ptr<FakeContent> content = std::make_shared<FakeContent>();
    std::shared_ptr<FakeSync> sync = std::make_shared<FakeSync>();
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeSeasonScore> season = std::make_shared<FakeSeasonScore>();
    // The analytics sync's answers, in order: 0 success, else the failure status; success when none left.
    std::vector<int32_t> syncAnswers;
    std::vector<SentSync> sentSyncs;
    std::vector<BootStepEvent> steps;
    std::vector<std::vector<EventParameter>> failures;
    // Declared after the fakes and the recorded lists, hence destroyed before them: whatever the
    // engine still holds is torn down while the objects it may call are alive.
    kiln::testing::TestWorld world;

    BootWorld() {
        // From here to the new BootServices, leftovers of an earlier test are cleared. This has to
        // precede Install and the assignments below, since it would wipe them.
        Calls().clear();
        QuarnCore::g_nPower = 1;
        QZLogUtil::Destroy();
        Game::Setup() = GameSetup{};
        Game::IsLoaded = false;
        Game::IsRestarting = false;
        GameBoot::Tips() = LoadingTips{};
        BootSetup& boot = BootSetup::Get();
        boot.settings = BootSettings{};
        boot.designers = BootDesignerValues{};
        boot.services = BootServices{};
        boot.services.social = &social;
        boot.services.data = &data;
        boot.services.analytics = &analytics;
        boot.services.content = content;
        boot.services.createPlatformCore = [] { Note("QuarnCore.Create"); };
        boot.services.createPlayerPrefs = [] { Note("QuarnPlayerPrefs.Create"); };
        boot.services.createSocial = [] { Note("QuarnSocial.Create"); };
        boot.services.ensureStore = [] { Note("QuarnStore.Ensure"); };
        boot.services.isDeviceTV = [] { return false; };
        // 2 to the power 40, or 1,099,511,627,776 bytes, so storage counts as ample unless a test
        // replaces this. The shift needs the 64-bit operand; a plain int would overflow.
        boot.services.freeStorageBytes = [] { return uint64_t{1} << 40; };
        boot.services.backendLoggedIn = [] { return true; };
        boot.services.socialLogIn = [](int32_t provider, bool silent) {
            Note("Social.LogIn " + std::to_string(provider) + " silent=" + std::to_string(silent));
        };
        // Records the request, then replies from syncAnswers before returning. With syncAnswers
        // {500}, the first sync fails with 500 and "status 500", and the second and later ones
        // succeed. Both callbacks are called without a check, so the one chosen must not be empty.
        boot.services.sendAnalyticsSync = [this](Payload payload, bool quiet, std::function<void()> ok,
                                                 std::function<void(int32_t, const std::string&)> fail) {
            sentSyncs.push_back({payload, quiet});
            // Index and answer are fixed before a callback runs, because a callback may send
            // another sync and so make sentSyncs grow.
            const size_t index = sentSyncs.size() - 1;
            const int32_t answer = index < syncAnswers.size() ? syncAnswers[index] : 0;
            if (answer == 0) {
                ok();
            } else {
                fail(answer, "status " + std::to_string(answer));
            }
        };
        BootSetup::Install();
        // Filled in after Install, so nothing Install assigns to the setup can replace these
        // values.
        GameSetup& setup = Game::Setup();
        setup.analyticsCollector = analytics.collector;
        // Wall time is a fixed start plus the engine's virtual seconds, so it moves only as frames
        // run: at 90 seconds of engine time it reads 12:01:30. The lambda uses this world, so the
        // setup must be reset before the world is gone.
        setup.utcNow = [this] {
            return base::DateTime(2026, 12, 1, 12, 0, 0).AddSeconds(world.GetEngine().GetTime().GetRealtimeSinceStartupAsDouble());
        };
        setup.deviceCulture = [] { return std::string("en-GB"); };
        GameRowFactories& f = setup.factories;
        f.RegisterFound<1, QuarnScreenManager>();
        f.RegisterFound<2, FakeLoginManager>();
        // Captures the shared pointer, so the row is the very object the test holds. Rows 10 and
        // 34 create a new object per call instead, and their activity shows only in the log.
        f.Register<9>([p = social.personalisedAds](GameBuildContext&) { return p; });
        f.Register<10>([](GameBuildContext&) { return std::make_shared<FakeAccountLinker>(); });
        f.Register<11>([s = sync](GameBuildContext&) { return s; });
        f.Register<20>([s = store](GameBuildContext&) { return s; });
        f.Register<22>([s = season](GameBuildContext&) { return s; });
        f.Register<34>([](GameBuildContext&) { return std::make_shared<FakeRemoteConfigManager>(); });
        m_stepHandle = boot.StepEvent.Subscribe([this](const BootStepEvent& e) { steps.push_back(e); });
        // Keeps only failures whose payload is a list of parameters; the pointer form of any_cast
        // yields null for another payload, which is then skipped without an exception.
        m_failures = RouterSubscription(EventRouter::Global(), EventRouter::Handler2([this](EventValue, const EventParameter& p) {
                                            if (auto* list = std::any_cast<std::vector<EventParameter>>(&p)) failures.push_back(*list);
                                        }),
                                        std::vector<EventValue>{GameEventCode::Network_RequestFailed});
    }
    ~BootWorld() {
        // Unsubscribed first, so failures reported during teardown are not recorded.
        m_failures = RouterSubscription();
        // The game goes while its setup and services are still in place, because its teardown may
        // use them; only then are they cleared.
        if (Game* game = Game::Instance()) kiln::DestroyImmediate(&game->GetGameObject());
        QuarnSingleton<Game>::Destroy();
        Game::Setup() = GameSetup{};
        BootSetup::Get().services = BootServices{};
        // The constructor does not itself reset this or the router's persistent values, so
        // skipping it here would carry them into the next test.
        RequestHandlerWrapper::GlobalRequestHandler = nullptr;
        EventRouter::Global().ClearPersistentValues();
        Game::IsLoaded = false;
    }

    // Builds the scene and returns its Game. Change settings and fakes that the start reads
    // between construction and this call.
    Game& Wake() {
        return HeadlessClientScene::Build(world.GetEngine(), [](kiln::GameObject& root) {
            // Adds the component that row 2 names by type, under the scene's root; the rows made
            // by lambdas need no object in the scene.
            root.GetEngine().CreateGameObject("Login", &root).AddComponent<FakeLoginManager>();
        });
    }
    GameBoot* Boot() { return GameBoot::Current(); }
    QuarnScreenManager* Screens() { return Game::ScreenManager(); }
    // The constructor clears IsLoaded, so an earlier test's load cannot satisfy this. The frame
    // limit keeps a boot that is stuck, for instance on a silent region, from blocking the test
    // run.
    bool RunUntilLoaded(int maxFrames = 3000) {
        return world.RunUntil([] { return Game::IsLoaded; }, maxFrames);
    }
    // Looks at the whole history, so it is satisfied at once by an event already recorded. It
    // cannot wait for a second occurrence of the same step and phase.
    bool RunUntilStep(int32_t step, BootStepPhase phase, int maxFrames = 3000) {
        return world.RunUntil([&] { return Has(step, phase); }, maxFrames);
    }
    bool Has(int32_t step, BootStepPhase phase) const {
        return std::any_of(steps.begin(), steps.end(), [&](const BootStepEvent& e) { return e.step == step && e.phase == phase; });
    }
    // Returns the first match or null. The pointer goes into steps and may dangle once another
    // event is added, so copy what you need before running more frames.
    const BootStepEvent* Find(int32_t step, BootStepPhase phase) const {
        for (const BootStepEvent& e : steps) {
            if (e.step == step && e.phase == phase) return &e;
        }
        return nullptr;
    }
    // Empty while there is no screen manager, so it can be called before Wake.
    std::vector<std::string> Stack() { return Screens() ? HeadlessClientScene::ScreenStack(*Screens()) : std::vector<std::string>{}; }
    // Finds the text anywhere within a message, unlike IndexOf and CountOf, which need the whole
    // string.
    bool Logged(const std::string& text) const {
        for (const auto& entry : world.Messages()) {
            if (entry.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Requires a current save; there is no null check.
    Save& CurrentSave() { return *SaveManager::Current(); }
    // Reads the status from the first parameter, and FailureMessage the text from the second. A
    // missing entry or a parameter of another type throws, which fails the test.
    int32_t FailureStatus(size_t index) const { return std::any_cast<int32_t>(failures.at(index).at(0)); }
    std::string FailureMessage(size_t index) const { return std::any_cast<std::string>(failures.at(index).at(1)); }
    // The started and ended steps, in order ("0 start", "0 end", "4 skip", ...).
    std::vector<std::string> StepTrace() const {
        // Nothing is filtered or merged: a step that runs twice appears twice, so a comparison
        // with a full list checks order and repetition together.
        std::vector<std::string> out;
        for (const BootStepEvent& e : steps) out.push_back(std::to_string(e.step) + " " + BootStepPhaseName(e.phase));
        return out;
    }

private:
    // Declared last, so the subscriptions end before the world and the lists their handlers append
    // to are destroyed. Keep new recorded lists above them.
    base::ScopedEventHandle m_stepHandle;
    RouterSubscription m_failures;
};

}  // namespace pitlune::boottest
