/*
 * Shows the debug panel held by the program's tools in an SDL window and keeps the game running
 * while that window is open. The factory wrapper creates the window and records the outcome in a
 * shared DebugWindowResult; the play wrapper later reads that record to decide whether to run
 * frames. Both wrappers must therefore be given the same result, and the tools have to be made
 * before the play runs.
 */
#include "apps/pitlune-client/DebugWindow.h"

#include "apps/pitlune-client/ClientAudio.h"
#include "engine/HeadlessHost.h"
#include "pitlune_config/DebugTools.h"

#ifdef PITLUNE_DEBUG_TOOLS
#include "debug/composition/DebugComposition.h"
#include "debug/meta/panel/DebugSdlCapture.h"
#endif

#include <cmath>

namespace pitlune::client {

std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> WithDebugWindow(
    std::function<std::unique_ptr<ClientTools>(kiln::HeadlessHost&)> tools, std::shared_ptr<DebugWindowResult> result) {
    return [tools = std::move(tools), result = std::move(result)](kiln::HeadlessHost& host) -> std::unique_ptr<ClientTools> {
        std::unique_ptr<ClientTools> made = tools ? tools(host) : nullptr;
#ifdef PITLUNE_DEBUG_TOOLS
        // The cast gives null when the tools hold no DebugComposition. The tools are still
        // returned then, and the error keeps the play from running extra frames.
        auto* debug = dynamic_cast<DebugComposition*>(WrappedTools(made.get()));
        if (debug == nullptr) {
            result->error = "the program composed no debug panel";
            return made;
        }
        auto window = std::make_unique<DebugSdlWindow>(debug->Host().Gui(), "Pitlune debug panel");
        if (!window->Ready()) result->error = window->Error();
        // The raw pointer is taken before the move, since ownership passes on with AttachWindow.
        result->window = window.get();
        debug->Panel().SetDrawingEnabled(true);
        debug->AttachWindow(std::move(window));
#else
        result->error = "this build carries no debug tools";
#endif
        return made;
    };
}

std::function<ClientPlay(kiln::HeadlessHost&)> PlayWhileTheDebugWindowIsOpen(std::function<ClientPlay(kiln::HeadlessHost&)> then,
                                                                            double seconds, double framesPerSecond,
                                                                            std::shared_ptr<DebugWindowResult> result) {
    return [then = std::move(then), seconds, framesPerSecond, result = std::move(result)](kiln::HeadlessHost& host) -> ClientPlay {
        ClientPlay play = then ? then(host) : ClientPlay{};
        if (play.exitCode != 0 || !result->error.empty()) return play;
#ifdef PITLUNE_DEBUG_TOOLS
        const double fps = framesPerSecond > 0 ? framesPerSecond : 30.0;
        // Part frames round up: 0.51 seconds at 30 fps is 15.3, so 16 frames run. -1 stands for no
        // limit.
        const double frames = seconds > 0 ? std::ceil(seconds * fps) : -1;
        kiln::Engine& engine = host.GetEngine();
        for (double run = 0; frames < 0 || run < frames; ++run) {
            DebugSdlWindow* window = result->window;
            // Closing is tested before readiness, so a window the user closed ends the loop
            // without an error.
            if (window == nullptr || window->Closed()) break;
            if (!window->Ready()) {
                result->error = window->Error();
                break;
            }
            if (host.RunFrames(1, fps) == 0) break;
            ++result->framesShown;
            if (engine.GetApplication().IsQuitRequested()) break;
        }
#else
        (void)seconds;
        (void)framesPerSecond;
        (void)host;
#endif
        return play;
    };
}

}  // namespace pitlune::client
