#pragma once
// The collection milestones row of the game that runs now, for the screens that show its data.

#include "features/progression/collection_milestones/CollectionMilestonesManager.h"

namespace pitlune::rows {

// The working manager while the collection milestones flag is on; none while it is off (the row
// then answers as the do-nothing manager) or without the row.
CollectionMilestonesManager* ActiveCollectionMilestonesManager();
// The row's manager whether the flag is on or off (its analytics are installed once per row).
CollectionMilestonesManager* CollectionMilestonesManagerOfRow();

}  // namespace pitlune::rows
