/*
 * Records an operation's status, error and progress before raising Completed, so handlers see the
 * final result.
 */
#include "engine/AsyncOperation.h"

namespace kiln {

void AsyncOperation::Finish(Status status, std::string error) {
    if (IsDone() || status == Status::InProgress) return;
    m_status = status;
    m_error = std::move(error);
    m_progress = 1.0f;
    Completed.Invoke(*this);
}

}  // namespace kiln
