#pragma once
// Interface header: what the start-up and the game ask of the game's analytics event collector.
// Implemented by analytics/GameAnalyticsCollector.h (one per process). The operations added for
// the boot have bodies that do nothing, so a partial fake stays valid; the real collector
// overrides them all.

#include "platform/social/IConsentServices.h"
#include "wire/core/messages/QZCurrencyType.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace pitlune {
class FeatureFlagsManager;  // the platform data services' feature flags
class ICardManager;
}  // namespace pitlune

namespace Quarn::Analytics {

class IAnalyticsCollector {
public:
    virtual ~IAnalyticsCollector() = default;
    virtual void ClearStats() = 0;
    virtual void KDPDisconnect() = 0;
    virtual void LogHttpErrorPopup(int status, const std::string& message) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void SocialButtonPressed(const std::string& destination) = 0;
    virtual void Update() = 0;
    virtual void StartBootTracking() = 0;
    // Stops the "BootTime" timer and sends the boot-time event.
    virtual void FinishBootTracking(const pitlune::FeatureFlagsManager* featureFlagsManager) = 0;
    virtual void LogPlayerUnresolvedRace() = 0;
    // Handlers of the session state's currency and flags events.
    virtual void ReportCurrencyChange(pitlune::QZCurrencyType type, int64_t oldValue, int64_t newValue) = 0;
    virtual void ReportFlagsChange(int32_t oldFlags, int32_t newFlags) = 0;

    // The counters the boot's analytics sync sends ("daysActiveToDate", "daysPlayingToDate",
    // "totalRaces", "racesFinished", "totalAdsWatched").
    virtual int32_t NumDaysActive() const { return 0; }
    virtual int32_t NumDaysPlaying() const { return 0; }
    virtual int32_t TotalRaces() const { return 0; }
    virtual int32_t TotalRacesCompleted() const { return 0; }
    virtual int32_t NumW2ESeen() const { return 0; }

    // The end of boot: user properties and the player's asset breakdown.
    virtual void UserUpdateEvent() {}
    virtual void UserAssetsBreakdownEvent(const pitlune::ICardManager* cardManager, int32_t currentSeason) {
        (void)cardManager;
        (void)currentSeason;
    }

    // The consent results the analytics start reports, in this order.
    virtual void OnAgeGateFlowComplete() {}
    virtual void OnCMPFailedToInitialize() {}
    virtual void OnCMPIgnoredAsATTDenied() {}
    virtual void OnCMPPopupFlowComplete(pitlune::ConsentPopupTriggerSource source) { (void)source; }
    virtual void ATTAuthorisation(bool allowTracking, pitlune::ConsentPopupTriggerSource source) {
        (void)allowTracking;
        (void)source;
    }

    // "Server.Error" for a request the backend answered with an error (the REST client's report).
    virtual void LogServerError(const std::string& url, const std::optional<std::string>& postData, int statusCode,
                                const std::string& error) {
        (void)url;
        (void)postData;
        (void)statusCode;
        (void)error;
    }
    // The easy race's configuration, as the product-analytics provider's "EasyRaceConfigName".
    virtual void UpdateEasyRaceUserProperty(const std::string& configName) { (void)configName; }
    // "Featureflags.Fetched" for a flag whose change the feature flags report.
    virtual void LogFeatureFlagChanged(const std::string& flagName, bool value, const std::string& testId, const std::string& provider) {
        (void)flagName;
        (void)value;
        (void)testId;
        (void)provider;
    }

    // Fills the support desk's user properties (left alone when "ABGroup" is there already).
    virtual void GetSupportUserProperties(std::map<std::string, std::string>& properties) { (void)properties; }
};

}  // namespace Quarn::Analytics
