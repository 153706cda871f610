/*
 * Hands actions from other threads to the main thread through a locked vector, which is swapped
 * out and run as one batch per frame. Posters reach the executor through a shared link that
 * outlives it. Where both locks are held, the link's is taken before the queue's.
 */
#include "app/MainThreadExecutor.h"

#include <exception>
#include <string>
#include <utility>

#include "base/Exceptions.h"
#include "engine/Log.h"

namespace pitlune {

MainThreadExecutor::~MainThreadExecutor() {
    // Waits for a Poster in the middle of an append, so the queue is not destroyed under it.
    std::lock_guard lock(m_link->lock);
    m_link->executor = nullptr;
}

bool MainThreadExecutor::Poster::Append(Action action) const {
    if (!m_link) return false;
    std::lock_guard lock(m_link->lock);
    if (m_link->executor == nullptr) return false;
    // The link's lock stays held during this call, which keeps the executor alive. An empty action
    // throws here too.
    m_link->executor->Append(std::move(action));
    return true;
}

void MainThreadExecutor::Append(Action action) {
    if (!action) {
        throw base::ArgumentNullException("action");
    }
    std::lock_guard lock(m_lock);
    m_executeOnMainThread.push_back(std::move(action));
    m_queued.store(m_executeOnMainThread.size(), std::memory_order_release);
}

kiln::Task MainThreadExecutor::Run() {
    while (true) {
        co_await kiln::WaitForEndOfFrame();
        RunQueued();
    }
}

void MainThreadExecutor::RunQueued() {
    // The count check keeps an idle frame free of locking and allocation.
    if (QueuedCount() == 0) {
        return;
    }
    // Actions run with the lock released: one that appends would otherwise lock the same
    // non-recursive mutex again.
    std::vector<Action> batch;
    {
        std::lock_guard lock(m_lock);
        batch.swap(m_executeOnMainThread);
        m_queued.store(0, std::memory_order_release);
    }
    RunBatch(batch, "A main-thread action");
}

void MainThreadExecutor::RunBatch(std::vector<Action>& batch, const char* what) {
    for (Action& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            kiln::Debug::LogException(e);
        } catch (...) {
            kiln::Debug::LogError(std::string(what) + " failed with an exception of an unknown kind.");
        }
    }
}

}  // namespace pitlune
