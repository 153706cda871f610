/*
 * Keeps one process-wide settings value. The setter replaces it whole, so fields left out of a
 * later call return to their defaults.
 */
#include "app/compose/FeatureRowSettings.h"

namespace pitlune {

namespace rows {
namespace {
FeatureRowSettings& MutableSettings() {
    static FeatureRowSettings settings;
    return settings;
}
}  // namespace
const FeatureRowSettings& Settings() { return MutableSettings(); }
}  // namespace rows

void SetFeatureRowSettings(FeatureRowSettings settings) { rows::MutableSettings() = std::move(settings); }

}  // namespace pitlune
