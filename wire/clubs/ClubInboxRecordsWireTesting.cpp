// The test helpers of base/JsonWireTesting.h for the records of ClubInboxRecords.h.
#include "wire/clubs/ClubInboxRecords.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CLUB_INBOX_RECORDS)
