// The test helpers of base/JsonWireTesting.h (the filler and the deep comparison) for the records
// of StatBonusRecords.h, compiled once for all tests; only test binaries, their only callers, link them in.
#include "wire/core/messages/StatBonusRecords.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_STAT_BONUS_RECORDS)
