#pragma once
// The store's items built from the catalogue's records, in the server's order. A record whose
// id, or whose in-app product id, an earlier record already has is left out (logged): two
// entries of one id or of one platform product could not both be bought or granted.

#include "features/store/store/StoreItem.h"

#include <memory>
#include <vector>

namespace pitlune::store {

std::vector<std::shared_ptr<StoreItem>> BuildStoreItems(const base::WireRecordArray<StoreItemDTO>& entries);

}  // namespace pitlune::store
