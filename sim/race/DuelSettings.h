/*
 * Holds the tuning values for duels: when one may start, how both sides are scored, how the
 * defender is slowed and when a duel ends. A plain object has its own numeric fields at zero, its
 * switches off and no wetness range. Defaults() starts from such an object and overwrites it with
 * the stock values.
 */
#pragma once
// Duels: overtaking attempts between two adjacent cars, decided by their duel scores.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/DrivingStyleValue.h"
#include "sim/race/LoadoutStatsValue.h"
#include "sim/race/MinMaxFloat.h"
#include "sim/race/TyreValue.h"

#include <cstdint>
#include <memory>

namespace pitlune {

struct DuelSettings {
    float DuelMaxDuration = 0.0f;  // seconds, then the duel times out
    float DuelCooldown = 0.0f;
    DrivingStyleValue DuelDrivingStyleCooldownSpeed;
    float DuelStartDistanceThreshold = 0.0f;  // metres
    float MinDistBetweenDuels = 0.0f;
    int32_t MaxCongestionToStartDuel = 0;
    float DuelStartDistanceThresholdOnStraights = 0.0f;
    bool UseNewDuelStartDistanceForStraights = false;
    LoadoutStatsValue AttackerScore;
    LoadoutStatsValue DefenderScore;
    DrivingStyleValue DuelDrivingStyleMultiplier;
    TyreValue DuelTyreTypeMultiplier;
    // With the stock 0.2, a value of 0.5 gives a factor of 1.1, and a value of 0 leaves the factor
    // at 1.
    float DuelRandomScale = 0.0f;  // random factor 1 + value * this
    std::shared_ptr<MinMaxFloat> WetnessBonus;  // by the eased wetness
    float DuelDefenderSpeedNerf = 0.0f;
    float DuelDefenderSlowdownDistance = 0.0f;
    int32_t SpansToReturnToRacingLineAfterBlocker = 0;
    bool DontSlowDownUntilOvertakeCanHappen = false;
    float DefenderBlockingSpeed = 0.0f;
    // The stock 1.25 makes 1.25 * 5.5 = 6.875 metres.
    float DefenseCompleteDistanceCarLenghtMultiplier = 0.0f;  // in car lengths of 5.5 metres
    // In km/h: the stock 50 is about 13.9 metres per second, so a speed in other units must be
    // converted before it is compared.
    float SpeedDiffToAutoWinDuelKph = 0.0f;

    static DuelSettings Defaults() {
        DuelSettings s;
        s.DuelMaxDuration = 3.0f;
        s.DuelCooldown = 1.0f;
        s.DuelDrivingStyleCooldownSpeed = {0.5f, 1.0f, 2.0f};
        s.DuelStartDistanceThreshold = 10.0f;
        s.MinDistBetweenDuels = 4.0f;
        s.MaxCongestionToStartDuel = 0;
        s.DuelStartDistanceThresholdOnStraights = 20.0f;
        s.UseNewDuelStartDistanceForStraights = true;
        // Both sides get the weights 1, 0.5 and 0.5, and share speed and cornering; only the
        // full-weight stat differs, overtaking here and defending below.
        s.AttackerScore.OvertakingScale = 1.0f;
        s.AttackerScore.SpeedScale = 0.5f;
        s.AttackerScore.CorneringScale = 0.5f;
        s.DefenderScore.DefendingScale = 1.0f;
        s.DefenderScore.SpeedScale = 0.5f;
        s.DefenderScore.CorneringScale = 0.5f;
        s.DuelDrivingStyleMultiplier = {0.9f, 1.0f, 1.1f};
        s.DuelTyreTypeMultiplier = {1.3f, 1.0f, 0.6f, 1.1f};
        s.DuelRandomScale = 0.2f;
        // Each call allocates its own range, so two results of Defaults() do not share one.
        // Without this line the pointer would stay null.
        s.WetnessBonus = std::make_shared<MinMaxFloat>(1.0f, 1.5f);
        s.DuelDefenderSpeedNerf = 1.0f;
        s.DuelDefenderSlowdownDistance = 2.0f;
        s.SpansToReturnToRacingLineAfterBlocker = 5;
        s.DontSlowDownUntilOvertakeCanHappen = true;
        s.DefenderBlockingSpeed = 0.2f;
        s.DefenseCompleteDistanceCarLenghtMultiplier = 1.25f;
        s.SpeedDiffToAutoWinDuelKph = 50.0f;
        return s;
    }

    // Lists the fields in declaration order; a new field must be entered here as well to belong to
    // the record.
    BASE_RECORD(DuelSettings, DuelMaxDuration, DuelCooldown, DuelDrivingStyleCooldownSpeed, DuelStartDistanceThreshold,
                MinDistBetweenDuels, MaxCongestionToStartDuel, DuelStartDistanceThresholdOnStraights,
                UseNewDuelStartDistanceForStraights, AttackerScore, DefenderScore, DuelDrivingStyleMultiplier,
                DuelTyreTypeMultiplier, DuelRandomScale, WetnessBonus, DuelDefenderSpeedNerf,
                DuelDefenderSlowdownDistance, SpansToReturnToRacingLineAfterBlocker,
                DontSlowDownUntilOvertakeCanHappen, DefenderBlockingSpeed,
                DefenseCompleteDistanceCarLenghtMultiplier, SpeedDiffToAutoWinDuelKph)
};

}  // namespace pitlune
