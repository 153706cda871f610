#!/usr/bin/env python3
"""Writes the sample design data folder (data/design/) except its track layouts.

    python3 data/tools/make_track_controls.py                       # control files of the drawn circuits
    build/gcc/apps/track-author/track-author data/tracks/*.json     # data/design/TrackLayout/
    python3 data/tools/make_design_data.py                          # everything else

The layouts come first: the track data's qualifying time bounds are estimated from each
layout's spans (see estimate_lap_time). Everything here is deterministic: the same script
gives the same files. data/design/README.md says which numbers are invented and why.
"""

import json
import math
import os
import sys
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGN = os.path.normpath(os.path.join(HERE, "..", "design"))

# Card and boost GUIDs are name-based, so they stay the same from run to run.
GUID_NAMESPACE = uuid.UUID("5b0c3d2e-8f41-4d6a-9a57-2f1c7e0b9d13")


def guid(name):
    return str(uuid.uuid5(GUID_NAMESPACE, name))


# ---------------------------------------------------------------------------------------
# Rules records. Helpers build one JSON object per record, every member named.

def tyre(soft, hard, wet, medium):
    return {"Soft": soft, "Hard": hard, "Wet": wet, "Medium": medium}


def kph(k100, k200, k300, k400):
    return {"Kph_100": k100, "Kph_200": k200, "Kph_300": k300, "Kph_400": k400}


def style(conserve, neutral, attack):
    return {"Conserve": conserve, "Neutral": neutral, "Attack": attack}


def rng(lo, hi):
    return {"Min": lo, "Max": hi}


def line(deviation, near):
    return {"Deviation": deviation, "NearThreshold": near}


def weights(overtaking=0.0, defending=0.0, tyres=0.0, start=0.0, speed=0.0, cornering=0.0, power=0.0, pit=0.0,
            qualifying=0.0):
    return {"OvertakingScale": overtaking, "DefendingScale": defending, "TyreManagementScale": tyres,
            "RaceStartScale": start, "SpeedScale": speed, "CorneringScale": cornering, "PowerUnitScale": power,
            "PitStopTimeScale": pit, "QualifyingScale": qualifying}


def all_weights(value):
    return weights(value, value, value, value, value, value, value, value, value)


def maxed(base, gp=0.0, boost=0.0, start=0.0, challenge=0.0, drs=0.0):
    return {"Base": base, "GPBuff": gp, "Boost": boost, "RaceStart": start, "LoadoutChallengeBuff": challenge,
            "DrsBuff": drs}


def drs_buffs(speed, attack, defence, accel, decel, corners):
    return {"MaxSpeedBuff": speed, "DuelAttackStatScoreBuff": attack, "DuelDefenseStatScoreBuff": defence,
            "AccelerationFactorBuff": accel, "DecelerationFactorBuff": decel, "SpeedMultiplierForCornersBuff": corners}


def strategy(activation, spans):
    return {"AutoActivationStrategy": activation, "NumOfSpanForLongStraight": spans}


