#include "features/progression/module/ProgressionModule.h"

#include "features/progression/module/ObjectiveScreensRow.h"
#include "features/progression/module/PitPassRow.h"
#include "features/progression/module/PitPassScreensWiring.h"

namespace pitlune {

namespace {

using namespace client;  // the program's wiring of the feature's screens and popups

void InstallProgression(const compose::ModuleParties&) {
    UsePitPassScreens();  // the pit pass milestone screen and its award popups
}

void RegisterProgressionRows(GameRowFactories& factories, const compose::ModuleParties& parties) {
    factories.Register<36>(rows::MakePitPassManager);       // row 36, the pit pass
    RegisterObjectiveScreenRows(factories, parties.social);  // row 44 with its screens
}

}  // namespace

compose::FeatureModule ProgressionModule() {
    compose::FeatureModule module{"progression"};
    module.install = InstallProgression;
    module.registerRows = RegisterProgressionRows;
    module.connectSync = rows::ConnectPitPassSync;
    return module;
}

}  // namespace pitlune
