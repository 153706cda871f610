/*
 * Gives callers one static entry point per request, taking the handler first, then the request's
 * own arguments, the quiet flag and the two callbacks. A success callback receives the reply typed
 * for that request, a failure callback a status and a message. There is no shared state, so no
 * instance or set-up call is needed.
 */
#pragma once
// The web store's six backend requests. Each returns whether the request layer queued it:
// a refused request runs neither callback, so its caller ends its wait itself.

#include "backend/request/Request.h"
#include "features/store/IStoreServices.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune::store {

class WebstoreNetworkHandler {
public:
    // The reply comes as a shared pointer, so a callback can copy it and keep the reply after
    // returning.
    template <class T>
    using OnSuccess = std::function<void(const std::shared_ptr<T>&)>;
    using OnFailure = std::function<void(int32_t status, const std::string& message)>;

    static bool LinkAccountToWebStore(IRequestHandler* handler, const std::string& appsFlyerId, const std::string& challengeCode,
                                      bool isQuiet, OnSuccess<QuarnResponse> onSuccess, OnFailure onFailure);
    // The page is sent by the name TargetPageName gives it.
    static bool GetPreAuthorizedUrl(IRequestHandler* handler, const std::string& appsFlyerId, WebStoreTargetPage page,
                                    bool isQuiet, OnSuccess<WebStorePreAuthUrlResponse> onSuccess, OnFailure onFailure);
    static bool CheckForUnclaimedPurchases(IRequestHandler* handler, bool isQuiet,
                                           OnSuccess<WebStoreCheckForUnclaimedPurchasesResponse> onSuccess, OnFailure onFailure);
    static bool FetchUnclaimedPurchases(IRequestHandler* handler, bool isQuiet,
                                        OnSuccess<WebStoreFetchUnclaimedPurchasesResponse> onSuccess, OnFailure onFailure);
    // numberToFetch is written into the request path.
    static bool FetchClaimedPurchases(IRequestHandler* handler, int32_t numberToFetch, bool isQuiet,
                                      OnSuccess<WebStoreFetchClaimedPurchasesResponse> onSuccess, OnFailure onFailure);
    static bool ClaimPurchase(IRequestHandler* handler, const std::string& prizeId, bool isQuiet,
                              OnSuccess<WebStoreClaimPurchaseResponse> onSuccess, OnFailure onFailure);
};

}  // namespace pitlune::store
