/*
 * Builds a ready RaceWeekendData in memory, so widget tests need no backend or sync. Event is the
 * entry point: it fills a RaceWeekendDTO through Round and At, then hands it to RaceWeekendData
 * with the caller's clock, which lets a test choose the time.
 */
#pragma once
// The race weekend widget tests' event: five rounds on 2027-03-01 (qualifying 10:00-12:00,
// 12:00-14:00, 14:00-14:55, opening 15:00-17:00, all-out 17:00-19:00; the event 10:00-19:30),
// shifted by whole days, three races a round unless told otherwise.

#include "features/race_weekends/RaceWeekendData.h"
#include "wire/core/messages/RaceWeekendMessages.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::rw_widgets_test {

inline base::DateTime At(int hour, int minute, int second = 0, int day = 1) {
    return base::DateTime(2027, 3, day, hour, minute, second, base::DateTimeKind::Utc);
}

// Track ids restart at track-0 in each round, so an id identifies a track only within its round.
inline std::shared_ptr<RaceWeekendRoundDTO> Round(int32_t type, base::DateTime start, base::DateTime end, int32_t races = 3) {
    auto r = std::make_shared<RaceWeekendRoundDTO>();
    r->roundType = type;
    r->startDate = start;
    r->endDate = end;
    r->bucketSize = 20;
    // The list must exist before push_back goes through it; with races at 0 it stays present but
    // empty.
    r->tracks.emplace();
    for (int32_t i = 0; i < races; ++i) {
        auto t = std::make_shared<RaceWeekendTrackConfigDTO>();
        t->id = "track-" + std::to_string(i);
        t->lapCount = 5;
        r->tracks->push_back(t);
    }
    return r;
}

inline std::shared_ptr<RaceWeekendData> Event(const std::string& id, std::function<base::DateTime()> clock, int days = 0,
                                              int32_t openingRaces = 3) {
    RaceWeekendDTO e;
    // The shift lands directly in the day of March without carrying into the next month, so days
    // has to stay within 0 to 30.
    const int d = 1 + days;
    e.id = id;
    e.name = "Spring Cup";
    e.themeName = "spring";
    e.startDate = At(10, 0, 0, d);
    e.endDate = At(19, 30, 0, d);
    e.advertiseFrom = At(8, 0, 0, d);
    e.rounds.emplace();
    e.rounds->push_back(Round(0, At(10, 0, 0, d), At(12, 0, 0, d)));
    e.rounds->push_back(Round(0, At(12, 0, 0, d), At(14, 0, 0, d)));
    e.rounds->push_back(Round(0, At(14, 0, 0, d), At(14, 55, 0, d)));
    // openingRaces reaches this round alone; the others keep the default of three.
    e.rounds->push_back(Round(1, At(15, 0, 0, d), At(17, 0, 0, d), openingRaces));
    e.rounds->push_back(Round(2, At(17, 0, 0, d), At(19, 0, 0, d)));
    e.difficultyTiers.emplace();
    auto tier = std::make_shared<RaceWeekendDifficultyTierDTO>();
    e.difficultyTiers->push_back(tier);
    e.buffPercentage = 10;
    return std::make_shared<RaceWeekendData>(e, std::move(clock));
}

}  // namespace pitlune::rw_widgets_test
