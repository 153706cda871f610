/*
 * Passes both calls straight to the static functions of QZStaticCoroutine and holds no state, so
 * schedulers are interchangeable.
 */
#include "foundation/QZCoroutineScheduler.h"

#include <utility>

#include "foundation/QZStaticCoroutine.h"

namespace pitlune {

kiln::Coroutine QZCoroutineScheduler::Start(kiln::Task routine) { return QZStaticCoroutine::Start(std::move(routine)); }

void QZCoroutineScheduler::Stop(kiln::Coroutine routine) { QZStaticCoroutine::Stop(routine); }

}  // namespace pitlune
