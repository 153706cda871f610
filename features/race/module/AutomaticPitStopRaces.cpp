/*
 * Fills two hooks of a client race's services with lambdas that capture nothing. One weighs the
 * feature flag against the save's tutorial list, the other asks the local host's race.
 */
#include "features/race/module/AutomaticPitStopRaces.h"

#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "features/race/module/LocalRaceRow.h"
#include "app/compose/RowSupport.h"
#include "race/instance/AbstractRace.h"
#include "race/live/local/FakeServer.h"

#include <algorithm>

namespace pitlune::rows {

void AddAutomaticPitStopConditions(QZSimulation::ClientRaceServices& services) {
    services.automaticPitStopEnabled = [] {
        const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        if (flags == nullptr || !flags->IsFeatureEnabled(FeatureFlagKey::AutomaticPitStopEnabled)) return false;
        const Save* save = CurrentSave();
        // Without a save nothing records the tutorial as seen, so the flag alone decides.
        if (save == nullptr) return true;
        const auto& seen = save->m_tutorialsSeen;
        return std::find(seen.begin(), seen.end(), TutorialKey::AutomaticPitStopTutorial) == seen.end();
    };
    // Only an easy race is marked easy on the host; the practice race and track tests are not.
    services.isLocalEasyRace = [] {
        // GameFakeServer makes the host on first use, so a host with no race yet is an ordinary
        // case and answers false.
        const QZSimulation::FakeServer* host = GameFakeServer();
        return host != nullptr && host->Race() != nullptr && host->Race()->IsEasyRace;
    };
}

}  // namespace pitlune::rows
