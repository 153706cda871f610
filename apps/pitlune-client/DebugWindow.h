#pragma once
// `pitlune-client --debug-window`: the debug panel in a window of SDL2's (the video driver SDL
// picks, or the one SDL_VIDEODRIVER names: "offscreen" on a machine without a display). The
// window shows every pass of the panel and its mouse presses the panel; the game runs on at its
// first screen, in real time, until the window is closed or the seconds asked for have passed.

#include "boot/ClientComposition.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {
class DebugSdlWindow;
}

namespace pitlune::client {

// What the window did: why it could not be shown (empty while it could). `window` is the panel's
// window while the program's tools hold it (they outlive the play at the first screen).
struct DebugWindowResult {
    std::string error;
    DebugSdlWindow* window = nullptr;
    int framesShown = 0;  // the frames run at the first screen while the window was open
};

// Wraps the tools' factory so that the debug panel the tools hold is shown in the window.
std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> WithDebugWindow(
    std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools, std::shared_ptr<DebugWindowResult> result);

// The play at the first screen: `then` first (the taps, a robot's play), then frames until the
// window is closed, or for `seconds` of game time when above 0.
std::function<ClientPlay(kiln::HeadlessHost&)> PlayWhileTheDebugWindowIsOpen(std::function<ClientPlay(kiln::HeadlessHost&)> then,
                                                                            double seconds, double framesPerSecond,
                                                                            std::shared_ptr<DebugWindowResult> result);

}  // namespace pitlune::client
