/*
 * Runs the consent, region, ads, notification and support services against a fixture backend, a
 * scripted consent SDK and recording doubles. The base fixture builds the services in its
 * constructor; a test then scripts replies or answers, drives coroutine tasks frame by frame, and
 * reads the outcome from the player preferences, the process-wide privacy state and the doubles. A
 * derived fixture adds a run of the whole consent flow. Two clocks are in play: the expiry of
 * region answers follows a date the test sets by hand, while time-outs follow the engine's virtual
 * clock, which advances only with frames. Several services keep static state, so setup and
 * teardown have to reset it around each test.
 */
#include "platform/social/PlatformSocialServices.h"
#include "platform/social/consent/testing/ScriptedConsentSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

#include "app/content/RestService.h"
#include "app/core/QuarnCore.h"
#include "backend/persistence/Prefs.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "testing/backend/FixtureBackend.h"

namespace pitlune {
namespace {

using Status = ATTrackingManagerAuthorizationStatus;
using HostType = QuarnBackendTypes::HostType;

constexpr const char* k_appId = "com.quarn.pitlune";
// Appended directly to a host that already ends in a slash, so it has none in front. The same
// string is the key under which replies are scripted and requests counted on the fixture backend.
const std::string k_path = std::string("api/cmp/cmp_restrictions/") + k_appId;

// Empty on purpose: coroutines are started on a component, and this one exists to carry them.
class Runner : public kiln::Component {};

// The device strategy of these tests: records what the facade initialised it with.
struct StrategyRecord {
    // Empty until a strategy is told something; afterwards it holds the last value, whether that
    // came from initialisation or from a later change.
    std::optional<bool> optOut;
    // Counts constructions, so zero shows that the device strategy was not even created, which is
    // stronger than showing it was not initialised.
    int made = 0;
};

// Reports that no ad is cached, available or showing, and keeps only the opt-out. It holds a
// reference to the record, not a copy, so the record has to outlive it; the fixture owns the
// record and declares it ahead of the services.
class RecordingAdStrategy final : public ads::IAdProviderStrategy {
public:
    explicit RecordingAdStrategy(StrategyRecord& record) : m_record(record) { ++m_record.made; }
    bool IsShowingAd() const override { return false; }
    void SetIsShowingAd(bool) override {}
    void Initialize(const ads::Configuration& configuration) override { m_record.optOut = configuration.OptOutPersonalizedAds; }
    void Shutdown() override {}
    ads::ShowAdResult ShowAd(const std::string&, ads::AdType) override { return ads::ShowAdResult::NoCachedAd; }
    ads::ShowAdResult ShowAd(ads::AdType) override { return ads::ShowAdResult::NoCachedAd; }
    bool IsAdTypeAvailable(ads::AdType) override { return false; }
    bool IsAdZoneAvailable(const std::string&) override { return false; }
    void CacheAd(ads::AdType) override {}
    void SetGDPRConsent(ads::GDPRConsent) override {}
    // A constant that ignores SetGDPRConsent. The tests read the resulting GDPR value from the
    // option they pass to InitialiseAdsFacade, not from here.
    ads::GDPRConsent GetGDPRConsent() const override { return ads::GDPRConsent::Unknown; }
    void SetDoNotSellData(bool) override {}
    void SetAgeRestricted(bool) override {}
    // Writes the same field as Initialize, so a test sees the final opt-out without caring which
    // call delivered it.
    void OptOutOfPersonalizedAds(bool optOut) override { m_record.optOut = optOut; }
    void SetUserId(const std::string&) override {}
    bool HideAd(ads::AdType) override { return false; }
    void OnApplicationPause(bool) override {}

private:
    StrategyRecord& m_record;
};

// The support SDK of these tests: the single-FAQ screens it was asked to open.
class RecordingSupportSdk final : public support::ISupportSdk {
public:
    // Holds its own copies of the id and the config, so an entry still shows what one screen was
    // given after later screens have collected something else.
    struct Shown {
        std::string question;
        support::SupportConfig config;
    };
    void Install(const std::string&, const std::string&, const support::SupportConfig&) override {}
    void Login(const std::map<std::string, std::string>&) override {}
    void RegisterPushToken(const std::string&) override {}
    void HandlePushNotification(const support::SupportConfig&) override {}
    void ShowFAQs(const support::SupportConfig&) override {}
    void ShowFAQSection(const std::string&, const support::SupportConfig&) override {}
    // Appends in call order, which lets a test match entry 0 to the first screen and entry 1 to
    // the second.
    void ShowSingleFAQ(const std::string& id, const support::SupportConfig& config) override { shown.push_back({id, config}); }
    void ShowConversation(const support::SupportConfig&) override {}
    std::vector<Shown> shown;
};

// The engine on a virtual clock, the player preferences, the REST service over the fixture
// backend's TLS, and the platform social services with their hosts on the fixture.
class ConsentTest : public ::testing::Test {
protected:
    // The order matters: the default settings are in place before the preferences singleton is
    // created, and the transport and cleared privacy state before the services are built. The
    // static resets are there because another test in the same process may have left decisions
    // behind.
    ConsentTest() {
        PrefsSettings prefs;
        prefs.folder = world.DataFolder();
        prefs.deviceIdentifier = "device-1";
        Prefs::SetDefaultSettings(prefs);
        QuarnPlayerPrefs::Create();
        RestService::SetTransport(std::make_shared<platform::HttpTransport>(platform::HttpTransportSettings{backend.CaFile()}));
        PlatformSocialSettings settings;
        // Only the dev host leads to the fixture backend. The test and prod hosts are placeholders
        // used for comparing addresses, so a strategy that has to receive scripted replies must be
        // made for a host type that resolves to dev.
        settings.devCmpHost = backend.BaseUrl();
        settings.testCmpHost = "https://test.example/";
        settings.prodCmpHost = "https://prod.example/";
        // Captures the fixture and reads the date at each call, so assigning to now in a test
        // moves the clock for services that already exist.
        settings.utcNow = [this] { return now; };
        // Shared with the fixture, so a test can change the script and read the call counters
        // while the services are using the SDK.
        settings.consentSdk = sdk;
        // The device strategy (the mediation SDK's place) and a support SDK, both recording.
        settings.adsServices.inEditor = false;
        settings.adsServices.makeDeviceStrategy = [this](ads::AdsEvents&) -> std::unique_ptr<ads::IAdProviderStrategy> {
            return std::make_unique<RecordingAdStrategy>(strategy);
        };
        // A plain pointer to a fixture member; the member is declared before the services and
        // therefore outlives them.
        settings.supportServices.sdk = &supportSdk;
        PrivacyConsent::ResetProcessState();
        CCPAConsent::ResetProcessState();
        services = std::make_unique<PlatformSocialServices>(settings);
        runner = &world.GetEngine().CreateGameObject("Runner").AddComponent<Runner>();
    }
    // The body runs before the members are destroyed, so the singletons go while the services,
    // backend and world still exist. The OS version, transport and preference defaults are globals
    // and would otherwise carry over into the next test in the process.
    ~ConsentTest() override {
        ConsentManager::Destroy();
        QuarnNotifications::Destroy();
        QuarnPlayerPrefs::Destroy();
        QuarnCore::g_fOSVersion = 0.0f;
        RestService::SetTransport(nullptr);
        Prefs::SetDefaultSettings({});
    }

