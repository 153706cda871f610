#pragma once
// What the race weekend manager (row 12) asks of the screens: the round results screen opened
// with the result it shows, whether that screen is the current one, the loading popup, the home
// screen, and the router its state changes and waiting results are announced on.
//
//     RaceWeekendManager::Services services;
//     AddRaceWeekendScreenHooks(services);

#include "features/race_weekends/RaceWeekendManager.h"
#include "ui/core/QuarnScreenBase.h"

#include <memory>

namespace pitlune {

// The round results screen's payload: the cached result it shows.
class RaceWeekendResultsScreenData : public QuarnScreenData {
public:
    explicit RaceWeekendResultsScreenData(std::shared_ptr<const RaceWeekendResultsData> shown) : results(std::move(shown)) {}
    std::shared_ptr<const RaceWeekendResultsData> results;
};

void AddRaceWeekendScreenHooks(RaceWeekendManager::Services& services);

}  // namespace pitlune
