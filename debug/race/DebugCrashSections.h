#pragma once
// "Crashlytics" raises errors on demand so the panel's error path and crash reporting can be
// tried on a device; "Leaderboards" registers and draws nothing.

#include "debug/meta/panel/DebugSectionBehaviour.h"

namespace pitlune {

class DebugCrashlytics : public DebugSectionBehaviour {
public:
    explicit DebugCrashlytics(DebugGui& gui);

protected:
    void draw() override;
};

class DebugLeaderboard : public DebugSectionBehaviour {
public:
    explicit DebugLeaderboard(DebugGui& gui);
};

}  // namespace pitlune
