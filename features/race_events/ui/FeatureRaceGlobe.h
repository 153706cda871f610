#pragma once
// The feature race world screen's arithmetic: the globe's turn to a country the shorter way
// about the circle, its eased angles and zoom, where a country sits around the vertical axis
// (the screen lists its races in that order), the pins' opacity by how they face the camera,
// and the list's selection with wrap-around and expiry.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {

struct GlobeVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
// The zero vector for a length of 1e-5 or less.
GlobeVec3 NormalisedOrZero(GlobeVec3 v);

// from + a × δ with δ the signed shorter difference (−180..180]: 350 → 10 goes 20 forward.
float LerpAngle(float from, float to, float a);

// The yaw and pitch (degrees) that bring the marker's point to the rotate target's direction.
struct GlobeCountryAngles {
    float rotationY = 0.0f;
    float rotationX = 0.0f;
};
GlobeCountryAngles CountryAngles(GlobeVec3 spherePosition, GlobeVec3 targetPosition, GlobeVec3 markerPoint);

// One animated turn: angles and zoom from where the globe stood to the country's.
struct GlobeTurn {
    float fromY = 0.0f, fromX = 0.0f, toY = 0.0f, toX = 0.0f, fromZoom = 1.0f, toZoom = 1.0f;
    struct Pose {
        float pivotX = 0.0f;
        float sphereY = 0.0f;
        float scale = 1.0f;
    };
    // t in 0..1 through the rotation and zoom curves (identity when empty), each clamped to 0..1.
    Pose At(float t, const std::function<float(float)>& rotationCurve = {},
            const std::function<float(float)>& zoomCurve = {}) const;
};

// (atan2(m.z − g.z, m.x − g.x) + π) / 2π: 0..1 around the vertical axis.
float CountryUnwrappedX(GlobeVec3 markerWorld, GlobeVec3 sphereWorld);

// The pin's facing: the unit vector from the globe's pivot to the target, dotted with (0, 0, −1).
float PinFacing(GlobeVec3 pivotWorld, GlobeVec3 targetWorld);
// 1 when focused and facing at or above the threshold; else the alpha curve at facing, clamped.
float PinOpacity(float facing, bool focused, float focusedThreshold, const std::function<float(float)>& alphaCurve);

// The listed races: the order by longitude, and the selection the screen keeps across visits.
struct WorldRace {
    std::string id;
    std::string countryCode;
    float unwrappedX = 0.0f;
};
class FeatureRaceWorldList {
public:
    // Sorted ascending by longitude; equal longitudes keep the data manager's order.
    void SetRaces(std::vector<WorldRace> races);
    const std::vector<WorldRace>& Races() const { return m_races; }
    int32_t Selected() const { return m_selected; }
    bool HasSelection() const { return m_selected >= 0 && m_selected < static_cast<int32_t>(m_races.size()); }
    void Select(int32_t index) { m_selected = index; }
    int32_t Next();
    int32_t Previous();
    // Races listed in a country (a shared pin stays until its last race goes).
    int32_t RacesIn(const std::string& countryCode) const;

    // A shown race ran out. Returns true when the screen should leave (the selected race was the
    // last but one or fewer). Otherwise the selection follows: the next race at the same index
    // (wrapping) when the selected race expired, else the same race at its new index.
    enum class Expiry { NotListed, LeaveScreen, Refocused };
    Expiry OnRaceExpired(const std::string& raceId);

private:
    int32_t IndexOf(const std::string& id) const;
    void Remove(int32_t index) { m_races.erase(m_races.begin() + index); }

    std::vector<WorldRace> m_races;
    int32_t m_selected = 0;
};

// The globe's pins: one per country with a marker, showing the later of the races listed there;
// a country's pin goes back to the pool with its last race.
class GlobePins {
public:
    void Setup(const std::vector<WorldRace>& races, const std::function<bool(const std::string& code)>& hasMarker);
    // Before removing the race from the list: drops the country's pin when it is the last race there.
    void RemoveRace(const FeatureRaceWorldList& list, const WorldRace& race);
    bool HasPin(const std::string& code) const;
    // The race a country's pin shows; empty without a pin.
    std::string RaceOn(const std::string& code) const;
    size_t Count() const { return m_pins.size(); }

private:
    std::vector<std::pair<std::string, std::string>> m_pins;  // country code, race id
};

// The pins' drawing order: descending opacity moved each to the front in turn, so the most opaque
// is drawn last (on top). Returns pin indexes from first drawn to last; equal opacities keep their order.
std::vector<size_t> PinDrawOrder(const std::vector<float>& opacities);

}  // namespace pitlune
