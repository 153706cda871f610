#include "features/ftue/module/FtueModule.h"

#include "features/ftue/module/FirstRunIntroScreen.h"
#include "features/ftue/module/FirstRunRaceOverlays.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "app/game/Game.h"
#include "features/ftue/IFtueServices.h"
#include "platform/data/ClientFolders.h"

namespace pitlune {

namespace {

void InstallFtue(const compose::ModuleParties&) {
    UseFirstRunIntroScreen();  // the first run's intro screen: the terms and the start
    UseFirstRunRaceOverlays();  // the practice race's start and the reminders' question at its pause
    UseTutorialOverlays(clientfolders::InSource("/data/client/ftue/summary_pages.json"));  // the tutorials' overlays and popups
}

IFTUEManager* FirstRun() { return Game::Setup().ftue ? Game::Setup().ftue() : nullptr; }

// What the game asks of the first-run flow: whether it is under way, its end at a season change,
// its immediate UI gone at a restart, its start over (hidden) when the data is cleared.
void FillFirstRunHooks(GameFeatureHooks::FirstRun& hooks) {
    hooks.inProgress = [] {
        const IFTUEManager* ftue = FirstRun();
        return ftue != nullptr && ftue->IsFTUEInProgress();
    };
    hooks.forceFinishForSeasonChange = [] {
        if (IFTUEManager* ftue = FirstRun()) ftue->ForceFinishFTUEDueToSeasonChange();
    };
    hooks.destroyRunningFlowUi = [] {
        if (IFTUEManager* ftue = FirstRun(); ftue && ftue->IsFtueRunning()) ftue->ForceDestroyImmediateFtueUi();
    };
    hooks.restartHidden = [] {
        if (IFTUEManager* ftue = FirstRun()) {
            ftue->Restart();
            ftue->Hide();
        }
    };
}

void RegisterFtueRowsOfModule(GameRowFactories& factories, const compose::ModuleParties& parties) {
    rows::RegisterFtueRows(factories, rows::FtueRowFiles{parties.firstRunConfiguration,
                                                         clientfolders::InSource("/data/client/ftue/tutorials.json"),
                                                         clientfolders::InSource("/data/client/ftue/easy_races.json"),
                                                         clientfolders::InSource("/data/client/ftue/first_run_ab.json")});
    FillFirstRunHooks(Game::Setup().features.firstRun);
}

}  // namespace

compose::FeatureModule FtueModule() {
    compose::FeatureModule module{"ftue"};
    module.install = InstallFtue;
    module.registerRows = RegisterFtueRowsOfModule;
    module.connectSync = rows::ConnectFtueSync;
    return module;
}

}  // namespace pitlune
