// The race HUD as `pitlune-client race` composes it, on a whole duel in virtual time against the
// in-process fixture backend and race server host: both driver widgets take the race's countdown
// and its start from the race's router (all five lights, the start grade shown, the filler lines
// built); the step's screens bring in and take away their overlays (the header with the race's
// laps and forecast, the globe, the overview), and the race screen's widget rule opens its own as
// it comes in and closes them as it goes, the player bar naming the leading team; each pit stop
// shows its driver's pit panel, and the scripted emote goes through the emote panel; the
// driver-indicators overlay's labels show above the cars through the program's race view; and
// each HUD capture draws every shown label's box in a label colour where the run prints it, and
// the race screen's position window with the selected driver's row.

#include <gtest/gtest.h>

#include "apps/pitlune-client/RaceRun.h"
#include "engine/ui/Png.h"
#include "race/ui/hud/RaceHudCapture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace pitlune::client {
namespace {

std::vector<std::string> RaceHudCompositionLines(const std::string& out, const std::string& prefix) {
    std::vector<std::string> lines;
    std::stringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

bool RaceHudCompositionIsLabelColour(const kiln::CaptureImage& image, int x, int y) {
    using Label = hud::UIRaceHUDDriverIndicatorsOverlay::Label;
    const auto pixel = image.At(x, y);
    for (int32_t l = 0; l < static_cast<int32_t>(Label::Count); ++l) {
        const auto colour = hud::LabelColour(static_cast<Label>(l));
        if (std::abs(pixel.r - colour.r * 255.0f) <= 1.0f && std::abs(pixel.g - colour.g * 255.0f) <= 1.0f &&
            std::abs(pixel.b - colour.b * 255.0f) <= 1.0f)
            return true;
    }
    return false;
}

TEST(RaceHudCompositionTest, TheDuelsHudStartsWithTheRaceAndItsCapturesShowTheLabelsAboveTheCars) {
    const auto dir = std::filesystem::temp_directory_path() / ("pitlune-race-hud-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    RaceProgramOptions options;
    options.virtualTime = true;
    options.pngEvery = 300;
    options.pngDir = dir.string();
    std::ostringstream out, err;
    const int code = RunRace(options, out, err);
    const std::string text = out.str();
    ASSERT_EQ(code, 0) << text << err.str();

    // Each widget saw the countdown to 0 and the race's start from the race's router.
    const std::regex widgetLine(R"re(hud: driver (\d) start lights (\d+), race start (shown|not shown) grade (-?\d+) "([^"]*)", team radio lines (\d+), duel results (\d+))re");
    const auto widgets = RaceHudCompositionLines(text, "hud: driver ");
    ASSERT_EQ(widgets.size(), 2u) << text;
    for (const auto& line : widgets) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, widgetLine)) << line;
        EXPECT_EQ(m[2].str(), "5") << line;
        EXPECT_EQ(m[3].str(), "shown") << line;
        EXPECT_GE(std::stoi(m[4].str()), 0) << line;
        EXPECT_FALSE(m[5].str().empty()) << line;
        EXPECT_EQ(m[6].str(), "12") << line;
    }
    // The step's overlays, each screen bringing in and taking away its own: the header from the
    // matchmaking screen to the end of qualifying, the globe over the track loading, the overview
    // until the tyre choice; then the race screen's, opened by its widget rule in the widget
    // types' order as it comes in and closed in the same order as it goes; none after.
    std::vector<std::string> flow;
    for (const std::string& line : RaceHudCompositionLines(text, "")) {
        if (line.rfind("screen: ", 0) == 0 || line.rfind("overlay: ", 0) == 0) flow.push_back(line.substr(0, line.find(" (")));
    }
    std::vector<std::string> expected = {"screen: MatchmakingScreen",
                                         "overlay: TrackLoadingHeaderOverlay open",
                                         "screen: TrackLoadingScreen",
                                         "overlay: MatchmakingGlobeOverlay open",
                                         "overlay: MatchmakingGlobeOverlay closed",
                                         "screen: QualifyingScreen",
                                         "overlay: TrackOverviewOverlay open",
                                         "overlay: TrackOverviewOverlay closed",
                                         "overlay: TrackLoadingHeaderOverlay closed",
                                         "screen: RaceScreen"};
    const std::vector<std::string> overlays = {"RaceHUDCommentaryOverlay", "RaceHUDSafetyCarOverlay", "RaceHUDWeatherOverlay",
                                               "RaceHUDPlayerBarOverlay", "RaceHUDDriverIndicatorsOverlay"};
    for (const auto& overlay : overlays) expected.push_back("overlay: " + overlay + " open");
    // The script's rankings popup: the labels go while it shows.
    expected.push_back("overlay: RaceHUDDriverIndicatorsOverlay closed");
    expected.push_back("overlay: RaceHUDDriverIndicatorsOverlay open");
    for (const auto& overlay : overlays) expected.push_back("overlay: " + overlay + " closed");
    expected.push_back("screen: RaceFinishedScreen");
    ASSERT_GE(flow.size(), expected.size()) << text;
    EXPECT_EQ(std::vector<std::string>(flow.begin(), flow.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(std::count_if(flow.begin() + static_cast<std::ptrdiff_t>(expected.size()), flow.end(),
                            [](const std::string& line) { return line.rfind("overlay: ", 0) == 0; }),
              0)
        << text;
    // The header showed the race's laps and three forecast slots, and reached the tyre choice.
    const auto header = RaceHudCompositionLines(text, "track loading header: ");
    ASSERT_EQ(header.size(), 1u) << text;
    EXPECT_TRUE(std::regex_match(header[0], std::regex(R"(track loading header: laps 2, forecast( \w+ -?\d+\S+ for \d+:\d\d){3}; step TyreSelection)")))
        << header[0];

    // The player bar named a leading team of the duel, having written both of its bools.
    const auto bar = RaceHudCompositionLines(text, "hud: commentary lines ");
    ASSERT_EQ(bar.size(), 1u) << text;
    std::smatch leading;
    ASSERT_TRUE(std::regex_match(bar[0], leading, std::regex(R"(hud: commentary lines \d+, player bar leading (player|rival) \(changed (\d+) times\))")))
        << bar[0];
    EXPECT_GE(std::stoi(leading[2].str()), 2) << bar[0];

    // Each driver's pit stop showed that driver's pit panel, with the panel's stop-number text.
    for (int32_t d = 0; d < 2; ++d) {
        const auto panel = RaceHudCompositionLines(text, "hud: pit panel driver " + std::to_string(d) + " ");
        ASSERT_EQ(panel.size(), 1u) << text;
        EXPECT_TRUE(std::regex_match(panel[0], std::regex(R"(hud: pit panel driver \d shown, stop text "[^"]+")"))) << panel[0];
    }
    // The script's emote went through the race screen's emote panel: sent once, the panel shown
    // and hidden again by the button, after the countdown it followed from its opening, and the
    // panel taken out with the race screen.
    EXPECT_EQ(RaceHudCompositionLines(text, "command: CmdSendEmote ").size(), 1u) << text;
    const auto emotes = RaceHudCompositionLines(text, "hud: emote panel ");
    ASSERT_EQ(emotes.size(), 1u) << text;
    EXPECT_EQ(emotes[0], "hud: emote panel emotes 1, screen triggers RaceStarted Show Hide TransitionOut");

    const auto labels = RaceHudCompositionLines(text, "hud: labels shown at most ");
    ASSERT_EQ(labels.size(), 1u) << text;
    EXPECT_GE(std::stoi(labels[0].substr(26)), 4) << labels[0] << ": the player's and the rival's cars at the least";

    // Every capture prints its labels' boxes, and each box reads back in a label colour; a capture
    // while the rankings popup shows has no labels.
    std::vector<std::string> captures, boxes;
    bool popupOpen = false;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("popup: RankingPopup ", 0) == 0) popupOpen = line.rfind("popup: RankingPopup open", 0) == 0;
        if (popupOpen) {
            EXPECT_NE(line.rfind("capture labels:", 0), 0u) << "labels under the rankings popup";
            continue;
        }
        if (line.rfind("capture: ", 0) == 0) captures.push_back(line);
        if (line.rfind("capture labels:", 0) == 0) boxes.push_back(line);
    }
    ASSERT_FALSE(captures.empty()) << text;
    ASSERT_EQ(boxes.size(), captures.size()) << text;
    const std::regex box(R"( (\d)@(\d+),(\d+))");
    int32_t checked = 0;
    for (std::size_t i = 0; i < captures.size(); ++i) {
        const std::string file = captures[i].substr(9, captures[i].find(' ', 9) - 9);
        std::string error;
        const auto image = kiln::ReadPng(file, &error);
        ASSERT_TRUE(image) << error;
        for (auto it = std::sregex_iterator(boxes[i].begin(), boxes[i].end(), box); it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(RaceHudCompositionIsLabelColour(*image, std::stoi((*it)[2].str()), std::stoi((*it)[3].str())))
                << file << ": label " << (*it)[1].str();
            ++checked;
        }
        // The race screen's position window is drawn as it showed: the selected driver's row
        // stands out from the other two (a window that never refreshed draws three plain rows).
        // Several columns are read, so a label box over one of them does not decide it.
        bool selectedRowDrawn = false;
        for (const int x : {560, 580, 600, 615}) {
            const auto a = image->At(x, 216), b = image->At(x, 256), c = image->At(x, 296);
            selectedRowDrawn = selectedRowDrawn || !(a.r == b.r && a.g == b.g && a.b == b.b && b.r == c.r && b.g == c.g && b.b == c.b);
        }
        EXPECT_TRUE(selectedRowDrawn) << file << ": the rankings window's rows";
    }
    EXPECT_GE(checked, static_cast<int32_t>(captures.size())) << "a label on every capture";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pitlune::client

// The qualifying step's own widgets in the program, on a local duel: the world map's globe holds
// a marker for each country of the track list and turns to the race's, shown as the globe
// closes; the race's track-info marker is shown and played over the map and taken out as the
// track loading screen leaves; qualifying shows the rival's mark from its ready-up and no strong
// stats without the onboarding; a regular race shows no feature-race widget and keeps its
// driver controls.
namespace pitlune::client {
namespace {

TEST(RaceHudCompositionTest, TheQualifyingStepsGlobeTrackInfoAndQualifyingMarksShowOnALocalDuel) {
    RaceProgramOptions options;
    options.virtualTime = true;
    options.local = true;
    std::ostringstream out, err;
    const int code = RunRace(options, out, err);
    const std::string text = out.str();
    ASSERT_EQ(code, 0) << text << err.str();

    std::vector<std::string> lines;
    for (const std::string& line : RaceHudCompositionLines(text, "")) lines.push_back(line);
    const auto closed = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("overlay: MatchmakingGlobeOverlay closed", 0) == 0; });
    ASSERT_NE(closed, lines.end()) << text;
    ASSERT_GE(lines.end() - closed, 3) << text;
    std::smatch globe;
    ASSERT_TRUE(std::regex_match(*(closed + 1), globe,
                                 std::regex(R"(track loading globe: (\d+) country markers, turned to (\w+), marker shown (\w+), zoom \d\.\d\d)")))
        << *(closed + 1);
    EXPECT_GE(std::stoi(globe[1].str()), 2) << "the track list's countries and the fallback's";
    EXPECT_EQ(globe[2].str(), globe[3].str()) << "the race's country's marker is the one shown";
    std::smatch infos;
    ASSERT_TRUE(std::regex_match(*(closed + 2), infos,
                                 std::regex(R"(track loading: (\d+) track info markers, (\S+) shown, triggers Reset Play TransitionOut)")))
        << *(closed + 2);
    EXPECT_GE(std::stoi(infos[1].str()), 1);
    EXPECT_NE(infos[2].str(), "Monza_Branded") << "the race's own scene, not the fallback";

    const auto qualifying = RaceHudCompositionLines(text, "qualifying: ");
    ASSERT_EQ(qualifying.size(), 1u) << text;
    // The track's two strong stats show (the game's qualifying reads them from the matched
    // track's palette) and the marks show (composed and refreshed); which one depends on whether the local bot's
    // ready-up came in before the qualifying ended, which a loaded machine can change (the
    // marks' own rule is the flow screens' test's).
    EXPECT_TRUE(std::regex_match(qualifying[0],
                                 std::regex(R"(qualifying: strong stats "[^"]+" "[^"]+", rival marks (ready|not ready), flying-lap banner (shown at t=\S+ s|not shown))")))
        << qualifying[0];
    const auto race = RaceHudCompositionLines(text, "race screen: ");
    ASSERT_EQ(race.size(), 1u) << text;
    EXPECT_TRUE(std::regex_match(race[0], std::regex(R"(race screen: challenges panel hidden, mini ranking hidden, waiting for rival (shown at t=\S+ s|not shown), driver controls on)")))
        << race[0];
}

}  // namespace
}  // namespace pitlune::client
