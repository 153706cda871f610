// The test helpers of base/JsonWireTesting.h for the notification records of ClubSocketBodies.h.
#include "wire/clubs/ClubSocketBodies.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CLUB_NOTIFICATION_RECORDS)
