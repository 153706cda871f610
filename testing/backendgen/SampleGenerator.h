#pragma once
// Seeded sample replies of the backend for the fixture backend, the benchmarks and the fuzz
// seeds: a heavy player's full sync and a content reply. Every record is filled from one
// seeded engine through the member tables, so the same seed always gives the same bytes;
// nulls, empty arrays and absent optionals appear among the values, but never where they would
// leave a record kind the member can reach without any non-null instance in the sample. The writer here ignores
// the receive-only mark (the client never writes a reply, but the fixture backend must).
//
//     SampleGenerator generator(25, {.width = 40});
//     auto sync = generator.Make<pitlune::SyncResponse>();
//     std::string text = SampleJson(*sync);

#include "base/JsonWire.h"
#include "base/JsonWireReader.h"
#include "base/JsonWireText.h"
#include "base/JsonWireWriter.h"
#include "base/JsonWriter.h"

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <typeindex>

namespace pitlune::samples {

namespace detail {

template <typename T>
struct Held {
    using type = void;
};
template <typename T>
struct Held<std::optional<T>> {
    using type = T;
};
template <typename T>
struct Held<std::shared_ptr<T>> {
    using type = T;
};

}  // namespace detail

// Adds the record kinds a member or record type can reach through the member tables (a record
// type itself included); a kind already in the set is not walked again, so cycles end.
template <typename T>
void AddReachableKinds(std::set<std::type_index>& kinds) {
    using namespace base::json_detail;
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        AddReachableKinds<typename detail::Held<T>::type>(kinds);
    } else if constexpr (IsMap<T>::value) {
        AddReachableKinds<typename T::mapped_type>(kinds);
    } else if constexpr (base::wire_detail::IsSequence<T>::value || base::wire_detail::IsSet<T>::value) {
        AddReachableKinds<typename T::value_type>(kinds);
    } else if constexpr (base::WireRecord<T>) {
        if (!kinds.insert(typeid(T)).second) return;
        base::WireFieldsOf<T>().ForEach([&](const auto& field) {
            AddReachableKinds<typename std::remove_cvref_t<decltype(field)>::ValueType>(kinds);
        });
    }
}

template <typename T>
const std::set<std::type_index>& ReachableKinds() {
    static const std::set<std::type_index> kinds = [] {
        std::set<std::type_index> found;
        AddReachableKinds<T>(found);
        return found;
    }();
    return kinds;
}

struct SampleShape {
    int width = 6;      // the longest array at the top level
    int depthCut = 2;   // each level below holds at most width >> (depth * depthCut) + 2 items
    bool absents = true;  // leave some optionals, records and arrays null
    // Never leave null or empty a member that reaches a record kind not yet in the sample.
    bool everyKind = true;
};

class SampleGenerator {
public:
    SampleGenerator(uint64_t seed, SampleShape shape) : m_engine(seed), m_shape(shape) {}

    template <typename T>
    std::shared_ptr<T> Make() {
        auto record = std::make_shared<T>();
        FillRecord(*record, 0);
        return record;
    }

private:
    uint64_t Next(uint64_t bound) { return bound == 0 ? 0 : m_engine() % bound; }
    bool Absent(uint64_t oneIn) { return m_shape.absents && Next(oneIn) == 0; }

    // Whether a member of type T can reach a record kind not yet filled anywhere in the sample;
    // such a member is never left null or empty.
    template <typename T>
    bool ReachesUnfilled() const {
        if (!m_shape.everyKind) return false;
        for (const auto& kind : ReachableKinds<T>()) {
            if (!m_filled.contains(kind)) return true;
        }
        return false;
    }

    std::size_t Count(int depth) {
        const int shift = depth * m_shape.depthCut;
        const int most = (shift >= 30 ? 0 : (m_shape.width >> shift)) + 2;
        return static_cast<std::size_t>(most / 2 + static_cast<int>(Next(static_cast<uint64_t>(most / 2) + 1)));
    }

    template <base::WireRecord T>
    void FillRecord(T& record, int depth) {
        m_filled.insert(typeid(T));
        base::WireFieldsOf<T>().ForEach([&](const auto& field) {
            using Value = typename std::remove_cvref_t<decltype(field)>::ValueType;
            field.Of(record) = Fill<Value>(depth);
        });
        if constexpr (base::WireConstructedRecord<T>) record = WireConstruct(base::RecordTag<T>{}, record);
    }

    std::string Text() {
        static constexpr const char* kWords[] = {"apex", "grid", "pit", "slick", "kerb", "chicane", "drs", "lap"};
        std::string text = kWords[Next(8)];
        text += '-';
        text += std::to_string(Next(100000));
        if (Next(40) == 0) text += " \"q\" \\ \xC3\xA9\n";  // escapes and a two-byte character
        return text;
    }

