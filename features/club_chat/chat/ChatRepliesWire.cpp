// The wire reader and writer of the records of ChatReplies.h, compiled once (the rule:
// BASE_WIRE_EXTERN in base/JsonWire.h).
#include "features/club_chat/chat/ChatReplies.h"
#include "wire/core/messages/SyncClubRecords.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_CHAT_REPLIES)
