#pragma once
// The designer attributes that compute something at run time: the two type lists that limit
// a type field, over the registry of known types; and the stored arguments of the others.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/static_data/SerializableType.h"

namespace pitlune {

enum class LimitToTypeListOptions : int32_t { SpecifiedOnly = 0, SpecifiedAndDerived = 1 };

// Every known type that carries the attribute, once per time it carries it, in registration order.
class LimitToAttribute {
public:
    explicit LimitToAttribute(const std::string& attribute);
    const std::vector<const TypeInfo*>& ValidTypes() const { return m_typeList; }

private:
    std::vector<const TypeInfo*> m_typeList;
};

// SpecifiedOnly: the given types. SpecifiedAndDerived: for each given type, every known type
// assignable to it (itself included), so a type assignable to two of them is listed twice.
// Any other option leaves the list absent.
class LimitToTypeList {
public:
    LimitToTypeList(LimitToTypeListOptions options, std::vector<const TypeInfo*> types);
    const std::optional<std::vector<const TypeInfo*>>& ValidTypes() const { return m_typeList; }

private:
    std::optional<std::vector<const TypeInfo*>> m_typeList;
};

struct VisibleDependingOnAttribute {
    std::string member;
    std::vector<std::string> values;
    explicit VisibleDependingOnAttribute(std::string m) : member(std::move(m)), values{"true"} {}
    VisibleDependingOnAttribute(std::string m, std::string value) : member(std::move(m)), values{std::move(value)} {}
    VisibleDependingOnAttribute(std::string m, std::vector<std::string> v) : member(std::move(m)), values(std::move(v)) {}
};

struct MaskEnumAttribute {
    enum class DisplayFormat : int32_t { ShowAsDropDown = 0, ShowAsBoolList = 1 };
    const TypeInfo* m_type;
    DisplayFormat m_format;
    explicit MaskEnumAttribute(const TypeInfo* type, DisplayFormat format = DisplayFormat::ShowAsDropDown)
        : m_type(type), m_format(format) {}
    const TypeInfo* EnumType() const { return m_type; }
    DisplayFormat Format() const { return m_format; }
};

}  // namespace pitlune
