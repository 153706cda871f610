/*
 * Fans game events out to the registered providers, stamping payloads with a session id and a
 * running event number. The Log forms lead to Route, which sends an event at once to the providers
 * that take it now and queues it for those that may wait; LogBuiltLater postpones even the making
 * of the payload. DeliverWaitingEvents works through both queues step by step, while calls that
 * must not overtake events, such as a new user id or a session end, empty them first. Events reach
 * providers through Guarded, so one that throws a standard exception does not keep the event from
 * the rest.
 */
#include "analytics/QuarnAnalytics.h"

#include "analytics/ProviderAssets.h"
#include "app/core/QuarnCore.h"
#include "base/AsciiCase.h"
#include "base/Guid.h"
#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <exception>
#include <mutex>
#include <utility>

namespace Quarn::Analytics {

namespace {

// Held only to copy or swap the pointer, not while an inspector runs, so an inspector may itself
// call SetInspector without a deadlock.
std::mutex g_inspectorMutex;
// Shared, so that an inspector still running on one thread stays alive when another thread
// replaces it.
std::shared_ptr<const NamedRecordingProvider::Inspector> g_inspector;
// Set with g_inspector, under its lock; read without one.
std::atomic<bool> g_quarnInspectorIsSet{false};

}  // namespace

// Hands back the replaced inspector so that the caller can chain to it or restore it later. An
// empty inspector switches inspection off.
NamedRecordingProvider::Inspector NamedRecordingProvider::SetInspector(Inspector inspector) {
    auto kept = inspector ? std::make_shared<const Inspector>(std::move(inspector)) : nullptr;
    // Declared outside the locked block: the last reference to the old inspector, and whatever its
    // captures destroy, is released after the mutex is free.
    std::shared_ptr<const Inspector> replaced;
    {
        std::lock_guard lock(g_inspectorMutex);
        replaced = std::exchange(g_inspector, std::move(kept));
        g_quarnInspectorIsSet.store(g_inspector != nullptr, std::memory_order_release);
    }
    return replaced ? *replaced : Inspector();
}

void NamedRecordingProvider::Inspect(const std::string& eventName, const EventParameters& payload) const {
    InspectKept(Name(), eventName, payload);
}

bool NamedRecordingProvider::Inspecting() { return g_quarnInspectorIsSet.load(std::memory_order_acquire); }

// With no inspector set this costs one atomic load and no lock. The flag may change between that
// check and the lock, so the copied pointer is tested again before the call.
void NamedRecordingProvider::InspectKept(const char* provider, const std::string& eventName, const EventParameters& payload) {
    if (!Inspecting()) return;
    std::shared_ptr<const Inspector> inspector;
    {
        std::lock_guard lock(g_inspectorMutex);
        inspector = g_inspector;
    }
    if (inspector) (*inspector)(provider, eventName, payload);
}

// Shared by the object and the inspector it installs. A call still under way on another thread
// when the object is destroyed therefore keeps its storage. passOn is the inspector that was set
// before, so that nested recorders all hear an event.
struct InspectedProviderEvents::Kept {
    std::string provider;
    NamedRecordingProvider::Inspector passOn;
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, EventParameters>> events;
};

InspectedProviderEvents::InspectedProviderEvents(std::string provider) : m_kept(std::make_shared<Kept>()) {
    m_kept->provider = std::move(provider);
    // The replaced inspector is read only after it is set below: the first call may come at once.
    std::lock_guard lock(m_kept->mutex);
    // The lambda captures m_kept and not this, so it does not depend on the object's lifetime. The
    // constructor holds the kept mutex while SetInspector takes the global one; that cannot
    // deadlock, because InspectKept releases the global mutex before it calls an inspector.
    m_replaced = NamedRecordingProvider::SetInspector([kept = m_kept](const char* name, const std::string& eventName, const EventParameters& payload) {
        NamedRecordingProvider::Inspector passOn;
        {
            std::lock_guard keptLock(kept->mutex);
            if (kept->provider == name) kept->events.emplace_back(eventName, payload);
            passOn = kept->passOn;
        }
        // Called after the lock is released, so an earlier inspector may read Events() of this
        // recorder without locking the same mutex twice.
        if (passOn) passOn(name, eventName, payload);
    });
    m_kept->passOn = m_replaced;
}

// Puts back what was set before, so nested recorders must end in reverse order of their creation.
// If A is made before B but ends first, B's end would install A's inspector again.
InspectedProviderEvents::~InspectedProviderEvents() { NamedRecordingProvider::SetInspector(m_replaced); }

std::vector<std::pair<std::string, EventParameters>> InspectedProviderEvents::Events() const {
    std::lock_guard lock(m_kept->mutex);
    return m_kept->events;
}

// A kind without a descriptor gives an empty text, not null.
const char* ProviderRegistrationName(AnalyticsProviderKind kind) {
    for (const ProviderDescriptor& descriptor : AllProviderDescriptors())
        if (descriptor.kind == kind) return descriptor.providerName.c_str();
    return "";
}

QuarnAnalytics::QuarnAnalytics() : m_sessionId(NewSessionId()) {}

// The members still exist while this body runs, so the queued events can reach their providers.
QuarnAnalytics::~QuarnAnalytics() { DeliverAllWaitingEvents(); }

std::string QuarnAnalytics::NewSessionId() { return base::Guid::NewGuid().ToString(); }

// A std::exception from the call is logged and passed to onProviderFailed, and the caller's loop
// goes on with its next provider. The text in what only labels the failure.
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

// Keeps m_providers and m_registrationNames in step: the name at an index belongs to the provider
// at that index, which Chooses relies on. A null provider is ignored. A non-empty name must be
// unique, while an empty one may repeat.
void QuarnAnalytics::Register(std::string name, std::shared_ptr<IAnalyticsProvider> provider) {
    if (!provider) return;
    if (!name.empty() && std::find(m_registrationNames.begin(), m_registrationNames.end(), name) != m_registrationNames.end()) {
        pitlune::QuarnCore::LogError("AddAndInitializeProvider Error adding analytics provider " + name + ": already registered");
        return;
    }
    // A provider whose Init throws is still registered below, since Guarded swallows the failure.
    Guarded("init", [&] { provider->Init(); });
    Guarded("session id", [&] { provider->SetSessionId(m_sessionId); });
    // A provider may outlive the front and ask for its waiting events then. The weak pointer no
    // longer locks once the front's m_generation is gone, so this is not touched. During a
    // hand-over the request is ignored; otherwise later events would be delivered inside the call
    // that is still taking the current one.
    provider->SetWaitingEventsHandOver([this, alive = std::weak_ptr<int>(m_generation)] {
        if (alive.lock() && m_handingOver == 0) DeliverAllWaitingEvents();
    });
    m_providers.push_back(std::move(provider));
    m_registrationNames.push_back(std::move(name));
}

// The order matters. The waiting events refer to providers by their index in the old list, so they
// must go out before it is cleared, and the new session id must exist before Register passes it
// on. The event number is not reset here and runs on.
void QuarnAnalytics::InitNamed(std::vector<std::pair<std::string, std::shared_ptr<IAnalyticsProvider>>> providers) {
    DeliverAllWaitingEvents();  // the old providers' events, before they go
    m_sessionId = NewSessionId();
    m_providers.clear();
    m_registrationNames.clear();
    for (auto& [name, provider] : providers) Register(std::move(name), std::move(provider));
    m_initialised = true;
}

// Finds a registration name for each provider: the descriptor with the same mask bit comes first,
// then the name a strategy gives itself. A provider with neither gets an empty name. Null entries
// are passed along, and Register drops them.
void QuarnAnalytics::Init(std::vector<std::shared_ptr<IAnalyticsProvider>> providers) {
    std::vector<std::pair<std::string, std::shared_ptr<IAnalyticsProvider>>> named;
    named.reserve(providers.size());
    for (auto& provider : providers) {
        std::string name;
        if (provider) {
            for (const ProviderDescriptor& descriptor : AllProviderDescriptors()) {
                if (descriptor.kind && ProviderMaskBit(*descriptor.kind) == provider->MaskBit()) name = descriptor.providerName;
            }
            if (const auto* strategy = dynamic_cast<const IAnalyticsStrategy*>(provider.get()); name.empty() && strategy != nullptr)
                name = strategy->GetProviderName();
        }
        named.emplace_back(std::move(name), std::move(provider));
    }
    InitNamed(std::move(named));
}

// A name list, when there is one, decides alone and the bits are not looked at; an empty list
// means every provider. With bits, kAllProviders is tested first so that it also reaches a
// provider whose MaskBit is 0. Otherwise one shared bit is enough: a mask of 0b0110 chooses a
// provider with bit 0b0100.
bool QuarnAnalytics::Chooses(std::size_t index, const MaskView& mask) const {
    if (mask.names != nullptr) {
        return mask.names->empty() ||
               std::find(mask.names->begin(), mask.names->end(), m_registrationNames[index]) != mask.names->end();
    }
    return mask.bits == kAllProviders || (m_providers[index]->MaskBit() & mask.bits) != 0;
}

// Only warns. The caller goes on as usual, and an event routed this early still uses up a number.
void QuarnAnalytics::WarnBeforeInit(const std::string& what) const {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event " + what + " before calling Init()");
}

// These are the names the providers give themselves and need not equal the registration names that
// Chooses compares. The first matching type wins, and an unknown type is listed as "Provider", so
// the result has one entry for each registered provider, in the same order.
std::vector<std::string> QuarnAnalytics::GetActiveProviderNames() const {
    std::vector<std::string> names;
    names.reserve(m_providers.size());
    for (const auto& provider : m_providers) {
        if (const auto* strategy = dynamic_cast<const IAnalyticsStrategy*>(provider.get())) {
            names.push_back(strategy->GetProviderName());
        } else if (const auto* named = dynamic_cast<const NamedRecordingProvider*>(provider.get())) {
            names.emplace_back(named->Name());
        } else if (dynamic_cast<const KelvoraDataPlatformStrategy*>(provider.get()) != nullptr) {
            names.emplace_back(KelvoraDataPlatformStrategy::kProviderName);
        } else {
            names.emplace_back("Provider");
        }
    }
    return names;
}

void QuarnAnalytics::SetEventSamplingRate(int32_t rate, std::string_view advertisingIdentifier) {
    // A rate of 0 or below is taken as 1.
    m_eventSamplingRate = std::max(rate, 1);
    m_sampledForEvents = DetermineEventSampling(m_eventSamplingRate, advertisingIdentifier, m_sampledForEvents);
}

void QuarnAnalytics::StartRemoteConfiguration() {
    // An earlier link ends before the new one is constructed, so the two do not exist side by
    // side. The configuration object itself is made once and used again until Reset replaces it.
    m_remoteLink.reset();
    if (!m_remoteConfiguration && makeRemoteConfiguration) m_remoteConfiguration = makeRemoteConfiguration();
    if (!m_remoteConfiguration) {
        // Without one the sampling is still decided with the current rate.
        SetEventSamplingRate(m_eventSamplingRate, advertisingIdentifier ? advertisingIdentifier() : std::string());
        return;
    }
    m_remoteLink = std::make_unique<AppServicesRemoteConfigLink>(*this, *m_remoteConfiguration, advertisingIdentifier);
}

// Waiting events go out first, so that providers have them before the crash reporters are told
// that the suite is ready. The remote configuration is told last, and only while a link exists to
// receive its values.
void QuarnAnalytics::OnRemoteSuiteStarted() {
    DeliverAllWaitingEvents();
    for (const auto& provider : m_providers) {
        if (auto* reporter = dynamic_cast<CrashReporterStrategy*>(provider.get())) Guarded("suite ready", [&] { reporter->OnSuiteReady(); });
    }
    if (m_remoteLink && m_remoteConfiguration) m_remoteConfiguration->OnSuiteStarted();
}

// Gives null when there are no settings, when the endpoint is empty, or when making or
// initialising the strategy throws. Init then chooses a recording provider in its place.
std::shared_ptr<IAnalyticsProvider> QuarnAnalytics::MakeDataPlatformProvider() const {
    if (!dataPlatform || dataPlatform->asset.ProdEndpoint.empty()) return nullptr;
    try {
        auto transport = std::make_shared<pitlune::platform::HttpTransport>(pitlune::platform::HttpTransportSettings{dataPlatform->caFile});
        std::function<double()> clock = dataPlatform->clockSeconds;
        // Without a clock from the settings the strategy's time stands at 0.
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

// The result shares ownership, so it stays usable after the front has let go of its providers.
std::shared_ptr<KelvoraDataPlatformStrategy> QuarnAnalytics::DataPlatformProvider() const {
    for (const auto& provider : m_providers) {
        if (auto strategy = std::dynamic_pointer_cast<KelvoraDataPlatformStrategy>(provider)) return strategy;
    }
    return nullptr;
}

// Does not touch the event queues; those move on with DeliverWaitingEvents, which is a call of its
// own.
void QuarnAnalytics::Update() {
    for (const auto& provider : m_providers) Guarded("update", [&] { provider->Update(); });
}

void QuarnAnalytics::Init(const AnalyticsConfiguration& configuration) {
    m_configuration = configuration;
    // Comes before the providers are made, so that without a remote configuration the event
    // sampling is already decided when they are registered.
    StartRemoteConfiguration();
    std::vector<std::shared_ptr<IAnalyticsProvider>> providers;
    std::vector<AnalyticsProviderKind> kinds;
    for (const AnalyticsProviderKind kind : configuration.Providers) {
        // The first mention of a kind counts: a list of A, B, A registers A and B and logs an
        // error for the second A.
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            pitlune::QuarnCore::LogError(std::string("AddAndInitializeProvider Error adding analytics provider ") + ProviderName(kind) +
                                         ": already registered");
            continue;
        }
        kinds.push_back(kind);
        // The caller's factory is asked first, then the built-in data platform provider for its
        // own kind. Whatever is still missing becomes a recording provider, so each distinct kind
        // in the configuration ends up with one entry.
        std::shared_ptr<IAnalyticsProvider> made = makeProvider ? makeProvider(kind) : nullptr;
        if (!made && kind == AnalyticsProviderKind::KelvoraDataPlatform) {
            made = MakeDataPlatformProvider();
            if (!made && dataPlatformDropsWithoutEndpoint) {
                pitlune::QuarnCore::Log("QuarnAnalytics: no data platform endpoint; its events are counted and dropped");
                made = std::make_shared<NamedRecordingProvider>(kind, NamedRecordingProvider::Keeping::Drop);
            }
        }
        providers.push_back(made ? std::move(made) : std::make_shared<NamedRecordingProvider>(kind));
    }
    Init(std::move(providers));
    // Needs the new provider list in place, because it asks those providers for their data
    // processors and replays stored consent to them.
    AttachPrivacyConsent();
    if (configuration.AutoInitializeAttribution) InitAttribution();
    if (awaitSuiteStart) {
        // The suite may start long after this call. The weak pointer guards against a front that
        // is gone, and the number against one that was reset: if the callback was made at
        // generation 3 and Reset has raised it to 4, the late start is ignored.
        awaitSuiteStart([this, generation = std::weak_ptr<int>(m_generation), at = *m_generation] {
            const auto current = generation.lock();
            if (current && *current == at) OnRemoteSuiteStarted();
        });
    }
}

// Does nothing before a configuration is stored or when that names no attribution provider. The
// flag makes a second call return early, so this may be called by hand as well as through
// AutoInitializeAttribution.
void QuarnAnalytics::InitAttribution() {
    if (m_attributionInited || !m_configuration || m_configuration->Attribution == AttributionProviderKind::None) return;
    pitlune::QuarnCore::Log("QuarnAnalytics: InitAttribution");
    m_attributionInited = true;
}

void QuarnAnalytics::StartSession() {
    DeliverAllWaitingEvents();
    pitlune::QuarnCore::Log("QuarnAnalytics: StartSession");
    for (const auto& provider : m_providers) {
        Guarded("start session", [&] { provider->StartSession(); });
    }
    // Listeners are told after every provider has had its call, and also about one whose
    // StartSession threw, since Guarded does not report the failure back here.
    for (const std::string& name : GetActiveProviderNames()) ProviderStarted.Invoke(name);
}

// Empties the queues first, so the call does not overtake events logged before it. Providers that
// are chosen but are not an IAnalyticsStrategy are passed over silently. These calls take no event
// number.
template <typename Call>
void QuarnAnalytics::ToStrategies(const MaskView& mask, const std::string& what, Call&& call) {
    DeliverAllWaitingEvents();
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        if (!Chooses(i, mask)) continue;
        if (auto* strategy = dynamic_cast<IAnalyticsStrategy*>(m_providers[i].get())) Guarded(what, [&] { call(*strategy); });
    }
}

void QuarnAnalytics::EndSession() {
    ToStrategies(MaskView{}, "end session", [](IAnalyticsStrategy& strategy) { strategy.EndSession(); });
}

void QuarnAnalytics::ApplicationPaused(bool paused) {
    ToStrategies(MaskView{}, "pause", [paused](IAnalyticsStrategy& strategy) { strategy.ApplicationPaused(paused); });
}

void QuarnAnalytics::Reset() {
    DeliverAllWaitingEvents();  // to the providers that go with the reset
    // The old configuration's late answers are dropped with it; the fresh one starts at Init.
    m_remoteLink.reset();
    // Makes a suite start callback registered by an earlier Init recognise itself as outdated.
    ++*m_generation;
    // The link made over the old configuration object is already gone, so the object can be
    // replaced without leaving that link pointing at it.
    m_remoteConfiguration = makeRemoteConfiguration ? makeRemoteConfiguration() : nullptr;
    m_abTestData.reset();
    m_configuration.reset();
    m_providers.clear();
    m_registrationNames.clear();
    m_userId.clear();
    m_sessionId = NewSessionId();
}

namespace {
// The name-only event's payload: a new text payload holding only the session fields.
EventParameters QuarnFrontSessionFieldsOnly(const std::string& sessionId, int64_t eventOrder) {
    // Filled here and not in Route, which adds its fields only to a payload that already holds
    // something. As session_id is now present, Route leaves both fields alone. The order is text:
    // event 7 carries "7".
    EventParameters payload = EventParameters::object();
    payload["session_id"] = sessionId;
    payload["event_order"] = std::to_string(eventOrder);
    return payload;
}
}  // namespace

// A device outside the sampling returns before anything else, so the dropped event uses no number
// and builds nothing.
void QuarnAnalytics::Log(const std::string& eventName, uint32_t providerMask) {
    if (!m_sampledForEvents) return;
    WarnBeforeInit(eventName);
    // With m_eventId at 10 and two payloads still to build, those two take 10 and 11 and this
    // event's payload says 12. Without this call the payload would say 10, although Route would
    // send the event as 12.
    BuildLaterEvents();  // their numbers come before this one's, which its payload holds
    Route(eventName, QuarnFrontSessionFieldsOnly(m_sessionId, m_eventId), MaskView{providerMask, nullptr}, true);
}

void QuarnAnalytics::Log(const std::string& eventName, const ProviderNames& providers) {
    if (!m_sampledForEvents) return;
    WarnBeforeInit(eventName);
    BuildLaterEvents();  // their numbers come before this one's, which its payload holds
    // The mask only points at the caller's list. That is enough because Route turns the choice
    // into provider bits before it queues anything.
    Route(eventName, QuarnFrontSessionFieldsOnly(m_sessionId, m_eventId), MaskView{kAllProviders, &providers}, true);
}

// The object-payload forms are sent whatever the sampling (nearly every game event uses them).
void QuarnAnalytics::Log(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask) {
    WarnBeforeInit(eventName);
    // Copies the caller's object, since Route adds fields to the payload and moves it into the
    // shared event. The rvalue forms skip this copy and use up their argument.
    Route(eventName, EventParameters(parameters), MaskView{providerMask, nullptr}, false);
}

void QuarnAnalytics::Log(const std::string& eventName, EventParameters&& parameters, uint32_t providerMask) {
    WarnBeforeInit(eventName);
    Route(eventName, std::move(parameters), MaskView{providerMask, nullptr}, false);
}

void QuarnAnalytics::Log(const std::string& eventName, const EventParameters& parameters, const ProviderNames& providers) {
    WarnBeforeInit(eventName);
    Route(eventName, EventParameters(parameters), MaskView{kAllProviders, &providers}, false);
}

void QuarnAnalytics::Log(const std::string& eventName, EventParameters&& parameters, const ProviderNames& providers) {
    WarnBeforeInit(eventName);
    Route(eventName, std::move(parameters), MaskView{kAllProviders, &providers}, false);
}

void QuarnAnalytics::LogWithPayload(const std::string& eventName, const TextParameters& parameters, uint32_t providerMask) {
    RouteText(eventName, parameters, MaskView{providerMask, nullptr});
}

void QuarnAnalytics::LogWithPayload(const std::string& eventName, const TextParameters& parameters, const ProviderNames& providers) {
    RouteText(eventName, parameters, MaskView{kAllProviders, &providers});
}

// The warning comes before the sampling check, so a call made too early shows up on devices
// outside the sampling too. Values stay text, and so does the event order. With no parameters the
// payload stays an empty object, to which Route adds no session fields.
void QuarnAnalytics::RouteText(const std::string& eventName, const TextParameters& parameters, const MaskView& mask) {
    WarnBeforeInit(eventName);
    if (!m_sampledForEvents) return;
    EventParameters payload = EventParameters::object();
    for (const auto& [key, value] : parameters) payload[key] = value;
    Route(eventName, std::move(payload), mask, true);
}

// Queues a function that makes the payload, so its cost falls in a later step. The builder
// therefore runs after this call has returned, and what it captures must live until then. With
// laterFrameEvents at 0 it is built at once, after those queued before it.
void QuarnAnalytics::LogBuiltLater(const std::string& eventName, LaterPayload build, uint32_t providerMask) {
    WarnBeforeInit(eventName);
    if (laterFrameEvents == 0) {
        BuildLaterEvents();
        m_later.push_back(LaterEvent{eventName, std::move(build), providerMask, WaitingClock()});
        BuildLaterEvents();
        return;
    }
    // A full queue is built whole before the new entry goes in, so events are brought forward and
    // not dropped.
    if (EventsToBuild() >= kMostWaitingEvents) BuildLaterEvents();
    if (m_later.capacity() == 0) m_later.reserve(8);
    m_later.push_back(LaterEvent{eventName, std::move(build), providerMask, WaitingClock()});
}

// Builds queued payloads oldest first and routes each one. With onlyEarlier it stops at the first
// entry logged in the current step; entries are queued in the order they were logged, so those
// behind it are no older.
void QuarnAnalytics::BuildLaterEvents(bool onlyEarlier) {
    // Route calls this method as well. Without the flag, routing one built event would build and
    // send the next one before the first had its number.
    if (m_buildingLater || m_laterHead >= m_later.size()) return;  // an event being built routes through here
    m_buildingLater = true;
    // Clears the flag on every way out, including an exception that the catch below does not take.
    // A flag left set would stop all later building.
    struct BuildingLater {
        bool& building;
        ~BuildingLater() { building = false; }
    } buildingLater{m_buildingLater};
    const int64_t now = WaitingClock();
    while (m_laterHead < m_later.size() && (!onlyEarlier || m_later[m_laterHead].loggedAt < now)) {
        // Taken out first: building or routing it may log again.
        LaterEvent later = std::move(m_later[m_laterHead++]);
        // Clearing as soon as the last entry is taken lets the vector's memory be used again. An
        // event queued by the builder then lands at index 0, where the running loop finds it.
        if (m_laterHead == m_later.size()) {
            m_later.clear();
            m_laterHead = 0;
        }
        // Stays empty when there is no builder or when it throws. Such an event is not routed and
        // leaves no gap in the numbers.
        std::optional<EventParameters> payload;
        try {
            if (later.build) payload = later.build();
        } catch (const std::exception& e) {
            pitlune::QuarnCore::LogError("QuarnAnalytics: dropped " + later.eventName + ": " + e.what());
        }
        if (payload) Route(later.eventName, std::move(*payload), MaskView{later.mask, nullptr}, false);
    }
}

// Each call handles one event under one number: immediate providers get it now, waiting ones
// through a queue entry, and then the number moves on. The payload is used up.
void QuarnAnalytics::Route(const std::string& eventName, EventParameters&& parameters, const MaskView& mask, bool orderAsText) {
    // The events still to build come first.
    BuildLaterEvents();
    EventParameters& payload = parameters;
    // A payload that brings its own session_id keeps its fields as they are, and an empty object
    // stays empty. Otherwise event 12 gets "12" as text or 12 as a number, depending on which Log
    // form was used.
    if (payload.is_object() && !payload.empty() && !payload.contains("session_id")) {
        payload["session_id"] = m_sessionId;
        if (orderAsText) {
            payload["event_order"] = std::to_string(m_eventId);
        } else {
            payload["event_order"] = m_eventId;
        }
    }
    // One event for every provider: the recording providers keep it as it is, without a copy.
    const SharedEvent event = std::make_shared<const SharedEvent::element_type>(eventName, std::move(payload));
    // Bits stand for positions in m_providers. If providers 0 and 2 may wait and the mask chooses
    // 1 and 2, waits becomes 0b101 and chosen 0b100, while provider 1 gets the event here. The
    // list must not change while entries are queued, which is why InitNamed and Reset empty the
    // queues before clearing it.
    WaitingEvent waiting;
    uint64_t& waits = waiting.waits;
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        const bool chosen = Chooses(i, mask);
        if (EventsWaitFor(i)) {
            waits |= uint64_t{1} << i;
            if (chosen) waiting.chosen |= uint64_t{1} << i;
            continue;
        }
        if (chosen) Guarded(eventName, [&] { m_providers[i]->LogSharedEvent(event); });
    }
    // Every provider learns the number of the event just sent, whatever the mask (after the
    // event, for those that wait too).
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        if ((waits & (uint64_t{1} << i)) == 0) Guarded(eventName, [&] { m_providers[i]->SetEventId(m_eventId); });
    }
    if (waits != 0) {
        waiting.eventId = m_eventId;
        // When entries are already queued, even a bare number has to line up behind them, or a
        // provider would hear number 9 before event 8.
        if (waiting.chosen == 0 && WaitingEvents() == 0) {
            DeliverWaiting(waiting);  // nothing of theirs waits: only the number, now
        } else {
            // Makes room by sending the oldest entry early, so a burst of events costs time but
            // loses none of them.
            if (WaitingEvents() >= kMostWaitingEvents) DeliverOldestWaiting();
            waiting.event = event;
            waiting.loggedAt = WaitingClock();
            m_waiting.push_back(std::move(waiting));
        }
    }
    ++m_eventId;
}

