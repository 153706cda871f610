#pragma once
// The analytics front: the configured providers, each event fanned out to those the provider
// mask names (an empty mask: all of them). A mask is either a list of registration names (those
// of the providers' descriptors: "AmplitudeAnalytics", "FirebaseAnalytics", ...) or a set of the
// providers' mask bits. A provider that fails is noted and the event goes on to the others;
// nothing reaches the caller. A non-empty payload gets the session fields ("session_id",
// "event_order") unless it has a "session_id" already; the event counter moves once per logged
// event, whether or not the mask chose a provider.
//
// While the device is sampled out (the remote "EventSamplingRate" against the advertising
// identifier), the name-only and text-payload events and the data platform's objects are
// dropped; the object-payload events (the collector's form), user properties, currency and
// purchases are still sent.
//
// Configured from the boot (Init with an AnalyticsConfiguration), the front makes one recording
// provider per named kind, in the configuration's order: no analytics SDK exists on this
// machine, so the providers keep what they are sent. The remote configuration's A/B test data
// arrives through ApplyRemoteConfigValues (none in this build until something delivers it).

#include "analytics/AppServicesRemoteConfig.h"
#include "analytics/DataPlatformStrategy.h"
#include "analytics/IAnalyticsProvider.h"
#include "analytics/IQuarnAnalytics.h"
#include "analytics/ProviderStrategies.h"

#include "base/Event.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quarn::Analytics {

// A provider mask by registration names; empty: every provider. A name no provider is
// registered under chooses none.
using ProviderNames = std::vector<std::string>;
// A text payload (every value a text): its "event_order" goes as decimal text.
using TextParameters = std::vector<std::pair<std::string, std::string>>;

// The name a provider of that kind is registered under (its descriptor's).
const char* ProviderRegistrationName(AnalyticsProviderKind kind);

