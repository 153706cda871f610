#pragma once
// The reply decoder of the store purchase reply (wire/core/messages/PurchaseStoreItemResponse.h),
// named after the record and its entry type.

#include "backend/request/ReplyDecoder.h"
#include "wire/core/messages/PurchaseStoreItemResponse.h"

namespace pitlune {

// Named after the record and its entry type ("PurchaseStoreItemResponse_StoreItemDTO").
template <class T>
struct ReplyDecoder<PurchaseStoreItemResponse<T>> {
    static std::string Name() { return "PurchaseStoreItemResponse_" + SimpleTypeName<T>(); }
    static std::shared_ptr<PurchaseStoreItemResponse<T>> Decode(std::string_view json) {
        return base::ReadWire<PurchaseStoreItemResponse<T>>(json, Name());
    }
};

}  // namespace pitlune
