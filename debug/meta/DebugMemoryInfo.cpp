/*
 * Draws a page of figures, reading the heap size afresh on each draw through an injected or
 * default reader and keeping the trim cost from the last press of its button.
 */
#include "debug/meta/DebugMemoryInfo.h"

#include "app/core/FrameCounters.h"

#include <fmt/format.h>

namespace pitlune {

DebugMemoryInfo::DebugMemoryInfo(DebugGui& gui, std::function<uint64_t()> heapBytes, std::function<double()> measure)
    : DebugSectionBehaviour(gui), m_heapBytes(heapBytes ? std::move(heapBytes) : HeapBytesInUse),
      m_measure(measure ? std::move(measure) : MeasureBaseCollectMilliseconds) {
    m_sectionTitle = "Memory Info";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
}

void DebugMemoryInfo::draw() {
    m_gui.Label(FormatUsedMemory(m_heapBytes()));
    m_gui.Label(fmt::format("Seconds since last Garbage Collection: {:.2f}", m_millisecondsSinceLastGC / 1000.0));
    // Measured before the label below is drawn, so the new figure shows in the same draw.
    if (m_gui.Button("Measure")) m_gcMilliseconds = m_measure();
    m_gui.SameLine();
    m_gui.Label(fmt::format("Base level garbage collect: {:.2f}ms", m_gcMilliseconds));
    m_gui.Label(fmt::format("Boot Time: {}", m_bootTime));
}

}  // namespace pitlune
