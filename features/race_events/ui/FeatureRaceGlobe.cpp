/*
 * Computes the angles, zoom and opacities for a globe that turns to countries, and keeps the race
 * list, its selection and the pins in step. CountryAngles gives the goal of a turn and
 * GlobeTurn::At the pose along it, while CountryUnwrappedX supplies the value the list is sorted
 * by. The functions are pure; state lives only in the list and the pins. When a race expires, the
 * pins must be updated before the list, because RemoveRace counts the races still listed.
 */
#include "features/race_events/ui/FeatureRaceGlobe.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr double kPi = 3.14159265358979323846;

float Apply(const std::function<float(float)>& curve, float t) {
    return std::clamp(curve ? curve(t) : t, 0.0f, 1.0f);
}
}  // namespace

// The negated comparison also sends a NaN length to the zero vector, which `length <= 1e-5f` would
// let through to the division.
GlobeVec3 NormalisedOrZero(GlobeVec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 1e-5f)) return {};
    return {v.x / length, v.y / length, v.z / length};
}

// From 350 to 10 the difference is -340, which wraps to 20. From 10 to 350 it is 340, which
// becomes -20. The result is not wrapped back: the first turn ends at 370.
float LerpAngle(float from, float to, float a) {
    const float diff = to - from;
    // Subtracting the floored multiple brings negative differences into 0..360 too, which a plain
    // remainder would not do.
    float delta = std::clamp(diff - 360.0f * std::floor(diff / 360.0f), 0.0f, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return from + a * delta;
}

// Subtracts the direction's longitude and latitude from the marker's. With the sphere at the
// origin, the target at (-1, 0, 0) and the marker at (0, 0, 1), the yaw is 90 - 0 = 90 and the
// pitch 0. The yaw can exceed 180, which LerpAngle evens out during the turn.
GlobeCountryAngles CountryAngles(GlobeVec3 spherePosition, GlobeVec3 targetPosition, GlobeVec3 markerPoint) {
    const GlobeVec3 d = NormalisedOrZero(
        {spherePosition.x - targetPosition.x, spherePosition.y - targetPosition.y, spherePosition.z - targetPosition.z});
    const GlobeVec3 p = NormalisedOrZero(markerPoint);
    GlobeCountryAngles angles;
    angles.rotationY = (std::atan2(p.z, p.x) - std::atan2(d.z, d.x)) * kRadToDeg;
    angles.rotationX = -(std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z)) -
                         std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z))) * kRadToDeg;
    return angles;
}

// Angles and zoom are eased apart, and neither can overshoot its goal, since Apply clamps the
// curve's result.
GlobeTurn::Pose GlobeTurn::At(float t, const std::function<float(float)>& rotationCurve,
                              const std::function<float(float)>& zoomCurve) const {
    const float a = Apply(rotationCurve, t);
    const float b = Apply(zoomCurve, t);
    return {LerpAngle(fromX, toX, a), LerpAngle(fromY, toY, a), fromZoom + b * (toZoom - fromZoom)};
}

// Relative to the sphere, +x gives 0.5 and +z gives 0.75. The seam between 0 and 1 lies along -x,
// so neighbours on either side of it end up at opposite ends of the list.
float CountryUnwrappedX(GlobeVec3 markerWorld, GlobeVec3 sphereWorld) {
    const double angle = std::atan2(static_cast<double>(markerWorld.z - sphereWorld.z),
                                    static_cast<double>(markerWorld.x - sphereWorld.x));
    return static_cast<float>((angle + kPi) / (2.0 * kPi));
}

float PinFacing(GlobeVec3 pivotWorld, GlobeVec3 targetWorld) {
    const GlobeVec3 n = NormalisedOrZero({targetWorld.x - pivotWorld.x, targetWorld.y - pivotWorld.y,
                                          targetWorld.z - pivotWorld.z});
    return -n.z;
}

// Without a curve the facing itself is the opacity, so a pin with negative facing gets 0.
float PinOpacity(float facing, bool focused, float focusedThreshold, const std::function<float(float)>& alphaCurve) {
    if (focused && facing >= focusedThreshold) return 1.0f;
    return Apply(alphaCurve, facing);
}

// The selection is an index and is left alone here, so it may point at another race or past the
// end; HasSelection tells whether it is in range.
void FeatureRaceWorldList::SetRaces(std::vector<WorldRace> races) {
    std::stable_sort(races.begin(), races.end(),
                     [](const WorldRace& a, const WorldRace& b) { return a.unwrappedX < b.unwrappedX; });
    m_races = std::move(races);
}

