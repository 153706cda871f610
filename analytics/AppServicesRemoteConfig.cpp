/*
 * Fetches and activates remote values, keeps them as a dictionary and hands them to registered
 * fields, receivers and the analytics front. Control runs from Fetch through OnFetchEnded and
 * Activate to OnActivated, and each answer of the suite comes back through Continuation, so the
 * object's state changes on the main thread only. OnActivated replaces the dictionary and then
 * runs the completion, which AppServicesRemoteConfigLink sets to its own ProcessABTestData. The
 * getters and both apply methods read the suite's active values directly and do not use that
 * dictionary.
 */
#include "analytics/AppServicesRemoteConfig.h"

#include "analytics/QuarnAnalytics.h"
#include "app/core/QuarnCore.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

namespace Quarn::Analytics {

namespace app_services_remote_config_detail {

struct RegisteredField {
    ABTestAttributeName name;
    std::function<bool(const std::string&)> parseAndSet;
};

struct RegisteredReceiver {
    std::string objectName;
    std::string scriptName;
    // Not owned: the component that registers keeps the receiver alive while its entry is here.
    IABTestAttributeReceiver* receiver = nullptr;
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace app_services_remote_config_detail

namespace asrc = app_services_remote_config_detail;

// The entries behind the handles that the two Register methods return. Fields and receivers draw
// their ids from one counter, so an id is in at most one of the maps and Remove can erase it from
// both without knowing its kind.
struct AppServicesRemoteConfiguration::Registry final : base::event_detail::StateBase {
    void Remove(uint64_t id) override {
        fields.erase(id);
        receivers.erase(id);
    }
    std::map<uint64_t, asrc::RegisteredField> fields;
    std::map<uint64_t, asrc::RegisteredReceiver> receivers;
    uint64_t nextId = 1;
};

// The loop adds a part before it looks for the end, so even an empty key gives one part. Parts
// after the third are dropped: "Car.Engine.Power.Max" gives Car, Engine, Power.
ABTestAttributeName SplitAttributeName(std::string_view key) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = key.find('.', start);
        parts.emplace_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() == 1) return {parts[0], parts[0], parts[0]};
    if (parts.size() == 2) return {parts[0], parts[0], parts[1]};
    return {parts[0], parts[1], parts[2]};
}

AppServicesRemoteConfiguration::AppServicesRemoteConfiguration(std::shared_ptr<IAppServicesRemoteConfigSdk> sdk,
                                                               pitlune::MainThreadExecutor::Poster mainThread)
    : m_sdk(std::move(sdk)), m_mainThread(std::move(mainThread)), m_registry(std::make_shared<Registry>()) {}

// Steps already posted check this flag before they touch the object, so they end without effect
// after this.
AppServicesRemoteConfiguration::~AppServicesRemoteConfiguration() { *m_alive = false; }

void AppServicesRemoteConfiguration::Initialize(std::function<void()> processComplete) { m_processComplete = std::move(processComplete); }

void AppServicesRemoteConfiguration::OnSuiteStarted() { Fetch(); }

void AppServicesRemoteConfiguration::Refresh() { Fetch(); }

std::function<void()> AppServicesRemoteConfiguration::Continuation(void (AppServicesRemoteConfiguration::*step)()) {
    // Made on the main thread; the suite's thread touches only the copies it holds. The step runs
    // on the main thread, and only while this object lives (the suite may answer after a restart
    // replaced it).
    std::weak_ptr<bool> alive = m_alive;
    pitlune::MainThreadExecutor::Poster poster = m_mainThread;
    return [this, alive, poster, step] {
        auto guarded = [this, alive, step] {
            if (auto live = alive.lock(); live && *live) (this->*step)();
        };
        // Without a poster, or when it does not take the step, the step is dropped. Running it
        // here instead would change main-thread state from the suite's thread.
        if (!poster || !poster.Append(guarded)) pitlune::QuarnCore::LogWarning("RemoteConfiguration: no main thread to hand a suite answer to");
    };
}

void AppServicesRemoteConfiguration::Fetch() {
    if (m_inFlight || !m_sdk) return;
    m_inFlight = true;
    try {
        m_sdk->Fetch(0, Continuation(&AppServicesRemoteConfiguration::OnFetchEnded));
    } catch (const std::exception& e) {
        pitlune::QuarnCore::LogError(std::string("RemoteConfiguration: the fetch failed to start: ") + e.what());
        // OnFetchEnded normally clears the flag. No fetch is running here to reach it, and a flag
        // left set would turn every later Fetch away.
        m_inFlight = false;
    }
}

void AppServicesRemoteConfiguration::OnFetchEnded() {
    if (m_sdk->LastFetchStatus() == IAppServicesRemoteConfigSdk::FetchStatus::Success) {
        try {
            m_sdk->Activate(Continuation(&AppServicesRemoteConfiguration::OnActivated));
        } catch (const std::exception& e) {
            pitlune::QuarnCore::LogError(std::string("RemoteConfiguration: activation failed to start: ") + e.what());
        }
    }
    // Raised whether the fetch succeeded or not, and before the flag is cleared, so a handler that
    // calls Refresh from here starts nothing.
    Received.Invoke(m_dictionary ? &*m_dictionary : nullptr);
    m_inFlight = false;
}

void AppServicesRemoteConfiguration::OnActivated() {
    Dictionary values;
    for (auto& [key, value] : m_sdk->Values()) values[key] = value;
    // The new dictionary replaces the old one whole, so keys the suite no longer holds disappear.
    // It must be in place before the completion runs, because ProcessABTestData reads it through
    // ABTestData.
    m_dictionary = std::move(values);
    if (m_processComplete) m_processComplete();
}

// A linear search that takes the first match. An empty result can mean no suite, an unknown key or
// an empty value, and GetABTestAttributeString gives the default for all three.
std::string AppServicesRemoteConfiguration::GetGameConfigValue(const std::string& attribute) const {
    if (!m_sdk) return {};
    for (const auto& [key, value] : m_sdk->Values())
        if (key == attribute) return value;
    return {};
}

std::string AppServicesRemoteConfiguration::GetABTestAttributeString(const std::string& attribute, const std::string& defaultValue) const {
    std::string value = GetGameConfigValue(attribute);
    return value.empty() ? defaultValue : value;
}

std::string AppServicesRemoteConfiguration::GetABTestItemAttributeString(const std::string& item, const std::string& attribute,
                                                                         const std::string& defaultValue) const {
    return GetABTestAttributeString(item + "." + attribute, defaultValue);
}

base::ScopedEventHandle AppServicesRemoteConfiguration::RegisterABTestField(ABTestAttributeName name,
                                                                             std::function<bool(const std::string&)> parseAndSet) {
    const uint64_t id = m_registry->nextId++;
    m_registry->fields[id] = {std::move(name), std::move(parseAndSet)};
    return base::EventHandle(m_registry, id);
}

base::ScopedEventHandle AppServicesRemoteConfiguration::RegisterABTestReceiver(std::string objectName, std::string scriptName,
                                                                                IABTestAttributeReceiver* receiver) {
    const uint64_t id = m_registry->nextId++;
    m_registry->receivers[id] = {std::move(objectName), std::move(scriptName), receiver};
    return base::EventHandle(m_registry, id);
}

void AppServicesRemoteConfiguration::ApplyABTestAttributes(const std::string& itemName) {
    if (!m_sdk) return;
    for (const auto& [key, value] : m_sdk->Values()) {
        // A plain text prefix: "Car" takes "Car.Power" and also "Cart.Power", and an empty item
        // name takes every key.
        if (!asrc::StartsWith(key, itemName)) continue;
        const ABTestAttributeName name = SplitAttributeName(key);
        // Iterates over a copy, because SetAttribute may register or drop a handle, which would
        // change the map under the loop.
        for (const auto& [id, entry] : std::map(m_registry->receivers)) {
            // The variable name holds no dot after the split but the value may: "2.5" for Power
            // arrives as "Power.2.5", so a receiver has to split at the first dot.
            if (entry.receiver && entry.objectName == name.objectName && entry.scriptName == name.scriptName)
                entry.receiver->SetAttribute(name.variableName + "." + value);
        }
    }
}

int AppServicesRemoteConfiguration::AutoApplyABTestAttributes(const std::string& itemName) {
    if (!m_sdk) return 0;
    int set = 0;
    for (const auto& [key, value] : m_sdk->Values()) {
        if (!asrc::StartsWith(key, itemName)) continue;
        const ABTestAttributeName name = SplitAttributeName(key);
        for (const auto& [id, entry] : std::map(m_registry->fields)) {
            // All three names must match. Each field that accepts the value counts, so one key
            // with two registered fields can add 2, and a refused value adds nothing.
            if (entry.name == name && entry.parseAndSet && entry.parseAndSet(value)) ++set;
        }
    }
    return set;
}

// Eight hexadecimal digits always fit 32 bits, and the whole tail must parse, so a dash or other
// letter among them keeps the previous decision. A tail of "0000000a" is 10: at rate 5 the
// remainder is 0 and the device is sampled, at rate 4 it is 2 and the device is not.
bool DetermineEventSampling(int32_t rate, std::string_view advertisingIdentifier, bool previous) {
    if (rate < 2) return true;
    std::string_view id = asrc::TrimBlanks(advertisingIdentifier);
    if (id.size() < 8) return previous;
    std::string_view last = id.substr(id.size() - 8);
    uint32_t number = 0;
    auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), number, 16);
    if (error != std::errc() || end != last.data() + last.size()) return previous;
    return number % static_cast<uint32_t>(rate) == 0;
}

