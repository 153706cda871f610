/*
 * Adapts one set of analytics calls (sessions, events, user ids, purchases, currency) to several
 * outside SDKs and to an editor console. Each strategy holds its SDK or a way to reach it and,
 * when there is none, does without sending. Event payloads are ordered JSON; the helpers at the
 * top turn their values into text where an SDK wants text, and clean names where the suite limits
 * them. Most currency and purchase calls are built as ordinary events and pass through the same
 * strategy's LogEvent, so its checks apply to them too. Init comes before the sessions; the crash
 * reporter sends events and log lines only after OnSuiteReady, and the attribution set-up is done
 * once per process.
 */
#include "analytics/ProviderStrategies.h"

#include "analytics/AttributionConversionData.h"

#include "app/core/QuarnCore.h"
#include "base/Utf16.h"
#include "engine/Log.h"
#include "foundation/utilities/InputCategories.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace Quarn::Analytics {

namespace provider_strategies_detail {

std::string ShortestNumberText(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Kept apart from the double version on purpose of the result: 1.1f gives "1.1" here, but widened
// to double first it would give "1.100000023841858".
std::string FloatText(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CutText(std::string_view text, std::size_t limit) { return std::string(base::TruncateToUtf16Length(text, limit)); }

// Appends the value's text as StrategyValueText gives it, without a text of its own in between.
void AppendValueText(std::string& out, const nlohmann::ordered_json& value) {
    // The cases have to stay in step with StrategyValueText, so that a value reads the same
    // whichever of the two wrote it. Numbers are formatted into this stack buffer and then
    // appended.
    char buffer[64];
    switch (value.type()) {
        // Null adds nothing, and what the caller already wrote stays as it is.
        case nlohmann::ordered_json::value_t::null: return;
        case nlohmann::ordered_json::value_t::string: out += value.get_ref<const std::string&>(); return;
        case nlohmann::ordered_json::value_t::boolean: out += value.get<bool>() ? "True" : "False"; return;
        case nlohmann::ordered_json::value_t::number_integer: {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<int64_t>());
            out.append(buffer, result.ptr);
            return;
        }
        case nlohmann::ordered_json::value_t::number_unsigned: {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<uint64_t>());
            out.append(buffer, result.ptr);
            return;
        }
        case nlohmann::ordered_json::value_t::number_float: {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
            out.append(buffer, result.ptr);
            return;
        }
        // Objects, arrays and binary values go in as their JSON text.
        default: out += value.dump(); return;
    }
}

// The texts of a value dictionary, in its order (null as empty).
std::vector<std::pair<std::string, std::string>> TextEntries(const EventParameters& parameters) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Anything but an object gives an empty list, so the caller can still send the event without
    // values.
    if (!parameters.is_object()) return entries;
    entries.reserve(parameters.size());
    for (auto field = parameters.begin(); field != parameters.end(); ++field) {
        if (field.value().is_string())
            entries.emplace_back(field.key(), field.value().get_ref<const std::string&>());
        else
            entries.emplace_back(field.key(), StrategyValueText(field.value()));
    }
    return entries;
}

}  // namespace provider_strategies_detail

namespace psd = provider_strategies_detail;

// Keeps letters, digits and underscores and drops the rest without a substitute. The limit counts
// what is kept, not what is read: "level-up" with a limit of 6 gives "levelu". A name with nothing
// to keep comes back empty, and two different names can end up the same ("a-b" and "ab").
std::string CleanSuiteName(std::string_view name, std::size_t limit) {
    // A name of ASCII only (the usual one) is its own UTF-16 units, one a byte: kept as it is read.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string kept;
        kept.reserve(std::min(name.size(), limit));
        for (char c : name) {
            if (kept.size() >= limit) break;
            if (c == '_' || pitlune::InputCategories::IsLetterOrDigit(static_cast<char16_t>(c))) kept.push_back(c);
        }
        return kept;
    }
    // Other names are converted so that the limit counts UTF-16 units rather than UTF-8 bytes. An
    // accented letter such as "é" takes two bytes but counts as one.
    std::u16string units = base::ToUtf16(name);
    std::u16string kept;
    for (char16_t unit : units) {
        if (kept.size() >= limit) break;
        if (unit == u'_' || pitlune::InputCategories::IsLetterOrDigit(unit)) kept.push_back(unit);
    }
    return base::ToUtf8(kept);
}

