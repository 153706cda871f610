#pragma once
// The claim of a gift a clubmate's pit pass activation left. The reply's profile, cards,
// crates, power-ups and legacy points reach the game through the backend client's shared reply
// handling before the success event; a claim that fails, or ends without a reply, routes the
// failure event so the row's loading popup closes.

#include "backend/request/Request.h"
#include "base/Guid.h"
#include "foundation/EventRouter.h"

#include <string>

namespace QZ::Clubs {

class ClubmateGiftClaim {
public:
    static constexpr const char* k_claimPath = "api/game/pitpass/claimactivationgift";
    static constexpr const char* k_clubGiftRewardSource = "ClubGift";

    // The empty GUID sends nothing and routes nothing.
    static void NetworkClaimClubmateGift(const base::Guid& giftId, const std::string& clubName,
                                         pitlune::IRequestHandler* handler, pitlune::EventRouter& router);
};

}  // namespace QZ::Clubs
