#pragma once
// A locked queue of actions that any thread appends to and the main thread runs once per
// frame, after the frame has been rendered (the end-of-frame phase). Actions run in the order
// they were appended, so each thread's actions keep their order. The platform core owns one
// and runs its task for its whole life.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Task.h"

namespace pitlune {

class MainThreadExecutor {
public:
    using Action = std::function<void()>;

    // A handle a worker thread keeps to hand its result back: it appends while the executor
    // lives and drops the action once the executor is gone (Append then answers false), so a
    // worker that outlives the platform core never touches freed memory.
    class Poster {
    public:
        Poster() = default;
        bool Append(Action action) const;
        explicit operator bool() const { return m_link != nullptr; }

    private:
        friend class MainThreadExecutor;
        struct Link {
            std::mutex lock;
            MainThreadExecutor* executor = nullptr;
        };
        explicit Poster(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
        std::shared_ptr<Link> m_link;
    };

    MainThreadExecutor() : m_link(std::make_shared<Poster::Link>()) { m_link->executor = this; }
    ~MainThreadExecutor();
    MainThreadExecutor(const MainThreadExecutor&) = delete;
    MainThreadExecutor& operator=(const MainThreadExecutor&) = delete;

    // Any thread; returns at once. An empty action fails with ArgumentNullException here,
    // where the caller can see it, rather than at the end of some later frame.
    void Append(Action action);
    Poster GetPoster() const { return Poster(m_link); }

    // The executor task (main thread): at the end of every frame runs what was queued before
    // the batch was taken. Actions queued meanwhile, by the actions themselves too, wait for the
    // next frame. An action that throws is written to the engine log and the batch goes on.
    // The executor must outlive the task (its owner stops the task when it dies).
    kiln::Task Run();

    // Runs one batch now: what Run does at the end of each frame.
    void RunQueued();

    // Runs the actions in order; one that throws is written to the engine log (with `what` in
    // the line for an exception of an unknown kind) and the rest still run. The executor's
    // batches and others that hand worker results to the main thread run this way.
    static void RunBatch(std::vector<Action>& batch, const char* what);

    // Actions waiting; read without the lock, so only a hint while other threads append.
    std::size_t QueuedCount() const { return m_queued.load(std::memory_order_acquire); }

private:
    std::mutex m_lock;
    std::vector<Action> m_executeOnMainThread;
    std::atomic<std::size_t> m_queued{0};
    std::shared_ptr<Poster::Link> m_link;
};

}  // namespace pitlune
