#pragma once
// The event codes the composition root routes and listens to, with the values the race server
// and the rest of the client share. Each enumeration lists only the members in use so far; the
// subsystem that raises an event adds its member here (the numbers are fixed).

#include <cstdint>

namespace pitlune {

// The start-up milestones; routed as persistent events, so late subscribers still see them.
enum class BootCodes : int32_t {
    BOOT_DebugPanelInitialized = 0,
    BOOT_PlatformInitialized = 1,
    BOOT_GameInitialized = 2,
    BOOT_GameStarted = 3,
};

enum class QZEventCode : int32_t {
    NewSeriesReached = 25,
    PlayerHighestDivisionChanged = 43,
    RemoteConfigChanged = 45,
    ApplicationPaused = 74,
    InitialLegacyPointsUpdate = 85,
    TargetFPSChanged = 87,
};

enum class MultiplayerEventCode : int32_t {
    NetworkOnline = 28,
    NetworkOffline = 29,
};

}  // namespace pitlune
