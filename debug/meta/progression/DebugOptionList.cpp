/*
 * Draws the selected entry between two arrow buttons and moves the selection through Select, which
 * ignores an index out of range and runs the handler after storing the new index.
 */
#include "debug/meta/progression/DebugOptionList.h"

namespace pitlune {

void DebugOptionList::Draw(DebugGui& gui) {
    gui.Label("<b>" + m_title + "</b>");
    if (m_count <= 0) return;
    gui.SameLine();
    const bool previous = gui.Button("<");
    gui.SameLine();
    gui.Label(Name(m_selected));
    gui.SameLine();
    const bool next = gui.Button(">");
    // Adding m_count before the modulo keeps the step back from going negative: with 3 entries, 0
    // goes to (0 + 3 - 1) % 3 = 2.
    if (previous) Select((m_selected + m_count - 1) % m_count);
    if (next) Select((m_selected + 1) % m_count);
}

void DebugOptionList::Select(int32_t index) {
    if (index < 0 || index >= m_count) return;
    m_selected = index;
    if (m_onSelect) m_onSelect(index);
}

}  // namespace pitlune