// Counts engine frames, or calls of DeliverWaitingEvents when no engine is running. The values are
// only compared with each other, to tell whether something was logged in an earlier step.
int64_t QuarnAnalytics::WaitingClock() const {
    const kiln::Engine* engine = kiln::Engine::TryCurrent();
    return engine != nullptr ? engine->GetTime().GetFrameCount() : m_waitingSteps;
}

// Waiting providers are kept as bits of a 64-bit number, so one at index 64 or above takes its
// events at once. Shifting by 64 or more would be undefined.
bool QuarnAnalytics::EventsWaitFor(std::size_t index) const {
    return laterFrameEvents > 0 && index < 64 && m_providers[index]->EventsMayWait();
}

// Sends the event to the chosen providers and then its number to all that wait, the same order
// Route keeps for the others. The event may be null only when no chosen bit is set, as in Route's
// number-only case; the fixed name then labels a failure.
void QuarnAnalytics::DeliverWaiting(const WaitingEvent& waiting) {
    static const std::string kQuarnFrontEventNumber = "event number";
    const std::string& eventName = waiting.event ? waiting.event->first : kQuarnFrontEventNumber;
    for (std::size_t i = 0; i < m_providers.size() && i < 64; ++i) {
        if ((waiting.chosen & (uint64_t{1} << i)) != 0) Guarded(eventName, [&] { m_providers[i]->LogSharedEvent(waiting.event); });
    }
    for (std::size_t i = 0; i < m_providers.size() && i < 64; ++i) {
        if ((waiting.waits & (uint64_t{1} << i)) != 0) Guarded(eventName, [&] { m_providers[i]->SetEventId(waiting.eventId); });
    }
}

