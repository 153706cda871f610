// The test helpers of base/JsonWireTesting.h (the filler and the deep comparison) for the records
// of DebugMessages.h, compiled once for all tests; only test binaries, their only callers, link them in.
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/DebugMessages.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_DEBUG_MESSAGES)
