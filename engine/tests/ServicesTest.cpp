/*
 * Checks the engine's smaller services: stored preferences, input state, the log and the
 * application object. Preferences are checked by opening a second object on the same file, so what
 * it reads must have gone through the disk. Input and log tests compare the state before and after
 * a frame, since running a frame is what ages key edges and touches and delivers messages written
 * by other threads. The application test reads back what was requested and shows that no frame
 * runs after quitting.
 */
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace kiln::test {
namespace {

using ::testing::ElementsAre;

TEST(Prefs, ValuesSurviveARestartThroughTheFile) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder. The removal that follows clears what an earlier run with the same id may
    // have left.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kiln-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "prefs.json";
    {
        // The inner scope ends the first log and preferences before the second pair is created, so
        // the values below can't come from shared memory.
        EngineLog log;
        PlayerPrefs prefs(file, log);
        prefs.SetInt("IsFirstBoot", 1);
        prefs.SetFloat("Volume", 0.75f);
        // The quotes and the line break must be escaped in the JSON file and restored unchanged on
        // reading.
        prefs.SetString("BootScreenConfigName", "Winter \"special\"\n");
        prefs.SetString("Replaced", "text");
        prefs.SetInt("Replaced", 5);  // a key holds one value of one type
        prefs.Save();
    }
    EngineLog log;
    PlayerPrefs prefs(file, log);
    EXPECT_EQ(prefs.GetInt("IsFirstBoot"), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Volume"), 0.75f);
    EXPECT_EQ(prefs.GetString("BootScreenConfigName"), "Winter \"special\"\n");
    EXPECT_EQ(prefs.GetInt("Replaced"), 5);
    EXPECT_EQ(prefs.GetString("Replaced", "none"), "none");  // another type reads as the default
    EXPECT_EQ(prefs.GetInt("Missing", -3), -3);

    prefs.DeleteKey("Volume");
    EXPECT_FALSE(prefs.HasKey("Volume"));
    prefs.DeleteAll();
    prefs.Save();
    // Reads the file again with a fresh object, since asking `prefs` itself would only show that
    // its memory was cleared.
    EXPECT_FALSE(PlayerPrefs(file, log).HasKey("IsFirstBoot"));
    std::filesystem::remove_all(folder);
}

TEST(Prefs, AnUnreadableFileStartsEmptyWithAWarningAndPausingSaves) {
    testing::TestWorld world;
    const std::filesystem::path file = world.GetEngine().GetPrefs().GetFile();
    world.GetEngine().GetPrefs().SetInt("Launches", 3);
    // Nothing calls `Save` here; pausing the engine has to write the file, which the next two
    // checks confirm.
    world.GetEngine().SetPaused(true);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(PlayerPrefs(file, world.GetEngine().GetLog()).GetInt("Launches"), 3);

    // Leaves an array and an object unclosed, so the file isn't valid JSON. The temporary stream
    // closes at the end of the statement, which puts the text in the file before it is read again.
    std::ofstream(file, std::ios::trunc) << "{\"Ints\": [";
    world.ClearMessages();
    PlayerPrefs broken(file, world.GetEngine().GetLog());
    EXPECT_FALSE(broken.HasKey("Launches"));
    EXPECT_EQ(world.CountMessages(LogType::Warning), 1u);
}

TEST(Input, KeyEdgesLastOneFrameAndHeldKeysUntilReleased) {
    testing::TestWorld world;
    Input& input = world.GetEngine().GetInput();
    std::vector<std::string> seen;
    // Writes down the three key states as one string, so an edge and the held state can be
    // compared together at one moment.
    const auto sample = [&] {
        seen.push_back(std::string(input.GetKeyDown(KeyCode::Escape) ? "down " : "") +
                       (input.GetKey(KeyCode::Escape) ? "held " : "") + (input.GetKeyUp(KeyCode::Escape) ? "up" : ""));
    };
    input.PressKey(KeyCode::Escape);
    sample();
    world.RunFrame();
    sample();
    input.ReleaseKey(KeyCode::Escape);
    sample();
    world.RunFrame();
    sample();
    // The press shows as an edge and as held at once; after a frame only the held state is left.
    // The release shows its edge without held, and one frame later nothing remains.
    EXPECT_THAT(seen, ElementsAre("down held ", "held ", "up", ""));

    input.SetTouches({Touch{1, {10, 20}, {1, 1}, TouchPhase::Began, 1}, Touch{2, {5, 5}, {}, TouchPhase::Ended, 1}});
    EXPECT_EQ(input.GetTouchCount(), 2);
    // The frame drops the touch that had ended and turns the one that had begun into a stationary
    // touch at the same position, so index 1 is out of range afterwards.
    world.RunFrame();
    ASSERT_EQ(input.GetTouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{10, 20}));
    EXPECT_THROW(input.GetTouch(1), base::ArgumentOutOfRangeException);
    EXPECT_THROW(input.GetMouseButton(3), base::ArgumentOutOfRangeException);
}

TEST(Log, MessagesFromOtherThreadsArriveOnTheMainThreadNextFrame) {
    testing::TestWorld world;
    EngineLog& log = world.GetEngine().GetLog();
    std::thread::id handlerThread;
    auto subscription = log.MessageReceived.Subscribe(
        [&handlerThread](const std::string&, const std::string&, LogType) { handlerThread = std::this_thread::get_id(); });
    std::thread worker([&log] {
        for (int i = 0; i < 3; ++i) log.Write(LogType::Warning, "worker " + std::to_string(i));
    });
    // Joining first means that all three messages have been written, so an empty list on the next
    // line shows that they are being held back and not that the worker was late.
    worker.join();
    EXPECT_TRUE(world.Messages().empty());

    world.RunFrame();
    ASSERT_EQ(world.Messages().size(), 3u);
    EXPECT_EQ(world.Messages()[0].message, "worker 0");
    EXPECT_EQ(world.Messages()[2].message, "worker 2");
    // The handler stored the id of the thread it ran on. It must be this thread and not the
    // worker, although the worker wrote the messages.
    EXPECT_EQ(handlerThread, std::this_thread::get_id());

    // Written on the main thread, so the message is there at once without another frame.
    Debug::LogError("through the current engine");
    EXPECT_EQ(world.Messages().back().type, LogType::Error);
    EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

TEST(Application, RequestsAreRecordedAndQuitEndsTheRun) {
    testing::TestWorld world;
    Application& application = world.GetEngine().GetApplication();
    EXPECT_TRUE(std::filesystem::is_directory(application.GetPersistentDataPath()));
    EXPECT_EQ(application.GetVersion(), "12.00");
    EXPECT_EQ(application.GetPlatform(), RuntimePlatform::Android);
    EXPECT_TRUE(application.IsMobilePlatform());

    application.SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(application.GetInternetReachability(), NetworkReachability::NotReachable);
    application.OpenURL("https://example.org/terms");
    EXPECT_THAT(application.GetOpenedUrls(), ElementsAre("https://example.org/terms"));

    world.RunFrames(2);
    application.Quit();
    // `RunFrames` returns how many frames ran. After `Quit` that is 0 of the 5 asked for, and the
    // frame count stays at 2.
    EXPECT_EQ(world.RunFrames(5), 0);
    EXPECT_EQ(world.GetEngine().GetTime().GetFrameCount(), 2);
}

}  // namespace
}  // namespace kiln::test
