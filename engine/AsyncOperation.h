#pragma once
// A piece of work that finishes on a later frame (a scene or resource load). Tasks wait for
// one with `co_await operation;`; other code polls IsDone or subscribes to Completed.

#include "base/Event.h"

#include <memory>
#include <string>

namespace kiln {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    enum class Status { InProgress, Succeeded, Failed };

    virtual ~AsyncOperation() = default;

    bool IsDone() const { return m_status != Status::InProgress; }
    bool Failed() const { return m_status == Status::Failed; }
    Status GetStatus() const { return m_status; }
    // 0 while waiting, 1 once done; values between while the work is spread over frames.
    float GetProgress() const { return m_progress; }
    // Why the operation failed; empty otherwise.
    const std::string& GetError() const { return m_error; }

    // Raised once, on the main thread, when the operation is done (success or failure).
    base::Event<AsyncOperation&> Completed;

protected:
    void SetProgress(float progress) { m_progress = progress; }
    // Ends the operation; the first call wins.
    void Finish(Status status, std::string error = {});

private:
    Status m_status = Status::InProgress;
    float m_progress = 0.0f;
    std::string m_error;
};

}  // namespace kiln
