#include "analytics/QuarnAnalytics.h"

#include "app/core/QuarnCore.h"
#include "base/AsciiCase.h"
#include "base/Guid.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <mutex>
#include <utility>

namespace Quarn::Analytics {

namespace {

std::mutex g_inspectorMutex;
std::shared_ptr<const NamedRecordingProvider::Inspector> g_inspector;

}  // namespace

NamedRecordingProvider::Inspector NamedRecordingProvider::SetInspector(Inspector inspector) {
    auto kept = inspector ? std::make_shared<const Inspector>(std::move(inspector)) : nullptr;
    std::shared_ptr<const Inspector> replaced;
    {
        std::lock_guard lock(g_inspectorMutex);
        replaced = std::exchange(g_inspector, std::move(kept));
    }
    return replaced ? *replaced : Inspector();
}

void NamedRecordingProvider::Inspect(const std::string& eventName, const EventParameters& payload) const {
    std::shared_ptr<const Inspector> inspector;
    {
        std::lock_guard lock(g_inspectorMutex);
        inspector = g_inspector;
    }
    if (inspector) (*inspector)(Name(), eventName, payload);
}

QuarnAnalytics::QuarnAnalytics() : m_sessionId(NewSessionId()) {}

std::string QuarnAnalytics::NewSessionId() { return base::Guid::NewGuid().ToString(); }

template <typename Call>
void QuarnAnalytics::Guarded(const std::string& what, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        const std::string failure = what + ": " + e.what();
        pitlune::QuarnCore::LogError("QuarnAnalytics: a provider failed: " + failure);
        if (onProviderFailed) onProviderFailed(failure);
    }
}

void QuarnAnalytics::Init(std::vector<std::shared_ptr<IAnalyticsProvider>> providers) {
    m_sessionId = NewSessionId();
    m_providers = std::move(providers);
    for (const auto& provider : m_providers) {
        Guarded("init", [&] { provider->Init(); });
        Guarded("session id", [&] { provider->SetSessionId(m_sessionId); });
    }
    m_initialised = true;
}