int32_t FeatureRaceWorldList::Next() {
    if (m_races.empty()) return m_selected;
    // Wraps from the last race to 0, and a selection of -1 also moves to 0.
    m_selected = (m_selected + 1) % static_cast<int32_t>(m_races.size());
    return m_selected;
}

int32_t FeatureRaceWorldList::Previous() {
    if (m_races.empty()) return m_selected;
    m_selected = m_selected - 1 < 0 ? static_cast<int32_t>(m_races.size()) - 1 : m_selected - 1;
    return m_selected;
}

int32_t FeatureRaceWorldList::RacesIn(const std::string& countryCode) const {
    return static_cast<int32_t>(std::count_if(m_races.begin(), m_races.end(),
                                              [&](const WorldRace& r) { return r.countryCode == countryCode; }));
}

int32_t FeatureRaceWorldList::IndexOf(const std::string& id) const {
    for (size_t i = 0; i < m_races.size(); ++i) {
        if (m_races[i].id == id) return static_cast<int32_t>(i);
    }
    return -1;
}

// Selecting 2 of three races and losing that one gives 2 % 2 = 0, whereas losing 1 keeps index 1,
// now the following race. LeaveScreen returns without removing the last race.
FeatureRaceWorldList::Expiry FeatureRaceWorldList::OnRaceExpired(const std::string& raceId) {
    const int32_t index = IndexOf(raceId);
    if (index < 0) return Expiry::NotListed;
    if (index == m_selected) {
        if (m_races.size() < 2) return Expiry::LeaveScreen;
        Remove(index);
        m_selected = m_selected % static_cast<int32_t>(m_races.size());
        return Expiry::Refocused;
    }
    if (!HasSelection()) {
        // Nothing selected to follow: the race just leaves the list.
        Remove(index);
        return Expiry::Refocused;
    }
    // Copied before the removal, which shifts the indexes: with 2 selected, losing race 0 makes it
    // 1.
    const std::string selectedId = m_races[static_cast<size_t>(m_selected)].id;
    Remove(index);
    m_selected = IndexOf(selectedId);
    return Expiry::Refocused;
}

// Rebuilds the pins from nothing. Without a marker check no country gets a pin.
void GlobePins::Setup(const std::vector<WorldRace>& races, const std::function<bool(const std::string& code)>& hasMarker) {
    m_pins.clear();
    for (const auto& race : races) {
        auto it = std::find_if(m_pins.begin(), m_pins.end(), [&](const auto& p) { return p.first == race.countryCode; });
        if (it != m_pins.end()) {
            it->second = race.id;  // the later race in the list shows
        } else if (hasMarker && hasMarker(race.countryCode)) {
            m_pins.emplace_back(race.countryCode, race.id);
        }
    }
}

// A count of 1 means the given race is the last one there. Called after the list has dropped it,
// the same count would mean another race remains, and its pin would be lost.
void GlobePins::RemoveRace(const FeatureRaceWorldList& list, const WorldRace& race) {
    if (list.RacesIn(race.countryCode) > 1) return;
    m_pins.erase(std::remove_if(m_pins.begin(), m_pins.end(), [&](const auto& p) { return p.first == race.countryCode; }),
                 m_pins.end());
}

bool GlobePins::HasPin(const std::string& code) const {
    return std::any_of(m_pins.begin(), m_pins.end(), [&](const auto& p) { return p.first == code; });
}

std::string GlobePins::RaceOn(const std::string& code) const {
    for (const auto& p : m_pins) {
        if (p.first == code) return p.second;
    }
    return {};
}

// Opacities 0.2, 0.9 and 0.5 sort to the indexes 1, 2, 0; inserting each at the front gives 0, 2,
// 1, so the most opaque pin is drawn last.
std::vector<size_t> PinDrawOrder(const std::vector<float>& opacities) {
    std::vector<size_t> byOpacity(opacities.size());
    for (size_t i = 0; i < byOpacity.size(); ++i) byOpacity[i] = i;
    std::stable_sort(byOpacity.begin(), byOpacity.end(), [&](size_t a, size_t b) { return opacities[a] > opacities[b]; });
    // Each moved to the first sibling position in turn: the last moved (the most transparent) ends first.
    std::vector<size_t> order;
    for (size_t index : byOpacity) order.insert(order.begin(), index);
    return order;
}

}  // namespace pitlune
