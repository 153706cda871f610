#pragma once
// One enumeration value held in designer data (fields of scene components and configuration
// assets) by its name and by its number. The name is the authority: the first read after the
// holder was made or loaded looks the stored name up again and rebuilds the number from it,
// so stored data keeps naming the same member when members are added, removed or reordered.
// A stored name that is no longer a member is logged once and read as the zero member.
//
// The designer-data wrappers (ScreenNamesClass and the others in UIEnumClasses.h) derive from
// it with T fixed. Main thread only, like all UI code.

#include "app/FullTypeName.h"
#include "engine/Log.h"
#include "ui/core/UIEnumTable.h"

#include <string>
#include <utility>

namespace pitlune {

template <ui_enum::HasTable T>
class SerializableEnum {
public:
    SerializableEnum() = default;

    // The value; the first read with a stored name resolves that name (see the class comment).
    T Value() {
        if (!m_isFirstRequest || m_EnumValueAsString.empty()) return m_EnumValue;
        if (const auto member = UIEnumFromName<T>(m_EnumValueAsString)) {
            m_EnumValue = *member;
        } else {
            const std::string oldName = std::move(m_EnumValueAsString);
            m_EnumValue = T{};
            m_EnumValueAsString = pitlune::ToString(m_EnumValue);
            kiln::Debug::LogError("Failed parsing <b>" + oldName + "</b> to <b>" + FullTypeNameOf<T>() +
                                  "</b>\nFalling back to <b>" + m_EnumValueAsString + "</b>");
        }
        m_isFirstRequest = false;
        return m_EnumValue;
    }

    // Stores the number and its name (its digits when it has none); the first-read state stays.
    void SetValue(T value) {
        m_EnumValue = value;
        m_EnumValueAsString = pitlune::ToString(value);
    }

    std::string ToString() { return pitlune::ToString(Value()); }

    // What designer data holds, as the serialiser reads and writes it. Loading puts the holder
    // back into its unresolved state, as a freshly loaded object is.
    const std::string& StoredName() const { return m_EnumValueAsString; }
    T StoredNumber() const { return m_EnumValue; }
    void LoadStored(std::string name, T number) {
        m_EnumValueAsString = std::move(name);
        m_EnumValue = number;
        m_isFirstRequest = true;
    }
    bool IsResolved() const { return !m_isFirstRequest; }

private:
    std::string m_EnumValueAsString;
    T m_EnumValue{};
    bool m_isFirstRequest = true;
};

}  // namespace pitlune
