#pragma once
// Generic helpers that features call on their own values: swapping, updating a variable
// with a change callback, and reading JSON without letting an error escape.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "base/Exceptions.h"
#include "base/JsonDocument.h"
#include "base/JsonReader.h"
#include "base/JsonTypes.h"
#include "base/Record.h"

namespace pitlune::Utils {

template <typename T>
void Swap(T& a, T& b) {
    using std::swap;
    swap(a, b);
}

// Stores the new value and then calls the callback, unless the value equals the one held.
template <typename T, typename U>
void OnChange(T& originalValue, U&& newValue, const std::function<void()>& onChange) {
    if (originalValue == newValue) {
        return;
    }
    originalValue = std::forward<U>(newValue);
    if (onChange) {
        onChange();
    }
}

namespace detail {

// Whether every object key in the document names a member of the record that reads it.
template <typename T>
bool AllMembersKnown(base::JsonValue value) {
    using namespace base::json_detail;
    if (value.IsNull()) {
        return true;
    }
    if constexpr (IsOptional<T>::value) {
        return AllMembersKnown<typename T::value_type>(value);
    } else if constexpr (IsSharedPtr<T>::value) {
        return AllMembersKnown<typename T::element_type>(value);
    } else if constexpr (IsVector<T>::value) {
        for (base::JsonValue element : value) {
            if (!AllMembersKnown<typename T::value_type>(element)) {
                return false;
            }
        }
        return true;
    } else if constexpr (IsMap<T>::value) {
        for (base::JsonValue member : value) {
            if (!AllMembersKnown<typename T::mapped_type>(member)) {
                return false;
            }
        }
        return true;
    } else if constexpr (base::Record<T>) {
        for (base::JsonValue member : value) {
            const std::size_t index = MatchKey(kFieldNames<T>, member.Key());
            if (index == base::kFieldCount<T>) {
                return false;
            }
            bool known = true;
            std::size_t at = 0;
            base::ForEachField<T>([&](const auto& field) {
                if (at++ == index) {
                    using Member = typename std::remove_cvref_t<decltype(field)>::ValueType;
                    known = AllMembersKnown<Member>(member);
                }
            });
            if (!known) {
                return false;
            }
        }
        return true;
    } else {
        return true;
    }
}

}  // namespace detail

// Reads the text into a value of the requested type. False when the text is malformed, a
// value has the wrong form, or a member in the text is not one of the type's own; an
// unknown member does not stop the reading, so the result then holds what the rest of the
// text gave. A text that cannot be read at all gives the type's default value.
template <typename T>
bool TryParseJson(std::string_view json, T& result) {
    try {
        T read = base::ReadJson<T>(json, "TryParseJson");
        const bool known = detail::AllMembersKnown<T>(base::JsonDocument::Parse(json, "TryParseJson").Root());
        result = std::move(read);
        return known;
    } catch (const base::Exception&) {
        result = T{};
        return false;
    }
}

}  // namespace pitlune::Utils
