/*
 * Opens, steps and closes the labels over the cars, and builds the frame they project through.
 * AfterFrame does nothing until Open has brought the overlay in; it then passes Frame's result to
 * the overlay and counts the labels that are active. Frame may also be called while the overlay is
 * closed, and both uses share the cached overhead view, which is rebuilt when the race's track
 * layout changes.
 */
#include "features/race/module/RaceDriverLabels.h"

#include "race/live/ClientRace.h"
#include "race/live/scene/ClientTrack.h"

namespace pitlune {

RaceDriverLabels::RaceDriverLabels(Services services)
    : m_services(std::move(services)), m_overlay(std::make_unique<hud::UIRaceHUDDriverIndicatorsOverlay>()) {
    hud::IndicatorScene scene;
    scene.duelFeedbackEnabled = m_services.duelFeedbackEnabled;
    scene.inPracticeRace = m_services.inPracticeRace;
    // The safety car's object shows only while it is out on track; other cars until they leave it.
    scene.carVisible = [race = m_services.race](const QZSimulation::ClientCar& car) {
        if (car.IsSafetyCar()) {
            // With no race getter or no race the safety car counts as hidden.
            const QZSimulation::ClientRace* shown = race ? race() : nullptr;
            return shown != nullptr && shown->IsSafetyCarOnTrack();
        }
        return !car.RemovedFromTrack();
    };
    m_overlay->SetScene(std::move(scene));
}

void RaceDriverLabels::Open(const hud::HudFrame& frame) {
    if (m_open) return;
    m_open = true;
    m_overlay->TransitionIn(frame);
}

void RaceDriverLabels::Close() {
    if (!m_open) return;
    m_open = false;
    m_overlay->TransitionOut();
    // The highest count is kept, unlike this one.
    m_shown = 0;
}

hud::IndicatorFrame RaceDriverLabels::Frame(const hud::HudFrame& frame) {
    hud::IndicatorFrame labels;
    labels.hud = &frame;
    labels.scene = &m_overlay->Scene();
    labels.frameTime = m_services.frameTime ? m_services.frameTime() : 0.0f;
    labels.screenWidth = k_width;
    labels.screenHeight = k_height;
    const QZSimulation::ClientRace* race = frame.race;
    const QZSimulation::TrackLayout* layout = race && race->Track() ? race->Track()->Layout().get() : nullptr;
    // Compared by address: a race without a track, or no race, gives a null layout and a default
    // view, and the camera flags below go false.
    if (layout != m_viewOf) {
        m_viewOf = layout;
        m_view = layout ? hud::OverheadTrackView(*layout, k_width, k_height) : hud::CameraView{};
    }
    // The overhead view stands in for the race scene's camera controller and its camera.
    labels.cameraController = layout != nullptr;
    labels.cameraEnabled = layout != nullptr;
    labels.entireTrackCamera = frame.entireTrackCamera;
    labels.mainCamera = m_view;
    return labels;
}

void RaceDriverLabels::AfterFrame(const hud::HudFrame& frame) {
    if (!m_open) return;
    m_overlay->AfterFrame(Frame(frame));
    using Label = hud::UIRaceHUDDriverIndicatorsOverlay::Label;
    int32_t shown = 0;
    for (int32_t l = 0; l < static_cast<int32_t>(Label::Count); ++l)
        shown += m_overlay->Indicator(static_cast<Label>(l)).LabelActive() ? 1 : 0;
    m_shown = shown;
    if (shown > m_mostShown) m_mostShown = shown;
}

}  // namespace pitlune
