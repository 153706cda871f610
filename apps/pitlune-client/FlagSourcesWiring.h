#pragma once
// The flag manager's sources in the program, one per enabled entry of the shipped provider
// database (data/client/feature_flag_providers.json): the game server's record routed on the
// game's router after every sync, the vendor's remote configuration, and the marketing SDK's
// flags (no SDK here: its event reads none). Each delivers to the platform's flag manager, which
// decides what applies (priorities, the wait for the server's list, nothing after boot). Kept
// for the process, as the platform's services are. Main thread only.

#include "platform/data/FeatureFlagProviders.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace pitlune {
class PlatformDataServices;
}

namespace pitlune::client {

class FlagSourcesWiring {
public:
    // `data` must outlive this object.
    void Use(PlatformDataServices& data, const std::filesystem::path& providersFile);
    const std::vector<std::unique_ptr<FeatureFlagsSource>>& Sources() const { return m_sources; }

private:
    std::vector<std::unique_ptr<FeatureFlagsSource>> m_sources;
};

}  // namespace pitlune::client
