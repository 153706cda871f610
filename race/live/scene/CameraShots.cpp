/*
 * Turns race state into a virtual camera to show, and timeline time into a camera pose. Each shot
 * set holds plain pointers to cameras and answers two questions: which one applies now, and
 * whether a given camera belongs to it. A set may answer null when its camera was not assigned, so
 * callers have to expect that. Pit and results shots also drive a timeline, whose tracks move the
 * camera through the key evaluation below. The start set needs its random choice made before it is
 * asked for a camera.
 */
#include "race/live/scene/CameraShots.h"

#include "base/Exceptions.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QZSimulation {

void EvaluateCameraKeys(kiln::VirtualCamera& camera, const std::vector<CameraKey>& keys, double time) {
    if (keys.empty()) return;
    const auto t = static_cast<float>(time);
    const CameraKey* from = &keys.front();
    const CameraKey* to = &keys.front();
    // At or past the last key both ends become that key; at or before the first key both stay on
    // the first. The search therefore runs only strictly between them, where upper_bound can
    // return neither begin nor end, so stepping back one key is valid. With keys at 0, 2 and 6, a
    // time of 3 picks 2 and 6 and gives f = 0.25.
    if (t >= keys.back().time) {
        from = to = &keys.back();
    } else if (t > keys.front().time) {
        const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float at, const CameraKey& key) { return at < key.time; });
        to = &*next;
        from = &*(next - 1);
    }
    const float span = to->time - from->time;
    // The span is zero when both ends are the same key, and the guard avoids dividing by it.
    const float f = span > 0.0f ? (t - from->time) / span : 0.0f;
    camera.Position = from->position + (to->position - from->position) * f;
    camera.FieldOfView = from->fieldOfView + (to->fieldOfView - from->fieldOfView) * f;
}

void AddCameraTrack(kiln::TimelinePlayer& timeline, kiln::VirtualCamera& camera, std::vector<CameraKey> keys) {
    // Equal times are rejected as well as falling ones, and the check comes before the track is
    // added, so a throw leaves the timeline unchanged.
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i - 1].time < keys[i].time))
            throw base::ArgumentException("A camera track's keys must come in rising order of time");
    timeline.AddTrack([&camera, keys = std::move(keys)](double time) { EvaluateCameraKeys(camera, keys, time); });
}

float TrackDistanceCameras::GetStartDistance(const TrackDistanceCamera& camera) const {
    if (m_cameras.size() <= 1 || !camera.m_linked) return camera.m_startDistance;
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        // The entry is found by address, not by value, so a copy of a linked entry falls through
        // to its own start.
        if (&m_cameras[i] != &camera) continue;
        const std::size_t previous = i == 0 ? m_cameras.size() - 1 : i - 1;
        return m_cameras[previous].m_endDistance;
    }
    return camera.m_startDistance;  // not in the list: its own start
}

kiln::VirtualCamera* TrackDistanceCameras::GetCamera(float progress) const {
    kiln::VirtualCamera* chosen = m_fallbackCamera;
    for (const TrackDistanceCamera& camera : m_cameras) {
        const float s = GetStartDistance(camera);
        const float e = camera.m_endDistance;
        // With start 0.9 and end 0.1 the stretch wraps, so 0.95 and 0.05 both apply. Equal start
        // and end cover the whole lap. The loop runs on after a match, which lets later entries
        // override earlier ones where they overlap.
        const bool applies = s < e ? (s <= progress && progress < e) : (progress >= s || progress < e);
        if (applies) chosen = camera.m_virtualCamera;
    }
    return chosen;
}

float TrackDistanceCameras::GetRange(const TrackDistanceCamera& camera) const {
    const float s = GetStartDistance(camera);
    const float e = camera.m_endDistance;
    // A wrapped stretch from 0.9 to 0.1 gives 0.1 - 0.9 + 1 = 0.2, and equal ends give 1, the full
    // lap.
    return s < e ? e - s : e - s + 1.0f;
}

bool TrackDistanceCameras::HasCamera(const kiln::VirtualCamera* camera) const {
    // An unset fallback is null too, so without this test a null camera would count as a member.
    if (!camera) return false;
    if (camera == m_fallbackCamera) return true;
    return std::any_of(m_cameras.begin(), m_cameras.end(),
                       [camera](const TrackDistanceCamera& c) { return c.m_virtualCamera == camera; });
}

int32_t PickCandidate(float r, int32_t n) {
    // With n = 3, a draw of 0.5 gives index 1, and a draw of 1 gives 3, which the clamp brings
    // back to 2.
    const auto index = static_cast<int32_t>(std::floor(r * static_cast<float>(n)));
    return std::clamp(index, 0, n - 1);
}

void StartCameraController::Init(const std::function<float()>& random01) {
    // An empty list uses up no draw and leaves its choice as it was, null at first. The test also
    // keeps n positive for PickCandidate.
    if (!m_establishingCameras.empty()) {
        m_establishingCameraRandom = m_establishingCameras[static_cast<std::size_t>(
            PickCandidate(random01(), static_cast<int32_t>(m_establishingCameras.size())))];
    }
    if (!m_startCameras.empty()) {
        m_startCameraRandom = m_startCameras[static_cast<std::size_t>(
            PickCandidate(random01(), static_cast<int32_t>(m_startCameras.size())))];
    }
}