def default_rules():
    """The rules record exactly as its constructor sets it (every member, every default)."""
    zero_maxed = maxed(0)
    return {
        "Type": 0,
        "MinMaxStats": {
            "MinimumSingleComponentStat": 1, "MaximumSingleComponentStat": 50, "MinimumComponentStat": 6,
            "MinimumDriverStat": 3,
            "MaxedStatValues": {
                "Overtaking": zero_maxed, "Defending": zero_maxed, "TyreManagement": zero_maxed,
                "RaceStart": zero_maxed, "Speed": zero_maxed, "Cornering": zero_maxed, "PowerUnit": zero_maxed,
                "DRS": zero_maxed, "PitStopTime": 0,
                "Qualifying": {"BaseComponent": 0, "BaseDriver": 0, "GPBuffComponent": 0.0, "GPBuffDriver": 0.0,
                               "LoadoutChallengeBuffComponent": 0.0, "LoadoutChallengeBuffDriver": 0.0},
            },
        },
        "LookaheadSettings": {"Speed": 10.0, "MinDist": 5.0, "MaxDist": 20.0, "SnapToCorners": True,
                              "MinCornerAngle": 10.0, "CornerCheckScale": 0.4},
        "GeneralSteeringSettings": {
            "LineNoiseAmount": 0.2, "NormalLineClamp": 0.5, "AddLineNoiseToSpans": False,
            "TotalFrictionMultiplier": 0.5, "DisableEarlyBrakingAtPitstop": False, "HighCongestionThreshold": 1,
            "CongestionSpansAhead": 2, "FutureCarSpansToTrackDuringObstacleDetection": 0,
            "CarsIgnoreOtherCarsMovingFaster": True, "BlockSideOfAlongisdeCars": False,
            "EnableCornerSpeedVariance": True, "MaxCornerPositiveSpeedVariance": 0.2,
            "MaxCornerNegativeSpeedVariance": 0.5, "UseNewSpeedStrategyForObstacleAvoidance": True,
            "UseNewDuelWinnerStoppingStrategy": True, "UseNewStrictDuelFinishingStrategy": False,
        },
        "SpeedSettings": {
            "MaxOnStraightKph": rng(300.0, 400.0), "WideCornerRadiusThreshold": 60.0,
            "MaxOnWideCornerKph": rng(140.0, 300.0), "MaxOnNarrowCornerKph": rng(70.0, 150.0),
            "MultiplierWideCorner": rng(0.6, 1.0), "MultiplierNarrowCorner": rng(0.8, 1.0),
            "MinCorneringSpeedKph": 50.0, "BrokenDownMaxSpeedMultiplier": 0.35, "WornTyresMaxSpeedMultiplier": 0.5,
            "WrongTyresMaxSpeedMultiplier": 0.9, "RainMaxSpeedMultiplier": rng(1.0, 0.75),
            "SlowdownBeforeEnteringPitLane": False, "PitLaneSpeedRangeKph": rng(36.0, 150.0),
            "SafetyCarActiveRaceSpeedRangeKph": rng(36.0, 100.0), "SafetyCarSpeedReductionComparedToOtherCars": 30.0,
        },
        "AccelerationSettings": {"AccelerationPerKphMin": kph(1.0, 2.5, 4.0, 6.0),
                                 "AccelerationPerKphMax": kph(1.0, 2.0, 3.0, 4.0),
                                 "AccelerationFactorFormula": weights()},
        "BrakeSettings": {
            "BrakingPerKphMin": kph(1.5, 2.0, 2.6, 3.2), "BrakingPerKphMax": kph(1.0, 1.5, 1.75, 1.9),
            "FirstSpanForEarlyBrakingOnStraights": 4, "SpansAheadForEarlyBrakingOnStraights": 4,
            "FirstSpanForEarlyBrakingOnCorners": 0, "SpansAheadForEarlyBrakingOnCorners": 8,
            "CarMinSpaceAheadLengthMultiplier": 1.25, "CarsMinSpacingDuringRace": 1.0,
            "CarsMinSpacingDuringPitstop": 2.0, "CarsMinSpacingDuringSafetyCar": 3.0,
            "StopDistanceAggressiveness": style(0.0, 0.0, 0.0), "DecelerationFactorFormula": weights(),
        },
        "DrivingStyleSettings": {"DrivingStyleAccelerationScale": style(0.8, 0.9, 1.0),
                                 "DrivingStyleGripScale": style(0.8, 0.9, 1.0)},
        "TyreFrictionSettings": {
            "TrackDry": tyre(7.0, 5.0, 4.0, 6.0), "TrackDamp": tyre(3.5, 2.0, 7.0, 3.0),
            "TrackWet": tyre(3.5, 2.0, 7.0, 3.0), "Gravel": tyre(1.0, 1.0, 1.0, 1.0),
            "Grass": tyre(0.8, 0.8, 0.8, 0.8), "WornTyre": tyre(0.35, 0.35, 0.35, 0.35), "WetnessCurveEase": 5,
        },
        "OvertakeAndDefendSettings": {
            "MaxOvertakeLineSpanCount": 10, "SpansSectionsToFitCarSlack": 1,
            "OvertakeLineRaceStart": line(3.0, 3.0), "OvertakeLineEasyOvertake": line(1.4, 1.2),
            "OvertakeLineDuelLost": line(1.0, 1.2),
            "OvertakeLineDuelWon": {"Deviation": style(1.0, 1.05, 1.1), "NearThreshold": style(1.2, 1.2, 1.2)},
            "SpeedFactorForWideOvertake": 0.5,
        },
        "DuelSettings": {
            "DuelMaxDuration": 3.0, "DuelCooldown": 1.0, "DuelDrivingStyleCooldownSpeed": style(0.5, 1.0, 2.0),
            "DuelStartDistanceThreshold": 10.0, "MinDistBetweenDuels": 4.0, "MaxCongestionToStartDuel": 3,
            "DuelStartDistanceThresholdOnStraights": 20.0, "UseNewDuelStartDistanceForStraights": True,
            "AttackerScore": weights(overtaking=1.0, speed=0.5, cornering=0.5),
            "DefenderScore": weights(defending=1.0, speed=0.5, cornering=0.5),
            "DuelDrivingStyleMultiplier": style(0.9, 1.0, 1.1), "DuelTyreTypeMultiplier": tyre(1.3, 1.0, 0.6, 1.1),
            "DuelRandomScale": 0.2, "WetnessBonus": rng(1.0, 1.5), "DuelDefenderSpeedNerf": 1.0,
            "DuelDefenderSlowdownDistance": 2.0, "SpansToReturnToRacingLineAfterBlocker": 5,
            "DontSlowDownUntilOvertakeCanHappen": True, "DefenderBlockingSpeed": 0.2,
            "DefenseCompleteDistanceCarLenghtMultiplier": 1.25, "SpeedDiffToAutoWinDuelKph": 50.0,
        },
        "PowerUnitSettings": {
            "DrainagePerLapScale": {"Conserve": rng(-0.5, -0.7), "Neutral": rng(-0.1, -0.2), "Attack": rng(1.0, 0.7)},
            "RechargeBatteryAtPitstop": True, "SafetyCarInteraction": 0, "BatteryAmountAtRaceStart": 0.5,
            "DisableDrainageAndRecharge": False,
        },
        "QualifyingSettings": {"HotLapMultiplier": 0.87, "WetWeatherTimeMultiplier": tyre(1.18, 1.14, 0.88, 1.16),
                               "QualifyingRandomValueScale": 0.1,
                               "LoadoutLapTimeScore": weights(speed=1.0, cornering=1.0)},
        "RaceStartSettings": {
            "RandomScale": 0.1,
            "CarDuelBuff": [10.0, 9.0, 8.0, 7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0, -1.0, -2.0, -3.0, -4.0] + [-5.0] * 9,
            "NumberOfCarsToGiveStatBuffs": 12,
            "RaceStartBuffs": weights(overtaking=100.0, defending=100.0, speed=10.0, cornering=10.0),
            "BuffDurationThreshold": {"Laps": 1.0, "RaceTime": 0.0, "DistanceKm": 0.0},
            "ScaleBuffWithDistance": False, "RankScaledTimeToFullGrip": 1.0, "RankScaledTimeToFullSpeed": 1.25,
            "RaceStartScaledTimeToFullSpeed": 0.2, "RaceStartScaledTimeToFullGrip": 0.2,
            "NumberOfCarsToSkidWithBadStart": 0, "RaceStartSkidFXDuration": 2.0, "RaceStartLineChangeSpeed": 0.1,
            "StartingStraightAmountForward": 0.15,
            "RaceStartGrades": [0] * 4 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4,
        },
        "BotBehaviourSettings": {
            "DefaultDrivingStyle": 2, "MinSecondsBetweenDrivingStyleChanges": 5.0,
            "MaxBrakePedalAllowedToStartAttack": 0.0, "MaxBrakePedalAllowedToContinueAttack": 1.0,
            "MinTyreConditionForAttack": 0.2, "MinBatteryLevelToStartAttack": 0.5,
            "MinBatteryLevelToContinueAttack": 0.05, "NeedsCarToOvertakeToStartAttack": False,
            "NeedsCarToOvertakeToContinueAttack": False,
        },
        "BoostsSettings": {"PitStopTimeMaxBoostValue": 25},
        "TrackProfileSettings": {
            "StrongStatPerfIncrease": all_weights(0.2), "PowerUnitCarPerformanceBuff": rng(0.05, 0.2),
            "PowerUnitDuelBuff": rng(0.5, 2.0), "PowerUnitDrainBuff": rng(0.2, 0.5),
            "RaceStartLapDurationBonus": rng(0.0, 1.0), "RaceStartBadStartWaitSeconds": rng(2.0, 0.5),
            "RaceStartBonusBuff": rng(0.1, 0.5), "TyreUseDurationBuff": rng(0.25, 1.0),
        },
        "DrsConfig": {
            "FeatureState": 1, "ForceMaxStatFlag": 0,
            "ActivationConfig": {
                "MaxGapTime": 3.4028235e38, "Duration": rng(5.0, 10.0), "CoolDown": rng(30.0, 15.0),
                "RaceStartConfig": {"InitialCooldownStrategy": 3, "InitialTimerCooldown": 0.0,
                                    "NumberOfCompletedLaps": 1},
                "MinTyreConditionForDrs": 0.0,
            },
            "SteeringConfig": {"OvertakeLineEasyOvertake": line(2.0, 2.0),
                               "OvertakeLineDuelWon": {"Deviation": style(1.0, 2.0, 2.0),
                                                       "NearThreshold": style(1.2, 2.0, 2.0)}},
            "BrakeConfig": {"StopDistanceAggressiveness": style(0.5, 0.7, 0.7)},
            "DuelConfig": {"Cooldown": 1.0, "StartDistanceThreshold": 15.0, "SpeedFactorForWideOvertake": 0.8,
                           "SpeedFactorForPullOverOvertake": 0.5, "DuelDefenderSpeedNerf": 0.9,
                           "DuelDefenderSlowdownDistance": 2.0},
            "StraightsBuffConfig": drs_buffs(rng(0.0, 1.0), rng(0.0, 1.0), rng(0.0, 1.0), rng(0.0, 1.0),
                                             rng(0.0, 1.0), rng(0.0, 1.0)),
            "CornersBuffConfig": drs_buffs(rng(0.0, 1.0), rng(0.0, 0.0), rng(0.0, 0.0), rng(0.0, 0.0),
                                           rng(0.0, 0.0), rng(0.0, 1.0)),
            "AIConfig": {"ParticipationFlag": 2, "PlayersStrategy": strategy(0, 0),
                         "RivalsStrategy": strategy(2, 15), "BotsStrategy": strategy(0, 0)},
        },
        "DebugSettings": {"DisableObstacleAvoidance": False},
        "RankScores": [0] * 15,
        "RemainingTyreLapsThresholdForPitting": 1.4,
        "TyreRangeKM_DrivingConserve": tyre(11.0, 21.0, 14.0, 16.0),
        "TyreRangeKM_DrivingNeutral": tyre(10.0, 20.0, 13.0, 15.0),
        "TyreRangeKM_DrivingAttack": tyre(7.0, 17.0, 10.0, 12.0),
        "SafetyLapTyreWearMultiplier": 0.5,
        "IsBreakdownEnabled": True,
        "DefaultAICarBreakdownChance": 0.4,
        "DefaultMaxAICarBreakdowns": 4,
        "BreakdownRepairPenaltyConstant": 2.0,
        "DegradationFactor": 0.8,
        "WeightOfBreakDownForTeamScoreRank": [0] * 21,
        "PitTimeRandomness": 0.1,
        "DriverTyreWearScale": rng(0.0, 1.0),
        "DefaultAICarCrashChance": 0.2,
        "DefaultMaxAICarCrashes": 2,
        "MinLapForCarCrash": 2,
        "IsCrashSystemActive": True,
        "SunnyWetnessRate": -1.0,
        "PartlyCloudyWetnessRate": -1.0,
        "CloudyWetnessRate": -0.5,
        "LightRainWetnessRate": 0.5,
        "HeavyRainWetnessRate": 1.0,
        "MinSecondsOfRainForWetTyreSelection": 10.0,
        "QualificationEndCountdown": 10.0,
        "TimeWarp": 1.6,
        "RaceStartCountdown": 5.0,
        "MaxPitStopTime": 9.0,
        "MinPitStopTime": 0.0,
        "MaxPitStopTimePerComponent": 1.5,
        "MinPitStopTimePerComponent": 0.0,
        "TimeAtEndOfRace": 8.0,
        "ColdTyreTemperature": 30.0,
        "HotTyreTemperature": 40.0,
        "TyreGripWearScaleAtLowTemperatures": 1.0,
        "TyreGripWearScaleAtHighTemperatures": 2.0,
        "EmoteMsgLimit": 2,
        "EmoteMsgTime": 3.0,
        "EmoteMsgTimeLockOut": 5.0,
        "BotStatsImprovement_Overtake": 0.0,
        "BotStatsImprovement_Block": 0.0,
        "BotStatsImprovement_TyreUse": 0.0,
        "BotStatsImprovement_RaceStart": 0.0,
        "BotStatsImprovement_Speed": 0.0,
        "BotStatsImprovement_Cornering": 0.0,
        "BotStatsImprovement_PowerUnit": 0.0,
        "BotStatsImprovement_PitStopTime": 0.0,
        "BotStatsImprovement_Drs": 0.0,
    }


