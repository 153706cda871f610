// The test helpers of base/JsonWireTesting.h (the filler and the deep comparison) for the two purchase
// reply instances, compiled once for all tests; only test binaries, their only callers, link them in.
#include "wire/core/messages/PurchaseStoreItemResponse.h"

#include "base/JsonWireTesting.h"

BASE_WIRE_INSTANTIATE_TESTING(PITLUNE_WIRE_PURCHASE_STORE_ITEM_RESPONSES)
