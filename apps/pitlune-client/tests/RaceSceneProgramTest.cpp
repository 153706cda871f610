// The race scene's pictures in the booted `pitlune-client race`, read back from its capture files.
// The race load imports the circuit's meshes beside its design layout; the scene is drawn from
// them with the race's cars. Two duels on the same seed, one with the scene's reflections and one
// without, differ at each step exactly where the wet track mirrors the cars and lamps (the
// pixels the surface pass reports mirrored). A tap on the race view switches the camera director
// to the whole-track view: the broadcast turns the planar reflection off, shows the overview
// scenery, takes the cars' detail down, and the picture looks down on the whole circuit; a
// second tap brings the aerial view back with its reflection. A third duel mirrors through the
// realtime reflection instead, which the top-down view keeps. The selected car's engine sound
// plays through the program's loopback audio while it races, through every speed band. The first
// capture also writes a livery image of the followed car: the car alone on a clear background.
// Each capture names the shot it was drawn from: the qualifying cameras during qualifying, then
// the director's shots (start, aerial, whole-track, pit stop, finish, results).
// The cars' wheels turn and steer, and their livery stripes are recoloured by team; the lamps
// glow. The player's car smashes the banner wall after the start line; the debris goes when its
// dust settles.
// The plain program draws the scene of a race played from the home screen the same way
// (--scene-png-every): the game's own frames run the director there.

#include <gtest/gtest.h>

