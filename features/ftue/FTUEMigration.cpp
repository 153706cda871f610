/*
 * Decides from the server flags and the steps that write them whether a resume id must move. Each
 * test that fails hands the given id back unchanged, so calling it for a player it does not
 * concern has no effect.
 */
#include "features/ftue/FTUEMigration.h"

#include "features/ftue/FTUEManager.h"

namespace pitlune::FTUEMigration {
namespace {

// Finds the first step that sets this flag to this state, or null.
const FTUEStepConfig* Writing(const FTUEConfiguration& c, EFTUEServerFlag flag, EFTUEFlagState state) {
    for (const FTUEStepConfig& s : c.Steps())
        if (s.m_setServerFlag && s.m_serverFlag == flag && s.m_serverFlagState == state) return &s;
    return nullptr;
}

}  // namespace

std::string MigrateNewUpgradeDriverStep(const std::string& currentStepId, const FTUEConfiguration& c,
                                        const FTUEManager& m) {
    using F = EFTUEServerFlag;
    using S = EFTUEFlagState;
    if (!m.IsServerFTUEFlagCompleted(F::StarterCardsAwarded) || m.IsServerFTUEFlagCompleted(F::FTUEDriverUpgraded))
        return currentStepId;
    if (m.IsServerFTUEFlagCompleted(F::EasyRaces) || c.IsLastStep(currentStepId) || !c.ContainsStep(currentStepId))
        return currentStepId;
    // The move is made only if the configuration itself has steps writing these flags, so one
    // without the driver-upgrade section leaves the player where they were.
    if (!Writing(c, F::StarterCardsAwarded, S::Started) || !Writing(c, F::StarterCardsAwarded, S::Completed) ||
        !Writing(c, F::FTUEDriverUpgraded, S::Completed))
        return currentStepId;
    const FTUEStepConfig* extended = Writing(c, F::ExtendedFTUELastStepCompleted, S::Completed);
    if (!extended) return currentStepId;
    const FTUEStepConfig* resume = c.GetStepResumePoint(extended->m_id);
    return resume ? resume->m_id : currentStepId;
}

}  // namespace pitlune::FTUEMigration
