/*
 * Picks the default cluster address, preferring the environment over the built-in constant.
 */
#include "sim/race/BackendSettings.h"

#include <cstdlib>

namespace pitlune {

std::string BackendSettings::DefaultClusterUrl() {
    const char* value = std::getenv(k_clusterUrlVariable);
    // An unset variable yields null, so that test must come before the dereference.
    if (value == nullptr || *value == '\0') return std::string(k_builtInClusterUrl);
    return value;
}

}  // namespace pitlune
