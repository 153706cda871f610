/*
 * Routes analytics calls to a set of provider descriptors and keeps the events they receive, so
 * that these can be inspected later or read in the log. Init builds one descriptor per requested
 * kind and gives the same objects to the inner analytics facade; later calls turn name masks into
 * bits and go through that facade, which calls the descriptors back. Events, JSON objects and
 * crash messages are stored whatever the settings say. Attribution runs beside this path with its
 * own provider, which must be initialised before a session can start.
 */
#include "debug/race/platform_test_app/TestAnalytics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace QuarnPlatform {

using Quarn::Analytics::EventParameters;

const std::vector<ProviderDescriptor>& AllProviderDescriptors() {
    // Built once on first use, so the returned reference stays valid. The order matches the enum,
    // whose values also give the mask bits.
    static const std::vector<ProviderDescriptor> all{
        ProviderDescriptor::Amplitude, ProviderDescriptor::Appsflyer, ProviderDescriptor::FirebaseAnalytics,
        ProviderDescriptor::FirebaseCrashlytics, ProviderDescriptor::Editor, ProviderDescriptor::QuarnSupport,
        ProviderDescriptor::KelvoraDataPlatform};
    return all;
}

// The name is also the settings file's stem, the value its "provider" entry must hold, the log
// prefix and a name accepted in masks, so a change here has to be made in the file too.
std::string DescriptorName(ProviderDescriptor descriptor) {
    switch (descriptor) {
        case ProviderDescriptor::Amplitude: return "AmplitudeAnalyticsProvider";
        case ProviderDescriptor::Appsflyer: return "AppsflyerAnalyticsProvider";
        case ProviderDescriptor::FirebaseAnalytics: return "FirebaseAnalyticsProvider";
        case ProviderDescriptor::FirebaseCrashlytics: return "FirebaseCrashlyticsProvider";
        case ProviderDescriptor::Editor: return "EditorAnalyticsProvider";
        case ProviderDescriptor::QuarnSupport: return "QuarnSupportAnalyticsProvider";
        case ProviderDescriptor::KelvoraDataPlatform: return "KelvoraDataPlatformProvider";
    }
    return "Unknown";
}

std::optional<Quarn::Analytics::AnalyticsProviderKind> GameProviderKind(ProviderDescriptor descriptor) {
    using Kind = Quarn::Analytics::AnalyticsProviderKind;
    switch (descriptor) {
        case ProviderDescriptor::Amplitude: return Kind::Amplitude;
        case ProviderDescriptor::Appsflyer: return Kind::Appsflyer;
        case ProviderDescriptor::FirebaseAnalytics: return Kind::FirebaseAnalytics;
        case ProviderDescriptor::FirebaseCrashlytics: return Kind::FirebaseCrashlytics;
        case ProviderDescriptor::QuarnSupport: return Kind::QuarnSupport;
        case ProviderDescriptor::KelvoraDataPlatform: return Kind::KelvoraDataPlatform;
        case ProviderDescriptor::Editor: break;
    }
    return std::nullopt;
}

namespace {

DescriptorSettings ReadSettings(const std::string& name, const std::filesystem::path& dataFolder) {
    DescriptorSettings settings;
    const std::filesystem::path file = dataFolder / "platform" / (name + ".json");
    std::ifstream in(file);
    if (!in) {
        kiln::Debug::LogError(name + ": no settings file " + file.string() + "; using the defaults");
        return settings;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(in);
        // A missing "provider" entry reads as an empty string, which is no descriptor's name, so
        // such a file is refused as well.
        if (json.value("provider", std::string()) != name) {
            kiln::Debug::LogError(name + ": " + file.string() + " names another provider; using the defaults");
            return settings;
        }
        // The current value is passed as the fallback, so an absent key keeps its default.
        settings.logEvents = json.value("logEvents", settings.logEvents);
        settings.consumesJsonObjects = json.value("consumesJsonObjects", settings.consumesJsonObjects);
        settings.maskNames = json.value("maskNames", settings.maskNames);
    } catch (const std::exception& error) {
        kiln::Debug::LogError(name + ": " + file.string() + " is malformed (" + error.what() + "); using the defaults");
    }
    return settings;
}

// The body without the facade's session fields, which differ from run to run.
EventParameters WithoutSession(const EventParameters& body) {
    // SetUserID passes a bare string, which has no keys to erase, so anything but an object goes
    // back unchanged. {"session_id": "a", "level": 3} comes back as {"level": 3}.
    if (!body.is_object()) return body;
    EventParameters copy = body;
    copy.erase("session_id");
    copy.erase("event_order");
    return copy;
}

}  // namespace