# Stat caps: what cards reach (Base) plus the shares that grand-prix buffs, boosts, race-start
# buffs and loadout-challenge buffs add. A car's stat normalises by the full total.
COMPONENT_STAT_BASE = 150  # six components, about 25 points each at the top card level
DRS_BASE = 50              # the rear wing alone carries it
DRIVER_STAT_BASE = 100
QUALIFYING_COMPONENT_BASE = 90
QUALIFYING_DRIVER_BASE = 60


def sample_rules():
    """The default rules table as this sample ships it: the constructor's values with the
    invented tuning (README.md, "Invented values")."""
    rules = default_rules()
    rules["Type"] = 1
    component = maxed(COMPONENT_STAT_BASE, gp=0.1, boost=0.15, start=0.05, challenge=0.05)
    power = maxed(COMPONENT_STAT_BASE, gp=0.1, boost=0.15, challenge=0.05)
    driver = maxed(DRIVER_STAT_BASE, gp=0.1, boost=0.25, start=0.15, challenge=0.05)
    driver_no_start = maxed(DRIVER_STAT_BASE, gp=0.1, boost=0.25, challenge=0.05)
    rules["MinMaxStats"]["MaxedStatValues"] = {
        "Overtaking": driver, "Defending": driver, "TyreManagement": driver_no_start, "RaceStart": driver_no_start,
        "Speed": component, "Cornering": component, "PowerUnit": power,
        "DRS": maxed(DRS_BASE, gp=0.1, boost=0.2), "PitStopTime": 9,
        "Qualifying": {"BaseComponent": QUALIFYING_COMPONENT_BASE, "BaseDriver": QUALIFYING_DRIVER_BASE,
                       "GPBuffComponent": 0.1, "GPBuffDriver": 0.1, "LoadoutChallengeBuffComponent": 0.05,
                       "LoadoutChallengeBuffDriver": 0.05},
    }
    rules["AccelerationSettings"]["AccelerationFactorFormula"] = weights(speed=0.5, power=1.0)
    rules["BrakeSettings"]["DecelerationFactorFormula"] = weights(cornering=1.0, speed=0.25)
    rules["BrakeSettings"]["StopDistanceAggressiveness"] = style(0.2, 0.35, 0.5)
    # Race-start buffs are added to the normalised stats (0 to 1), not to the stat points.
    rules["RaceStartSettings"]["RaceStartBuffs"] = weights(overtaking=0.15, defending=0.15, speed=0.03,
                                                           cornering=0.03)
    rules["RaceStartSettings"]["NumberOfCarsToSkidWithBadStart"] = 2
    rules["TrackProfileSettings"]["StrongStatPerfIncrease"] = all_weights(0.05)
    rules["TrackProfileSettings"]["PowerUnitCarPerformanceBuff"] = rng(0.02, 0.06)
    drs = rules["DrsConfig"]
    drs["ActivationConfig"]["MaxGapTime"] = 1.0
    drs["StraightsBuffConfig"] = drs_buffs(rng(0.02, 0.06), rng(0.05, 0.25), rng(0.0, 0.05), rng(0.05, 0.15),
                                           rng(0.0, 0.05), rng(0.0, 0.02))
    drs["CornersBuffConfig"] = drs_buffs(rng(0.0, 0.02), rng(0.0, 0.0), rng(0.0, 0.0), rng(0.0, 0.0),
                                         rng(0.0, 0.0), rng(0.0, 0.02))
    # Points by finishing rank, every place scoring so that two teams' totals always differ
    # by where their cars finished; ranks past the table score as its last entry.
    rules["RankScores"] = [0, 30, 25, 21, 18, 16, 14, 12, 10, 8, 6, 4, 3, 2, 1]
    # The strongest AI cars are the likeliest to break down, which mixes up the order.
    rules["WeightOfBreakDownForTeamScoreRank"] = [10, 10, 9, 9, 8, 8, 7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1]
    # Dry grip that shows: with the constructor's planner share of a tyre's grip (0.5) every
    # car takes every corner at its stat's speed cap on any compound, so soft, medium and hard
    # lap alike. With 0.15 the cars plan corners within the compound's grip, and dry grip
    # spaced 7.5, 6.5 and 5.75 puts soft ahead of medium and medium ahead of hard on every
    # circuit. Wet-track grip stays as the constructor sets it.
    rules["GeneralSteeringSettings"]["TotalFrictionMultiplier"] = 0.15
    rules["TyreFrictionSettings"]["TrackDry"] = tyre(7.5, 5.75, 4.0, 6.5)
    rules["MinPitStopTime"] = 2.0
    rules["MinPitStopTimePerComponent"] = 0.25
    for stat in ("Overtake", "Block", "TyreUse", "RaceStart", "Speed", "Cornering", "PowerUnit", "PitStopTime", "Drs"):
        rules["BotStatsImprovement_" + stat] = 0.1
    return rules


