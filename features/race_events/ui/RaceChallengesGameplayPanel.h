#pragma once
// The feature race's in-race challenge panel: one row per open challenge (the panel keeps its own
// simulation copies), available by the focused driver's restriction, with a progress bar only
// for amounts above 1. Progress updates arrive indexed by challenge index and reach the row of
// that challenge, whatever its position among the open ones.

#include "sim/race/RaceChallengeBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class RaceChallengesGameplayPanel {
public:
    using Challenge = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeBase;
    using TextGetter = std::function<std::string(int32_t progress)>;
    struct Row {
        std::shared_ptr<Challenge> challenge;
        TextGetter text;
        bool shouldShowProgressBar = false;
        bool available = false;
        float progressBarAlpha = 0.0f;
        std::string description;
        float fill = 0.0f;
        bool tick = false;
        bool complete = false;
    };

    explicit RaceChallengesGameplayPanel(std::function<void(const std::string&)> logError = {})
        : m_logError(std::move(logError)) {}

    // The open challenges (the panel's copies) with their texts; rows start for driver 0.
    void Init(std::vector<std::shared_ptr<Challenge>> challenges, std::vector<TextGetter> texts);
    void UpdateFocusedDriver(int32_t driverIndex);
    // progressByChallengeIndex[k] is the progress of the challenge whose Index is k.
    void UpdateChallengeProgress(const std::vector<int32_t>& progressByChallengeIndex);
    void UpdateChallenge(int32_t row, int32_t progress);
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    static void SetAvailable(Row& row, bool available);
    static void UpdateProgress(Row& row);

    std::function<void(const std::string&)> m_logError;
    std::vector<Row> m_rows;
};

}  // namespace pitlune