// Takes entries by moving a head index, so that nothing is shifted for each event. Does nothing
// when the queue is empty.
void QuarnAnalytics::DeliverOldestWaiting() {
    if (m_waitingHead >= m_waiting.size()) return;
    // Taken out first: a provider's call may log again.
    const WaitingEvent waiting = std::move(m_waiting[m_waitingHead++]);
    if (m_waitingHead == m_waiting.size()) {
        m_waiting.clear();
        m_waitingHead = 0;
    }
    // What a provider records of its own while it takes the event (a crash reporter's line of
    // a warning that call logged) stays before the events logged after it.
    struct HandingOver {
        int32_t& depth;
        ~HandingOver() { --depth; }
    } handingOver{++m_handingOver};
    DeliverWaiting(waiting);
}

// Meant to be called once per step. What was logged in the current step stays queued until a later
// one, so the work does not fall in the step that logged it.
void QuarnAnalytics::DeliverWaitingEvents() {
    // Raised before the clock is read: without an engine, an event logged at step 4 is compared
    // with 5 and counts as earlier.
    ++m_waitingSteps;
    // The events to build from earlier frames (with the waiting switched off meanwhile, all of them).
    BuildLaterEvents(laterFrameEvents > 0);
    const int64_t now = WaitingClock();
    // Switched off meanwhile: whatever still waits goes now.
    std::size_t budget = laterFrameEvents > 0 ? laterFrameEvents : WaitingEvents();
    // With laterFrameEvents at 4 and ten entries from earlier frames, three calls deliver 4, 4 and
    // 2. The check of loggedAt also ends the loop when a provider logs new events while it takes
    // old ones.
    while (budget > 0 && m_waitingHead < m_waiting.size() && m_waiting[m_waitingHead].loggedAt < now) {
        DeliverOldestWaiting();
        --budget;
    }
    // Drops the used front part once it makes up at least half of the vector. A head of 3 in 8
    // entries is left alone, while 3 in 5 is erased and 2 entries move down. Each erase thus moves
    // no more entries than it removes.
    if (m_waitingHead > 0 && m_waitingHead * 2 >= m_waiting.size()) {
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(m_waitingHead));
        m_waitingHead = 0;
    }
}

