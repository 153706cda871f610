// The test helpers of base/JsonWireTesting.h (the filler and the deep comparison) for the records
// of MatchMessages.h, compiled once for all tests; only test binaries, their only callers, link them in.
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_MATCH_MESSAGES)
