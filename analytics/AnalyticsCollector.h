#pragma once
// What the start-up and the game ask of the game's analytics event collector; the collector
// itself is built with its own subsystem. Until then the composition root leaves the row empty
// and callers check for an instance.

#include <string>

namespace pitlune {
class FeatureFlagsManager;  // the platform services' feature flags (not built yet)
}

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
};

}  // namespace Quarn::Analytics
