#pragma once
// The analytics front: the configured providers, each event fanned out to those the provider
// mask names (an empty mask: all of them), while the session is sampled for events. A provider that fails is noted and the event goes
// on to the others; nothing reaches the caller. A non-empty payload gets the session fields
// ("session_id", "event_order") unless it has a "session_id" already; the event counter moves
// once per logged event.
//
// Configured from the boot (Init with an AnalyticsConfiguration), the front makes one recording
// provider per named kind, in the configuration's order: no analytics SDK exists on this
// machine, so the providers keep what they are sent. The remote configuration's A/B test data
// arrives through ApplyRemoteConfigValues (none in this build until something delivers it).

#include "analytics/DataPlatformStrategy.h"
#include "analytics/IAnalyticsProvider.h"
#include "analytics/IQuarnAnalytics.h"

#include "base/Event.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Analytics {

// A recording provider that answers to its kind's name and mask bit.
class NamedRecordingProvider final : public IAnalyticsProvider {
public:
    explicit NamedRecordingProvider(AnalyticsProviderKind kind) : m_kind(kind) {}
    uint32_t MaskBit() const override { return ProviderMaskBit(m_kind); }
    void Init() override { ++initialised; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override {
        Inspect(eventName, parameters);
        events.Keep(eventName, parameters);
    }
    // Keeps the front's shared event as it is: the providers of one front share its payload.
    void LogSharedEvent(const SharedEvent& event) override {
        Inspect(event->first, event->second);
        events.Keep(event);
    }
    void StartSession() override { ++sessionsStarted; }
    void LogUserProperties(const EventParameters& properties) override {
        Inspect("user properties", properties);
        userProperties.push_back(properties);
    }
    bool ConsumesJsonObjects() const override { return m_kind == AnalyticsProviderKind::KelvoraDataPlatform; }
    void LogJsonObject(const std::string& eventName, const EventParameters& object) override {
        Inspect(eventName, object);
        jsonObjects.emplace_back(eventName, object);
    }
    void SetUserID(const std::string& userId) override { userIds.push_back(userId); }
    AnalyticsProviderKind Kind() const { return m_kind; }
    const char* Name() const { return ProviderName(m_kind); }

    // Sees every event, user update and data-platform object that any recording provider of the
    // process keeps, before it is kept (the test binaries' watch for secrets); empty removes it.
    // Returns the one it replaces (a test that puts its own in place gives the watch back).
    using Inspector = std::function<void(const char* provider, const std::string& eventName, const EventParameters& payload)>;
    static Inspector SetInspector(Inspector inspector);

    RecordedEvents events;
    std::vector<EventParameters> userProperties;
    std::vector<std::pair<std::string, EventParameters>> jsonObjects;
    std::vector<std::string> userIds;
    int initialised = 0;
    int sessionsStarted = 0;

private:
    void Inspect(const std::string& eventName, const EventParameters& payload) const;

    AnalyticsProviderKind m_kind;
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

    // The providers given as they stand (tests and programs with their own).
    void Init(std::vector<std::shared_ptr<IAnalyticsProvider>> providers);
    // The boot's configuration: a recording provider per kind, then attribution.
    void Init(const AnalyticsConfiguration& configuration) override;
    bool IsInitialised() const override { return m_initialised; }
    void InitAttribution() override;
    void StartSession() override;
    void Reset() override;

    void Log(const std::string& eventName, uint32_t providerMask = kAllProviders) {
        Log(eventName, EventParameters::object(), providerMask);
    }
    void Log(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask = kAllProviders);
    // The same, taking the parameters over: the session's keys are added to them in place of a
    // copy (a standard payload's copy and its destruction were most of an event's cost).
    void Log(const std::string& eventName, EventParameters&& parameters, uint32_t providerMask = kAllProviders);
    void LogEvent(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask) override {
        Log(eventName, parameters, providerMask);
    }

    // User properties: no session fields, no counter step.
    void LogUserUpdate(const EventParameters& properties, uint32_t providerMask = kAllProviders);
    // A typed data-platform event object, to the masked providers that consume such objects.
    void LogJsonObject(const std::string& eventName, const EventParameters& object, uint32_t providerMask = kAllProviders);
    // A non-empty user id goes to every provider and is kept (the debug panel shows it).
    void SetUserID(const std::string& userId);
    const std::string& UserID() const { return m_userId; }
    // Whether this session is sampled for events (the data platform's sampling decides); while
    // it is not, Log and LogJsonObject send nothing.
    void SetSampledForEvents(bool sampled) { m_sampledForEvents = sampled; }
    bool SampledForEvents() const { return m_sampledForEvents; }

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
    // The provider of that kind made by the configuration, or none.
    std::shared_ptr<NamedRecordingProvider> ProviderOfKind(AnalyticsProviderKind kind) const;

    // Makes the provider of a configured kind at Init (a program's real provider in place of the
    // recording one); none, or a null result: the front's own choice for that kind.
    std::function<std::shared_ptr<IAnalyticsProvider>(AnalyticsProviderKind)> makeProvider;
    // With an asset whose endpoint is set, Init makes the data platform's provider for its kind
    // (on a transport of its own); without one, or with an endpoint the provider refuses
    // (logged), the recording provider of the kind.
    std::optional<DataPlatformSetup> dataPlatform;
    // The data platform's provider Init made, or none.
    std::shared_ptr<KelvoraDataPlatformStrategy> DataPlatformProvider() const;
    // Once per frame: every provider's Update (the data platform's request queue moves on).
    void Update();
    // Where a failing provider is reported besides the error log; a provider that throws never
    // fails the game's call, and the other providers are still called.
    std::function<void(const std::string&)> onProviderFailed;
    // Raised once per provider when a session starts, with its name.
    base::Event<const std::string&> ProviderStarted;

private:
    static std::string NewSessionId();
    std::shared_ptr<IAnalyticsProvider> MakeDataPlatformProvider() const;
    // Runs one provider's call; a failure is logged and reported, naming `what`.
    template <typename Call>
    void Guarded(const std::string& what, Call&& call);

    std::vector<std::shared_ptr<IAnalyticsProvider>> m_providers;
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