// The common text form of a JSON value: null is empty, booleans are "True" and "False" with a
// capital, and objects or arrays are their JSON text.
std::string StrategyValueText(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::null: return {};
        case nlohmann::ordered_json::value_t::string: return value.get<std::string>();
        case nlohmann::ordered_json::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case nlohmann::ordered_json::value_t::number_integer: return std::to_string(value.get<int64_t>());
        // Unsigned numbers are read by their own type, so values above the int64_t maximum keep
        // their digits.
        case nlohmann::ordered_json::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
        case nlohmann::ordered_json::value_t::number_float: return psd::ShortestNumberText(value.get<double>());
        default: return value.dump();
    }
}

// ---- Product analytics ----

ProductAnalyticsStrategy::ProductAnalyticsStrategy(std::shared_ptr<IProductAnalyticsSdk> sdk, ProductAnalyticsSettings settings)
    : m_sdk(std::move(sdk)), m_settings(std::move(settings)) {}

void ProductAnalyticsStrategy::Verbose(const std::string& message) const {
    if (m_settings.VerboseLogging) pitlune::QuarnCore::Log("<color=#ff00ff>QuarnAnalytics[Amplitude]</color>" + message);
}

// Logging is set before the SDK starts, so that the setting already holds during its own Init.
void ProductAnalyticsStrategy::Init() {
    if (!m_sdk) {
        pitlune::QuarnCore::LogError("QuarnAnalytics[Amplitude]: ERROR no Amplitude instance exists!");
        return;
    }
    m_sdk->SetLogging(m_settings.VerboseLogging);
    m_sdk->Init(m_settings.ApiKey);
}

// Starts the SDK's session first and then logs a "StartSession" event, so that the event falls
// into the new session.
void ProductAnalyticsStrategy::StartSession() {
    Verbose("QuarnAnalytics[Amplitude] - Starting session");
    if (m_sdk) {
        m_sdk->StartSession();
        Verbose("QuarnAnalytics[Amplitude] - log event StartSession");
        m_sdk->LogEvent("StartSession", EventParameters::object());
    }
    // Set even without an SDK: the flag tells that a session was asked for, not that an SDK took
    // it.
    m_sessionStarted = true;
}

void ProductAnalyticsStrategy::EndSession() {
    Verbose("QuarnAnalytics[Amplitude] - ending session");
    if (m_sdk) m_sdk->EndSession();
    m_sessionStarted = false;
}

void ProductAnalyticsStrategy::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    if (!m_sdk) return;
    // The payload goes on as it came (no copy of it); anything else goes as an empty object.
    static const EventParameters kProductStrategyEmptyObject = EventParameters::object();
    m_sdk->LogEvent(eventName, parameters.is_object() ? parameters : kProductStrategyEmptyObject);
    // Tested here as well as in Verbose, because the payload's dump would otherwise be built for
    // each event and thrown away.
    if (m_settings.VerboseLogging) Verbose("Log event " + eventName + " params: " + parameters.dump());
}

void ProductAnalyticsStrategy::LogUserProperties(const EventParameters& properties) {
    if (m_sdk) m_sdk->SetUserProperties(properties);
}

// The id is not stored in the strategy. Without an SDK it is only reported as an error, and the
// caller has to set it again later.
void ProductAnalyticsStrategy::SetUserID(const std::string& userId) {
    pitlune::QuarnCore::Log("QuarnAnalytics Setting user id to " + userId);
    if (m_sdk)
        m_sdk->SetUserId(userId);
    else
        pitlune::QuarnCore::LogError("QuarnAnalytics[Amplitude] - can't set the user ID, as amplitude has not been created.");
}

// The amount and the bonus travel as texts, not numbers: 50 and 0.25 become "50" and "0.25". Going
// through LogEvent brings the missing-SDK test and the verbose line with it.
void ProductAnalyticsStrategy::LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus) {
    LogEvent("CurrencyGiven", EventParameters{{"GivenCurrency", currency},
                                              {"Amount", std::to_string(amount)},
                                              {"RewardType", rewardType},
                                              {"Bonus", psd::FloatText(bonus)}});
}

