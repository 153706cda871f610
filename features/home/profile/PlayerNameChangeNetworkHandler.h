#pragma once
// The two requests of a name change: the inquiry, which lets the backend validate the name and
// quote the fee, and the change itself, which the backend pays from the hard-currency balance.
// Neither reply carries the profile: the new name and balance reach the player's profile with
// the next reply that does. A request that fails (no answer, refused by the request layer or the
// backend) still goes through the backend client's central failure handling, and then ends in
// the caller's failure callback, so the name popup never waits on a request that is over.

#include "backend/request/EndpointPath.h"
#include "backend/request/Request.h"
#include "features/home/profile/EditPlayerNameFlow.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <functional>
#include <string>

namespace pitlune {

class PlayerNameChangeNetworkHandler {
public:
    static constexpr const char* k_logSection = "PlayerNameChangeNetworkHandler";
    static inline const PostEndpoint k_validateNameEndpoint{"api/game/inquirynamechange"};
    static inline const PostEndpoint k_changeNameEndpoint{"api/game/changename"};
    // The reason the fee's hard-currency change is reported under.
    static constexpr const char* k_currencyChangeReason = "NameChange";

    // Without a handler the process-wide one is used.
    explicit PlayerNameChangeNetworkHandler(IRequestHandler* handler = nullptr) : m_handler(handler) {}

    void ValidateName(const std::string& newName, std::function<void(const PlayerNameChangeValidationResponse&)> onSuccess,
                      std::function<void()> onFailure) const;
    void ChangeName(const std::string& newName, std::function<void(const PlayerNameChangeResponse&)> onSuccess,
                    std::function<void()> onFailure) const;

    // Points the name popup's two requests at this handler (which must outlive the flow).
    void BindTo(EditPlayerNameFlow::Services& services) const;

private:
    IRequestHandler* m_handler;
};

}  // namespace pitlune
