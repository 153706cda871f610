#pragma once
// Qualifying lap times.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/LoadoutStatsValue.h"
#include "sim/race/TyreValue.h"

namespace pitlune {

struct QualifyingSettings {
    float HotLapMultiplier = 0.0f;        // dry tracks, scaled by how hot it is
    TyreValue WetWeatherTimeMultiplier;   // wet tracks, per compound
    float QualifyingRandomValueScale = 0.0f;
    LoadoutStatsValue LoadoutLapTimeScore;  // the tyre selection screen's lap times

    static QualifyingSettings Defaults() {
        QualifyingSettings s;
        s.HotLapMultiplier = 0.87f;
        s.WetWeatherTimeMultiplier = {1.18f, 1.14f, 0.88f, 1.16f};
        s.QualifyingRandomValueScale = 0.1f;
        s.LoadoutLapTimeScore.SpeedScale = 1.0f;
        s.LoadoutLapTimeScore.CorneringScale = 1.0f;
        return s;
    }

    bool operator==(const QualifyingSettings&) const = default;

    BASE_RECORD(QualifyingSettings, HotLapMultiplier, WetWeatherTimeMultiplier, QualifyingRandomValueScale,
                LoadoutLapTimeScore)
};

}  // namespace pitlune
