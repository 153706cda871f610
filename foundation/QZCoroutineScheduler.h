#pragma once
// The task scheduler over the process-wide runner QZStaticCoroutine.

#include "foundation/ICoroutineScheduler.h"

namespace pitlune {

class QZCoroutineScheduler final : public ICoroutineScheduler {
public:
    kiln::Coroutine Start(kiln::Task routine) override;
    // Does nothing when the runner does not exist.
    void Stop(kiln::Coroutine routine) override;
};

}  // namespace pitlune
