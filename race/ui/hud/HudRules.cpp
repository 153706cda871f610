#include "race/ui/hud/HudRules.h"

#include "base/FloatToInt.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pitlune::hud {

std::size_t FormatThreeDecimals(double value, char* out) {
    // Exact when value × 1000 is: every float's is (24 bits and 10 more fit a double), and
    // rounding it to the nearest whole number, ties to even, is printf's rounding of the digits.
    const double scaled = value * 1000.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1.0e15 || std::fma(value, 1000.0, -scaled) != 0.0) {
        const int n = std::snprintf(out, 48, "%.3f", value);
        return n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), 47);
    }
    const double rounded = std::nearbyint(std::fabs(scaled));
    auto units = static_cast<uint64_t>(rounded);
    char digits[24];
    std::size_t n = 0;
    for (int i = 0; i < 3; ++i) {
        digits[n++] = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    do {
        digits[n++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    std::size_t length = 0;
    if (std::signbit(value)) out[length++] = '-';
    while (n > 3) out[length++] = digits[--n];
    out[length++] = '.';
    while (n > 0) out[length++] = digits[--n];
    out[length] = '\0';
    return length;
}

// Out of line: the pit panel writes it only while a stop's time runs, not in the HUD's common frame.
[[gnu::noinline]] std::string PitTimerText(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    float whole = std::floor(seconds);
    float hundredths = std::nearbyint((seconds - whole) * 100.0f);
    if (hundredths >= 100.0f) {
        whole += 1.0f;
        hundredths -= 100.0f;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::min(whole, 1.0e6f)), static_cast<int>(hundredths));
    return text;
}

int32_t SpeedKph(float metresPerSecond) {
    const float product = metresPerSecond * 3.6f;
    if (!std::isfinite(product)) return 0;
    return std::clamp(base::RoundToInt32(product), -1000000, 1000000);
}

int32_t KphToMph(int32_t kph) { return base::FloatToInt32(std::nearbyint(static_cast<double>(kph) / 1.609344)); }

int32_t SpeedMph(float metresPerSecond) { return KphToMph(SpeedKph(metresPerSecond)); }

[[gnu::hot]] int32_t GetCriticalnessValue(float value, bool isIncreasing, float warningThreshold, float criticalThreshold) {
    if (isIncreasing) return 0;
    if (value <= criticalThreshold) return 2;
    if (value <= warningThreshold) return 1;
    return 0;
}

[[gnu::hot]] float RepairFill(float elapsedPitTime, float totalPitTime, float repairPitTime) {
    if (!(repairPitTime > 2.0f)) return 0.0f;
    const float fill = (elapsedPitTime - (totalPitTime - repairPitTime + 2.0f)) / (repairPitTime - 2.0f);
    return std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 0.0f;
}

[[gnu::hot]] bool CanUseAttackDrivingStyle(bool safetyCarOnTrack, bool brokenDown, float battery) {
    return !safetyCarOnTrack && !brokenDown && battery >= k_minBatteryForAttack;
}

std::optional<std::array<int32_t, 3>> RankingsWindow(int32_t selectedRank, int32_t carCount) {
    if (selectedRank <= 0 || carCount <= 0) return std::nullopt;
    int32_t first = selectedRank - 1;
    if (selectedRank == 1) first = 1;
    else if (selectedRank >= carCount) first = carCount - 2;
    first = std::max(first, 1);
    return std::array<int32_t, 3>{first, first + 1, first + 2};
}

AdjacentIndicatorChoice::Follows AdjacentIndicatorChoice::Choose(int32_t selectedDriver, float selectedDistance,
                                                                 float lapLength, const std::vector<Candidate>& others,
                                                                 const std::vector<int32_t>& carAtRank) {
    // No car index is the lowest int: nothing skipped.
    return Choose(selectedDriver, selectedDistance, lapLength, std::span<const Candidate>(others),
                  std::numeric_limits<int32_t>::min(), std::span<const int32_t>(carAtRank));
}

LapWindow::LapWindow(const LapDivider& divider, float lapLength, float reference, float referenceInLap)
    : m_divider(divider), m_length(lapLength), m_bound(lapLength * 1024.0f), m_lengthD(static_cast<double>(lapLength)) {
    // The reference's whole laps, exact in double under the same bounds as a windowed distance.
    if (reference >= lapLength && reference < m_bound)
        m_start = static_cast<double>(reference) - static_cast<double>(referenceInLap);
    if (!(lapLength > 0.0f) || !std::isfinite(m_bound)) return;  // every distance the long way
    // A distance d of a lap or more gives a difference in [0, lapLength) exactly when it lies in
    // [start - lapLength, start + 2 lapLength), and is taken exactly under 1024 laps; below a lap
    // d is its own remainder, and that range joins the first when start - lapLength is at most
    // a lap. The bounds as floats: d >= x and d < y (x, y in double) hold for a float d exactly
    // when d >= and d < the least floats at or above x and y.
    // Both bounds are finite and not negative, so the next float up is the next bit pattern: no
    // call into the maths library, whose code the race step before the walk has pushed out of
    // the caches.
    auto floatAtOrAbove = [](double x) {
        float f = static_cast<float>(x);
        if (static_cast<double>(f) < x) f = std::bit_cast<float>(std::bit_cast<uint32_t>(f) + 1u);
        return f;
    };
    const double from = m_start - m_lengthD <= m_lengthD ? 0.0 : m_start - m_lengthD;
    const double to = std::min(static_cast<double>(m_bound), m_start + 2.0 * m_lengthD);
    m_fastFrom = floatAtOrAbove(from);
    m_fastTo = floatAtOrAbove(to);
}

namespace {

// The gaps along the lap from the selected car (at `selectedInLap`) back to a car at `inLap` and
// on to it, both within a lap of `lapLength`, across the start line. The walk and the lap order
// take them with this one function, so both compare the same floats.
inline void HudRulesLapGaps(float inLap, float selectedInLap, float lapLength, float& gapBehind, float& gapAhead) {
    const float c = inLap - selectedInLap;
    const float w = lapLength - std::fabs(c);
    gapBehind = c > 0.0f ? w : -c;
    gapAhead = c < 0.0f ? w : c;
}

// The nearest car of a side: its gap, place in the places' list and race rank.
struct HudRulesNearest {
    bool found = false;
    float gap = 0.0f;
    int32_t place = 0;
    int32_t rank = -1;
};

// The nearest cars ahead and behind the selected car (at `s`) in the lap order's slots, where the
// slots before `lo` lie below its position, those from `hi` on above it. The walk takes the car
// with the smallest gap, the first in the places' list on ties. Along the order a gap only grows
// from the start of each of two runs: ahead, from the selected car's position up to the lap's end,
// and from the lap's start up to the selected car; behind, from the selected car's position down
// to the lap's start, and from the lap's end down to the selected car (the float differences
// round monotonically). So the nearest car is at the start of one of the two runs, among the cars
// there with the same gap. One loop over the four runs, kept out of line: the HUD runs it once a
// frame after a race step, when its code is cold, so it is kept small and in one place.
[[gnu::noinline, gnu::hot]] void HudRulesNearestInRuns(std::span<const QZSimulation::ClientCarLapSlot> slots, int32_t lo, int32_t hi,
                                             float s, float lapLength, int32_t skippedCar, HudRulesNearest& ahead,
                                             HudRulesNearest& behind) {
    const auto n = static_cast<int32_t>(slots.size());
    struct Run {
        int32_t from, to, step;
        bool ahead;
    };
    const Run runs[4] = {{lo, n, 1, true}, {0, lo, 1, true}, {hi - 1, -1, -1, false}, {n - 1, hi - 1, -1, false}};
    for (const Run& run : runs) {
        HudRulesNearest& nearest = run.ahead ? ahead : behind;
        bool started = false;
        float first = 0.0f;
        for (int32_t i = run.from; i != run.to; i += run.step) {
            const auto& slot = slots[static_cast<std::size_t>(i)];
            if (slot.carIndex == skippedCar) continue;
            float gapBehind, gapAhead;
            HudRulesLapGaps(slot.lapPosition, s, lapLength, gapBehind, gapAhead);
            const float gap = run.ahead ? gapAhead : gapBehind;
            if (!started) {
                started = true;
                first = gap;
            } else if (!(gap == first)) {
                break;  // the rest of the run is further
            }
            if (!nearest.found || gap < nearest.gap || (gap == nearest.gap && slot.place < nearest.place)) {
                nearest.found = true;
                nearest.gap = gap;
                nearest.place = slot.place;
                nearest.rank = slot.raceRank;
            }
        }
    }
}

// The same answer as HudRulesNearestInRuns where the selected car alone holds its position and
// no run has a tie or the skipped car at its start: the first slot of each run is its nearest,
// and the two sides' runs are weighed with selects. The HUD takes this after every race step with
// its code and branch history cold, where the runs' loops cost a misprediction at nearly every
// turn, so it is kept short: a run's slots lie all below or all above the selected car's
// position, so of HudRulesLapGaps' two gaps and its signs only one difference is left a slot
// (the same floats: a difference of two different floats is never zero, and a - b is -(b - a)).
// Any other order (false) is left to the runs.
[[gnu::hot]] inline bool HudRulesNearestAtRunStarts(std::span<const QZSimulation::ClientCarLapSlot> slots, int32_t lo,
                                                    int32_t hi, float s, float lapLength, int32_t skippedCar,
                                                    HudRulesNearest& ahead, HudRulesNearest& behind) {
    const auto n = static_cast<int32_t>(slots.size());
    const bool alone = hi == lo + 1 && lo >= 0 && hi <= n && slots[static_cast<std::size_t>(lo)].carIndex == skippedCar;
    if (!alone) return false;
    // Cars on both sides of the selected one (nearly every choice in a race): the car just above
    // it is nearly always nearer ahead than the first car across the line, and the car just below
    // nearer behind than the last (only positions below 0, behind the start line, turn that
    // round). Where both are strictly nearer and their runs do not tie, they are the cars: the
    // runs across the line have no nearer car, their gaps only growing from their starts.
    if (lo > 0 && hi < n) [[likely]] {
        const QZSimulation::ClientCarLapSlot& up = slots[static_cast<std::size_t>(hi)];
        const QZSimulation::ClientCarLapSlot& down = slots[static_cast<std::size_t>(lo - 1)];
        const float gUp = up.lapPosition - s;
        const float gDown = s - down.lapPosition;
        const float gStart = lapLength - (s - slots[0].lapPosition);
        const float gEnd = lapLength - (slots[static_cast<std::size_t>(n - 1)].lapPosition - s);
        const QZSimulation::ClientCarLapSlot& up2 = slots[static_cast<std::size_t>(hi + 1 < n ? hi + 1 : hi)];
        const QZSimulation::ClientCarLapSlot& down2 = slots[static_cast<std::size_t>(lo > 1 ? lo - 2 : lo - 1)];
        const bool upApart = (hi + 1 >= n) | ((up2.carIndex != skippedCar) & !(up2.lapPosition - s == gUp));
        const bool downApart = (lo <= 1) | ((down2.carIndex != skippedCar) & !(s - down2.lapPosition == gDown));
        const bool nearest = (gUp < gStart) & (gDown < gEnd) & (up.carIndex != skippedCar) &
                             (down.carIndex != skippedCar) & upApart & downApart;
        if (nearest) [[likely]] {
            ahead = {true, gUp, up.place, up.raceRank};
            behind = {true, gDown, down.place, down.raceRank};
            return true;
        }
    }
    // A slot by index, clamped into the slots (a slot outside a run is masked out below).
    auto at = [&](int32_t i) -> const QZSimulation::ClientCarLapSlot& {
        return slots[static_cast<std::size_t>(i < 0 ? 0 : (i >= n ? n - 1 : i))];
    };
    // The slots below the selected car (before lo) and above it (from hi), each side's first two
    // outward from the car and from the lap's ends.
    const bool below = lo > 0, twoBelow = lo > 1;
    const bool above = hi < n, twoAbove = hi + 1 < n;
    const QZSimulation::ClientCarLapSlot& up1 = at(hi);       // ahead, this lap
    const QZSimulation::ClientCarLapSlot& up2 = at(hi + 1);
    const QZSimulation::ClientCarLapSlot& start1 = at(0);     // ahead, across the line
    const QZSimulation::ClientCarLapSlot& start2 = at(1);
    const QZSimulation::ClientCarLapSlot& down1 = at(lo - 1);  // behind, this lap
    const QZSimulation::ClientCarLapSlot& down2 = at(lo - 2);
    const QZSimulation::ClientCarLapSlot& end1 = at(n - 1);    // behind, across the line
    const QZSimulation::ClientCarLapSlot& end2 = at(n - 2);
    // Above: gap ahead c = p - s, gap behind lapLength - c; below: gap behind -c = s - p, gap
    // ahead lapLength - (s - p).
    const float gUp1 = up1.lapPosition - s, gUp2 = up2.lapPosition - s;
    const float gStart1 = lapLength - (s - start1.lapPosition), gStart2 = lapLength - (s - start2.lapPosition);
    const float gDown1 = s - down1.lapPosition, gDown2 = s - down2.lapPosition;
    const float gEnd1 = lapLength - (end1.lapPosition - s), gEnd2 = lapLength - (end2.lapPosition - s);
    // A run's first slot is its nearest unless it is skipped, or its second is skipped or ties
    // (bitwise: no branch to mispredict).
    auto plainRun = [skippedCar](bool present, bool next, const QZSimulation::ClientCarLapSlot& first, float gap,
                                 const QZSimulation::ClientCarLapSlot& second, float nextGap) {
        const bool firstTaken = first.carIndex != skippedCar;
        const bool secondApart = (second.carIndex != skippedCar) & !(nextGap == gap);
        return (!present) | (firstTaken & ((!next) | secondApart));
    };
    const bool plain = plainRun(above, twoAbove, up1, gUp1, up2, gUp2) & plainRun(below, twoBelow, start1, gStart1, start2, gStart2) &
                       plainRun(below, twoBelow, down1, gDown1, down2, gDown2) &
                       plainRun(above, n - 2 >= hi, end1, gEnd1, end2, gEnd2);
    if (!plain) return false;
    // Each side: the run on this lap's car, unless the run across the line has a nearer one, or
    // as near and first in the places.
    auto side = [](HudRulesNearest& nearest, bool aPresent, const QZSimulation::ClientCarLapSlot& a, float ga, bool bPresent,
                   const QZSimulation::ClientCarLapSlot& b, float gb) {
        const bool takeB = bPresent & ((!aPresent) | (gb < ga) | ((gb == ga) & (b.place < a.place)));
        const QZSimulation::ClientCarLapSlot& taken = takeB ? b : a;
        nearest.found = aPresent | bPresent;
        nearest.gap = takeB ? gb : ga;
        nearest.place = taken.place;
        nearest.rank = nearest.found ? taken.raceRank : -1;
    };
    side(ahead, above, up1, gUp1, below, start1, gStart1);
    side(behind, below, down1, gDown1, above, end1, gEnd1);
    return true;
}

}  // namespace

[[gnu::hot]] const LapDivider& AdjacentIndicatorChoice::DividerFor(float lapLength) {
    if (lapLength != m_dividerLength) {
        m_divider = LapDivider(lapLength);
        m_dividerLength = lapLength;
    }
    return m_divider;
}

// Out of line: the HUD walks only where the lap order does not serve, so the walk stays out of
// the code its frame runs after every race step.
[[gnu::noinline]] AdjacentIndicatorChoice::Follows AdjacentIndicatorChoice::Choose(int32_t selectedDriver, float selectedDistance,
                                                                 float lapLength, std::span<const Candidate> cars,
                                                                 int32_t skippedCar, std::span<const int32_t> carAtRank) {
    m_lastStoppedEarly = selectedDistance < 0.0f || !(lapLength > 0.0f);
    if (m_lastStoppedEarly) return {};
    // The selected car's position within the lap, once; every other car is on its lap or next to
    // it, so the window gives their positions by compares.
    const LapDivider& lap = DividerFor(lapLength);
    const float selectedInLap = lap.Remainder(selectedDistance);
    const LapWindow window(lap, lapLength, selectedDistance, selectedInLap);
    auto gaps = [&](const Candidate& car, float& gapBehind, float& gapAhead) {
        HudRulesLapGaps(window.Remainder(car.trackDistance), selectedInLap, lapLength, gapBehind, gapAhead);
    };
    float bestBehind = 0.0f, bestAhead = 0.0f;
    int32_t behindRank = -1, aheadRank = -1;
    std::size_t first = 0;
    while (first < cars.size() && cars[first].carIndex == skippedCar) ++first;
    if (first < cars.size()) {
        // The first car is taken whatever its gaps; a later one only for a smaller gap (the
        // updates are selects, not branches: which car is nearest changes from car to car).
        gaps(cars[first], bestBehind, bestAhead);
        behindRank = aheadRank = cars[first].raceRank;
        for (std::size_t i = first + 1; i < cars.size(); ++i) {
            const Candidate& car = cars[i];
            float gapBehind, gapAhead;
            gaps(car, gapBehind, gapAhead);
            const bool taken = car.carIndex != skippedCar;
            const bool nearerBehind = taken & (gapBehind < bestBehind);
            const bool nearerAhead = taken & (gapAhead < bestAhead);
            bestBehind = nearerBehind ? gapBehind : bestBehind;
            behindRank = nearerBehind ? car.raceRank : behindRank;
            bestAhead = nearerAhead ? gapAhead : bestAhead;
            aheadRank = nearerAhead ? car.raceRank : aheadRank;
        }
    }
    auto at = [&carAtRank](int32_t rank) {
        return rank >= 1 && rank <= static_cast<int32_t>(carAtRank.size()) ? carAtRank[static_cast<std::size_t>(rank - 1)] : -1;
    };
    return Decide(selectedDriver, at(behindRank), at(aheadRank));
}

[[gnu::hot]] AdjacentIndicatorChoice::Follows AdjacentIndicatorChoice::Choose(int32_t selectedDriver, float selectedDistance,
                                                                 float lapLength, const QZSimulation::ClientCarLapOrder& order,
                                                                 int32_t skippedCar, std::span<const int32_t> carAtRank) {
    m_lastStoppedEarly = selectedDistance < 0.0f || !(lapLength > 0.0f);
    if (m_lastStoppedEarly) return {};
    const float s = DividerFor(lapLength).Remainder(selectedDistance);
    const auto slots = order.Slots();
    const auto n = static_cast<int32_t>(slots.size());
    // The slots before `lo` lie below the selected car's position, those from `hi` on above it,
    // and those between at it. The selected car's own slot, when it holds that position, finds
    // them in a step or two; else a search.
    int32_t lo = order.SlotOfCar(skippedCar);
    int32_t hi = lo + 1;
    if (lo >= 0 && lo < n && slots[static_cast<std::size_t>(lo)].lapPosition == s) [[likely]] {
        while (lo > 0 && slots[static_cast<std::size_t>(lo - 1)].lapPosition == s) --lo;
        while (hi < n && slots[static_cast<std::size_t>(hi)].lapPosition == s) ++hi;
    } else {
        auto below = [](const QZSimulation::ClientCarLapSlot& slot, float x) { return slot.lapPosition < x; };
        auto above = [](float x, const QZSimulation::ClientCarLapSlot& slot) { return x < slot.lapPosition; };
        lo = static_cast<int32_t>(std::lower_bound(slots.begin(), slots.end(), s, below) - slots.begin());
        hi = static_cast<int32_t>(std::upper_bound(slots.begin(), slots.end(), s, above) - slots.begin());
    }
    HudRulesNearest ahead, behind;
    if (!HudRulesNearestAtRunStarts(slots, lo, hi, s, lapLength, skippedCar, ahead, behind)) [[unlikely]]
        HudRulesNearestInRuns(slots, lo, hi, s, lapLength, skippedCar, ahead, behind);
    auto at = [&carAtRank](int32_t rank) {
        return rank >= 1 && rank <= static_cast<int32_t>(carAtRank.size()) ? carAtRank[static_cast<std::size_t>(rank - 1)] : -1;
    };
    const int32_t b = at(behind.rank), a = at(ahead.rank);
    // Decide's first return, here: most choices after a race step find the same two cars, and
    // Decide's code then stays out of the caches.
    if (selectedDriver == m_selectedDriver && b == m_carBehind && a == m_carAhead && b != a) [[likely]]
        return {};
    return Decide(selectedDriver, b, a);
}

[[gnu::hot]] AdjacentIndicatorChoice::Follows AdjacentIndicatorChoice::Repeat() {
    // Two different cars found again change nothing (Decide's first return); only one car on
    // both sides (or none) swaps the roles once more.
    if (m_lastStoppedEarly || m_carBehind != m_carAhead) return {};
    return Decide(m_selectedDriver, m_carBehind, m_carAhead);
}

[[gnu::hot]] AdjacentIndicatorChoice::Follows AdjacentIndicatorChoice::Decide(int32_t selectedDriver, int32_t b, int32_t a) {
    Follows follows;
    const int32_t B = m_carBehind;
    const int32_t A = m_carAhead;
    // The same driver and the same two cars (not one car on both sides, whose roles swap):
    // nothing to follow, no role changes. Most choices end here, in one branch.
    if (selectedDriver == m_selectedDriver && b == B && a == A && B != A) return follows;
    if (selectedDriver != m_selectedDriver) {
        follows.push_back({1, b, false});
        follows.push_back({2, a, false});
        m_indicatorBehind = 1;
        m_indicatorAhead = 2;
        m_selectedDriver = selectedDriver;
    } else if (b != B && b != A && a != B && a != A) {
        follows.push_back({1, b, true});
        follows.push_back({2, a, true});
        m_indicatorBehind = 1;
        m_indicatorAhead = 2;
    } else if (b == A && a == B) {
        std::swap(m_indicatorBehind, m_indicatorAhead);
    } else if (a == B) {
        std::swap(m_indicatorBehind, m_indicatorAhead);
        follows.push_back({m_indicatorBehind, b, true});
    } else if (b == A) {
        std::swap(m_indicatorBehind, m_indicatorAhead);
        follows.push_back({m_indicatorAhead, a, true});
    } else if (b == B && a != A) {
        follows.push_back({m_indicatorAhead, a, true});
    } else if (a == A && b != B) {
        follows.push_back({m_indicatorBehind, b, true});
    }
    m_carBehind = b;
    m_carAhead = a;
    return follows;
}

}  // namespace pitlune::hud
