// The wire reader and writer of the records of ClaimMessages.h, compiled once for every file
// that reads or writes them (the rule: BASE_WIRE_EXTERN in base/JsonWire.h).
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/RewardDataDTO.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CLAIM_MESSAGES)
