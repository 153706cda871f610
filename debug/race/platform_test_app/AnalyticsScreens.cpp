/*
 * Reads the screens' controls and fields, builds JSON events from them and hands these to the
 * TestAnalytics object of the current TestPlatform. That object is looked up again at each use and
 * may be absent, in which case no event is sent. Results come back as log lines and label texts.
 * The crash triggers work in two steps: a click logs its event and notes the failure, and the next
 * Update throws it. Threads started here are kept in one list for the whole process and must be
 * joined before it ends.
 */
#include "debug/race/platform_test_app/AnalyticsScreens.h"

#include "debug/race/platform_test_app/TestPlatform.h"

#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Guid.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "debug/race/platform_test_app/UiKit.h"
#include "app/core/QuarnCore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

namespace QuarnPlatform::Testing::Analytics {

using Quarn::Analytics::EventParameters;

namespace {

constexpr const char* k_notFound = "QuarnAnalytics not found! Please ensure it's initialized.";

std::string Joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    // The separator goes in front of an item once there is text before it, so none is left at the
    // end: A and B with a comma and a space give "A, B".
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

// A missing control reads as empty text, so callers need one check for both cases.
std::string TextOf(const kiln::Ref<kiln::InputField>& field) { return field ? field->GetText() : std::string(); }

// A JSON value's text form: strings bare, everything else as written.
std::string ValueText(const EventParameters& value) {
    // dump would put quotes and escapes around a string, so strings are taken out bare. Null
    // becomes empty text, and a number such as 5 falls through to dump and gives "5".
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return value.dump();
}

std::string ProgressTypeName(KDPProgressType type) {
    switch (type) {
        case KDPProgressType::Get: return "Get";
        case KDPProgressType::Start: return "Start";
        case KDPProgressType::AddedPoints: return "AddedPoints";
        case KDPProgressType::Finish: return "Finish";
        case KDPProgressType::Claim: return "Claim";
    }
    // The switch has no default: a value that none of the names covers, which a cast or stored
    // data can produce, comes out as its number.
    return std::to_string(static_cast<int32_t>(type));
}

std::string CategoryName(KDPProgressCategoryID category) {
    switch (category) {
        case KDPProgressCategoryID::Tutorial: return "Tutorial";
        case KDPProgressCategoryID::LevelUpdate: return "LevelUpdate";
        case KDPProgressCategoryID::Quests: return "Quests";
    }
    return std::to_string(static_cast<int32_t>(category));
}

std::string SubCategoryName(KDPProgressCategorySubtypeID sub) {
    switch (sub) {
        case KDPProgressCategorySubtypeID::None: return "None";
        case KDPProgressCategorySubtypeID::SeriesUpdate: return "SeriesUpdate";
        case KDPProgressCategorySubtypeID::LeagueUpdate: return "LeagueUpdate";
        case KDPProgressCategorySubtypeID::DailyQuests: return "DailyQuests";
        case KDPProgressCategorySubtypeID::WeeklyQuests: return "WeeklyQuests";
    }
    return std::to_string(static_cast<int32_t>(sub));
}

// An absent text becomes a JSON null, so the event keeps the key and its set of fields stays the
// same. An empty text that is present stays an empty string.
EventParameters OrNull(const std::optional<std::string>& text) { return text ? EventParameters(*text) : EventParameters(nullptr); }

// Guards g_threads, which ThreadException adds to and JoinTriggerThreads empties.
std::mutex g_threadsLock;
std::vector<std::thread> g_threads;

}  // namespace

void JoinTriggerThreads() {
    std::vector<std::thread> threads;
    {
        // The list is swapped out under the lock and joined after its release, so a trigger can
        // add a thread while this call waits. A second call finds only threads added since. Every
        // std::thread must be joined before it is destroyed, as destroying a joinable one ends the
        // process.
        std::lock_guard lock(g_threadsLock);
        threads.swap(g_threads);
    }
    for (std::thread& thread : threads) thread.join();
}

// ---- LogUserProperty ------------------------------------------------------------------------

void LogUserProperty::Start() {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    kiln::GameObject* root = m_providersRoot.Get();
    kiln::GameObject* buttonTemplate = m_providerButtonTemplate.Get();
    // Without analytics, a parent or a template there is nothing to build, and the mask stays as
    // it was.
    if (analytics == nullptr || root == nullptr || buttonTemplate == nullptr) return;
    float y = 0.0f;
    for (const std::string& name : analytics->GetActiveProviderNames()) {
        kiln::GameObject& button = GetEngine().Instantiate(*buttonTemplate, root);
        button.SetName(name);
        button.SetActive(true);
        // Each button sits 30 units below the one before: the first at 0, the second at -30, the
        // third at -60. The step is taken even when a button has no RectTransform, so the places
        // do not depend on it.
        if (auto* rect = button.GetComponent<kiln::RectTransform>()) rect->SetAnchoredPosition({0, -y});
        y += 30.0f;
        kiln::Text* caption = CaptionOf(button);
        if (caption != nullptr) {
            caption->SetText(name);
            caption->SetColor({0, 1, 0, 1});
        }
        // Each provider starts inside the mask, which matches the green caption set above.
        // OnProviderClicked relies on this: its first click on a button takes the provider out.
        m_activeProviders.push_back(name);
        if (auto* clickable = button.GetComponent<kiln::Button>()) {
            kiln::Ref<LogUserProperty> self(this);
            kiln::Ref<kiln::Text> label(caption);
            // The listener can outlive this component, so it holds references and tests self at
            // the click instead of keeping a bare this. The name is captured as a copy. The label
            // may resolve to null, which OnProviderClicked allows.
            clickable->onClick.AddListener([self, name, label] {
                if (self) self->OnProviderClicked(name, label.Get());
            });
        }
    }
}

void LogUserProperty::OnProviderClicked(const std::string& name, kiln::Text* caption) {
    // The list itself is the on/off state, and a name taken back in goes to the end. With A, B and
    // C active, two clicks on A leave B, C, A.
    const auto it = std::find(m_activeProviders.begin(), m_activeProviders.end(), name);
    if (it != m_activeProviders.end()) {
        m_activeProviders.erase(it);
        if (caption != nullptr) caption->SetColor({1, 0, 0, 1});
    } else {
        m_activeProviders.push_back(name);
        if (caption != nullptr) caption->SetColor({0, 1, 0, 1});
    }
}

void LogUserProperty::SendTestAnalyticsEvent() { SendAnalyticEvent("TestEvent", {std::string("EventPropertyTest")}); }

void LogUserProperty::SendAnalyticEvent(const std::string& eventName, const std::vector<std::optional<std::string>>& items) {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    if (analytics == nullptr) return;
    // With no items the overload without parameters is used, so the event carries no parameter
    // object at all, not an empty one.
    if (items.empty()) {
        analytics->Log(eventName, m_activeProviders);
        return;
    }
    EventParameters parameters = EventParameters::object();
    // The test on i + 1 keeps the read of the value inside the list: five items give two pairs,
    // and a last key with no value is left out. A repeated key keeps its last value.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) parameters[items[i].value_or("")] = items[i + 1].value_or("");
    analytics->Log(eventName, parameters, m_activeProviders);
}

void LogUserProperty::LogUserProperties() {
    if (TestAnalytics* analytics = TestPlatform::Current().Analytics()) {
        // The nested braces make a JSON object with one member, the key being its name, and not an
        // array of two texts.
        analytics->LogUserUpdate(EventParameters{{m_userPropertyKey, m_userPropertyValue}}, m_activeProviders);
    }
}

void LogUserProperty::SetUserId() {
    if (TestAnalytics* analytics = TestPlatform::Current().Analytics()) analytics->SetUserID(TextOf(m_userId));
}

void LogUserProperty::OnLogEvent() {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    const std::string name = TextOf(m_eventName);
    // The name is checked before analytics, so an empty one is reported even when there is nothing
    // to send to.
    if (name.empty()) {
        pitlune::QuarnCore::LogError("Empty event name!");
        return;
    }
    if (analytics == nullptr) return;
    const std::string key = TextOf(m_eventPropertyKey);
    const std::string value = TextOf(m_eventPropertyValue);
    // A parameter needs both halves. With either one empty the event still goes out, but without
    // parameters.
    if (key.empty() || value.empty()) {
        analytics->Log(name, m_activeProviders);
        return;
    }
    // An object value is sent as the JSON value the text reads as, when it reads as one.
    EventParameters parameter = value;
    if (m_isValueObject && m_isValueObject->GetIsOn()) {
        // The last argument turns exceptions off: text that is no JSON gives a discarded value
        // instead of a throw, and the plain string set above is kept. With the toggle on, 12 is
        // sent as a number and abc as a string; with it off both are strings.
        const EventParameters parsed = EventParameters::parse(value, nullptr, false);
        if (!parsed.is_discarded()) parameter = parsed;
    }
    analytics->Log(name, EventParameters{{key, parameter}}, m_activeProviders);
}

void LogUserProperty::TestKDPLoginEvent() {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    if (analytics == nullptr) return;
    EventParameters event = EventParameters::object();
    event["userId"] = "testUser123";
    event["loginMethod"] = "email";
    event["platform"] = std::string(kiln::RuntimePlatformName(GetEngine().GetApplication().GetPlatform()));
    event["timestamp"] = base::DateTime::UtcNow().ToString("yyyy-MM-ddTHH:mm:ssZ");
    event["sessionId"] = analytics->GetUserId().value_or("unknown");
    analytics->Log("KDPLoginEvent", event, m_activeProviders);
    kiln::Debug::Log("KDPLoginEvent sent to providers: " + Joined(m_activeProviders, ", "));
    std::vector<std::string> entries;
    // The entries pass through ValueText so that strings appear in the log without quotes, as in
    // loginMethod=email.
    for (const auto& [k, v] : event.items()) entries.push_back(k + "=" + ValueText(v));
    kiln::Debug::Log("Event parameters: " + Joined(entries, ", "));
}

void LogUserProperty::TestKDPLoginEventWithCustomParams() {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    if (analytics == nullptr) return;
    // The defaults stand in for a missing control only; an empty text is sent as it is.
    EventParameters event = EventParameters::object();
    event["userId"] = m_userId ? m_userId->GetText() : std::string("customUser");
    event["loginMethod"] = m_eventPropertyValue ? m_eventPropertyValue->GetText() : std::string("custom");
    event["customField"] = m_eventPropertyKey ? m_eventPropertyKey->GetText() : std::string("default");
    event["testMode"] = true;
    event["version"] = GetEngine().GetApplication().GetVersion();
    analytics->Log("KDPLoginEvent", event, m_activeProviders);
    kiln::Debug::Log("KDPLoginEvent with custom params sent to providers: " + Joined(m_activeProviders, ", "));
}

// References are named one by one, so a new Ref field of this class has to be added here too. The
// mask holds plain names and needs no entry.
void LogUserProperty::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_eventName);
    remap(m_eventPropertyKey);
    remap(m_eventPropertyValue);
    remap(m_userId);
    remap(m_isValueObject);
    remap(m_providersRoot);
    remap(m_providerButtonTemplate);
}

