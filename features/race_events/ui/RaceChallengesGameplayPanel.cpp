/*
 * Each row pairs a challenge object with the values drawn for it. Progress is written to the
 * challenge first and the drawn values are then read back from it, so the row follows what the
 * challenge accepted. Availability is worked out separately, from the focused driver, and changes
 * without touching progress.
 */
#include "features/race_events/ui/RaceChallengesGameplayPanel.h"

namespace pitlune {

void RaceChallengesGameplayPanel::Init(std::vector<std::shared_ptr<Challenge>> challenges, std::vector<TextGetter> texts) {
    m_rows.clear();
    for (size_t i = 0; i < challenges.size(); ++i) {
        // Null entries get no row, so row numbers can differ from input positions. Texts are still
        // looked up by input position, which keeps each with its challenge.
        if (!challenges[i]) continue;
        Row row;
        row.challenge = std::move(challenges[i]);
        if (i < texts.size()) row.text = std::move(texts[i]);
        row.shouldShowProgressBar = row.challenge->Amount() > 1;
        SetAvailable(row, RaceChallengeDriverRestrictionExtensions::IsAvailableForDriver(row.challenge->DriverRestriction(), 0));
        UpdateProgress(row);
        m_rows.push_back(std::move(row));
    }
}

void RaceChallengesGameplayPanel::SetAvailable(Row& row, bool available) {
    row.available = available;
    // An unavailable row only hides its bar; the fill stays current and is right when the driver
    // changes back.
    row.progressBarAlpha = available && row.shouldShowProgressBar ? 1.0f : 0.0f;
}

void RaceChallengesGameplayPanel::UpdateProgress(Row& row) {
    const int32_t progress = row.challenge->Progress();
    // A challenge without a text getter gets an empty description.
    row.description = row.text ? row.text(progress) : std::string();
    row.fill = row.challenge->NormalisedProgress();
    row.tick = row.challenge->IsCompleted();
    row.complete = row.tick;
}

void RaceChallengesGameplayPanel::UpdateFocusedDriver(int32_t driverIndex) {
    for (auto& row : m_rows) {
        SetAvailable(row, RaceChallengeDriverRestrictionExtensions::IsAvailableForDriver(row.challenge->DriverRestriction(),
                                                                                       driverIndex));
    }
}

void RaceChallengesGameplayPanel::UpdateChallengeProgress(const std::vector<int32_t>& progressByChallengeIndex) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Rows with Index 0 and 2 given the update {4, 1, 6} take 4 and 6; the 1 belongs to a
        // challenge that has no row.
        const int32_t index = m_rows[i].challenge->Index();
        // An update shorter than the challenge list leaves that row as it was.
        if (index < 0 || static_cast<size_t>(index) >= progressByChallengeIndex.size()) continue;
        UpdateChallenge(static_cast<int32_t>(i), progressByChallengeIndex[static_cast<size_t>(index)]);
    }
}

// Takes a position in m_rows, not a challenge's Index; the caller above translates between them.
void RaceChallengesGameplayPanel::UpdateChallenge(int32_t row, int32_t progress) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) {
        if (m_logError) {
            m_logError("Can't update challenge outside of bounds " + std::to_string(row) +
                       " - Length = " + std::to_string(m_rows.size()));
        }
        return;
    }
    auto& r = m_rows[static_cast<size_t>(row)];
    r.challenge->SetProgress(progress);
    UpdateProgress(r);
}

}  // namespace pitlune