    // Queues the same reply for the given number of requests. The server time is what the answer's
    // age is counted from, so the test chooses between a fresh and an expired answer with it:
    // against the fixture's starting date of 29 December 12:00, a stamp of 11:00 is one hour old.
    void Reply(bool ageGate, bool cmp, bool ccpa, const std::string& serverTime, int times = 1) {
        nlohmann::json body{{"serverId", "s1"},          {"requestId", "r1"},        {"serverTime", serverTime},
                            {"IsCMPRequired", cmp},      {"IsInCCPARegion", ccpa},   {"IsAgeGateRequired", ageGate}};
        testing::ScriptedReply reply;
        reply.body = body.dump();
        backend.ScriptTimes(k_path, times, reply);
    }
    // Runs the task on the runner until it ends; frames at 30 Hz of virtual time with a
    // millisecond of real time each so the server can answer.
    void Run(kiln::Task task) {
        kiln::Coroutine handle = runner->StartCoroutine(std::move(task));
        for (int i = 0; i < 3000 && world.GetEngine().GetTasks().IsRunning(handle); ++i) {
            world.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(world.GetEngine().GetTasks().IsRunning(handle)) << "the task did not end";
    }
    // Asks for the age gate first and the consent platform second, and returns them in that order.
    // Because both start as true, a false in the result proves that the callback ran, while a true
    // may be an answer or the untouched starting value.
    std::pair<bool, bool> AskRegion(IRegionRestrictions& strategy) {
        bool ageGate = true, cmp = true;  // the consent flow's starting values
        Run(strategy.FetchMustHaveAgeGate([&](bool v) { ageGate = v; }));
        Run(strategy.FetchMustHaveCmp([&](bool v) { cmp = v; }));
        return {ageGate, cmp};
    }
    // Stands for a new start of the game: what the returned strategy knows about earlier answers
    // comes from the stored preferences. It uses the dev endpoint because that is the one the
    // fixture backend serves.
    std::shared_ptr<IRegionRestrictions> Strategy() {
        return services->MakeRegionRestrictedStrategy(services->CmpEndpoints(k_appId).ForHostType(HostType::Dev));
    }

    // The tracking prompt exists on the iPhone player from 14.5.
    void RequireTracking(bool required) {
        services->Tracking()->runningPlatform = [required] { return required ? kiln::RuntimePlatform::IPhonePlayer : kiln::RuntimePlatform::Android; };
        QuarnCore::g_fOSVersion = 14.5f;
    }
    // Whether every one of the game's services holds the state with that flag.
    static bool EveryService(PrivacyConsent::ConsentTypes type, bool allow) {
        for (const auto& processor : DataProcessors().GetDataProcessingServices()) {
            bool found = false;
            for (const auto& state : PrivacyConsent::GetStatusesForDps(processor->GetName()))
                found = found || (state.Consent == type && state.Allow == allow);
            if (!found) return false;
        }
        return true;
    }

    // Members are destroyed in reverse order, so the services go before the world, backend, SDK
    // and recorders they refer to. Keep anything the services point to above them.
    kiln::testing::TestWorld world;
    testing::FixtureBackend backend;
    std::shared_ptr<testing::ScriptedConsentSdk> sdk = std::make_shared<testing::ScriptedConsentSdk>();
    base::DateTime now{2026, 12, 29, 12, 0, 0, base::DateTimeKind::Utc};
    StrategyRecord strategy;
    RecordingSupportSdk supportSdk;
    // Held by pointer because it can only be built in the constructor's body, after the
    // preferences and the transport have been set up.
    std::unique_ptr<PlatformSocialServices> services;
    // Not owned here; it belongs to the game object created in the world's engine.
    Runner* runner = nullptr;
};

// Local, Dev2026 and Test2 have no host of their own in the settings and resolve to the dev host.
// Note that Test2 does not share the host of Test.
TEST_F(ConsentTest, HostTypesPickTheirEndpoints) {
    const QuarnCmpEndpointCollection endpoints = services->CmpEndpoints(k_appId);
    const std::tuple<HostType, std::string> cases[] = {
        {HostType::Dev, backend.BaseUrl() + k_path},   {HostType::Test, "https://test.example/" + k_path},
        {HostType::Prod, "https://prod.example/" + k_path}, {HostType::Local, backend.BaseUrl() + k_path},
        {HostType::Dev2026, backend.BaseUrl() + k_path}, {HostType::Test2, backend.BaseUrl() + k_path},
    };
    for (const auto& [host, url] : cases) EXPECT_EQ(endpoints.ForHostType(host), url) << static_cast<int>(host);
}

TEST_F(ConsentTest, TheRegionAnswersBothWaysFromOneRequestAndIsKeptADay) {
    Reply(true, false, true, "2026-12-29T11:00:00.0000000Z");
    auto strategy = Strategy();
    // The reply sets the age gate and clears the consent platform, so the pair also shows that the
    // two flags are not swapped.
    EXPECT_EQ(AskRegion(*strategy), std::make_pair(true, false));
    ASSERT_EQ(backend.RequestsTo(k_path).size(), 1u);  // the second question used the new answer
    EXPECT_EQ(backend.RequestsTo(k_path)[0].method, "GET");
    EXPECT_TRUE(strategy->MustHaveAgeGate());
    EXPECT_TRUE(strategy->MustHaveCcpa());

    // A new start 23 hours after the answer asks nothing; after a day it asks again.
    now = base::DateTime(2026, 12, 30, 10, 0, 0, base::DateTimeKind::Utc);
    EXPECT_EQ(AskRegion(*Strategy()), std::make_pair(true, false));
    EXPECT_EQ(backend.RequestsTo(k_path).size(), 1u);
    // Exactly 24 hours after the stored server time of 11:00, so the limit itself already counts
    // as expired; one hour earlier the stored answer still served.
    now = base::DateTime(2026, 12, 30, 11, 0, 0, base::DateTimeKind::Utc);
    // Every flag is the opposite of the first reply's, so the old stored answer cannot pass for
    // the new one.
    Reply(false, true, false, "2026-12-30T11:00:00.0000000Z");
    EXPECT_EQ(AskRegion(*Strategy()), std::make_pair(false, true));
    EXPECT_EQ(backend.RequestsTo(k_path).size(), 2u);
}

// Walks one endpoint through failure with nothing stored, an answer that arrives expired, failure
// with an expired answer stored, and malformed replies. The request totals are cumulative across
// these steps: 2 after the first, 4 after the second.
TEST_F(ConsentTest, AFailedRequestAnswersFromTheExpiredAnswerOrFalse) {
    testing::ScriptedReply failure;
    failure.status = 503;
    failure.body = "{}";
    backend.ScriptTimes(k_path, 2, failure);
    // Nothing stored: both questions ask (the first failure stores nothing) and answer as the
    // boot's time-out does, age gate and consent platform required.
    EXPECT_EQ(AskRegion(*Strategy()), std::make_pair(true, true));
    EXPECT_FALSE(QuarnPlayerPrefs::HasKey(RegionRestrictedStrategyModel::k_serialisedCMPRestrictionModelKey));
    EXPECT_EQ(backend.RequestsTo(k_path).size(), 2u);

    // An answer already expired when it arrives makes each question ask again.
    Reply(true, true, false, "2026-12-27T00:00:00.0000000Z", 2);
    EXPECT_EQ(AskRegion(*Strategy()), std::make_pair(true, true));
    EXPECT_EQ(backend.RequestsTo(k_path).size(), 4u);
    // With the service failing, the expired stored answer answers, stays stored, and is not valid.
    backend.ScriptTimes(k_path, 2, failure);
    auto strategy = Strategy();
    EXPECT_EQ(AskRegion(*strategy), std::make_pair(true, true));
    // The stored flag is true, yet the direct getter says false: it honours only an answer that is
    // still valid, whereas the fetch falls back on the expired one when the request fails.
    EXPECT_FALSE(strategy->MustHaveCmp());
    EXPECT_TRUE(QuarnPlayerPrefs::HasKey(RegionRestrictedStrategyModel::k_serialisedCMPRestrictionModelKey));

    // A reply that is not an object, and one without flags.
    testing::ScriptedReply garbage;
    // Valid JSON, but an array, so it gets past parsing and has to be turned down for its shape.
    garbage.body = "[1,2]";
    backend.Script(k_path, garbage);
    // Removes the expired answer stored above; otherwise that would be used as the fallback and
    // hide what happens with nothing stored.
    strategy->Reset();
    bool ageGate = true;
    bool ccpa = true;
    Run(strategy->FetchMustHaveAgeGate([&](bool v) { ageGate = v; }));
    EXPECT_TRUE(ageGate) << "nothing stored after the reset";
    Run(strategy->FetchMustHaveCcpa([&](bool v) { ccpa = v; }));
    // The fallback differs by question: with nothing stored, the age gate is answered true and
    // CCPA false. The variable started as true, so the false was delivered by the callback.
    EXPECT_FALSE(ccpa);
    testing::ScriptedReply bare;
    bare.body = R"({"serverTime":"2026-12-29T11:59:00.0000000Z"})";
    backend.Script(k_path, bare);
    Run(strategy->FetchMustHaveAgeGate([&](bool v) { ageGate = v; }));
    // A flag left out of an otherwise usable reply reads as false, unlike a failed request, which
    // leaves the age gate required.
    EXPECT_FALSE(ageGate);
    EXPECT_FALSE(strategy->MustHaveAgeGate());  // no serverTime: never valid
}

// A region reply past the region check's bound fails the request with the bound named and
// stores nothing, plain or gzip-compressed (the bound counts the decoded bytes); a padded reply
// within the bound still answers.
TEST_F(ConsentTest, ARegionReplyPastItsBoundFailsNamingTheBound) {
    constexpr std::size_t k_bound = RegionRestrictedStrategyNetworkHandler::k_maxReplyBytes;
    // The filler makes the reply slightly larger than the given size, since the surrounding JSON
    // comes on top. A run of one repeated character compresses extremely well, so the oversized
    // gzip case is small on the wire and can be caught only by counting decoded bytes.
    const auto padded = [](std::size_t bytes, bool ageGate) {
        return nlohmann::json{{"serverTime", "2026-12-29T11:00:00.0000000Z"}, {"IsAgeGateRequired", ageGate},
                              {"filler", std::string(bytes, 'x')}}
            .dump();
    };
    struct Case {
        const char* name;
        bool gzip;
        std::size_t size;
        // One expectation that drives all three checks: when true, the reply's answer is
        // delivered, it is stored and no error names the bound; when false, the reverse of each.
        bool arrives;
    };
    const Case cases[] = {
        {"plain, ten times the bound", false, 10 * k_bound, false},
        {"gzip, ten times the bound", true, 10 * k_bound, false},
        {"gzip, within the bound", true, k_bound / 2, true},
    };
    std::vector<std::string> errors;
    // The subscription lasts as long as this handle. It is declared after the list it writes to,
    // so it ends before the list is destroyed.
    base::ScopedEventHandle handle =
        QuarnCore::LogErrorEvent.Subscribe([&](const std::string& m, const auto&, bool) { errors.push_back(m); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        testing::ScriptedReply reply;
        reply.body = padded(c.size, false);
        reply.gzip = c.gzip;
        backend.Script(k_path, reply);
        auto strategy = Strategy();
        // Starts each case with nothing stored, so the key found afterwards can only come from
        // this case's reply.
        strategy->Reset();
        bool ageGate = true;
        Run(strategy->FetchMustHaveAgeGate([&](bool v) { ageGate = v; }));
        // The reply says false and the variable starts as true, so false appears only when the
        // reply was accepted.
        EXPECT_EQ(ageGate, !c.arrives) << "a failed check answers as the time-out does";
        EXPECT_EQ(QuarnPlayerPrefs::HasKey(RegionRestrictedStrategyModel::k_serialisedCMPRestrictionModelKey), c.arrives);
        bool named = false;
        // Requires the number itself in the message, so a general failure text would not satisfy
        // the check.
        for (const std::string& line : errors) named = named || line.find("bound of " + std::to_string(k_bound)) != std::string::npos;
        EXPECT_EQ(named, !c.arrives) << ::testing::PrintToString(errors);
    }
}

// A region check whose answer does not come ends at its own time-out (the REST service's is
// much longer), with the time-out as its reason and nothing stored. (The runner's frames advance
// the engine's clock, which the time-out is measured on.)
TEST_F(ConsentTest, ARegionCheckWithNoAnswerEndsAtItsOwnTimeOut) {
    testing::ScriptedReply held;
    held.hold = true;
    backend.Script(k_path, held);
    RegionRestrictedStrategyNetworkHandler handler(backend.BaseUrl() + k_path, base::TimeSpan::FromSeconds(1));
    Run(handler.FetchCMPRestrictions());
    // The reply is let go only after the task has ended, so it cannot be what ended it.
    backend.ReleaseHeld();
    ASSERT_TRUE(handler.RequestResult().has_value());
    // The result exists but carries no data: a time-out is reported as a finished request with a
    // message, not as a missing result.
    EXPECT_FALSE(handler.RequestResult()->DTO.has_value());
    const std::string message = handler.RequestResult()->Message.value_or("");
    EXPECT_NE(message.find("timed out after 1"), std::string::npos) << message;
    EXPECT_FALSE(QuarnPlayerPrefs::HasKey(RegionRestrictedStrategyModel::k_serialisedCMPRestrictionModelKey));
}

// An empty optional means that the callback was not called at all. That is different from a
// callback reporting failure, and the tests check for both.
struct FlowResult {
    bool completed = false;
    std::optional<CMPFlowInfo> cmp;
    std::optional<ATTAuthorisationFlowInfo> att;
};

class ConsentFlowTest : public ConsentTest {
protected:
    // Runs one complete flow on the shared manager, initialising it again each time, so
    // consecutive calls act like consecutive starts with the same stored preferences. Counters on
    // the SDK and the gate keep adding up across calls.
    FlowResult RunFlow(bool requiresAgeGate, bool requiresCmp) {
        auto& manager = services->GetConsentManager();
        // Each flag selects both the strategy and the matching region answer, so the two cannot
        // disagree. The region answers are fixed objects, which keeps these flows independent of
        // replies scripted on the backend. CCPA is off throughout.
        ConsentFlowConfiguration configuration =
            ConsentFlowConfigurationBuilder()
                .AgeGateStrategy(requiresAgeGate ? services->GameAgeGate() : services->MakeNoAgeGateStrategy())
                .AdTracking(services->AppTracking())
                .AgeStorageStrategy(services->MakeAgeLocalStorageStrategy())
                .CmpStrategy(requiresCmp ? services->MakeUsercentricsCmpProvider() : services->MakeDefaultCmpProvider())
                .RegionRestrictionsStrategy(std::make_shared<FixedRegionRestrictions>(requiresAgeGate, requiresCmp, false))
                .VerboseLogging(true)
                .Vendors(services->MakeDataProcessors())
                .Build();
        manager.Initialize(configuration);
        FlowResult result;
        Run(manager.StartConsentFlow([&] { result.completed = true; }, [&](CMPFlowInfo info) { result.cmp = info; },
                                     [&](ATTAuthorisationFlowInfo info) { result.att = info; }));
        return result;
    }
    // Dereferences the singleton unchecked, so GetConsentManager must have been called first;
    // RunFlow does that itself.
    ConsentManager& Manager() { return *ConsentManager::Get(); }
};

TEST_F(ConsentFlowTest, WithoutGateOrConsentPlatformTheAdultFlowEndsAtOnce) {
    const FlowResult result = RunFlow(false, false);
    EXPECT_TRUE(result.completed);
    EXPECT_FALSE(result.cmp);  // no consent platform required: its callback is not called
    EXPECT_FALSE(result.att);  // no tracking permission on this platform
    // Without a gate the player is treated as the adult group, while the selected group stays None
    // because nobody picked one.
    EXPECT_EQ(Manager().Age()->GetAgeGroup(), AgeGroup::AgeGroup3);
    EXPECT_EQ(Manager().SelectedAgeGroup(), AgeGroup::None);
    // The region follows from the restriction flags: neither gives ROW here, the consent platform
    // alone gives EUEEA in the next test, and the default restrictions used in the gate test give
    // UK.
    EXPECT_EQ(Manager().GetConsentRegion(), ConsentRegion::ROW);
    EXPECT_FALSE(Manager().AgeRestrictions()->IsAgeRestricted());
    // Active here means that the regulation has been recorded, not that it limits the player: the
    // line before shows the same player as not age-restricted.
    EXPECT_TRUE(PrivacyConsent::IsPrivacyRegulationActive(PrivacyConsent::ConsentTypes::AgeRestricted));
    EXPECT_TRUE(PrivacyConsent::IsPrivacyRegulationActive(PrivacyConsent::ConsentTypes::Global));
    EXPECT_FALSE(EveryService(PrivacyConsent::ConsentTypes::NoTracking, true));
}

// Three flows share one SDK and one set of preferences. The first shows the dialog and raises the
// seen count to 1, the second initialises without a dialog, and the third fails to initialise.
TEST_F(ConsentFlowTest, TheConsentPlatformIsForcedUntilSeenOnceAndItsFailureLimitsTracking) {
    FlowResult first = RunFlow(false, true);
    ASSERT_TRUE(first.cmp);
    EXPECT_TRUE(first.cmp->InitSucceeded);
    EXPECT_TRUE(first.cmp->PopUpShown);
    EXPECT_EQ(QuarnPlayerPrefs::GetInt(ConsentManager::k_CMPSeenCountKey), 1);
    EXPECT_EQ(Manager().GetConsentRegion(), ConsentRegion::EUEEA);
    RunFlow(false, true);
    EXPECT_EQ(sdk->dialogsShown, 1) << "seen once and the SDK does not ask: no dialog";
    EXPECT_EQ(sdk->initializeCalls, 2) << "each flow initialises the SDK again";

    // A failed initialisation still reports through the callback and still completes the flow, so
    // the boot is not held up. Its effect is that every service gets NoTracking and the dialog can
    // no longer be reopened.
    sdk->script.initError = "no network";
    const FlowResult failed = RunFlow(false, true);
    ASSERT_TRUE(failed.cmp);
    EXPECT_FALSE(failed.cmp->InitSucceeded);
    EXPECT_TRUE(Manager().CMPFailedToInitialize);
    EXPECT_TRUE(EveryService(PrivacyConsent::ConsentTypes::NoTracking, true));
    EXPECT_FALSE(Manager().CanResurfaceCMP());
    EXPECT_TRUE(failed.completed);
}

// Steps the frames by hand instead of using RunFlow, because it has to look at the flow while the
// gate is still open.
TEST_F(ConsentFlowTest, TheGameGateWaitsForThePickAndIsSkippedOnceSeen) {
    // The player picks 13-15 ten frames after the gate appears.
    services->GetConsentManager();
    FlowResult result;
    {
        ConsentFlowConfiguration configuration = ConsentFlowConfigurationBuilder()
                                                     .AgeGateStrategy(services->GameAgeGate())
                                                     .AgeStorageStrategy(services->MakeAgeLocalStorageStrategy())
                                                     .CmpStrategy(services->MakeUsercentricsCmpProvider())
                                                     .RegionRestrictionsStrategy(FixedRegionRestrictions::Default())
                                                     .Vendors(services->MakeDataProcessors())
                                                     .AdTracking(services->AppTracking())
                                                     .Build();
        Manager().Initialize(configuration);
        // The consent platform and tracking callbacks are left empty, as a player of 13-15 reaches
        // neither step.
        kiln::Coroutine handle = runner->StartCoroutine(Manager().StartConsentFlow([&] { result.completed = true; }, {}, {}));
        for (int i = 0; i < 10; ++i) world.RunFrame();
        EXPECT_TRUE(world.GetEngine().GetTasks().IsRunning(handle));  // waiting on the player
        EXPECT_TRUE(services->GameGate()->IsVisible());
        services->GameGate()->Pick(AgeGroup::AgeGroup1);
        world.RunFrame();
        EXPECT_FALSE(world.GetEngine().GetTasks().IsRunning(handle));
    }
    EXPECT_TRUE(result.completed);
    // The fallback of -1 keeps a missing key apart from a stored group; 1 is the value stored for
    // AgeGroup1.
    EXPECT_EQ(QuarnPlayerPrefs::GetInt(AgeLocalStorageStrategy::k_ageGroupKey, -1, false), 1);
    EXPECT_TRUE(Manager().HasSeenAgeGateBefore());
    EXPECT_TRUE(EveryService(PrivacyConsent::ConsentTypes::NoTracking, true));  // 13-15: no tracking
    EXPECT_TRUE(EveryService(PrivacyConsent::ConsentTypes::COPPA, false));
    EXPECT_EQ(sdk->initializeCalls, 0);  // 13-15 may not consent
    EXPECT_EQ(Manager().GetConsentRegion(), ConsentRegion::UK);

    // The next start finds the age and does not show the gate again.
    const FlowResult again = RunFlow(true, false);
    EXPECT_TRUE(again.completed);
    EXPECT_EQ(services->GameGate()->ShownCount(), 1);
    EXPECT_EQ(Manager().Age()->GetAgeGroup(), AgeGroup::AgeGroup1);
}

// Each age group through the gate, with tracking required (iOS 14.5, the player allows) and the
// consent platform required: which steps run and the privacy state every service ends with.
// Between groups the game's Reset brings the gate back, as a new process would see it.
TEST_F(ConsentFlowTest, EachAgeGroupGetsItsStepsAndPrivacyStates) {
    using Types = PrivacyConsent::ConsentTypes;
    // The tracking and cmp fields say whether that step's callback fires; the other two are the
    // flags expected on the services afterwards. FullPrivacy is expected to carry the same flag as
    // COPPA.
    struct Case {
        AgeGroup group;
        bool tracking, cmp;
        bool coppa, noTracking;
    };
    // The steps open up with age: groups 0 and 1 get neither, group 2 gets the consent platform
    // without a tracking prompt, and group 3 gets both. Only group 0 has COPPA on, and NoTracking
    // is on for groups 0 and 1.
    const Case cases[] = {
        {AgeGroup::AgeGroup0, false, false, true, true},
        {AgeGroup::AgeGroup1, false, false, false, true},
        {AgeGroup::AgeGroup2, false, true, false, false},
        {AgeGroup::AgeGroup3, true, true, false, false},
    };
    RequireTracking(true);
    // Answers the prompt without a player, so the flow can run through to its end.
    services->Tracking()->scriptedAnswer = Status::Authorized;
    for (const Case& c : cases) {
        // Clears the states of the previous group, which could otherwise satisfy the checks for
        // this one.
        PrivacyConsent::ResetProcessState();
        const int gatesBefore = services->GameGate()->ShownCount();
        const int initsBefore = sdk->initializeCalls;
        // Picks as soon as the gate appears, because RunFlow offers no moment to do it from
        // outside. It is replaced for each group.
        services->GameGate()->onShown = [&c](QZAgeGateStrategy& gate) { gate.Pick(c.group); };
        const FlowResult result = RunFlow(true, true);
        const std::string what = AgeGroupName(c.group);
        EXPECT_TRUE(result.completed) << what;
        EXPECT_EQ(services->GameGate()->ShownCount(), gatesBefore + 1) << what;
        EXPECT_EQ(result.att.has_value(), c.tracking) << what;
        EXPECT_EQ(result.cmp.has_value(), c.cmp) << what;
        EXPECT_EQ(sdk->initializeCalls, initsBefore + (c.cmp ? 1 : 0)) << what;
        EXPECT_TRUE(EveryService(Types::COPPA, c.coppa)) << what;
        EXPECT_TRUE(EveryService(Types::FullPrivacy, c.coppa)) << what;
        // Compares the search result itself. An expected false therefore means only that some
        // service lacks NoTracking switched on, whereas the COPPA check demands an entry holding
        // the exact flag.
        EXPECT_EQ(EveryService(Types::NoTracking, true), c.noTracking) << what;
        EXPECT_TRUE(PrivacyConsent::IsPrivacyRegulationActive(Types::AgeRestricted)) << what;
        EXPECT_TRUE(PrivacyConsent::IsPrivacyRegulationActive(Types::TCF)) << what;
        EXPECT_EQ(Manager().AgeGateImpl(), "pitlune::QZAgeGateStrategy");

        // The next start skips the gate; Reset shows it again and clears the SDK's session.
        RunFlow(true, false);
        EXPECT_EQ(services->GameGate()->ShownCount(), gatesBefore + 1) << what;
        const int cleared = sdk->sessionsCleared;
        // Read before Reset, because the session is cleared only when the SDK was initialised. For
        // groups 0 and 1 it was not, so the count stays put.
        const bool initialised = sdk->IsInitialized();
        Manager().Reset();
        EXPECT_EQ(sdk->sessionsCleared, cleared + (initialised ? 1 : 0)) << what;
        EXPECT_FALSE(Manager().HasSeenAgeGateBefore());
    }
}

TEST_F(ConsentFlowTest, TrackingIsAskedOnlyWhereThePlatformRequiresIt) {
    // This platform: no permission, no prompt, and DisplayATTDialog never answers.
    EXPECT_FALSE(services->AppTracking()->IsAppTrackingPermissionRequired());
    EXPECT_FALSE(services->AppTracking()->HasAppTrackingDecisionBeenMade());
    // A platform that requires it, scripted: the adult flow asks before the consent platform.
    RequireTracking(true);
    services->Tracking()->scriptedAnswer = Status::Denied;
    const FlowResult result = RunFlow(false, true);
    ASSERT_TRUE(result.att);
    EXPECT_EQ(result.att->AuthorizationStatus, Status::Denied);
    EXPECT_FALSE(result.att->ConsentGiven());
    EXPECT_TRUE(Manager().HasDeniedATT());
    EXPECT_TRUE(Manager().AppTrackingRequestedThisSession);

    // The boot's dialog on demand, answered later by the player.
    services->Tracking()->scriptedAnswer.reset();
    services->Tracking()->status = Status::NotDetermined;
    std::optional<ATTAuthorisationFlowInfo> shown;
    Manager().DisplayATTDialog([&](ATTAuthorisationFlowInfo info) { shown = info; });
    // Three frames pass without a callback, which shows that the dialog waits for the player;
    // after the answer, one frame is enough to deliver it.
    world.RunFrames(3);
    EXPECT_FALSE(shown);
    services->Tracking()->Answer(Status::Authorized);
    world.RunFrame();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->ConsentGiven());
}

TEST_F(ConsentTest, PersonalisedAdsStrategiesFollowAgeAndTracking) {
    struct Case {
        AgeGroup group;
        bool trackingRequired;
        Status status;
        std::string expected;
    };
    // Age decides first: groups 0 and 1 get the dummy and group 2 the delayed strategy. For adults
    // only a denied tracking status leads to the dummy; a status not yet determined still gives
    // the internal strategy, whether or not tracking is required.
    const Case cases[] = {
        {AgeGroup::AgeGroup3, false, Status::NotDetermined, "QZInternalConsentStrategy"},
        {AgeGroup::AgeGroup3, true, Status::NotDetermined, "QZInternalConsentStrategy"},
        {AgeGroup::AgeGroup3, true, Status::Denied, "DummyConsentStrategy"},
        {AgeGroup::AgeGroup2, false, Status::NotDetermined, "DelayedPersonalisedAdsConsentStrategy"},
        {AgeGroup::AgeGroup1, false, Status::NotDetermined, "DummyConsentStrategy"},
        {AgeGroup::AgeGroup0, true, Status::NotDetermined, "DummyConsentStrategy"},
    };
    for (const Case& c : cases) {
        // Platform and status are set before the strategy is requested, since the choice is made
        // from them at that moment.
        RequireTracking(c.trackingRequired);
        services->Tracking()->status = c.status;
        auto strategy = services->GetPersonalisedAdsConsentStrategy(AgeRestrictionsFor(c.group), services->AppTracking());
        services->GetPersonalisedAdsConsentManager()->InitialiseStrategy(strategy);
        EXPECT_EQ(services->PersonalisedAds()->Strategy().TypeName(), c.expected) << AgeGroupName(c.group) << c.trackingRequired;
        EXPECT_FALSE(services->GetPersonalisedAdsConsentManager()->ShouldRequestConsentOnBoot());
    }
    // Without a save nothing was asked before, and a confirmation goes on at once.
    bool continued = false;
    services->GetPersonalisedAdsConsentManager()->ConfirmTrackingConsent([&] { continued = true; });
    EXPECT_TRUE(continued);
    EXPECT_FALSE(services->GetPersonalisedAdsConsentManager()->HasRequestedConsentInThePast());
}

TEST_F(ConsentTest, TheAdsOptOutTable) {
    using GDPR = IQuarnAds::GDPRConsent;
    // The saved field is the stored choice before the call, and stored is what the call leaves in
    // its place.
    struct Case {
        bool trackingRequired;
        Status status;
        GDPR saved;
        bool optOut;
        GDPR stored;
    };
    // Where tracking permission applies, its status alone decides and overwrites the saved choice:
    // Denied with a saved Given ends opted out with NotGiven. Where it does not apply, the saved
    // choice decides and is left as it was, and only Given keeps personalised ads on, so Pending
    // and Unknown both opt out.
    const Case cases[] = {
        {true, Status::Denied, GDPR::Given, true, GDPR::NotGiven},
        {true, Status::Authorized, GDPR::Unknown, false, GDPR::Given},
        {true, Status::NotDetermined, GDPR::Given, true, GDPR::NotGiven},
        {true, Status::Restricted, GDPR::Pending, true, GDPR::NotGiven},
        {false, Status::NotDetermined, GDPR::Pending, true, GDPR::Pending},
        {false, Status::NotDetermined, GDPR::Unknown, true, GDPR::Unknown},
        {false, Status::NotDetermined, GDPR::NotGiven, true, GDPR::NotGiven},
        {false, Status::NotDetermined, GDPR::Given, false, GDPR::Given},
    };
    for (const Case& c : cases) {
        RequireTracking(c.trackingRequired);
        services->Tracking()->status = c.status;
        // Passed by reference and used both ways: it brings in the saved choice and returns the
        // one to store.
        int32_t option = static_cast<int32_t>(c.saved);
        IQuarnAds* ads = InitialiseAdsFacade(*services, false, option);
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ(strategy.optOut, c.optOut) << static_cast<int>(c.status) << static_cast<int>(c.saved);
        EXPECT_EQ(option, static_cast<int32_t>(c.stored));
        EXPECT_FALSE(services->AdsFacade()->CreativeDebuggerEnabled());
        // Takes the facade down, so the next case builds and initialises a new one with its own
        // status and saved choice.
        services->DestroyAds();
    }
}

TEST_F(ConsentTest, NoAdsFacadeOnTVAndTheAgeRestrictedGetNoProvider) {
    int32_t option = 0;
    EXPECT_EQ(InitialiseAdsFacade(*services, true, option), nullptr);
    EXPECT_TRUE(services->IsAdsCreationDisabled());
    EXPECT_EQ(services->Ads(), nullptr);
    // Creation stays switched off after a TV start: even a direct request gives null until
    // DestroyAds lifts the block.
    EXPECT_EQ(services->CreateAds(), nullptr);
    EXPECT_EQ(services->AdsFacade(), nullptr);
    EXPECT_EQ(strategy.made, 0);

    // A restart switches creation back on; a child (restricted by the consent flow) gets the
    // strategy without ad provider.
    services->DestroyAds();
    ConsentFlowConfiguration configuration = ConsentFlowConfigurationBuilder()
                                                 .AgeGateStrategy(services->GameAgeGate())
                                                 .AgeStorageStrategy(services->MakeAgeLocalStorageStrategy())
                                                 .CmpStrategy(services->MakeDefaultCmpProvider())
                                                 .Build();
    services->GameGate()->Pick(AgeGroup::AgeGroup0);
    services->GetConsentManager().Initialize(configuration);
    // The gate is answered the moment it opens, so the flow ends with the child group selected
    // before the ads facade is made.
    services->GameGate()->onShown = [](QZAgeGateStrategy& gate) { gate.Pick(AgeGroup::AgeGroup0); };
    Run(services->GetConsentManager().StartConsentFlow({}, {}, {}));
    IQuarnAds* ads = InitialiseAdsFacade(*services, false, option);
    ASSERT_NE(ads, nullptr);
    // Checks the actual type of the provider, since a facade is returned for a child as well. The
    // count that follows confirms that the device strategy was not built and then discarded.
    EXPECT_NE(dynamic_cast<ads::NoAdProviderStrategy*>(services->AdsFacade()->Provider()), nullptr);
    EXPECT_EQ(strategy.made, 0);
}

TEST_F(ConsentTest, TheFacadesAreMadeOnceAndRecordWhatTheyAreTold) {
    EXPECT_EQ(services->Notifications(), nullptr);
    IQuarnNotifications& notifications = services->CreateNotifications();
    notifications.Initialize();
    // Compares addresses: a second create call returns the same object, and the next checks show
    // it was initialised once.
    EXPECT_EQ(&services->CreateNotifications(), &notifications);
    EXPECT_TRUE(notifications.IsAuthorized());
    EXPECT_EQ(QuarnNotifications::Get()->initialised, 1);
    // The desktop's strategy serves, and the system setting is the facade's flag.
    EXPECT_NE(dynamic_cast<notifications::EditorNotificationStrategy*>(QuarnNotifications::Get()->Facade().Strategy()), nullptr);
    QuarnNotifications::Get()->authorized = false;
    EXPECT_FALSE(notifications.IsAuthorized());
    QuarnNotifications::Get()->authorized = true;

    IQuarnSupport& support = services->CreateSupport();
    EXPECT_EQ(&services->CreateSupport(), &support);
    support.ShowFAQQuestion("faq-1");
    ASSERT_EQ(supportSdk.shown.size(), 1u);
    EXPECT_EQ(supportSdk.shown[0].question, "faq-1");

    std::vector<CCPAConsent::CCPADecision> decisions;
    // The callback is set on the component, while the decisions below are made through the
    // services, so the list also shows that both lead to the same consent object.
    auto& ccpa = world.GetEngine().CreateGameObject("Ads").AddComponent<CCPAConsent>();
    ccpa.CCPAConsentUpdated = [&](CCPAConsent::CCPADecision d) { decisions.push_back(d); };
    // Holds only because the fixture cleared the process-wide decision before the test.
    EXPECT_FALSE(CCPAConsent::HasCCPADecision());
    services->GetCCPAConsent().LimitDataUse();
    services->GetCCPAConsent().DontLimitDataUse();
    EXPECT_EQ(decisions, (std::vector{CCPAConsent::CCPADecision::LimitedDataUse, CCPAConsent::CCPADecision::DontLimitDataUse}));
    // The later decision replaces the earlier one, although both were announced.
    EXPECT_EQ(CCPAConsent::UserCCPADecision(), CCPAConsent::CCPADecision::DontLimitDataUse);
}

// Each support screen asks the subscribers again with empty metadata and tags: what one
// screen collected never reaches the next, and the caller's extra tags come after the
// subscribers' own.
TEST_F(ConsentTest, EachSupportScreenCollectsFreshMetadataAndTags) {
    // The cast relies on the services creating a SupportDesk, whose metadata event and inner desk
    // are needed below.
    SupportDesk& desk = static_cast<SupportDesk&>(services->CreateSupport());
    const std::vector<std::string> extra{"extra"};
    const support::SupportConfig alone = desk.Desk().GetInstallConfig(&extra);
    // With no subscriber the key is absent, not present with an empty object; the caller's tags
    // are still included.
    EXPECT_FALSE(alone.contains("customMetadata")) << "no subscriber";
    EXPECT_EQ(alone["tags"], support::SupportConfig(extra));

    int series = 3;
    // Notes how much metadata and how many tags each call starts with. Anything left over from an
    // earlier screen would show up as a number above zero.
    std::vector<size_t> seenOnEntry;
    // Captures the series by reference, so changing it to 4 between the screens shows that the
    // values are collected when a screen opens, not when the subscription is made.
    base::ScopedEventHandle handle = desk.UpdateMetadata().Subscribe(
        [&](IQuarnSupport::Metadata& metadata, std::vector<std::string>& tags) {
            seenOnEntry.push_back(metadata.size() + tags.size());
            metadata["series"] = std::to_string(series);
            tags.push_back("vip2");
        });
    desk.ShowFAQQuestion("1278");
    series = 4;
    desk.ShowFAQQuestion("1279");
    const std::vector<std::string> deletion{"trigger-account-deletion-bot"};
    // Building a config directly asks the subscriber too, which accounts for the third zero
    // expected below though only two screens were shown.
    const support::SupportConfig withExtra = desk.Desk().GetInstallConfig(&deletion);

    EXPECT_EQ(seenOnEntry, (std::vector<size_t>{0, 0, 0}));
    ASSERT_EQ(supportSdk.shown.size(), 2u);
    EXPECT_EQ(supportSdk.shown[0].question, "1278");
    EXPECT_EQ(supportSdk.shown[1].question, "1279");
    EXPECT_EQ(supportSdk.shown[0].config["customMetadata"], (support::SupportConfig{{"series", "3"}}));
    EXPECT_EQ(supportSdk.shown[1].config["customMetadata"], (support::SupportConfig{{"series", "4"}}));
    EXPECT_EQ(supportSdk.shown[1].config["tags"], support::SupportConfig(std::vector<std::string>{"vip2"}));
    // The order is part of the expectation: the subscriber's tag first, then the caller's.
    EXPECT_EQ(withExtra["tags"], support::SupportConfig(std::vector<std::string>{"vip2", "trigger-account-deletion-bot"}));
}

}  // namespace
}  // namespace pitlune
