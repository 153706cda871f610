/*
 * Gives the final result its team-score array and finds a car's record by a linear search on the
 * car index.
 */
#include "net/realtime/race/RaceFinished.h"

#include "base/Exceptions.h"

namespace QZSimulation::Messages {

void RaceFinished::AllocateTeamScores(int32_t count) {
    if (count < 0) throw base::ArgumentOutOfRangeException("count");
    // A count of zero still makes the optional present, holding an empty array.
    teamScores = std::vector<uint8_t>(static_cast<std::size_t>(count), 0);
}

bool RaceFinished::TryGetCarRaceResult(int32_t carIndex, CarRaceResultRecord& record) const {
    for (const CarRaceResultRecord& candidate : CarRaceResultRecords) {
        if (candidate.CarIndex == carIndex) {
            record = candidate;
            return true;
        }
    }
    record = CarRaceResultRecord{};
    return false;
}

}  // namespace QZSimulation::Messages