// ---- KDP ------------------------------------------------------------------------------------

namespace {
// The fields every data-platform event carries; the IP address is absent in the test app
// (no game login reported one).
EventParameters KdpBase(const KDP& kdp, const char* eventName) {
    // A list of pairs that each begin with a text becomes a JSON object. The caller gets its own
    // copy and adds the fields of its event type to it. The ipaddr key is present with a null
    // value.
    return EventParameters{{"event_name", eventName},          {"main_level", kdp.m_mainLevel},
                           {"secondary_level", kdp.m_secondaryLevel}, {"resource_amount_1", kdp.m_currency1Amount},
                           {"resource_amount_2", kdp.m_currency2Amount}, {"ipaddr", nullptr}};
}

TestAnalytics* AnalyticsOrError() {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    // Unlike the other screens, which return silently without analytics, the data-platform senders
    // leave an error in the log. The caller must still test the result for null.
    if (analytics == nullptr) kiln::Debug::LogError(k_notFound);
    return analytics;
}
}  // namespace

void KDP::SendRegisterEvent() {
    TestAnalytics* analytics = AnalyticsOrError();
    if (analytics == nullptr) return;
    const std::string userId = analytics->GetUserId().value_or("test_user_" + base::Guid::NewGuid().ToString('D').substr(0, 8));
    EventParameters event = KdpBase(*this, "REGISTRATION");
    event["user_game_id"] = userId;
    event["registration_date"] = base::DateTime::UtcNow().ToUnixTimeMilliseconds();
    analytics->LogJsonObject("REGISTRATION", event, {});
    kiln::Debug::Log("KDP Registration event sent for user: " + userId);
}