// Builds first, because building routes events that may join the waiting queue. The loop then also
// covers events that providers log during delivery.
void QuarnAnalytics::DeliverAllWaitingEvents() {
    BuildLaterEvents();
    while (WaitingEvents() > 0) DeliverOldestWaiting();
}

void QuarnAnalytics::LogUserUpdate(const EventParameters& properties, uint32_t providerMask) {
    RouteUserUpdate(properties, MaskView{providerMask, nullptr});
}

void QuarnAnalytics::LogUserUpdate(const EventParameters& properties, const ProviderNames& providers) {
    RouteUserUpdate(properties, MaskView{kAllProviders, &providers});
}

// Earlier events go out first, so they are not counted under the new properties. The sampling does
// not apply here, and no event number is used.
void QuarnAnalytics::RouteUserUpdate(const EventParameters& properties, const MaskView& mask) {
    DeliverAllWaitingEvents();
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        if (!Chooses(i, mask)) continue;
        Guarded("user properties", [&] { m_providers[i]->LogUserProperties(properties); });
    }
}

void QuarnAnalytics::LogJsonObject(const std::string& eventName, const EventParameters& object, uint32_t providerMask) {
    RouteJsonObject(eventName, object, MaskView{providerMask, nullptr});
}

void QuarnAnalytics::LogJsonObject(const std::string& eventName, const EventParameters& object, const ProviderNames& providers) {
    RouteJsonObject(eventName, object, MaskView{kAllProviders, &providers});
}

