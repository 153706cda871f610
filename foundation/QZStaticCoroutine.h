#pragma once
// The process-wide task runner: a component on a scene object "StaticCoroutine" that survives
// scene loads, so that plain objects, which cannot own tasks, can start and stop them. Made on
// first use on the current engine, and made again after it was destroyed. Main thread only.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"

namespace pitlune {

class QZStaticCoroutine : public kiln::Component {
public:
    static constexpr const char* kObjectName = "StaticCoroutine";

    // The runner: the one held while it lives, else one found in the loaded scenes, else a new one.
    static QZStaticCoroutine& Get();
    // Starts the task on the runner (making the runner when needed) and runs its first step now.
    static kiln::Coroutine Start(kiln::Task routine);
    // Stops one task of the runner; does nothing, and makes no runner, when there is none.
    static void Stop(kiln::Coroutine routine);
    // Stops every task of the runner at once, when there is one; a task that calls this from
    // inside itself ends at its next wait.
    static void ImmediatelyStopAllCoroutines();
    // The runner when one is held and alive; never makes or looks for one.
    static QZStaticCoroutine* Existing();

    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    static kiln::Ref<QZStaticCoroutine>& Instance();
};

}  // namespace pitlune
