#pragma once
// What the qualifying, race and track loading screens' own widgets reach of the game around
// them, one member of `RaceFlowServices` (`qualifying`). Each screen copies the services of its
// widgets as it comes in, so the program may fill these after the screens are made. Empty hooks
// answer "no" / do nothing, as the widgets' own services say.

#include "race/ui/FeatureRaceScreenPanels.h"
#include "race/ui/QualifyingScreenWidgets.h"

#include <functional>
#include <memory>

namespace pitlune {

class UITrackLoadingTrackInfos;

struct QualifyingFlowHooks {
    // The qualifying screen's strong stats: the save's onboarding flag, the race's track, a
    // stat's localised name and the palette of the stats' icons.
    UIQualifyingStrongStatsDisplay::Services strongStats;
    // The race scene's qualifying cameras (none: the banner never shows, the labels keep the
    // frame's camera), their track curve, start rotation and sequence.
    UIQualifyingCameras::Services cameras;
    // The race screen's waiting-for-rival indicator: whether a first-run tutorial runs.
    UIWaitingForRivalIndicator::Services waitingForRival;
    // The race screen's feature-race widgets (an empty race hook: the flow's race).
    FeatureRaceScreenPanels::Services featureRacePanels;
    // The track loading screen's track-info markers, made as the screen first comes in (empty
    // or null: none).
    std::function<std::unique_ptr<UITrackLoadingTrackInfos>()> trackInfos;
};

}  // namespace pitlune
