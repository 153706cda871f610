#pragma once
// Helpers for tests of wire records: a deep comparison through the member tables (shared
// records compared by content, dates by ticks and kind) and a filler that sets every member
// to a value other than its default, so a round trip through the writer and the reader
// proves that every key is written and read.
//
//     auto record = base::WireFilled<CardRecordDTO>();
//     EXPECT_TRUE(base::WireEqual(*base::ReadWire<CardRecordDTO>(base::WriteWire(record), "t"), record));

#include "base/JsonWire.h"
#include "base/JsonWireReader.h"

#include <string>

namespace base {

template <typename T>
bool WireEqual(const T& a, const T& b);

namespace wire_detail {

template <typename T>
bool EqualRange(const T& a, const T& b) {
    if (a.size() != b.size()) return false;
    auto j = b.begin();
    for (auto i = a.begin(); i != a.end(); ++i, ++j) {
        if constexpr (base::IsMap<T>::value) {
            if (!(i->first == j->first) || !WireEqual(i->second, j->second)) return false;
        } else {
            if (!WireEqual(*i, *j)) return false;
        }
    }
    return true;
}

template <typename T>
T Filled(int salt);

template <WireRecord T>
void FillRecord(T& record, int salt) {
    int i = salt;
    WireFieldsOf<T>().ForEach([&](const auto& field) {
        using Value = typename std::remove_cvref_t<decltype(field)>::ValueType;
        field.Of(record) = Filled<Value>(++i);
    });
}

template <typename T>
T Filled(int salt) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (kIsJsonInteger<T>) {
        return static_cast<T>(salt % 100 + 1);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(salt) + static_cast<T>(0.25);
    } else if constexpr (std::is_enum_v<T>) {
        return kWireEnumMembers<T>[static_cast<std::size_t>(salt) % kWireEnumMembers<T>.size()].value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "text " + std::to_string(salt);
    } else if constexpr (std::is_same_v<T, Guid>) {
        return Guid::NewGuid();
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return DateTime(2024, 1 + salt % 12, 1 + salt % 28, 10, 20, 30, DateTimeKind::Utc).AddTicks(salt);
    } else if constexpr (IsOptional<T>::value) {
        return T(Filled<typename T::value_type>(salt));
    } else if constexpr (IsSharedPtr<T>::value) {
        return std::make_shared<typename T::element_type>(Filled<typename T::element_type>(salt));
    } else if constexpr (IsMap<T>::value) {
        T map;
        map.emplace(Filled<typename T::key_type>(salt), Filled<typename T::mapped_type>(salt + 1));
        return map;
    } else if constexpr (IsSequence<T>::value || IsSet<T>::value) {
        T items;
        items.insert(items.end(), Filled<typename T::value_type>(salt));
        items.insert(items.end(), Filled<typename T::value_type>(salt + 1));
        return items;
    } else if constexpr (WireRecord<T>) {
        T record{};
        FillRecord(record, (salt % 10007) * 31);  // kept small: nesting multiplies it on every level
        return record;
    } else {
        static_assert(kAlwaysFalse<T>, "no filler for this member type");
    }
}

}  // namespace wire_detail

template <typename T>
bool WireEqual(const T& a, const T& b) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, DateTime>) {
        return a.Ticks() == b.Ticks() && a.Kind() == b.Kind();
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (!a || !b) return !a && !b;
        return WireEqual(*a, *b);
    } else if constexpr (IsMap<T>::value || wire_detail::IsSequence<T>::value || wire_detail::IsSet<T>::value) {
        return wire_detail::EqualRange(a, b);
    } else if constexpr (WireRecord<T>) {
        bool equal = true;
        WireFieldsOf<T>().ForEach([&](const auto& field) { equal = equal && WireEqual(field.Of(a), field.Of(b)); });
        return equal;
    } else {
        return a == b;
    }
}

// A record with every member set to a value other than its default.
template <typename T>
T WireFilled() {
    return wire_detail::Filled<T>(1);
}

}  // namespace base
