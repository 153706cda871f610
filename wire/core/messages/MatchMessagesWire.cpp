// The wire reader and writer of the records of MatchMessages.h, compiled once for every file
// that reads or writes them (the rule: BASE_WIRE_EXTERN in base/JsonWire.h).
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/MatchMessages.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/PitPassRecords.h"
#include "wire/core/messages/SeasonRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_MATCH_MESSAGES)
