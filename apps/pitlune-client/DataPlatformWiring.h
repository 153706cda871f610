#pragma once
// The outside data platform in the program: when an endpoint is set, the analytics front makes
// the data-platform provider from the platform's asset (its typed events posted to the endpoint
// with the credential) in place of the recording one, and the game's frame runs the front's
// update, which moves the provider's request queue on. Without an endpoint the recording
// provider stays (the tests' and an offline run's). Main thread only.

#include "analytics/AnalyticsServices.h"
#include "analytics/DataPlatformStrategy.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pitlune::client {

struct DataPlatformSetting {
    // An absolute base address without a trailing slash; empty: no data platform.
    std::string endpoint;
    // The bearer credential; never written to any log.
    std::string token;
    // The certificates the endpoint must chain to; empty: the system's.
    std::string caFile;
};

// The setting from the environment: PITLUNE_DATA_PLATFORM_ENDPOINT, PITLUNE_DATA_PLATFORM_TOKEN and
// PITLUNE_DATA_PLATFORM_CA_FILE.
DataPlatformSetting DataPlatformSettingFromEnvironment();

class DataPlatformWiring {
public:
    // With an endpoint, the fronts `analytics` makes from now on make the data-platform provider.
    void Use(Quarn::Analytics::AnalyticsServices& analytics, DataPlatformSetting setting);
    // The first of: the given setting, the environment's, the data platform's configuration asset
    // in the folder (picked for this program's platform and build; its cluster and validation mode
    // kept). None with an endpoint: no data platform.
    void UseFirstConfigured(Quarn::Analytics::AnalyticsServices& analytics, const DataPlatformSetting& given,
                            const std::filesystem::path& assetFolder);
    // Adds the front's per-frame update to the live game's frame (once per game); nothing
    // without an endpoint.
    void ConnectToGame();
    // The provider of the current front, none before it is made or without an endpoint.
    std::shared_ptr<Quarn::Analytics::KelvoraDataPlatformStrategy> Strategy() const;

private:
    void UseSetup(Quarn::Analytics::AnalyticsServices& analytics, Quarn::Analytics::DataPlatformSetup setup);

    Quarn::Analytics::AnalyticsServices* m_analytics = nullptr;
    const void* m_connectedGame = nullptr;
};

}  // namespace pitlune::client