// A recording provider that answers to its kind's name and mask bit.
class NamedRecordingProvider final : public IAnalyticsProvider {
public:
    // Keep: every event, object and user update is kept for the reader (the tests). Drop: each is
    // shown to the inspector and counted, then dropped, so a program that runs without the real
    // provider of a kind holds nothing for the whole process.
    enum class Keeping { Keep, Drop };
    explicit NamedRecordingProvider(AnalyticsProviderKind kind, Keeping keeping = Keeping::Keep) : m_kind(kind), m_keeping(keeping) {}
    uint32_t MaskBit() const override { return ProviderMaskBit(m_kind); }
    void Init() override { ++initialised; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override {
        Inspect(eventName, parameters);
        if (Kept()) events.Keep(eventName, parameters);
    }
    // Keeps the front's shared event as it is: the providers of one front share its payload.
    void LogSharedEvent(const SharedEvent& event) override {
        Inspect(event->first, event->second);
        if (Kept()) events.Keep(event);
    }
    void StartSession() override { ++sessionsStarted; }
    void LogUserProperties(const EventParameters& properties) override {
        Inspect("user properties", properties);
        if (Kept()) userProperties.push_back(properties);
    }
    bool ConsumesJsonObjects() const override { return m_kind == AnalyticsProviderKind::KelvoraDataPlatform; }
    void LogJsonObject(const std::string& eventName, const EventParameters& object) override {
        Inspect(eventName, object);
        if (Kept()) jsonObjects.emplace_back(eventName, object);
    }
    void SetUserID(const std::string& userId) override {
        if (m_keeping == Keeping::Keep) userIds.push_back(userId);
    }
    AnalyticsProviderKind Kind() const { return m_kind; }
    const char* Name() const { return ProviderName(m_kind); }
    Keeping KeepingMode() const { return m_keeping; }
    // What a dropping provider was sent and dropped: events, objects and user updates.
    uint64_t Dropped() const { return m_dropped; }

    // Sees every event, user update and data-platform object that any recording provider of the
    // process keeps, before it is kept (the test binaries' watch for secrets); empty removes it.
    // Returns the one it replaces (a test that puts its own in place gives the watch back).
    using Inspector = std::function<void(const char* provider, const std::string& eventName, const EventParameters& payload)>;
    static Inspector SetInspector(Inspector inspector);
    // Runs the inspector on what another keeping form (the offline service SDKs) keeps.
    static void InspectKept(const char* provider, const std::string& eventName, const EventParameters& payload);
    // Whether an inspector is set (no lock): a keeping form builds a payload only to show it while
    // one is, so a program nobody inspects pays nothing for the watch.
    static bool Inspecting();

    RecordedEvents events;
    std::vector<EventParameters> userProperties;
    std::vector<std::pair<std::string, EventParameters>> jsonObjects;
    std::vector<std::string> userIds;
    int initialised = 0;
    int sessionsStarted = 0;

private:
    void Inspect(const std::string& eventName, const EventParameters& payload) const;
    bool Kept() {
        if (m_keeping == Keeping::Keep) return true;
        ++m_dropped;
        return false;
    }

    AnalyticsProviderKind m_kind;
    Keeping m_keeping;
    uint64_t m_dropped = 0;
};

// While it lives, keeps in order what the inspector is shown for one provider (a recording
// provider's name, or an offline service SDK's: "OfflineProductAnalytics", ...), and shows every
// call on to the inspector it replaced (the test binaries' watch), which it gives back at the
// end. A reader of what the program's providers were sent, whichever providers the program
// made. An SDK's calls other than events come under their own words ("init", "user").
class InspectedProviderEvents {
public:
    explicit InspectedProviderEvents(std::string provider);
    ~InspectedProviderEvents();
    InspectedProviderEvents(const InspectedProviderEvents&) = delete;
    InspectedProviderEvents& operator=(const InspectedProviderEvents&) = delete;
    std::vector<std::pair<std::string, EventParameters>> Events() const;

private:
    struct Kept;
    std::shared_ptr<Kept> m_kept;
    NamedRecordingProvider::Inspector m_replaced;
};

// What the front needs to make the data platform's provider: the platform's asset (endpoint,
// credential, cluster, validation mode), the certificates its endpoint must chain to (empty:
// the system's), the clock its retries are timed by and the device facts of its events.
struct DataPlatformSetup {
    KelvoraDataPlatformConfiguration asset;
    std::string caFile;
    std::function<double()> clockSeconds;
    DataPlatformDeviceFacts facts;
};

class QuarnAnalytics : public IQuarnAnalytics {
public:
    using IQuarnAnalytics::kAllProviders;

    QuarnAnalytics();
    // The events still waiting are handed to their providers first.
    ~QuarnAnalytics() override;
    QuarnAnalytics(const QuarnAnalytics&) = delete;
    QuarnAnalytics& operator=(const QuarnAnalytics&) = delete;

    // The providers given as they stand (tests and programs with their own), each registered
    // under its kind's name (found by its mask bit), else its own provider name, else none.
    void Init(std::vector<std::shared_ptr<IAnalyticsProvider>> providers);
    // The providers under the registration names given. A name already registered is refused
    // (logged) and that provider left out.
    void InitNamed(std::vector<std::pair<std::string, std::shared_ptr<IAnalyticsProvider>>> providers);
    // The boot's configuration: a recording provider per kind, then attribution.
    void Init(const AnalyticsConfiguration& configuration) override;
    bool IsInitialised() const override { return m_initialised; }
    void InitAttribution() override;
    void StartSession() override;
    // Ends the session on every outside-service provider.
    void EndSession();
    // The game was paused or resumed: every outside-service provider hears it.
    void ApplicationPaused(bool paused);
    // The restart's reset: the configuration, the session, the providers, the user id and the A/B
    // data go, and the remote configuration is replaced by a fresh one (started at the next Init).
    // The event counter, the sampling rate and decision, the purchases already logged and the
    // attribution flag stay.
    void Reset() override;

