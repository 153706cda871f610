#include "features/progression/module/ProgressionModule.h"

#include "features/progression/module/CollectionMilestonesEntry.h"
#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/progression/module/PitPassMaintenancePopup.h"
#include "features/progression/module/PitPassRow.h"
#include "features/progression/module/PitPassScreensWiring.h"

#include "app/game/Game.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/stats/PlayerStatsManager.h"
#include "features/season/module/EventRows.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

namespace {

void InstallProgression(const compose::ModuleParties&) {
    client::UsePitPassScreens();           // the pit pass milestone screen and its award popups
    client::UsePitPassMaintenancePopup();  // the pit pass button's popup while the pass is under maintenance
    client::UseCollectionMilestonesEntryAndPopups();  // the cards screen's way to the milestones, the points table
}

// What the game asks of the objectives (row 44) and the pit pass (row 36): a reply's objective
// progress and spent points, the pit pass of the moment while the feature is open.
void FillProgressionHooks(GameFeatureHooks::Progression& hooks) {
    hooks.objectiveProgressFromServer = [](const ReplyRecords<ProgressDTO>& progress) {
        if (IObjectivesManager* objectives = Game::ObjectivesManager()) objectives->UpdateObjectiveProgress(progress);
    };
    hooks.changeObjectivePoints = [](int64_t delta) {
        if (IObjectivesManager* objectives = Game::ObjectivesManager()) objectives->ChangeCurrentObjectivePoints(delta);
    };
    hooks.openPitPass = []() -> std::shared_ptr<PitPassDTO> {
        const IPitPassManager* pitPass = Game::PitPassManager();
        if (pitPass == nullptr || !pitPass->IsFeatureEnabledAndUnlocked()) return nullptr;
        return pitPass->CurrentPitPass();
    };
}

void RegisterProgressionRows(GameRowFactories& factories, const compose::ModuleParties& parties) {
    // Row 21, the player's career statistics (fetched by the profile; the collection's module
    // describes them for --dump-wiring).
    factories.Register<21>([](GameBuildContext&) {
        return std::make_shared<PlayerStatsManager>(std::make_shared<PlayerStatsNetworkHandler>(nullptr, [](const std::string& line) {
            QZLogUtil::LogError(PlayerStatsNetworkHandler::k_logSectionName, line);
        }));
    });
    factories.Register<36>(rows::MakePitPassManager);       // row 36, the pit pass
    factories.Register<39>([](GameBuildContext&) { return rows::MakeCollectionMilestonesRow(); });  // the collection milestones
    RegisterObjectiveScreenRows(factories, parties.social);  // row 44 with its screens
    FillProgressionHooks(Game::Setup().features.progression);
}

}  // namespace

compose::FeatureModule ProgressionModule() {
    compose::FeatureModule module{"progression"};
    module.install = InstallProgression;
    module.registerRows = RegisterProgressionRows;
    module.connectSync = rows::ConnectPitPassSync;
    module.wrapContent = rows::WrapPitPassContent;
    return module;
}

}  // namespace pitlune
