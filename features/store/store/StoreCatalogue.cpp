/*
 * Builds the item list in one pass over the records, with two sets of string views to spot an id
 * or product seen before. Null records are skipped without a log line.
 */
#include "features/store/store/StoreCatalogue.h"

#include "engine/Log.h"

#include <string_view>
#include <unordered_set>

namespace pitlune::store {

std::vector<std::shared_ptr<StoreItem>> BuildStoreItems(const base::WireRecordArray<StoreItemDTO>& entries) {
    std::vector<std::shared_ptr<StoreItem>> items;
    if (!entries) return items;
    items.reserve(entries->size());
    std::unordered_set<std::string_view> ids;
    std::unordered_set<std::string_view> products;
    ids.reserve(entries->size());
    products.reserve(entries->size());
    for (const auto& entry : *entries) {
        if (!entry) continue;
        auto item = std::make_shared<StoreItem>(*entry);
        if (item->Id.empty() || ids.count(item->Id) != 0 || (item->IsIAP() && products.count(item->IAPId) != 0)) {
            kiln::Debug::LogWarning("StoreManager: left out the store entry without id or with the id or product of an earlier one: " + item->Id +
                                    (item->IsIAP() ? " (product " + item->IAPId + ")" : std::string()));
            // Leaves before either set is touched, so a record refused for its id does not block
            // its product for a later record.
            continue;
        }
        // The views point into the kept item, which lives as long as the sets.
        ids.insert(item->Id);
        if (item->IsIAP()) products.insert(item->IAPId);
        // Moves only the shared pointer; the item and its strings stay where they are, which keeps
        // the views valid.
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace pitlune::store
