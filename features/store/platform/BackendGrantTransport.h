#pragma once
// The grant requests through the backend client: a POST of the grant's payload with up to 3
// retries. The request carries the attempt's idempotency key as "idempotencyKey" (the request
// handler sends no extra headers), so a retry after a time-out that the server had applied
// already is answered as the first attempt was. The reply is read as its path's record (a store
// entry's purchase, an offer claim, a gold ticket; a bare profile elsewhere), so the shared reply
// handling applies all of it (profile, cards, crates, power-ups, offer receipts) before
// `onApplied` gets it; a request the handler refuses fails at once.

#include "features/store/platform/PurchaseGrant.h"

namespace pitlune { class IRequestHandler; }

namespace pitlune::store {

class BackendGrantTransport : public IGrantTransport {
public:
    // The handler the requests go to; null: the game's global request handler.
    explicit BackendGrantTransport(IRequestHandler* handler = nullptr) : m_handler(handler) {}

    bool Send(const std::string& path, const Payload& payload, const std::string& idempotencyKey,
              Applied onApplied, std::function<void(int32_t status, const std::string& message)> onFailed) override;

private:
    template <class Reply>
    bool SendAs(const std::string& path, Payload body, Applied onApplied,
                std::function<void(int32_t status, const std::string& message)> onFailed);

    IRequestHandler* m_handler;
};

}  // namespace pitlune::store
