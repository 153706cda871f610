/*
 * Checks, completes and posts the game's event objects over a request queue. An object enters
 * through LogJsonObject, which matches its name against a fixed table, has Completed fill in the
 * common fields and has Send queue it; Update then moves the queue on, and replies come back
 * through callbacks that write to the log. The player, session, event number, consent and age
 * state are kept as members and read when an event is completed, so they must be set before the
 * event they should appear in. Initialize has to run first, since it makes the queue; until then
 * events end as a logged error.
 */
#include "analytics/DataPlatformStrategy.h"

#include "app/core/QuarnCore.h"
#include "platform/http/QuarnRequest.h"

#include <chrono>
#include <map>
#include <stdexcept>

namespace Quarn::Analytics {
namespace {

using pitlune::PrivacyConsent;
using Quarn::Networking::KDP::DataEncoding;
using Quarn::Networking::KDP::Dictionary;
using Quarn::Networking::KDP::HeaderList;
using Quarn::Networking::KDP::NetworkingLogHandler;
using Quarn::Networking::KDP::PostEndpoint;
using Quarn::Networking::KDP::QuarnRequest;
using Quarn::Networking::KDP::RequestFailedResponse;
using Quarn::Networking::KDP::RequestProcessor;

constexpr const char* kLogPrefix = "<color=#ff00ff>QuarnAnalytics[KelvoraDataPlatform]</color>";

// The platform's codes for the consent object.
enum class Regulation : int32_t { PIPA = 1, DMA = 2, CCPA = 3, TCF = 4, GLOBAL = 5 };
// These numbers go out as they are in the consent object, so changing one changes what the
// platform receives. ConsentObject picks between AcceptAll and DenyAll.
enum class AdChoice : int32_t { AcceptAll = 1, DenyAll = 2, NoInteraction = 3 };

// The typed event each name takes, by the class name its error line gives.
const std::map<std::string, const char*>& ExpectedKinds() {
    // This table is also the filter for outgoing events: LogJsonObject silently drops a name that
    // has no entry, so a new event needs a line here as well as its builder.
    static const std::map<std::string, const char*> kinds{{"LOGIN", "KDPLoginEvent"},
                                                          {"REGISTRATION", "KDPRegistrationEvent"},
                                                          {"DISCONNECT", "KDPDisconnectEvent"},
                                                          {"PROGRESS_FINISH", "KDPProgressFinishedEvent"}};
    return kinds;
}

std::string Read(const std::function<std::string()>& reader) { return reader ? reader() : std::string(); }

std::string HeaderText(const HeaderList& headers) {
    std::string text;
    for (const auto& [name, value] : headers) {
        if (!text.empty()) text += "; ";
        text += name;
        // The Authorization header is listed by name without its value, so the bearer token stays
        // out of this text. Headers A with value 1 and then Authorization give "A: 1;
        // Authorization". The comparison is case-sensitive, so the name must be spelled exactly
        // so.
        if (name != "Authorization") text += ": " + value;
    }
    return text;
}

// "http://127.0.0.1[:port]...", "http://localhost..." or "http://[::1]...": a plain endpoint the
// token may reach (the tests' and tools' own servers on this machine).
bool IsLoopbackHttp(const std::string& endpoint) {
    const std::string_view rest = std::string_view(endpoint).substr(std::string_view("http://").size());
    for (const std::string_view host : {std::string_view("127.0.0.1"), std::string_view("localhost"), std::string_view("[::1]")}) {
        if (!rest.starts_with(host)) continue;
        const std::string_view after = rest.substr(host.size());
        // The character after the host must end the name, otherwise a longer name with the same
        // beginning would match: "localhostx" is refused because of the x, while "localhost:80"
        // passes on its colon.
        if (after.empty() || after.front() == ':' || after.front() == '/') return true;
    }
    return false;
}

// The consent must hold a value, since it is read without a test; Completed calls this only once
// m_consent is set.
EventParameters ConsentObject(const std::optional<DataPlatformConsent>& consent, bool ageRestricted) {
    Regulation regulation = Regulation::GLOBAL;
    AdChoice userData = AdChoice::AcceptAll;
    AdChoice personalisation = AdChoice::AcceptAll;
    // The first TCF, DMA or CCPA entry in the list decides and ends the loop, so the list's order
    // matters. Other types are passed over, and a list without any of the three reports GLOBAL
    // with both choices accepted.
    for (const PrivacyConsent::ConsentTypes type : consent->activeRegulations) {
        if (type == PrivacyConsent::ConsentTypes::TCF || type == PrivacyConsent::ConsentTypes::DMA) {
            regulation = type == PrivacyConsent::ConsentTypes::TCF ? Regulation::TCF : Regulation::DMA;
            // The two permissions are read only under TCF and DMA. TCF with user data allowed and
            // personalised ads refused gives regulation 4, ad_user_data 1 and ad_personalization
            // 2.
            userData = consent->allowAdUserDataAccess ? AdChoice::AcceptAll : AdChoice::DenyAll;
            personalisation = consent->allowPersonalizedAds ? AdChoice::AcceptAll : AdChoice::DenyAll;
            break;
        }
        if (type == PrivacyConsent::ConsentTypes::CCPA) {
            // CCPA leaves both choices at AcceptAll, whatever the two stored permissions say.
            regulation = Regulation::CCPA;
            break;
        }
    }
    return EventParameters{{"regulation", static_cast<int32_t>(regulation)},
                           {"ad_user_data", static_cast<int32_t>(userData)},
                           {"ad_personalization", static_cast<int32_t>(personalisation)},
                           {"app_Instance_id", ""},
                           {"is_age_restricted", ageRestricted ? 1 : 0}};
}

}  // namespace

// Only stores its arguments: no queue exists until Initialize, and the age restriction starts
// switched on until a snapshot or EnableAgeRestrictions changes it.
KelvoraDataPlatformStrategy::KelvoraDataPlatformStrategy(std::shared_ptr<pitlune::platform::HttpTransport> transport,
                                                         std::function<double()> clockSeconds, DataPlatformDeviceFacts facts)
    : m_transport(std::move(transport)), m_clock(std::move(clockSeconds)), m_facts(std::move(facts)) {}

KelvoraDataPlatformStrategy::~KelvoraDataPlatformStrategy() = default;

void KelvoraDataPlatformStrategy::Initialize(const KelvoraDataPlatformConfiguration& configuration) {
    const std::string& endpoint = configuration.ProdEndpoint;
    // The request paths begin with a slash, so an endpoint ending in one would give a double slash
    // where the two are joined.
    if (!(endpoint.starts_with("https://") || endpoint.starts_with("http://")) || endpoint.ends_with("/")) {
        throw std::invalid_argument("KDP Configuration needs an absolute endpoint without a trailing slash (configuration)");
    }
    // Every request carries the bearer token: it travels only over TLS, or to this machine.
    if (endpoint.starts_with("http://") && !IsLoopbackHttp(endpoint)) {
        throw std::invalid_argument("KDP Configuration needs an https endpoint: the token is never sent in the clear (configuration)");
    }
    // Stored only after both checks, so a refused endpoint leaves an earlier configuration and its
    // queue in place.
    m_configuration = configuration;
    // The functions set below capture this, so the strategy must stay alive and at the same
    // address for as long as the processor can call them.
    auto log = std::make_shared<NetworkingLogHandler>();
    const auto where = [](const std::string& url, const std::string& nonce) { return "[" + url + "](" + nonce + ")"; };
    log->OnRequestCancelled = [this, where](const std::string& nonce, const std::string& url) {
        LogMessage(where(url, nonce) + " cancelled.");
    };
    // The reply's body is the unnamed third argument and is left out of the line.
    log->OnRequestSuccess = [this, where](const std::string& nonce, const std::string& url, const std::string&) {
        LogMessage(where(url, nonce) + " success: " + url);
    };
    log->OnRequestFailed = [this, where](const std::string& nonce, const std::string& url, const RequestFailedResponse& r) {
        LogMessage(where(url, nonce) + " Failed with error " + std::to_string(r.ResponseCode) + ": " + r.ResponseError +
                   ". Reason :" + r.ResponseReason + " ");
    };
    log->OnRequestSentPayload = [this, where](const std::string& nonce, const std::string& url, const std::string& payload) {
        LogMessage(where(url, nonce) + " Sent with " + (payload.empty() ? std::string("no payload") : "Payload: " + payload));
    };
    log->OnRequestSentHeaders = [this, where](const std::string& nonce, const std::string& url, const HeaderList& headers,
                                              const HeaderList* content) {
        LogMessage(where(url, nonce) + " Sent with Headers: " + HeaderText(headers) + ", " +
                   (content != nullptr ? HeaderText(*content) : std::string()) + " ");
    };
    // Goes through LogError, so it is written even when VerboseLogging is off; the handlers above
    // use LogMessage and depend on that flag.
    log->OnRequestException = [this, where](const std::string& nonce, const std::string& url, const std::string& fault) {
        LogError(where(url, nonce) + " Failed with exception " + fault);
    };
    log->Log = [this](const std::string& text) { LogMessage(text); };
    log->LogError = [this](const std::string& text) { LogMessage(text); };
    m_logHandler = log;
    // From here on IsInitialized returns true. The processor takes its own copy of the settings'
    // defaults and shares the log handler with this object.
    m_processor = std::make_unique<RequestProcessor>(m_transport, endpoint, m_clock, Quarn::Networking::KDP::RequestProcessorSettings{},
                                                     m_logHandler);
    m_processor->ExceptionLog = [](const std::string& error) { pitlune::QuarnCore::LogError(error); };
}

void KelvoraDataPlatformStrategy::LogJsonObject(const std::string& eventName, const EventParameters& object) {
    // An unknown name returns without a log line, whereas a known name with a wrong object is
    // reported below.
    const auto kind = ExpectedKinds().find(eventName);
    if (kind == ExpectedKinds().end()) return;
    const auto name = object.is_object() ? object.find("event_name") : object.end();
    // The object test comes first, so the iterator is read only when it points at a real field.
    // Logging "LOGIN" with an object named "REGISTRATION" reports that the object was not a
    // KDPLoginEvent and sends nothing.
    if (!object.is_object() || name == object.end() || !name->is_string() || name->get<std::string>() != eventName) {
        LogError(std::string("Wrong datatype sent to KelvoraDataPlatformStrategy: dataObject was not ") + kind->second + ".");
        return;
    }
    Send(Completed(object));
    if (eventName == "DISCONNECT") {
        // Send has only queued the event, and Update is what starts it. A fault thrown here is
        // logged instead of reaching the caller, who may be shutting down.
        try {
            Update();
        } catch (const std::exception& error) {
            LogError(std::string("Failed to call update when attempting to force Disconnect Event send. Exception: ") +
                     error.what() + ".");
        }
    }
}

// Works on a copy and overwrites fields of the same name, so values set by the event's builder
// give way to the ones here. Nothing is changed or sent.
EventParameters KelvoraDataPlatformStrategy::Completed(const EventParameters& event) const {
    EventParameters out = event;
    // Read once and used for both advertising fields below, so they cannot differ within one
    // event.
    const std::string advertisingId = Read(m_facts.advertisingId);
    out["game_version"] = Read(m_facts.gameVersion);
    out["cluster_id"] = m_configuration.ClusterID;
    // Null until SetUserID has been called; the session id works in the same way.
    out["player_id"] = m_playerId ? EventParameters(*m_playerId) : EventParameters(nullptr);
    out["session_id"] = m_sessionId ? EventParameters(*m_sessionId) : EventParameters(nullptr);
    out["event_ts"] = m_facts.nowUnixMs ? m_facts.nowUnixMs()
                                         : std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count();
    out["event_attribute19_name"] = m_facts.trackingIndication ? m_facts.trackingIndication() : std::string("0");
    out["device_advertising_id"] = advertisingId;
    out["idfa"] = advertisingId;
    out["idfv"] = Read(m_facts.vendorId);
    // Before the first privacy snapshot the key is present with a null value.
    out["complex_attribute_12"] = m_consent ? ConsentObject(m_consent, m_isAgeRestricted) : EventParameters(nullptr);
    out["network_id"] = kAndroidNetworkId;
    // Replaces the 0 the builder put in with the number last given to SetEventId, which is 0 until
    // that is called.
    out["event_order"] = m_eventId;
    return out;
}

void KelvoraDataPlatformStrategy::Send(const EventParameters& event) {
    // Copied here and captured by value, so a reply that arrives after a change of player is still
    // logged under the one the event was queued for.
    const std::string player = m_playerId.value_or("");
    try {
        // Caught at the end of this same function: an event logged before Initialize becomes an
        // error line and is dropped, not kept for later.
        if (!m_processor) throw std::logic_error("the strategy is not initialised");
        const auto endpoints = Quarn::Networking::KDP::KelvoraDataPlatformEndPoints::On(m_configuration.ProdEndpoint);
        const PostEndpoint& endpoint = m_configuration.IsValidationMode ? endpoints.k_validate : endpoints.k_postEvents;
        QuarnRequest<Dictionary>::Create(endpoint)
            ->SetEncodingPayload(DataEncoding::Json)
            .WithJSONPayload(nlohmann::json::array({nlohmann::json(event)}))
            .WithAuthHeaders("Bearer " + m_configuration.ProdAuthToken)
            .WithSuccessCallback([this, player](const std::optional<Dictionary>&) { LogMessage("Event send success for player " + player); })
            .WithFailureCallback([this, player](const RequestFailedResponse& r) {
                LogError("Event send failed for player " + player + ": " + std::to_string(r.ResponseCode) + " - " +
                         r.ResponseReason + " - " + r.ResponseError);
            })
            .QueueRequest(*m_processor);
        LogMessage("Event queued for player " + player + ": ");
    } catch (const std::exception& error) {
        LogError(std::string("Failed to queue event: ") + error.what());
    }
}

void KelvoraDataPlatformStrategy::OnPrivacyDataUpdated(const PrivacyConsent::PrivacyConsentData& consent) {
    m_consent = DataPlatformConsent{consent.AllowPersonalizedAds, consent.AllowAdUserDataAccess, consent.ActiveRegulations};
    // Each snapshot decides the age state afresh and overrides an earlier EnableAgeRestrictions; a
    // later call to that function overrides the snapshot in turn. A list of TCF and COPPA gives
    // true, TCF alone gives false.
    m_isAgeRestricted = false;
    for (const PrivacyConsent::ConsentTypes type : consent.ActiveRegulations) {
        if (type == PrivacyConsent::ConsentTypes::AgeRestricted || type == PrivacyConsent::ConsentTypes::COPPA) m_isAgeRestricted = true;
    }
}

void KelvoraDataPlatformStrategy::Update() {
    // Does nothing before Initialize, so the owner may call it every frame from the start.
    if (m_processor) m_processor->Update();
}

void KelvoraDataPlatformStrategy::SendGetSchemaRequest() {
    try {
        if (!m_processor) throw std::logic_error("the strategy is not initialised");
        QuarnRequest<Dictionary>::Create(Quarn::Networking::KDP::KelvoraDataPlatformEndPoints::On(m_configuration.ProdEndpoint).k_getSchema)
            ->SetEncodingPayload(DataEncoding::URLEncoding)
            .WithSuccessBytesCallback([this](const std::string& body) { LogMessage("Get Schema Success: " + body); })
            .WithFailureCallback([this](const RequestFailedResponse& r) {
                LogError("Get Schema failed: " + std::to_string(r.ResponseCode) + " - " + r.ResponseReason + " - " + r.ResponseError);
            })
            .QueueRequest(*m_processor);
        LogMessage("GetSchema request queued.");
    } catch (const std::exception& error) {
        LogError(std::string("Failed to queue GetSchema request: ") + error.what());
    }
}

size_t KelvoraDataPlatformStrategy::PendingRequests() const { return m_processor ? m_processor->Count() : 0; }

void KelvoraDataPlatformStrategy::LogMessage(const std::string& message) const {
    // VerboseLogging is false by default, so these lines, including those for queued and delivered
    // events, appear only when the configuration asks for them.
    if (m_configuration.VerboseLogging) pitlune::QuarnCore::Log(kLogPrefix + message);
}

void KelvoraDataPlatformStrategy::LogError(const std::string& error) const { pitlune::QuarnCore::LogError(kLogPrefix + error); }

}  // namespace Quarn::Analytics