void KDP::SendLoginEvent() {
    TestAnalytics* analytics = AnalyticsOrError();
    if (analytics == nullptr) return;
    EventParameters event = KdpBase(*this, "LOGIN");
    event["game_language_id"] = m_gameLanguageId;
    event["registration_date"] = base::DateTime::UtcNow().ToUnixTimeMilliseconds();
    event["device_id"] = m_deviceId;
    event["device_description"] = m_deviceDesc;
    event["os_version"] = m_osVersion;
    event["age_range"] = m_ageRange;
    event["is_notification_on"] = m_isNotificationOn;
    analytics->LogJsonObject("LOGIN", event, {});
    kiln::Debug::Log("KDP Login event sent with device: " + m_deviceId + ", language: " + m_gameLanguageId);
}

void KDP::SendDisconnectEvent() {
    TestAnalytics* analytics = AnalyticsOrError();
    if (analytics == nullptr) return;
    // This event has no fields of its own, so the base object is sent unchanged.
    analytics->LogJsonObject("DISCONNECT", KdpBase(*this, "DISCONNECT"), {});
    kiln::Debug::Log("KDP Disconnect event sent");
}

void KDP::SendProgressFinishedEvent() {
    TestAnalytics* analytics = AnalyticsOrError();
    if (analytics == nullptr) return;
    EventParameters event = KdpBase(*this, "PROGRESS_FINISH");
    // The three enum values travel as text holding their number, while the log line below spells
    // out their names. A change to an enum's numbers therefore changes what is sent, even if the
    // log reads the same.
    event["progress_type"] = std::to_string(static_cast<int32_t>(m_progressType));
    event["category_id"] = std::to_string(static_cast<int32_t>(m_categoryId));
    event["sub_category_id"] = std::to_string(static_cast<int32_t>(m_subCategoryId));
    event["keyid"] = OrNull(m_keyId);
    event["keyname"] = OrNull(m_keyName);
    analytics->LogJsonObject("PROGRESS_FINISH", event, {});
    kiln::Debug::Log("KDP Progress Finished event sent: " + ProgressTypeName(m_progressType) + " - " + CategoryName(m_categoryId) + "/" +
                     SubCategoryName(m_subCategoryId));
}

