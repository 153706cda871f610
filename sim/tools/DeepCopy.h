#pragma once
// A copy of a record that shares nothing with the original: every shared nested value (the
// rules' ranges are shared pointers) is copied too, so that a race may change its own rules
// while other races on other threads read theirs.

#include "base/Determinism.h"
#include "base/Record.h"
#include "base/TypeTraits.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace QZSimulation::MetricsTool {

namespace deep_copy_detail {

template <typename T>
void Detach(T& value) {
    if constexpr (base::IsSharedPtr<T>::value) {
        using Pointee = typename T::element_type;
        if constexpr (std::is_copy_constructible_v<std::remove_const_t<Pointee>> &&
                      !std::is_polymorphic_v<Pointee>) {
            if (value) {
                auto copy = std::make_shared<std::remove_const_t<Pointee>>(*value);
                Detach(*copy);
                value = std::move(copy);
            }
        } else {
            static_assert(sizeof(T) == 0, "a shared value of this kind cannot be copied safely");
        }
    } else if constexpr (base::IsVector<T>::value) {
        for (auto& element : value) Detach(element);
    } else if constexpr (base::Record<T>) {
        base::ForEachMember(value, [](std::string_view, auto& member) { Detach(member); });
    }
}

}  // namespace deep_copy_detail

template <typename T>
std::shared_ptr<T> DeepCopy(const T& original) {
    auto copy = std::make_shared<T>(original);
    deep_copy_detail::Detach(*copy);
    return copy;
}

}  // namespace QZSimulation::MetricsTool
