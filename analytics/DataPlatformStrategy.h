#pragma once
// The analytics provider of the outside data platform. It takes only the typed event objects
// the game's collector builds ("LOGIN", "REGISTRATION", "DISCONNECT", "PROGRESS_FINISH"; their
// fields as a JSON object), completes each with the common fields (ids, session, consent and
// age state, device ids, time) and posts it alone, as a one-element JSON array, on the platform
// layer's request stack (platform/http). Named events and user properties are not its business.
//
// Everything runs on the main thread: the owner calls Update once per frame, which moves the
// request queue on (at most 50 transfers at once; transport faults retried after 1, 3, 9, 27
// and 60 s on the processor's clock; a reply of any status is final). A "DISCONNECT" is started
// in the call that logs it, since the game may stop updating right after.
//
// Until the first privacy snapshot arrives, the consent object ("complex_attribute_12") is left
// out of the events: the strategy knows nothing to report and sends no guessed consent.
// The credential never reaches the log: the request stack masks its header in what it logs.

#include "analytics/IAnalyticsProvider.h"
#include "analytics/IQuarnAnalytics.h"
#include "platform/http/DataPlatformEndpoints.h"
#include "platform/http/RequestProcessor.h"
#include "platform/social/consent/PrivacyConsent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Analytics {

// The data platform's asset: where events go and with which credential.
struct KelvoraDataPlatformConfiguration {
    // An absolute base address with its scheme and without a trailing slash (the paths begin with "/").
    std::string ProdEndpoint;
    std::string ProdAuthToken;
    std::string ClusterID = "572442";
    // Events go to the platform's validating path instead of the one that stores them.
    bool IsValidationMode = false;
    // Writes the request stack's lines (sent, succeeded, failed) to the log.
    bool VerboseLogging = false;
};

// What the strategy reads from the device for every event; empty readers give empty texts
// (and the wall clock for the time stamp).
struct DataPlatformDeviceFacts {
    std::function<std::string()> gameVersion;
    std::function<std::string()> advertisingId;
    std::function<std::string()> vendorId;
    // The app-tracking authorisation status as decimal text; "0" on this platform.
    std::function<std::string()> trackingIndication;
    // Milliseconds since 1970-01-01 UTC.
    std::function<int64_t()> nowUnixMs;
};

// The consent state the strategy keeps from the last privacy snapshot (the snapshot's lists are
// the live process-wide ones, so they are copied).
struct DataPlatformConsent {
    bool allowPersonalizedAds = false;
    bool allowAdUserDataAccess = false;
    std::vector<pitlune::PrivacyConsent::ConsentTypes> activeRegulations;
};

class KelvoraDataPlatformStrategy final : public IAnalyticsProvider {
public:
    static constexpr const char* kProviderName = "KelvoraDataPlatform";
    static constexpr const char* kPostEventsPath = Quarn::Networking::KDP::KelvoraDataPlatformEndPoints::kPostEventsPath;
    static constexpr const char* kValidatePath = Quarn::Networking::KDP::KelvoraDataPlatformEndPoints::kValidatePath;
    static constexpr const char* kSchemaPath = Quarn::Networking::KDP::KelvoraDataPlatformEndPoints::kGetSchemaPath;
    static constexpr int32_t kAndroidNetworkId = 8;

    // `clockSeconds` times the retries (the engine's clock in the client, a virtual one in tests).
    KelvoraDataPlatformStrategy(std::shared_ptr<pitlune::platform::HttpTransport> transport,
                                std::function<double()> clockSeconds, DataPlatformDeviceFacts facts = {});
    ~KelvoraDataPlatformStrategy() override;

    // Keeps the configuration and makes the request queue on its endpoint. Throws
    // std::invalid_argument when the endpoint is not an absolute address without a trailing slash.
    void Initialize(const KelvoraDataPlatformConfiguration& configuration);
    bool IsInitialized() const { return m_processor != nullptr; }

    uint32_t MaskBit() const override { return ProviderMaskBit(AnalyticsProviderKind::KelvoraDataPlatform); }
    void StartSession() override { m_isSessionStarted = true; }
    void EndSession() { m_isSessionStarted = false; }
    bool IsSessionStarted() const { return m_isSessionStarted; }
    void LogEvent(const std::string&, const EventParameters&) override {}
    bool ConsumesJsonObjects() const override { return true; }
    // One typed event: completed and queued when its object is of the kind the name says; a
    // wrong object is logged as an error and dropped, an unknown name dropped silently.
    void LogJsonObject(const std::string& eventName, const EventParameters& object) override;
    void SetUserID(const std::string& userId) override { m_playerId = userId; }
    void SetSessionId(const std::string& sessionId) override { m_sessionId = sessionId; }
    void SetEventId(int32_t eventId) override { m_eventId = eventId; }

    void OnPrivacyDataUpdated(const pitlune::PrivacyConsent::PrivacyConsentData& consent) override;
    void EnableAgeRestrictions(bool enable) override { m_isAgeRestricted = enable; }

    // Moves the request queue on by one step; once per frame.
    void Update() override;
    // Asks the platform for its event schema (logged when it comes); nothing in the game asks.
    void SendGetSchemaRequest();

    // The event object as it would be sent now (the common fields filled in).
    EventParameters Completed(const EventParameters& event) const;
    // Requests queued, running or waiting for a retry.
    size_t PendingRequests() const;
    const std::string& GetAuthToken() const { return m_configuration.ProdAuthToken; }
    const std::string& GetEndpoint() const { return m_configuration.ProdEndpoint; }

private:
    void LogMessage(const std::string& message) const;
    void LogError(const std::string& error) const;
    void Send(const EventParameters& event);

    std::shared_ptr<pitlune::platform::HttpTransport> m_transport;
    std::function<double()> m_clock;
    DataPlatformDeviceFacts m_facts;
    KelvoraDataPlatformConfiguration m_configuration;
    std::shared_ptr<Quarn::Networking::KDP::NetworkingLogHandler> m_logHandler;
    std::unique_ptr<Quarn::Networking::KDP::RequestProcessor> m_processor;
    bool m_isSessionStarted = false;
    int32_t m_eventId = 0;
    std::optional<std::string> m_playerId;
    std::optional<std::string> m_sessionId;
    bool m_isAgeRestricted = true;
    std::optional<DataPlatformConsent> m_consent;
};

}  // namespace Quarn::Analytics