def rules_tables():
    """Every rules table of the sample by table name."""
    default = sample_rules()

    ftue = json.loads(json.dumps(default))  # the first-run races: no surprises
    ftue["Type"] = 2
    ftue["IsBreakdownEnabled"] = False
    ftue["IsCrashSystemActive"] = False
    ftue["DrsConfig"]["FeatureState"] = 0
    ftue["SunnyWetnessRate"] = ftue["PartlyCloudyWetnessRate"] = ftue["CloudyWetnessRate"] = -1.0
    ftue["LightRainWetnessRate"] = ftue["HeavyRainWetnessRate"] = -1.0
    ftue["QualificationEndCountdown"] = 5.0
    for stat in ("Overtake", "Block", "TyreUse", "RaceStart", "Speed", "Cornering", "PowerUnit", "PitStopTime", "Drs"):
        ftue["BotStatsImprovement_" + stat] = 0.0

    easy = json.loads(json.dumps(default))  # the early series: forgiving, more luck in duels
    easy["Type"] = 3
    easy["IsBreakdownEnabled"] = False
    easy["DefaultAICarCrashChance"] = 0.1
    easy["DefaultMaxAICarCrashes"] = 1
    easy["DuelSettings"]["DuelRandomScale"] = 0.3
    easy["RemainingTyreLapsThresholdForPitting"] = 1.6

    oval = json.loads(json.dumps(default))  # pack racing: close gaps, long duels, DRS on tight gaps
    oval["Type"] = 0
    oval["DuelSettings"]["DuelStartDistanceThresholdOnStraights"] = 25.0
    oval["DuelSettings"]["DuelMaxDuration"] = 4.0
    oval["DrsConfig"]["ActivationConfig"]["MaxGapTime"] = 0.6
    oval["DrsConfig"]["ActivationConfig"]["Duration"] = rng(3.0, 6.0)
    oval["TyreRangeKM_DrivingAttack"] = tyre(6.0, 15.0, 9.0, 10.5)

    return {"GameRules": default, "FTUE": ftue, "EasyRaces": easy, "Oval": oval}


# ---------------------------------------------------------------------------------------
# Cards. Four rarity tiers of two cards per component family; ten levels per card.

LEVELS = 10
RARITIES = [(1, "Common", 0.55), (2, "Rare", 0.7), (3, "Epic", 0.85), (4, "Legendary", 1.0)]

