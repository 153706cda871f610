/*
 * Implements how a queued record is set up, abandoned and, for the untyped kind, how its reply
 * text becomes a dictionary for the success callback.
 */
#include "backend/request/RestRecords.h"

#include "engine/Log.h"

namespace pitlune {

void RESTAPIRequestBase::Init(std::string url, HeaderMap headers, int32_t maxRetries) {
    Url = std::move(url);
    Headers = std::move(headers);
    MaxRetries = maxRetries;
    AttemptNumber = 1;
}

void RESTAPIRequestBase::AbandonRequest(bool shouldFailImmediately) {
    if (shouldFailImmediately && FailureCallback) {
        // A copy is called because the callback may clear this record's callbacks, and a
        // std::function must not be destroyed while it runs.
        auto callback = FailureCallback;
        callback(kAbandonedStatus, kAbandonedMessage);
    }
    LastStatusCode = kAbandonedStatus;
    WasAbandoned = true;
    // With FailureCallback gone, a second AbandonRequest(true) finds nothing to call, which keeps
    // the failure to a single report.
    ClearCallbacks();
}

RESTAPIRequest::RESTAPIRequest(std::string url, std::optional<std::string> jsonBody, HeaderMap headers,
                               SuccessFn success, FailureCallbackFn failure, int32_t maxRetries)
    : SuccessCallback(std::move(success)) {
    Init(std::move(url), std::move(headers), maxRetries);
    Payload = std::move(jsonBody);
    FailureCallback = std::move(failure);
}

void RESTAPIRequest::ClearCallbacks() {
    FailureCallback = nullptr;
    SuccessCallback = nullptr;
}

void RESTAPIRequest::OnSuccessCallback(const std::string& raw) {
    if (!SuccessCallback) return;
    auto callback = SuccessCallback;
    callback(DecodePayloadObject(raw));
}

// Unlike OnSuccessCallback, text that does not decode never reaches the callback. The result is
// about decoding alone: a valid object returns true even when no callback is set.
bool RESTAPIRequest::TryDeliverDecoded(const std::string& raw) {
    auto decoded = DecodePayloadObject(raw);
    if (!decoded) return false;
    if (SuccessCallback) SuccessCallback(decoded);
    return true;
}

namespace records_detail {
void LogDecodeFailure(const std::exception& error) { kiln::Debug::LogException(error); }
}  // namespace records_detail

}  // namespace pitlune
