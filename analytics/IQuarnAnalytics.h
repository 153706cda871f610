#pragma once
// Interface header: what the composition root calls of the analytics facade and where it gets the facade and the collector.
// The facade fans each event out to its providers; the boot creates it while it initialises the
// platform, initialises it with the configuration below, starts its session when analytics
// starts, and resets it on a restart. Implemented in analytics/ (QuarnAnalytics).

#include "analytics/AnalyticsCollector.h"
#include "base/Event.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Quarn::Analytics {

using EventParameters = nlohmann::ordered_json;
using AttributionData = std::map<std::string, std::string>;

// The analytics providers a configuration can name, with the mask bit each answers to.
enum class AnalyticsProviderKind : int32_t {
    Amplitude = 0,            // product analytics
    Appsflyer = 1,            // install attribution's analytics
    FirebaseAnalytics = 2,    // app analytics
    FirebaseCrashlytics = 3,  // crash reporting
    QuarnSupport = 4,         // support-desk breadcrumbs
    KelvoraDataPlatform = 5,  // the analytics data platform
};

inline uint32_t ProviderMaskBit(AnalyticsProviderKind kind) { return 1u << static_cast<uint32_t>(kind); }

inline const char* ProviderName(AnalyticsProviderKind kind) {
    switch (kind) {
        case AnalyticsProviderKind::Amplitude: return "AmplitudeAnalyticsProvider";
        case AnalyticsProviderKind::Appsflyer: return "AppsflyerAnalyticsProvider";
        case AnalyticsProviderKind::FirebaseAnalytics: return "FirebaseAnalyticsProvider";
        case AnalyticsProviderKind::FirebaseCrashlytics: return "FirebaseCrashlyticsProvider";
        case AnalyticsProviderKind::QuarnSupport: return "QuarnSupportAnalyticsProvider";
        case AnalyticsProviderKind::KelvoraDataPlatform: return "KelvoraDataPlatformProvider";
    }
    return "Unknown";
}

enum class AttributionProviderKind : int32_t { None = 0, Appsflyer = 1 };

struct AnalyticsConfiguration {
    bool VerboseLogging = false;
    std::vector<AnalyticsProviderKind> Providers;
    AttributionProviderKind Attribution = AttributionProviderKind::None;
    bool AutoInitializeAttribution = false;
    bool LogAdRevenue = false;
    bool LogStoreAnalytics = false;
};

class AnalyticsConfigurationBuilder {
public:
    AnalyticsConfigurationBuilder& VerboseLogging(bool v) { m_c.VerboseLogging = v; return *this; }
    AnalyticsConfigurationBuilder& WithAnalyticsProviders(std::vector<AnalyticsProviderKind> v) { m_c.Providers = std::move(v); return *this; }
    AnalyticsConfigurationBuilder& WithAttributionProvider(AttributionProviderKind v) { m_c.Attribution = v; return *this; }
    AnalyticsConfigurationBuilder& AutoInitializeAttribution(bool v) { m_c.AutoInitializeAttribution = v; return *this; }
    AnalyticsConfigurationBuilder& LogAdRevenue(bool v) { m_c.LogAdRevenue = v; return *this; }
    AnalyticsConfigurationBuilder& LogStoreAnalytics(bool v) { m_c.LogStoreAnalytics = v; return *this; }
    AnalyticsConfiguration Build() const { return m_c; }

private:
    AnalyticsConfiguration m_c;
};

class IQuarnAnalytics {
public:
    static constexpr uint32_t kAllProviders = 0;

    virtual ~IQuarnAnalytics() = default;
    // Makes the session and the providers the configuration names, in its order; starts
    // attribution when it is configured to start on its own.
    virtual void Init(const AnalyticsConfiguration& configuration) = 0;
    virtual bool IsInitialised() const = 0;
    // Does nothing when attribution is already initialised or none is configured.
    virtual void InitAttribution() = 0;
    virtual void StartSession() = 0;
    // The restart's reset: a fresh remote configuration (no A/B test data).
    virtual void Reset() = 0;
    // An empty mask sends to every provider.
    virtual void LogEvent(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask) = 0;

    // The A/B test data of the app-services remote configuration.
    virtual bool HasReceivedABTestData() const = 0;
    virtual std::map<std::string, std::string> ABTestData() const = 0;
    virtual int32_t GetABTestAttributeInt(const std::string& attribute, int32_t defaultValue) const = 0;

    // Raised each time A/B test data was applied.
    virtual base::Event<>& ABTestDataReceived() = 0;
    // The attribution provider's reports (success flag, data).
    virtual base::Event<bool, const AttributionData&>& OnAppOpenAttribution() = 0;
    virtual base::Event<bool, const AttributionData&>& OnConversionDataReceived() = 0;
    // Each fetched set of app-services remote-config values, as a text-to-text map.
    virtual base::Event<const std::map<std::string, std::string>&>& OnFirebaseRemoteConfigReceived() = 0;
};

// What a program hands the boot: the facade (made by the platform initialisation) and the
// collector (one per process).
class IAnalyticsServices {
public:
    virtual ~IAnalyticsServices() = default;
    virtual IQuarnAnalytics& CreateQuarnAnalytics() = 0;
    // None before CreateQuarnAnalytics.
    virtual IQuarnAnalytics* GetQuarnAnalytics() = 0;
    virtual std::shared_ptr<IAnalyticsCollector> Collector() = 0;
};

}  // namespace Quarn::Analytics