// The settings are looked up with m_name, which works because m_name is declared, and so
// initialised, before m_settings.
AnalyticsDescriptor::AnalyticsDescriptor(ProviderDescriptor kind, const std::filesystem::path& dataFolder)
    : m_kind(kind), m_name(DescriptorName(kind)), m_settings(ReadSettings(m_name, dataFolder)) {}

// Only the log line depends on logEvents; LogEvent and LogJsonObject store their data before
// calling this, with the session fields still in it.
void AnalyticsDescriptor::Write(const std::string& what, const std::string& name, const EventParameters& body) const {
    if (!m_settings.logEvents) return;
    kiln::Debug::Log("[" + m_name + "] " + what + " " + name + " " + WithoutSession(body).dump());
}

void AnalyticsDescriptor::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    events.emplace_back(eventName, parameters);
    Write("event", eventName, parameters);
}

void AnalyticsDescriptor::LogUserProperties(const EventParameters& properties) { Write("user", "properties", properties); }

void AnalyticsDescriptor::LogJsonObject(const std::string& eventName, const EventParameters& object) {
    jsonObjects.emplace_back(eventName, object);
    Write("object", eventName, object);
}

void AnalyticsDescriptor::SetUserID(const std::string& userId) { Write("user", "id", EventParameters(userId)); }

// The comparison is exact, letter case included.
bool AnalyticsDescriptor::AnswersTo(const std::string& maskName) const {
    return maskName == m_name || std::find(m_settings.maskNames.begin(), m_settings.maskNames.end(), maskName) != m_settings.maskNames.end();
}

// This has to stay an ordinary log line: the watch set up by TestAnalytics answers exception lines
// by calling this method, so writing one here would feed back into it. logEvents does not silence
// it.
void AnalyticsDescriptor::RecordCrash(const std::string& message) {
    crashReports.push_back(message);
    kiln::Debug::Log("[" + m_name + "] crash recorded: " + message);
}

void AttributionProvider::DeliverConversion(std::map<std::string, std::string> data) {
    // Stored before the event goes out, so a listener that asks the provider during the call
    // already finds the data. A second delivery replaces the first.
    m_conversion = std::move(data);
    TestAnalytics::OnConversionDataReceived.Invoke(true, *m_conversion);
}

void AttributionProvider::DeliverAttribution(std::map<std::string, std::string> data) {
    m_attribution = std::move(data);
    TestAnalytics::OnAppOpenAttribution.Invoke(true, *m_attribution);
}

TestAnalytics::TestAnalytics(kiln::EngineLog& log, std::filesystem::path dataFolder)
    : m_log(log), m_dataFolder(std::move(dataFolder)) {
    // The crash reporter hears every exception the engine log receives: a hook's failure, a
    // UI handler's, or one a caught thread wrote.
    m_crashWatch = m_log.MessageReceived.Subscribe([this](const std::string& message, const std::string&, kiln::LogType type) {
        if (type != kiln::LogType::Exception) return;
        // Looked up for each message, so it follows a repeated Init; before Init, or without that
        // provider, nothing is recorded.
        if (auto reporter = Find(ProviderDescriptor::FirebaseCrashlytics)) reporter->RecordCrash(message);
    });
}

// The watch captured this, so it must end here, or a later exception line would reach a destroyed
// object.
TestAnalytics::~TestAnalytics() { m_crashWatch.Unsubscribe(); }

// Can be called again: the earlier descriptors are dropped from the list, and any attribution
// provider is replaced or removed, so its counters start again from zero.
void TestAnalytics::Init(const Quarn::Analytics::AnalyticsConfiguration& configuration,
                         const std::vector<ProviderDescriptor>& descriptors) {
    m_configuration = configuration;
    m_descriptors.clear();
    std::vector<std::shared_ptr<Quarn::Analytics::IAnalyticsProvider>> providers;
    for (const ProviderDescriptor kind : descriptors) {
        auto descriptor = std::make_shared<AnalyticsDescriptor>(kind, m_dataFolder);
        // The same object goes into both lists, so what the facade delivers can be read through
        // Find.
        m_descriptors.push_back(descriptor);
        providers.push_back(descriptor);
    }
    m_analytics.Init(std::move(providers));
    if (configuration.Attribution != Quarn::Analytics::AttributionProviderKind::None) {
        m_attribution = std::make_unique<AttributionProvider>();
    } else {
        m_attribution.reset();
    }
    kiln::Debug::Log("QuarnAnalytics: initialised with " + std::to_string(m_descriptors.size()) + " providers [" +
                     [this] {
                         std::string names;
                         for (const auto& d : m_descriptors) names += (names.empty() ? "" : ", ") + d->Name();
                         return names;
                     }() +
                     "], attribution " + (m_attribution ? "AppsflyerAttributionProvider" : "none"));
    // Initialisation comes first because a session start is ignored until it has happened.
    if (configuration.AutoInitializeAttribution) {
        InitAttribution();
        StartAttributionSession();
    }
}

