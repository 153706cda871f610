/*
 * Answers the calls of the analytics, attribution, crash-reporting, support and
 * remote-configuration services inside the process. Most calls end as a record in a bounded
 * OfflineServiceCalls list, and their name and payload go to the inspector when one is active.
 * Records hold their parts, and Lines joins them into text when somebody reads them. The crash
 * reporter also installs signal handlers that write its kept records to standard error and then
 * hand the signal to the action they replaced. The remote-configuration calls keep no record and
 * simply report that they have ended.
 */
#include "analytics/OfflineServiceSdks.h"

#include "analytics/QuarnAnalytics.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

namespace Quarn::Analytics {

// The list holds at most kKeptCalls records and drops the oldest, while m_total goes on counting
// the dropped ones. Clearing m_linesMade makes the next Lines call rebuild its text.
void OfflineServiceCalls::Push(KeptCall call) {
    m_calls.push_back(std::move(call));
    if (m_calls.size() > kKeptCalls) m_calls.pop_front();
    ++m_total;
    m_linesMade = false;
}

// Takes a finished line, stored whole with an empty head. The payload is used only for inspection
// and is not kept, so callers for whom it is costly to build test Inspecting first.
void OfflineServiceCalls::Keep(std::string line, const std::string& eventName, const EventParameters& payload) {
    NamedRecordingProvider::InspectKept(m_service, eventName, payload);
    Push(KeptCall{LineForm::Text, "", std::move(line), {}, {}});
}

namespace {
EventParameters OfflineOneField(const char* key, const std::string& value) {
    EventParameters payload = EventParameters::object();
    payload[key] = value;
    return payload;
}
}  // namespace

// The record stores the head pointer and not its characters, so head must outlive the record;
// callers here pass string literals. The one-field JSON is built only while something inspects.
void OfflineServiceCalls::KeepValue(const char* head, const char* key, const std::string& value, const std::string& eventName) {
    if (NamedRecordingProvider::Inspecting()) NamedRecordingProvider::InspectKept(m_service, eventName, OfflineOneField(key, value));
    Push(KeptCall{LineForm::Text, head, value, {}, {}});
}

// With head "key ", key "level" and value "4", the line reads "key level=4" and the inspector gets
// an object whose field level is "4".
void OfflineServiceCalls::KeepKeyValue(const char* head, const std::string& key, const std::string& value, const std::string& eventName) {
    if (NamedRecordingProvider::Inspecting())
        NamedRecordingProvider::InspectKept(m_service, eventName, OfflineOneField(key.c_str(), value));
    Push(KeptCall{LineForm::KeyValue, head, key, value, {}});
}

EventParameters OfflineSuitePayload(const std::vector<SuiteParameter>& parameters) {
    EventParameters payload = EventParameters::object();
    for (const SuiteParameter& parameter : parameters) {
        // The visit assigns the value in its own type, so a number stays a number in the JSON. A
        // name given twice keeps its last value.
        std::visit([&](const auto& value) { payload[parameter.name] = value; }, parameter.value);
    }
    return payload;
}

// The parameters are copied into the record because their JSON text is made later, when the lines
// are read, after the caller's vector may be gone.
void OfflineServiceCalls::KeepParameters(const char* head, const std::string& name, const std::vector<SuiteParameter>& parameters) {
    if (NamedRecordingProvider::Inspecting()) NamedRecordingProvider::InspectKept(m_service, name, OfflineSuitePayload(parameters));
    Push(KeptCall{LineForm::Parameters, head, name, {}, parameters});
}

std::string OfflineServiceCalls::LineOf(const KeptCall& call) {
    std::string line = call.head;
    line += call.text;
    switch (call.form) {
        case LineForm::Text: break;
        case LineForm::KeyValue:
            line += '=';
            line += call.value;
            break;
        case LineForm::Parameters:
            line += ' ';
            line += OfflineSuitePayload(call.parameters).dump();
            break;
    }
    return line;
}

// Returns a reference to the cached text, whose contents are replaced by the first read after
// another call is kept. Copy the lines if they must outlast that.
const std::deque<std::string>& OfflineServiceCalls::Lines() const {
    if (!m_linesMade) {
        m_lines.clear();
        for (const KeptCall& call : m_calls) m_lines.push_back(LineOf(call));
        m_linesMade = true;
    }
    return m_lines;
}

namespace {

// One write may take only part of the text, so the loop goes on from where it stopped. An error or
// a zero result drops the rest, as a crash handler has nowhere to report it.
void WriteAll(int fd, const char* text, std::size_t size) noexcept {
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written <= 0) return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

void WriteText(int fd, const char* text) noexcept { WriteAll(fd, text, std::strlen(text)); }

}  // namespace

// Runs inside the signal handler, so it writes the stored parts directly and builds no strings:
// the crash may have struck inside the allocator. For the same reason a Parameters record yields
// only its head and name, without the JSON that LineOf adds.
void OfflineServiceCalls::WriteLines(int fd, const char* prefix) const noexcept {
    for (const KeptCall& call : m_calls) {
        WriteText(fd, prefix);
        WriteText(fd, call.head);
        WriteAll(fd, call.text.data(), call.text.size());
        if (call.form == LineForm::KeyValue) {
            WriteAll(fd, "=", 1);
            WriteAll(fd, call.value.data(), call.value.size());
        }
        WriteAll(fd, "\n", 1);
    }
}



// The empty braces make a null JSON value, not an empty object; calls with no data to show pass
// that as their payload.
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
    // The receipt and signature go into the inspected payload only; the kept line has the product,
    // quantity and price.
    EventParameters payload = {{"productId", productId}, {"quantity", quantity}, {"price", price}, {"receipt", receipt}, {"signature", signature}};
    calls.Keep("revenue " + productId + " x" + std::to_string(quantity) + " " + StrategyValueText(price), "revenue", payload);
}
void OfflineProductAnalyticsSdk::SetUserId(const std::string& userId) {
    calls.KeepValue("user ", "user", userId, "user");
}