# Stats of a family's top card (legendary, top level): the six families add up to the caps.
FAMILIES = [
    # document, CarComponentType, speed, cornering, powerUnit, qualifying, drs, pit stop (s, best)
    ("Brakes", 1, 10, 30, 20, 15, 0, 0.9),
    ("Engine", 2, 45, 10, 50, 15, 0, 1.1),
    ("Suspension", 3, 15, 40, 15, 15, 0, 0.8),
    ("Gearbox", 0, 35, 10, 40, 15, 0, 1.0),
    ("Front Wing", 4, 15, 40, 10, 15, 0, 0.7),
    ("Rear Wing", 5, 30, 20, 15, 15, DRS_BASE, 0.8),
]
# The two cards of a tier lean different ways: A as the family's profile, B towards cornering.
CARD_NAMES = {
    "Brakes": [("Iron Disc", "Stopwatch Pads"), ("Vented Disc", "Twin Caliper"), ("Carbon Disc", "Thermal Drum"),
               ("Ceramic Disc", "Apex Caliper")],
    "Engine": [("Flat Four", "Straight Six"), ("Turbo V6", "Twin Scroll"), ("Hybrid V6", "Ram Air V8"),
               ("Lune V10", "Quantum Hybrid")],
    "Suspension": [("Coil Spring", "Leaf Link"), ("Double Wishbone", "Torsion Bar"), ("Push Rod", "Pull Rod"),
                   ("Active Ride", "Magnetic Damper")],
    "Gearbox": [("Five Speed", "Dog Box"), ("Six Speed", "Quick Shift"), ("Seamless Seven", "Paddle Eight"),
                ("Twin Clutch", "Zero Shift")],
    "Front Wing": [("Flat Plane", "Dive Plane"), ("Twin Element", "Spoon Nose"), ("Triple Element", "Cascade"),
                   ("Vortex Blade", "Feather Edge")],
    "Rear Wing": [("Low Spoiler", "Gurney Flap"), ("Swan Neck", "Beam Wing"), ("Monkey Seat", "Double Deck"),
                  ("Slot Gap", "Crescent Blade")],
}
UPGRADE_CARDS = [0, 2, 4, 10, 20, 35, 50, 80, 120, 0]
UPGRADE_COINS = [0, 500, 1000, 2500, 5000, 10000, 20000, 40000, 75000, 0]


def level_share(level):
    """A card's stats at a level as a share of its top level: 35 % at level 0, 100 % at the top."""
    return 0.35 + 0.65 * level / (LEVELS - 1)


def component_levels(top, rarity_scale, lean):
    speed, cornering, power, qualifying, drs, pit = top
    if lean:  # card B: points moved from speed and power unit to cornering
        speed, cornering, power = speed * 0.85, cornering * 1.2 + 2, power * 0.9
    rows = []
    for level in range(LEVELS):
        share = rarity_scale * level_share(level)
        rows.append({
            "speed": max(1, round(speed * share)), "cornering": max(1, round(cornering * share)),
            "powerUnit": max(1, round(power * share)), "qualifying": max(1, round(qualifying * share)),
            "drs": round(drs * share),
            # Seconds of pit work: 1.5 at the bottom, the family's best at the top.
            "pitStopTime": round(1.5 - (1.5 - pit) * share, 2),
            "cardsToUpgrade": UPGRADE_CARDS[level], "softCurrencyToUpgrade": UPGRADE_COINS[level],
        })
    return rows


def component_cards():
    families = {}
    for document, part_type, *top in FAMILIES:
        cards = []
        for tier, (rarity, rarity_name, scale) in enumerate(RARITIES):
            for lean, name in enumerate(CARD_NAMES[document][tier]):
                cards.append({
                    "dataVersion": "1", "id": guid("component/" + document + "/" + name), "name": name,
                    "rarity": rarity, "series": 1 + tier * 3, "season": 1, "cardType": 0, "carPartType": part_type,
                    "drs": round(top[4] * scale),
                    "carPartStatsPerLevel": component_levels(top, scale, lean),
                })
        families[document] = cards
    return families


# name, country, birthday, tier (0 common .. 3 legendary), (overtaking, blocking, qualifying, tyreUse, raceStart) at the top
DRIVERS = [
    ("Ines Varga", "Hungary", "1998-03-14", 0, (85, 75, 50, 80, 70)),
    ("Tomas Okafor", "Nigeria", "2000-11-02", 0, (70, 90, 45, 70, 85)),
    ("Mila Strand", "Norway", "2001-06-21", 0, (80, 70, 55, 90, 65)),
    ("Rafael Quint", "Portugal", "1996-01-30", 1, (90, 80, 55, 70, 80)),
    ("Aiko Mori", "Japan", "1999-09-09", 1, (75, 85, 60, 85, 75)),
    ("Luca Brenner", "Switzerland", "1997-04-17", 1, (85, 70, 50, 75, 95)),
    ("Nadia Haddad", "Lebanon", "1995-12-05", 2, (95, 85, 55, 80, 80)),
    ("Owen Pryce", "Wales", "1994-07-28", 2, (80, 95, 60, 75, 85)),
    ("Sofia Lind", "Sweden", "1998-02-11", 2, (85, 80, 55, 95, 75)),
    ("Dario Vance", "Italy", "1993-05-19", 3, (100, 85, 60, 85, 90)),
    ("Yara Costa", "Brazil", "1996-10-03", 3, (90, 100, 55, 90, 85)),
    ("Kenji Arlo", "Canada", "1995-08-24", 3, (95, 90, 60, 80, 100)),
]


def driver_cards():
    cards = []
    for name, country, birthday, tier, top in DRIVERS:
        rarity, _, scale = RARITIES[tier]
        rows = []
        for level in range(LEVELS):
            share = scale * level_share(level)
            overtaking, blocking, qualifying, tyres, start = (max(3, round(v * share)) for v in top)
            rows.append({"overtaking": overtaking, "blocking": blocking, "qualifying": qualifying, "tyreUse": tyres,
                         "raceStart": start, "cardsToUpgrade": UPGRADE_CARDS[level],
                         "softCurrencyToUpgrade": UPGRADE_COINS[level]})
        cards.append({
            "dataVersion": "1", "id": guid("driver/" + name), "name": name, "rarity": rarity,
            "series": 1 + tier * 3, "season": 1, "cardType": 1, "icon": "driver_" + name.lower().replace(" ", "_"),
            "driverStatsPerLevel": rows, "country": country, "birthday": birthday, "team": "Pitlune Academy",
            "numPodiums": 4 + 9 * tier, "numChampionships": tier // 2, "highestRaceFinish": max(1, 4 - tier),
            "highestGridPosition": max(1, 5 - tier),
            "bio": name.split()[0] + " came up through the Pitlune Academy karting series.",
        })
    return cards


