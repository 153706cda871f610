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
        if (item->Id.empty() || !ids.insert(entry->id.value_or(std::string())).second ||
            (item->IsIAP() && !products.insert(*entry->iapID).second)) {
            kiln::Debug::LogWarning("StoreManager: left out the duplicate store entry " + item->Id +
                                    (item->IsIAP() ? " (product " + item->IAPId + ")" : std::string()));
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace pitlune::store