// The developer key and application id are the asset's: not kept.
void OfflineAttributionSdk::Init(const std::string&, const std::string&, AttributionEventBridge&) { calls.Keep("init", "init", {}); }
void OfflineAttributionSdk::Start() { calls.Keep("start", "start", {}); }
void OfflineAttributionSdk::Stop() { calls.Keep("stop", "stop", {}); }
void OfflineAttributionSdk::LogInAppEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values) {
    // The line has every value given; the payload (a key given twice keeps its last value) is
    // made only for an inspector.
    EventParameters payload;
    // For the pairs a=1 and a=2 the line shows both, while the payload holds only a as "2".
    // Without an inspector the payload stays null.
    if (NamedRecordingProvider::Inspecting()) {
        payload = EventParameters::object();
        for (const auto& [key, value] : values) payload[key] = value;
    }
    // The exact length: 6 for "event " and 2 per pair for the space and the equals sign. "event
    // win level=12" is 6 + 3 + 2 + 5 + 2 = 18, so the line is allocated at most once.
    std::size_t size = 6 + name.size();
    for (const auto& [key, value] : values) size += 2 + key.size() + value.size();
    std::string line;
    line.reserve(size);
    line += "event ";
    line += name;
    for (const auto& [key, value] : values) {
        line += ' ';
        line += key;
        line += '=';
        line += value;
    }
    calls.Keep(std::move(line), name, payload);
}
void OfflineAttributionSdk::SetCustomerUserId(const std::string& userId) {
    calls.KeepValue("user ", "user", userId, "user");
}
void OfflineAttributionSdk::LogAdRevenue(const AttributionAdRevenue& revenue,
                                         const std::vector<std::pair<std::string, std::string>>& additional) {
    EventParameters payload;
    if (NamedRecordingProvider::Inspecting()) {
        payload = EventParameters{{"monetizationNetwork", revenue.monetizationNetwork},
                                  {"eventRevenue", revenue.eventRevenue},
                                  {"currencyIso4217Code", revenue.currencyIso4217Code}};
        // An additional key that matches one of the three fixed names replaces its value in the
        // payload; the line still shows both.
        for (const auto& [key, value] : additional) payload[key] = value;
    }
    std::string line = "ad revenue " + revenue.monetizationNetwork + " " + StrategyValueText(revenue.eventRevenue) + " " +
                       revenue.currencyIso4217Code;
    for (const auto& [key, value] : additional) line += " " + key + "=" + value;
    calls.Keep(std::move(line), "ad revenue", payload);
}

void OfflineAppAnalyticsSuite::SetVerboseLogging() { calls.Keep("verbose", "verbose", {}); }
void OfflineAppAnalyticsSuite::SetCollectionEnabled(bool on) {
    calls.Keep(std::string("collection ") + (on ? "on" : "off"), "collection", {});
}
void OfflineAppAnalyticsSuite::LogEvent(const std::string& name, const std::vector<SuiteParameter>& parameters) {
    calls.KeepParameters("event ", name, parameters);
}
void OfflineAppAnalyticsSuite::SetUserProperty(const std::string& name, const std::string& value) {
    calls.KeepKeyValue("property ", name, value, "user property");
}
void OfflineAppAnalyticsSuite::SetUserId(const std::string& userId) {
    calls.KeepValue("user ", "user", userId, "user");
}