std::vector<std::string> TestAnalytics::GetActiveProviderNames() const {
    std::vector<std::string> names;
    for (const auto& descriptor : m_descriptors) names.push_back(descriptor->Name());
    return names;
}

// Gives the first descriptor of the kind, or null if Init was not given that kind.
std::shared_ptr<AnalyticsDescriptor> TestAnalytics::Find(ProviderDescriptor kind) const {
    for (const auto& descriptor : m_descriptors) {
        if (descriptor->Kind() == kind) return descriptor;
    }
    return nullptr;
}

// Takes effect once for each attribution provider; further calls, or calls without a provider, do
// nothing.
void TestAnalytics::InitAttribution() {
    if (!m_attribution || m_attribution->initialised > 0) return;
    ++m_attribution->initialised;
    kiln::Debug::Log("QuarnAnalytics: InitAttribution");
}

// Each call after initialisation counts as another session.
void TestAnalytics::StartAttributionSession() {
    if (!m_attribution || m_attribution->initialised == 0) return;
    ++m_attribution->sessionsStarted;
    kiln::Debug::Log("QuarnAnalytics: StartAttributionSession");
}

uint32_t TestAnalytics::BitsOf(const Mask& mask) const {
    if (mask.empty()) return Quarn::Analytics::IQuarnAnalytics::kAllProviders;
    uint32_t bits = 0;
    // With Amplitude (value 0) and FirebaseCrashlytics (value 3) registered, a mask naming both
    // gives 1 | 8 = 9, and an unknown name beside them adds nothing. A provider that Init did not
    // register cannot match, so a mask naming only that one ends as bit 31.
    for (const auto& descriptor : m_descriptors) {
        for (const std::string& name : mask) {
            if (descriptor->AnswersTo(name)) bits |= descriptor->MaskBit();
        }
    }
    // Names that match no provider reach none (bit 31 is no descriptor's).
    return bits != 0 ? bits : (1u << 31);
}

void TestAnalytics::Log(const std::string& name, const EventParameters& parameters, const Mask& mask) {
    m_analytics.Log(name, parameters, BitsOf(mask));
}

void TestAnalytics::Log(const std::string& name, const Mask& mask) { m_analytics.Log(name, BitsOf(mask)); }

void TestAnalytics::LogUserUpdate(const EventParameters& properties, const Mask& mask) {
    m_analytics.LogUserUpdate(properties, BitsOf(mask));
}

void TestAnalytics::LogJsonObject(const std::string& name, const EventParameters& object, const Mask& mask) {
    m_analytics.LogJsonObject(name, object, BitsOf(mask));
}

void TestAnalytics::SetUserID(const std::string& id) {
    // An empty id is passed on but does not clear the remembered one: after "a" and then "",
    // GetUserId still gives "a".
    if (!id.empty()) m_userId = id;
    m_analytics.SetUserID(id);
}

int32_t TestAnalytics::GetABTestAttributeInt(const std::string& name, int32_t fallback) const {
    return m_analytics.GetABTestAttributeInt(name, fallback);
}

float TestAnalytics::GetABTestAttributeFloat(const std::string& name, float fallback) const {
    // This local copy has to live until the parse ends, because the iterator and the character
    // pointers point into it.
    const auto data = m_analytics.ABTestData();
    const auto it = data.find(name);
    if (it == data.end()) return fallback;
    float value = 0.0f;
    const char* end = it->second.data() + it->second.size();
    const auto [ptr, ec] = std::from_chars(it->second.data(), end, value);
    // The whole text must be one finite number: "1.5" gives 1.5, while "1.5x", "+1.5", "inf" and
    // an empty value give the fallback.
    return ec == std::errc() && ptr == end && std::isfinite(value) ? value : fallback;
}

std::string TestAnalytics::GetABTestAttributeString(const std::string& name, const std::string& fallback) const {
    return m_analytics.GetABTestAttributeString(name, fallback);
}

bool TestAnalytics::GetABTestAttributeBool(const std::string& name, bool fallback) const {
    return m_analytics.GetABTestAttributeBool(name, fallback);
}

}  // namespace QuarnPlatform
