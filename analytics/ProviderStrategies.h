#pragma once
// The analytics front's providers for the outside services: product analytics, install
// attribution, the app-services suite's analytics and its crash reporter, and the support desk's
// breadcrumbs. Each turns the front's calls into the calls of one service's SDK. No SDK exists on
// this machine, so each service is an interface of ours (below) with a recording form
// (analytics/testing/RecordingStrategySdks.h); a device build binds the real one.
//
// Every call runs on the main thread, where the front calls it. The crash reporter also hears the
// engine log (main thread: messages written on worker threads reach it at the next frame) and the
// frame loop's unhandled exceptions.

#include "analytics/IAnalyticsProvider.h"
#include "analytics/IQuarnAnalytics.h"

#include "base/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kiln {
class EngineLog;
enum class LogType : int32_t;
}  // namespace kiln

namespace pitlune::ads {
struct RevenueInfo;
}  // namespace pitlune::ads

namespace Quarn::Analytics {

// One store purchase as the providers report it.
struct StrategyPurchase {
    std::string ProductID;
    std::string GameItem;
    int32_t Quantity = 0;
    double LocalPrice = 0.0;
    double ReferencePrice = 0.0;
    std::string ReferenceCurrencyCode;
    std::string LocalCurrencyCode;
    std::string TransactionID;
    std::string Base64Receipt;
    std::vector<uint8_t> TransactionReceipt;
    std::string Signature;
    bool Successful = false;
};

// The operations the front's outside-service providers take beyond the common provider calls.
class IAnalyticsStrategy : public IAnalyticsProvider {
public:
    virtual std::string GetProviderName() const = 0;
    bool IsSessionStarted() const { return m_sessionStarted; }
    virtual void EndSession() { m_sessionStarted = false; }
    virtual void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) = 0;
    virtual void LogPurchaseAttempt(const StrategyPurchase& purchase) = 0;
    virtual void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                                  float discount) = 0;
    virtual void ApplicationPaused(bool paused) { (void)paused; }

protected:
    bool m_sessionStarted = false;
};

// ---- The services' SDK calls ----

class IProductAnalyticsSdk {
public:
    virtual ~IProductAnalyticsSdk() = default;
    virtual void SetLogging(bool on) = 0;
    virtual void Init(const std::string& apiKey) = 0;
    virtual void StartSession() = 0;
    virtual void EndSession() = 0;
    virtual void LogEvent(const std::string& name, const EventParameters& properties) = 0;
    virtual void SetUserProperties(const EventParameters& properties) = 0;
    virtual void LogRevenue(const std::string& productId, int32_t quantity, double price, const std::string& receipt,
                            const std::string& signature) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
};

// The attribution SDK's ad-revenue call.
enum class AdRevenueMediationNetwork : int32_t { AdsMediationSdk = 0 };
struct AttributionAdRevenue {
    std::string monetizationNetwork;
    AdRevenueMediationNetwork mediationNetwork = AdRevenueMediationNetwork::AdsMediationSdk;
    std::string currencyIso4217Code;
    double eventRevenue = 0.0;
};
class IAttributionAdRevenueSdk {
public:
    virtual ~IAttributionAdRevenueSdk() = default;
    virtual void LogAdRevenue(const AttributionAdRevenue& revenue,
                              const std::vector<std::pair<std::string, std::string>>& additionalParameters) = 0;
};

// The ads facade's revenue reports.
using AdRevenueEvent = base::Event<const pitlune::ads::RevenueInfo&>;
// The revenue event of the ads facade of the moment; none while there is no facade.
using AdRevenueSource = std::function<AdRevenueEvent*()>;

class AttributionEventBridge;

class IAttributionSdk : public IAttributionAdRevenueSdk {
public:
    // Set up with the developer key and application id; the SDK reports conversions and app
    // opens to `receiver` from then on.
    virtual void Init(const std::string& devKey, const std::string& applicationId, AttributionEventBridge& receiver) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void LogInAppEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) = 0;
    virtual void SetCustomerUserId(const std::string& userId) = 0;
};

// A parameter of the app-services suite's analytics: an integer, a floating-point number or a text.
struct SuiteParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
    bool operator==(const SuiteParameter&) const = default;
};

class IAppAnalyticsSuite {
public:
    virtual ~IAppAnalyticsSuite() = default;
    virtual void SetVerboseLogging() = 0;
    virtual void SetCollectionEnabled(bool on) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<SuiteParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
};

class ICrashReporterSdk {
public:
    virtual ~ICrashReporterSdk() = default;
    virtual void Log(const std::string& line) = 0;
    virtual void RecordNonFatal(const std::string& message) = 0;
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
};

class ISupportBreadcrumbs {
public:
    virtual ~ISupportBreadcrumbs() = default;
    virtual void LeaveBreadcrumb(const std::string& text) = 0;
};

// ---- Shared forms ----