# ---------------------------------------------------------------------------------------
# Loadouts: one card of each family and two drivers of a tier, all at one level.

LOADOUT_SLOTS = [
    ("m_frontWingComponent", "Front Wing"), ("m_rearWingComponent", "Rear Wing"),
    ("m_suspensionComponent", "Suspension"), ("m_brakesComponent", "Brakes"),
    ("m_engineComponent", "Engine"), ("m_gearboxComponent", "Gearbox"),
]


def loadout(families, drivers, tier, level, lean=0, driver_pair=(0, 1)):
    data = {
        "m_driver1Component": {"Guid": drivers[tier * 3 + driver_pair[0]]["id"], "Level": level},
        "m_driver2Component": {"Guid": drivers[tier * 3 + driver_pair[1]]["id"], "Level": level},
    }
    for slot, document in LOADOUT_SLOTS:
        data[slot] = {"Guid": families[document][tier * 2 + lean]["id"], "Level": level}
    order = ["m_driver1Component", "m_driver2Component", "m_frontWingComponent", "m_rearWingComponent",
             "m_suspensionComponent", "m_brakesComponent", "m_engineComponent", "m_gearboxComponent"]
    return {key: data[key] for key in order}


def car_stats(families, drivers, tier, level, lean=0, driver_pair=(0, 1)):
    """The CarStats record that a loadout races with, as the match data provider builds it;
    the team score is the generated loadouts' one (drivers' stats plus the engine's three)."""
    def component(document):
        row = families[document][tier * 2 + lean]["carPartStatsPerLevel"][level]
        return {"Speed": row["speed"], "Cornering": row["cornering"], "PowerUnit": row["powerUnit"],
                "Qualifying": row["qualifying"], "DRS": row["drs"], "PitStopTime": row["pitStopTime"]}

    def driver(index):
        row = drivers[tier * 3 + index]["driverStatsPerLevel"][level]
        return {"Overtaking": row["overtaking"], "Blocking": row["blocking"], "Qualifying": row["qualifying"],
                "TyreUse": row["tyreUse"], "RaceStart": row["raceStart"]}

    stats = {"m_driver1": driver(driver_pair[0]), "m_driver2": driver(driver_pair[1]),
             "m_frontWing": component("Front Wing"), "m_rearWing": component("Rear Wing"),
             "m_suspension": component("Suspension"), "m_engine": component("Engine"),
             "m_gearbox": component("Gearbox"), "m_brakes": component("Brakes")}
    engine = stats["m_engine"]
    stats["m_teamScore"] = (sum(sum(stats[d].values()) for d in ("m_driver1", "m_driver2")) + engine["Speed"] +
                            engine["Cornering"] + engine["PowerUnit"])
    return stats


SERIES_COUNT = 12
AI_TEAMS_PER_DUEL = 5   # with the two player teams, 14 cars: one per scoring rank
AI_TEAMS_PER_GP = 10    # the most the race takes


# The rival bot's card level in each series (zero-based): the four rarity tiers three series
# each, levels chosen so that every series' bot is stronger than the one before.
BOT_LEVELS = [1, 4, 7, 5, 7, 9, 7, 8, 9, 7, 8, 9]


def series_tier_and_level(series):
    return series // 3, BOT_LEVELS[series]


def ai_configs(families, drivers):
    configs = {}
    # A duel field around the rival bot: two teams below it, one level with it, two above.
    for series in range(SERIES_COUNT):
        tier, level = series_tier_and_level(series)
        field = []
        for k, offset in enumerate((-2, -1, 0, 1, 2)):
            field.append(car_stats(families, drivers, tier, min(LEVELS - 1, max(0, level + offset)), lean=k % 2,
                                   driver_pair=((k + 1) % 3, (k + 2) % 3)))
        configs["Series %d" % (series + 1)] = field
    for tier, name in enumerate(("GP Junior", "GP Challenger", "GP Contender", "GP Champion")):
        field = []
        for k in range(AI_TEAMS_PER_GP):
            field.append(car_stats(families, drivers, tier, min(LEVELS - 1, 2 + (k * 7) % 8), lean=k % 2,
                                   driver_pair=(k % 3, (k + 1) % 3)))
        configs[name] = field
    return configs


GP_CONFIGS = ["GP Junior", "GP Challenger", "GP Contender", "GP Champion"]

# ---------------------------------------------------------------------------------------
# Circuits and tracks.

CIRCUITS = {
    # name: GUID, laps, cornering x speed, strong stats and balance, weather, crash and breakdown overrides
    "CrescentPark": {"guid": "9904b912-613f-4009-8d19-a506d02c8594", "laps": 4, "balance": 0.5,
                     "strong": ("Cornering", "TyreUse", 0.4),
                     "weather": (0.0, 75.0, 90.0, 30.0, 1.0, 8.0, 32.0), "crash": None, "prefab": 0},
    "LuneOval": {"guid": "f3660b52-d13f-7488-6be0-34bfe739521f", "laps": 18, "balance": 0.85,
                 "strong": ("Speed", "Overtaking", 0.5),
                 "weather": (0.0, 60.0, 120.0, 30.0, 1.0, 15.0, 38.0), "crash": (0.3, 2, -1.0, -1), "prefab": 1},
    "ValeSpeedway": {"guid": "0bed1df1-73a0-4234-8118-aafbc343bfe6", "laps": 4, "balance": 0.75,
                     "strong": ("Speed", "PowerUnit", 0.4),
                     "weather": (0.0, 65.0, 100.0, 30.0, 1.0, 12.0, 34.0), "crash": None, "prefab": 0},
    "CopseHollow": {"guid": "dde50d08-0afe-9422-99ee-2e200ecf2191", "laps": 5, "balance": 0.25,
                    "strong": ("Cornering", "Blocking", 0.5),
                    "weather": (0.0, 70.0, 80.0, 20.0, 1.0, 10.0, 30.0), "crash": None, "prefab": 0},
    "PortLuneStreets": {"guid": "ae3cad6b-751a-4fbd-b0a8-f4db9c9acf2d", "laps": 6, "balance": 0.2,
                        "strong": ("Blocking", "RaceStart", 0.5),
                        "weather": (0.0, 80.0, 90.0, 30.0, 1.0, 14.0, 30.0), "crash": (0.35, 3, 0.3, 3),
                        "prefab": 1},
    "Ridgeway": {"guid": "3de4de68-210d-4893-ba72-0d4606caa787", "laps": 4, "balance": 0.55,
                 "strong": ("Cornering", "Speed", 0.5),
                 "weather": (0.0, 85.0, 100.0, 40.0, 1.2, 6.0, 28.0), "crash": None, "prefab": 0},
}

