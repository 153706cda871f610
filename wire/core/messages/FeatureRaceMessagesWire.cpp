// The wire reader and writer of the records of FeatureRaceMessages.h, compiled once for every file
// that reads or writes them (the rule: BASE_WIRE_EXTERN in base/JsonWire.h).
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/RewardDataDTO.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_FEATURE_RACE_MESSAGES)