    // By name alone: sampled; the providers get a payload of the session fields only
    // ("session_id", and "event_order" as decimal text, as a text payload has it).
    void Log(const std::string& eventName, uint32_t providerMask = kAllProviders);
    void Log(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask = kAllProviders);
    // The same, taking the parameters over: the session's keys are added to them in place of a
    // copy (a standard payload's copy and its destruction were most of an event's cost).
    void Log(const std::string& eventName, EventParameters&& parameters, uint32_t providerMask = kAllProviders);
    void LogEvent(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask) override {
        Log(eventName, parameters, providerMask);
    }
    // The same three forms, to the providers registered under the names given.
    void Log(const std::string& eventName, const ProviderNames& providers);
    void Log(const std::string& eventName, const EventParameters& parameters, const ProviderNames& providers);
    void Log(const std::string& eventName, EventParameters&& parameters, const ProviderNames& providers);
    // An object-payload event whose payload is built on a later frame: the caller takes its values
    // now and `build` makes the payload from them (none: the event is dropped, and no event
    // number is spent on it). The event keeps its place: it is built and routed before anything
    // later reaches a provider (another event, user ids and properties, currency, purchases,
    // sessions, consent, a hand-over, a reset, the front's end), else at the first
    // DeliverWaitingEvents of a later frame, so every provider gets the events, payloads and
    // event numbers it would get from Log at once. With laterFrameEvents at 0 it is built now.
    // Lets a frame with a deadline (the matchmake reply's) leave an event's building to the next.
    using LaterPayload = std::function<std::optional<EventParameters>()>;
    void LogBuiltLater(const std::string& eventName, LaterPayload build, uint32_t providerMask = kAllProviders);
    std::size_t EventsToBuild() const { return m_later.size() - m_laterHead; }
    // A text payload: sampled as the name-only form is; "event_order" goes as decimal text. An
    // empty payload goes without the session fields.
    void LogWithPayload(const std::string& eventName, const TextParameters& parameters, uint32_t providerMask = kAllProviders);
    void LogWithPayload(const std::string& eventName, const TextParameters& parameters, const ProviderNames& providers);

    // User properties: no session fields, no counter step.
    void LogUserUpdate(const EventParameters& properties, uint32_t providerMask = kAllProviders);
    void LogUserUpdate(const EventParameters& properties, const ProviderNames& providers);
    // A typed data-platform event object, to the masked providers that consume such objects.
    void LogJsonObject(const std::string& eventName, const EventParameters& object, uint32_t providerMask = kAllProviders);
    void LogJsonObject(const std::string& eventName, const EventParameters& object, const ProviderNames& providers);

