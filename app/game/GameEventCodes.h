#pragma once
// The event codes the composition root routes and listens to: the start-up milestones here, the
// game's event tables from app/ (one definition each, shared with the session state, the
// widgets and the features). The numbers are fixed.

#include <cstdint>

#include "app/GameEventCode.h"
#include "app/QZEventCode.h"

namespace pitlune {

// The start-up milestones; routed as persistent events, so late subscribers still see them.
enum class BootCodes : int32_t {
    BOOT_DebugPanelInitialized = 0,
    BOOT_PlatformInitialized = 1,
    BOOT_GameInitialized = 2,
    BOOT_GameStarted = 3,
};

}  // namespace pitlune
