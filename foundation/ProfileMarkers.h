#pragma once
// The game's named profiler markers. Each times one heavy operation, so its cost shows in the
// engine's profiler and the debug display: the analytics payload builders, the local save and
// the content and feature-flag caches' writes and reads. The eight are registered together, in
// the scripts category, the first time any of them is asked for.
//
//     kiln::ProfilerSample sample(ProfileMarkers::LocalSave());

#include "engine/Profiler.h"

#include <array>
#include <string_view>

namespace pitlune {

class ProfileMarkers {
public:
    static const kiln::ProfilerMarker& UserAssetsBreakdown() { return All().markers[0]; }    // "Analytics.UserAssetsBreakdown"
    static const kiln::ProfilerMarker& AddStandardPayload() { return All().markers[1]; }     // "Analytics.AddStandardPayload"
    static const kiln::ProfilerMarker& AddRacePayload() { return All().markers[2]; }         // "Analytics.AddRacePayload"
    static const kiln::ProfilerMarker& LocalSave() { return All().markers[3]; }              // "Save.LocalSave"
    static const kiln::ProfilerMarker& SaveContentCache() { return All().markers[4]; }       // "Save.ContentCache"
    static const kiln::ProfilerMarker& LoadContentCache() { return All().markers[5]; }       // "Load.ContentCache"
    static const kiln::ProfilerMarker& SaveFeatureFlagsCache() { return All().markers[6]; }  // "Save.FeatureFlagsCache"
    static const kiln::ProfilerMarker& LoadFeatureFlagsCache() { return All().markers[7]; }  // "Load.FeatureFlagsCache"

    // The markers' names, in the order above.
    static constexpr std::array<std::string_view, 8> k_names = {
        "Analytics.UserAssetsBreakdown", "Analytics.AddStandardPayload", "Analytics.AddRacePayload", "Save.LocalSave",
        "Save.ContentCache",             "Load.ContentCache",            "Save.FeatureFlagsCache",   "Load.FeatureFlagsCache"};

private:
    struct Set {
        std::array<kiln::ProfilerMarker, 8> markers;
    };
    static const Set& All();
};

}  // namespace pitlune
