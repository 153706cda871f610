/*
 * Error messages pass straight to HDebug, the only output this logger has.
 */
#include "race/instance/FeatureRacesLogger.h"

#include "sim/race/HDebug.h"

namespace QZSimulation::FeatureRaces {

void FeatureRacesLogger::LogError(const std::string& message) { HDebug::LogError(message); }

}  // namespace QZSimulation::FeatureRaces
