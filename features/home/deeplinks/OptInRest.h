#pragma once
// The opt-in popup's submission over the platform's HTTPS transport (the REST service's shared
// one): the POST runs as a task on a host component, stepping the transport once a frame, and
// answers once with the outcome and the HTTP status; `cancel` drops the request the popup
// stopped waiting for (its 10 s limit).

#include "features/home/deeplinks/OptInPopup.h"

namespace kiln { class Component; }

namespace pitlune::optin {

struct OptInTransport {
    decltype(OptInServices::post) post;
    decltype(OptInServices::cancel) cancel;
};

// A host that is gone (or none yet) fails the submission at once.
OptInTransport MakeOptInTransport(std::function<kiln::Component*()> host);

}  // namespace pitlune::optin
