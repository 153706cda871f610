#pragma once
// The first-run overlay as the game makes it on first need: a canvas above every screen, drawn
// through the first-run layer's camera (made with the overlay when the scene has none), holding
// the cut-out input blocker with its four shades and whole-screen cover, the tap-to-skip area
// (a tap on it is the player's tap on the dialog), the text box holding the guide's dialog
// (UIFTUEDialog, with a timed stand-in for its reveal animation) and the gesture hints under
// their tag aligner. Both objects are kept across scene loads.

#include "features/ftue/FTUEUI.h"

#include "engine/Engine.h"

namespace pitlune {

// The sorting order of the overlay's canvas: above the screens, popups and overlays.
inline constexpr int kFTUEOverlaySortingOrder = 500;

FTUEUI& MakeFTUEOverlay(kiln::Engine& engine);
// The same inside a screen (FTUESpawner): under the sibling's parent, directly after it,
// stretched over the parent, going with the screen.
FTUEUI& MakeFTUEOverlayBeside(kiln::GameObject& sibling);

}  // namespace pitlune
