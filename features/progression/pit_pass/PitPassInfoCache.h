#pragma once
// The per-pass presentation and analytics state the save keeps (the server owns all progress).
// Stored as JSON under the member names in the save's pit pass info cache text field.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QZ::PitPass {

class PitPassInfoCache {
public:
    std::string m_currentPitPassEventId;
    bool m_shouldShowExhibitionWelcome = false;
    int32_t m_lastSeenUnlockedMilestoneIndex = -1;
    int32_t m_lastRecordedMilestoneIndexReached = -1;
    int32_t m_lastSeenTrophiesTotal = 0;
    float m_lastSeenTrophyBarValue = 0.0f;
    bool m_newMilestoneCompleted = false;
    std::optional<std::vector<int32_t>> m_milestonesReachedViaSkip;
    bool m_hasSeenBonusBankUnlock = false;

    // The cache for a pass the player starts now.
    static PitPassInfoCache ForNewPass(const std::string& passId, int32_t currentPoints);

    bool IsValid() const { return !m_currentPitPassEventId.empty(); }
    void RecordMilestoneSkipped(int32_t milestoneIndex);
    bool WasMilestoneReachedThroughSkip(int32_t milestoneIndex);

    std::string ToJson() const;
    // Empty text is no cache; text that does not read is no cache too, logged.
    static std::optional<PitPassInfoCache> FromJson(const std::string& text);
};

}  // namespace QZ::PitPass
