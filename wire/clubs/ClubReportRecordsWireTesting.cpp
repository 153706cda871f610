// The test helpers of base/JsonWireTesting.h for the records of ClubReportRecords.h.
#include "wire/clubs/ClubReportRecords.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CLUB_REPORT_RECORDS)
