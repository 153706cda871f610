#pragma once
// The race HUD's arithmetic that stands on no scene object: the pit timer's and speedometer's
// texts, the bars' criticalness, the repair bar's fill, the attack lock, the three-row rankings
// window and the choice of the cars the two adjacent indicators show. The HUD widgets
// (RaceHud.h) and the race command's captures use them.

#include "race/live/scene/ClientCarPlace.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pitlune::hud {

// The pit timer: whole seconds and hundredths ("{0:00}:{1:00}"), the hundredths rounded with
// halves to even (3.125 s shows 03:12); hundredths that round up to 100 carry into the seconds.
std::string PitTimerText(float seconds);
// The value as printf's "%.3f" writes it (the same digits, sign and rounding), into `out`, which
// holds at least 48 characters (a float's largest is 44); returns the length. The rankings rows write their times with it
// every refresh, where printf cost more than the rest of the row.
std::size_t FormatThreeDecimals(double value, char* out);

// The speedometer: km/h = speed (m/s) x 3.6 rounded (halves to even, a non-number 0, at most a
// million either way); mph = km/h / 1.609344 rounded (KphToMph, from the km/h figure shown).
int32_t SpeedKph(float metresPerSecond);
int32_t SpeedMph(float metresPerSecond);
int32_t KphToMph(int32_t kph);

// 0 while the value rises; else 2 at or below the critical threshold, 1 at or below the warning one, 0 above.
int32_t GetCriticalnessValue(float value, bool isIncreasing, float warningThreshold, float criticalThreshold);

// The repair bar of a pit stop: it fills during the last (repair - 2) seconds of the stop; with a
// repair of 2 s or less there is nothing to show and the bar stays empty.
float RepairFill(float elapsedPitTime, float totalPitTime, float repairPitTime);

// Attack is allowed with the power unit at 0.05 or more, not broken down, and no safety car on track.
inline constexpr float k_minBatteryForAttack = 0.05f;
bool CanUseAttackDrivingStyle(bool safetyCarOnTrack, bool brokenDown, float battery);

// The rankings window around the selected car's rank among `carCount` cars: (1, 2, 3) for the
// leader, (n - 2, n - 1, n) for the last, else (rank - 1, rank, rank + 1); never below rank 1.
// None without a selected car (rank 0 or below) or without cars. A rank of the window that no car
// holds is shown as an empty row.
std::optional<std::array<int32_t, 3>> RankingsWindow(int32_t selectedRank, int32_t carCount);

// fmod(distance, lapLength), bit for bit, taken faster (the car manager's lap order takes its
// positions with it too).
using QZSimulation::LapDivider;

// fmod(distance, lapLength), bit for bit, for many distances close to one reference distance (the
// adjacent choice's cars around the selected one): the reference's whole laps are taken once, and
// a distance on the reference's lap or the one before or after costs a subtraction and compares,
// with no division; any other distance is left to the divider.
class LapWindow {
public:
    LapWindow(const LapDivider& divider, float lapLength, float reference)
        : LapWindow(divider, lapLength, reference, divider.Remainder(reference)) {}
    // The same, with the reference's remainder already taken (`divider.Remainder(reference)`).
    LapWindow(const LapDivider& divider, float lapLength, float reference, float referenceInLap);
    float Remainder(float distance) const {
        // In double, distance - start is exact for a distance of a lap or more (both are
        // multiples of the lap length's last bit, under 2^35 of them), and so is a lap added or
        // taken; a difference that ends in [0, lapLength) is then fmod's remainder exactly, which
        // is a float. Below a lap, the distance is its own remainder.
        double r = static_cast<double>(distance) - m_start;
        r += r < 0.0 ? m_lengthD : 0.0;
        r -= r >= m_lengthD ? m_lengthD : 0.0;
        // [m_fastFrom, m_fastTo) holds only distances under a lap or whose difference ends in
        // [0, lapLength) (the reference's lap and the ones before and after, under 1024 laps).
        if ((distance >= m_fastFrom) & (distance < m_fastTo)) [[likely]]
            return distance < m_length ? distance : static_cast<float>(r);
        const bool inside = (distance >= 0.0f) & (distance < m_length);
        const bool windowed = (distance >= m_length) & (distance < m_bound) & (r >= 0.0) & (r < m_lengthD);
        if (inside | windowed) return inside ? distance : static_cast<float>(r);
        return m_divider.Remainder(distance);
    }

private:
    const LapDivider& m_divider;
    float m_length;
    float m_bound;  // 1024 laps: beyond, the divider
    double m_lengthD;
    double m_start = 0.0;  // the reference's whole laps (0 outside [lapLength, 1024 laps))
    // The distances Remainder takes by two compares (empty: none).
    float m_fastFrom = 1.0f;
    float m_fastTo = 0.0f;
};

