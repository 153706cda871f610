#pragma once
// Opens one GUI frame per engine frame, after LateUpdate: the display size comes from the
// engine's screen and the pointer from its input (screen positions count up from the bottom;
// the GUI's from the top), then the panel and the other debug drawers (the frame-rate read-out,
// the race overlay's labels) draw in that frame. A frame in which nothing can draw (no drawer,
// and no panel or one whose drawing is off, as in a default run of the client) opens no GUI
// frame at all: its pass would cost the main thread a whole GUI frame to draw nothing. The
// frame work (what runs every frame beside the GUI, the debug composition's) runs after the
// pass, or in its place.

#include "debug/meta/panel/DebugPanel.h"
#include "engine/Engine.h"

#include <functional>
#include <optional>
#include <vector>

namespace pitlune {

class DebugGuiHost : public kiln::EngineExtension {
public:
    using Drawer = std::function<void(DebugGui&, float width, float height)>;

    explicit DebugGuiHost(kiln::Engine& engine) : m_engine(engine) {}

    void SetPanel(DebugPanel* panel) { m_panel = panel; }
    // A drawer with `wants` draws, and makes the frame open a GUI pass, only in frames where
    // `wants` says so (a read-out switched off costs no pass); one without draws in every pass.
    void AddDrawer(Drawer drawer, std::function<bool()> wants = {}) {
        m_drawers.push_back({std::move(drawer), std::move(wants)});
        m_wanted.push_back(false);
    }
    // Where the pointer comes from instead of the engine's input while it gives one (a window of
    // the panel's own: its mouse); empty to go back to the engine's.
    void SetPointerSource(std::function<std::optional<DebugPointer>()> source) { m_pointerSource = std::move(source); }
    // Work for every frame that draws nothing: it runs after the frame's pass, or without one.
    void AddFrameWork(std::function<void()> work) { m_frameWork.push_back(std::move(work)); }
    DebugGui& Gui() { return m_gui; }
    // The GUI frames opened (frames in which something could draw).
    uint64_t Frames() const { return m_frames; }

    void OnBeforeEndOfFrame() override;

private:
    void Pass();

    kiln::Engine& m_engine;
    DebugGui m_gui;
    DebugPanel* m_panel = nullptr;
    struct Entry {
        Drawer draw;
        std::function<bool()> wants;
    };
    std::vector<Entry> m_drawers;
    std::vector<bool> m_wanted;  // per drawer, asked once at the frame's start
    std::vector<std::function<void()>> m_frameWork;
    std::function<std::optional<DebugPointer>()> m_pointerSource;
    uint64_t m_frames = 0;
};

}  // namespace pitlune
