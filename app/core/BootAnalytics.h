#pragma once
// Every milestone of the start-up: each writes its context text to the log under the section
// "BootAnalytics"; some also send a "Boot." analytics event through the analytics front, or
// ask the game's analytics collector for an event of its own. The analytics layer connects
// both (analytics/BootAnalyticsLink.h); until then, and whenever the front does not exist,
// events are only logged.
//
//     BootAnalytics::GameOpened("Boot scene opened");
//     BootAnalytics::AssetLoaded(context, "Crates", "Succeeded", bytes);   // sends an event

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace pitlune {

class FeatureFlagsManager;  // the platform services' feature flags (not built yet)

class AnalyticsEventBuilder;

// An analytics event: its name, parameters (may be empty) and a context text that explains it
// (logged, never sent). Built once, then read only.
struct AnalyticsEvent {
    std::string name;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    std::string context;

    const std::string& EventName() const { return name; }
    const nlohmann::ordered_json& Parameters() const { return parameters; }
    const std::string& EventContext() const { return context; }
    bool HasParameters() const { return parameters.is_object() && !parameters.empty(); }

    using Builder = AnalyticsEventBuilder;
};

// Made with an event name; each With... returns the builder.
class AnalyticsEventBuilder {
public:
    explicit AnalyticsEventBuilder(std::string eventName) { m_event.name = std::move(eventName); }
    // Sets one parameter, replacing an earlier value of the key.
    AnalyticsEventBuilder& WithParameter(const std::string& key, nlohmann::ordered_json value) {
        m_event.parameters[key] = std::move(value);
        return *this;
    }
    // Copies every entry, replacing values of equal keys.
    AnalyticsEventBuilder& WithParameters(const nlohmann::ordered_json& parameters) {
        if (parameters.is_object()) {
            for (const auto& [key, value] : parameters.items()) m_event.parameters[key] = value;
        }
        return *this;
    }
    AnalyticsEventBuilder& WithEventContext(std::string context) {
        m_event.context = std::move(context);
        return *this;
    }
    AnalyticsEvent Build() const { return m_event; }

private:
    AnalyticsEvent m_event;
};

class BootAnalytics {
public:
    // Installed by the analytics layer; called only while the analytics front exists.
    using Sender = std::function<void(const AnalyticsEvent&)>;
    static void SetSender(Sender sender);
    struct Collector {
        std::function<void(const FeatureFlagsManager*)> finishBootTracking;
        std::function<void()> logPlayerUnresolvedRace;
    };
    static void SetCollector(Collector collector);

    // Logs the context when it is not empty.
    static void Log(const std::string& context);
    // A null event is never sent: an error line says so. Otherwise logs its context and sends
    // it (by name alone when it has no parameters; the sender sees HasParameters).
    static void SendAnalyticsEvent(const AnalyticsEvent* analyticsEvent);
    static void SendAnalyticsEvent(const AnalyticsEvent& analyticsEvent) { SendAnalyticsEvent(&analyticsEvent); }

    // Milestones that only log their context.
    static void GameOpened(const std::string& c) { Log(c); }
    static void GameCreated(const std::string& c) { Log(c); }
    static void GameLoaded(const std::string& c) { Log(c); }
    static void GameAwaking(const std::string& c) { Log(c); }
    static void CreatingGameSystems(const std::string& c) { Log(c); }
    static void GameAwoken(const std::string& c) { Log(c); }
    static void GameStarting(const std::string& c) { Log(c); }
    static void BootFlowStarted(const std::string& c) { Log(c); }
    static void InitialiseQuarnPlatformCompleted(const std::string& c) { Log(c); }
    static void LoginToGPGSStarted(const std::string& c) { Log(c); }
    static void BootScreenLoading(const std::string& c) { Log(c); }
    static void LoadBootScreenCompleted(const std::string& c) { Log(c); }
    static void SyncRequestCompleted(const std::string& c) { Log(c); }
    static void RemoteConfigFetched(const std::string& c) { Log(c); }
    static void InitialiseStoreStarted(const std::string& c) { Log(c); }
    static void InitialiseStoreCompleted(const std::string& c) { Log(c); }
    static void FirstTimeSetupCompleted(const std::string& c) { Log(c); }
    static void LoadLoadoutsAndCachedRewardsStarted(const std::string& c) { Log(c); }
    static void LoadLoadoutsAndCachedRewardsCompleted(const std::string& c) { Log(c); }
    static void FinishBootCompleted(const std::string& c) { Log(c); }
    static void RequestTsAndCsStarted(const std::string& c) { Log(c); }
    static void RequestTsAndCsCompleted(const std::string& c) { Log(c); }
    static void WaitingForScreensToBeReady(const std::string& c) { Log(c); }
    static void AllScreensNowReady(const std::string& c) { Log(c); }
    static void WebStoreInitialising(const std::string& c) { Log(c); }
    static void WebStoreInitialised(const std::string& c) { Log(c); }
    static void WebStoreCheckedForUnclaimedPrizes(const std::string& c) { Log(c); }
    static void WebStoreBeginFetchUnclaimedPrizes(const std::string& c) { Log(c); }
    static void WebStoreFinishFetchUnclaimedPrizes(const std::string& c) { Log(c); }

    // Milestones that send a "Boot." event. Download sizes go out in kilobytes (bytes / 1024,
    // a double).
    static void LoginStarted(const std::string& context);
    static void AddressablesInitialised();
    static void AssetSizeRequested(const std::string& context, const std::string& assetName, bool requestSuccess,
                                   bool downloadRequired, int64_t downloadSizeBytes);
    static void AssetLoaded(const std::string& context, const std::string& assetName, const std::string& downloadStatus,
                            int64_t downloadSizeBytes);
    static void AssetDownloaded(const std::string& context, const std::string& assetAddress,
                                const std::string& downloadStatus, int64_t downloadSizeBytes);
    static void InsufficientSpaceForRequiredDownload(const std::string& context, uint64_t availableBytes,
                                                     uint64_t requiredBytes);
    static void SyncRequestStarted(const std::string& context);
    static void SyncManagerReady(const std::string& context);

    // Milestones the analytics collector answers with an event of its own.
    static void TrackBootFinished(const FeatureFlagsManager* featureFlagsManager, const std::string& context);
    static void TrackPlayerUnresolvedRace(const std::string& context);

    static constexpr const char* k_sSection = "BootAnalytics";
};

}  // namespace pitlune
