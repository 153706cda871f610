// The wire reader and writer of the report records of ClubReportRecords.h, compiled once.
#include "wire/clubs/ClubReportRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CLUB_REPORT_RECORDS)