// ---- Attribution ----------------------------------------------------------------------------

std::string Attribution::Describe(const char* prefix, bool success, const std::map<std::string, std::string>& data) {
    // One "key: value" line follows for each entry, in key order because a std::map is walked.
    // With prefix "P: ", success and an entry a = 1, the text is "P: True. Data: " and then "a: 1"
    // on the next line. An empty map leaves the first line alone.
    std::string text = std::string(prefix) + (success ? "True" : "False") + ". Data: \n";
    for (const auto& [key, value] : data) text += key + ": " + value + "\n";
    return text;
}

void Attribution::Show(kiln::Ref<kiln::Text>& label, const char* prefix, bool success, const std::map<std::string, std::string>& data) {
    const std::string text = Describe(prefix, success, data);
    // Logged before the label is looked up, so the result can be read in the log even when the
    // label is gone.
    kiln::Debug::Log(text);
    if (kiln::Text* target = label.Get()) target->SetText(text);
}

void Attribution::Awake() {
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    AttributionProvider* provider = analytics != nullptr ? analytics->GetAttributionProvider() : nullptr;
    if (provider == nullptr) return;
    constexpr const char* conversion = "Appsflyer Conversion response successful: ";
    constexpr const char* attribution = "Appsflyer attribution response successful: ";
    // Both handlers below hold this reference and test it when the event fires, as the event may
    // come after the component is gone.
    kiln::Ref<Attribution> self(this);
    // A result that came before this screen opened is read from the provider, since waiting for
    // its event could mean waiting for good. Otherwise the handler shows it later with the success
    // flag of the event. The two results are tested separately, so one can be shown at once while
    // the other is awaited.
    if (provider->ConversionReceived()) {
        Show(m_conversionData, conversion, true, provider->GetConversionData());
    } else {
        m_conversion = TestAnalytics::OnConversionDataReceived.Subscribe([self](bool ok, const std::map<std::string, std::string>& data) {
            // The prefix is a constexpr pointer passed by value, which is why the lambda can use
            // it without a capture.
            if (self) self->Show(self->m_conversionData, conversion, ok, data);
        });
    }
    if (provider->AttributionReceived()) {
        Show(m_attributionData, attribution, true, provider->GetAttributionData());
    } else {
        m_attribution = TestAnalytics::OnAppOpenAttribution.Subscribe([self](bool ok, const std::map<std::string, std::string>& data) {
            if (self) self->Show(self->m_attributionData, attribution, ok, data);
        });
    }
}

