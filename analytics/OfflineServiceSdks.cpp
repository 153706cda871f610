#include "analytics/OfflineServiceSdks.h"

#include "analytics/QuarnAnalytics.h"

#include <utility>

namespace Quarn::Analytics {

void OfflineServiceCalls::Keep(std::string line, const std::string& eventName, const EventParameters& payload) {
    NamedRecordingProvider::InspectKept(m_service, eventName, payload);
    m_lines.push_back(std::move(line));
    if (m_lines.size() > kKeptCalls) m_lines.pop_front();
    ++m_total;
}

namespace {
EventParameters OfflineOneField(const char* key, const std::string& value) {
    EventParameters payload = EventParameters::object();
    payload[key] = value;
    return payload;
}
}  // namespace

void OfflineProductAnalyticsSdk::SetLogging(bool on) { calls.Keep(std::string("logging ") + (on ? "on" : "off"), "logging", {}); }
// The key is the asset's: it is not kept.
void OfflineProductAnalyticsSdk::Init(const std::string&) { calls.Keep("init", "init", {}); }
void OfflineProductAnalyticsSdk::StartSession() { calls.Keep("start session", "start session", {}); }
void OfflineProductAnalyticsSdk::EndSession() { calls.Keep("end session", "end session", {}); }
void OfflineProductAnalyticsSdk::LogEvent(const std::string& name, const EventParameters& properties) {
    calls.Keep("event " + name + " " + properties.dump(), name, properties);
}
void OfflineProductAnalyticsSdk::SetUserProperties(const EventParameters& properties) {
    calls.Keep("user properties " + properties.dump(), "user properties", properties);
}
void OfflineProductAnalyticsSdk::LogRevenue(const std::string& productId, int32_t quantity, double price, const std::string& receipt,
                                            const std::string& signature) {
    EventParameters payload = {{"productId", productId}, {"quantity", quantity}, {"price", price}, {"receipt", receipt}, {"signature", signature}};
    calls.Keep("revenue " + productId + " x" + std::to_string(quantity) + " " + StrategyValueText(price), "revenue", payload);
}
void OfflineProductAnalyticsSdk::SetUserId(const std::string& userId) { calls.Keep("user " + userId, "user", OfflineOneField("user", userId)); }

// The developer key and application id are the asset's: not kept.
void OfflineAttributionSdk::Init(const std::string&, const std::string&) { calls.Keep("init", "init", {}); }
void OfflineAttributionSdk::Start() { calls.Keep("start", "start", {}); }
void OfflineAttributionSdk::Stop() { calls.Keep("stop", "stop", {}); }
void OfflineAttributionSdk::LogInAppEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string line = "event " + name;
    EventParameters payload = EventParameters::object();
    for (const auto& [key, value] : values) {
        line += " " + key + "=" + value;
        payload[key] = value;
    }
    calls.Keep(std::move(line), name, payload);
}
void OfflineAttributionSdk::SetCustomerUserId(const std::string& userId) {
    calls.Keep("user " + userId, "user", OfflineOneField("user", userId));
}

void OfflineAppAnalyticsSuite::SetVerboseLogging() { calls.Keep("verbose", "verbose", {}); }
void OfflineAppAnalyticsSuite::SetCollectionEnabled(bool on) {
    calls.Keep(std::string("collection ") + (on ? "on" : "off"), "collection", {});
}
void OfflineAppAnalyticsSuite::LogEvent(const std::string& name, const std::vector<SuiteParameter>& parameters) {
    EventParameters payload = EventParameters::object();
    for (const SuiteParameter& parameter : parameters) {
        std::visit([&](const auto& value) { payload[parameter.name] = value; }, parameter.value);
    }
    calls.Keep("event " + name + " " + payload.dump(), name, payload);
}
void OfflineAppAnalyticsSuite::SetUserProperty(const std::string& name, const std::string& value) {
    calls.Keep("property " + name + "=" + value, "user property", OfflineOneField(name.c_str(), value));
}
void OfflineAppAnalyticsSuite::SetUserId(const std::string& userId) { calls.Keep("user " + userId, "user", OfflineOneField("user", userId)); }

void OfflineCrashReporterSdk::Log(const std::string& line) { calls.Keep("log " + line, "log", OfflineOneField("line", line)); }
void OfflineCrashReporterSdk::RecordNonFatal(const std::string& message) {
    calls.Keep("non-fatal " + message, "non-fatal", OfflineOneField("message", message));
}
void OfflineCrashReporterSdk::SetCustomKey(const std::string& key, const std::string& value) {
    calls.Keep("key " + key + "=" + value, "key", OfflineOneField(key.c_str(), value));
}
void OfflineCrashReporterSdk::SetUserId(const std::string& userId) { calls.Keep("user " + userId, "user", OfflineOneField("user", userId)); }

void OfflineSupportBreadcrumbs::LeaveBreadcrumb(const std::string& text) { calls.Keep(text, "breadcrumb", OfflineOneField("text", text)); }

void OfflineRemoteConfigSuite::Fetch(int32_t, std::function<void()> ended) {
    ++m_fetches;
    if (ended) ended();
}

void OfflineRemoteConfigSuite::Activate(std::function<void()> ended) {
    if (ended) ended();
}

}  // namespace Quarn::Analytics
