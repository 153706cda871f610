#pragma once
// "Crashlytics" raises errors on demand so the panel's error path and crash reporting can be
// tried on a device; "Leaderboards" and "Tutorials" register and draw nothing.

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

// The tutorials' page: a place in the panel, no tools of its own.
class DebugTutorials : public DebugSectionBehaviour {
public:
    explicit DebugTutorials(DebugGui& gui);
};

}  // namespace pitlune
