// The tests' helpers of the records of ChatReplies.h (the rule: BASE_WIRE_EXTERN in base/JsonWire.h).
#include "features/club_chat/chat/ChatReplies.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_CHAT_REPLIES)
