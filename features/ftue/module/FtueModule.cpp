#include "features/ftue/module/FtueModule.h"

#include "features/ftue/module/FirstRunIntroScreen.h"
#include "features/ftue/module/TutorialsComposition.h"
#include "platform/data/ClientFolders.h"

namespace pitlune {

namespace {

void InstallFtue(const compose::ModuleParties&) {
    UseFirstRunIntroScreen();  // the first run's intro screen: the terms and the start
    UseTutorialOverlays(clientfolders::InSource("/data/client/ftue/summary_pages.json"));  // the tutorials' overlays and popups
}

}  // namespace

compose::FeatureModule FtueModule() {
    compose::FeatureModule module{"ftue"};
    module.install = InstallFtue;
    return module;
}

}  // namespace pitlune
