#pragma once
// Fixtures shared by the track tests: the shipped sample circuits and small hand-built
// layouts whose numbers can be checked by hand.

#include "sim/cars/AITrackPoint.h"
#include "sim/cars/TrackLayout.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::testing {

inline constexpr const char* k_ovalGuid = "f3660b52-d13f-7488-6be0-34bfe739521f";
inline constexpr const char* k_roadGuid = "9904b912-613f-4009-8d19-a506d02c8594";

inline std::string DesignRoot() { return std::string(PITLUNE_SOURCE_DIR) + "/data/design/"; }
inline std::string ControlFile(const std::string& name) {
    return std::string(PITLUNE_SOURCE_DIR) + "/data/tracks/" + name + ".json";
}

// A shipped layout, set up for racing as the race core sets it up.
inline std::shared_ptr<TrackLayout> LoadRaceLayout(const std::string& guid) {
    auto layout = TrackLayout::LoadDesignFile(TrackLayout::DesignFilePath(DesignRoot(), guid));
    layout->SetupSpans();
    layout->SetupFastSpans();
    return layout;
}

// A cross-section centred on (x, z), across the x axis: for travel along +z the left edge
// lies at smaller x.
inline AITrackPoint PointAcrossX(float x, float z, float width, AITrackPoint::EType type = AITrackPoint::EType::Normal) {
    AITrackPoint point;
    point.PositionLeft = {x - width * 0.5f, 0.0f, z};
    point.PositionRight = {x + width * 0.5f, 0.0f, z};
    point.Type = type;
    return point;
}

// A cross-section of a circle about the origin at the given angle (radians), for travel
// counter-clockwise seen from above (x right, z up): the right edge lies outside.
inline AITrackPoint PointOnCircle(double angle, float radius, float width,
                                  AITrackPoint::EType type = AITrackPoint::EType::Normal) {
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    AITrackPoint point;
    point.PositionLeft = {c * (radius - width * 0.5f), 0.0f, s * (radius - width * 0.5f)};
    point.PositionRight = {c * (radius + width * 0.5f), 0.0f, s * (radius + width * 0.5f)};
    point.Type = type;
    return point;
}

// A ring of points, the first at angle 0.
inline std::vector<AITrackPoint> CircleLoop(int count, float radius, float width) {
    std::vector<AITrackPoint> points;
    for (int i = 0; i < count; ++i) {
        points.push_back(PointOnCircle(2.0 * 3.14159265358979 * i / count, radius, width));
    }
    return points;
}

// A pit lane inside the ring, from `before` ring steps before angle 0 to `after` steps past it.
inline std::vector<AITrackPoint> InnerPitLane(int count, float radius, int before, int after, float inset) {
    std::vector<AITrackPoint> points;
    for (int i = -before; i <= after; ++i) {
        points.push_back(PointOnCircle(2.0 * 3.14159265358979 * i / count, radius - inset, 6.0f,
                                       AITrackPoint::EType::PitLane));
    }
    return points;
}

}  // namespace QZSimulation::testing
