// The wire reader and writer of the records of DebugMessages.h, compiled once for every file
// that reads or writes them (the rule: BASE_WIRE_EXTERN in base/JsonWire.h).
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/DebugMessages.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/SprintRaceRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_DEBUG_MESSAGES)
