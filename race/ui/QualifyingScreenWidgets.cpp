/*
 * Holds the state rules behind several small qualifying widgets and the race screen's waiting
 * indicator. Each widget reads the game through optional hooks or arguments and treats a missing
 * one as "nothing there". The camera widget owns the running sequence while the scene owns the
 * camera manager, so its per-frame work needs both. The banner takes its cue from the manager's
 * state, which the camera widget's update drives.
 */
#include "race/ui/QualifyingScreenWidgets.h"

#include "foundation/EventRouter.h"
#include "race/live/scene/ClientCar.h"
#include "sim/race/ServerTrackData.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <any>
#include <iterator>
#include <vector>

namespace pitlune {

using QZSimulation::ClientCar;
using QZSimulation::ClientRace;
using QZSimulation::QualifyingCameraManager;

// ---------------------------------------------------------------- strong stats

void UIQualifyingStrongStatsDisplay::TransitionIn() {
    m_shown = m_services.hasSeenTrackProfilesOnboarding && m_services.hasSeenTrackProfilesOnboarding();
    if (!m_shown) return;
    if (const ServerTrackData* track = m_services.trackData ? m_services.trackData() : nullptr) SetUp(*track);
}

void UIQualifyingStrongStatsDisplay::SetUp(const ServerTrackData& trackData) {
    SetStat(trackData.strongStatA, m_statA);
    SetStat(trackData.strongStatB, m_statB);
}

// Compares the name with each car stat in turn and fills the given slot on the first match.
// Without a match the loop runs out and the slot is left untouched, so an unknown strongStatB
// leaves m_statB as it was.
void UIQualifyingStrongStatsDisplay::SetStat(std::string_view name, Stat& stat) const {
    // The track names its stats by the car stats' names; anything else is no stat.
    for (int32_t value = 0; value < static_cast<int32_t>(std::size(enum_names::Dense<ECarStat>::k_names)); ++value) {
        // The cast relies on the stat values running from 0 without gaps, in step with the dense
        // name table that bounds the loop.
        const auto carStat = static_cast<ECarStat>(value);
        if (EnumName(carStat) != name) continue;
        stat.text = m_services.statName ? m_services.statName(carStat) : std::string(name);
        stat.icon = m_services.palette ? m_services.palette->GetCardStatIcon(carStat) : SpritePtr{};
        return;
    }
}

// ---------------------------------------------------------------- the rival's marks

void UIQualifyingRivalMarks::Refresh(const ClientRace* race) {
    // One rival car is enough, so a rival with a single driver still counts.
    m_present = race && (race->Cars.GetRivalCar(0) || race->Cars.GetRivalCar(1));
}

// ---------------------------------------------------------------- the flying lap's banner

void UIQualifyingLapStartBanner::Update(const QualifyingCameraManager* cameras) {
    // Only ever sets the flag: once the flying lap is reached the banner stays shown through later
    // states, until Hide clears it.
    if (cameras && cameras->CurrentState == QualifyingCameraManager::EState::FlyingLap) m_shown = true;
}

// ---------------------------------------------------------------- the cameras

void UIQualifyingCameras::EnableQualifyingCamera() {
    QualifyingCameraManager* cameras = Cameras();
    if (!cameras) return;
    // A fresh sequence replaces any earlier one, so enabling again starts over. Holding it is also
    // what Enabled reports, and the other per-frame methods do nothing without it.
    m_sequence = std::make_unique<QZSimulation::QualifyingSequence>(m_services.sequence ? m_services.sequence()
                                                                                        : QZSimulation::QualifyingSequence::Sample());
    cameras->Toggle(true);
    cameras->StartSequence(m_services.trackAngleCurve ? m_services.trackAngleCurve() : nullptr,
                           m_services.startRotation ? m_services.startRotation() : kiln::Vector3{});
}

void UIQualifyingCameras::Disable() {
    // Dropped before the manager is looked up, so the widget counts as disabled even when the
    // scene no longer has cameras.
    m_sequence.reset();
    if (QualifyingCameraManager* cameras = Cameras()) cameras->Toggle(false);
}

void UIQualifyingCameras::Update(float unscaledDeltaTime) {
    QualifyingCameraManager* cameras = Cameras();
    if (!cameras || !m_sequence) return;
    // The order matters: the step changes the manager first, and the brain goes last, so View
    // reads a pose updated after this frame's step and mix.
    m_sequence->Step(unscaledDeltaTime, *cameras);
    cameras->Update();
    cameras->m_qualifyMixingCamera.Update(unscaledDeltaTime);
    cameras->m_qualifyCameraBrain.Update(unscaledDeltaTime);
}

void UIQualifyingCameras::LateUpdate() {
    QualifyingCameraManager* cameras = Cameras();
    if (cameras && m_sequence && cameras->IsActive) cameras->LateUpdate();
}

bool UIQualifyingCameras::InFlyingLap() const {
    const QualifyingCameraManager* cameras = Cameras();
    return cameras && m_sequence && cameras->CurrentState == QualifyingCameraManager::EState::FlyingLap;
}

hud::CameraView UIQualifyingCameras::View(float width, float height) const {
    const QualifyingCameraManager* cameras = Cameras();
    // The brain has no pose to project from until it has a live camera, so a default view is
    // returned instead.
    if (!cameras || !m_sequence || !cameras->m_qualifyCameraBrain.LiveCamera()) return {};
    const kiln::CameraBrain& brain = cameras->m_qualifyCameraBrain;
    return hud::CameraView::Perspective(brain.Position(), brain.Rotation(), brain.FieldOfView(), width, height);
}

// ---------------------------------------------------------------- waiting for the rival

bool UIWaitingForRivalIndicator::ShouldShow(const hud::HudFrame& frame, bool ftueRunning) {
    if (ftueRunning || !frame.race) return false;
    if (frame.mode != RaceMode::Race && frame.mode != RaceMode::FeatureRace) return false;
    // Tells "every car is done" from "there are no cars". A finished car beside a null one gives
    // true, one finished and one still driving gives false, and two null entries give false.
    bool any = false;
    for (const ClientCar* car : frame.playerCars) {
        if (!car) continue;
        any = true;
        if (!car->FinishedRace() && !car->Retired()) return false;
    }
    return any;
}

bool UIWaitingForRivalIndicator::Update(const hud::HudFrame& frame) {
    const bool show = ShouldShow(frame, m_services.ftueRunning && m_services.ftueRunning());
    // Acts on changes only, in both directions, so the music event is sent once per change and not
    // every frame. The new state is stored even when there is no race to route it through.
    if (show != m_shown) {
        m_shown = show;
        // The clip name is wrapped in a std::string because std::any keeps the exact type it is
        // given, and a reader has to ask for that same type.
        if (frame.race)
            hud::RaceRouter(*frame.race)
                .RouteEvent(QuarnAudioEventCode::PlayMusic,
                            std::vector<std::any>{std::string(UIEnumName(MusicClipNames::Race_Ended)), 1.0f, 1.0f, false, false});
    }
    return m_shown;
}

}  // namespace pitlune