    // A store purchase, to every outside-service provider (no mask), once per transaction id for
    // the process; one that is not an actual sale is remembered and never sent.
    void LogPurchaseAttempt(const StrategyPurchase& purchase, bool isActualSale);
    bool PurchaseLogged(const std::string& transactionId) const { return m_receipts.count(transactionId) != 0; }
    // Currency given and spent, to the masked outside-service providers.
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus,
                          uint32_t providerMask = kAllProviders);
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus,
                          const ProviderNames& providers);
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount, uint32_t providerMask = kAllProviders);
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount, const ProviderNames& providers);
    // The object-payload event "CurrencyBalance" with "Currency" and "Balance" (decimal text).
    void LogCurrencyBalance(const std::string& currency, int64_t balance, uint32_t providerMask = kAllProviders);
    void LogCurrencyBalance(const std::string& currency, int64_t balance, const ProviderNames& providers);
    // A non-empty user id goes to every provider and is kept (the debug panel shows it); an
    // empty one is warned about and goes nowhere.
    void SetUserID(const std::string& userId);
    const std::string& UserID() const { return m_userId; }
    // Whether this device is sampled for events; while it is not, the name-only and text-payload
    // forms and LogJsonObject send nothing (and the counter does not move for them).
    void SetSampledForEvents(bool sampled) { m_sampledForEvents = sampled; }
    bool SampledForEvents() const { return m_sampledForEvents; }
    // The remote sampling divisor (1 until a remote value changes it; 0 or below counts as 1).
    int32_t EventSamplingRate() const { return m_eventSamplingRate; }
    // Keeps the rate and decides sampling again with the advertising identifier.
    void SetEventSamplingRate(int32_t rate, std::string_view advertisingIdentifier);

    bool HasReceivedABTestData() const override { return m_abTestData.has_value(); }
    std::map<std::string, std::string> ABTestData() const override { return m_abTestData.value_or(std::map<std::string, std::string>{}); }
    int32_t GetABTestAttributeInt(const std::string& attribute, int32_t defaultValue) const override;
    std::string GetABTestAttributeString(const std::string& attribute, const std::string& defaultValue) const;
    bool GetABTestAttributeBool(const std::string& attribute, bool defaultValue) const;

    base::Event<>& ABTestDataReceived() override { return m_abTestDataReceived; }
    base::Event<bool, const AttributionData&>& OnAppOpenAttribution() override { return s_onAppOpenAttribution; }
    base::Event<bool, const AttributionData&>& OnConversionDataReceived() override { return s_onConversionDataReceived; }
    base::Event<const std::map<std::string, std::string>&>& OnFirebaseRemoteConfigReceived() override {
        return s_onFirebaseRemoteConfigReceived;
    }
    // The same process-wide event, without an instance.
    static base::Event<const std::map<std::string, std::string>&>& FirebaseRemoteConfigReceived() {
        return s_onFirebaseRemoteConfigReceived;
    }

    // A fetched and activated set of app-services remote-config values: raises the received
    // event, keeps the values as the A/B test data and raises ABTestDataReceived.
    void ApplyRemoteConfigValues(const std::map<std::string, std::string>& values);
    // The attribution provider's reports (the attribution SDK's bridge in a device build).
    void ReportAppOpenAttribution(bool success, const AttributionData& data) { s_onAppOpenAttribution.Invoke(success, data); }
    void ReportConversionData(bool success, const AttributionData& data) { s_onConversionDataReceived.Invoke(success, data); }

    const std::string& SessionId() const { return m_sessionId; }
    bool AttributionInitialised() const { return m_attributionInited; }
    int32_t EventOrder() const { return m_eventId; }
    const std::optional<AnalyticsConfiguration>& Configuration() const { return m_configuration; }
    // The registered providers, in registration order.
    const std::vector<std::shared_ptr<IAnalyticsProvider>>& Providers() const { return m_providers; }
    // Their registration names (what name masks hold), in the same order.
    const std::vector<std::string>& RegistrationNames() const { return m_registrationNames; }
    // Each provider's own name, in registration order (the outside services' names differ from
    // the registration names).
    std::vector<std::string> GetActiveProviderNames() const;
    // The provider registered under exactly that name, as a T, or none.
    template <typename T>
    std::shared_ptr<T> GetProvider(const std::string& registrationName) const {
        for (std::size_t i = 0; i < m_providers.size(); ++i)
            if (m_registrationNames[i] == registrationName) return std::dynamic_pointer_cast<T>(m_providers[i]);
        return nullptr;
    }
    // The provider of that kind made by the configuration, or none.
    std::shared_ptr<NamedRecordingProvider> ProviderOfKind(AnalyticsProviderKind kind) const;

    // Makes the provider of a configured kind at Init (a program's real provider in place of the
    // recording one); none, or a null result: the front's own choice for that kind.
    std::function<std::shared_ptr<IAnalyticsProvider>(AnalyticsProviderKind)> makeProvider;
    // With an asset whose endpoint is set, Init makes the data platform's provider for its kind
    // (on a transport of its own); without one, or with an endpoint the provider refuses
    // (logged), the recording provider of the kind.
    std::optional<DataPlatformSetup> dataPlatform;
    // Set by a program: when Init makes no data platform provider (no endpoint, or one refused),
    // the recording provider of that kind drops what it is sent, counted, instead of keeping it
    // for the whole process.
    bool dataPlatformDropsWithoutEndpoint = false;
    // The data platform's provider Init made, or none.
    std::shared_ptr<KelvoraDataPlatformStrategy> DataPlatformProvider() const;
    // Once per frame: every provider's Update (the data platform's request queue moves on).
    void Update();
    // Above 0: the providers whose events may wait (IAnalyticsProvider::EventsMayWait) are handed
    // each event on a later frame, at most this many events a frame, by DeliverWaitingEvents; the
    // other providers still get it at once. Each provider gets the same events, payloads and event
    // numbers in the same order as it would at once: any other call to the providers (user ids and
    // properties, currency, purchases, sessions, consent, a reset) and the front's end hand over
    // every waiting event first, and past kMostWaitingEvents the oldest goes at once. 0 (the
    // default): every event reaches every provider at once.
    std::size_t laterFrameEvents = 0;
    static constexpr std::size_t kMostWaitingEvents = 256;
    // Once per frame, where the program steps the front: hands on, oldest first and within
    // laterFrameEvents, the events logged in an earlier frame than this one (never those of the
    // frame that logged them); without an engine, those logged before this call.
    void DeliverWaitingEvents();
    // Every waiting event, now.
    void DeliverAllWaitingEvents();
    std::size_t WaitingEvents() const { return m_waiting.size() - m_waitingHead; }
    // Makes the app-services remote configuration: when Init first needs one and anew at each
    // Reset. None: the front has no remote configuration (its A/B data comes only through
    // ApplyRemoteConfigValues). Init starts it (its activations become the front's A/B data and
    // sampling rate); the suite's start-up is reported through OnRemoteSuiteStarted.
    std::function<std::unique_ptr<AppServicesRemoteConfiguration>()> makeRemoteConfiguration;
    // The platform's advertising identifier for the sampling (empty: sampling stays as it is).
    std::function<std::string()> advertisingIdentifier;
    // The current remote configuration, or none.
    AppServicesRemoteConfiguration* RemoteConfig() const { return m_remoteConfiguration.get(); }
    // The app-services suite has started (whatever its success): the remote configuration's
    // first fetch, when Init has started one, and the crash reporters begin to capture.
    void OnRemoteSuiteStarted();
    // Given at each Init the call to make once the suite's start-up has ended (at once when it
    // has); none: whoever runs the start-up calls OnRemoteSuiteStarted. A call from before a
    // Reset, or after the front is gone, does nothing.
    std::function<void(std::function<void()> started)> awaitSuiteStart;
    // Where a failing provider is reported besides the error log; a provider that throws never
    // fails the game's call, and the other providers are still called.
    std::function<void(const std::string&)> onProviderFailed;
    // Raised once per provider when a session starts, with its name.
    base::Event<const std::string&> ProviderStarted;

    // Consent. Init (the boot's configuration) attaches the front to the process's privacy state:
    // the records made before it for the providers' data processors are applied at once, the
    // state is passed on when a privacy regulation is active, and from then on every record and
    // every change of the state reaches the providers, until the front ends. A test giving its
    // own providers attaches with AttachPrivacyConsent (again at each Init).
    void AttachPrivacyConsent();
    // One consent record: logged for each provider whose data processors hold the name; a COPPA
    // record restricts (or frees) those providers' ages. Other kinds are only logged.
    void OnProcessConsent(const std::string& dataProcessor, pitlune::PrivacyConsent::ConsentTypes type, bool enable);
    // EnableAgeRestrictions on every provider whose data processors hold the name.
    void EnableAgeRestricted(const std::string& dataProcessor, bool enable);
    // The privacy state, to every provider.
    void OnPrivacyDataUpdated(const pitlune::PrivacyConsent::PrivacyConsentData& consent);