void Attribution::OnDestroy() {
    // Awake fills a handle only when it had to wait for that result, so one or both may never have
    // been subscribed here.
    m_conversion.Unsubscribe();
    m_attribution.Unsubscribe();
}

// ---- Crashlytics ----------------------------------------------------------------------------

void Crashlytics::LogTrigger(const std::string& eventName) {
    if (TestAnalytics* analytics = TestPlatform::Current().Analytics()) analytics->Log(eventName, {k_crashReporterMaskName});
}

void Crashlytics::InvalidOperationException() {
    LogTrigger("Invalid Operation triggered from test App");
    // The click only notes the failure; Update throws it. There is room for one: a second trigger
    // before the next Update replaces the first, though both events have been logged.
    m_pending = Pending::InvalidOperation;
}

void Crashlytics::ThreadException() {
    LogTrigger("Thread Exception triggered from test App");
    // The log's address is taken on the calling thread and is all the new thread captures. It does
    // not touch this component, but the engine log must live until the thread is joined.
    kiln::EngineLog* log = &GetEngine().GetLog();
    // Held while the thread is created and stored, so JoinTriggerThreads cannot swap the list
    // halfway through.
    std::lock_guard lock(g_threadsLock);
    g_threads.emplace_back([log] {
        // The top of every thread the app starts: an error ends the thread, never the process.
        try {
            // An exception that leaves a thread's function calls std::terminate, so the throw has
            // to stay inside this try block.
            throw base::Exception("Exception on a thread :/");
        } catch (...) {
            log->WriteException(std::current_exception(), "a test app thread");
        }
    });
}

void Crashlytics::ThrowNonFatalException() {
    LogTrigger("Non-fatal triggered from test App");
    m_pending = Pending::General;
}

