// The test helpers of base/JsonWireTesting.h for the records of ClubChatRecords.h.
#include "wire/clubs/ClubChatRecords.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CLUB_CHAT_RECORDS)