// The app-services suite's name rules: only letters and digits of any script and "_", in their
// order, then the first `limit` UTF-16 units ("Race Weekend.Result-2" gives "RaceWeekendResult2").
std::string CleanSuiteName(std::string_view name, std::size_t limit);
// The text a service gets for a value: texts as they are, null as empty, booleans "True" and
// "False", numbers in their shortest decimal form, objects and arrays as JSON.
std::string StrategyValueText(const nlohmann::ordered_json& value);

// ---- The providers ----

struct ProductAnalyticsSettings {
    std::string ApiKey;
    bool VerboseLogging = false;
};

class ProductAnalyticsStrategy final : public IAnalyticsStrategy {
public:
    // A null SDK stands for a build without the SDK's instance: reported at Init and at SetUserID,
    // every other call does nothing.
    ProductAnalyticsStrategy(std::shared_ptr<IProductAnalyticsSdk> sdk, ProductAnalyticsSettings settings);
    uint32_t MaskBit() const override { return ProviderMaskBit(AnalyticsProviderKind::Amplitude); }
    bool EventsMayWait() const override { return true; }
    std::string GetProviderName() const override { return "Amplitude"; }
    std::vector<std::string> GetDataProcessors() const override { return {"Amplitude"}; }
    void Init() override;
    void StartSession() override;
    void EndSession() override;
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    void LogUserProperties(const EventParameters& properties) override;
    void SetUserID(const std::string& userId) override;
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) override;
    void LogPurchaseAttempt(const StrategyPurchase& purchase) override;
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount) override;
    void ApplicationPaused(bool paused) override;

private:
    void Verbose(const std::string& message) const;

    std::shared_ptr<IProductAnalyticsSdk> m_sdk;
    ProductAnalyticsSettings m_settings;
};

struct AttributionAnalyticsSettings {
    std::string DevKey;
    std::string ApplicationId;
    bool VerboseLogging = false;
};

class AttributionAnalyticsStrategy final : public IAnalyticsStrategy {
public:
    // `adRevenue` finds the ads facade whose revenue reports the process's ad-revenue log hands
    // to the SDK (empty: none is heard).
    AttributionAnalyticsStrategy(std::shared_ptr<IAttributionSdk> sdk, AttributionAnalyticsSettings settings,
                                 AdRevenueSource adRevenue = {});
    uint32_t MaskBit() const override { return ProviderMaskBit(AnalyticsProviderKind::Appsflyer); }
    bool EventsMayWait() const override { return true; }
    std::string GetProviderName() const override { return "Appsflyer"; }
    std::vector<std::string> GetDataProcessors() const override { return {"Appsflyer"}; }
    // The SDK is set up once per process, with the process's attribution objects (the event
    // bridge it reports to and the ad-revenue log, AttributionConversionData). A later Init, on
    // any instance, only points that log at the ads facade of the moment: a facade made anew is
    // heard, an earlier one no longer.
    void Init() override;
    void StartSession() override;
    void EndSession() override;
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    void SetUserID(const std::string& userId) override;
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) override;
    void LogPurchaseAttempt(const StrategyPurchase&) override {}
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount) override;
    bool Logging() const { return m_logging; }
    // Tests: forget the process's set-up and drop its attribution objects.
    static void ResetProcessSetUpForTests();

private:
    void Verbose(const std::string& message) const;
    void PointAdRevenueLog() const;

    std::shared_ptr<IAttributionSdk> m_sdk;
    AttributionAnalyticsSettings m_settings;
    AdRevenueSource m_adRevenue;
    bool m_logging = false;
    static inline bool s_setUp = false;
};

class AppAnalyticsStrategy final : public IAnalyticsStrategy {
public:
    static constexpr std::size_t kNameLimit = 40;
    static constexpr std::size_t kValueLimit = 100;
    static constexpr std::size_t kParameterLimit = 25;
    static constexpr std::size_t kUserPropertyNameLimit = 24;
    static constexpr std::size_t kUserPropertyValueLimit = 36;

    AppAnalyticsStrategy(std::shared_ptr<IAppAnalyticsSuite> suite, bool verboseLogging);
    uint32_t MaskBit() const override { return ProviderMaskBit(AnalyticsProviderKind::FirebaseAnalytics); }
    bool EventsMayWait() const override { return true; }
    std::string GetProviderName() const override { return "Firebase"; }
    std::vector<std::string> GetDataProcessors() const override { return {"Firebase"}; }
    // Switches collection on (verbose suite logging first when asked), whatever became of the
    // suite's start-up.
    void Init() override;
    void StartSession() override { m_sessionStarted = true; }
    // At most 25 parameters in their order: names cleaned to 40 units; integers stay integers,
    // floating-point numbers stay numbers, null is the text "Null", anything else its text cut
    // to 100 units.
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    // Names cleaned to 24 units, values cut to 36; a null value is reported and skipped.
    void LogUserProperties(const EventParameters& properties) override;
    void SetUserID(const std::string& userId) override;
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) override;
    // Only a successful purchase: the suite's standard purchase event.
    void LogPurchaseAttempt(const StrategyPurchase& purchase) override;
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount) override;

