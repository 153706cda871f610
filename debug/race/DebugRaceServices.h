#pragma once
// What the race debug tools need of the running game: the current client race and its mode,
// the in-process host's race (local races only), the event router, screens and overlays, the
// race camera and the player's boosts. The composition root fills it; each member may stay
// empty, and a tool whose neighbour is missing draws or does nothing for it.

#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "race/instance/AbstractRace.h"
#include "race/live/ClientRace.h"
#include "race/live/Commentary.h"
#include "ui/core/UIEnums.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

class FeatureRaceDebugCommands;

// A boost card as the debug tools list it.
struct DebugBoostCard {
    std::string guid;
    std::string localisedName;
};

struct DebugRaceServices {
    // Game.Race: the current client race, null without one.
    std::function<QZSimulation::ClientRace*()> race;
    // Game.RaceMode; empty: the race's own mode, None without a race.
    std::function<RaceMode()> raceMode;
    // FakeServer.Race: the in-process host's race, null outside local races.
    std::function<QZSimulation::AbstractRace*()> localRace;
    // The feature race's controller of the current race, null outside feature races.
    std::function<FeatureRaceDebugCommands*()> featureRace;
    std::function<void(EventValue, const EventParameter&)> route;
    std::function<void(ScreenNames)> goToScreen;
    std::function<void(OverlayNames)> openOverlay;
    std::function<void(OverlayNames)> closeOverlay;
    // The screen manager's open overlays.
    std::function<bool(OverlayNames)> isOverlayOpen;
    // The race camera: footage capture mode and focus on a car (by car index).
    std::function<void()> toggleFootageCaptureMode;
    std::function<void(int32_t carIndex)> focusCar;
    // ClientRace.FocusOnPlayerDriver: moves the race to that driver where the tutorial allows.
    std::function<void(int32_t driverIndex)> focusOnPlayerDriver;
    // The card manager's boost cards; the boost block equips them through the race's own
    // commands (ClientRace::CmdSetBoost, CmdSetRivalBoost), which take the cards' records from the
    // race's services.
    std::function<std::vector<DebugBoostCard>()> boostCards;
    std::function<std::string(const std::string& guid)> boostName;

    // Game.Commentary: the race's commentary component, null without one.
    std::function<QZSimulation::Commentary*()> commentary;

    QZSimulation::ClientRace* Race() const { return race ? race() : nullptr; }
    QZSimulation::AbstractRace* LocalRace() const { return localRace ? localRace() : nullptr; }
    RaceMode Mode() const {
        if (raceMode) return raceMode();
        const auto* current = Race();
        return current ? current->GetRaceMode() : RaceMode::None;
    }
};

}  // namespace pitlune
