#pragma once
// Where a race sends its backend signals when its initialisation object names no address:
// the deployment's internal game-backend service, unless the host's environment says
// otherwise.

#include "base/Determinism.h"

#include <string>
#include <string_view>

namespace pitlune {

class BackendSettings {
public:
    BackendSettings() = delete;

    static constexpr std::string_view k_builtInClusterUrl = "http://game-backend:3000";
    // The environment variable that overrides the built-in address.
    static constexpr const char* k_clusterUrlVariable = "PITLUNE_CLUSTER_URL";

    // The variable's value when it is set and not empty, else the built-in address. Read on
    // every call, so a host may change it before it builds a race.
    static std::string DefaultClusterUrl();
};

}  // namespace pitlune
