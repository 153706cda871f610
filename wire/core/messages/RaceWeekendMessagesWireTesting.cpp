// The test helpers of base/JsonWireTesting.h (the filler and the deep comparison) for the records
// of RaceWeekendMessages.h, compiled once for all tests; only test binaries, their only callers, link them in.
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/OfferRecords.h"
#include "wire/core/messages/RaceWeekendMessages.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/core/messages/StatBonusRecords.h"
#include "wire/core/messages/TrackDataDTO.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_RACE_WEEKEND_MESSAGES)