// Goes straight to the providers that take JSON objects. It neither waits in the queue nor gets an
// event number or session fields, so the object arrives as the caller built it.
void QuarnAnalytics::RouteJsonObject(const std::string& eventName, const EventParameters& object, const MaskView& mask) {
    if (!m_sampledForEvents) return;
    WarnBeforeInit(eventName);
    DeliverAllWaitingEvents();
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        if (!Chooses(i, mask) || !m_providers[i]->ConsumesJsonObjects()) continue;
        Guarded(eventName, [&] { m_providers[i]->LogJsonObject(eventName, object); });
    }
}

void QuarnAnalytics::LogPurchaseAttempt(const StrategyPurchase& purchase, bool isActualSale) {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event purchase before calling Init()");
    // A store that reports a transaction again (a restore, a second receipt check) sends it once.
    if (!m_receipts.emplace(purchase.TransactionID, purchase.Base64Receipt).second) return;
    // An attempt that is no actual sale is remembered above but sent to no provider.
    if (!isActualSale) return;
    ToStrategies(MaskView{}, "purchase", [&](IAnalyticsStrategy& strategy) { strategy.LogPurchaseAttempt(purchase); });
}

// Reaches strategies only, whatever else the mask chooses, and goes out whether or not the device
// is sampled for events.
void QuarnAnalytics::LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus,
                                      uint32_t providerMask) {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event currency before calling Init()");
    ToStrategies(MaskView{providerMask, nullptr}, "currency",
                 [&](IAnalyticsStrategy& strategy) { strategy.LogCurrencyGiven(currency, amount, rewardType, bonus); });
}

