/*
 * At the end of an engine frame it asks the drawers whether they want to draw, opens at most one
 * GUI pass for them and the panel, then runs the frame work.
 */
#include "debug/meta/panel/DebugGuiHost.h"

namespace pitlune {

void DebugGuiHost::OnBeforeEndOfFrame() {
    bool anyDrawer = false;
    // The answers stay in m_wanted so that Pass draws by the same ones that decided whether it
    // runs.
    for (size_t i = 0; i < m_drawers.size(); ++i) {
        m_wanted[i] = !m_drawers[i].wants || m_drawers[i].wants();
        anyDrawer = anyDrawer || m_wanted[i];
    }
    if (anyDrawer || (m_panel != nullptr && m_panel->DrawingEnabled())) Pass();
    else m_gui.SkipPass();
    for (const auto& work : m_frameWork) work();
}

void DebugGuiHost::Pass() {
    const kiln::Screen& screen = m_engine.GetScreen();
    const kiln::Input& input = m_engine.GetInput();
    const float width = static_cast<float>(screen.GetWidth());
    const float height = static_cast<float>(screen.GetHeight());
    DebugPointer pointer;
    std::optional<DebugPointer> own = m_pointerSource ? m_pointerSource() : std::nullopt;
    if (own) {
        pointer = *own;
    } else if (input.GetTouchCount() > 0) {
        // An ended or cancelled touch still gives its position, with down false, so the GUI sees
        // the release where it happened. On a screen 1080 high, a touch at y 1000 becomes 80.
        const auto& touch = input.GetTouch(0);
        const bool down = touch.phase != kiln::TouchPhase::Ended && touch.phase != kiln::TouchPhase::Canceled;
        pointer = {touch.position.x, height - touch.position.y, down};
    } else {
        const auto position = input.GetMousePosition();
        pointer = {position.x, height - position.y, input.GetMouseButton(0)};
    }
    m_gui.BeginPass(width, height, pointer, m_engine.GetTime().GetUnscaledDeltaTime());
    if (m_panel) m_panel->OnGUI(m_gui, width, height);
    for (size_t i = 0; i < m_drawers.size(); ++i)
        if (m_wanted[i]) m_drawers[i].draw(m_gui, width, height);
    m_gui.EndPass();
    ++m_frames;
}

}  // namespace pitlune
