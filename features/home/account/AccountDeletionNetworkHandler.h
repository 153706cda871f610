#pragma once
// The account deletion's request: POST "api/game/deleteuser" with an empty body, answered with
// the deleted account's id. A failed request (no answer, refused) goes through the backend
// client's central failure handling, then to the caller's failure callback, which closes the
// popup.

#include "backend/request/Request.h"
#include "features/home/account/AccountDeletionFlow.h"

#include <functional>
#include <string>

namespace pitlune {

class AccountDeletionNetworkHandler {
public:
    static constexpr const char* k_logSection = "AccountDeletion";

    // Without a handler the process-wide one is used.
    explicit AccountDeletionNetworkHandler(IRequestHandler* handler = nullptr) : m_handler(handler) {}

    void DeleteUser(std::function<void(const std::string& quarnId)> onSuccess, std::function<void()> onFailure) const;
    // Points the popup's request at this handler (which must outlive the flow).
    void BindTo(AccountDeletionFlow::Services& services) const;

private:
    IRequestHandler* m_handler;
};

}  // namespace pitlune