void Crashlytics::NullReferenceException() {
    LogTrigger("Null Reference triggered from test App");
    m_pending = Pending::NullReference;
}

void Crashlytics::AccessViolation() {
    LogTrigger("AccessViolation triggered from test App");
    // Death by a signal does not flush the C streams, so output still in their buffers would be
    // lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    // The default action, whatever handler a sanitizer installed: the process ends by the signal.
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

void Crashlytics::Update() {
    // The note is cleared before anything is thrown. Cleared after the switch, it would survive
    // the throw and the same exception would come back every frame.
    const Pending pending = std::exchange(m_pending, Pending::None);
    switch (pending) {
        case Pending::None: return;
        case Pending::InvalidOperation: throw base::InvalidOperationException("Uncaught exception created from UI.");
        case Pending::General: throw base::Exception("Test Exception");
        case Pending::NullReference: {
            kiln::GameObject* object = m_emptyReference.Get();
            // Using a null pointer in C++ raises no exception, so the failure is thrown by hand.
            // If the reference does hold an object, that object is moved to x = 1 and nothing is
            // thrown.
            if (object == nullptr) throw base::NullReferenceException();
            object->GetTransform().SetLocalPosition({1, 0, 0});
            return;
        }
    }
}

// The list is shared by the whole process, so this waits for the threads of every instance, not
// just this one.
void Crashlytics::OnDestroy() { JoinTriggerThreads(); }

// ---- RemoteConfig ---------------------------------------------------------------------------

namespace {
std::optional<int32_t> ParseInt(const std::string& text) {
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: 12 gives 12, while 12a stops early and gives nothing.
    // Empty text, a leading space or plus sign, and a value beyond 32 bits such as 3000000000 give
    // nothing as well.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(const std::string& text) {
    float value = 0.0f;
    // from_chars takes a point as the decimal sign whatever the locale: 0.5 and 1e3 are read,
    // while 0,5 stops at the comma and is refused.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string text) {
    // The text is taken by value because it is lowered in place. The unsigned char parameter
    // matters: tolower has no defined result for a negative char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::string FloatText(float value) {
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.1 gives "0.1", where std::to_string would give "0.100000". The buffer has ample room for
    // that.
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}
}  // namespace

void RemoteConfig::GetAndLogAttribute() {
    const std::string name = TextOf(m_parameterName);
    if (name.empty()) {
        kiln::Debug::LogError("Invalid parameter name.");
        return;
    }
    TestAnalytics* analytics = TestPlatform::Current().Analytics();
    if (analytics == nullptr) return;
    const std::string fallback = TextOf(m_defaultValue);
    // A missing dropdown gives -1, which matches no branch below, so nothing is read or shown.
    const int type = m_parameterType ? m_parameterType->GetValue() : -1;
    std::optional<std::string> output;
    // The numbers are positions in the dropdown, so its options must stay in the order int, float,
    // string, bool. Except for a string, the default must first parse as the chosen type. With int
    // chosen, 5 asks for the attribute with 5 as its fallback, while 5x asks for nothing.
    if (type == 0) {
        if (const auto value = ParseInt(fallback)) output = std::to_string(analytics->GetABTestAttributeInt(name, *value));
    } else if (type == 1) {
        if (const auto value = ParseFloat(fallback)) output = FloatText(analytics->GetABTestAttributeFloat(name, *value));
    } else if (type == 2) {
        output = analytics->GetABTestAttributeString(name, fallback);
    } else if (type == 3) {
        if (const auto value = ParseBool(fallback)) output = analytics->GetABTestAttributeBool(name, *value) ? "True" : "False";
    }
    // Without an output the label keeps its earlier text. An empty string result is still an
    // output and clears it.
    if (output && m_output) m_output->SetText(*output);
}

}  // namespace QuarnPlatform::Testing::Analytics
