/*
 * Sets up three panel sections, of which only the first has tools: two buttons whose callbacks
 * throw. The other two set a title and a priority and leave drawing to the base class.
 */
#include "debug/race/DebugCrashSections.h"

#include "base/Exceptions.h"

namespace pitlune {

DebugCrashlytics::DebugCrashlytics(DebugGui& gui) : DebugSectionBehaviour(gui) {
    m_sectionTitle = "Crashlytics";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
}

// The errors leave the draw pass; the panel shows and logs them and stays open.
void DebugCrashlytics::draw() {
    button("QZ - Throw Exception", [] { throw base::Exception("Test QZ Exception from Debug Menu"); });
    // Thrown explicitly, because really reading through a null pointer is undefined behaviour in
    // C++ and need not arrive as an exception.
    button("QZ - Use NULL", [] { throw base::NullReferenceException(); });
}

DebugLeaderboard::DebugLeaderboard(DebugGui& gui) : DebugSectionBehaviour(gui) {
    m_sectionTitle = "Leaderboards";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

DebugTutorials::DebugTutorials(DebugGui& gui) : DebugSectionBehaviour(gui) {
    m_sectionTitle = "Tutorials";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

}  // namespace pitlune
