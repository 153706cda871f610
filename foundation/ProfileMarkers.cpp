/*
 * Builds the one marker table behind the header's accessors, which find their marker by position
 * alone, so entries must keep the order of k_names.
 */
#include "foundation/ProfileMarkers.h"

namespace pitlune {

const ProfileMarkers::Set& ProfileMarkers::All() {
    constexpr auto k_scripts = kiln::ProfilerCategory::Scripts;
    // Initialised once even if several threads make the first call together; later calls return
    // the same set.
    static const Set set{{
        kiln::ProfilerMarker(k_names[0], k_scripts),
        kiln::ProfilerMarker(k_names[1], k_scripts),
        kiln::ProfilerMarker(k_names[2], k_scripts),
        kiln::ProfilerMarker(k_names[3], k_scripts),
        kiln::ProfilerMarker(k_names[4], k_scripts),
        kiln::ProfilerMarker(k_names[5], k_scripts),
        kiln::ProfilerMarker(k_names[6], k_scripts),
        kiln::ProfilerMarker(k_names[7], k_scripts),
    }};
    return set;
}

}  // namespace pitlune
