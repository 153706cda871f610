// kiln-host: runs the headless engine for a number of frames, on a virtual clock (the default,
// exactly repeatable) or in real time, and prints what the run did.
//
//     kiln-host --scene Heartbeat --frames 300 --fps 30
//     kiln-host --realtime --fps 60 --frames 120
//     kiln-host --scene UISample --screen 1280x720 --frames 2 --png sample.png
//     kiln-host --scene UISample --frames 90 --png-every 30 --png-dir frames
//     kiln-host --scene CampaignsTest --realtime --frames 300 --campaign-ids c1,c2
//               --campaigns-origin https://127.0.0.1:8443 --campaigns-credential user:key --campaigns-ca ca.pem

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Png.h"
#include "engine/ui/SampleScene.h"
#include "platform/data/marketing/CampaignsTestScenes.h"
#include "platform/data/marketing/MarketingRest.h"
#include "platform/data/marketing/SuiteRemoteConfig.h"
#include "app/content/RestService.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace {

// The built-in scene: one object whose component logs once a second of game time and counts
// the fixed steps, so a run shows the frame loop and the clocks at work.
class Heartbeat : public kiln::Component {
public:
    void FixedUpdate() override { ++m_fixedSteps; }
    // The task holds a reference to this component and no copy, so the component must outlive the
    // task.
    kiln::Task StartTask() override { return Beat(*this); }
    int FixedSteps() const { return m_fixedSteps; }
    int Beats() const { return m_beats; }

private:
    // The loop has no end of its own; it goes on for as long as the task is resumed. With the
    // default 300 frames at 30 a second, ten seconds of game time pass, so about ten beats are
    // logged.
    static kiln::Task Beat(Heartbeat& self) {
        while (true) {
            // The wait comes before the count, so the first beat falls one second after the start
            // and not on the first frame.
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

// The scenes AddBuiltInScenes puts in the build list, for --help.
constexpr const char* k_builtInSceneNames =
    "Heartbeat (logs once a second), UISample (the UI sample screen), CampaignsTest and CampaignsUserProperties "
    "(the campaigns client's test scenes, with the --campaigns options)";

// The campaigns test scenes' client: the campaigns service at `origin` over TLS trusting `caFile`
// (the system's store when empty), the campaign ids as the remote configuration would give them.
// Without an origin the scenes run with no client (their buttons log the failure).
struct CampaignsOptions {
    // The command line sets the first four; advertisingId keeps its default.
    std::string origin, credential, caFile, ids, advertisingId = "kiln-host";
    // Not an option of its own: main derives it from --data, and must do so before the scenes are
    // added.
    std::string dataFolder;
};

// Has no behaviour. An instance serves as the caller component that the campaigns client's
// requests are made under.
class CampaignsRequests : public kiln::Component {};

// Fills the parts that need no service first, so they are there with or without an origin. Only
// with an origin does it install the HTTP transport and set makeClient, which builds the client
// later, when it is called with an engine.
std::shared_ptr<pitlune::marketing::CampaignsTestSetup> CampaignsSetup(const CampaignsOptions& options) {
    using namespace pitlune::marketing;
    auto setup = std::make_shared<CampaignsTestSetup>();
    setup->advertisingId = options.advertisingId;
    setup->platformName = "kiln-host";
    // User properties and opened links are only logged, so a headless run shows them without
    // acting on them.
    setup->setUserProperty = [](const std::string& name, const std::string& value) {
        kiln::Debug::Log("user property " + name + " = " + value);
    };
    setup->actions.openUrl = [](const std::string& url) { kiln::Debug::Log("open " + url); };
    if (options.origin.empty()) return setup;
    ScriptedSuiteRemoteConfig::Values values;
    // Splits the ids at the commas and numbers them from 0: "c1,c2" gives QPCampaign_0 = c1 and
    // QPCampaign_1 = c2. An empty string gives no values, a trailing comma adds nothing, and
    // "c1,,c2" gives number 1 an empty value. Spaces are kept.
    std::string rest = options.ids;
    for (int n = 0; !rest.empty(); ++n) {
        const auto comma = rest.find(',');
        // Without a further comma, find gives npos and substr takes all that is left, so the last
        // id needs no case of its own.
        values.emplace_back("QPCampaign_" + std::to_string(n), rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    auto remote = std::make_shared<ScriptedSuiteRemoteConfig>(std::move(values));
    // The transport is set on RestService itself and not on one client, so it outlasts this
    // function; main takes it away again at the end.
    pitlune::RestService::SetTransport(
        std::make_shared<pitlune::platform::HttpTransport>(pitlune::platform::HttpTransportSettings{options.caFile}));
    // Captures options and remote by value because the function runs after CampaignsSetup has
    // returned.
    setup->makeClient = [options, remote](kiln::Engine& engine) -> std::unique_ptr<QuarnCampaigns> {
        kiln::GameObject& kept = engine.CreateGameObject("CampaignsRequests");
        // The request lambdas below hold the bare caller pointer. Keeping its object across scene
        // loads keeps that pointer valid when the scene that made the client goes away.
        engine.DontDestroyOnLoad(&kept);
        kiln::Component* caller = &kept.AddComponent<CampaignsRequests>();
        QuarnCampaignsServices s;
        remote->Install(s);
        s.post = MakeRestPost([caller] { return caller; });
        s.imageDownload = MakeRestImageDownload([caller] { return caller; });
        // Unscaled time, so a changed time scale does not stretch or shrink the client's
        // intervals. The engine is held by reference and must outlive the client.
        s.now = [&engine] { return engine.GetTime().GetUnscaledTimeAsDouble(); };
        s.log = [](int level, const std::string& line) {
            // Lines below warning level are dropped.
            if (level >= k_logWarning) kiln::Debug::LogWarning(line);
        };
        return std::make_unique<QuarnCampaigns>(QZQuarnCampaignsSettings(options.origin, options.credential),
                                                options.dataFolder, s);
    };
    return setup;
}

// Registers the scenes without building them; each lambda runs when its scene is loaded. The names
// here and in k_builtInSceneNames must be kept in step by hand. CampaignsSetup runs whichever
// scene is chosen, so giving an origin installs the transport in any case.
void AddBuiltInScenes(kiln::SceneManager& scenes, const CampaignsOptions& campaigns) {
    scenes.AddToBuild("Heartbeat", [](kiln::Engine& engine) {
        engine.CreateGameObject("Heartbeat").AddComponent<Heartbeat>();
    });
    scenes.AddToBuild("UISample", [](kiln::Engine& engine) { kiln::BuildUiSampleScene(engine); });
    pitlune::marketing::AddCampaignsTestScenes(scenes, CampaignsSetup(campaigns));
}

// "WxH" with both from 1 to 16384.
std::optional<std::pair<int, int>> ParseScreen(const std::string& text) {
    int width = 0, height = 0;
    char x = 0;
    char rest = 0;
    // The fourth conversion is there to catch trailing text: "1280x720" converts three items and
    // passes, "1280x720p" converts four and "1280" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return std::nullopt;
    return std::make_pair(width, height);
}

// Prints the error itself, so the callers only have to return the exit code.
bool WriteCapture(kiln::HeadlessHost& host, const std::filesystem::path& file) {
    std::string error;
    if (!kiln::WritePng(host.Capture(), file, &error)) {
        std::fprintf(stderr, "kiln-host: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A frame rate whose frame period the clocks can hold in nanoseconds: NaN, infinities and
// rates far outside any use are refused before a frame runs.
CLI::Validator FrameRate() {
    // A CLI11 validator answers with an empty string to accept and with the error text to refuse.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double rate = 0.0;
            // The finiteness test is needed for NaN, for which both range comparisons are false.
            // The conversion comes first, so rate is not judged when the text is no number.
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
    app.add_option("--scene", scene, "Scene to load from the build list: " + std::string(k_builtInSceneNames))
        ->capture_default_str();
    app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber)->capture_default_str();
    app.add_option("--fps", framesPerSecond, "Frame rate, 1e-6 to 1e6 frames a second")
        ->check(FrameRate())
        ->capture_default_str();
    app.add_flag("--realtime", realTime, "Pace frames on the real clock instead of a virtual one");
    app.add_flag("--quiet", quiet, "Do not print engine log messages");
    app.add_option("--data", dataRoot, "Folder for persistent data and preferences")->capture_default_str();
    std::string screen = "1920x1080";
    std::string pngFile;
    int pngEvery = 0;
    std::string pngDir;
    CampaignsOptions campaigns;
    app.add_option("--campaigns-origin", campaigns.origin, "The campaigns service for the campaigns scenes, https://host:port");
    app.add_option("--campaigns-credential", campaigns.credential, "The campaigns service's Basic credential, user:key");
    app.add_option("--campaigns-ca", campaigns.caFile, "A CA file to trust for the campaigns service");
    app.add_option("--campaign-ids", campaigns.ids, "Campaign ids, comma separated, as the remote configuration gives them");
    app.add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
    app.add_option("--png", pngFile, "Write a picture of the screen after the last frame to this PNG file");
    // The two picture options need each other; giving only one of them is a parse error, so a
    // positive pngEvery below implies a folder.
    auto* every = app.add_option("--png-every", pngEvery, "Write a picture every N frames (with --png-dir)")
                      ->check(CLI::PositiveNumber);
    app.add_option("--png-dir", pngDir, "Folder for the pictures of --png-every (frame-000030.png, ...)")->needs(every);
    every->needs("--png-dir");
    CLI11_PARSE(app, argc, argv);
    // Checked after parsing but before the engine is made, so a bad size ends with code 2 and no
    // frame run.
    const auto screenSize = ParseScreen(screen);
    if (!screenSize) {
        std::fprintf(stderr, "kiln-host: --screen takes WxH with sides from 1 to 16384, not '%s'\n", screen.c_str());
        return 2;
    }
    if (!pngDir.empty()) {
        // The error_code form reports a failure without throwing, which matters because main has
        // no try block. A folder that already exists is no error.
        std::error_code made;
        std::filesystem::create_directories(pngDir, made);
        if (made) {
            std::fprintf(stderr, "kiln-host: cannot make the folder %s: %s\n", pngDir.c_str(), made.message().c_str());
            return 2;
        }
    }

    kiln::EngineConfig config;
    config.application.persistentDataPath = (std::filesystem::path(dataRoot) / "persistent").string();
    config.application.streamingAssetsPath = (std::filesystem::path(dataRoot) / "streaming").string();
    config.prefsFile = std::filesystem::path(dataRoot) / "engine-prefs.json";
    config.echoLog = !quiet;
    kiln::HeadlessHost host(std::move(config), realTime ? kiln::ClockMode::Real : kiln::ClockMode::Virtual);
    kiln::Engine& engine = host.GetEngine();
    host.SetScreenSize(screenSize->first, screenSize->second);
    // Must come before AddBuiltInScenes, because the client factory made there copies the options.
    campaigns.dataFolder = (std::filesystem::path(dataRoot) / "campaigns").string();
    AddBuiltInScenes(engine.GetSceneManager(), campaigns);
    // A null result is taken to mean that the name is not in the build list.
    if (engine.GetSceneManager().LoadSceneAsync(scene) == nullptr) {
        std::fprintf(stderr, "kiln-host: no scene named '%s'\n", scene.c_str());
        return 2;
    }

    int run = 0;
    // Runs in steps that end where a picture is due. With --frames 100 --png-every 30 the steps
    // are 30, 30, 30 and 10: pictures follow frames 30, 60 and 90, and the last 10 frames run
    // without one.
    if (pngEvery > 0) {
        while (run < frames) {
            const int step = host.RunFrames(std::min(pngEvery, frames - run), framesPerSecond);
            run += step;
            // A step that ran no frame would leave run unchanged and the loop endless.
            if (step == 0) break;
            if (run % pngEvery != 0) continue;
            char name[32];
            // Zero padding makes the names sort in frame order: frame 30 becomes frame-000030.png.
            std::snprintf(name, sizeof name, "frame-%06d.png", run);
            if (!WriteCapture(host, std::filesystem::path(pngDir) / name)) return 1;
        }
    } else {
        run = host.RunFrames(frames, framesPerSecond);
    }
    // Independent of --png-every, so both can be used in one run; with --frames 0 it shows the
    // screen before any frame.
    if (!pngFile.empty() && !WriteCapture(host, pngFile)) return 1;
    const kiln::Time& time = engine.GetTime();
    std::printf("scene=%s frames=%d time=%.3f fixed_steps=%lld real_time=%.3f objects=%zu\n",
                engine.GetSceneManager().GetActiveScene().name.c_str(), run, time.GetTimeAsDouble(),
                static_cast<long long>(time.GetFixedStepCount()), time.GetRealtimeSinceStartupAsDouble(),
                engine.GetObjectCount());
    // The engine quits while the transport is still in place; only then is the transport dropped,
    // before main returns.
    engine.Quit();
    pitlune::RestService::SetTransport(nullptr);
    return 0;
}
