#include "features/store/platform/BackendGrantTransport.h"

#include "backend/request/EndpointPath.h"
#include "backend/request/Request.h"
#include "wire/core/messages/LoginMessages.h"

namespace pitlune::store {

bool BackendGrantTransport::Send(const std::string& path, const Payload& payload, const std::string& idempotencyKey,
                                 std::function<void()> onApplied,
                                 std::function<void(int32_t status, const std::string& message)> onFailed) {
    Payload body = payload;
    if (!idempotencyKey.empty()) body["idempotencyKey"] = idempotencyKey;
    auto request = Request<ProfileResponse>::Builder(PostEndpoint(path))
                       .WithPayload(std::move(body))
                       .WithMaxRetries(Request<ProfileResponse>::k_defaultMaxRetries)
                       .WithSuccessCallback([onApplied](const std::shared_ptr<ProfileResponse>&) {
                           if (onApplied) onApplied();
                       })
                       .WithFailureCallback([onFailed](int32_t status, const std::string& message) {
                           if (onFailed) onFailed(status, message);
                       })
                       .Build();
    return m_handler ? request->Execute(m_handler) : request->Execute();
}

}  // namespace pitlune::store
