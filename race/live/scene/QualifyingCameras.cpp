/*
 * Drives the qualifying lap in three steps that hand values on through the manager's public
 * fields. The sequence's Step turns its own clock into QualifyingCarsProgress and CurrentState,
 * Update turns that progress into Blend and the slow-motion window into AnimatorSpeed, and
 * LateUpdate places the cars and moves the leading car's marker. Step in turn reads AnimatorSpeed
 * and Blend, so the two classes form a loop in which slow motion stretches the sequence that
 * triggered it. StartSequence restarts everything by raising StartTriggers, which Step compares
 * with the last value it saw.
 */
#include "race/live/scene/QualifyingCameras.h"

#include "race/live/ClientRace.h"
#include "race/live/scene/CarEffects.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/QualifyingPresentation.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>

namespace QZSimulation {

namespace {
kiln::Vector3 ToKiln(const HVector3& v) { return {v.x, v.y, v.z}; }
}  // namespace

QualifyingCameraManager::QualifyingCameraManager(const ClientRace& race, Services services)
    : m_race(race), m_services(std::move(services)) {}

void QualifyingCameraManager::Toggle(bool isActive) {
    CameraEnabled = isActive;
    m_qualifyMixingCamera.Output.SetActive(isActive);
    if (isActive) {
        m_qualifyCameraBrain.Add(m_qualifyMixingCamera.Output);
        if (m_services.becameRaceCamera) m_services.becameRaceCamera();
    }
    IsActive = isActive;
}

void QualifyingCameraManager::StartSequence(const kiln::AnimationCurve* trackAngleCurve, kiln::Vector3 startRotationEuler) {
    // The slot order is fixed and shared with m_carPositions. A car the race lacks leaves a null
    // slot, which the loops over m_cars skip.
    m_cars = {m_race.Cars.GetLocalPlayerCar(0), m_race.Cars.GetLocalPlayerCar(1), m_race.Cars.GetRivalCar(0),
              m_race.Cars.GetRivalCar(1)};
    PlaceCars();
    // Equal weights that add up to 1: four cars get 0.25 each, two get 0.5. With no cars the
    // division below is never reached.
    const auto existing = static_cast<float>(std::count_if(m_cars.begin(), m_cars.end(), [](const ClientCar* c) { return c != nullptr; }));
    m_allCars.Members.clear();
    // The group keeps pointers into m_carPositions, so PlaceCars moves the framing without
    // rebuilding the members, and the manager must stay at one address.
    for (std::size_t i = 0; i < m_cars.size(); ++i)
        if (m_cars[i]) m_allCars.Members.push_back({&m_carPositions[i], 1.0f / existing, 5.0f});
    m_allCars.Update();
    PlaceMarkers();
    if (trackAngleCurve) m_qualifyingCameraAngleCurve = *trackAngleCurve;
    MixingRotationEuler = startRotationEuler;
    m_qualifyMixingCamera.Output.Rotation = kiln::Quaternion::Euler(startRotationEuler);
    // A start this far in the past puts Update well beyond the window, so the speed returns to 1.
    m_sloMoStartTime = -1e30f;
    ++StartTriggers;
}

// Without a track, a layout or points, the markers keep their previous positions.
void QualifyingCameraManager::PlaceMarkers() {
    const auto& track = m_race.Track();
    const TrackLayout* layout = track ? track->Layout().get() : nullptr;
    if (!layout || layout->TrackPoints.empty()) return;
    const std::vector<int32_t> sectors = layout->GetSectorPoints();
    const int32_t first = sectors.empty() ? 0 : sectors.front();
    m_startFinishLine = ToKiln(layout->GetPointPosition(first));
    // The next point gives the direction along the track. The modulo wraps it: with 200 points and
    // the line at 199, it is point 0.
    const int32_t next = (first + 1) % static_cast<int32_t>(layout->TrackPoints.size());
    m_startFinishFacing = ToKiln(layout->GetPointPosition(next));
    std::vector<HVector3> points;
    points.reserve(layout->TrackPoints.size());
    for (const AITrackPoint& point : layout->TrackPoints) points.push_back(point.Position());
    // The points are known not to be empty here, so no index is left at -1 and the casts below
    // stay in range.
    const CompassMarkers m = CompassMarkers::Place(points);
    m_north = ToKiln(points[static_cast<std::size_t>(m.north)]);
    m_east = ToKiln(points[static_cast<std::size_t>(m.east)]);
    m_south = ToKiln(points[static_cast<std::size_t>(m.south)]);
    m_west = ToKiln(points[static_cast<std::size_t>(m.west)]);
}

void QualifyingCameraManager::TriggerSloMo() {
    m_sloMoStartTime = m_services.unscaledNow ? m_services.unscaledNow() : 0.0f;
}

void QualifyingCameraManager::Update() {
    const float now = m_services.unscaledNow ? m_services.unscaledNow() : 0.0f;
    const float since = now - m_sloMoStartTime;
    // The curve is read by the fraction of the window that has passed: with the default values,
    // 0.5 s after the trigger gives speed 0.2. Outside the window, and at the very instant of the
    // trigger, the speed is 1.
    AnimatorSpeed = since > 0.0f && since < m_sloMoDuration ? m_sloMoCurve.Evaluate(since / m_sloMoDuration) : 1.0f;
    // Progress runs below 0 before the line and above 1 after it, so it is clamped to the curve's
    // range. The default curve is flat at 0, which keeps the overview camera until a track
    // supplies its own.
    Blend = m_qualifyingCameraAngleCurve.Evaluate(std::clamp(QualifyingCarsProgress, 0.0f, 1.0f));
}

void QualifyingCameraManager::PlaceCars() {
    for (std::size_t i = 0; i < m_cars.size(); ++i) {
        if (!m_cars[i]) continue;
        m_cars[i]->SetTrackDistanceNormalised(QualifyingCarsProgress);
        const auto& track = m_race.Track();
        if (track && track->Layout()) m_carPositions[i] = ToKiln(track->Layout()->GetPositionFromProgress(QualifyingCarsProgress));
    }
}

kiln::Vector3 QualifyingCameraManager::SmoothedTrackPosition(float p) const {
    const auto& track = m_race.Track();
    const TrackLayout* layout = track ? track->Layout().get() : nullptr;
    if (!layout || layout->TrackDistance <= 0.0f) return {};
    const int32_t n = std::max(1, m_smoothingSamples);
    const float w = m_smoothingRange / layout->TrackDistance;
    kiln::Vector3 sum;
    for (int32_t i = 0; i < n; ++i) {
        const float at = p + w * static_cast<float>(i) / static_cast<float>(n) - w / 2.0f;
        sum = sum + ToKiln(layout->GetPositionFromProgress(at));
    }
    return sum * (1.0f / static_cast<float>(n));
}

void QualifyingCameraManager::LateUpdate() {
    if (!IsActive) return;
    PlaceCars();
    m_allCars.Update();
    const auto& track = m_race.Track();
    const TrackLayout* layout = track ? track->Layout().get() : nullptr;
    if (layout && layout->TrackDistance > 0.0f && m_services.effectsOf) {
        for (const ClientCar* car : m_cars) {
            if (!car) continue;
            CarEffects* effects = m_services.effectsOf(*car);
            // The threshold is a lap fraction before the line: on a 5000-long lap, trails start
            // once a car is past -500. The QualifyingTrailActive test stops a second toggle on
            // later frames.
            if (effects && !effects->QualifyingTrailActive && car->TrackDistance() / layout->TrackDistance > m_trailActivateThreshold)
                effects->ToggleQualifyingTrail(true);
        }
    }
    m_currentLeadingCar = nullptr;
    for (const ClientCar* car : m_cars) {
        // The strict comparison lets the earlier slot win a tie.
        if (car && (!m_currentLeadingCar || car->LapProgress() > m_currentLeadingCar->LapProgress())) m_currentLeadingCar = car;
    }
    if (m_currentLeadingCar && layout && layout->TrackDistance > 0.0f) {
        // The rank is taken off as a distance before dividing: distance 1000, rank 2 and length
        // 5000 give 0.1996. The result is remapped and then smoothed.
        const float x = (m_currentLeadingCar->TrackDistance() - static_cast<float>(m_currentLeadingCar->QualifyingRank())) /
                        layout->TrackDistance;
        m_leadingCar = SmoothedTrackPosition(m_leadingCarProgressRemapping.Evaluate(x));
    }
}

// The cameras store the addresses of the manager's markers, so they follow each LateUpdate without
// being attached again. The starting weights 1 and 0 match a Blend of 0, and Step relies on this
// order of children.
void QualifyingViewpoints::Attach(QualifyingCameraManager& manager) {
    Overview.UseOrbit = true;
    Overview.FollowTarget = &manager.m_startFinishLine;
    Overview.Orbital = {140.0f, 20.0f, 40.0f};
    Overview.LookAtTarget = &manager.m_leadingCar;
    Overview.FieldOfView = 50.0f;
    Trackside.UseOrbit = true;
    Trackside.FollowTarget = &manager.m_leadingCar;
    Trackside.Orbital = {30.0f, 60.0f, 15.0f};
    Trackside.LookAtTarget = &manager.m_leadingCar;
    Trackside.FieldOfView = 40.0f;
    manager.m_qualifyMixingCamera.Children = {{&Overview, 1.0f}, {&Trackside, 0.0f}};
}

QualifyingSequence QualifyingSequence::Sample() {
    using EState = QualifyingCameraManager::EState;
    QualifyingSequence s;
    s.Keys = {{0.0f, -0.3f, EState::TrackOverview}, {2.0f, -0.15f, EState::FlyingLap}, {4.0f, -0.02f, EState::StartLine},
              {5.0f, 0.33f, EState::StartSector2},  {7.0f, 0.66f, EState::StartSector3}, {9.0f, 1.0f, EState::FinishLine},
              {10.0f, 1.05f, EState::FinishLine}};
    // At 8.9 the progress is 0.66 + 0.34 * 1.9 / 2 = 0.983, just short of the line.
    s.SloMoAt = 8.9f;
    return s;
}

void QualifyingSequence::Step(float dt, QualifyingCameraManager& manager) {
    if (manager.StartTriggers != m_seenStarts) {
        m_seenStarts = manager.StartTriggers;
        m_started = true;
        m_sloMoDone = false;
        m_time = 0.0f;
    } else if (m_started && !Keys.empty()) {
        // Slow motion scales this clock, while its own window runs on unscaled time and so closes
        // on schedule. Stopping at the last key lets Finished stay true.
        m_time = std::min(m_time + dt * manager.AnimatorSpeed, Keys.back().time);
    }
    if (!m_started || Keys.empty()) return;
    // Finds the last key at or before m_time, which needs Keys sorted by time and starting at 0.
    // The next key is then strictly later, so the division below cannot be by zero.
    std::size_t k = 0;
    while (k + 1 < Keys.size() && Keys[k + 1].time <= m_time) ++k;
    const Key& a = Keys[k];
    float progress = a.progress;
    if (k + 1 < Keys.size()) {
        const Key& b = Keys[k + 1];
        // With the sample keys at 3 s: -0.15 + 0.13 * 1 / 2 = -0.085.
        progress = a.progress + (b.progress - a.progress) * (m_time - a.time) / (b.time - a.time);
    }
    manager.QualifyingCarsProgress = progress;
    manager.CurrentState = a.state;
    if (!m_sloMoDone && SloMoAt >= 0.0f && m_time >= SloMoAt) {
        m_sloMoDone = true;
        manager.TriggerSloMo();
    }
    // The sequence's two viewpoints, mixed by the animator's "Blend".
    auto& children = manager.m_qualifyMixingCamera.Children;
    if (children.size() == 2) {
        children[0].weight = 1.0f - manager.Blend;
        children[1].weight = manager.Blend;
    }
}

}  // namespace QZSimulation
