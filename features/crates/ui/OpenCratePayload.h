#pragma once
// What the crate-opening popup plays of its payload: the crates without their reputation rewards
// unless the player's club is running an exhibition (only then does reputation count), each with
// its look and its division-bonus flag. The payload's own crate records are never changed.

#include "features/crates/CrateRewardsData.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/crates/ui/OpenCrateSequence.h"

#include <memory>
#include <vector>

namespace pitlune {

using CrateRewardsList = std::vector<std::shared_ptr<crates::CrateRewardsData>>;

// `clubExhibitionRunning`: clubs are enabled, the player is in a club and the club manager reports
// an exhibition. The same list when no crate holds reputation or the exhibition runs; otherwise
// every crate is a copy holding its other rewards in their order.
CrateRewardsList FilterRepRewards(const CrateRewardsList& crates, bool clubExhibitionRunning);

// The sequence's crates for a payload, filtered as above; a crate without a look plays as a
// standard crate.
std::vector<OpenCrateEntry> OpenCrateEntriesOf(const UIOpenCratePopup::Data& data, bool clubExhibitionRunning);

}  // namespace pitlune
