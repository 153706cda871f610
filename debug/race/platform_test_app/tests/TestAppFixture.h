#pragma once
// An in-process run of the test app for the tests: its log lines kept, scripts run by text.

#include "debug/race/platform_test_app/TestAppRun.h"

#include "engine/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace QuarnPlatform::testing {

class AppRun {
public:
    explicit AppRun(PlatformScript script = {}) {
        RunOptions options;
        options.dataFolder = std::filesystem::path(PITLUNE_SOURCE_DIR) / "data";
        options.platform = std::move(script);
        options.settleFrames = 2;
        app = std::make_unique<TestAppRun>(std::move(options), [this](const std::string& line) { lines.push_back(line); });
    }

    // Runs the script's steps; false (with the failure added) when one fails.
    void Do(const std::string& script) {
        const ScriptReadResult read = ReadTestScript(script);
        ASSERT_FALSE(read.error) << *read.error;
        for (const ScriptStep& step : read.steps) {
            std::string error;
            ASSERT_TRUE(app->Step(step, error)) << "line " << step.line << ": " << error;
        }
    }
    void Boot() { Do("press Boot/Start\nwait 0.5"); }

    int Count(const std::string& text) const {
        int count = 0;
        for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    template <typename T>
    T* Get(const std::string& path) {
        kiln::GameObject* object = app->Find(path);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    std::vector<std::string> lines;
    std::unique_ptr<TestAppRun> app;
};

inline const std::string k_screen = "QuarnPlatform/Viewport/";

}  // namespace QuarnPlatform::testing