void QuarnAnalytics::LogCurrencyGiven(const std::string& currency, int64_t amount, const std::string& rewardType, float bonus,
                                      const ProviderNames& providers) {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event currency before calling Init()");
    ToStrategies(MaskView{kAllProviders, &providers}, "currency",
                 [&](IAnalyticsStrategy& strategy) { strategy.LogCurrencyGiven(currency, amount, rewardType, bonus); });
}

// Takes the same path as LogCurrencyGiven: straight to the strategies after the queues are
// emptied, without a number of its own.
void QuarnAnalytics::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                                      float discount, uint32_t providerMask) {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event spend before calling Init()");
    ToStrategies(MaskView{providerMask, nullptr}, "spend",
                 [&](IAnalyticsStrategy& strategy) { strategy.LogCurrencySpent(currency, amount, type, name, discount); });
}

void QuarnAnalytics::LogCurrencySpent(const std::string& currency, int64_t amount, const std::string& type, const std::string& name,
                                      float discount, const ProviderNames& providers) {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event spend before calling Init()");
    ToStrategies(MaskView{kAllProviders, &providers}, "spend",
                 [&](IAnalyticsStrategy& strategy) { strategy.LogCurrencySpent(currency, amount, type, name, discount); });
}

// Unlike the given and spent calls this is an ordinary event. It goes through Route, gets a
// number, may wait, and reaches every chosen provider and not just strategies. The balance is sent
// as text, so 1500 becomes "1500", while event_order stays a number.
void QuarnAnalytics::LogCurrencyBalance(const std::string& currency, int64_t balance, uint32_t providerMask) {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event balance before calling Init()");
    Route("CurrencyBalance", EventParameters{{"Currency", currency}, {"Balance", std::to_string(balance)}}, MaskView{providerMask, nullptr},
          false);
}

