/*
 * Renders a race classification as an aligned text table or as indented JSON, without changing it.
 * Text and Json both walk the cars in the order given, with no sorting, and add the facts of the
 * race summary. The helpers in the unnamed namespace settle the special cases, such as retired
 * cars and draws, and some serve both outputs, so a change to RetiredText or WinnerText shows in
 * both. A missing best lap is a dash in the table and null in the JSON.
 */
#include "race/factory/RaceReport.h"

#include "sim/race/RaceEnums.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace QZSimulation {

namespace {

using nlohmann::ordered_json;

// None leaves the switch and gives the dash, as does a value outside the enum. There is no default
// label, so a compiler that warns about unhandled enumerators can point out a newly added tyre.
std::string TyreLetter(pitlune::ETyreType tyre) {
    switch (tyre) {
        case pitlune::ETyreType::Soft: return "S";
        case pitlune::ETyreType::Medium: return "M";
        case pitlune::ETyreType::Hard: return "H";
        case pitlune::ETyreType::Wet: return "W";
        case pitlune::ETyreType::None: break;
    }
    return "-";
}

std::string CarName(const ClassifiedCar& car) { return "#" + std::to_string(car.CarIndex); }

// Anything but Crashed reads as "retired", even None, so callers test for None first.
std::string RetiredText(pitlune::ERetiredState state) {
    return state == pitlune::ERetiredState::Crashed ? "crashed" : "retired";
}

// The leader's total time, a finisher's gap, a running car's gap where it stopped, or why a
// car stopped.
std::string TimeOrGap(const ClassifiedCar& car) {
    // Tested before position and finish, so a stopped car shows its reason whatever its place. The
    // lap shown is the one it was on: with 4 laps completed, a crash reads "crashed (lap 5)".
    if (car.Retired != pitlune::ERetiredState::None) {
        return fmt::format("{} (lap {})", RetiredText(car.Retired), car.LapsCompleted + 1);
    }
    // A car in first place that has not finished falls through and gets a gap with the star.
    if (car.Position == 1 && car.Finished) return RaceReport::FormatLapTime(car.FinishTime);
    const std::string gap = fmt::format("+{:.3f}", static_cast<double>(car.Gap));
    return car.Finished ? gap : gap + " *";
}

// Joins the kinds in the order given, without merging repeats; an empty list gives a dash.
std::string WeatherList(const std::vector<pitlune::WeatherType>& weather) {
    std::string text;
    for (const auto kind : weather) {
        if (!text.empty()) text += " > ";
        text += pitlune::ToString(kind);
    }
    return text.empty() ? "-" : text;
}

// Returns a pointer into the classification, good only while that object lives and its car list is
// unchanged. It is null when no car has the index named in the summary, so callers must test it.
const ClassifiedCar* FastestCar(const RaceClassification& classification) {
    for (const ClassifiedCar& car : classification.Cars) {
        if (car.CarIndex == classification.Summary.FastestLapCar) return &car;
    }
    return nullptr;
}

// Rounded to the thousandth (seconds to the millisecond), so the JSON shows what the table shows.
double Rounded(float seconds) { return std::round(static_cast<double>(seconds) * 1000.0) / 1000.0; }

// The match between the player and the rival as the race decides it: a race without a
// player at the wheel (bots on both sides) is a draw.
std::string WinnerText(const RaceClassification& classification) {
    // The first car found of the winning team is enough, since only the team's name is used. A
    // WinningTeam that matches no car ends in the draw.
    for (const ClassifiedCar& car : classification.Cars) {
        if (car.TeamIndex == classification.Summary.WinningTeam) return TeamName(car.Team) + " wins";
    }
    return "draw";
}

}  // namespace

std::string RaceReport::FormatLapTime(float seconds) {
    // The comparison is negated so that NaN, which is not greater than anything, also gives the
    // dash.
    if (!(seconds > 0.0f)) return "-";
    // Rounding to whole milliseconds comes before the split, so a carry reaches the minutes:
    // 59.9996 becomes 60000 and prints as 1:00.000, not 0:60.000. In the plain case 83.456 becomes
    // 83456, which splits into 1, 23 and 456.
    const auto millis = static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1000.0));
    return fmt::format("{}:{:02}.{:03}", millis / 60000, (millis / 1000) % 60, millis % 1000);
}

std::string RaceReport::FormatTyres(const std::vector<TyreStint>& stints) {
    std::string text;
    for (std::size_t i = 0; i < stints.size(); ++i) {
        if (i > 0) text += " ";
        text += TyreLetter(stints[i].Tyre);
        if (i > 0) text += "@" + std::to_string(stints[i].FromLap);
    }
    return text.empty() ? "-" : text;
}

