// The wire reader and writer of the records of PlayerStatsMessages.h, compiled once for every file
// that reads or writes them (the rule: BASE_WIRE_EXTERN in base/JsonWire.h).
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/PlayerStatsMessages.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_PLAYER_STATS_MESSAGES)
