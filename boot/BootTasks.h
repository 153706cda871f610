#pragma once
// The boot's bounded waits: a condition tested once per frame, or another task run to its end,
// each given up after a limit of scaled seconds. `held` tells which way the wait ended.

#include "engine/Component.h"
#include "engine/Task.h"
#include "foundation/CoroutineUtils.h"

#include <functional>
#include <memory>

namespace pitlune::boot {

// Runs the task to its end and notes that it ended.
inline kiln::Task RunFlagged(kiln::Task task, std::shared_ptr<bool> done) {
    co_await task;
    *done = true;
}

// At once when the condition holds; else frame by frame up to the limit.
inline kiln::Task WaitLimited(std::function<bool()> condition, float limitSeconds, std::shared_ptr<bool> held) {
    if (!condition()) {
        WaitUntilOrTimeout wait(condition, limitSeconds);
        co_await wait;
    }
    *held = condition();
}

// Runs the task on the owner; stops it when it has not ended within the limit.
inline kiln::Task RunLimited(kiln::Component& owner, kiln::Task task, float limitSeconds, std::shared_ptr<bool> held) {
    auto done = std::make_shared<bool>(false);
    kiln::Coroutine running = owner.StartCoroutine(RunFlagged(std::move(task), done));
    if (!*done) {
        std::function<bool()> ended = [done] { return *done; };
        WaitUntilOrTimeout wait(ended, limitSeconds);
        co_await wait;
    }
    if (!*done) owner.StopCoroutine(running);
    *held = *done;
}

}  // namespace pitlune::boot