kiln::VirtualCamera* StartCameraController::GetCamera() const {
    return m_startCamStartTime < 0.0f ? m_establishingCameraRandom : m_startCameraRandom;
}

void StartCameraController::OnCountdown(int32_t count, float now) {
    m_countdownCount = count;
    // The first count at or below the threshold stamps the time, even if 4 itself was skipped;
    // later counts keep that stamp. A negative stamp means not started, so now must not be
    // negative.
    if (count <= m_startCamCount && m_startCamStartTime < 0.0f) m_startCamStartTime = now;
}

bool StartCameraController::HasCamera(const kiln::VirtualCamera* camera) const {
    if (!camera) return false;
    return std::find(m_establishingCameras.begin(), m_establishingCameras.end(), camera) !=
               m_establishingCameras.end() ||
           std::find(m_startCameras.begin(), m_startCameras.end(), camera) != m_startCameras.end();
}

kiln::VirtualCamera* PitStopCameraController::GetCamera(bool pittingThisLap, bool activeCar, AnimationState state,
                                                        bool rivalIsInPitLane, const std::function<void()>& onIntro,
                                                        const std::optional<ShotClock>& clock) {
    kiln::VirtualCamera* shot = pittingThisLap ? m_drivingInCamera : m_drivingOutCamera;
    float time = 0.0f;
    if (clock && clock->playerCar) {
        // The clock runs from a different event for each driving shot. Entered at 10 and now at 12
        // gives 2 seconds; a negative event time gives 0.
        const float since = pittingThisLap ? clock->enteredPitRange : clock->released;
        time = since >= 0.0f ? std::max(clock->now - since, 0.0f) : 0.0f;
    }
    if (activeCar) {
        switch (state) {
            case AnimationState::TyreChange:
            case AnimationState::TyreChangeOutro:
                // The latch changes only while the car is not active, so a rival arriving or
                // leaving mid-stop does not swap the shot.
                shot = m_rivalLatched ? m_tyreChangeCameraRival : m_tyreChangeCamera;
                break;
            case AnimationState::Repairing:
            case AnimationState::RepairingOutro:
                shot = m_rivalLatched ? m_repairingCameraRival : m_repairingCamera;
                break;
            case AnimationState::Intro:
                // The driving shot stays on during the intro, and the callback runs on every call
                // made in this state, not just the first.
                if (onIntro) onIntro();
                break;
            case AnimationState::None:
                break;
        }
    } else {
        // Latched while the car is the crew's active car; follows the rival otherwise.
        m_rivalLatched = rivalIsInPitLane;
    }
    if (clock) {
        if (state != AnimationState::None) time = clock->stateTime;
        ShotTime = time;
        const auto timeline = m_timelines.find(shot);
        if (timeline != m_timelines.end() && timeline->second != nullptr) {
            timeline->second->SetTime(time);
            // Play is called only on a stopped timeline, since this runs again on each call for
            // the same shot.
            if (!timeline->second->IsPlaying()) timeline->second->Play();
        }
    }
    return shot;
}

bool PitStopCameraController::HasCamera(const kiln::VirtualCamera* camera) const {
    if (!camera) return false;
    for (const kiln::VirtualCamera* c : {m_drivingInCamera, m_tyreChangeCamera, m_tyreChangeCameraRival,
                                         m_repairingCamera, m_repairingCameraRival, m_drivingOutCamera}) {
        if (c == camera) return true;
    }
    return false;
}

bool PitStopCameraController::InRange(int32_t nextSpan) const {
    // With the box at span 10 and a range of 2, spans 8 to 12 are in range.
    return std::abs(nextSpan - m_pitStopSpan) <= PitStopSpanRange;
}

void ResultsCamera::Init(const TrackLayout& layout, float resultsRotationDegrees, float distanceScale) {
    if (m_target && !layout.TrackPoints.empty()) {
        const auto first = layout.TrackPoints.front().Position();
        // The bounds start from a real point rather than zero, so a track lying far from the
        // origin is not stretched towards it.
        float minX = first.x, maxX = first.x, minZ = first.z, maxZ = first.z;
        for (const AITrackPoint& point : layout.TrackPoints) {
            const auto p = point.Position();
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        m_target->position = kiln::Vector3{(minX + maxX) * 0.5f, first.y, (minZ + maxZ) * 0.5f};
        m_target->yawDegrees = resultsRotationDegrees;
    }
    if (m_followOffset) {
        // The offset is scaled in place, so a second call would compound: a scale of 2 applied
        // twice gives 4. This happens even when there is no target or the layout is empty.
        m_followOffset->y *= distanceScale;
        m_followOffset->z *= distanceScale;
    }
}

void ResultsCamera::Play() {
    if (!m_playableDirector) return;
    // Stopping and rewinding first makes a repeated call replay the shot from the beginning.
    m_playableDirector->Stop();
    m_playableDirector->SetTime(0.0);
    m_playableDirector->Play();
}

}  // namespace QZSimulation
