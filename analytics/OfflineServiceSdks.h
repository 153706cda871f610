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

// One service's kept calls, oldest first. A call is kept as it came (a fixed head, the name and
// the payload the inspector was shown); its line of text is made only when Lines() is read, so a
// call costs no text work while nobody reads the lines.
class OfflineServiceCalls {
public:
    static constexpr std::size_t kKeptCalls = 256;
    // How a kept call's line is made from its head, text and payload.
    enum class LineForm {
        Text,         // head + text
        OneValue,     // head + the payload's single value
        OneKeyValue,  // head + the payload's single key + "=" + its value
        Dump,         // head + text + " " + the payload's JSON text
        Fields,       // head + text + " key=value" for each of the payload's fields
    };
    explicit OfflineServiceCalls(const char* service) : m_service(service) {}
    // Keeps the line (dropping the oldest past the limit) and shows the payload to the inspector.
    void Keep(std::string line, const std::string& eventName, const EventParameters& payload);
    // Shows the payload to the inspector, then keeps the call as it came; `head` is a literal.
    void KeepCall(LineForm form, const char* head, std::string text, const std::string& eventName, EventParameters payload);
    // The kept calls' lines, oldest first (made on reading).
    const std::deque<std::string>& Lines() const;
    // Every call kept, counting those dropped for the limit.
    std::size_t Total() const { return m_total; }

private:
    struct KeptCall {
        LineForm form;
        const char* head;
        std::string text;
        EventParameters payload;
    };
    static std::string LineOf(const KeptCall& call);

    const char* m_service;
    std::deque<KeptCall> m_calls;
    mutable std::deque<std::string> m_lines;
    mutable bool m_linesMade = true;
    std::size_t m_total = 0;
};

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
    void Init(const std::string& devKey, const std::string& applicationId) override;
    void Start() override;
    void Stop() override;
    void LogInAppEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) override;
    void SetCustomerUserId(const std::string& userId) override;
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

class OfflineCrashReporterSdk final : public ICrashReporterSdk {
public:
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
