// The test helpers of base/JsonWireTesting.h (the filler and the deep comparison) for the records
// of ClaimMessages.h, compiled once for all tests; only test binaries, their only callers, link them in.
#include "wire/core/messages/CardCatalogueRecords.h"
#include "wire/core/messages/ClaimMessages.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/RewardDataDTO.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CLAIM_MESSAGES)
