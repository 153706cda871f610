#pragma once
// Interface header: the diagnostics scene singleton, made among the game's known singletons (and
// by the analytics collector when it finds none). It owns the run's frame-rate counter, ticked
// once per engine frame: the analytics collector resets its minimum and maximum when a race or a
// crate opening starts and reports them with those events ("FrameRateMin", "FrameRateMax").

#include "app/QuarnSingleton.h"
#include "app/core/FrameCounters.h"

#include <cstdint>
#include <string_view>

namespace pitlune {

class Diagnostics : public QuarnSingleton<Diagnostics> {
public:
    static constexpr std::string_view k_fullTypeName = "Diagnostics";

    FPSCounter fpsCounter;

    void ResetFPS() { fpsCounter.Reset(); }
    int32_t MinFps() const { return fpsCounter.MinSinceLastReset; }
    int32_t MaxFps() const { return fpsCounter.MaxSinceLastReset; }

    void Update() override { fpsCounter.Tick(GetEngine().GetTime().GetUnscaledDeltaTime()); }
};

}  // namespace pitlune
