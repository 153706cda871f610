// The wire reader and writer of the chat records of ClubChatRecords.h, compiled once.
#include "wire/clubs/ClubChatRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CLUB_CHAT_RECORDS)
