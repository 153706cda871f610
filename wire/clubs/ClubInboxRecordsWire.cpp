// The wire reader and writer of the inbox records of ClubInboxRecords.h, compiled once.
#include "wire/clubs/ClubInboxRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CLUB_INBOX_RECORDS)
