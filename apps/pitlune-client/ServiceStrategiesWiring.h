#pragma once
// The outside services in the program. The analytics front's product analytics, attribution,
// app-services analytics, crash reporter and support desk are the service providers over the
// offline SDK forms (this machine has none of the SDKs), each configured from its asset in the
// provider asset folder picked for this program's platform and build; what they were sent is
// read through the recording providers' inspector (under the SDKs' names). The front's remote
// configuration is the app-services suite's over the offline suite (every fetch ends at once
// without data): it starts when the platform's suite start-up ends, and a restart's reset makes
// a fresh one. Sampling reads the platform's advertising identifier. The boot's start-up
// milestones (app/core's BootAnalytics) are sent through the front, and its boot-finished report
// reaches the collector. The crash reporter hears the engine log and the process's unhandled
// exceptions, and its SDK form prints its last lines when the process crashes. The attribution provider's process-wide ad-revenue log hears the ads
// facade the program gives. The product analytics, attribution and app-services analytics
// providers take their events a frame or more after the game logs them, a few a frame. The data
// platform stays with its own wiring. Main thread only.

#include "analytics/AnalyticsServices.h"
#include "analytics/OfflineServiceSdks.h"

#include <cstddef>
#include <filesystem>
#include <memory>

namespace pitlune {
class AppServices;
}

namespace pitlune::client {

// The SDK forms the program's providers call, kept for the process (the providers are made anew
// at each boot; the SDKs stay).
struct OfflineServiceSdkSet {
    std::shared_ptr<Quarn::Analytics::OfflineProductAnalyticsSdk> productAnalytics = std::make_shared<Quarn::Analytics::OfflineProductAnalyticsSdk>();
    std::shared_ptr<Quarn::Analytics::OfflineAttributionSdk> attribution = std::make_shared<Quarn::Analytics::OfflineAttributionSdk>();
    std::shared_ptr<Quarn::Analytics::OfflineAppAnalyticsSuite> appAnalytics = std::make_shared<Quarn::Analytics::OfflineAppAnalyticsSuite>();
    std::shared_ptr<Quarn::Analytics::OfflineCrashReporterSdk> crashReporter = std::make_shared<Quarn::Analytics::OfflineCrashReporterSdk>();
    std::shared_ptr<Quarn::Analytics::OfflineSupportBreadcrumbs> support = std::make_shared<Quarn::Analytics::OfflineSupportBreadcrumbs>();
    std::shared_ptr<Quarn::Analytics::OfflineRemoteConfigSuite> remoteConfig = std::make_shared<Quarn::Analytics::OfflineRemoteConfigSuite>();
};

class ServiceStrategiesWiring {
public:
    // The fronts `analytics` makes from now on take the service providers and the remote
    // configuration; `suite` (the platform's app-services start-up) must outlive them.
    // `adRevenue` finds the ads facade of the moment, whose revenue reports the attribution
    // provider's ad-revenue log hands to the attribution SDK.
    void Use(Quarn::Analytics::AnalyticsServices& analytics, pitlune::AppServices& suite, const std::filesystem::path& assetFolder,
             Quarn::Analytics::AdRevenueSource adRevenue = {});
    const OfflineServiceSdkSet& Sdks() const { return m_sdks; }
    // The events the product analytics, attribution and app-services analytics providers take
    // from each of the fronts above, per frame: they get them a frame or more after the game
    // logged them, so the frame that logs an event does not also pay for their encoding.
    static constexpr std::size_t kLaterFrameEvents = 2;
    // Steps the front of the moment's waiting events once per frame on the running game's object
    // (again for a restart's new game).
    void ConnectToGame();

private:
    OfflineServiceSdkSet m_sdks;
    Quarn::Analytics::AnalyticsServices* m_analytics = nullptr;
    const void* m_connectedGame = nullptr;
};

}  // namespace pitlune::client
