// The wire reader and writer of the notification records of ClubSocketBodies.h, compiled once.
#include "wire/clubs/ClubSocketBodies.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CLUB_NOTIFICATION_RECORDS)
