// The test helpers of base/JsonWireTesting.h (the filler and the deep comparison) for the records
// of AccountMessages.h, compiled once for all tests; only test binaries, their only callers, link them in.
#include "wire/core/messages/AccountMessages.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_ACCOUNT_MESSAGES)