SERIES_TRACKS = [
    ["CrescentPark", "LuneOval", "CopseHollow"],
    ["LuneOval", "PortLuneStreets", "ValeSpeedway"],
    ["ValeSpeedway", "CopseHollow", "Ridgeway"],
    ["PortLuneStreets", "Ridgeway", "CrescentPark"],
    ["Ridgeway", "ValeSpeedway", "LuneOval"],
    ["CopseHollow", "CrescentPark", "PortLuneStreets"],
    ["CrescentPark", "Ridgeway", "ValeSpeedway"],
    ["LuneOval", "CopseHollow", "PortLuneStreets"],
    ["ValeSpeedway", "PortLuneStreets", "Ridgeway"],
    ["Ridgeway", "LuneOval", "CopseHollow"],
    ["PortLuneStreets", "ValeSpeedway", "CrescentPark"],
    ["CopseHollow", "Ridgeway", "LuneOval"],
]


def estimate_lap_time(layout, speed, cornering, time_warp):
    """A lap of the layout in seconds as the race counts lap times (simulated seconds divided
    by the rules' time warp) for a car whose speed and cornering stats normalise to the given
    values: each span's limit from its radius as the car's corner and
    straight limits give it (the default speed ranges), then a forward pass at 12 m/s^2 of
    acceleration and a backward pass at 25 m/s^2 of braking. The race's own physics differ in
    detail; this only has to put the qualifying bounds where the cars will be."""
    spans = layout["spans"][:layout["NumMainLoopSpans"]]
    n = len(spans)
    mix = 0.5 * speed + 0.5 * cornering
    straight = (300.0 + 100.0 * speed) / 3.6
    wide = min(111.1 * (0.6 + 0.4 * mix), (140.0 + 160.0 * mix) / 3.6)
    narrow = min(111.1 * (0.8 + 0.2 * cornering), (70.0 + 80.0 * cornering) / 3.6)
    limit = []
    for span in spans:
        radius = span["Radius"]
        if round(radius) < 1 or round(radius) > 200:
            limit.append(straight)
        elif radius > 60.0:
            limit.append(wide)
        else:
            limit.append(narrow)
    step = layout["TrackDistance"] / n
    v = list(limit)
    for _ in range(2):
        for i in range(n):
            j = (i + 1) % n
            v[j] = min(v[j], math.sqrt(v[i] ** 2 + 2.0 * 12.0 * step))
        for i in range(n - 1, -1, -1):
            j = (i - 1) % n
            v[j] = min(v[j], math.sqrt(v[i] ** 2 + 2.0 * 25.0 * step))
    return sum(step / x for x in v) / time_warp


def normalised_top():
    """Speed and cornering of the strongest and the weakest car of the sample, normalised."""
    total = COMPONENT_STAT_BASE * (1 + 0.1 + 0.15 + 0.05 + 0.05)
    strongest = COMPONENT_STAT_BASE * RARITIES[-1][2] * level_share(LEVELS - 1) / total
    weakest = COMPONENT_STAT_BASE * RARITIES[0][2] * level_share(0) / total
    return strongest, weakest


def track_rules(series, circuit_name):
    return "Oval" if circuit_name == "LuneOval" else ("EasyRaces" if series == 0 else "GameRules")


def track_data(series, circuit_name, layouts, tables):
    c = CIRCUITS[circuit_name]
    layout = layouts[c["guid"]]
    rules = track_rules(series, circuit_name)
    warp = tables[rules]["TimeWarp"]
    strongest, weakest = normalised_top()
    best = estimate_lap_time(layout, strongest, strongest, warp)
    worst = estimate_lap_time(layout, weakest, weakest, warp) * 1.03
    # Compound offsets: soft quickest, medium 1.5 % and hard 3 % slower; wet tyres on a dry
    # track 12 % slower (the wet multipliers of the rules bring them back in the rain).
    def times(scale):
        return round(best * scale, 2), round(worst * scale, 2)
    soft, medium, hard, wet = times(1.0), times(1.015), times(1.03), times(1.12)
    lo, hi, frequency, variation, rate, tmin, tmax = c["weather"]
    crash = c["crash"] or (-1.0, -1, -1.0, -1)
    tier = series // 3
    strong_a, strong_b, strong_balance = c["strong"]
    return {
        "id": "S%02d_%s" % (series + 1, circuit_name),
        "trackGuid": c["guid"],
        "lapcount": c["laps"],
        "weather": {"MinWeatherFactor": lo, "MaxWeatherFactor": hi, "Frequency": frequency,
                    "FrequencyVariation": variation, "RateOfChange": rate, "MinTemperature": tmin,
                    "MaxTemperature": tmax},
        "bestSoftTime": soft[0], "bestHardTime": hard[0], "bestWetTime": wet[0], "bestMediumTime": medium[0],
        "worstSoftTime": soft[1], "worstHardTime": hard[1], "worstWetTime": wet[1], "worstMediumTime": medium[1],
        "aiCarCrashChance": crash[0], "maxAICarCrashes": crash[1],
        "aiCarBreakdownChance": crash[2], "maxAICarBreakdowns": crash[3],
        "gameRules": rules,
        "corneringXSpeed": c["balance"],
        "strongStatA": strong_a, "strongStatB": strong_b, "strongStatBalance": strong_balance,
        "safetyCarPrefabIndex": c["prefab"],
        "aiStatsConfigDuels": "Series %d" % (series + 1),
        "aiStatsConfigJunior": GP_CONFIGS[0],
        "aiStatsConfigChallenger": GP_CONFIGS[min(3, max(1, tier))],
        "aiStatsConfigContender": GP_CONFIGS[min(3, max(2, tier + 1))],
        "aiStatsConfigChampion": GP_CONFIGS[3],
    }