inline float LapRemainder(float distance, float lapLength) { return LapDivider(lapLength).Remainder(distance); }

// The adjacent indicators' choice. Cars are given by car index (-1: none).
class AdjacentIndicatorChoice {
public:
    struct Follow {
        int32_t indicator = 0;  // 1 or 2
        int32_t car = -1;
        bool fade = false;
    };
    // The follows of one choice, in order (at most two); held in place, so a choice allocates nothing.
    class Follows {
    public:
        std::size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        const Follow& operator[](std::size_t i) const { return m_items[i]; }
        const Follow* begin() const { return m_items.data(); }
        const Follow* end() const { return m_items.data() + m_count; }
        void push_back(const Follow& follow) { m_items[m_count++] = follow; }

    private:
        std::array<Follow, 2> m_items{};
        std::size_t m_count = 0;
    };
    // A car the choice looks at: its index, track distance and race rank (the car manager keeps
    // these for every car, so the HUD hands its array over as it is).
    using Candidate = QZSimulation::ClientCarPlace;
    // The gaps along the lap of length `lapLength` (across the start line): the car just behind
    // and the car just ahead of the selected one (first one on ties), by rank, then by the car
    // holding that rank (`carAtRank`, -1 when none). Returns the follows to apply, in order.
    Follows Choose(int32_t selectedDriver, float selectedDistance, float lapLength, const std::vector<Candidate>& others,
                   const std::vector<int32_t>& carAtRank);
    // The same choice over `cars` less the car whose index is `skippedCar` (the selected car):
    // what `Choose` gives for the others in the same order.
    Follows Choose(int32_t selectedDriver, float selectedDistance, float lapLength, std::span<const Candidate> cars,
                   int32_t skippedCar, std::span<const int32_t> carAtRank);
    // Whether `order` (the car manager's lap order of the places) serves the choice for this lap
    // length and selected distance: taken for the same lap length, and the distance a finite one.
    static bool OrderServes(const QZSimulation::ClientCarLapOrder& order, float lapLength, float selectedDistance) {
        return order.LapLength() == lapLength && lapLength > 0.0f && std::isfinite(selectedDistance);
    }
    // The same choice from the lap order of the places `Choose` would walk (where OrderServes):
    // the cars it finds, from the selected car's neighbours in the order and the order's ends.
    Follows Choose(int32_t selectedDriver, float selectedDistance, float lapLength,
                   const QZSimulation::ClientCarLapOrder& order, int32_t skippedCar, std::span<const int32_t> carAtRank);
    // The choice again on the inputs of the last `Choose`, without looking at them: what `Choose`
    // gives for them a second time (the same cars found, so at most a swap of roles when one car
    // is both behind and ahead). The HUD calls it in frames where none of the inputs changed.
    Follows Repeat();
    int32_t BehindIndicator() const { return m_indicatorBehind; }
    int32_t AheadIndicator() const { return m_indicatorAhead; }
    int32_t CarBehind() const { return m_carBehind; }
    int32_t CarAhead() const { return m_carAhead; }

private:
    // The divider for the lap length, kept while the length stays.
    const LapDivider& DividerFor(float lapLength);
    // The follows and roles once the cars behind (b) and ahead (a) are known.
    Follows Decide(int32_t selectedDriver, int32_t b, int32_t a);

    int32_t m_selectedDriver = -1;
    int32_t m_carBehind = -1;
    int32_t m_carAhead = -1;
    // The divider of the last walk's lap length, kept while the length stays (its inverse is a
    // division).
    float m_dividerLength = 1.0f;
    LapDivider m_divider{1.0f};
    int32_t m_indicatorBehind = 1;
    int32_t m_indicatorAhead = 2;
    // The last `Choose` stopped before choosing (a negative distance or no lap length).
    bool m_lastStoppedEarly = true;
};

}  // namespace pitlune::hud