// Revenue is reported only for a successful purchase, while the "IAP" event goes out for every
// attempt. A failed one therefore sends a single event, with "Validated" as "no".
void ProductAnalyticsStrategy::LogPurchaseAttempt(const StrategyPurchase& purchase) {
    if (purchase.Successful && m_sdk)
        m_sdk->LogRevenue(purchase.ProductID, purchase.Quantity, purchase.ReferencePrice, purchase.Base64Receipt, purchase.Signature);
    EventParameters event = EventParameters::object();
    event["ProductId"] = purchase.ProductID;
    event["Item"] = purchase.GameItem;
    event["Quantity"] = purchase.Quantity;
    event["Price"] = purchase.ReferencePrice;
    event["CurrencyCode"] = purchase.ReferenceCurrencyCode;
    // The receipt's raw bytes go in as a JSON binary value, since they need not be valid UTF-8
    // text.
    event["Receipt"] = EventParameters::binary(purchase.TransactionReceipt);
    event["LocalCurrency"] = purchase.LocalCurrencyCode;
    event["LocalPrice"] = purchase.LocalPrice;
    // The same reference price as "Price" above; the price in the player's currency is
    // "LocalPrice".
    event["USDPrice"] = purchase.ReferencePrice;
    event["Validated"] = purchase.Successful ? "yes" : "no";
    LogEvent("IAP", event);
}

void ProductAnalyticsStrategy::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type,
                                                const std::string& name, float discount) {
    LogEvent("CurrencySpent", EventParameters{{"SpentCurrency", currency},
                                              {"Amount", std::to_string(amount)},
                                              {"ItemType", type},
                                              {"Item", name},
                                              {"Discount", psd::FloatText(discount)}});
}

// Called for both directions, but only the return from a pause is logged.
void ProductAnalyticsStrategy::ApplicationPaused(bool paused) {
    if (paused || !m_sdk) return;
    Verbose("log event ResumeSession");
    m_sdk->LogEvent("ResumeSession", EventParameters::object());
}

// ---- Install attribution ----

AttributionAnalyticsStrategy::AttributionAnalyticsStrategy(std::shared_ptr<IAttributionSdk> sdk, AttributionAnalyticsSettings settings,
                                                           AdRevenueSource adRevenue)
    : m_sdk(std::move(sdk)), m_settings(std::move(settings)), m_adRevenue(std::move(adRevenue)) {}

// The flag and the process object go together: with the flag still set, the next Init would return
// early and never create a new bridge.
void AttributionAnalyticsStrategy::ResetProcessSetUpForTests() {
    s_setUp = false;
    AttributionConversionData::Destroy();
}

void AttributionAnalyticsStrategy::Verbose(const std::string& message) const {
    // Uses the strategy's own flag rather than the setting. Init copies the setting into it, and
    // only on the pass that does the set-up.
    if (m_logging) pitlune::QuarnCore::Log("<color=#ff00ff>QuarnAnalytics[Appsflyer]</color>" + message);
}

// Asks the source for the current revenue object on each call, so a later Init can point the log
// at a new one. Without a process object or a source nothing changes.
void AttributionAnalyticsStrategy::PointAdRevenueLog() const {
    AttributionConversionData* process = AttributionConversionData::Instance();
    if (process == nullptr || !m_adRevenue) return;
    process->HearRevenueOf(m_adRevenue());
}

void AttributionAnalyticsStrategy::Init() {
    // The set-up outlives a single strategy. A later Init, also from another instance, does not
    // start the SDK again and just points the revenue log anew.
    if (s_setUp) {
        PointAdRevenueLog();
        return;
    }
    m_logging = m_settings.VerboseLogging;
    // The bridge the SDK reports to and the ad-revenue log live on for the process.
    AttributionConversionData& process = AttributionConversionData::Create(m_sdk);
    // The process object is created before this, because the SDK needs its bridge at start.
    if (m_sdk) m_sdk->Init(m_settings.DevKey, m_settings.ApplicationId, process.Bridge());
    PointAdRevenueLog();
    // Set last, so that an exception in the steps above leaves it false and a later Init tries the
    // whole set-up again.
    s_setUp = true;
}

// The flag is set with or without an SDK, as in the other strategies' sessions.
void AttributionAnalyticsStrategy::StartSession() {
    if (m_sdk) m_sdk->Start();
    m_sessionStarted = true;
    Verbose("Start Session.");
}

void AttributionAnalyticsStrategy::EndSession() {
    m_sessionStarted = false;
    if (m_sdk) m_sdk->Stop();
}

