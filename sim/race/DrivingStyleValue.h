#pragma once
// Values per driving style, and the overtaking-line parameters built from them.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/MinMaxFloat.h"
#include "sim/race/RaceEnums.h"

#include <memory>

namespace pitlune {

struct DrivingStyleValue {
    float Conserve = 0.0f;
    float Neutral = 0.0f;
    float Attack = 0.0f;

    // None and values outside the styles raise an argument error.
    float GetValueForDrivingStyle(EDrivingStyle style) const;

    bool operator==(const DrivingStyleValue&) const = default;

    BASE_RECORD(DrivingStyleValue, Conserve, Neutral, Attack)
};

struct DrivingStyleMinMaxValue {
    std::shared_ptr<MinMaxFloat> Conserve;
    std::shared_ptr<MinMaxFloat> Neutral;
    std::shared_ptr<MinMaxFloat> Attack;

    // The style's range at t; an absent range raises the null-reference failure.
    float GetValueForDrivingStyle(EDrivingStyle style, float t) const;
    float GetUnclampedValueForDrivingStyle(EDrivingStyle style, float t) const;

    BASE_RECORD(DrivingStyleMinMaxValue, Conserve, Neutral, Attack)

private:
    const MinMaxFloat& RangeFor(EDrivingStyle style) const;
};

struct OvertakeLineSettings {
    float Deviation = 0.0f;
    float NearThreshold = 0.0f;

    bool operator==(const OvertakeLineSettings&) const = default;

    BASE_RECORD(OvertakeLineSettings, Deviation, NearThreshold)
};

struct OvertakeLineSettingsWithDrivingStyle {
    DrivingStyleValue Deviation;
    DrivingStyleValue NearThreshold;

    bool operator==(const OvertakeLineSettingsWithDrivingStyle&) const = default;

    BASE_RECORD(OvertakeLineSettingsWithDrivingStyle, Deviation, NearThreshold)
};

}  // namespace pitlune
