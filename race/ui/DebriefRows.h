#pragma once
// The rows of the debrief's Strategy tab as they show: the pit wall's rows (`DebriefPitWallRow`,
// one car's stints and stops) and the best-lap and best-pit tables' rows (`DebriefTimeRow`),
// each with its picture and team style, made from the race's data or as sample data. Sample data
// fills the tab when the debrief has no race to show (or was opened from a debug payload); its
// draws come from `DebriefRandom`, over the source the screen is given, so a test can fix them.

#include "race/ui/RaceResultPayloads.h"
#include "race/ui/RaceScreenRules.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

// The draws of the debrief's sample data: values in [0, 1) from the given source (empty: a
// generator seeded once from the system), and the ranges and shuffles made of them.
class DebriefRandom {
public:
    explicit DebriefRandom(std::function<float()> random01 = {});
    // A value in [0, 1).
    float Value();
    // A value between min and max.
    float Range(float min, float max);
    // A whole number from min up to maxExclusive - 1 (min when the range is empty).
    int32_t Range(int32_t min, int32_t maxExclusive);
    // Shuffles the list in place (every order equally likely for a fair source).
    template <typename T>
    void Shuffle(std::vector<T>& list) {
        for (std::size_t i = list.size(); i > 1; --i) {
            const auto k = static_cast<std::size_t>(Range(0, static_cast<int32_t>(i)));
            std::swap(list[i - 1], list[k]);
        }
    }

private:
    std::function<float()> m_random01;
};

// What a row's profile picture shows: the default image (no frame), the player's or the rival's
// profile picture, or the team icon of `DebriefRowLook::pictureTeam`.
enum class DebriefPicture : int32_t { Default = 0, PlayerProfile = 1, RivalProfile = 2, TeamIcon = 3 };

// A row's picture and team style (the palette's stripe colour and row style of `styleTeam`;
// none: the style the row had before).
struct DebriefRowLook {
    DebriefPicture picture = DebriefPicture::Default;
    Team pictureTeam = Team::Player;
    std::optional<Team> styleTeam;
};

// The look of a car's row: the player's own picture for the local player's car, the rival's for
// the rival's, else the team icon; the team style of the car's team.
DebriefRowLook DebriefLookOfCar(bool isLocalPlayer, bool isRival, Team team);

// A row of the debrief's pit wall: the car at the row's race rank with its stops and stints. A
// rank no car holds (or no race to read) shows the empty row: "---", "-" and no chart.
struct DebriefPitWallRow {
    bool empty = true;
    int32_t carIndex = -1;
    std::string rank;
    std::string name = "---";
    std::string stops = "-";
    std::vector<TyreUsageBar> chart;
    DebriefRowLook look;
};

// A row of the best-lap or best-pit table: driver name, rank and time. The empty row shows
// "---", "-" and "-.---" with the default picture.
struct DebriefTimeRow {
    std::string name = "---";
    std::string rank = "-";
    std::string time = "-.---";
    DebriefRowLook look;
};

// The sample data's driver name.
inline constexpr const char* k_debriefSampleName = "TST";
// The sample pit wall's row count and the laps its charts span.
inline constexpr int32_t k_debriefSamplePitWallRows = 24;
inline constexpr int32_t k_debriefSampleLaps = 8;

// Row `index` of a table showing `car` with `time` (its full time in row 0, a gap after).
DebriefTimeRow DebriefCarTimeRow(int32_t index, const DebriefScreenPayload::CarData& car, float time);
// The table's rows from the payload's cars by the table rule (`BuildDebriefTable`): the cars that
// set a time, fastest first, and empty rows after them.
std::vector<DebriefTimeRow> DebriefRaceTable(const std::vector<DebriefScreenPayload::CarData>& cars, bool pitTimes, int32_t rowCount);
// Row `index` of a table in sample data: "TST", its rank and `time`; the player's picture and
// team style in row 0, the rival's in row 2, else the team icon of team number `index` with the
// team style of team number 3.
DebriefTimeRow DebriefSampleTimeRow(int32_t index, float time);
// A sample table: row 0 a time between firstMin and firstMax, every further row a gap between
// gapMin and gapMax.
std::vector<DebriefTimeRow> DebriefSampleTable(int32_t rowCount, std::pair<float, float> first, std::pair<float, float> gap,
                                               DebriefRandom& random);
// The sample best-lap and best-pit tables (times in 30 .. 120 and gaps in 0.05 .. 30.234; pit
// times in 1.5 .. 15 and gaps in 0.05 .. 2.234).
std::vector<DebriefTimeRow> DebriefSampleLapTable(int32_t rowCount, DebriefRandom& random);
std::vector<DebriefTimeRow> DebriefSamplePitTable(int32_t rowCount, DebriefRandom& random);

// Pit-wall row `index` in sample data: "TST", one to three stints (soft, hard or wet) whose
// starts step on by one to three laps from lap 0 until past lap 8 (the stints left over stay
// unset at lap 0), retired on a lap from 1 to 7 one time in four, over 8 laps; the team style
// of team number index / 2, the player's picture in rows 0 and 1, the rival's in 2 and 3, else
// the team icon of team number index / 2.
DebriefPitWallRow DebriefSamplePitWallRow(int32_t index, DebriefRandom& random);
// The sample pit wall: 24 sample rows.
std::vector<DebriefPitWallRow> DebriefSamplePitWall(DebriefRandom& random);

}  // namespace pitlune
