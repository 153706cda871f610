#pragma once
// Starts and stops resumable tasks for objects that do not own a task runner; injected so that
// tests can drive the tasks themselves.

#include "engine/Task.h"

namespace pitlune {

class ICoroutineScheduler {
public:
    virtual ~ICoroutineScheduler() = default;
    virtual kiln::Coroutine Start(kiln::Task routine) = 0;
    virtual void Stop(kiln::Coroutine routine) = 0;
};

}  // namespace pitlune
