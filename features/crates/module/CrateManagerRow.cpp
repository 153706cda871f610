#include "features/crates/module/CrateManagerRow.h"

#include "app/game/Game.h"
#include "backend/sync/SessionState.h"
#include "features/collection/powerups/PowerUpsManager.h"

namespace pitlune {

void FillCrateSessionReads(CrateManagerServices& services) {
    services.racePoints = [] {
        const SessionState* session = Game::BackendSessionState();
        return session != nullptr ? session->RacePoints : 0;
    };
    services.hasActiveCrateTimeReduction = [] { return Game::HasActiveCrateTimeReduction(); };
    services.crateTimeReductionPercent = [] {
        const auto& session = Game::SessionState();
        float percent = session ? static_cast<float>(session->CrateTimeReduction()) : 0.0f;
        if (const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager())) {
            powerUps->TryBuff(PowerUpType::PowerUpTimeCrateReduction, percent, percent);
        }
        return percent;
    };
}

}  // namespace pitlune
