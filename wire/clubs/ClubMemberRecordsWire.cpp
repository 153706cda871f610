// The wire reader and writer of the records of ClubMemberRecords.h, compiled once.
#include "wire/clubs/ClubMemberRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CLUB_MEMBER_RECORDS)
