#pragma once
// The save framework's base types. A save root derives QuarnSaveRoot and gives itself a
// member table (base/Record.h) of its public fields followed by the root's four fields
// (SaveRootFields), so that the JSON file holds its own fields first. Its read-only values
// are written after the fields by ForEachReadOnlyProperty and skipped when read.
//
//     struct Save : QuarnSaveRoot {
//         bool m_flag = false;
//         static constexpr auto OwnFields() { return base::Fields(base::Field("m_flag", &Save::m_flag)); }
//         friend constexpr auto RecordMembers(base::RecordTag<Save>) {
//             return base::ConcatFields(OwnFields(), SaveRootFields());
//         }
//         template <typename F> void ForEachReadOnlyProperty(F&& f) const { f("IsFlagged", m_flag); }
//     };

#include "base/JsonText.h"
#include "base/Record.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class QuarnSave {
public:
    virtual ~QuarnSave() = default;
    // Called on the root just before it is written, and after it has been read.
    virtual void PreSave() {}
    virtual void PostLoad() {}

protected:
    QuarnSave() = default;
    QuarnSave(const QuarnSave&) = default;
    QuarnSave& operator=(const QuarnSave&) = default;

    // Entries the legacy layout names that match no member, when a subclass keeps them.
    std::optional<std::map<std::string, base::JsonText>> m_extras;
    std::vector<uint8_t> m_hash;

    template <typename T>
    friend class QuarnSaveManager;
};

class QuarnSaveRoot : public QuarnSave {
public:
    uint32_t _version = 0;
    bool _force = false;
    bool _resolved = false;
    // The device's vendor identifier, set by every synchronous save.
    std::string _deviceId;
};

// The root's fields, in the order the file holds them after a root type's own fields.
constexpr auto SaveRootFields() {
    return base::Fields(base::Field("_version", &QuarnSaveRoot::_version), base::Field("_force", &QuarnSaveRoot::_force),
                        base::Field("_resolved", &QuarnSaveRoot::_resolved),
                        base::Field("_deviceId", &QuarnSaveRoot::_deviceId));
}

enum class SerializerType : int32_t { Json = 0, Binary = 1, EncryptedBinary = 2 };

}  // namespace pitlune
