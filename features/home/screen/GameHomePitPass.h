#pragma once
// The home screen's pit pass button in the live game: the pit pass's button driver over the
// button's widgets, reading the game's pit pass manager at each call. The exhibition welcome
// tells the shown button that a new pass started.

#include "features/home/screen/HomePitPassButton.h"
#include "features/progression/pit_pass/PitPassMainMenuButton.h"

#include <memory>

namespace pitlune {

std::unique_ptr<HomePitPassButton> MakeGameHomePitPassButton(const HomePitPassButtonWidgets& widgets);
// The new-pass state on the live home button (none while no home screen made one).
void ShowNewPitPassOnGameHomeButton();
// The live home button's state (null while no home screen made one).
const QZ::PitPass::PitPassMainMenuButton* LiveGameHomePitPassButton();

}  // namespace pitlune