// The SDK takes pairs of texts, so every value is turned into one: 3 becomes "3", true becomes
// "True" and null an empty text. A payload that is not an object still sends the event, with no
// pairs.
void AttributionAnalyticsStrategy::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    if (m_sdk) m_sdk->LogInAppEvent(eventName, psd::TextEntries(parameters));
}

void AttributionAnalyticsStrategy::SetUserID(const std::string& userId) {
    if (m_sdk) m_sdk->SetCustomerUserId(userId);
}

// The same event name and keys as the product analytics strategy sends, so the two services can be
// compared. The values are already texts here and pass through TextEntries unchanged.
void AttributionAnalyticsStrategy::LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType,
                                                    float bonus) {
    LogEvent("CurrencyGiven", EventParameters{{"GivenCurrency", currency},
                                              {"Amount", std::to_string(amount)},
                                              {"RewardType", rewardType},
                                              {"Bonus", psd::FloatText(bonus)}});
}

void AttributionAnalyticsStrategy::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type,
                                                    const std::string& name, float discount) {
    LogEvent("CurrencySpent", EventParameters{{"SpentCurrency", currency},
                                              {"Amount", std::to_string(amount)},
                                              {"ItemType", type},
                                              {"Item", name},
                                              {"Discount", psd::FloatText(discount)}});
}

// ---- App analytics ----

AppAnalyticsStrategy::AppAnalyticsStrategy(std::shared_ptr<IAppAnalyticsSuite> suite, bool verboseLogging)
    : m_suite(std::move(suite)), m_verbose(verboseLogging) {}

// Verbose logging, if wanted, is set before collection is switched on, so that it covers the
// switch as well.
void AppAnalyticsStrategy::Init() {
    if (!m_suite) return;
    try {
        if (m_verbose) m_suite->SetVerboseLogging();
        m_suite->SetCollectionEnabled(true);
    } catch (...) {
        // The suite's start-up completion swallows its own failures; analytics stays as it is.
    }
}

// Sends at most kParameterLimit parameters, the first ones in the payload's order, with names and
// texts cut to the suite's limits. Numbers keep their type; the rest become texts. The event
// itself is sent even when no parameter is left.
void AppAnalyticsStrategy::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    if (!m_suite) return;
    std::vector<SuiteParameter> sent;
    if (parameters.is_object()) {
        sent.reserve(std::min<std::size_t>(parameters.size(), kParameterLimit));
        for (auto field = parameters.begin(); field != parameters.end(); ++field) {
            // Parameters past the limit are dropped silently, so the order in which a caller fills
            // the payload decides which ones survive.
            if (sent.size() >= kParameterLimit) break;
            const auto& value = field.value();
            SuiteParameter parameter{CleanSuiteName(field.key(), kNameLimit), {}};
            // is_number_integer is true for signed and unsigned numbers alike, hence the second
            // test inside. It also has to come before the text cases, which would turn the number
            // into a string.
            if (value.is_number_integer())
                parameter.value = value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
            else if (value.is_number_float())
                parameter.value = value.get<double>();
            else if (value.is_null())
                parameter.value = std::string("Null");
            else if (value.is_string())
                parameter.value = psd::CutText(value.get_ref<const std::string&>(), kValueLimit);
            else
                parameter.value = psd::CutText(StrategyValueText(value), kValueLimit);
            sent.push_back(std::move(parameter));
        }
    }
    // The event name follows the same rule and limit as the parameter names.
    m_suite->LogEvent(CleanSuiteName(eventName, kNameLimit), sent);
}

// Each property is set on its own call. A null one is reported and skipped, and the ones after it
// still go.
void AppAnalyticsStrategy::LogUserProperties(const EventParameters& properties) {
    if (!m_suite || !properties.is_object()) return;
    for (const auto& [key, value] : properties.items()) {
        if (value.is_null()) {
            kiln::Debug::LogError("Value of parameter with key " + key + " was null");
            continue;
        }
        // User properties have their own limits for name and value, apart from those for events.
        m_suite->SetUserProperty(CleanSuiteName(key, kUserPropertyNameLimit), psd::CutText(StrategyValueText(value), kUserPropertyValueLimit));
    }
}

void AppAnalyticsStrategy::SetUserID(const std::string& userId) {
    if (m_suite) m_suite->SetUserId(userId);
}

