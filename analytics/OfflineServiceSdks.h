#pragma once
// The outside services' SDK calls in a build that has none of their SDKs (this machine's): each
// keeps its last calls as lines of text ("event IAP {...}"), at most kKeptCalls of them, and runs
// the recording providers' inspector on what it keeps (the test binaries watch it for secrets).
// The app-services suite's remote configuration answers every fetch at once as failed: there is
// no suite to fetch from, so a fetch ends complete without data.
//
// Main thread only, as the providers that call them.

#include "analytics/AppServicesRemoteConfig.h"
#include "analytics/ProviderStrategies.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace Quarn::Analytics {

// One service's kept calls, oldest first. A call is kept as it came (a fixed head and its texts,
// or the suite's parameters); its line of text is made only when Lines() is read, so a call costs
// no text work while nobody reads the lines. The inspector's payload is built only while an
// inspector is set (NamedRecordingProvider::Inspecting): the program, which sets none, pays for
// neither.
class OfflineServiceCalls {
public:
    static constexpr std::size_t kKeptCalls = 256;
    explicit OfflineServiceCalls(const char* service) : m_service(service) {}
    // Keeps the line (dropping the oldest past the limit) and shows the payload to the inspector.
    void Keep(std::string line, const std::string& eventName, const EventParameters& payload);
    // Keeps head + value; the inspector is shown {key: value}. `head` is a literal.
    void KeepValue(const char* head, const char* key, const std::string& value, const std::string& eventName);
    // Keeps head + key + "=" + value; the inspector is shown {key: value}.
    void KeepKeyValue(const char* head, const std::string& key, const std::string& value, const std::string& eventName);
    // Keeps head + name + " " + the parameters' JSON text; the inspector is shown that object.
    void KeepParameters(const char* head, const std::string& name, const std::vector<SuiteParameter>& parameters);
    // The kept calls' lines, oldest first (made on reading).
    const std::deque<std::string>& Lines() const;
    // Every call kept, counting those dropped for the limit.
    std::size_t Total() const { return m_total; }
    // Writes the kept calls' lines, oldest first, each as `prefix` + line + a line break, to the
    // file descriptor with write(2) alone: no allocation, no lock, so a fatal-signal handler may
    // call it. A suite-parameters call shows its head and name only.
    void WriteLines(int fd, const char* prefix) const noexcept;

private:
    enum class LineForm {
        Text,        // head + text
        KeyValue,    // head + text + "=" + value
        Parameters,  // head + text + " " + the parameters' JSON text
    };
    struct KeptCall {
        LineForm form;
        const char* head;
        std::string text;
        std::string value;
        std::vector<SuiteParameter> parameters;
    };
    static std::string LineOf(const KeptCall& call);
    void Push(KeptCall call);

    const char* m_service;
    std::deque<KeptCall> m_calls;
    mutable std::deque<std::string> m_lines;
    mutable bool m_linesMade = true;
    std::size_t m_total = 0;
};

// The suite's parameters as one JSON object, in their order (a name given twice keeps its last
// value in the first one's place).
EventParameters OfflineSuitePayload(const std::vector<SuiteParameter>& parameters);

class OfflineProductAnalyticsSdk final : public IProductAnalyticsSdk {
public:
    void SetLogging(bool on) override;
    void Init(const std::string& apiKey) override;
    void StartSession() override;
    void EndSession() override;
    void LogEvent(const std::string& name, const EventParameters& properties) override;
    void SetUserProperties(const EventParameters& properties) override;
    void LogRevenue(const std::string& productId, int32_t quantity, double price, const std::string& receipt,
                    const std::string& signature) override;
    void SetUserId(const std::string& userId) override;
    OfflineServiceCalls calls{"OfflineProductAnalytics"};
};

class OfflineAttributionSdk final : public IAttributionSdk {
public:
    // No SDK calls the bridge back here: nothing converts and nothing opens the app.
    void Init(const std::string& devKey, const std::string& applicationId, AttributionEventBridge& receiver) override;
    void Start() override;
    void Stop() override;
    void LogInAppEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) override;
    void SetCustomerUserId(const std::string& userId) override;
    // Kept as "ad revenue NETWORK AMOUNT CURRENCY key=value ..."; the inspector is shown the
    // event "ad revenue" with the network, amount, currency and the additional parameters.
    void LogAdRevenue(const AttributionAdRevenue& revenue, const std::vector<std::pair<std::string, std::string>>& additional) override;
    OfflineServiceCalls calls{"OfflineAttribution"};
};

class OfflineAppAnalyticsSuite final : public IAppAnalyticsSuite {
public:
    void SetVerboseLogging() override;
    void SetCollectionEnabled(bool on) override;
    void LogEvent(const std::string& name, const std::vector<SuiteParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUserId(const std::string& userId) override;
    OfflineServiceCalls calls{"OfflineAppAnalytics"};
};

// Its native-crash capture: once CaptureNativeCrashes is called, a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) makes it print its crash report on stderr before the signal
// goes on to the handler it replaced (the default action: the process ends by the signal):
//   crash report: signal N
//   crash report line: <each kept call's line, oldest first>
//   crash report end
// The handlers are installed once per process; the reporter that captured last is the one that
// reports, until it is destroyed. A crash while the report is written skips the report.
class OfflineCrashReporterSdk final : public ICrashReporterSdk {
public:
    OfflineCrashReporterSdk() = default;
    OfflineCrashReporterSdk(const OfflineCrashReporterSdk&) = delete;
    OfflineCrashReporterSdk& operator=(const OfflineCrashReporterSdk&) = delete;
    ~OfflineCrashReporterSdk() override;
    void CaptureNativeCrashes();
    void Log(const std::string& line) override;
    void RecordNonFatal(const std::string& message) override;
    void SetCustomKey(const std::string& key, const std::string& value) override;
    void SetUserId(const std::string& userId) override;
    OfflineServiceCalls calls{"OfflineCrashReporter"};
};

class OfflineSupportBreadcrumbs final : public ISupportBreadcrumbs {
public:
    void LeaveBreadcrumb(const std::string& text) override;
    OfflineServiceCalls calls{"OfflineSupport"};
};

// The suite's remote configuration without a suite: every fetch ends at once, failed.
class OfflineRemoteConfigSuite final : public IAppServicesRemoteConfigSdk {
public:
    void Fetch(int32_t cacheExpirationHours, std::function<void()> ended) override;
    FetchStatus LastFetchStatus() const override { return FetchStatus::Failure; }
    void Activate(std::function<void()> ended) override;
    std::vector<std::pair<std::string, std::string>> Values() const override { return {}; }
    int Fetches() const { return m_fetches; }

private:
    int m_fetches = 0;
};

}  // namespace Quarn::Analytics
