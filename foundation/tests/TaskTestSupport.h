#pragma once
// An engine on a virtual clock with one component to run tasks on, for the tests of tasks and
// components of the event bus and the task runner.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/Engine.h"

namespace pitlune {

// Runs tasks, and lets a test act inside a frame's Update or LateUpdate.
class TaskHost : public kiln::Component {
public:
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};

class EngineTest : public testing::Test {
protected:
    EngineTest() : engine(Config(clock)) {
        kiln::Engine::SetCurrent(&engine);
        host = &engine.CreateGameObject("Host").AddComponent<TaskHost>();
    }
    ~EngineTest() override { kiln::Engine::SetCurrent(nullptr); }

    // One frame, after moving the clock by the frame's step.
    void Frame(double seconds = 0.1) {
        clock->Advance(seconds);
        engine.RunFrame();
    }
    int64_t FrameCount() const { return engine.GetTime().GetFrameCount(); }
    bool IsRunning(kiln::Coroutine task) const { return engine.GetTasks().IsRunning(task); }

    std::shared_ptr<kiln::VirtualTimeSource> clock = std::make_shared<kiln::VirtualTimeSource>();
    kiln::Engine engine;
    TaskHost* host = nullptr;

private:
    static kiln::EngineConfig Config(const std::shared_ptr<kiln::VirtualTimeSource>& source) {
        kiln::EngineConfig config;
        config.timeSource = source;
        return config;
    }
};

}  // namespace pitlune
