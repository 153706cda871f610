/*
 * Runs a push-token request as a small state machine: idle, permission, token, then idle again.
 * Start begins it and Update, called with the current time, moves it on when the pending task ends
 * or its time limit passes. A stage that ends calls Update itself, so tasks that are already
 * finished are handled within one call.
 */
#include "debug/meta/PushTokenRequest.h"

#include <fmt/format.h>

namespace pitlune {

const char* PushTaskStatusName(PushMessagingTask::Status status) {
    switch (status) {
        case PushMessagingTask::Status::RanToCompletion: return "RanToCompletion";
        case PushMessagingTask::Status::Faulted: return "Faulted";
        default: return "Running";
    }
}

void PushTokenRequest::Start(double now) {
    // A start while a request is running is ignored, so the task in progress and its clock are
    // kept.
    if (m_stage != Stage::Idle) return;
    m_stage = Stage::Permission;
    m_startedAt = now;
    m_task = m_messaging.RequestPermission();
    Update(now);
}

void PushTokenRequest::Update(double now) {
    if (m_stage == Stage::Idle) return;
    // A null task counts as done, so the stage ends at once and reports it as faulted with the
    // text "no task".
    const bool done = !m_task || m_task->status != PushMessagingTask::Status::Running;
    if (!done && now - m_startedAt < k_limitSeconds) return;
    if (m_stage == Stage::Permission) {
        FinishPermission(now);
    } else {
        FinishToken();
    }
}

void PushTokenRequest::FinishPermission(double now) {
    const auto status = m_task ? m_task->status : PushMessagingTask::Status::Faulted;
    if (status == PushMessagingTask::Status::Faulted) {
        if (m_services.logError)
            m_services.logError(fmt::format("Failed to obtain permission from firebase messaging due to an unknown exception {0}.",
                                            m_task ? m_task->error : "no task"));
    } else if (m_services.log) {
        m_services.log(fmt::format("Successfully completed request permission task from firebase messaging with status {0}.",
                                   PushTaskStatusName(status)));
    }
    // The token is asked for whatever the permission gave, a fault included. The clock restarts,
    // so each stage has the full limit to itself.
    m_stage = Stage::Token;
    m_startedAt = now;
    m_task = m_messaging.GetToken();
    // This nesting ends by itself: the stage is now Token, which can only finish into Idle.
    Update(now);
}

void PushTokenRequest::FinishToken() {
    const auto status = m_task ? m_task->status : PushMessagingTask::Status::Faulted;
    if (status == PushMessagingTask::Status::Faulted) {
        if (m_services.logError)
            m_services.logError(fmt::format("Failed to obtain token from firebase messaging due to an unknown exception {0}.",
                                            m_task ? m_task->error : "no task"));
    } else if (status == PushMessagingTask::Status::RanToCompletion) {
        // A null task was mapped to Faulted above, so m_task is set in this branch.
        if (m_services.storeToken) m_services.storeToken(m_task->result);
        if (m_services.log)
            m_services.log(fmt::format("Successfully completed get token task from firebase messaging with status {0}.",
                                       PushTaskStatusName(status)));
    } else if (m_services.log) {
        // Unfinished at its limit: the result is not read.
        m_services.log(fmt::format("Successfully completed get token task from firebase messaging with status {0}.",
                                   PushTaskStatusName(status)));
    }
    // Dropping the task and returning to Idle on every outcome lets Start run again.
    m_task.reset();
    m_stage = Stage::Idle;
}

}  // namespace pitlune