#include <array>
#include <ctime>

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/RaceRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "app/game/Game.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Png.h"
#include "race/live/ClientRace.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace pitlune::client {
namespace {

namespace fs = std::filesystem;

struct SceneCapture {
    std::string file;
    int32_t camera = -1;
    int32_t surface = 0, mirrored = 0;
    std::string reflection;  // the size of the reflection texture the surface read, or "none"
    bool overview = false;
    int32_t detail = -1;
    // Where the followed car's body stood in the picture (none: behind the camera), and the shot.
    std::optional<std::pair<int32_t, int32_t>> followed;
    std::string shot;
    double wheels = 0.0, steering = 0.0;
    int32_t recoloured = 0;
    int32_t smashed = 0, settled = 0;
    bool fog = false;
    int64_t fogged = 0;  // pixels whose colour the fog changed
    std::array<int, 3> clock{};  // the start clock's hands read as hours, minutes, seconds
    std::array<float, 3> probeBox{};
    bool probeBoxOn = false;
    std::string ambient;
    // The garage crew members drawn, their helmets, and where the first drawn crew's car locator
    // stood in the picture.
    int32_t crewDrawn = 0, crewHelmets = 0;
    std::optional<std::pair<int32_t, int32_t>> crewAt;
    bool crewHoldsFollowed = false;  // the followed car stood on a crew's car locator
    // The track's dressing drawn: crowd members, each stand's list ("-": none), trees, ticker
    // tape pieces, the banner of the race's kind, the marshal; a pit-stop shot's time.
    int32_t crowd = 0, trees = 0, tickerTape = 0;
    std::string crowdLists, banner;
    bool marshal = false;
    int32_t crewSmoke = 0;  // the crews' wheel-gun smoke systems playing
    std::optional<double> pitShotTime;
    std::array<double, 3> pitShotFrom{};  // where the pit-stop shot's camera stood
    std::string cameraSettings;            // the race camera's settings: planar reflection on, off or none
};

struct SceneRun {
    int code = -1;
    std::string out;
    std::map<int64_t, SceneCapture> captures;  // by fixed step
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::stringstream stream(out);
        for (std::string line; std::getline(stream, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
};

// The "scene capture:" lines of a run's output, by the number in their file's name.
std::map<int64_t, SceneCapture> ParseSceneCaptures(const SceneRun& run) {
    std::map<int64_t, SceneCapture> captures;
    const std::regex line(R"(scene capture: (\S*scene-(\d+)\.png) camera (\d+), surface (\d+) px, mirrored (\d+) px, reflection (none|\d+x\d+), fog (on|off), fogged (\d+) px, overview scenery (shown|hidden), car detail (-?\d+), clouds (\d+), wheels (-?\d+) deg, steering up to ([0-9.]+) rad, stripes recoloured (\d+), wall smashed (\d+), dust settled (\d+), clock (\d\d):(\d\d):(\d\d), probe box at (-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+) (on|off), ambient ([0-9.]+),([0-9.]+),([0-9.]+), pit crew (\d+) drawn(?: with (\d+) helmets at (?:(-?\d+),(-?\d+)|unseen)( holding the followed car)?)?, crowd (\d+) drawn in lists ([-0-9/]+), trees (\d+), ticker tape (\d+), banner (race weekend|series|none), marshal (shown|hidden), crew smoke (\d+)(?:, pit shot at ([0-9.]+) s from (-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+))?, camera settings planar reflection (on|off|none), followed car (?:at (-?\d+),(-?\d+)|unseen), shot (.+))");
    for (const std::string& text : run.Lines("scene capture: ")) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) {
            ADD_FAILURE() << text;
            continue;
        }
        SceneCapture& capture = captures[std::stoll(m[2].str())];
        capture.file = m[1].str();
        capture.camera = std::stoi(m[3].str());
        capture.surface = std::stoi(m[4].str());
        capture.mirrored = std::stoi(m[5].str());
        capture.reflection = m[6].str();
        capture.fog = m[7].str() == "on";
        capture.fogged = std::stoll(m[8].str());
        capture.overview = m[9].str() == "shown";
        capture.detail = std::stoi(m[10].str());
        capture.wheels = std::stod(m[12].str());
        capture.steering = std::stod(m[13].str());
        capture.recoloured = std::stoi(m[14].str());
        capture.smashed = std::stoi(m[15].str());
        capture.settled = std::stoi(m[16].str());
        capture.clock = {std::stoi(m[17].str()), std::stoi(m[18].str()), std::stoi(m[19].str())};
        capture.probeBox = {std::stof(m[20].str()), std::stof(m[21].str()), std::stof(m[22].str())};
        capture.probeBoxOn = m[23].str() == "on";
        capture.ambient = m[24].str() + "," + m[25].str() + "," + m[26].str();
        capture.crewDrawn = std::stoi(m[27].str());
        if (m[28].matched) capture.crewHelmets = std::stoi(m[28].str());
        if (m[29].matched) capture.crewAt = std::make_pair(std::stoi(m[29].str()), std::stoi(m[30].str()));
        capture.crewHoldsFollowed = m[31].matched;
        capture.crowd = std::stoi(m[32].str());
        capture.crowdLists = m[33].str();
        capture.trees = std::stoi(m[34].str());
        capture.tickerTape = std::stoi(m[35].str());
        capture.banner = m[36].str();
        capture.marshal = m[37].str() == "shown";
        capture.crewSmoke = std::stoi(m[38].str());
        if (m[39].matched) {
            capture.pitShotTime = std::stod(m[39].str());
            capture.pitShotFrom = {std::stod(m[40].str()), std::stod(m[41].str()), std::stod(m[42].str())};
        }
        capture.cameraSettings = m[43].str();
        if (m[44].matched) capture.followed = std::make_pair(std::stoi(m[44].str()), std::stoi(m[45].str()));
        capture.shot = m[46].str();
    }
    return captures;
}

// Two taps on the race view: the whole-track view on, then off again.
constexpr const char* k_trackViewTaps = "time 20 RaceScreen/TrackView\n"
                                        "time 35 RaceScreen/TrackView\n";

// The race on the booted game with its scene, driven by the race command's taps: the taps of
// qualifying, `raceTaps` during the race, then the way through the winnings and the debrief. The
// wet track mirrors through the planar reflection, or the realtime one when asked.
SceneRun PlayWithScene(const std::string& tag, bool reflections, const std::string& raceTaps = k_trackViewTaps,
                       int32_t pngEvery = 300, bool realtime = false) {
    const fs::path dir = fs::temp_directory_path() / ("pitlune-race-scene-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "taps.txt";
    std::ofstream(script) << "QualifyingScreen QualifyingScreen/Driver0/Tyre/Medium\n"
                             "QualifyingScreen QualifyingScreen/Driver1/Tyre/Hard\n"
                             "QualifyingScreen QualifyingScreen/Ready\n"
                          << raceTaps
                          << "RaceFinishedScreen RaceFinishedScreen/Continue\n"
                             "RaceWinningsScreen RaceWinningsScreen/Skip\n"
                             "RaceWinningsScreen RaceWinningsScreen/Debrief\n"
                             "DebriefScreen DebriefScreen/Back\n"
                             "RaceWinningsScreen RaceWinningsScreen/Continue\n";
    RaceProgramOptions options;
    options.boot = true;
    options.virtualTime = true;
    options.inputFile = script.string();
    options.pngEvery = pngEvery;
    options.pngDir = dir.string();
    options.sceneReflections = reflections;
    options.sceneRealtimeReflection = realtime;
    std::ostringstream out, err;
    SceneRun run;
    run.code = RunRace(options, out, err);
    run.out = out.str() + err.str();
    run.captures = ParseSceneCaptures(run);
    return run;
}

kiln::CaptureImage Read(const std::string& file) {
    std::string error;
    std::optional<kiln::CaptureImage> image = kiln::ReadPng(file, &error);
    EXPECT_TRUE(image) << file << ": " << error;
    return image.value_or(kiln::CaptureImage{});
}

int32_t Differing(const kiln::CaptureImage& a, const kiln::CaptureImage& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int32_t n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

// Seconds since midnight of the device's local time, on a twelve-hour dial.
int DialSeconds(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    return (local.tm_hour % 12) * 3600 + local.tm_min * 60 + local.tm_sec;
}

TEST(RaceSceneProgramTest, TheScenesCapturesShowTheReflectionsAndTheDirectorsWholeTrackView) {
    const std::time_t started = std::time(nullptr);
    const SceneRun on = PlayWithScene("on", true);
    const std::time_t ended = std::time(nullptr);
    const SceneRun off = PlayWithScene("off", false);
    const SceneRun realtime = PlayWithScene("realtime", true, k_trackViewTaps, 300, true);
    ASSERT_EQ(on.code, 0) << on.out;
    ASSERT_EQ(off.code, 0) << off.out;
    ASSERT_EQ(realtime.code, 0) << realtime.out;

    // The race load imported the circuit's meshes, lying on the design layout.
    const auto imported = on.Lines("track mesh: imported ");
    ASSERT_EQ(imported.size(), 1u) << on.out;
    EXPECT_TRUE(std::regex_match(imported[0], std::regex(R"(track mesh: imported [1-9]\d* main-loop and [1-9]\d* pit-lane points, 12 bays, garages on the (left|right); edges within 0\.000 m of the design layout)")))
        << imported[0];

    // The engine sound went through its bands as the car gathered speed, and sounded.
    const auto engine = on.Lines("engine sound: ");
    ASSERT_EQ(engine.size(), 1u) << on.out;
    std::smatch heard;
    ASSERT_TRUE(std::regex_match(engine[0], heard, std::regex(R"(engine sound: (\d+) loops playing at most, loudest bands (\d) of 3, rpm up to ([0-9.]+), peak ([0-9.]+))")))
        << engine[0];
    EXPECT_GE(std::stoi(heard[1].str()), 1);
    EXPECT_EQ(heard[2].str(), "3");
    EXPECT_GT(std::stod(heard[3].str()), 0.5);
    EXPECT_GT(std::stod(heard[4].str()), 0.0);

    // The livery image: named from the local time, the car opaque, the rest clear.
    const auto livery = on.Lines("transparent capture: ");
    ASSERT_EQ(livery.size(), 1u) << on.out;
    std::smatch taken;
    ASSERT_TRUE(std::regex_match(livery[0], taken, std::regex(R"(transparent capture: (\S*capture_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d-\d{3}\.png) 160x90, opaque (\d+) px, clear (\d+) px)")))
        << livery[0];
    const kiln::CaptureImage liveryImage = Read(taken[1].str());
    int32_t opaque = 0, clear = 0;
    for (std::size_t i = 3; i < liveryImage.rgba.size(); i += 4) opaque += liveryImage.rgba[i] == 255, clear += liveryImage.rgba[i] == 0;
    EXPECT_EQ(std::to_string(opaque), taken[2].str());
    EXPECT_GT(opaque, 300);
    EXPECT_GT(clear, 160 * 90 / 3);

    // Each tap on the race view switched the director; its broadcast reached the scene.
    EXPECT_EQ(on.Lines("command: tap on the race view: whole-track view on").size(), 1u) << on.out;
    EXPECT_EQ(on.Lines("command: tap on the race view: whole-track view off").size(), 1u) << on.out;
    EXPECT_EQ(on.Lines("race scene: camera entireTrack: ").size(), 1u) << on.out;
    ASSERT_GE(on.captures.size(), 4u) << on.out;

    // The captures in order: the aerial view with its reflection, the whole-track view without,
    // the aerial view again.
    std::vector<int32_t> cameras;
    for (const auto& [step, capture] : on.captures)
        if (capture.shot == "Aerial Camera" || capture.shot == "Entire Track Camera")
            if (cameras.empty() || cameras.back() != capture.camera) cameras.push_back(capture.camera);
    ASSERT_EQ(cameras, (std::vector<int32_t>{0, 1, 0})) << on.out;
    const SceneCapture* lastAerial = nullptr;
    const SceneCapture* overview = nullptr;
    int32_t hazed = 0;  // aerial pictures the fog changed
    for (const auto& [step, capture] : on.captures) {
        EXPECT_GT(capture.surface, 0) << capture.file;
        if (capture.camera == 1) {
            EXPECT_EQ(capture.mirrored, 0) << "the top-down view draws no planar reflection: " << capture.file;
            EXPECT_EQ(capture.reflection, "none") << capture.file;
            EXPECT_TRUE(capture.overview) << capture.file;
            EXPECT_EQ(capture.detail, 0) << "the whole-track view's cars are plain boards: " << capture.file;
            EXPECT_FALSE(capture.fog) << "the whole-track view turns the fog off: " << capture.file;
            EXPECT_EQ(capture.fogged, 0) << capture.file;
            // The whole-track view hides the crowds, the trees and the ticker tapes.
            EXPECT_EQ(capture.crowd, 0) << capture.file;
            EXPECT_EQ(capture.crowdLists, "-/-") << capture.file;
            EXPECT_EQ(capture.trees, 0) << capture.file;
            EXPECT_EQ(capture.tickerTape, 0) << capture.file;
            if (!overview) overview = &capture;
        } else {
            EXPECT_GT(capture.mirrored, 0) << capture.file;
            EXPECT_EQ(capture.reflection, "320x180") << "the planar reflection's half-size texture: " << capture.file;
            EXPECT_FALSE(capture.overview) << capture.file;
            if (!overview && capture.shot == "Aerial Camera") lastAerial = &capture;
            // Both stands draw the one list of their four that faces the camera (48 members
            // each), and all twelve trees stand.
            EXPECT_EQ(capture.crowd, 96) << capture.file;
            EXPECT_TRUE(std::regex_match(capture.crowdLists, std::regex("[0-3]/[0-3]"))) << capture.crowdLists << " " << capture.file;
            EXPECT_EQ(capture.trees, 12) << capture.file;
            EXPECT_TRUE(capture.marshal) << capture.file;
            // The race's fog is on for the race camera; it hazes the far circuit whenever some
            // of it is in view beyond the fog's start.
            EXPECT_TRUE(capture.fog) << capture.file;
            hazed += capture.fogged > 0;
        }
    }
    ASSERT_NE(lastAerial, nullptr);
    ASSERT_NE(overview, nullptr);
    EXPECT_GT(hazed, 0) << "no aerial picture shows the fog";

    // The start line's clock showed the device's local time when the scene was made; the probe
    // override box stands 10 m over the start line, on; the lighting node's ambient colour is
    // what the scene's shaders read.
    const SceneCapture& first = on.captures.begin()->second;
    const int shown = first.clock[0] * 3600 + first.clock[1] * 60 + first.clock[2];
    const int since = (shown - DialSeconds(started) + 12 * 3600) % (12 * 3600);
    EXPECT_LE(since, static_cast<int>(ended - started) + 1)
        << "the clock reads " << first.clock[0] << ":" << first.clock[1] << ":" << first.clock[2];
    // The race camera's settings ask for the planar reflection in the reflected run, not in the
    // others (the realtime reflection mirrors by its own way): the capture above shows it drawn,
    // and below its absence.
    for (const auto& [step, capture] : on.captures) EXPECT_EQ(capture.cameraSettings, "on") << capture.file;
    for (const auto& [step, capture] : off.captures) EXPECT_EQ(capture.cameraSettings, "off") << capture.file;
    for (const auto& [step, capture] : realtime.captures) EXPECT_EQ(capture.cameraSettings, "off") << capture.file;
    for (const auto& [step, capture] : on.captures) {
        EXPECT_TRUE(capture.probeBoxOn) << capture.file;
        EXPECT_FLOAT_EQ(capture.probeBox[1], 10.0f) << capture.file;
        EXPECT_EQ(capture.ambient, "0.55,0.55,0.60") << capture.file;
    }
    // The lamps' glows: some aerial picture of the race shows one in its warm colour (darkened
    // with the sky as the weather darkens it).
    bool glowSeen = false;
    for (const auto& [step, capture] : on.captures) {
        if (capture.camera != 0 || glowSeen) continue;
        const kiln::CaptureImage picture = Read(capture.file);
        for (int32_t y = 0; y < picture.height && !glowSeen; ++y)
            for (int32_t x = 0; x < picture.width && !glowSeen; ++x) {
                const kiln::Color32 c = picture.At(x, y);
                const float r = c.r;
                glowSeen = r > 120.0f && c.g > 0.88f * r && c.g < 0.97f * r && c.b > 0.45f * r && c.b < 0.65f * r;
            }
    }
    EXPECT_TRUE(glowSeen) << on.out;
    // The camera switch changes most of the picture.
    const kiln::CaptureImage before = Read(lastAerial->file), after = Read(overview->file);
    EXPECT_GT(Differing(before, after), before.width * before.height / 3) << lastAerial->file << " " << overview->file;

    // Without reflections: the same race, each step's picture differing from the reflected one
    // only where the surface pass mirrored (and at least somewhere in every aerial picture).
    int32_t compared = 0;
    for (const auto& [step, capture] : on.captures) {
        const auto same = off.captures.find(step);
        ASSERT_NE(same, off.captures.end()) << step;
        EXPECT_EQ(same->second.mirrored, 0) << same->second.file;
        EXPECT_EQ(same->second.camera, capture.camera) << step;
        const int32_t differing = Differing(Read(capture.file), Read(same->second.file));
        EXPECT_LE(differing, capture.mirrored + 64) << capture.file;  // the start line clock's second hand may move
        if (capture.camera == 0) {
            EXPECT_GT(differing, 0) << capture.file;
            ++compared;
        }
    }
    EXPECT_GT(compared, 2);

    // The realtime reflection in its place: the race camera's own texture (three quarters of the
    // picture's size) in every view, the top-down one included, and the same race's pictures
    // again differing from the unreflected ones only where it mirrored. Its camera switch
    // changes most of the picture too.
    EXPECT_EQ(realtime.Lines("race scene: camera entireTrack: ").size(), 1u) << realtime.out;
    for (const std::string& line : realtime.Lines("race scene: camera entireTrack: "))
        EXPECT_NE(line.find(", realtime reflection on,"), std::string::npos) << line;
    ASSERT_GE(realtime.captures.size(), 4u) << realtime.out;
    int32_t realtimeCompared = 0;
    std::vector<int32_t> realtimeCameras;
    const SceneCapture* realtimeAerial = nullptr;
    const SceneCapture* realtimeOverview = nullptr;
    for (const auto& [step, capture] : realtime.captures) {
        const auto same = off.captures.find(step);
        ASSERT_NE(same, off.captures.end()) << step;
        EXPECT_EQ(same->second.camera, capture.camera) << step;
        EXPECT_EQ(capture.reflection, "480x270") << capture.file;
        const int32_t differing = Differing(Read(capture.file), Read(same->second.file));
        EXPECT_LE(differing, capture.mirrored + 64) << capture.file;
        if (capture.shot != "Aerial Camera" && capture.shot != "Entire Track Camera") continue;
        if (realtimeCameras.empty() || realtimeCameras.back() != capture.camera) realtimeCameras.push_back(capture.camera);
        if (capture.camera == 0) {
            EXPECT_GT(capture.mirrored, 0) << capture.file;
            EXPECT_GT(differing, 0) << capture.file;
            ++realtimeCompared;
            if (!realtimeOverview) realtimeAerial = &capture;
        } else if (!realtimeOverview) {
            realtimeOverview = &capture;
        }
    }
    EXPECT_GT(realtimeCompared, 2);
    ASSERT_EQ(realtimeCameras, (std::vector<int32_t>{0, 1, 0})) << realtime.out;
    ASSERT_NE(realtimeAerial, nullptr);
    ASSERT_NE(realtimeOverview, nullptr);
    const kiln::CaptureImage realtimeBefore = Read(realtimeAerial->file), realtimeAfter = Read(realtimeOverview->file);
    EXPECT_GT(Differing(realtimeBefore, realtimeAfter), realtimeBefore.width * realtimeBefore.height / 3)
        << realtimeAerial->file << " " << realtimeOverview->file;

    // The cars' wheels spun on through every race frame between captures, front wheels steered
    // through the corners, and every car's livery stripe showed its team's gradient.
    const SceneCapture* previous = nullptr;
    bool steered = false;
    for (const auto& [step, capture] : on.captures) {
        if (previous) {
            EXPECT_LT(capture.wheels, previous->wheels) << capture.file;
        }
        steered = steered || capture.steering != 0.0;
        EXPECT_GE(capture.recoloured, 2) << capture.file;
        previous = &capture;
    }
    EXPECT_TRUE(steered) << on.out;
    // The player's car smashed the banner wall after the start, and its dust settled a capture
    // or more later (the debris then cleared away); never before the race got going.
    EXPECT_EQ(on.captures.begin()->second.smashed, 0);
    EXPECT_GE(on.captures.rbegin()->second.smashed, 1) << on.out;
    EXPECT_GE(on.captures.rbegin()->second.settled, 1) << on.out;
    for (const auto& [step, capture] : on.captures) EXPECT_LE(capture.settled, capture.smashed) << capture.file;
    fs::remove_all(fs::path(on.captures.begin()->second.file).parent_path());
    fs::remove_all(fs::path(off.captures.begin()->second.file).parent_path());
    fs::remove_all(fs::path(realtime.captures.begin()->second.file).parent_path());
}

// The player's cars are painted orange (its paint mixed with the sky of the volumes it is in).
bool PlayerCarPaintNear(const kiln::CaptureImage& image, std::pair<int32_t, int32_t> at, int32_t radius) {
    for (int32_t y = at.second - radius; y <= at.second + radius; ++y)
        for (int32_t x = at.first - radius; x <= at.first + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
            const int32_t r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
            if (r > 170 && g > 60 && g < 190 && b < 110 && r - b > 110) return true;
        }
    return false;
}

// The player's garage crew wears red overalls (lit and fogged as the scene draws them).
int32_t CrewOverallsNear(const kiln::CaptureImage& image, std::pair<int32_t, int32_t> at, int32_t radius) {
    int32_t found = 0;
    for (int32_t y = at.second - radius; y <= at.second + radius; ++y)
        for (int32_t x = at.first - radius; x <= at.first + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
            const int32_t r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
            found += r > 110 && g * 3 < r && b * 3 < r;
        }
    return found;
}

bool Inside(const kiln::CaptureImage& image, std::pair<int32_t, int32_t> at) {
    return at.first >= 0 && at.second >= 0 && at.first < image.width && at.second < image.height;
}

// The camera director picks the shot: the qualifying cameras while the qualifying screen shows
// them, the player's aerial view in the race, and the pit-stop shots at the player's bay when the
// followed driver is called in (a pit tap). Each picture is drawn from that shot's camera: the
// qualifying and race pictures differ over much of the frame; the aerial view stands behind the
// followed car, which sits near the middle of its picture; the pit-stop shot is the director's
// pit-stop camera type, shows every detail of the cars, and the followed car is in its picture,
// painted, away from where the aerial view puts it. The garage crews are drawn in the pit-stop
// shots only: while the car is serviced it stands on the player's crew's car locator, with the
// crew's red overalls round it.
TEST(RaceSceneProgramTest, TheDirectorsQualifyingRaceAndPitStopShotsAreTheScenesCameras) {
    const SceneRun run = PlayWithScene("shots", true, "time 8 RaceScreen/Driver0/Pit/Hard\n", 60);
    ASSERT_EQ(run.code, 0) << run.out;
    const SceneCapture* qualifying = nullptr;
    const SceneCapture* aerial = nullptr;
    const SceneCapture* pit = nullptr;
    const SceneCapture* crewAtWork = nullptr;  // a pit-stop picture with the followed car on the crew's locator
    const SceneCapture* previousPit = nullptr;
    int32_t tyreChangeCaptures = 0, pitTimeRan = 0, pitTapeSeen = 0, smokeSeen = 0, pitCameraMoved = 0;
    std::vector<std::string> shots;
    for (const auto& [step, capture] : run.captures) {
        if (shots.empty() || shots.back() != capture.shot) shots.push_back(capture.shot);
        if (capture.shot.rfind("qualifying ", 0) == 0) {
            EXPECT_EQ(aerial, nullptr) << "qualifying after the race: " << capture.file;
            if (!qualifying) qualifying = &capture;
        } else if (capture.shot == "Aerial Camera") {
            EXPECT_EQ(capture.camera, 0) << capture.file;
            if (!aerial && capture.followed) aerial = &capture;
        } else if (capture.shot.rfind("Pit ", 0) == 0) {
            EXPECT_EQ(capture.camera, 4) << capture.file;
            EXPECT_EQ(capture.detail, 2) << "the pit-stop shots show every detail: " << capture.file;
            if (!pit && capture.followed) pit = &capture;
            // Both garage crews are drawn while a pit-stop camera is live, all in one crew mesh
            // (helmets on the detailed one).
            EXPECT_EQ(capture.crewDrawn, 10) << capture.file;
            EXPECT_TRUE(capture.crewHelmets == 0 || capture.crewHelmets == capture.crewDrawn) << capture.file;
            if (!crewAtWork && capture.crewHoldsFollowed && capture.crewAt && capture.followed) crewAtWork = &capture;
            // A pit-stop shot keeps its time from the car's pit entry, the crew's state or the
            // crew's release, never the race's clock: it runs on within a shot and starts again
            // when the crew's state moves on.
            ASSERT_TRUE(capture.pitShotTime) << capture.file;
            if (capture.shot == "Pit tyre change") {
                EXPECT_LT(*capture.pitShotTime, 8.0) << capture.file;
                ++tyreChangeCaptures;
            }
            if (previousPit && previousPit->shot == capture.shot && previousPit->crewDrawn == capture.crewDrawn)
                pitTimeRan += *capture.pitShotTime > *previousPit->pitShotTime;
            // The shot's timeline moves its camera with the shot's time, and only with it.
            if (previousPit && previousPit->shot == capture.shot) {
                const bool moved = previousPit->pitShotFrom != capture.pitShotFrom;
                const bool timeMoved = *previousPit->pitShotTime != *capture.pitShotTime;
                pitCameraMoved += moved && timeMoved;
                EXPECT_FALSE(moved && !timeMoved) << "the camera moved while the shot's time stood: " << capture.file;
            }
            previousPit = &capture;
            pitTapeSeen = std::max(pitTapeSeen, capture.tickerTape);
            // The serviced car's wheel guns smoke from the wheels coming off to its release.
            if (capture.shot == "Pit tyre change" && capture.crewSmoke >= 4) ++smokeSeen;
        } else {
            EXPECT_FALSE(capture.pitShotTime) << capture.file;
            previousPit = nullptr;
        }
        // Each crew's four guns smoke together (either crew may be at work).
        EXPECT_EQ(capture.crewSmoke % 4, 0) << capture.file;
        if (capture.shot.rfind("Pit ", 0) != 0) {
            EXPECT_EQ(capture.crewDrawn, 0) << "the crews show only in the pit-stop shots: " << capture.file;
        }
    }
    std::string order;
    for (const std::string& shot : shots) order += shot + "; ";
    // The director's switches reach the shader values: the pit-stop camera draws its shadows to
    // a distance of its own, the aerial view to the quality level's.
    const auto shadowDistance = [&run](const std::string& camera) -> std::optional<std::string> {
        std::smatch m;
        for (const std::string& line : run.Lines("race scene: camera " + camera + ": "))
            if (std::regex_search(line, m, std::regex(R"(shadow distance ([0-9.]+))"))) return m[1].str();
        return std::nullopt;
    };
    const std::optional<std::string> pitShadows = shadowDistance("pitStop"), aerialShadows = shadowDistance("aerial");
    ASSERT_TRUE(pitShadows && aerialShadows) << run.out;
    EXPECT_NE(*pitShadows, *aerialShadows);
    ASSERT_NE(qualifying, nullptr) << order;
    ASSERT_NE(aerial, nullptr) << order;
    ASSERT_NE(pit, nullptr) << order;

    const kiln::CaptureImage qualifyingPicture = Read(qualifying->file), aerialPicture = Read(aerial->file), pitPicture = Read(pit->file);
    // The qualifying cameras look over the circuit from the start line: another picture of the
    // track, with the followed car away from where the aerial view holds it.
    EXPECT_GT(qualifying->surface, 0) << qualifying->file;
    EXPECT_GT(Differing(qualifyingPicture, aerialPicture), aerialPicture.width * aerialPicture.height / 6)
        << qualifying->file << " " << aerial->file;
    if (qualifying->followed) {
        EXPECT_GT(std::abs(qualifying->followed->first - aerial->followed->first) + std::abs(qualifying->followed->second - aerial->followed->second), 40)
            << qualifying->file;
    }
    EXPECT_GT(Differing(pitPicture, aerialPicture), aerialPicture.width * aerialPicture.height / 3) << pit->file << " " << aerial->file;

    // The aerial view looks down at the followed car from behind it.
    const auto [ax, ay] = *aerial->followed;
    EXPECT_LT(std::abs(ax - aerialPicture.width / 2), aerialPicture.width / 8) << aerial->file;
    EXPECT_LT(std::abs(ay - aerialPicture.height / 2), aerialPicture.height / 4) << aerial->file;
    EXPECT_TRUE(PlayerCarPaintNear(aerialPicture, *aerial->followed, 3)) << aerial->file;

    // The pit-stop shot stands at the bay and aims at the pitting car: in its picture, painted.
    ASSERT_TRUE(Inside(pitPicture, *pit->followed)) << pit->file;
    EXPECT_TRUE(PlayerCarPaintNear(pitPicture, *pit->followed, 4)) << pit->file;

    // During the stop the followed car stands on the player's crew's car locator at its box, and
    // the crew's red overalls are round it in the picture.
    ASSERT_NE(crewAtWork, nullptr) << order;
    EXPECT_GT(tyreChangeCaptures, 0) << order;
    EXPECT_GT(pitTimeRan, 0) << "no pit-stop shot's time ran on: " << order;
    EXPECT_GT(pitCameraMoved, 0) << "no pit-stop shot's camera moved with its time: " << order;
    EXPECT_GT(pitTapeSeen, 0) << "no ticker tape in the pit-stop shots: " << order;
    EXPECT_GT(smokeSeen, 0) << "no wheel-gun smoke in the tyre change: " << order;
    const kiln::CaptureImage workPicture = Read(crewAtWork->file);
    ASSERT_TRUE(Inside(workPicture, *crewAtWork->crewAt)) << crewAtWork->file;
    // The car's body point stands just above the locator on the ground.
    EXPECT_LT(std::abs(crewAtWork->crewAt->first - crewAtWork->followed->first), 8) << crewAtWork->file;
    EXPECT_LT(std::abs(crewAtWork->crewAt->second - crewAtWork->followed->second), workPicture.height / 4) << crewAtWork->file;
    EXPECT_TRUE(PlayerCarPaintNear(workPicture, *crewAtWork->followed, 4)) << crewAtWork->file;
    EXPECT_GT(CrewOverallsNear(workPicture, *crewAtWork->crewAt, 60), 20) << crewAtWork->file;
    fs::remove_all(fs::path(run.captures.begin()->second.file).parent_path());
}

std::string ShownScreenName() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return current != nullptr ? std::string(UIEnumName(current->ScreenName())) : std::string("none");
}

// A duel in the second series played from the home screen by taps on the game's own race
// screens: the race button, the duel, the series (the notice's yes when the crate slots are full),
// qualifying's ready, the race (one lap in the world's series), then the results, the winnings
// and home. Empty: played through; else where it stopped, with what could be tapped then.
std::string PlaySceneRaceFromHome(kiln::HeadlessHost& host) {
    constexpr double fps = 30.0;
    const auto until = [&host](const std::function<bool()>& done, double gameSeconds) {
        return static_cast<bool>(boot_rig::RunUntil(host, done, {.gameSeconds = gameSeconds, .framesPerSecond = fps, .realSeconds = 240.0}));
    };
    const auto tappable = [&host](const std::string& path) {
        const std::vector<std::string> controls = tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager());
        return std::find(controls.begin(), controls.end(), path) != controls.end();
    };
    // A control is tapped once it shows, and again while its screen stays and still offers it.
    const auto tap = [&](const std::string& path, double gameSeconds) -> std::string {
        if (!until([&] { return tappable(path); }, gameSeconds)) {
            std::string stopped = path + " on " + ShownScreenName() + ":";
            for (const std::string& control : tappaths::TappableControls(host.GetEngine(), *Game::ScreenManager())) stopped += " " + control;
            return stopped;
        }
        const std::string screen = path.substr(0, path.find('/'));
        for (int tries = 0; tries < 10; ++tries) {
            const std::string error = tappaths::TapPath(host, *Game::ScreenManager(), path, fps);
            if (!error.empty()) return path + ": " + error;
            if (until([&] { return ShownScreenName() != screen; }, 1.0) || !tappable(path)) return {};
        }
        return path + ": its screen stayed";
    };
    const auto racing = [] {
        const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        return ShownScreenName() == "RaceScreen" && race != nullptr && race->GetRaceMode() == RaceMode::Race;
    };
    until([] { return ShownScreenName() == "HomeScreen" && boot_rig::BackendIdle(); }, 20.0);
    for (const char* path : {"HomeScreen/RaceButton", "GameModeScreen/DuelButton", "SeriesScreen/SeriesItem1/Series/Button"})
        if (std::string stopped = tap(path, 10.0); !stopped.empty()) return stopped;
    until([&] { return ShownScreenName() == "MatchmakingScreen" || tappable("YesNoPopup/Yes"); }, 5.0);
    if (ShownScreenName() != "MatchmakingScreen" && tappable("YesNoPopup/Yes"))
        if (std::string stopped = tap("YesNoPopup/Yes", 5.0); !stopped.empty()) return stopped;
    if (std::string stopped = tap("QualifyingScreen/Ready", 120.0); !stopped.empty()) return stopped;
    if (!until(racing, 60.0)) return "the race did not start";
    // The winnings lead to the weekly league's place (the world's league runs), then home.
    for (const char* path : {"RaceFinishedScreen/Continue", "RaceWinningsScreen/Continue", "LeaderboardPositionUpdatedScreen/ContinueButton"})
        if (std::string stopped = tap(path, 900.0); !stopped.empty()) return stopped;
    if (!until([] { return ShownScreenName() == "HomeScreen"; }, 30.0)) return "home again";
    return {};
}

// The race played from the home screen on the game's own screens is drawn from the director the
// game's frames run: the start shots once qualifying is over, the player's aerial view once the
// countdown ends them, the finish shot as the followed car finishes, and the results' shot once the
// race is over; each picture drawn from its shot's camera (the followed car near the middle of the
// aerial picture, painted; in the start and finish shots' pictures, painted, with much of the
// picture another). Without the director's frame nothing is drawn, and the start shots would stay
// on through the race with no results shown.
TEST(RaceSceneProgramTest, ARaceFromTheHomeScreenIsDrawnFromTheDirectorsShots) {
    const fs::path dir = fs::temp_directory_path() / ("pitlune-home-race-scene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ProgramOptions options;
    options.client.dataFolder = (dir / "data").string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.deviceCulture = "en-US";
    options.client.quiet = true;
    options.client.virtualTransferPacing = 1.0;
    options.virtualClock = true;
    options.world = EmbeddedWorld::Coherent;
    options.scenePngEvery = 10;
    options.sceneFolder = dir.string();
    std::string stopped = "not played";
    options.play = [&stopped](kiln::HeadlessHost& host) {
        stopped = PlaySceneRaceFromHome(host);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    SceneRun run;
    run.out = out.str() + err.str();
    ASSERT_EQ(outcome.exitCode, 0) << run.out;
    ASSERT_EQ(stopped, "") << run.out;
    run.captures = ParseSceneCaptures(run);

    // The race load imported the circuit's meshes; the scene is drawn from them.
    EXPECT_EQ(run.Lines("track mesh: imported ").size(), 1u) << run.out;
    // The shots in turn, by their camera types (aerial 0, race finish 2, race start 3, results 5),
    // with the scene frame each was first drawn at.
    struct Shot {
        int32_t camera;
        int64_t frame;
        const SceneCapture* capture;
    };
    std::vector<Shot> shots;
    std::string order;
    for (const auto& [frame, capture] : run.captures) {
        if (!shots.empty() && shots.back().camera == capture.camera) continue;
        shots.push_back({capture.camera, frame, &capture});
        order += std::to_string(frame) + " " + capture.shot + "; ";
    }
    const std::vector<int32_t> expected = {3, 0, 5};
    auto next = shots.begin();
    std::vector<const Shot*> seen;
    for (const int32_t camera : expected) {
        next = std::find_if(next, shots.end(), [camera](const Shot& shot) { return shot.camera == camera; });
        ASSERT_NE(next, shots.end()) << "no shot of camera " << camera << " in turn: " << order;
        seen.push_back(&*next);
    }
    const Shot& start = *seen[0];
    const Shot& aerial = *seen[1];
    EXPECT_EQ(aerial.capture->shot, "Aerial Camera") << order;
    // The finish shot holds from the followed car's finish to the race's end, which the server's
    // last ticks may bring in the same frame: when drawn, between the aerial view and the results.
    std::vector<const Shot*> drawn = {&start, &aerial};
    for (const Shot& shot : shots) {
        if (shot.camera != 2) continue;
        EXPECT_GT(shot.frame, aerial.frame) << order;
        EXPECT_LT(shot.frame, seen[2]->frame) << order;
        drawn.push_back(&shot);
    }

    for (const Shot* shot : drawn) {
        EXPECT_GT(shot->capture->surface, 0) << shot->capture->file;
        // A series race (not a race weekend's) keeps the series banner at the start line.
        EXPECT_EQ(shot->capture->banner, "series") << shot->capture->file;
        ASSERT_TRUE(shot->capture->followed) << shot->capture->file;
    }
    const kiln::CaptureImage aerialPicture = Read(aerial.capture->file);
    const auto [ax, ay] = *aerial.capture->followed;
    EXPECT_LT(std::abs(ax - aerialPicture.width / 2), aerialPicture.width / 8) << aerial.capture->file;
    EXPECT_LT(std::abs(ay - aerialPicture.height / 2), aerialPicture.height / 4) << aerial.capture->file;
    EXPECT_TRUE(PlayerCarPaintNear(aerialPicture, *aerial.capture->followed, 3)) << aerial.capture->file;
    for (const Shot* shot : drawn) {
        if (shot == &aerial) continue;
        const kiln::CaptureImage picture = Read(shot->capture->file);
        ASSERT_TRUE(Inside(picture, *shot->capture->followed)) << shot->capture->file;
        EXPECT_TRUE(PlayerCarPaintNear(picture, *shot->capture->followed, 4)) << shot->capture->file;
        EXPECT_GT(Differing(picture, aerialPicture), aerialPicture.width * aerialPicture.height / 6)
            << shot->capture->file << " " << aerial.capture->file;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pitlune::client
