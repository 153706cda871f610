#pragma once
// Opens one GUI frame per engine frame, after LateUpdate: the display size comes from the
// engine's screen and the pointer from its input (screen positions count up from the bottom;
// the GUI's from the top), then the panel and the other debug drawers (the frame-rate read-out,
// the race overlay's labels) draw in that frame.

#include "debug/meta/panel/DebugPanel.h"
#include "engine/Engine.h"

#include <functional>
#include <vector>

namespace pitlune {

class DebugGuiHost : public kiln::EngineExtension {
public:
    using Drawer = std::function<void(DebugGui&, float width, float height)>;

    explicit DebugGuiHost(kiln::Engine& engine) : m_engine(engine) {}

    void SetPanel(DebugPanel* panel) { m_panel = panel; }
    void AddDrawer(Drawer drawer) { m_drawers.push_back(std::move(drawer)); }
    DebugGui& Gui() { return m_gui; }
    uint64_t Frames() const { return m_frames; }

    void OnBeforeEndOfFrame() override;

private:
    kiln::Engine& m_engine;
    DebugGui m_gui;
    DebugPanel* m_panel = nullptr;
    std::vector<Drawer> m_drawers;
    uint64_t m_frames = 0;
};

}  // namespace pitlune
