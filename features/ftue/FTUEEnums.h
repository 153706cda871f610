#pragma once
// The small enumerations of a first-run step: its gesture hint, where the guide stands and the
// local flag it grants (the flag also selects some of the step's behaviour).

#include <cstdint>

namespace pitlune {

enum class EFTUEGestureType : int32_t { NONE = 0, Pinch, Swipe, TapRight, TapLeft, TapUp, TapDown, TapScreen };

enum class EFTUECharacterType : int32_t { None = 0, InsideTextBox, OutsideTextBox };

enum class EFTUELocalFlag : int32_t {
    NONE = 0,
    AllowChangingDrivers = 1,
    AllowChangingDriverSpeed = 2,
    AllowPitStops = 3,
    AllowCameraRotate = 4,
    AllowCameraZoom = 5,
    AllowCameraToggle = 6,
    WaitForTyreWear = 7,
    RaceStarted = 8,
    BackFromTrainingRace = 9,
    CrateOpened = 10,
    FocusOnSeries2 = 11,
    FocusOnNewDrivers = 12,
    WaitForCrateToUnlock = 13,
    Matchmaking = 14,
    AllowBackAction = 15,
    RaceSetup = 16,
    AllowCancelingPitStops = 17,
    WorldMapAnimationComplete = 18,
    FreeCrateNotifications = 19,
    WaitForOvertake = 20,
    FocusOnUpgradeableDriver = 21,
};

// The routed event that advances a step whose player has an action to perform; -1 is none.
using MultiplayerEventCodeValue = int32_t;

}  // namespace pitlune
