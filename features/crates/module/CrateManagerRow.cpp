/*
 * Gives the crate manager two callbacks that capture nothing and ask Game at each call, so neither
 * keeps a session or power-ups pointer between calls.
 */
#include "features/crates/module/CrateManagerRow.h"

#include "app/game/Game.h"
#include "features/collection/powerups/PowerUpsManager.h"

namespace pitlune {

void FillCrateTimeReduction(CrateManagerServices& services) {
    services.hasActiveCrateTimeReduction = [] { return Game::HasActiveCrateTimeReduction(); };
    services.crateTimeReductionPercent = [] {
        const auto& session = Game::SessionState();
        float percent = session ? static_cast<float>(session->CrateTimeReduction()) : 0.0f;
        if (const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager())) {
            // The session's percentage, 0 without a session, goes in as the base and the same
            // variable takes the buffed result.
            powerUps->TryBuff(PowerUpType::PowerUpTimeCrateReduction, percent, percent);
        }
        return percent;
    };
}

}  // namespace pitlune
