/*
 * Builds the typed content request, turns it into a call and hands the call's URL, payload, record
 * and retry count to the backend facade, which answers through the record's succeed and fail
 * callbacks.
 */
#include "backend/rest/RestContentFetcher.h"

#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"

namespace pitlune {

RestContentFetcher::RestContentFetcher(QuarnBackend& backend, HashSource hash)
    : m_backend(backend), m_hash(std::move(hash)) {
    // The source is called at each fetch, not here, so a hash that changes between fetches is
    // picked up.
    if (!m_hash) m_hash = [] { return std::optional<std::string>(ContentCacheManager::GlobalHash()); };
}

void RestContentFetcher::FetchLatestContent(Success onSuccess, Failure onFailure) {
    const auto request = Request<ContentLatestResponse>::Builder(EndPoints::k_contentversion)
                             .WithSuccessCallback([onSuccess = std::move(onSuccess)](
                                                      const std::shared_ptr<ContentLatestResponse>& reply) {
                                 if (onSuccess) onSuccess(reply);
                             })
                             .WithFailureCallback(std::move(onFailure))
                             .Build();
    const RequestCall call = request->MakeCall();
    m_backend.ExecuteRecord(call.Url, m_hash(), call.Payload, call.MakeRecord(call.Succeed, call.Fail), call.MaxRetries);
}

}  // namespace pitlune
