/*
 * Posts the two name-change requests and routes each outcome to the caller's callbacks.
 * ValidateName and ChangeName both go through the Send template and differ in endpoint, reply type
 * and change context, which only ChangeName supplies. BindTo plugs the pair into the services of
 * the name popup's flow.
 */
#include "features/home/profile/PlayerNameChangeNetworkHandler.h"

#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/ChangeContext.h"

#include <memory>
#include <utility>

namespace pitlune {
namespace {

// T is the reply type the request is built for, and callers must name it since each endpoint
// answers with its own. A null context is left off the request.
template <class T>
void Send(IRequestHandler* handler, const PostEndpoint& path, const std::string& newName,
          std::shared_ptr<const ChangeContext> context, std::function<void(const T&)> onSuccess,
          std::function<void()> onFailure) {
    Payload body = Payload::object();
    body["newName"] = newName;
    // Holds its own copies of the URL and the callback, because the failure can arrive after Send
    // has returned. The same lambda also serves a request that could not be started.
    auto failed = [onFailure, url = path.Url()](int32_t status, const std::string& message) {
        QZLogUtil::LogWarning(PlayerNameChangeNetworkHandler::k_logSection,
                              url + " failed (" + std::to_string(status) + "): " + message);
        if (onFailure) onFailure();
    };
    typename Request<T>::Builder builder(path);
    builder.WithPayload(std::move(body));
    if (context) builder.WithChangeContext(std::move(context));
    auto request = builder
                       .WithSuccessCallback([onSuccess](const std::shared_ptr<T>& reply) {
                           if (onSuccess && reply) onSuccess(*reply);
                       })
                       .WithFailureCallback(failed)
                       .Build();
    // The process-wide handler is read at send time, not when this object is built. A false result
    // is reported with status 0, so onFailure also runs for a request that was not queued.
    if (!request->Execute(handler != nullptr ? handler : RequestHandlerWrapper::GlobalRequestHandler)) {
        failed(0, "The request was not queued");
    }
}

}  // namespace

void PlayerNameChangeNetworkHandler::ValidateName(const std::string& newName,
                                                  std::function<void(const PlayerNameChangeValidationResponse&)> onSuccess,
                                                  std::function<void()> onFailure) const {
    Send<PlayerNameChangeValidationResponse>(m_handler, k_validateNameEndpoint, newName, nullptr, std::move(onSuccess),
                                             std::move(onFailure));
}

void PlayerNameChangeNetworkHandler::ChangeName(const std::string& newName,
                                                std::function<void(const PlayerNameChangeResponse&)> onSuccess,
                                                std::function<void()> onFailure) const {
    // Increase and decrease carry the same reason, so the change is reported alike whichever way
    // the balance moves.
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason(std::string(k_currencyChangeReason))
                       .WithCurrencyDecreaseReason(std::string(k_currencyChangeReason))
                       .Build();
    Send<PlayerNameChangeResponse>(m_handler, k_changeNameEndpoint, newName, std::move(context), std::move(onSuccess),
                                   std::move(onFailure));
}

// EditPlayerNameFlow takes its services by value, so this must run before the flow is constructed;
// binding the original struct later would not reach the flow's own. The other services stay as
// they were set.
void PlayerNameChangeNetworkHandler::BindTo(EditPlayerNameFlow::Services& services) const {
    services.ValidateName = [this](const std::string& name, auto onSuccess, auto onFailure) {
        ValidateName(name, std::move(onSuccess), std::move(onFailure));
    };
    services.ChangeName = [this](const std::string& name, auto onSuccess, auto onFailure) {
        ChangeName(name, std::move(onSuccess), std::move(onFailure));
    };
}

}  // namespace pitlune
