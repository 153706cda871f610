#pragma once
// One run of the test app on the headless engine and a virtual clock: the scripted device,
// the platform, the two scenes, and a script's steps delivered as pointer and key input
// through the engine's event system. Every engine log line goes to the output as
// "[<type>] <message>".

#include "debug/race/platform_test_app/ScriptedPlatform.h"
#include "debug/race/platform_test_app/TestPlatform.h"
#include "debug/race/platform_test_app/TestScript.h"

#include "app/core/DevicePlatform.h"
#include "engine/HeadlessHost.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QuarnPlatform {

struct RunOptions {
    std::filesystem::path dataFolder;  // holds platform/ (the descriptors' files)
    PlatformScript platform;
    double framesPerSecond = 30.0;
    int settleFrames = 15;  // run after the last step, so late answers still arrive
};

class TestAppRun {
public:
    using Output = std::function<void(const std::string& line)>;
    TestAppRun(RunOptions options, Output output);
    ~TestAppRun();

    // 0 when every step ran, 1 when a step named a control that is not there (the message says
    // which). Stops at the first failing step.
    int Run(const std::vector<ScriptStep>& steps);
    // One step; the error is set when it fails.
    bool Step(const ScriptStep& step, std::string& error);
    void RunFrames(int frames);

    kiln::Engine& Engine() { return m_host->GetEngine(); }
    TestPlatform& Platform() { return *m_platform; }
    // The active object at the path, from a root object of the loaded scenes; null if none.
    kiln::GameObject* Find(const std::string& path);

private:
    bool Click(kiln::GameObject& control, std::string& error);
    RunOptions m_options;
    Output m_output;
    std::shared_ptr<pitlune::core::ScriptedPhoneProfile> m_phone;
    std::unique_ptr<kiln::HeadlessHost> m_host;
    std::unique_ptr<TestPlatform> m_platform;
    base::EventHandle m_logWatch;
};

// The program: parses the command line, reads the files and runs (what main returns).
int RunTestAppMain(int argc, char** argv);

}  // namespace QuarnPlatform