private:
    std::shared_ptr<IAppAnalyticsSuite> m_suite;
    bool m_verbose;
};

struct CrashReporterSettings {
    bool VerboseLogging = false;
    bool CaptureErrorLogs = true;
    bool CaptureAsserts = true;
    bool CaptureWarningLogs = true;
    bool CaptureDebugLogs = false;
    bool CaptureExceptions = true;
    bool CaptureAnalyticsEvents = true;
};

class CrashReporterStrategy final : public IAnalyticsStrategy {
public:
    CrashReporterStrategy(std::shared_ptr<ICrashReporterSdk> sdk, CrashReporterSettings settings);
    uint32_t MaskBit() const override { return ProviderMaskBit(AnalyticsProviderKind::FirebaseCrashlytics); }
    std::string GetProviderName() const override { return "Crashlytics"; }
    // Its events may wait: every log line and crash report it records takes the waiting events
    // first, so a report still follows every event logged before it.
    bool EventsMayWait() const override { return true; }
    void SetWaitingEventsHandOver(std::function<void()> handOver) override { m_handOver = std::move(handOver); }
    void Init() override;
    // The suite's start-up ended (successfully or not): from now on the reporter captures what
    // the engine log and the frame loop report. Called by whoever runs that start-up.
    void OnSuiteReady();
    bool Ready() const { return m_ready; }
    // The engine log it captures (main thread); null detaches.
    void AttachLog(kiln::EngineLog* log);
    // Handed to the frame loop's unhandled-exception report: recorded as an exception entry.
    void OnUnhandledException(const std::string& message);
    void OnLogMessage(const std::string& message, kiln::LogType type);
    void StartSession() override { m_sessionStarted = true; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    void SetUserID(const std::string& userId) override;
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) override;
    void LogPurchaseAttempt(const StrategyPurchase& purchase) override;
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount) override;

private:
    std::shared_ptr<ICrashReporterSdk> m_sdk;
    CrashReporterSettings m_settings;
    bool m_ready = false;
    std::function<void()> m_handOver;
    base::ScopedEventHandle m_logHandle;
};

class SupportBreadcrumbStrategy final : public IAnalyticsStrategy {
public:
    // The support desk's SDK as it stands at each call; none drops the breadcrumb silently.
    explicit SupportBreadcrumbStrategy(std::function<ISupportBreadcrumbs*()> support);
    uint32_t MaskBit() const override { return ProviderMaskBit(AnalyticsProviderKind::QuarnSupport); }
    std::string GetProviderName() const override { return "QuarnSupport"; }
    // Its breadcrumbs may wait: the crash reporter takes every waiting event before it records,
    // so a crash report still follows every breadcrumb logged before it.
    bool EventsMayWait() const override { return true; }
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) override;
    void LogPurchaseAttempt(const StrategyPurchase& purchase) override;
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount) override;

private:
    void Breadcrumb(const std::string& text) const;

    std::function<ISupportBreadcrumbs*()> m_support;
};

struct EditorConsoleSettings {
    bool LogEventsToConsole = false;
};

// Inside the engine's editor: every call written to the log as text (only while the settings ask
// for it), for designers watching their events; no outside service.
class EditorConsoleStrategy final : public IAnalyticsStrategy {
public:
    // None (no asset, or one of another class): nothing is written.
    explicit EditorConsoleStrategy(std::optional<EditorConsoleSettings> settings) : m_settings(settings) {}
    // No bit of its own: only a mask that names it, or an empty one, reaches it.
    uint32_t MaskBit() const override { return 0; }
    std::string GetProviderName() const override { return "Editor"; }
    void Init() override;
    void StartSession() override;
    void EndSession() override;
    // An empty payload is the name-only event; otherwise one message, each entry on its own line.
    void LogEvent(const std::string& eventName, const EventParameters& parameters) override;
    void LogUserProperties(const EventParameters& properties) override;
    bool ConsumesJsonObjects() const override { return true; }
    void LogJsonObject(const std::string& eventName, const EventParameters& object) override;
    void SetUserID(const std::string& userId) override;
    void LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) override;
    void LogPurchaseAttempt(const StrategyPurchase& purchase) override;
    void LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                          float discount) override;
    void EnableAgeRestrictions(bool enable) override;
    void EnableNoTracking(bool enable) override;
    bool Logging() const { return m_logging; }

private:
    void Write(const std::string& message) const;
    void WriteEntries(const std::string& eventName, const EventParameters& parameters) const;

    std::optional<EditorConsoleSettings> m_settings;
    bool m_logging = false;
};

}  // namespace Quarn::Analytics
