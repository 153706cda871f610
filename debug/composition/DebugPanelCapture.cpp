/*
 * Works the debug panel through the engine's own pointer and saves a picture of it. A press looks
 * a control up in the GUI's last pass, moves the pointer to its centre and clicks over separate
 * frames. The capture fixes the screen size, opens the panel with such a press, then writes the
 * PNG from the composition's window if there is one, or else from an SDL surface of its own.
 */
#include "debug/composition/DebugPanelCapture.h"

#include "debug/meta/panel/DebugSdlCapture.h"
#include "engine/Engine.h"
#include "engine/Input.h"

namespace pitlune {
namespace {

constexpr double k_framesPerSecond = 30.0;
constexpr int k_captureWidth = 1024;
constexpr int k_captureHeight = 2048;

void Frames(kiln::HeadlessHost& host, int count) { host.RunFrames(count, k_framesPerSecond); }

}  // namespace

bool PressDebugControl(kiln::HeadlessHost& host, DebugComposition& debug, const std::string& caption) {
    return PressDebugControl(host, debug.Host(), caption);
}

bool PressDebugControl(kiln::HeadlessHost& host, DebugGuiHost& gui, const std::string& caption) {
    // One pass runs first so that Find sees what the panel draws now, not before the caller's last
    // change.
    Frames(host, 1);
    const DebugGuiItem* item = gui.Gui().Find(caption);
    if (item == nullptr) return false;
    kiln::Input& input = host.GetEngine().GetInput();
    // The GUI counts rows from the top, the engine's pointer from the bottom.
    const float height = static_cast<float>(host.GetEngine().GetScreen().GetHeight());
    // On a screen 2048 high, a control centred 100 below the top is pointed at with y 1948.
    input.SetMousePosition({item->rect.CentreX(), height - item->rect.CentreY()});
    Frames(host, 1);
    input.PressMouseButton(0);
    Frames(host, 1);
    input.ReleaseMouseButton(0);
    Frames(host, 1);
    return true;
}

std::string CaptureDebugPanel(kiln::HeadlessHost& host, DebugComposition& debug, const std::filesystem::path& file) {
    host.SetScreenSize(k_captureWidth, k_captureHeight);
    debug.Panel().SetDrawingEnabled(true);
    Frames(host, 2);
    // Pressed only while closed: an open panel may draw no such button, and that is no failure.
    if (!DebugPanel::IsOpen() && !PressDebugControl(host, debug, "Open Debug")) return "the panel drew no \"Open Debug\" button";
    if (DebugSdlWindow* window = debug.Window()) {
        // The picture is the window's own: what its video driver shows after the next pass.
        Frames(host, 1);
        std::string error;
        if (!window->Ready()) return window->Error();
        if (!window->WritePng(file, &error)) return error.empty() ? "cannot write " + file.string() : error;
        return {};
    }
    DebugSdlCapture capture(debug.Host().Gui(), k_captureWidth, k_captureHeight);
    if (!capture.Ready()) return "SDL could not make the capture's surface";
    Frames(host, 1);
    capture.Render();
    std::string error;
    if (!capture.WritePng(file, &error)) return error.empty() ? "cannot write " + file.string() : error;
    return {};
}

}  // namespace pitlune
