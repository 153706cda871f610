/*
 * Ties a headless engine to a fresh temporary folder and a log subscription that last as long as
 * the fixture. The constructor makes the folder, builds a config whose writable paths lie in it,
 * starts the host, makes its engine current and then subscribes to the log. The destructor undoes
 * the last two steps itself and leaves the rest to member order. Scene loading and frame running
 * are passed straight on to the engine and its host.
 */
#pragma once
// A fixture for tests that need an engine: a headless host on a virtual clock, a private
// folder for persistent data and preferences (removed afterwards), the engine made current,
// and every log message kept for inspection.
//
//     kiln::testing::TestWorld world;
//     world.Scenes().AddToBuild("Main", [](kiln::Engine& engine) { ... });
//     world.LoadScene("Main");         // loaded by the first frame
//     world.RunFrames(10);             // at 30 frames per second unless told otherwise

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kiln::testing {

struct LoggedMessage {
    LogType type;
    std::string message;
    std::string stackTrace;
};

class TestWorld {
public:
    static constexpr double kDefaultFramesPerSecond = 30.0;

    // The frame counts and the resources folder go into the engine's config, while the clock mode
    // goes to the host directly.
    struct Options {
        std::filesystem::path resourcesFolder;
        ClockMode clock = ClockMode::Virtual;
        int resourceLoadFrames = 1;
        int sceneLoadFrames = 1;
    };

    TestWorld() : TestWorld(Options{}) {}
    explicit TestWorld(Options options) : m_folder(MakeFolder()), m_host(MakeConfig(options, m_folder), options.clock) {
        Engine::SetCurrent(&m_host.GetEngine());
        // The subscription starts once the host exists, so messages logged while it is being built
        // are not kept.
        m_subscription = m_host.GetEngine().GetLog().MessageReceived.Subscribe(
            [this](const std::string& message, const std::string& stackTrace, LogType type) {
                // The event passes the type last, but LoggedMessage holds it first.
                m_messages.push_back({type, message, stackTrace});
            });
    }
    ~TestWorld() {
        // The handler writes to m_messages, which is destroyed before the host. Unsubscribing
        // first keeps messages from the engine's shutdown out of a dead vector.
        m_subscription.Unsubscribe();
        // If another world has since made its engine current, that one is left in place.
        if (Engine::TryCurrent() == &m_host.GetEngine()) Engine::SetCurrent(nullptr);
    }
    // The log handler captures this, so the fixture has to stay at one address.
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& GetEngine() { return m_host.GetEngine(); }
    HeadlessHost& Host() { return m_host; }
    SceneManager& Scenes() { return GetEngine().GetSceneManager(); }
    VirtualTimeSource* Clock() { return m_host.GetClock(); }
    const std::filesystem::path& DataFolder() const { return m_folder.path; }

    void LoadScene(std::string_view name) { Scenes().LoadScene(name); }
    int RunFrames(int frames, double framesPerSecond = kDefaultFramesPerSecond) {
        return m_host.RunFrames(frames, framesPerSecond);
    }
    void RunFrame(double framesPerSecond = kDefaultFramesPerSecond) { m_host.RunFrames(1, framesPerSecond); }
    bool RunUntil(const std::function<bool()>& condition, int maxFrames,
                  double framesPerSecond = kDefaultFramesPerSecond) {
        return m_host.RunUntil(condition, maxFrames, framesPerSecond);
    }

    const std::vector<LoggedMessage>& Messages() const { return m_messages; }
    std::size_t CountMessages(LogType type) const {
        std::size_t count = 0;
        for (const LoggedMessage& entry : m_messages) count += entry.type == type ? 1 : 0;
        return count;
    }
    void ClearMessages() { m_messages.clear(); }

private:
    // Removes the folder last, after the engine (declared after it) has gone.
    struct TempFolder {
        explicit TempFolder(std::filesystem::path folder) : path(std::move(folder)) {}
        // A copy's destructor would delete the folder while the original still uses it. MakeFolder
        // can still return one by value, since the result is built in place.
        TempFolder(const TempFolder&) = delete;
        TempFolder& operator=(const TempFolder&) = delete;
        std::filesystem::path path;
        ~TempFolder() {
            std::error_code ignored;
            // The error code overload reports failure without throwing, which matters in a
            // destructor; a folder that cannot be removed is left behind.
            std::filesystem::remove_all(path, ignored);
        }
    };

    static TempFolder MakeFolder() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for worlds within one process: the first ends in -1, the next in -2.
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("kiln-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path);
        return TempFolder{path};
    }

    // Only names the paths below the folder; it does not create them.
    static EngineConfig MakeConfig(const Options& options, const TempFolder& folder) {
        EngineConfig config;
        config.application.persistentDataPath = (folder.path / "persistent").string();
        config.application.streamingAssetsPath = (folder.path / "streaming").string();
        config.prefsFile = folder.path / "prefs" / "engine-prefs.json";
        config.resourcesFolder = options.resourcesFolder;
        config.resourceLoadFrames = options.resourceLoadFrames;
        config.sceneLoadFrames = options.sceneLoadFrames;
        return config;
    }

    // Order matters: the host's config is made from the folder's path, so the folder comes first,
    // and it therefore outlives the engine that writes there.
    TempFolder m_folder;
    HeadlessHost m_host;
    std::vector<LoggedMessage> m_messages;
    base::EventHandle m_subscription;
};

}  // namespace kiln::testing
