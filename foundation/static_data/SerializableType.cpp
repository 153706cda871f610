/*
 * Resolves stored names to registered types, enumeration numbers and GUIDs, mostly on first use.
 * Type entries point at one another through assignableTo, and the hierarchy checks compare entries
 * by address, so they work on registry entries and not on copies. The const getters fill mutable
 * caches, so even a read can change the object.
 */
#include "foundation/static_data/SerializableType.h"

#include <algorithm>

namespace pitlune {

bool TypeInfo::IsAssignableTo(const TypeInfo& other) const {
    if (this == &other) return true;
    // Recurses through classes and interfaces alike. The links must form no cycle, because no
    // visited set is kept.
    return std::any_of(assignableTo.begin(), assignableTo.end(),
                       [&](const TypeInfo* base) { return base != nullptr && base->IsAssignableTo(other); });
}

const TypeInfo* TypeInfo::BaseType() const {
    for (const TypeInfo* type : assignableTo) {
        if (type != nullptr && !type->isInterface) return type;
    }
    return nullptr;
}

namespace TypeExtensions {

bool HasAnyInterfaces(const TypeInfo& parent, const TypeInfo& child) {
    for (const TypeInfo* type : child.assignableTo) {
        if (type == nullptr) continue;
        // Only an interface entry can match, so naming a plain base class as parent gives false
        // here; InheritsOrImplements covers that case.
        if ((type->isInterface && type == &parent) || HasAnyInterfaces(parent, *type)) return true;
    }
    return false;
}

bool InheritsOrImplements(const TypeInfo& child, const TypeInfo& parent) {
    for (const TypeInfo* type = &child; type != nullptr; type = type->BaseType()) {
        if (type == &parent || HasAnyInterfaces(parent, *type)) return true;
    }
    return false;
}

}  // namespace TypeExtensions

TypeRegistry& TypeRegistry::Known() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo& TypeRegistry::Register(TypeInfo info) {
    // The first registration of a name wins, and the later info is dropped even if its contents
    // differ.
    if (const TypeInfo* held = Find(info.fullName)) return *held;
    // Appending to a deque leaves references to its elements valid, so the pointers in m_byName
    // and those already handed out survive later registrations. A vector would break them.
    m_types.push_back(std::move(info));
    const TypeInfo& stored = m_types.back();
    m_byName.emplace(stored.fullName, &stored);
    return stored;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    const auto found = m_byName.find(fullName);
    return found == m_byName.end() ? nullptr : found->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    for (const TypeInfo& type : m_types) all.push_back(&type);
    return all;
}

void SerializableType::SetType(const TypeInfo* type) {
    m_type = type;
    m_typeName = type ? type->fullName : std::string();
}

const TypeInfo* SerializableType::Type() const {
    if (m_type) return m_type;
    if (m_typeName.empty()) {
        throw TypeUnsetException("Cannot get the type of a SerializableType if the type is unset.");
    }
    // A failed lookup leaves m_type null, so the next call searches again and finds a type
    // registered in the meantime.
    m_type = TypeRegistry::Known().Find(m_typeName);
    return m_type;
}

void SerializableEnum::SetEnum(const TypeInfo& enumType, int64_t value) {
    m_enumType.SetType(&enumType);
    m_enum = value;
    m_enumCachedType = &enumType;
    m_enumStringName.clear();
    for (const auto& [name, number] : enumType.enumValues) {
        if (number == value) {
            m_enumStringName = name;
            break;
        }
    }
    // A number without a name is kept as decimal text, such as "7" for 7.
    if (m_enumStringName.empty()) m_enumStringName = std::to_string(value);
}

int64_t SerializableEnum::Enum() const {
    const TypeInfo* type = m_enumType.Type();
    // The number counts only for the type it was cached with.
    if (m_enum && m_enumCachedType == type) return *m_enum;
    if (type) {
        for (const auto& [name, number] : type->enumValues) {
            if (name == m_enumStringName) {
                m_enum = number;
                m_enumCachedType = type;
                return number;
            }
        }
    }
    throw base::ArgumentException("Requested value '" + m_enumStringName + "' was not found.");
}

SerializableEnum SerializableEnum::Stored(std::string typeName, std::string valueName) {
    SerializableEnum stored;
    stored.m_enumType = SerializableType(std::move(typeName));
    stored.m_enumStringName = std::move(valueName);
    return stored;
}

SerializableGuid SerializableGuid::Stored(std::string guidString) {
    SerializableGuid stored;
    stored.m_guidString = std::move(guidString);
    return stored;
}

void SerializableGuid::SetGuid(const base::Guid& guid) {
    // The flag matters: without it, setting an empty GUID over a pending text would return early
    // and leave that text to be parsed later.
    if (m_isInitialized && m_guid == guid) return;
    m_guid = guid;
    m_guidString = guid.ToString();
    m_isInitialized = true;
}

base::Guid SerializableGuid::Guid() const {
    if (!m_isInitialized && !m_guidString.empty()) {
        m_guid = base::Guid::Parse(m_guidString);
        m_isInitialized = true;
    }
    return m_guid;
}

}  // namespace pitlune