void QuarnAnalytics::LogCurrencyBalance(const std::string& currency, int64_t balance, const ProviderNames& providers) {
    if (!m_initialised) pitlune::QuarnCore::LogWarning("QuarnAnalytics::Attempting to log event balance before calling Init()");
    Route("CurrencyBalance", EventParameters{{"Currency", currency}, {"Balance", std::to_string(balance)}},
          MaskView{kAllProviders, &providers}, false);
}

void QuarnAnalytics::SetUserID(const std::string& userId) {
    // An empty id is refused and the one set before stays in force.
    if (userId.empty()) {
        pitlune::QuarnCore::LogWarning("QuarnAnalytics attempting to set a user id that is empty or null");
        return;
    }
    m_userId = userId;
    // Events logged under the previous user must reach the providers before the id changes.
    DeliverAllWaitingEvents();
    for (const auto& provider : m_providers) Guarded("set user id", [&] { provider->SetUserID(userId); });
}

// The default stands in three cases: no values received yet, an unknown attribute, or an attribute
// with an empty value.
std::string QuarnAnalytics::GetABTestAttributeString(const std::string& attribute, const std::string& defaultValue) const {
    if (!m_abTestData) return defaultValue;
    const auto found = m_abTestData->find(attribute);
    return found == m_abTestData->end() || found->second.empty() ? defaultValue : found->second;
}

int32_t QuarnAnalytics::GetABTestAttributeInt(const std::string& attribute, int32_t defaultValue) const {
    const std::string text = GetABTestAttributeString(attribute, std::to_string(defaultValue));
    int32_t value = 0;
    // The whole text must be read: "12abc" stops after two characters, and "99999999999" does not
    // fit 32 bits, so both give the default. A missing attribute takes the same way, as the
    // default's own text is parsed back.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A remote value that is not a whole number keeps the default.
    return error == std::errc() && end == text.data() + text.size() ? value : defaultValue;
}

bool QuarnAnalytics::GetABTestAttributeBool(const std::string& attribute, bool defaultValue) const {
    // Letter case does not matter, so "TRUE" works. Any other text, such as "1" or "yes", gives
    // the default.
    const std::string text = base::AsciiLowered(GetABTestAttributeString(attribute, defaultValue ? "True" : "False"));
    if (text == "true") return true;
    if (text == "false") return false;
    return defaultValue;
}

