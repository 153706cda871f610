#pragma once
// Rules for car tests and benchmarks: the rules' defaults with stat caps and the weighting
// formulas of the acceleration and deceleration factors filled in, as a design document
// gives them, so that normalised stats lie between 0 and 1 and loadouts differ; or a rules
// document of the design data itself.

#include "base/Determinism.h"
#include "base/JsonReader.h"
#include "sim/race/GameRules.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace QZSimulation::testing {

inline std::shared_ptr<pitlune::GameRules> MakeCarTestRules() {
    auto rules = std::make_shared<pitlune::GameRules>();
    pitlune::MaxedLoadoutSetting& caps = rules->MinMaxStats.MaxedStatValues;
    caps.Speed.Base = 300;
    caps.Cornering.Base = 300;
    caps.PowerUnit.Base = 300;
    caps.DRS.Base = 60;
    caps.Overtaking.Base = 100;
    caps.Defending.Base = 100;
    caps.TyreManagement.Base = 100;
    caps.RaceStart.Base = 100;
    caps.Qualifying.BaseComponent = 300;
    caps.Qualifying.BaseDriver = 100;
    caps.PitStopTime = 10;
    rules->AccelerationSettings.AccelerationFactorFormula.SpeedScale = 0.5f;
    rules->AccelerationSettings.AccelerationFactorFormula.PowerUnitScale = 0.5f;
    rules->BrakeSettings.DecelerationFactorFormula.CorneringScale = 1.0f;
    return rules;
}

// A rules document of the design data, such as "QZGameRulesData/GameRules.json".
inline std::shared_ptr<pitlune::GameRules> LoadRules(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return base::ReadJson<std::shared_ptr<pitlune::GameRules>>(text.str(), path);
}

}  // namespace QZSimulation::testing
