#pragma once
// Where the car places the point it steers towards.

#include "base/Determinism.h"
#include "base/Record.h"

namespace pitlune {

struct SteeringLookaheadSettings {
    float Speed = 0.0f;    // look-ahead movement speed
    float MinDist = 0.0f;  // metres between car and look-ahead point
    float MaxDist = 0.0f;
    bool SnapToCorners = false;
    float MinCornerAngle = 0.0f;    // degrees
    float CornerCheckScale = 0.0f;  // how far along the racing line corners are looked for

    static SteeringLookaheadSettings Defaults() {
        SteeringLookaheadSettings s;
        s.Speed = 10.0f;
        s.MinDist = 5.0f;
        s.MaxDist = 20.0f;
        s.SnapToCorners = true;
        s.MinCornerAngle = 10.0f;
        s.CornerCheckScale = 0.4f;
        return s;
    }

    bool operator==(const SteeringLookaheadSettings&) const = default;

    BASE_RECORD(SteeringLookaheadSettings, Speed, MinDist, MaxDist, SnapToCorners, MinCornerAngle, CornerCheckScale)
};

}  // namespace pitlune