    template <typename T>
    T Fill(int depth) {
        using namespace base::json_detail;
        if constexpr (std::is_same_v<T, bool>) {
            return Next(2) == 1;
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return Next(4) == 0 ? static_cast<int64_t>(Next(1ull << 40)) + 5000000000 : static_cast<int64_t>(Next(5000));
        } else if constexpr (kIsJsonInteger<T>) {
            return static_cast<T>(Next(500));
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(static_cast<double>(Next(40000)) / 8.0);
        } else if constexpr (std::is_enum_v<T>) {
            return base::kWireEnumMembers<T>[Next(base::kWireEnumMembers<T>.size())].value;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return Text();
        } else if constexpr (std::is_same_v<T, base::Guid>) {
            uint8_t bytes[16];
            for (auto& b : bytes) b = static_cast<uint8_t>(Next(256));
            return base::Guid::FromByteArray(bytes);
        } else if constexpr (std::is_same_v<T, base::DateTime>) {
            // One draw per statement: argument order is unspecified and differs between compilers.
            const auto year = 2024 + static_cast<int32_t>(Next(3));
            const auto month = 1 + static_cast<int32_t>(Next(12));
            const auto day = 1 + static_cast<int32_t>(Next(28));
            const auto hour = static_cast<int32_t>(Next(24));
            const auto minute = static_cast<int32_t>(Next(60));
            const auto second = static_cast<int32_t>(Next(60));
            return base::DateTime(year, month, day, hour, minute, second, base::DateTimeKind::Utc);
        } else if constexpr (IsOptional<T>::value) {
            if (!ReachesUnfilled<T>() && Absent(5)) return T{};
            return T(Fill<typename T::value_type>(depth));
        } else if constexpr (IsSharedPtr<T>::value) {
            if (depth > 0 && !ReachesUnfilled<T>() && Absent(9)) return T{};
            auto record = std::make_shared<typename T::element_type>();
            FillRecord(*record, depth + 1);
            return record;
        } else if constexpr (IsMap<T>::value) {
            T map;
            const auto count = Count(depth + 1);
            for (std::size_t i = 0; i < count; ++i) {
                auto key = Fill<typename T::key_type>(depth + 1);
                auto item = Fill<typename T::mapped_type>(depth + 1);
                map.emplace(std::move(key), std::move(item));
            }
            return map;
        } else if constexpr (base::wire_detail::IsSequence<T>::value || base::wire_detail::IsSet<T>::value) {
            T items;
            const auto count = !ReachesUnfilled<T>() && Next(9) == 0 ? 0 : Count(depth);
            for (std::size_t i = 0; i < count; ++i) items.insert(items.end(), Fill<typename T::value_type>(depth + 1));
            return items;
        } else if constexpr (base::WireRecord<T>) {
            T record{};
            FillRecord(record, depth + 1);
            return record;
        } else {
            static_assert(base::json_detail::kAlwaysFalse<T>, "no sample for this member type");
        }
    }

    std::mt19937_64 m_engine;
    SampleShape m_shape;
    std::set<std::type_index> m_filled;  // record kinds filled so far
};

namespace detail {

template <typename T>
void Emit(std::string& out, const T& value);

template <base::WireRecord T>
void EmitRecord(std::string& out, const T& record) {
    char open = '{';
    base::WireFieldsOf<T>().ForEach([&](const auto& field) {
        out += open;
        open = ',';
        base::json_detail::AppendString(out, field.name);
        out += ':';
        Emit(out, field.Of(record));
    });
    if (open == '{') out += '{';
    out += '}';
}

template <typename T>
void Emit(std::string& out, const T& value) {
    using namespace base::json_detail;
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        if (value) {
            Emit(out, *value);
        } else {
            out += "null";
        }
    } else if constexpr (IsMap<T>::value) {
        char open = '{';
        for (const auto& [key, item] : value) {
            out += open;
            open = ',';
            base::wire_detail::WriteMapKey(out, key);
            out += ':';
            Emit(out, item);
        }
        if (open == '{') out += '{';
        out += '}';
    } else if constexpr (base::wire_detail::IsSequence<T>::value || base::wire_detail::IsSet<T>::value) {
        char open = '[';
        for (const auto& item : value) {
            out += open;
            open = ',';
            Emit(out, item);
        }
        if (open == '[') out += '[';
        out += ']';
    } else if constexpr (base::WireRecord<T>) {
        EmitRecord(out, value);
    } else {
        base::wire_detail::WriteValue(out, value);  // plain values: the runtime's own forms
    }
}

}  // namespace detail

// The JSON text of any wire record, receive-only or not, in key order.
template <base::WireRecord T>
std::string SampleJson(const T& record) {
    std::string out;
    detail::EmitRecord(out, record);
    return out;
}

}  // namespace pitlune::samples
