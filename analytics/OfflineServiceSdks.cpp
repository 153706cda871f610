#include "analytics/OfflineServiceSdks.h"

#include "analytics/QuarnAnalytics.h"

#include <utility>

namespace Quarn::Analytics {

void OfflineServiceCalls::Keep(std::string line, const std::string& eventName, const EventParameters& payload) {
    NamedRecordingProvider::InspectKept(m_service, eventName, payload);
    m_calls.push_back(KeptCall{LineForm::Text, "", std::move(line), EventParameters()});
    if (m_calls.size() > kKeptCalls) m_calls.pop_front();
    ++m_total;
    m_linesMade = false;
}

void OfflineServiceCalls::KeepCall(LineForm form, const char* head, std::string text, const std::string& eventName,
                                   EventParameters payload) {
    NamedRecordingProvider::InspectKept(m_service, eventName, payload);
    m_calls.push_back(KeptCall{form, head, std::move(text), std::move(payload)});
    if (m_calls.size() > kKeptCalls) m_calls.pop_front();
    ++m_total;
    m_linesMade = false;
}

namespace {
const std::string& OfflineCallValueText(const EventParameters& value) {
    static const std::string kOfflineCallNoText;
    return value.is_string() ? value.get_ref<const std::string&>() : kOfflineCallNoText;
}
}  // namespace

std::string OfflineServiceCalls::LineOf(const KeptCall& call) {
    std::string line = call.head;
    switch (call.form) {
        case LineForm::Text: line += call.text; break;
        case LineForm::OneValue:
            if (call.payload.is_object() && !call.payload.empty()) line += OfflineCallValueText(call.payload.begin().value());
            break;
        case LineForm::OneKeyValue:
            if (call.payload.is_object() && !call.payload.empty()) {
                const auto field = call.payload.begin();
                line += field.key();
                line += '=';
                line += OfflineCallValueText(field.value());
            }
            break;
        case LineForm::Dump:
            line += call.text;
            line += ' ';
            line += call.payload.dump();
            break;
        case LineForm::Fields:
            line += call.text;
            if (call.payload.is_object()) {
                for (auto field = call.payload.begin(); field != call.payload.end(); ++field) {
                    line += ' ';
                    line += field.key();
                    line += '=';
                    line += OfflineCallValueText(field.value());
                }
            }
            break;
    }
    return line;
}

const std::deque<std::string>& OfflineServiceCalls::Lines() const {
    if (!m_linesMade) {
        m_lines.clear();
        for (const KeptCall& call : m_calls) m_lines.push_back(LineOf(call));
        m_linesMade = true;
    }
    return m_lines;
}

namespace {
EventParameters OfflineOneField(const char* key, const std::string& value) {
    EventParameters payload = EventParameters::object();
    payload[key] = value;
    return payload;
}
}  // namespace

using OfflineLineForm = OfflineServiceCalls::LineForm;

void OfflineProductAnalyticsSdk::SetLogging(bool on) { calls.Keep(std::string("logging ") + (on ? "on" : "off"), "logging", {}); }
// The key is the asset's: it is not kept.
void OfflineProductAnalyticsSdk::Init(const std::string&) { calls.Keep("init", "init", {}); }
void OfflineProductAnalyticsSdk::StartSession() { calls.Keep("start session", "start session", {}); }
void OfflineProductAnalyticsSdk::EndSession() { calls.Keep("end session", "end session", {}); }
// The payload is the caller's: its JSON text (one buffer) costs less than a copy of it would.
void OfflineProductAnalyticsSdk::LogEvent(const std::string& name, const EventParameters& properties) {
    std::string line;
    line.reserve(256);
    line += "event ";
    line += name;
    line += ' ';
    line += properties.dump();
    calls.Keep(std::move(line), name, properties);
}
void OfflineProductAnalyticsSdk::SetUserProperties(const EventParameters& properties) {
    calls.Keep("user properties " + properties.dump(), "user properties", properties);
}
void OfflineProductAnalyticsSdk::LogRevenue(const std::string& productId, int32_t quantity, double price, const std::string& receipt,
                                            const std::string& signature) {
    EventParameters payload = {{"productId", productId}, {"quantity", quantity}, {"price", price}, {"receipt", receipt}, {"signature", signature}};
    calls.Keep("revenue " + productId + " x" + std::to_string(quantity) + " " + StrategyValueText(price), "revenue", payload);
}
void OfflineProductAnalyticsSdk::SetUserId(const std::string& userId) {
    calls.KeepCall(OfflineLineForm::OneValue, "user ", {}, "user", OfflineOneField("user", userId));
}

// The developer key and application id are the asset's: not kept.
void OfflineAttributionSdk::Init(const std::string&, const std::string&) { calls.Keep("init", "init", {}); }
void OfflineAttributionSdk::Start() { calls.Keep("start", "start", {}); }
void OfflineAttributionSdk::Stop() { calls.Keep("stop", "stop", {}); }
void OfflineAttributionSdk::LogInAppEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
    EventParameters payload = EventParameters::object();
    for (const auto& [key, value] : values) payload[key] = value;
    if (payload.size() == values.size()) {
        calls.KeepCall(OfflineLineForm::Fields, "event ", name, name, std::move(payload));
        return;
    }
    // A key given twice: the payload keeps its last value, the line every value given.
    std::string line = "event " + name;
    for (const auto& [key, value] : values) line += " " + key + "=" + value;
    calls.Keep(std::move(line), name, payload);
}
void OfflineAttributionSdk::SetCustomerUserId(const std::string& userId) {
    calls.KeepCall(OfflineLineForm::OneValue, "user ", {}, "user", OfflineOneField("user", userId));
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
    calls.KeepCall(OfflineLineForm::Dump, "event ", name, name, std::move(payload));
}
void OfflineAppAnalyticsSuite::SetUserProperty(const std::string& name, const std::string& value) {
    calls.KeepCall(OfflineLineForm::OneKeyValue, "property ", {}, "user property", OfflineOneField(name.c_str(), value));
}
void OfflineAppAnalyticsSuite::SetUserId(const std::string& userId) {
    calls.KeepCall(OfflineLineForm::OneValue, "user ", {}, "user", OfflineOneField("user", userId));
}

void OfflineCrashReporterSdk::Log(const std::string& line) {
    calls.KeepCall(OfflineLineForm::OneValue, "log ", {}, "log", OfflineOneField("line", line));
}
void OfflineCrashReporterSdk::RecordNonFatal(const std::string& message) {
    calls.KeepCall(OfflineLineForm::OneValue, "non-fatal ", {}, "non-fatal", OfflineOneField("message", message));
}
void OfflineCrashReporterSdk::SetCustomKey(const std::string& key, const std::string& value) {
    calls.KeepCall(OfflineLineForm::OneKeyValue, "key ", {}, "key", OfflineOneField(key.c_str(), value));
}
void OfflineCrashReporterSdk::SetUserId(const std::string& userId) {
    calls.KeepCall(OfflineLineForm::OneValue, "user ", {}, "user", OfflineOneField("user", userId));
}

void OfflineSupportBreadcrumbs::LeaveBreadcrumb(const std::string& text) {
    calls.KeepCall(OfflineLineForm::OneValue, "", {}, "breadcrumb", OfflineOneField("text", text));
}

void OfflineRemoteConfigSuite::Fetch(int32_t, std::function<void()> ended) {
    ++m_fetches;
    if (ended) ended();
}

void OfflineRemoteConfigSuite::Activate(std::function<void()> ended) {
    if (ended) ended();
}

}  // namespace Quarn::Analytics
