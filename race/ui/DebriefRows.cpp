/*
 * Builds lap and pit time rows from race cars, and sample versions of those rows and of the pit
 * wall from random draws. For a race, DebriefRaceTable gathers one time per car, lets
 * BuildDebriefTable lay out the table and turns each filled place into a row. The sample functions
 * pass one DebriefRandom along by reference, so with a fixed source an added, removed or moved
 * draw changes the sample data after it.
 */
#include "race/ui/DebriefRows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace pitlune {

DebriefRandom::DebriefRandom(std::function<float()> random01) : m_random01(std::move(random01)) {
    if (m_random01) return;
    // The generator is shared because copying a std::function copies its captures: copies of this
    // object then advance one sequence instead of each repeating it.
    auto generator = std::make_shared<std::mt19937>(std::random_device{}());
    // 24 bits of the draw: every value below 1 is exact in single precision.
    m_random01 = [generator] { return static_cast<float>((*generator)() >> 8) / 16777216.0f; };
}

float DebriefRandom::Value() {
    // The source is called once per value. The negated comparison below also turns NaN into 0,
    // since any comparison with NaN is false.
    const float value = m_random01();
    // A source that strays outside [0, 1) is held inside it, so every range stays in bounds.
    if (!(value >= 0.0f)) return 0.0f;
    return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

float DebriefRandom::Range(float min, float max) { return min + Value() * (max - min); }

int32_t DebriefRandom::Range(int32_t min, int32_t maxExclusive) {
    // An empty range returns without using up a draw.
    if (maxExclusive <= min) return min;
    // The span is taken in 64 bits because the difference of two int32_t values can overflow 32.
    const auto span = static_cast<int64_t>(maxExclusive) - min;
    // For Range(1, 4) the span is 3, so a draw of 0.5 gives floor(1.5) = 1 and the result 2.
    const auto step = static_cast<int64_t>(std::floor(static_cast<double>(Value()) * static_cast<double>(span)));
    return static_cast<int32_t>(min + std::clamp<int64_t>(step, 0, span - 1));
}

DebriefRowLook DebriefLookOfCar(bool isLocalPlayer, bool isRival, Team team) {
    DebriefRowLook look;
    // The local player is tested first, so a car with both flags set gets the player's picture.
    look.picture = isLocalPlayer ? DebriefPicture::PlayerProfile : isRival ? DebriefPicture::RivalProfile : DebriefPicture::TeamIcon;
    look.pictureTeam = team;
    look.styleTeam = team;
    return look;
}

namespace {

std::string TimeText(int32_t index, float time) { return DebriefTimeText(index, DebriefTableRow{0, time}); }

}  // namespace

DebriefTimeRow DebriefCarTimeRow(int32_t index, const DebriefScreenPayload::CarData& car, float time) {
    DebriefTimeRow row;
    row.name = car.DriverName3Letter;
    row.rank = std::to_string(index + 1);
    row.time = TimeText(index, time);
    row.look = DebriefLookOfCar(car.IsLocalPlayer, car.IsRival, static_cast<Team>(car.Team));
    return row;
}

std::vector<DebriefTimeRow> DebriefRaceTable(const std::vector<DebriefScreenPayload::CarData>& cars, bool pitTimes, int32_t rowCount) {
    std::vector<DebriefCarTime> times;
    // Each time carries its car's position in the list, which is how a table entry finds its car
    // again after sorting.
    for (std::size_t i = 0; i < cars.size(); ++i)
        times.push_back({static_cast<int32_t>(i), pitTimes ? cars[i].BestPitTime : cars[i].BestLapTime});
    const auto table = BuildDebriefTable(times, rowCount);
    std::vector<DebriefTimeRow> rows(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // An empty place keeps the default row of dashes, without a rank number.
        if (!table[i]) continue;
        rows[i] = DebriefCarTimeRow(static_cast<int32_t>(i), cars[static_cast<std::size_t>(table[i]->carIndex)], table[i]->shown);
    }
    return rows;
}

DebriefTimeRow DebriefSampleTimeRow(int32_t index, float time) {
    DebriefTimeRow row;
    row.name = k_debriefSampleName;
    row.rank = std::to_string(index + 1);
    row.time = TimeText(index, time);
    if (index == 0) {
        row.look = {DebriefPicture::PlayerProfile, Team::Player, Team::Player};
    } else if (index == 2) {
        row.look = {DebriefPicture::RivalProfile, Team::Rival, Team::Rival};
    } else {
        row.look = {DebriefPicture::TeamIcon, static_cast<Team>(index), static_cast<Team>(3)};
    }
    return row;
}

std::vector<DebriefTimeRow> DebriefSampleTable(int32_t rowCount, std::pair<float, float> first, std::pair<float, float> gap,
                                               DebriefRandom& random) {
    std::vector<DebriefTimeRow> rows;
    for (int32_t i = 0; i < rowCount; ++i) {
        // Both pairs are lvalues of one type, so this binds to the chosen parameter without a
        // copy.
        const auto& [min, max] = i == 0 ? first : gap;
        rows.push_back(DebriefSampleTimeRow(i, random.Range(min, max)));
    }
    return rows;
}

std::vector<DebriefTimeRow> DebriefSampleLapTable(int32_t rowCount, DebriefRandom& random) {
    return DebriefSampleTable(rowCount, {30.0f, 120.0f}, {0.05f, 30.234f}, random);
}

std::vector<DebriefTimeRow> DebriefSamplePitTable(int32_t rowCount, DebriefRandom& random) {
    return DebriefSampleTable(rowCount, {1.5f, 15.0f}, {0.05f, 2.234f}, random);
}

DebriefPitWallRow DebriefSamplePitWallRow(int32_t index, DebriefRandom& random) {
    DebriefPitWallRow row;
    row.empty = false;
    row.name = k_debriefSampleName;
    row.rank = std::to_string(index + 1);
    // The upper bound is exclusive: one to three stints.
    const int32_t count = random.Range(1, 4);
    std::vector<TyreStint> stints(static_cast<std::size_t>(count));
    int32_t lap = 0;
    for (auto& stint : stints) {
        // Braces evaluate left to right and the tyre is drawn before the lap step. Steps of 2 and
        // 3 start the stints on laps 0, 2 and 5.
        stint = {static_cast<ETyreType>(random.Range(1, 4)), lap};
        lap += random.Range(1, 4);
        if (lap > k_debriefSampleLaps) break;
    }
    // A lap of 0 is passed for a car that did not retire. The second draw happens only above 0.75,
    // so the number of draws differs between rows.
    const int32_t retiredOnLap = random.Value() > 0.75f ? random.Range(1, 8) : 0;
    row.chart = TyreUsageChart(stints, k_debriefSampleLaps, retiredOnLap);
    // The first stint needs no stop: three stints make two stops.
    row.stops = std::to_string(count - 1);
    // Two neighbouring rows share a team: rows 4 and 5 both get team number 2.
    const auto team = static_cast<Team>(index / 2);
    row.look.styleTeam = team;
    row.look.pictureTeam = team;
    row.look.picture = index < 2 ? DebriefPicture::PlayerProfile : index < 4 ? DebriefPicture::RivalProfile : DebriefPicture::TeamIcon;
    return row;
}

std::vector<DebriefPitWallRow> DebriefSamplePitWall(DebriefRandom& random) {
    std::vector<DebriefPitWallRow> rows;
    for (int32_t i = 0; i < k_debriefSamplePitWallRows; ++i) rows.push_back(DebriefSamplePitWallRow(i, random));
    return rows;
}

}  // namespace pitlune
