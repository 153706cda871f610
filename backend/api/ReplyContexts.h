#pragma once
// The change context a reply's balance update is given. For most replies it is the request's
// own; a race round-up that carries loadout-challenge rewards adds their currency bonuses to
// it (the same object when the request had one, a new one otherwise), so analytics can tell
// the challenge's coins and cash apart from the race's.

#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/QuarnResponse.h"

#include <memory>

namespace pitlune {

std::shared_ptr<const ChangeContext> ChangeContextForReply(const Quarn::ServerResponses::QuarnResponse* reply,
                                                           std::shared_ptr<const ChangeContext> requestContext);

}  // namespace pitlune