namespace {

// The native-crash capture's process-wide state: the reporter that reports, and the actions the
// handlers replaced (each signal goes on to its own once the report is written).
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Atomic because a handler can read it at any moment, on whichever thread the signal arrives. Null
// means that no report is written.
std::atomic<const OfflineCrashReporterSdk*> g_reporting{nullptr};
// Entry i belongs to kFatalSignals[i]; the handler relies on the two arrays sharing their order.
std::array<struct sigaction, kFatalSignals.size()> g_replaced{};
std::once_flag g_installed;
// Set by the first fatal signal and never cleared, so a process writes at most one report.
volatile std::sig_atomic_t g_reportingNow = 0;

// Formats by hand because the printf family may not be called in a signal handler. Digits fill the
// buffer from its end: for 11 they land at indexes 11 and 10, and writing starts at 12 - 2 = 10.
// The do loop gives 0 its one digit.
void WriteSignalNumber(int signal) noexcept {
    char digits[12];
    std::size_t size = 0;
    unsigned value = static_cast<unsigned>(signal);
    do {
        digits[sizeof digits - 1 - size++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && size < sizeof digits);
    WriteAll(STDERR_FILENO, digits + sizeof digits - size, size);
}

void OnFatalSignal(int signal) {
    // A fault while the report is written (this handler is not blocked inside itself) skips it.
    if (g_reportingNow == 0) {
        g_reportingNow = 1;
        if (const OfflineCrashReporterSdk* reporter = g_reporting.load()) {
            WriteText(STDERR_FILENO, "crash report: signal ");
            WriteSignalNumber(signal);
            WriteAll(STDERR_FILENO, "\n", 1);
            reporter->calls.WriteLines(STDERR_FILENO, "crash report line: ");
            WriteText(STDERR_FILENO, "crash report end\n");
        }
    }
    // Reached with or without a report. The replaced action is put back before the raise,
    // otherwise the raise would enter this handler again. If that action returns, so does this
    // handler, and a faulting instruction that runs again then meets the replaced action.
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i] != signal) continue;
        ::sigaction(signal, &g_replaced[i], nullptr);
        std::raise(signal);  // delivered at once (SA_NODEFER): the replaced action runs
        return;
    }
}

}  // namespace

OfflineCrashReporterSdk::~OfflineCrashReporterSdk() {
    const OfflineCrashReporterSdk* self = this;
    // Clears the pointer only if it still names this reporter, so destroying an older one leaves a
    // newer one reporting. The local copy is needed because a failed exchange overwrites its
    // expected value. The handlers stay installed.
    g_reporting.compare_exchange_strong(self, nullptr);
}

void OfflineCrashReporterSdk::CaptureNativeCrashes() {
    // Installing twice would save OnFatalSignal itself as the replaced action, and the handler
    // would then raise into itself without end.
    std::call_once(g_installed, [] {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &action, &g_replaced[i]);
    });
    // Done on every call, so the last reporter to ask is the one that reports.
    g_reporting.store(this);
}

void OfflineCrashReporterSdk::Log(const std::string& line) {
    calls.KeepValue("log ", "line", line, "log");
}
void OfflineCrashReporterSdk::RecordNonFatal(const std::string& message) {
    calls.KeepValue("non-fatal ", "message", message, "non-fatal");
}
void OfflineCrashReporterSdk::SetCustomKey(const std::string& key, const std::string& value) {
    calls.KeepKeyValue("key ", key, value, "key");
}
void OfflineCrashReporterSdk::SetUserId(const std::string& userId) {
    calls.KeepValue("user ", "user", userId, "user");
}

void OfflineSupportBreadcrumbs::LeaveBreadcrumb(const std::string& text) {
    // The head is empty, so the kept line is the breadcrumb text itself.
    calls.KeepValue("", "text", text, "breadcrumb");
}

// The callback runs before Fetch returns, so the caller must be ready for it by the time it calls.
// The number is ignored, no values are brought in, and an empty callback is allowed.
void OfflineRemoteConfigSuite::Fetch(int32_t, std::function<void()> ended) {
    ++m_fetches;
    if (ended) ended();
}

// Ends at once in the same way, without changing any values or the fetch count.
void OfflineRemoteConfigSuite::Activate(std::function<void()> ended) {
    if (ended) ended();
}

}  // namespace Quarn::Analytics
