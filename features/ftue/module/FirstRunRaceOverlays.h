#pragma once
// The program's templates of the first run's overlays over the practice race: the start-of-race
// overlay (FTUEStartOfRaceOverlay), whose start button appears a second after it came in and
// starts the race held at the grid, and the notifications overlay (FTUENotificationsOverlay),
// whose two buttons answer the reminders' question and move the guide's pause on, and the
// switch-drivers hint (FTUESwitchDriversOverlay) over the race screen, whose bubble goes at the
// player's first switch of drivers (the race screen's driver buttons). The first-run
// configuration's steps open them (a step's "openOverlay") and close them when the step is left.
// The notifications overlay's permission request goes to the game's notifications facade.
//
//     UseFirstRunRaceOverlays();   // once, before the game runs

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace pitlune {

// On the start-of-race overlay's root: binds its start button to that overlay's StartRace.
class FirstRunStartOfRaceButton final : public kiln::Component {
public:
    kiln::Ref<kiln::Button> m_start;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
};

// On the notifications overlay's root: binds its allow and decline buttons to that overlay.
class FirstRunNotificationsButtons final : public kiln::Component {
public:
    kiln::Ref<kiln::Button> m_allow;
    kiln::Ref<kiln::Button> m_decline;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
};

void UseFirstRunRaceOverlays();

}  // namespace pitlune
