/*
 * Places the race scene's shots from points of a layout and hands the controller sets that point
 * back at this object's cameras and timelines. One helper fixes a camera's place and makes it look
 * at the controller's follow target; a second, for the pit stop, adds a move over time. Finish
 * shots go by lap progress, start shots by the grid and pit shots by the bay, and a missing grid
 * or bay falls back to the start line. A layout without points or spans throws before anything is
 * changed.
 */
#include "race/live/scene/RaceSceneCameras.h"

#include "base/Exceptions.h"
#include "race/live/scene/CameraController.h"
#include "sim/cars/TrackLayout.h"

namespace QZSimulation {

namespace {
kiln::Vector3 ToKiln(const KilnEngineNetStandard::HVector3& v) { return {v.x, v.y, v.z}; }

// Gives the first match in list order, or null. The pointer is into the layout, and Build uses it
// only while it runs.
const AITrackPoint* FirstOfType(const TrackLayout& layout, AITrackPoint::EType type) {
    for (const AITrackPoint& point : layout.TrackPoints)
        if (point.Type == type) return &point;
    return nullptr;
}
}  // namespace

void RaceSceneCameras::Build(CameraController& controller, const TrackLayout& layout, int32_t playerTeamIndex) {
    if (layout.TrackPoints.empty() || layout.NumSpans() <= 0)
        throw base::InvalidOperationException("The race's shots need a layout set up for racing");
    // The address is kept, not the position, so the shots see the target move, and the controller
    // must stay in place while they are in use.
    const kiln::Vector3* follow = &controller.FollowTarget();
    auto aim = [follow](kiln::VirtualCamera& camera, kiln::Vector3 at) {
        camera.Position = at;
        camera.FollowTarget = nullptr;
        camera.LookAtTarget = follow;
        camera.FieldOfView = 35.0f;
    };
    const kiln::Vector3 line = ToKiln(layout.GetPositionFromProgress(0.0f));

    TrackDistanceCameras finish;
    finish.m_fallbackCamera = &FinishFallback;
    aim(FinishFallback, line + kiln::Vector3{0.0f, 60.0f, 0.0f});
    for (std::size_t k = 0; k < Finish.size(); ++k) {
        // Shot k = 1 covers progress 0.25 to 0.5 and stands by the point at 0.375, its middle.
        const float from = static_cast<float>(k) / 4.0f;
        const kiln::Vector3 at = ToKiln(layout.GetPositionFromProgress(from + 0.125f));
        aim(Finish[k], at + kiln::Vector3{15.0f, 8.0f, 15.0f});
        finish.m_cameras.push_back({&Finish[k], from, from + 0.25f, false});
    }
    controller.m_raceFinishCameras = finish;

    StartCameraController start;
    aim(Establishing, line + kiln::Vector3{0.0f, 30.0f, -40.0f});
    start.m_establishingCameras = {&Establishing};
    const AITrackPoint* grid = FirstOfType(layout, AITrackPoint::EType::Grid1);
    const kiln::Vector3 gridAt = grid ? ToKiln(grid->Position()) : line;
    for (std::size_t k = 0; k < Start.size(); ++k) {
        // Shots alternate sides and climb: k = 0 stands at x +12 and 3 up, k = 1 at -12 and 5 up,
        // k = 3 at -12 and 9 up.
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        aim(Start[k], gridAt + kiln::Vector3{side * 12.0f, 3.0f + 2.0f * static_cast<float>(k), 10.0f});
        start.m_startCameras.push_back(&Start[k]);
    }
    controller.m_raceStartCameras = start;

    PitStopCameraController pit;
    // An index other than 1 takes the first team's bay.
    const AITrackPoint* bay =
        FirstOfType(layout, playerTeamIndex == 1 ? AITrackPoint::EType::PitPlayer2 : AITrackPoint::EType::PitPlayer1);
    const kiln::Vector3 bayAt = bay ? ToKiln(bay->Position()) : line;
    // Each shot's track, from the bay: where the camera stands at the shot's start, and where
    // its timeline has moved it by the track's end (held from then on).
    const auto track = [&](kiln::VirtualCamera& camera, kiln::TimelinePlayer& timeline, kiln::Vector3 from, kiln::Vector3 to,
                           float seconds, float fovTo) {
        aim(camera, bayAt + from);
        pit.m_timelines[&camera] = &timeline;
        // A rebuild for another race starts the timeline's tracks afresh.
        timeline = kiln::TimelinePlayer(timeline.GetName());
        // Driving in, for example, goes from 20 to 10 short of the bay along x in 6 seconds while
        // the view narrows from 35 to 32 degrees.
        AddCameraTrack(timeline, camera, {{0.0f, bayAt + from, 35.0f}, {seconds, bayAt + to, fovTo}});
    };
    track(DrivingIn, DrivingInTimeline, {-20.0f, 4.0f, 0.0f}, {-10.0f, 3.0f, 3.0f}, 6.0f, 32.0f);
    track(TyreChange, TyreChangeTimeline, {4.0f, 2.0f, 4.0f}, {5.5f, 2.6f, 1.5f}, 6.0f, 30.0f);
    track(Repairing, RepairingTimeline, {-4.0f, 2.0f, 4.0f}, {-5.5f, 2.6f, 1.5f}, 6.0f, 30.0f);
    track(DrivingOut, DrivingOutTimeline, {12.0f, 3.0f, 2.0f}, {20.0f, 4.0f, 0.0f}, 5.0f, 35.0f);
    pit.m_drivingInCamera = &DrivingIn;
    pit.m_tyreChangeCamera = pit.m_tyreChangeCameraRival = &TyreChange;
    pit.m_repairingCamera = pit.m_repairingCameraRival = &Repairing;
    pit.m_drivingOutCamera = &DrivingOut;
    pit.m_pitStopSpan = bay ? bay->FirstSpan : 0;
    controller.m_pitStopCameras = pit;

    controller.m_hasResults = true;
    controller.m_resultsShot.m_target = ResultsCamera::Target{};
    controller.m_resultsShot.m_followOffset = kiln::Vector3{0.0f, 120.0f, -250.0f};
    controller.m_resultsShot.m_playableDirector = &ResultsOrbit;
}

}  // namespace QZSimulation
