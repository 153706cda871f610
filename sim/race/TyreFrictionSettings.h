#pragma once
// Friction of one wheel by the surface under it and the car's compound. On a damp or wet
// track the friction lies between the dry value and the damp or wet one, at the track
// wetness eased by WetnessCurveEase.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/math/HEase.h"
#include "sim/race/TyreValue.h"

namespace pitlune {

struct TyreFrictionSettings {
    TyreValue TrackDry;
    TyreValue TrackDamp;  // at full wetness
    TyreValue TrackWet;   // at full wetness
    TyreValue Gravel;
    TyreValue Grass;
    TyreValue WornTyre;  // with worn-out tyres, for the corner speed limit
    KilnEngineNetStandard::HEase WetnessCurveEase = KilnEngineNetStandard::HEase::InCubic;

    static TyreFrictionSettings Defaults() {
        TyreFrictionSettings s;
        s.TrackDry = {7.0f, 5.0f, 4.0f, 6.0f};
        s.TrackDamp = {3.5f, 2.0f, 7.0f, 3.0f};
        s.TrackWet = {3.5f, 2.0f, 7.0f, 3.0f};
        s.Gravel = {1.0f, 1.0f, 1.0f, 1.0f};
        s.Grass = {0.8f, 0.8f, 0.8f, 0.8f};
        s.WornTyre = {0.35f, 0.35f, 0.35f, 0.35f};
        s.WetnessCurveEase = KilnEngineNetStandard::HEase::OutExpo;
        return s;
    }

    bool operator==(const TyreFrictionSettings&) const = default;

    BASE_RECORD(TyreFrictionSettings, TrackDry, TrackDamp, TrackWet, Gravel, Grass, WornTyre, WetnessCurveEase)
};

}  // namespace pitlune