// Sends straight to the suite, past LogEvent: these fixed names hold only letters and underscores
// and need no cleaning. The amount goes as text, and the reward type and bonus are not sent.
void AppAnalyticsStrategy::LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string&, float) {
    if (m_suite)
        m_suite->LogEvent("earn_virtual_currency", {{"virtual_currency_name", currency}, {"value", std::to_string(amount)}});
}

// Failed attempts are not reported to this service at all. "value" and "price" carry the same
// local price as a number, while the quantity goes as text.
void AppAnalyticsStrategy::LogPurchaseAttempt(const StrategyPurchase& purchase) {
    if (!m_suite || !purchase.Successful) return;
    m_suite->LogEvent("purchase", {{"currency", purchase.LocalCurrencyCode},
                                   {"value", purchase.LocalPrice},
                                   {"price", purchase.LocalPrice},
                                   {"transaction_id", purchase.TransactionID},
                                   {"item_id", purchase.ProductID},
                                   {"item_name", purchase.GameItem},
                                   {"quantity", std::to_string(purchase.Quantity)}});
}

// The item type and the discount are not sent; the item is known by its name alone.
void AppAnalyticsStrategy::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string&, const std::string& name,
                                            float) {
    if (m_suite)
        m_suite->LogEvent("spend_virtual_currency",
                          {{"item_name", name}, {"virtual_currency_name", currency}, {"value", std::to_string(amount)}});
}

// ---- Crash reporter ----

CrashReporterStrategy::CrashReporterStrategy(std::shared_ptr<ICrashReporterSdk> sdk, CrashReporterSettings settings)
    : m_sdk(std::move(sdk)), m_settings(settings) {}

// Nothing to start yet: reporting waits for OnSuiteReady.
void CrashReporterStrategy::Init() {}

// m_ready is true only with an SDK present. OnLogMessage and LogEvent rely on this and use m_sdk
// without a test of their own once m_ready holds.
void CrashReporterStrategy::OnSuiteReady() { m_ready = m_sdk != nullptr; }

void CrashReporterStrategy::AttachLog(kiln::EngineLog* log) {
    // Dropping the old subscription first keeps a second call from recording each message twice.
    // It also makes a null log the way to detach.
    m_logHandle.Unsubscribe();
    if (!log) return;
    // The callback holds a plain pointer to this strategy, so the subscription has to end before
    // the strategy does. The second text of the message is not used.
    m_logHandle = log->MessageReceived.Subscribe(
        [this](const std::string& message, const std::string&, kiln::LogType type) { OnLogMessage(message, type); });
}

// Takes the same road as a logged exception, so CaptureExceptions and the ready test decide here
// too.
void CrashReporterStrategy::OnUnhandledException(const std::string& message) { OnLogMessage(message, kiln::LogType::Exception); }

// Works in two passes over the type: the first asks the settings whether the message is wanted,
// the second sends it. The hand-over between them therefore runs only for messages that will
// really be recorded.
void CrashReporterStrategy::OnLogMessage(const std::string& message, kiln::LogType type) {
    if (!m_ready) return;
    // Starts as false, so a type not listed below is not recorded.
    bool records = false;
    switch (type) {
        case kiln::LogType::Error: records = m_settings.CaptureErrorLogs; break;
        case kiln::LogType::Assert: records = m_settings.CaptureAsserts; break;
        case kiln::LogType::Warning: records = m_settings.CaptureWarningLogs; break;
        case kiln::LogType::Log: records = m_settings.CaptureDebugLogs; break;
        case kiln::LogType::Exception: records = m_settings.CaptureExceptions; break;
    }
    if (!records) return;
    // The events logged before this line or report reach the reporter first.
    if (m_handOver) m_handOver();
    switch (type) {
        case kiln::LogType::Error: m_sdk->Log("Error: " + message); break;
        case kiln::LogType::Assert: m_sdk->Log("Assert: " + message); break;
        case kiln::LogType::Warning: m_sdk->Log("Warning: " + message); break;
        case kiln::LogType::Log: m_sdk->Log("Log: " + message); break;
        // An exception becomes a report of its own, with its message as it came; the other types
        // are lines in the reporter's log with their type in front.
        case kiln::LogType::Exception: m_sdk->RecordNonFatal(message); break;
    }
}

