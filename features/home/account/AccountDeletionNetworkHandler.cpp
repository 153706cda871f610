/*
 * Turns the deletion popup's service call into one backend request. BindTo installs a lambda that
 * forwards to DeleteUser, which builds the request and executes it on the chosen handler. The
 * reply, a failed request and a request that was not queued each lead to one of the caller's two
 * optional callbacks.
 */
#include "features/home/account/AccountDeletionNetworkHandler.h"

#include "backend/request/EndPoints.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/LoginMessages.h"

#include <memory>
#include <utility>

namespace pitlune {

void AccountDeletionNetworkHandler::DeleteUser(std::function<void(const std::string& quarnId)> onSuccess,
                                               std::function<void()> onFailure) const {
    auto failed = [onFailure](int32_t status, const std::string& message) {
        QZLogUtil::LogWarning(k_logSection, "The account deletion failed (" + std::to_string(status) + "): " + message);
        if (onFailure) onFailure();
    };
    auto request = Request<AccountDeletionResponse>::Builder(EndPoints::k_postDeleteUser)
                       .WithSuccessCallback([onSuccess](const std::shared_ptr<AccountDeletionResponse>& reply) {
                           // A reply without an id still counts as a success and passes an empty
                           // string on.
                           if (onSuccess) onSuccess(reply && reply->quarnId ? *reply->quarnId : std::string());
                       })
                       .WithFailureCallback(failed)
                       .Build();
    // The same lambda serves both failure paths, so a request that Execute does not take also
    // reaches onFailure, logged with status 0.
    if (!request->Execute(m_handler != nullptr ? m_handler : RequestHandlerWrapper::GlobalRequestHandler)) {
        failed(0, "The request was not queued");
    }
}

void AccountDeletionNetworkHandler::BindTo(AccountDeletionFlow::Services& services) const {
    services.DeleteUser = [this](std::function<void(const std::string&)> onSuccess, std::function<void()> onFailure) {
        DeleteUser(std::move(onSuccess), std::move(onFailure));
    };
}

}  // namespace pitlune
