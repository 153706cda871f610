/*
 * Fills one ranking row from the live race. SetIndex stores the index and draws the row at once
 * only when the scene is ready; Refresh then looks up the car at that rank and copies its values
 * into the members the accessors return. When there is no car to show, ResetValues puts dashes in
 * the texts. The team's colour and icon are cached between refreshes, while the car's own values
 * are read again each time.
 */
#include "race/ui/hud/LiveRankingItem.h"

#include "base/Format.h"
#include "race/live/ClientRace.h"
#include "race/live/scene/ClientCar.h"

#include <cmath>

namespace pitlune::hud {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

// The row keeps a pointer to the palette, so the palette must outlive it. The tyre icon takes its
// localiser from m_services, which is declared earlier and so already filled, not from the
// moved-from parameter.
UILiveRankingItem::UILiveRankingItem(Services services, const Palette& palette)
    : m_services(std::move(services)), m_palette(&palette), m_tyreIcon(palette, m_services.localise) {}

std::string UILiveRankingItem::Localise(std::string_view key) const {
    return m_services.localise ? m_services.localise(key) : std::string(key);
}

bool UILiveRankingItem::SetIndex(int32_t index) {
    m_index = index;
    ClientRace* race = m_services.race ? m_services.race() : nullptr;
    const bool sceneReady = m_services.raceSceneReady ? m_services.raceSceneReady() : race != nullptr;
    if (sceneReady) Refresh(index);
    return true;
}

void UILiveRankingItem::Refresh(int32_t index) {
    m_index = index;
    // The row's position is its index's whatever it shows: a list that hands a row another
    // index shows that index's position, also as dashes.
    m_position = std::to_string(index + 1);
    ClientRace* race = m_services.race ? m_services.race() : nullptr;
    const RaceMode mode = race ? race->GetRaceMode() : RaceMode::None;
    // Ranks count from 1, so index 0 asks for rank 1. A negative index asks for nothing and ends
    // in dashes.
    ClientCar* car = (mode == RaceMode::RaceCountdown || mode == RaceMode::Race) && index >= 0
                         ? race->Cars.GetCarAtRaceRankNonAlloc(index + 1)
                         : nullptr;
    if (!car) {
        ResetValues();
        return;
    }
    // The team's look copied from the palette only when the row shows another team.
    if (!m_brandingKnown || m_brandingFor != car->Team()) {
        const TeamBranding branding = m_palette->GetTeamBranding(car->Team());
        m_brandingColour = branding.Color;
        m_brandingIcon = branding.Icon;
        m_brandingFor = car->Team();
        // Needed beside m_brandingFor, whose starting value is itself a real team: without this
        // flag a first car of that team would get the default white and no icon.
        m_brandingKnown = true;
    }
    m_teamStripe = m_brandingColour;
    m_name = car->DriverNameAbbreviated();
    m_tyreIcon.SetTyreType(car->CurrentTyres);
    m_tyreIcon.SetTyreWear(car->TyreCondition);
    m_tyreShown = true;
    m_stops = std::to_string(car->NumPitStops);
    m_fastestLap = car->CarIndex() == race->Cars.GetCarIndexWithBestRaceLap();
    m_teamImageShown = true;
    m_teamIcon = nullptr;
    if (car->IsLocalPlayer()) {
        m_teamImage = TeamImage::PlayerProfile;
    } else if (car->IsRival()) {
        m_teamImage = TeamImage::RivalProfile;
    } else {
        m_teamImage = TeamImage::TeamIcon;
        m_teamIcon = m_brandingIcon;
    }
    // The second player driver is highlighted only in a race that has one.
    const bool twoDriverRace = race->Cars.GetLocalPlayerCar(1) != nullptr;
    m_playerHighlight = car->IsLocalPlayer() && (car->DriverIndex() == 0 || twoDriverRace);
    m_rivalHighlight = car->IsRival();
    // The first match wins: a retired car shows so even in the pit lane, and a leader in the pit
    // lane shows the pit text. During the countdown the pit lane is ignored.
    if (car->Retired()) {
        m_time = Localise("HUD_DRIVER_RET");
    } else if (car->InPitLane() && mode == RaceMode::Race) {
        m_time = Localise("HUD_DRIVER_PIT");
    } else if (index + 1 == 1) {
        m_time = Localise("HUD_DRIVER_LEADER");
    } else {
        m_time = base::Format("{0:+0.000}", std::isfinite(car->GapTime) ? car->GapTime : 0.0f);
    }
}

void UILiveRankingItem::ResetValues() {
    m_name = "-";
    m_stops = "-";
    m_time = "-";
    m_tyreShown = false;
    m_teamImageShown = false;
    m_fastestLap = false;
}

}  // namespace pitlune::hud