// Writes the event twice: as one log line and as one custom key per value. "LevelEnd" with level 3
// and win true gives the line "Analytics Event: LevelEnd -> level: 3, win: True" and then the keys
// level = "3" and win = "True". An event without parameters gives just a short line and sets no
// keys.
void CrashReporterStrategy::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    if (!m_ready || !m_settings.CaptureAnalyticsEvents) return;
    if (!parameters.is_object() || parameters.empty()) {
        m_sdk->Log("Analytics Event Push: " + eventName + " -> null");
        return;
    }
    // One buffer for the line; each key's value text is the payload's own string or one reused buffer.
    std::string line;
    // A rough guess at the length to save reallocations; a longer line still grows as needed.
    line.reserve(64 + eventName.size() + 32 * parameters.size());
    line += "Analytics Event: ";
    line += eventName;
    line += " -> ";
    bool first = true;
    for (auto field = parameters.begin(); field != parameters.end(); ++field) {
        if (!first) line += ", ";
        first = false;
        line += field.key();
        line += ": ";
        psd::AppendValueText(line, field.value());
    }
    m_sdk->Log(line);
    std::string text;
    for (auto field = parameters.begin(); field != parameters.end(); ++field) {
        const auto& value = field.value();
        // A null value sets no key and gives a warning, though the line above does show its name
        // with nothing after the colon.
        if (value.is_null()) {
            kiln::Debug::LogWarning("Crashlytics::Log - value null for key " + field.key());
        } else if (value.is_string()) {
            m_sdk->SetCustomKey(field.key(), value.get_ref<const std::string&>());
        } else {
            // AppendValueText only appends, so the buffer has to be emptied for each value; its
            // memory is kept and used again.
            text.clear();
            psd::AppendValueText(text, value);
            m_sdk->SetCustomKey(field.key(), text);
        }
    }
}

// Needs only the SDK and not m_ready, so an id that arrives before OnSuiteReady is passed on. An
// empty id is ignored and leaves the earlier one in place.
void CrashReporterStrategy::SetUserID(const std::string& userId) {
    if (m_sdk && !userId.empty()) m_sdk->SetUserId(userId);
}

// Uses the app analytics strategy's event name and keys, but goes through LogEvent, so the ready
// test and CaptureAnalyticsEvents apply.
void CrashReporterStrategy::LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string&, float) {
    LogEvent("earn_virtual_currency", EventParameters{{"virtual_currency_name", currency}, {"value", std::to_string(amount)}});
}

void CrashReporterStrategy::LogPurchaseAttempt(const StrategyPurchase& purchase) {
    if (!purchase.Successful) return;
    // Formatted once, as both "value" and "price" carry it; here the price is a text, not a
    // number.
    const std::string price = psd::ShortestNumberText(purchase.LocalPrice);
    LogEvent("purchase", EventParameters{{"currency", purchase.LocalCurrencyCode},
                                         {"value", price},
                                         {"price", price},
                                         {"transaction_id", purchase.TransactionID},
                                         {"item_id", purchase.ProductID},
                                         {"item_name", purchase.GameItem},
                                         {"quantity", std::to_string(purchase.Quantity)}});
}

// As with currency given, it passes through LogEvent and ends up as a log line and three custom
// keys.
void CrashReporterStrategy::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string&, const std::string& name,
                                             float) {
    LogEvent("spend_virtual_currency",
             EventParameters{{"item_name", name}, {"virtual_currency_name", currency}, {"value", std::to_string(amount)}});
}

// ---- Support breadcrumbs ----

SupportBreadcrumbStrategy::SupportBreadcrumbStrategy(std::function<ISupportBreadcrumbs*()> support) : m_support(std::move(support)) {}

// Asks for the support SDK each time instead of keeping it, so one that appears later is used from
// then on. Without a source, or while it gives null, the breadcrumb is dropped.
void SupportBreadcrumbStrategy::Breadcrumb(const std::string& text) const {
    if (ISupportBreadcrumbs* sdk = m_support ? m_support() : nullptr) sdk->LeaveBreadcrumb(text);
}

// Only the name is left as a breadcrumb; the parameters are not passed on.
void SupportBreadcrumbStrategy::LogEvent(const std::string& eventName, const EventParameters&) { Breadcrumb(eventName); }

void SupportBreadcrumbStrategy::LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string&, float) {
    // Currency and amount stand side by side with no separator: 50 of "gold" reads
    // "CurrencyGiven.gold50".
    Breadcrumb("CurrencyGiven." + currency + std::to_string(amount));
}

