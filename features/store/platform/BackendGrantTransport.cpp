/*
 * Turns a grant request into a typed backend POST and passes its outcome on. Send prepares the
 * body and picks the reply type from the path; SendAs, a template on that type, builds and
 * executes the request. The type is a template argument, so each path with a reply record of its
 * own needs its own branch in Send.
 */
#include "features/store/platform/BackendGrantTransport.h"

#include "backend/api/PurchaseMessages.h"
#include "backend/request/EndPoints.h"
#include "backend/request/EndpointPath.h"
#include "backend/request/Request.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/OfferRecords.h"

namespace pitlune::store {

template <class Reply>
bool BackendGrantTransport::SendAs(const std::string& path, Payload body, Applied onApplied,
                                   std::function<void(int32_t status, const std::string& message)> onFailed) {
    auto request = typename Request<Reply>::Builder(PostEndpoint(path))
                       .WithPayload(std::move(body))
                       .WithMaxRetries(Request<Reply>::k_defaultMaxRetries)
                       .WithSuccessCallback([onApplied](const std::shared_ptr<Reply>& reply) {
                           // The caller gets a bare pointer into the shared reply, with no
                           // ownership, so it must copy what it wants to keep.
                           if (onApplied) onApplied(reply.get());
                       })
                       .WithFailureCallback([onFailed](int32_t status, const std::string& message) {
                           if (onFailed) onFailed(status, message);
                       })
                       .Build();
    return m_handler ? request->Execute(m_handler) : request->Execute();
}

bool BackendGrantTransport::Send(const std::string& path, const Payload& payload, const std::string& idempotencyKey,
                                 Applied onApplied, std::function<void(int32_t status, const std::string& message)> onFailed) {
    Payload body = payload;
    // The key goes into a copy, so the caller's payload stays as it was; an empty key adds no
    // field.
    if (!idempotencyKey.empty()) body["idempotencyKey"] = idempotencyKey;
    if (path == EndPoints::k_claimOfferEndPoint.Url()) {
        return SendAs<ClaimOfferResponse>(path, std::move(body), std::move(onApplied), std::move(onFailed));
    }
    if (path == EndPoints::k_SpinnerGoldTicketPurchasedURL.Url()) {
        return SendAs<PurchaseGoldSpinTicketResponse>(path, std::move(body), std::move(onApplied), std::move(onFailed));
    }
    if (path == EndPoints::k_purchaseEndPoint.Url()) {
        return SendAs<PurchaseStoreItemResponse<StoreItemDTO>>(path, std::move(body), std::move(onApplied), std::move(onFailed));
    }
    // The comparisons above need the exact URL text; any other path ends here and is read as a
    // profile.
    return SendAs<ProfileResponse>(path, std::move(body), std::move(onApplied), std::move(onFailed));
}

}  // namespace pitlune::store
