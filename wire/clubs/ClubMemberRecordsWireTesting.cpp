// The test helpers of base/JsonWireTesting.h for the records of ClubMemberRecords.h.
#include "wire/clubs/ClubMemberRecords.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CLUB_MEMBER_RECORDS)