std::shared_ptr<IAnalyticsProvider> QuarnAnalytics::MakeDataPlatformProvider() const {
    if (!dataPlatform || dataPlatform->asset.ProdEndpoint.empty()) return nullptr;
    try {
        auto transport = std::make_shared<pitlune::platform::HttpTransport>(pitlune::platform::HttpTransportSettings{dataPlatform->caFile});
        std::function<double()> clock = dataPlatform->clockSeconds;
        if (!clock) clock = [] { return 0.0; };
        auto strategy = std::make_shared<KelvoraDataPlatformStrategy>(std::move(transport), std::move(clock), dataPlatform->facts);
        strategy->Initialize(dataPlatform->asset);
        return strategy;
    } catch (const std::exception& e) {
        // The endpoint is not logged whole with the asset: only why it was refused.
        pitlune::QuarnCore::LogError(std::string("QuarnAnalytics: the data platform's provider is not made: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<KelvoraDataPlatformStrategy> QuarnAnalytics::DataPlatformProvider() const {
    for (const auto& provider : m_providers) {
        if (auto strategy = std::dynamic_pointer_cast<KelvoraDataPlatformStrategy>(provider)) return strategy;
    }
    return nullptr;
}

void QuarnAnalytics::Update() {
    for (const auto& provider : m_providers) Guarded("update", [&] { provider->Update(); });
}

void QuarnAnalytics::Init(const AnalyticsConfiguration& configuration) {
    m_configuration = configuration;
    std::vector<std::shared_ptr<IAnalyticsProvider>> providers;
    std::vector<AnalyticsProviderKind> kinds;
    for (const AnalyticsProviderKind kind : configuration.Providers) {
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            pitlune::QuarnCore::LogError(std::string("AddAndInitializeProvider Error adding analytics provider ") + ProviderName(kind) +
                                         ": already registered");
            continue;
        }
        kinds.push_back(kind);
        std::shared_ptr<IAnalyticsProvider> made = makeProvider ? makeProvider(kind) : nullptr;
        if (!made && kind == AnalyticsProviderKind::KelvoraDataPlatform) made = MakeDataPlatformProvider();
        providers.push_back(made ? std::move(made) : std::make_shared<NamedRecordingProvider>(kind));
    }
    Init(std::move(providers));
    if (configuration.AutoInitializeAttribution) InitAttribution();
}

void QuarnAnalytics::InitAttribution() {
    if (m_attributionInited || !m_configuration || m_configuration->Attribution == AttributionProviderKind::None) return;
    pitlune::QuarnCore::Log("QuarnAnalytics: InitAttribution");
    m_attributionInited = true;
}

void QuarnAnalytics::StartSession() {
    pitlune::QuarnCore::Log("QuarnAnalytics: StartSession");
    for (const auto& provider : m_providers) {
        Guarded("start session", [&] { provider->StartSession(); });
        const auto* named = dynamic_cast<const NamedRecordingProvider*>(provider.get());
        ProviderStarted.Invoke(named ? std::string(named->Name()) : std::string("Provider"));
    }
}

void QuarnAnalytics::Reset() {
    m_abTestData.reset();
    m_configuration.reset();
    m_providers.clear();
    m_sessionId = NewSessionId();
}

void QuarnAnalytics::Log(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask) {
    if (!m_sampledForEvents) return;
    Log(eventName, EventParameters(parameters), providerMask);
}

void QuarnAnalytics::Log(const std::string& eventName, EventParameters&& parameters, uint32_t providerMask) {
    if (!m_sampledForEvents) return;
    EventParameters& payload = parameters;
    if (payload.is_object() && !payload.empty() && !payload.contains("session_id")) {
        payload["session_id"] = m_sessionId;
        payload["event_order"] = m_eventId;
    }
    // One event for every provider: the recording providers keep it as it is, without a copy.
    const SharedEvent event = std::make_shared<const SharedEvent::element_type>(eventName, std::move(payload));
    for (const auto& provider : m_providers) {
        if (providerMask != kAllProviders && (provider->MaskBit() & providerMask) == 0) continue;
        Guarded(eventName, [&] { provider->LogSharedEvent(event); });
    }
    ++m_eventId;
}

void QuarnAnalytics::LogUserUpdate(const EventParameters& properties, uint32_t providerMask) {
    for (const auto& provider : m_providers) {
        if (providerMask != kAllProviders && (provider->MaskBit() & providerMask) == 0) continue;
        Guarded("user properties", [&] { provider->LogUserProperties(properties); });
    }
}

void QuarnAnalytics::LogJsonObject(const std::string& eventName, const EventParameters& object, uint32_t providerMask) {
    if (!m_sampledForEvents) return;
    for (const auto& provider : m_providers) {
        if (providerMask != kAllProviders && (provider->MaskBit() & providerMask) == 0) continue;
        if (!provider->ConsumesJsonObjects()) continue;
        Guarded(eventName, [&] { provider->LogJsonObject(eventName, object); });
    }
}

void QuarnAnalytics::SetUserID(const std::string& userId) {
    if (userId.empty()) return;
    m_userId = userId;
    for (const auto& provider : m_providers) Guarded("set user id", [&] { provider->SetUserID(userId); });
}

std::string QuarnAnalytics::GetABTestAttributeString(const std::string& attribute, const std::string& defaultValue) const {
    if (!m_abTestData) return defaultValue;
    const auto found = m_abTestData->find(attribute);
    return found == m_abTestData->end() || found->second.empty() ? defaultValue : found->second;
}

int32_t QuarnAnalytics::GetABTestAttributeInt(const std::string& attribute, int32_t defaultValue) const {
    const std::string text = GetABTestAttributeString(attribute, std::to_string(defaultValue));
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A remote value that is not a whole number keeps the default.
    return error == std::errc() && end == text.data() + text.size() ? value : defaultValue;
}

bool QuarnAnalytics::GetABTestAttributeBool(const std::string& attribute, bool defaultValue) const {
    const std::string text = base::AsciiLowered(GetABTestAttributeString(attribute, defaultValue ? "True" : "False"));
    if (text == "true") return true;
    if (text == "false") return false;
    return defaultValue;
}

void QuarnAnalytics::ApplyRemoteConfigValues(const std::map<std::string, std::string>& values) {
    s_onFirebaseRemoteConfigReceived.Invoke(values);
    m_abTestData = values;
    pitlune::QuarnCore::Log("[QuarnAnalytics] ProcessABTestData");
    if (m_abTestDataReceived.HasHandlers()) {
        pitlune::QuarnCore::Log("[QuarnAnalytics] ProcessABTestData : ABTestDataReceived");
        m_abTestDataReceived.Invoke();
    }
}

std::shared_ptr<NamedRecordingProvider> QuarnAnalytics::ProviderOfKind(AnalyticsProviderKind kind) const {
    for (const auto& provider : m_providers) {
        auto named = std::dynamic_pointer_cast<NamedRecordingProvider>(provider);
        if (named && named->Kind() == kind) return named;
    }
    return nullptr;
}

}  // namespace Quarn::Analytics
