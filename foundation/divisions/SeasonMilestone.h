#pragma once
// The season milestone table the designers keep: one row per milestone of the season's score,
// as the backend also sends them.

#include <cstdint>
#include <vector>

#include "wire/core/messages/SeasonRecords.h"

namespace pitlune {

struct SeasonMilestone {
    std::vector<SeasonMilestoneDataDTO> dataArray;

    // The CC points of every milestone together.
    int64_t GetTotalCCPoints() const {
        int64_t total = 0;
        for (const SeasonMilestoneDataDTO& row : dataArray) total += row.ccPointsEarned;
        return total;
    }
};

}  // namespace pitlune