AppServicesRemoteConfigLink::AppServicesRemoteConfigLink(QuarnAnalytics& analytics, AppServicesRemoteConfiguration& config,
                                                         std::function<std::string()> advertisingIdentifier)
    : m_analytics(analytics), m_config(config), m_advertisingIdentifier(std::move(advertisingIdentifier)) {
    m_analytics.SetEventSamplingRate(m_analytics.EventSamplingRate(), AdvertisingIdentifier());
    // The configuration keeps this callback with a bare pointer to the link, so the link has to
    // live as long as activations can end.
    m_config.Initialize([this] { ProcessABTestData(); });
}

int32_t AppServicesRemoteConfigLink::EventSamplingRate() const { return m_analytics.EventSamplingRate(); }

void AppServicesRemoteConfigLink::ProcessABTestData() {
    const auto& data = m_config.ABTestData();
    if (!data) return;
    int32_t rate = m_analytics.EventSamplingRate();
    if (auto found = data->find("EventSamplingRate"); found != data->end()) {
        const std::string_view text = asrc::TrimBlanks(found->second);
        int32_t parsed = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be a number within 32 bits: " 10 " gives 10, while "10%" or an empty
        // text keeps the current rate. Zero and negative numbers become 1, which samples every
        // device.
        if (!text.empty() && error == std::errc() && end == text.data() + text.size()) rate = std::max(parsed, 1);
    }
    // The identifier is read again only for a changed rate; an equal one leaves the sampling
    // decision alone.
    if (rate != m_analytics.EventSamplingRate()) m_analytics.SetEventSamplingRate(rate, AdvertisingIdentifier());
    m_analytics.ApplyRemoteConfigValues(*data);
}

}  // namespace Quarn::Analytics
