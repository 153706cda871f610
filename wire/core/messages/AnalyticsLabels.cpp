/*
 * Builds analytics labels by joining fixed text with a tier word, a number or a name from the
 * caller. Numbers go through std::to_string as given, with no shift and no range check, so index 0
 * yields a label ending in 0. Names are copied unchecked.
 */
#include "wire/core/messages/AnalyticsLabels.h"

namespace pitlune {

std::string AnalyticsSource::PitPassType(bool isPremium) { return isPremium ? "Premium" : "Free"; }

// Takes the tier word from PitPassType, so it stays equal to the one in PitPassMilestoneType.
std::string AnalyticsSource::PitPassMilestone(bool isPremium, int index) {
    return "Milestone " + PitPassType(isPremium) + " " + std::to_string(index);
}

std::string AnalyticsSource::PitPassMilestoneType(bool isPremium) { return "Milestone " + PitPassType(isPremium); }

std::string AnalyticsSource::SprintRaceLeaderboardPosition(int position) { return "Position " + std::to_string(position); }

std::string AnalyticsSourceInfo::CollectionMilestone(int index) { return "CollectionMilestone_" + std::to_string(index); }

std::string AnalyticsSourceInfo::League(std::string_view divisionName) { return "League_" + std::string(divisionName); }

std::string AnalyticsSourceInfo::PitPassMilestone(int index) { return "Milestone " + std::to_string(index); }

std::string AnalyticsSourceInfo::SprintRacePosition(int position) { return "SprintRace Position " + std::to_string(position); }

std::string AnalyticsSourceInfo::GPRaceCrate(std::string_view crateTypeName, std::string_view divisionName) {
    return std::string(crateTypeName) + "_" + std::string(divisionName);
}

// Difficulty Hard with weekend w12 gives Hard_gp_loadout_challenge_w12.
std::string AnalyticsRewardSource::LoadoutChallenge(std::string_view difficulty, std::string_view raceWeekendId) {
    return std::string(difficulty) + "_gp_loadout_challenge_" + std::string(raceWeekendId);
}

}  // namespace pitlune