def series_table(families, drivers):
    table = []
    for series in range(SERIES_COUNT):
        tier, level = series_tier_and_level(series)
        ids = ["S%02d_%s" % (series + 1, name) for name in SERIES_TRACKS[series]]
        # The next series' first track, announced here.
        upcoming = [] if series + 1 == SERIES_COUNT else ["S%02d_%s" % (series + 2, SERIES_TRACKS[series + 1][0])]
        table.append({
            "version": 1, "index": series,
            "entryFee": 100 * (series + 1) ** 2,
            "winFlags": 20 + 2 * series, "winRep": 50 * (series + 1),
            "storeSoftCurrencyPayouts": [500 * (series + 1) ** 2, 1200 * (series + 1) ** 2, 3000 * (series + 1) ** 2],
            "lossFlags": 10 + series, "flagsToUnlock": 0 if series == 0 else 150 * series,
            "maxFlags": 150 * (series + 1) + 100,
            "trackIds": ids,
            "comingSoonTrackIds": upcoming,
            "botLoadout": loadout(families, drivers, tier, level),
            "matchmakingBrackets": [150 * series + 50 * k for k in range(1, 4)],
        })
    return table


BOOSTS = [
    # internal name, description, tiers (overtake, block, tyreUse, raceStart, speed, corners, powerUnit, pitStop, drs)
    ("boost_slipstream", "More top speed on the straights", (0, 0, 0, 0, 3, 0, 0, 0, 0)),
    ("boost_rocket", "Much more top speed", (0, 0, 0, 0, 5, 0, 1, 0, 0)),
    ("boost_grip", "Faster through the corners", (0, 0, 0, 0, 0, 3, 0, 0, 0)),
    ("boost_lunge", "Better at overtaking", (4, 0, 0, 0, 0, 0, 0, 0, 0)),
    ("boost_wall", "Harder to pass", (0, 4, 0, 0, 0, 0, 0, 0, 0)),
    ("boost_soft_touch", "Tyres last longer", (0, 0, 4, 0, 0, 0, 0, 0, 0)),
    ("boost_launch", "A better start", (0, 0, 0, 5, 0, 0, 0, 0, 0)),
    ("boost_quick_crew", "A quicker pit stop", (0, 0, 0, 0, 0, 0, 0, 4, 0)),
    ("boost_battery", "More power from the battery", (0, 0, 0, 0, 1, 0, 4, 0, 0)),
    ("boost_flap", "A stronger drag-reduction system", (0, 0, 0, 0, 0, 0, 0, 0, 4)),
    ("boost_allround", "A little of everything", (1, 1, 1, 1, 1, 1, 1, 1, 1)),
]


def boosts_table():
    data = []
    for name, description, tiers in BOOSTS:
        overtake, block, tyres, start, speed, corners, power, pit, drs = tiers
        data.append({
            "Internalname": name, "Guid": guid("boost/" + name), "Namelocalisationkey": name.upper() + "_NAME",
            "Description": description, "Icon": "icon_" + name,
            "Overtaketier": overtake, "Blocktier": block, "Tyreusetier": tyres, "RaceStartTier": start,
            "Speedtier": speed, "Cornerstier": corners, "PowerUnitTier": power, "PitStoptier": pit, "DrsTier": drs,
        })
    return {"Name": "Boosts", "Data": data}


def test_loadouts(families, drivers):
    # Levels as the game shows them (one-based); every one also exists zero-based, so the
    # loadouts read with an offset of -1 or of 0.
    return {
        "Starter": loadout(families, drivers, 0, 1),
        "Rookie": loadout(families, drivers, 0, 5),
        "Midfield": loadout(families, drivers, 1, 5, lean=1),
        "Contender": loadout(families, drivers, 2, 6),
        "Champion": loadout(families, drivers, 3, 9),
        "CorneringSpecialist": loadout(families, drivers, 2, 8, lean=1, driver_pair=(1, 2)),
    }


# ---------------------------------------------------------------------------------------
# Writing: two-space indentation, objects and arrays of plain values kept on one line.

def render(value, indent=0):
    flat = json.dumps(value, separators=(", ", ": "))
    nested = isinstance(value, (dict, list)) and any(isinstance(v, (dict, list)) for v in
                                                    (value.values() if isinstance(value, dict) else value))
    if not isinstance(value, (dict, list)) or (not nested and len(flat) + indent <= 160) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + render(v, indent + 2) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + render(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(relative, value):
    path = os.path.join(DESIGN, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(render(value) + "\n")


def read_layouts():
    layouts = {}
    for circuit in CIRCUITS.values():
        path = os.path.join(DESIGN, "TrackLayout", "TrackLayout_" + circuit["guid"] + ".json")
        if not os.path.exists(path):
            sys.exit("missing %s: build the layouts with track-author first" % os.path.relpath(path))
        with open(path) as layout:
            layouts[circuit["guid"]] = json.load(layout)
    return layouts


def main():
    layouts = read_layouts()
    for folder in ("QZGameRulesData", "ServerTrackData", "AiStatsConfig"):
        path = os.path.join(DESIGN, folder)
        if os.path.isdir(path):
            for name in os.listdir(path):
                os.remove(os.path.join(path, name))
    tables = rules_tables()
    for name, rules in tables.items():
        write("QZGameRulesData/%s.json" % name, rules)
    families = component_cards()
    for document, cards in families.items():
        write("CarComponentList/%s.json" % document, cards)
    drivers = driver_cards()
    write("Drivers/Drivers.json", drivers)
    for name, field in ai_configs(families, drivers).items():
        write("AiStatsConfig/%s.json" % name, field)
    for series, names in enumerate(SERIES_TRACKS):
        for name in names:
            record = track_data(series, name, layouts, tables)
            write("ServerTrackData/%s.json" % record["id"], record)
    write("Series/Series.json", series_table(families, drivers))
    write("Boosts/Boosts.json", boosts_table())
    write("TestLoadouts/AllTestLoadouts.json", test_loadouts(families, drivers))
    strongest, weakest = normalised_top()
    for name in sorted(CIRCUITS):
        layout = layouts[CIRCUITS[name]["guid"]]
        warp = tables["GameRules"]["TimeWarp"]
        print("%-16s lap %6.0f m, %2d laps, lap time %.1f s (strongest car) to %.1f s (weakest)"
              % (name, layout["TrackDistance"], CIRCUITS[name]["laps"],
                 estimate_lap_time(layout, strongest, strongest, warp), estimate_lap_time(layout, weakest, weakest, warp)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
