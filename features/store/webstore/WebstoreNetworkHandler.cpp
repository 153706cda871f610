/*
 * Builds and starts the web store's backend requests. Each public method picks an endpoint, a
 * reply type and, where the request needs one, a payload, then hands everything to Send, which
 * assembles the request and executes it. The callbacks are moved all the way into the builder and
 * nothing is kept between calls. The result of Execute travels back unchanged to the caller.
 */
#include "features/store/webstore/WebstoreNetworkHandler.h"

#include "backend/request/EndPoints.h"
#include "features/store/webstore/WebStoreModels.h"
#include "wire/core/messages/ChangeContext.h"

namespace pitlune::store {

namespace {

// T is named by each caller and fixes both the reply type and the success callback's signature;
// Endpoint is deduced, so a constant and the result of FormatPath both fit.
template <class T, class Endpoint>
bool Send(IRequestHandler* handler, const Endpoint& endpoint, std::optional<Payload> payload, bool isQuiet,
          WebstoreNetworkHandler::OnSuccess<T> onSuccess, WebstoreNetworkHandler::OnFailure onFailure,
          std::shared_ptr<const ChangeContext> context = nullptr) {
    typename Request<T>::Builder builder(endpoint);
    // The check and fetch calls pass nullopt, so the builder's payload is not set for them at all.
    if (payload) builder.WithPayload(std::move(*payload));
    builder.WithQuietRequest(isQuiet).WithSuccessCallback(std::move(onSuccess)).WithFailureCallback(std::move(onFailure));
    if (context) builder.WithChangeContext(std::move(context));
    auto request = builder.Build();
    // A null handler is allowed here: the request then runs through the Execute overload that
    // takes none.
    return handler != nullptr ? request->Execute(handler) : request->Execute();
}

}  // namespace

// The challenge code travels under the key loginCode; that key, not the parameter's name, is what
// goes on the wire.
bool WebstoreNetworkHandler::LinkAccountToWebStore(IRequestHandler* handler, const std::string& appsFlyerId,
                                                   const std::string& challengeCode, bool isQuiet,
                                                   OnSuccess<QuarnResponse> onSuccess, OnFailure onFailure) {
    return Send<QuarnResponse>(handler, EndPoints::k_postWebStoreAccountLink,
                               Payload{{"loginCode", challengeCode}, {"appsFlyerId", appsFlyerId}}, isQuiet,
                               std::move(onSuccess), std::move(onFailure));
}

// The page goes out as text, so WebStoreTargetPage::UNKNOWN is sent as "UNKNOWN" rather than being
// refused.
bool WebstoreNetworkHandler::GetPreAuthorizedUrl(IRequestHandler* handler, const std::string& appsFlyerId, WebStoreTargetPage page,
                                                 bool isQuiet, OnSuccess<WebStorePreAuthUrlResponse> onSuccess,
                                                 OnFailure onFailure) {
    return Send<WebStorePreAuthUrlResponse>(handler, EndPoints::k_postWebStorePreAuthUrl,
                                            Payload{{"appsFlyerId", appsFlyerId}, {"target", TargetPageName(page)}}, isQuiet,
                                            std::move(onSuccess), std::move(onFailure));
}

bool WebstoreNetworkHandler::CheckForUnclaimedPurchases(IRequestHandler* handler, bool isQuiet,
                                                        OnSuccess<WebStoreCheckForUnclaimedPurchasesResponse> onSuccess,
                                                        OnFailure onFailure) {
    return Send<WebStoreCheckForUnclaimedPurchasesResponse>(handler, EndPoints::k_getWebStoreCheckForUnclaimedPurchases,
                                                            std::nullopt, isQuiet, std::move(onSuccess), std::move(onFailure));
}

bool WebstoreNetworkHandler::FetchUnclaimedPurchases(IRequestHandler* handler, bool isQuiet,
                                                     OnSuccess<WebStoreFetchUnclaimedPurchasesResponse> onSuccess,
                                                     OnFailure onFailure) {
    return Send<WebStoreFetchUnclaimedPurchasesResponse>(handler, EndPoints::k_getWebStoreFetchUnclaimedPurchases, std::nullopt,
                                                         isQuiet, std::move(onSuccess), std::move(onFailure));
}

// The count becomes part of the path through FormatPath, so the request itself carries no payload.
bool WebstoreNetworkHandler::FetchClaimedPurchases(IRequestHandler* handler, int32_t numberToFetch, bool isQuiet,
                                                   OnSuccess<WebStoreFetchClaimedPurchasesResponse> onSuccess,
                                                   OnFailure onFailure) {
    return Send<WebStoreFetchClaimedPurchasesResponse>(handler, FormatPath(EndPoints::k_getWebStoreFetchClaimedPurchases, numberToFetch),
                                                       std::nullopt, isQuiet, std::move(onSuccess), std::move(onFailure));
}

// The one request here with a change context, which names "Webstore" as the reward source. Send's
// context defaults to null, so the other calls attach none.
bool WebstoreNetworkHandler::ClaimPurchase(IRequestHandler* handler, const std::string& prizeId, bool isQuiet,
                                           OnSuccess<WebStoreClaimPurchaseResponse> onSuccess, OnFailure onFailure) {
    auto context = ChangeContext::Builder().WithRewardSource("Webstore").Build();
    return Send<WebStoreClaimPurchaseResponse>(handler, EndPoints::k_postWebStoreClaimPurchase, Payload{{"prizeId", prizeId}},
                                               isQuiet, std::move(onSuccess), std::move(onFailure), context);
}

}  // namespace pitlune::store
