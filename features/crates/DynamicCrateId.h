#pragma once
// Dynamic crate ids: rewards may name a crate by type for the player's series instead of by
// GUID. "Dynamic" is the Standard crate; "Dynamic-<type>" a crate type by number;
// "Dynamic-<type>-<series>" the same with a series cap. The crate manager resolves them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pitlune {

struct DynamicCrateId {
    static constexpr std::string_view kPrefix = "Dynamic";  // Crate::DynamicCratePrefix

    std::optional<int32_t> type;       // none: Standard
    std::optional<int32_t> seriesCap;  // none: no cap

    // Whether the id starts with the prefix (exact, case-sensitive).
    static bool HasPrefix(std::string_view crateId) { return crateId.substr(0, kPrefix.size()) == kPrefix; }
    // None for an id that is not one of the three forms (a character other than "-" after the
    // prefix, a part that is not a decimal 32-bit integer, more than two parts).
    static std::optional<DynamicCrateId> Parse(std::string_view crateId);
};

}  // namespace pitlune
