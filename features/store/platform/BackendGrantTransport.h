#pragma once
// The grant requests through the backend client: a POST of the grant's payload with up to 3
// retries. The request carries the attempt's idempotency key as "idempotencyKey" (the request
// handler sends no extra headers), so a retry after a time-out that the server had applied
// already is answered as the first attempt was. The reply's profile is applied by the shared
// reply handling before `onApplied` runs; a request the handler refuses fails at once.

#include "features/store/platform/PurchaseGrant.h"

namespace pitlune { class IRequestHandler; }

namespace pitlune::store {

class BackendGrantTransport : public IGrantTransport {
public:
    // The handler the requests go to; null: the game's global request handler.
    explicit BackendGrantTransport(IRequestHandler* handler = nullptr) : m_handler(handler) {}

    bool Send(const std::string& path, const Payload& payload, const std::string& idempotencyKey,
              std::function<void()> onApplied,
              std::function<void(int32_t status, const std::string& message)> onFailed) override;

private:
    IRequestHandler* m_handler;
};

}  // namespace pitlune::store
