#pragma once
// Moves a player whose saved step predates the driver-upgrade section: one who received the
// starter cards but never upgraded a driver resumes at the resume point of the extended flow's
// last step. Run by the boot resume on the resume step id.

#include <string>

namespace pitlune {

class FTUEConfiguration;
class FTUEManager;

namespace FTUEMigration {

std::string MigrateNewUpgradeDriverStep(const std::string& currentStepId, const FTUEConfiguration& configuration,
                                        const FTUEManager& manager);
inline std::string Migrate(const std::string& currentStepId, const FTUEConfiguration& configuration,
                           const FTUEManager& manager) {
    return MigrateNewUpgradeDriverStep(currentStepId, configuration, manager);
}

}  // namespace FTUEMigration
}  // namespace pitlune