void QuarnAnalytics::ApplyRemoteConfigValues(const std::map<std::string, std::string>& values) {
    // These listeners get the new values as an argument and run before the values are stored, so a
    // GetABTestAttribute call made from one of them still sees the previous set. Handlers of
    // m_abTestDataReceived run afterwards and see the new one.
    s_onFirebaseRemoteConfigReceived.Invoke(values);
    // Replaces the whole set: an attribute missing from the new values falls back to its default,
    // even if it was there before.
    m_abTestData = values;
    pitlune::QuarnCore::Log("[QuarnAnalytics] ProcessABTestData");
    if (m_abTestDataReceived.HasHandlers()) {
        pitlune::QuarnCore::Log("[QuarnAnalytics] ProcessABTestData : ABTestDataReceived");
        m_abTestDataReceived.Invoke();
    }
}

// Finds recording providers only. A kind served by a provider of another type gives null here.
std::shared_ptr<NamedRecordingProvider> QuarnAnalytics::ProviderOfKind(AnalyticsProviderKind kind) const {
    for (const auto& provider : m_providers) {
        auto named = std::dynamic_pointer_cast<NamedRecordingProvider>(provider);
        if (named && named->Kind() == kind) return named;
    }
    return nullptr;
}

// The deleter of m_privacyConsent: the listener is disabled before its memory goes. A smart
// pointer does not call its deleter on null, so no check is needed.
void QuarnAnalytics::PrivacyListenerEnd::operator()(pitlune::PrivacyConsent* consent) const {
    consent->OnDisable();
    delete consent;
}

void QuarnAnalytics::AttachPrivacyConsent() {
    using pitlune::PrivacyConsent;
    DeliverAllWaitingEvents();
    // Names are kept as often as they are listed; two providers with the same processor make its
    // stored records replay twice.
    std::vector<std::string> processors;
    for (const auto& provider : m_providers) {
        Guarded("data processors", [&] {
            for (std::string& name : provider->GetDataProcessors()) processors.push_back(std::move(name));
        });
    }
    // The listener is made by the first Init and kept for later ones. The replay below runs each
    // time, because the providers are new and have not heard the stored consent.
    if (!m_privacyConsent) {
        m_privacyConsent.reset(new PrivacyConsent());
        m_privacyConsent->OnEnable();
        m_privacyConsent->OnUpdated = [this](const std::string& name, PrivacyConsent::ConsentTypes type, bool allow) {
            OnProcessConsent(name, type, allow);
        };
        m_privacyConsent->OnPrivacyUpdated = [this](const PrivacyConsent::PrivacyConsentData& consent) { OnPrivacyDataUpdated(consent); };
    }
    // The records made before the front listened, for each data processor as often as the
    // providers list it.
    if (PrivacyConsent::HasConsentPersmisionForDPSs(processors)) {
        for (const std::string& name : processors) {
            for (const PrivacyConsent::DPSState& record : PrivacyConsent::GetStatusesForDps(name))
                OnProcessConsent(record.Name, record.Consent, record.Allow);
        }
    }
    // Regulations already known would otherwise reach the new providers only with the next update.
    if (m_privacyConsent->HasRegulations()) OnPrivacyDataUpdated(PrivacyConsent::ConsentData());
}

namespace {
bool QuarnFrontListsProcessor(const std::vector<std::string>& processors, const std::string& name) {
    return std::find(processors.begin(), processors.end(), name) != processors.end();
}
}  // namespace

void QuarnAnalytics::OnProcessConsent(const std::string& dataProcessor, pitlune::PrivacyConsent::ConsentTypes type, bool enable) {
    DeliverAllWaitingEvents();
    // Set by any provider that lists the processor. With two such providers, calling
    // EnableAgeRestricted inside the loop would tell each of them twice, as it loops over all
    // providers itself.
    bool listed = false;
    for (const auto& provider : m_providers) {
        Guarded("consent", [&] {
            // Leaves the lambda only, so the loop goes on with the next provider.
            if (!QuarnFrontListsProcessor(provider->GetDataProcessors(), dataProcessor)) return;
            listed = true;
            pitlune::QuarnCore::Log("QuarnAnalytics Privacy settings: Service " + dataProcessor + " // " +
                                    pitlune::PrivacyConsent::ConsentTypeName(type) + " // Enabled " + (enable ? "True" : "False"));
        });
    }
    // Once, however many providers list the processor: each of them hears it in EnableAgeRestricted.
    if (listed && type == pitlune::PrivacyConsent::ConsentTypes::COPPA) EnableAgeRestricted(dataProcessor, enable);
}

// Checks the processor list again for each provider, so one that does not list this processor
// keeps its setting.
void QuarnAnalytics::EnableAgeRestricted(const std::string& dataProcessor, bool enable) {
    DeliverAllWaitingEvents();
    for (const auto& provider : m_providers) {
        Guarded("age restrictions", [&] {
            if (QuarnFrontListsProcessor(provider->GetDataProcessors(), dataProcessor)) provider->EnableAgeRestrictions(enable);
        });
    }
}

// Goes to every provider without looking at processors, after the events logged before the change.
void QuarnAnalytics::OnPrivacyDataUpdated(const pitlune::PrivacyConsent::PrivacyConsentData& consent) {
    DeliverAllWaitingEvents();
    for (const auto& provider : m_providers) Guarded("privacy", [&] { provider->OnPrivacyDataUpdated(consent); });
}

}  // namespace Quarn::Analytics
