#pragma once
// Reads a club socket message's body (the "Message" value of its envelope) into its record by
// the socket bodies' rules: the record's member table (base/Record.h), a key naming a member
// exactly or else in another letter case, other keys skipped; a record made fresh from its
// constructor, so its defaults hold; an enumeration from its number or from a member's name
// in any letter case; null for a number, a boolean, an enumeration, a GUID, a date or the
// badge (a value record) is an error, null elsewhere gives no value.
//
// A body of JSON null, or no body, gives no record; a body that does not convert throws
// base::FormatException, and the dispatcher drops that one message.

#include "base/AsciiCase.h"
#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonDocument.h"
#include "base/JsonReader.h"
#include "base/JsonText.h"
#include "base/JsonTypes.h"
#include "base/JsonWire.h"
#include "base/Record.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pitlune::clubs {

namespace socket_detail {

using base::JsonKind;
using base::JsonValue;
using base::json_detail::Reader;

template <typename T>
void ReadBodyValue(Reader& reader, JsonValue value, T& out);

template <base::Record T, std::size_t... I>
void ReadBodyFieldAt(Reader& reader, JsonValue value, T& out, std::size_t index, std::index_sequence<I...>) {
    constexpr auto fields = base::FieldsOf<T>();
    (void)((index == I ? (ReadBodyValue(reader, value, fields.template Get<I>().Of(out)), true) : false) || ...);
}

template <base::Record T>
void ReadBodyRecord(Reader& reader, JsonValue value, T& out) {
    base::json_detail::ExpectKind(reader, value, JsonKind::Object);
    for (JsonValue member : value) {
        const std::size_t index = base::json_detail::MatchKey(base::json_detail::kFieldNames<T>, member.Key());
        if (index == base::kFieldCount<T>) continue;
        Reader::Scope scope(reader, member.Key());
        ReadBodyFieldAt(reader, member, out, index, std::make_index_sequence<base::kFieldCount<T>>{});
    }
}

template <typename T>
void ReadBodyValue(Reader& reader, JsonValue value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        base::json_detail::ExpectKind(reader, value, JsonKind::Bool);
        out = value.Bool();
    } else if constexpr (base::json_detail::kIsJsonInteger<T>) {
        out = base::json_detail::ReadInteger<T>(reader, value);
    } else if constexpr (std::is_enum_v<T>) {
        if (value.Kind() == JsonKind::String) {
            if constexpr (base::WireEnum<T>) {
                for (const auto& member : base::kWireEnumMembers<T>) {
                    if (base::EqualsIgnoreAsciiCase(member.name, value.String())) {
                        out = member.value;
                        return;
                    }
                }
            }
            reader.Fail("\"" + std::string(value.String()) + "\" names no member of the enumeration");
        }
        out = static_cast<T>(base::json_detail::ReadInteger<std::underlying_type_t<T>>(reader, value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value.IsNull()) {
            out.clear();
            return;
        }
        base::json_detail::ExpectKind(reader, value, JsonKind::String);
        out.assign(value.String());
    } else if constexpr (std::is_same_v<T, base::Guid>) {
        out = base::json_detail::ReadGuid(reader, value);
    } else if constexpr (std::is_same_v<T, base::DateTime>) {
        out = base::json_detail::ReadDateTime(reader, value);
    } else if constexpr (base::IsOptional<T>::value) {
        if (value.IsNull()) {
            out.reset();
            return;
        }
        typename T::value_type item{};
        ReadBodyValue(reader, value, item);
        out = std::move(item);
    } else if constexpr (base::IsSharedPtr<T>::value) {
        if (value.IsNull()) {
            out.reset();
            return;
        }
        auto item = std::make_shared<typename T::element_type>();  // fresh, with its defaults
        ReadBodyValue(reader, value, *item);
        out = std::move(item);
    } else if constexpr (base::IsVector<T>::value) {
        T items;
        if (!value.IsNull()) {
            base::json_detail::ExpectKind(reader, value, JsonKind::Array);
            items.reserve(value.Size());
            std::size_t index = 0;
            for (JsonValue element : value) {
                Reader::Scope scope(reader, index++);
                typename T::value_type item{};
                ReadBodyValue(reader, element, item);
                items.push_back(std::move(item));
            }
        }
        out = std::move(items);
    } else if constexpr (base::Record<T>) {
        if (value.IsNull()) {
            if constexpr (base::WireValueRecord<T>) reader.Fail("typecode is null, struct not supported");
            out = T{};
            return;
        }
        T fresh{};
        ReadBodyRecord(reader, value, fresh);
        out = std::move(fresh);
    } else {
        static_assert(sizeof(T) == 0, "this type has no socket body form; give it a member table (base/Record.h)");
    }
}

}  // namespace socket_detail

template <typename T>
std::shared_ptr<T> ReadSocketBody(const std::optional<base::JsonText>& body, std::string_view documentName) {
    if (!body || body->IsNull()) return nullptr;
    const base::JsonDocument document = base::JsonDocument::Parse(body->Text(), documentName);
    socket_detail::Reader reader(documentName);
    auto record = std::make_shared<T>();
    socket_detail::ReadBodyRecord(reader, document.Root(), *record);
    return record;
}

}  // namespace pitlune::clubs