std::string RaceReport::Text(const RaceReportHeading& heading, const RaceClassification& classification) {
    const RaceSummary& summary = classification.Summary;
    std::string out = fmt::format("{} ({}), series {}, {} lap{}, seed {}\n\n", heading.Track, heading.TrackDataId,
                                  heading.Series, summary.Laps, summary.Laps == 1 ? "" : "s", summary.Seed);
    // These widths must match the row format below, or the headings drift off their columns. They
    // are minimum widths: a longer text is not cut but pushes the rest of its row to the right.
    out += fmt::format("{:>3}  {:<4} {:<7} {:>3}  {:>6}  {:>9}  {:>16}  {:>5}  {}\n", "Pos", "Car", "Team", "Drv",
                       "Grid", "Best lap", "Time / gap", "Stops", "Tyres");
    for (const ClassifiedCar& car : classification.Cars) {
        out += fmt::format("{:>3}  {:<4} {:<7} {:>3}  {:>6}  {:>9}  {:>16}  {:>5}  {}\n", car.Position, CarName(car),
                           TeamName(car.Team), car.DriverIndex + 1, car.QualifyingPosition,
                           FormatLapTime(car.BestLapTime), TimeOrGap(car), car.PitStops, FormatTyres(car.Tyres));
    }
    // The same condition under which TimeOrGap adds its star, so the footnote appears exactly when
    // a row carries one. Change the two together.
    const bool anyRunning = std::any_of(classification.Cars.begin(), classification.Cars.end(), [](const ClassifiedCar& car) {
        return !car.Finished && car.Retired == pitlune::ERetiredState::None;
    });
    out += anyRunning ? "\n* still running when the race ended: the gap where it stopped\n\n" : "\n";
    out += fmt::format("Weather:     qualifying {} at {:.0f} C; race {}\n", pitlune::ToString(summary.QualifyingWeather),
                       static_cast<double>(summary.QualifyingTemperature), WeatherList(summary.RaceWeather));
    if (summary.SafetyCarLaps.empty()) {
        out += "Safety car:  not deployed\n";
    } else {
        std::string laps;
        // The separator is skipped while the text is still empty, so laps 3 and 7 give "3, 7".
        for (const int32_t lap : summary.SafetyCarLaps) laps += (laps.empty() ? "" : ", ") + std::to_string(lap);
        out += fmt::format("Safety car:  {} deployment(s), lap {}\n", summary.SafetyCarLaps.size(), laps);
    }
    // The summary's lap time is printed only when its car is in the list, as the line also needs
    // the car's name, team and driver.
    if (const ClassifiedCar* fastest = FastestCar(classification)) {
        out += fmt::format("Fastest lap: {} {} ({} driver {})\n", FormatLapTime(summary.FastestLap), CarName(*fastest),
                           TeamName(fastest->Team), fastest->DriverIndex + 1);
    } else {
        out += "Fastest lap: -\n";
    }
    out += fmt::format("Match:       {}\n", WinnerText(classification));
    return out;
}

std::string RaceReport::Json(const RaceReportHeading& heading, const RaceClassification& classification) {
    const RaceSummary& summary = classification.Summary;
    // ordered_json keeps keys in the order they are inserted, so the order written below is the
    // order in the output. Starting from array() makes an empty list come out as [] and not null.
    ordered_json cars = ordered_json::array();
    for (const ClassifiedCar& car : classification.Cars) {
        ordered_json tyres = ordered_json::array();
        for (const TyreStint& stint : car.Tyres) {
            tyres.push_back({{"tyre", pitlune::ToString(stint.Tyre)}, {"fromLap", stint.FromLap}});
        }
        // Both arms of each conditional are wrapped in ordered_json because a number or string and
        // null share no other type. A retired car has a null gap; a car still running keeps its
        // gap with finished false, which is how a program sees the table's star.
        ordered_json entry = {
            {"position", car.Position},
            {"car", car.CarIndex},
            {"team", TeamName(car.Team)},
            {"teamIndex", car.TeamIndex},
            {"driver", car.DriverIndex + 1},
            {"type", pitlune::ToString(car.Type)},
            {"qualifyingPosition", car.QualifyingPosition},
            {"bestLap", car.BestLapTime > 0.0f ? ordered_json(Rounded(car.BestLapTime)) : ordered_json(nullptr)},
            {"lapsCompleted", car.LapsCompleted},
            {"finished", car.Finished},
            {"time", car.Finished ? ordered_json(Rounded(car.FinishTime)) : ordered_json(nullptr)},
            {"gap", car.Retired == pitlune::ERetiredState::None ? ordered_json(Rounded(car.Gap)) : ordered_json(nullptr)},
            {"pitStops", car.PitStops},
            {"tyres", tyres},
            {"retired", car.Retired == pitlune::ERetiredState::None ? ordered_json(nullptr)
                                                                    : ordered_json(RetiredText(car.Retired))},
        };
        cars.push_back(std::move(entry));
    }
    ordered_json raceWeather = ordered_json::array();
    for (const auto kind : summary.RaceWeather) raceWeather.push_back(pitlune::ToString(kind));
    ordered_json fastest = nullptr;
    // A negative car index leaves the value null; otherwise the two pairs become an object with
    // the keys car and time.
    if (summary.FastestLapCar >= 0) fastest = {{"car", summary.FastestLapCar}, {"time", Rounded(summary.FastestLap)}};
    const ordered_json document = {
        {"track", heading.Track},
        {"trackData", heading.TrackDataId},
        {"series", heading.Series},
        {"laps", summary.Laps},
        {"seed", summary.Seed},
        {"raceTime", Rounded(summary.RaceTime)},
        {"classification", cars},
        {"summary",
         {{"qualifyingWeather", pitlune::ToString(summary.QualifyingWeather)},
          {"qualifyingTemperature", Rounded(summary.QualifyingTemperature)},
          {"raceWeather", raceWeather},
          {"safetyCarLaps", summary.SafetyCarLaps},
          {"fastestLap", fastest},
          {"winningTeam", summary.WinningTeam},
          {"winner", WinnerText(classification)}}},
    };
    // dump indents by two spaces per level and throws if a string is not valid UTF-8, so the
    // heading's texts must be.
    return document.dump(2) + "\n";
}

}  // namespace QZSimulation
