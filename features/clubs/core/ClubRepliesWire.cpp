// The wire readers of the club replies of ClubReplies.h, compiled once.
#include "features/clubs/core/ClubReplies.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_CLUB_REPLIES)
