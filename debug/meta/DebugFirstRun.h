#pragma once
// Two pages with no behaviour of their own yet: "FTUE", the first-run flow's page (registered,
// draws nothing), and "Issue Tracker" (no content).

#include "debug/meta/panel/DebugSectionBehaviour.h"

namespace pitlune {

class DebugFTUE final : public DebugSectionBehaviour {
public:
    explicit DebugFTUE(DebugGui& gui) : DebugSectionBehaviour(gui) {
        m_sectionTitle = "FTUE";
        m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
    }
};

// Keeps the base's priority.
class DebugIssueTrackerTools final : public DebugSectionBehaviour {
public:
    explicit DebugIssueTrackerTools(DebugGui& gui) : DebugSectionBehaviour(gui) { m_sectionTitle = "Issue Tracker"; }
};

}  // namespace pitlune
