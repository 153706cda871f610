#pragma once
// File work of the platform core, run on its worker thread and completed on the main thread
// through the core's executor: a task awaits the operation (`co_await work;`) and reads the
// result once it is done. When the executor is gone before the work ends, the operation never
// completes (nothing is left to wait for it).

#include <memory>
#include <utility>

#include "app/MainThreadExecutor.h"
#include "engine/AsyncOperation.h"
#include "engine/content/WorkerThread.h"

namespace pitlune::core {

template <typename T>
class FileWork final : public kiln::AsyncOperation {
public:
    const T& Result() const { return m_result; }
    void Complete(T result) {
        m_result = std::move(result);
        Finish(Status::Succeeded);
    }

private:
    T m_result{};
};

// The worker the core's file work runs on (one for the process, in posting order).
kiln::content::WorkerThread& CoreFileWorker();

// Runs `work` (a callable giving a T; it must capture values only) on the worker.
template <typename T, typename Work>
std::shared_ptr<FileWork<T>> RunFileWork(MainThreadExecutor::Poster poster, Work work) {
    auto operation = std::make_shared<FileWork<T>>();
    CoreFileWorker().Post([operation, poster = std::move(poster), work = std::move(work)]() mutable {
        T result = work();
        poster.Append([operation, result = std::move(result)]() mutable { operation->Complete(std::move(result)); });
    });
    return operation;
}

}  // namespace pitlune::core
