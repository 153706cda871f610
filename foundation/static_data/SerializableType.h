#pragma once
// Values that configuration assets store by name: a type (resolved through the registry of
// known types, since the client has no run-time reflection), an enumeration value of a type
// chosen at run time, and a GUID stored as text.
//
//     const TypeInfo& sheetRoot = TypeRegistry::Known().Register({"Quarn.Sheets.IGoogleSheetRoot"});
//     TypeRegistry::Known().Register({"Quarn.Sheets.CardSheets", {&sheetRoot}});
//     SerializableType type("Quarn.Sheets.CardSheets");
//     type.Type();   // the registered entry, or null for a name nobody registered

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "base/Guid.h"

namespace pitlune {

// One known type: its full name, the types it can be assigned to (its base class, when it has
// one, and the interfaces it names), the attributes it carries (one entry per attribute, so an
// attribute carried twice counts twice), for an enumeration its value names, and whether it is
// an interface.
struct TypeInfo {
    std::string fullName;
    std::vector<const TypeInfo*> assignableTo;
    std::vector<std::string> attributes;
    std::vector<std::pair<std::string, int64_t>> enumValues;
    bool isInterface = false;

    bool IsAssignableTo(const TypeInfo& other) const;
    // The base class: the first entry of assignableTo that is not an interface; null for none.
    const TypeInfo* BaseType() const;
};

namespace TypeExtensions {
// Whether parent is one of the interfaces child implements, directly or through the types it
// can be assigned to.
bool HasAnyInterfaces(const TypeInfo& parent, const TypeInfo& child);
// Whether child, or a class it derives from, is parent or implements it.
bool InheritsOrImplements(const TypeInfo& child, const TypeInfo& parent);
}  // namespace TypeExtensions

class TypeRegistry {
public:
    static TypeRegistry& Known();

    // Registers a type (or returns the one already registered under the name). Entries live
    // as long as the registry, in registration order.
    const TypeInfo& Register(TypeInfo info);
    const TypeInfo* Find(std::string_view fullName) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::deque<TypeInfo> m_types;
    std::map<std::string, const TypeInfo*, std::less<>> m_byName;
};

class SerializableType {
public:
    class TypeUnsetException : public base::Exception {
    public:
        explicit TypeUnsetException(const std::string& message = "Exception of type 'TypeUnsetException' was thrown.")
            : base::Exception(message) {}
    };

    SerializableType() = default;
    explicit SerializableType(const TypeInfo* type) { SetType(type); }
    explicit SerializableType(std::string typeName) : m_typeName(std::move(typeName)) {}

    void SetType(const TypeInfo* type);
    // The cached or resolved type; null when no known type has the name. Throws
    // TypeUnsetException when no name is stored.
    const TypeInfo* Type() const;
    bool IsSet() const { return !m_typeName.empty(); }
    const std::string& TypeName() const { return m_typeName; }

private:
    std::string m_typeName;
    mutable const TypeInfo* m_type = nullptr;
};

class SerializableEnum {
public:
    SerializableEnum() = default;
    SerializableEnum(const TypeInfo& enumType, int64_t value) { SetEnum(enumType, value); }

    void SetEnum(const TypeInfo& enumType, int64_t value);
    // The cached value when its type is the stored one; else the stored name parsed (exactly)
    // as a value of the stored type. Throws base::ArgumentException for a name the type does
    // not define.
    int64_t Enum() const;
    const TypeInfo* Type() const { return m_enumType.Type(); }
    bool HasValue() const { return !m_enumStringName.empty(); }
    const std::string& Name() const { return m_enumStringName; }

    // As an asset stores it.
    static SerializableEnum Stored(std::string typeName, std::string valueName);

private:
    std::string m_enumStringName;
    SerializableType m_enumType;
    mutable std::optional<int64_t> m_enum;
    mutable const TypeInfo* m_enumCachedType = nullptr;
};

class SerializableGuid {
public:
    SerializableGuid() = default;
    explicit SerializableGuid(const base::Guid& guid) { SetGuid(guid); }
    // As an asset stores it: the text, parsed on first use.
    static SerializableGuid Stored(std::string guidString);

    void SetGuid(const base::Guid& guid);
    // Parses a pending text first; the empty GUID when there is neither value nor text.
    // Throws base::FormatException for text that is no GUID.
    base::Guid Guid() const;
    bool IsInitialized() const { return m_isInitialized; }
    std::string ToString() const { return Guid().ToString(); }
    std::size_t GetHashCode() const { return std::hash<base::Guid>{}(m_guid); }

    // The stored GUIDs, without parsing a pending text.
    friend bool operator==(const SerializableGuid& a, const SerializableGuid& b) { return a.m_guid == b.m_guid; }
    bool Equals(const base::Guid& other) const { return m_guid == other; }

private:
    std::string m_guidString;
    mutable base::Guid m_guid;
    mutable bool m_isInitialized = false;
};

}  // namespace pitlune
