#pragma once
// `pitlune-client --debug-panel --debug-capture FILE`: at the first screen the panel is opened
// on its grid of sections (its "Open Debug" button pressed through the engine's input, as a
// player's tap would) and its frame is drawn by SDL's software renderer into a PNG, the picture
// a window of the panel would show.

#include "debug/composition/DebugComposition.h"
#include "engine/HeadlessHost.h"

#include <filesystem>
#include <string>

namespace pitlune {

// Presses the control with this caption on the panel's last pass; false when the pass drew none.
bool PressDebugControl(kiln::HeadlessHost& host, DebugComposition& debug, const std::string& caption);
// The same through the engine's GUI host (a robot that holds no composition).
bool PressDebugControl(kiln::HeadlessHost& host, DebugGuiHost& gui, const std::string& caption);

// Opens the panel's grid and writes its frame to `file`; why it could not, or empty. The screen
// is made tall enough for the whole grid first.
std::string CaptureDebugPanel(kiln::HeadlessHost& host, DebugComposition& debug, const std::filesystem::path& file);

}  // namespace pitlune
