// kiln-host: runs the headless engine for a number of frames, on a virtual clock (the default,
// exactly repeatable) or in real time, and prints what the run did.
//
//     kiln-host --scene Heartbeat --frames 300 --fps 30
//     kiln-host --realtime --fps 60 --frames 120

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The built-in scene: one object whose component logs once a second of game time and counts
// the fixed steps, so a run shows the frame loop and the clocks at work.
class Heartbeat : public kiln::Component {
public:
    void FixedUpdate() override { ++m_fixedSteps; }
    kiln::Task StartTask() override { return Beat(*this); }
    int FixedSteps() const { return m_fixedSteps; }
    int Beats() const { return m_beats; }

private:
    static kiln::Task Beat(Heartbeat& self) {
        while (true) {
            co_await kiln::WaitForSeconds(1.0f);
            ++self.m_beats;
            const kiln::Time& time = self.GetEngine().GetTime();
            kiln::Debug::Log("beat " + std::to_string(self.m_beats) + " at frame " +
                             std::to_string(time.GetFrameCount()) + ", time " + std::to_string(time.GetTime()));
        }
    }

    int m_fixedSteps = 0;
    int m_beats = 0;
};

void AddBuiltInScenes(kiln::SceneManager& scenes) {
    scenes.AddToBuild("Heartbeat", [](kiln::Engine& engine) {
        engine.CreateGameObject("Heartbeat").AddComponent<Heartbeat>();
    });
}

// A frame rate whose frame period the clocks can hold in nanoseconds: NaN, infinities and
// rates far outside any use are refused before a frame runs.
CLI::Validator FrameRate() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double rate = 0.0;
            if (!CLI::detail::lexical_cast(text, rate) || !std::isfinite(rate) || rate < 1e-6 || rate > 1e6) {
                return "the frame rate must be a finite number from 1e-6 to 1e6, not " + text;
            }
            return {};
        },
        "RATE");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kiln-host: runs the headless engine"};
    std::string scene = "Heartbeat";
    int frames = 300;
    double framesPerSecond = 30.0;
    bool realTime = false;
    bool quiet = false;
    std::string dataRoot = (std::filesystem::temp_directory_path() / "kiln-host").string();
    app.add_option("--scene", scene, "Scene to load from the build list")->capture_default_str();
    app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber)->capture_default_str();
    app.add_option("--fps", framesPerSecond, "Frame rate, 1e-6 to 1e6 frames a second")
        ->check(FrameRate())
        ->capture_default_str();
    app.add_flag("--realtime", realTime, "Pace frames on the real clock instead of a virtual one");
    app.add_flag("--quiet", quiet, "Do not print engine log messages");
    app.add_option("--data", dataRoot, "Folder for persistent data and preferences")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    kiln::EngineConfig config;
    config.application.persistentDataPath = (std::filesystem::path(dataRoot) / "persistent").string();
    config.application.streamingAssetsPath = (std::filesystem::path(dataRoot) / "streaming").string();
    config.prefsFile = std::filesystem::path(dataRoot) / "engine-prefs.json";
    config.echoLog = !quiet;
    kiln::HeadlessHost host(std::move(config), realTime ? kiln::ClockMode::Real : kiln::ClockMode::Virtual);
    kiln::Engine& engine = host.GetEngine();
    AddBuiltInScenes(engine.GetSceneManager());
    if (engine.GetSceneManager().LoadSceneAsync(scene) == nullptr) {
        std::fprintf(stderr, "kiln-host: no scene named '%s'\n", scene.c_str());
        return 2;
    }

    const int run = host.RunFrames(frames, framesPerSecond);
    const kiln::Time& time = engine.GetTime();
    std::printf("scene=%s frames=%d time=%.3f fixed_steps=%lld real_time=%.3f objects=%zu\n",
                engine.GetSceneManager().GetActiveScene().name.c_str(), run, time.GetTimeAsDouble(),
                static_cast<long long>(time.GetFixedStepCount()), time.GetRealtimeSinceStartupAsDouble(),
                engine.GetObjectCount());
    engine.Quit();
    return 0;
}
