#pragma once
// A copy of a record that shares nothing with the original: every shared nested value, also
// inside vectors, optionals and maps and inside the members of nested records, is copied too,
// so a holder may change its copy while others (other races on other threads, the content
// cache) read the original. Objects shared within the original are shared the same way within
// the copy (one copy per original object), as a serialisation round trip of the record gives.
// A shared pointer to a polymorphic type is refused at compile time: copying it by its static
// type would slice an object of a derived type.

#include "base/Record.h"
#include "base/TypeTraits.h"

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace base {

namespace deep_copy_detail {

// Original object -> its copy, for one deep copy.
using Copies = std::unordered_map<const void*, std::shared_ptr<void>>;

template <typename T>
void Detach(T& value, Copies& copies);

template <typename Pointee>
std::shared_ptr<std::remove_const_t<Pointee>> CopyOf(const std::shared_ptr<Pointee>& original, Copies& copies) {
    using Plain = std::remove_const_t<Pointee>;
    static_assert(std::is_copy_constructible_v<Plain> && !std::is_polymorphic_v<Plain>,
                  "a shared value of this kind cannot be copied safely");
    if (!original) return nullptr;
    const void* key = original.get();
    if (auto found = copies.find(key); found != copies.end()) return std::static_pointer_cast<Plain>(found->second);
    auto copy = std::make_shared<Plain>(*original);
    copies.emplace(key, copy);
    Detach(*copy, copies);
    return copy;
}

template <typename T>
void Detach(T& value, Copies& copies) {
    if constexpr (IsSharedPtr<T>::value) {
        value = CopyOf(value, copies);
    } else if constexpr (IsOptional<T>::value) {
        if (value) Detach(*value, copies);
    } else if constexpr (IsVector<T>::value) {
        for (auto& element : value) Detach(element, copies);
    } else if constexpr (IsMap<T>::value) {
        for (auto& entry : value) Detach(entry.second, copies);
    } else if constexpr (Record<T>) {
        ForEachMember(value, [&](std::string_view, auto& member) { Detach(member, copies); });
    }
}

}  // namespace deep_copy_detail

// The deep copy of a value (a record, or a vector, optional or map of them).
template <typename T>
T DeepCopy(const T& original) {
    T copy = original;
    deep_copy_detail::Copies copies;
    deep_copy_detail::Detach(copy, copies);
    return copy;
}

// The deep copy of a shared object, itself shared; null for null.
template <typename T>
std::shared_ptr<std::remove_const_t<T>> DeepCopyShared(const std::shared_ptr<T>& original) {
    deep_copy_detail::Copies copies;
    return deep_copy_detail::CopyOf(original, copies);
}

}  // namespace base
