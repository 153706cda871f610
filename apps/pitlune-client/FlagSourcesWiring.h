#pragma once
// The flag manager in the program: it starts from the flag database the client ships
// (data/client's feature_flag_providers.json and feature_flags.json, validated when read), and
// its sources are made from that provider list: the game server's record routed on the game's
// router after every sync, the vendor's remote configuration, and the marketing SDK's flags (no
// SDK here: its event reads none). Each source delivers to the platform's flag manager, which
// decides what applies (priorities, the wait for the server's list, nothing after boot). The
// server's list from the content download replaces the shipped flags when it comes. Kept for the
// process, as the platform's services are. Main thread only.

#include "platform/data/FeatureFlagProviders.h"
#include "platform/data/PlatformDataServices.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace pitlune::client {

// `settings` with the shipped flag database read from `clientDataFolder`; an asset that cannot be
// read is logged and leaves the settings as given (the manager then starts from their list).
PlatformDataSettings WithShippedFlagsDatabase(const std::filesystem::path& clientDataFolder, PlatformDataSettings settings = {});

class FlagSourcesWiring {
public:
    // Makes the platform's flag manager's sources; `data` must outlive this object.
    void Use(PlatformDataServices& data);
    // The manager's sources (none before Use, or when its provider list is empty).
    const std::vector<std::unique_ptr<FeatureFlagsSource>>& Sources() const;

private:
    std::shared_ptr<FeatureFlagsManager> m_flags;
};

}  // namespace pitlune::client