// Left for every attempt, failed ones included, as the purchase's success is not looked at.
void SupportBreadcrumbStrategy::LogPurchaseAttempt(const StrategyPurchase& purchase) { Breadcrumb("IAP." + purchase.ProductID); }

void SupportBreadcrumbStrategy::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string&, const std::string& name,
                                                 float) {
    // For example "Spent 50 gold on hat".
    Breadcrumb("Spent " + std::to_string(amount) + " " + currency + " on " + name);
}

// ---- The editor's console ----

namespace {
// A float as its shortest text that reads back as the same float ("0.25", "1.1", "3").
std::string EditorConsoleFloatText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
}  // namespace

// All of this strategy's output passes through here, so m_logging alone silences it. Callers build
// their text before the flag is tested.
void EditorConsoleStrategy::Write(const std::string& message) const {
    if (m_logging) pitlune::QuarnCore::Log("<color=#ff00ff>QuarnAnalytics[EditorAnalytics]</color> " + message);
}

void EditorConsoleStrategy::Init() {
    Write("Initialize");  // logging is still off here
    // Without settings, as when the picked asset is of another class, the console stays silent.
    m_logging = m_settings.has_value() && m_settings->LogEventsToConsole;
}

void EditorConsoleStrategy::StartSession() {
    m_sessionStarted = true;
    Write("StartSession");
}

// The line is written first and the flag cleared after it, the reverse of StartSession.
void EditorConsoleStrategy::EndSession() {
    Write("EndSession");
    m_sessionStarted = false;
}

// Writes one message with a line per entry, each indented by a tab: "level" with 3 gives "level =>
// 3". A payload that is not an object leaves just the heading line.
void EditorConsoleStrategy::WriteEntries(const std::string& eventName, const EventParameters& parameters) const {
    std::string message = "Analytics Event: " + eventName + "\n";
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items()) message += "\t" + key + " => " + StrategyValueText(value) + "\n";
    }
    Write(message);
}

void EditorConsoleStrategy::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    // Events without parameters get a one-line form instead of a heading with nothing under it.
    if (!parameters.is_object() || parameters.empty()) {
        Write("Analytics event: (" + eventName + ")");
        return;
    }
    WriteEntries(eventName, parameters);
}

// Borrows the event layout, so the heading reads "Analytics Event: User Properties Updated".
void EditorConsoleStrategy::LogUserProperties(const EventParameters& properties) { WriteEntries("User Properties Updated", properties); }

void EditorConsoleStrategy::LogJsonObject(const std::string& eventName, const EventParameters& object) {
    // The whole object goes on one line as compact JSON, unlike LogEvent's line per entry.
    Write("Log (" + eventName + ") => (" + object.dump() + ")");
}

void EditorConsoleStrategy::SetUserID(const std::string& userId) { Write("SetUserId (" + userId + ")"); }

void EditorConsoleStrategy::LogCurrencyGiven(const std::string&, int64_t amount, const std::string& rewardType, float bonus) {
    Write("CurrencyGiven. Amount: " + std::to_string(amount) + ", RewardType: " + rewardType + ", Bonus: " + EditorConsoleFloatText(bonus));
}

void EditorConsoleStrategy::LogPurchaseAttempt(const StrategyPurchase& purchase) {
    // The price is a number that turns into a JSON value for this call, so it is written in the
    // same shortest form as event values.
    Write("PurchaseAttempt id: " + purchase.ProductID + ", IAP " + purchase.GameItem + ", price : " + StrategyValueText(purchase.LocalPrice));
}

void EditorConsoleStrategy::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                                             float discount) {
    Write("LogCurrencySpent Spent: " + currency + ", Amount: " + std::to_string(amount) + ", Type: " + type + ", Name: " + name +
          ", Discount: " + EditorConsoleFloatText(discount) + ")");
}

// Like EnableNoTracking below, it only writes the request to the console and changes no state.
void EditorConsoleStrategy::EnableAgeRestrictions(bool enable) { Write(std::string("EnableAgeRestrictions(") + (enable ? "True" : "False") + ")"); }

void EditorConsoleStrategy::EnableNoTracking(bool enable) { Write(std::string("EnableNoTracking(") + (enable ? "True" : "False") + ")"); }

}  // namespace Quarn::Analytics