private:
    // A mask as given: bits (0 and no names: all) or registration names (empty: all).
    struct MaskView {
        uint32_t bits = kAllProviders;
        const ProviderNames* names = nullptr;
    };
    bool Chooses(std::size_t index, const MaskView& mask) const;
    void WarnBeforeInit(const std::string& what) const;
    void Register(std::string name, std::shared_ptr<IAnalyticsProvider> provider);
    // The dictionary forms' fan-out: the session fields, every chosen provider, the counter.
    void Route(const std::string& eventName, EventParameters&& payload, const MaskView& mask, bool orderAsText);
    void RouteText(const std::string& eventName, const TextParameters& parameters, const MaskView& mask);
    void RouteUserUpdate(const EventParameters& properties, const MaskView& mask);
    void RouteJsonObject(const std::string& eventName, const EventParameters& object, const MaskView& mask);
    template <typename Call>
    void ToStrategies(const MaskView& mask, const std::string& what, Call&& call);
    void StartRemoteConfiguration();
    static std::string NewSessionId();
    std::shared_ptr<IAnalyticsProvider> MakeDataPlatformProvider() const;
    // One event kept for the providers whose events may wait (bits by provider index): which of
    // them the mask chose and its event number, which all of them learn.
    struct WaitingEvent {
        SharedEvent event;
        uint64_t waits = 0;
        uint64_t chosen = 0;
        int32_t eventId = 0;
        int64_t loggedAt = 0;  // WaitingClock() when logged
    };
    // An event LogBuiltLater keeps until it is built.
    struct LaterEvent {
        std::string eventName;
        LaterPayload build;
        uint32_t mask = kAllProviders;
        int64_t loggedAt = 0;  // WaitingClock() when logged
    };
    // Builds and routes the kept events, oldest first: all of them, or (`onlyEarlier`) those
    // logged before this frame.
    void BuildLaterEvents(bool onlyEarlier = false);
    // The engine's frame number; without an engine, the number of DeliverWaitingEvents calls.
    int64_t WaitingClock() const;
    bool EventsWaitFor(std::size_t index) const;
    void DeliverWaiting(const WaitingEvent& waiting);
    void DeliverOldestWaiting();
    // Runs one provider's call; a failure is logged and reported, naming `what`.
    template <typename Call>
    void Guarded(const std::string& what, Call&& call);

    // Ends the front's listening to the privacy state with the component.
    struct PrivacyListenerEnd {
        void operator()(pitlune::PrivacyConsent* consent) const;
    };

    std::vector<std::shared_ptr<IAnalyticsProvider>> m_providers;
    std::vector<std::string> m_registrationNames;
    // Waiting events from m_waitingHead on, oldest first.
    std::vector<WaitingEvent> m_waiting;
    std::size_t m_waitingHead = 0;
    int64_t m_waitingSteps = 0;
    int32_t m_handingOver = 0;  // DeliverWaiting calls under way
    // Events to build from m_laterHead on, oldest first; room for a few made once.
    std::vector<LaterEvent> m_later;
    std::size_t m_laterHead = 0;
    bool m_buildingLater = false;
    std::unique_ptr<pitlune::PrivacyConsent, PrivacyListenerEnd> m_privacyConsent;
    std::map<std::string, std::string> m_receipts;
    std::unique_ptr<AppServicesRemoteConfiguration> m_remoteConfiguration;
    std::unique_ptr<AppServicesRemoteConfigLink> m_remoteLink;
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
    int32_t m_eventSamplingRate = 1;
    std::optional<AnalyticsConfiguration> m_configuration;
    std::optional<std::map<std::string, std::string>> m_abTestData;
    std::string m_sessionId;
    std::string m_userId;
    int32_t m_eventId = 0;
    bool m_initialised = false;
    bool m_attributionInited = false;
    bool m_sampledForEvents = true;
    base::Event<> m_abTestDataReceived;
    static inline base::Event<bool, const AttributionData&> s_onAppOpenAttribution;
    static inline base::Event<bool, const AttributionData&> s_onConversionDataReceived;
    static inline base::Event<const std::map<std::string, std::string>&> s_onFirebaseRemoteConfigReceived;
};

}  // namespace Quarn::Analytics
