// The wire reader and writer of the two purchase reply instances of PurchaseStoreItemResponse.h,
// compiled once for every file that reads them (the rule: BASE_WIRE_EXTERN in base/JsonWire.h).
#include "wire/core/messages/PurchaseStoreItemResponse.h"

#include "base/JsonWireReader.h"
#include "base/JsonWireWriter.h"

BASE_WIRE_INSTANTIATE(PITLUNE_WIRE_PURCHASE_STORE_ITEM_RESPONSES)
