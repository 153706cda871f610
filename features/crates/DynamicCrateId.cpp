#include "features/crates/DynamicCrateId.h"

#include <charconv>

namespace pitlune {

namespace {

// A decimal integer with an optional sign, the whole part and nothing else.
std::optional<int32_t> ParseInteger(std::string_view part) {
    if (part.empty()) return std::nullopt;
    if (part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = part.data() + part.size();
    const auto result = std::from_chars(part.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<DynamicCrateId> DynamicCrateId::Parse(std::string_view crateId) {
    if (!HasPrefix(crateId)) return std::nullopt;
    std::string_view rest = crateId.substr(kPrefix.size());
    DynamicCrateId id;
    if (rest.empty()) return id;
    if (rest.front() != '-') return std::nullopt;
    rest.remove_prefix(1);
    // A leading "-" of a negative type would read as a separator: the type is split at the
    // first "-" after its first character.
    const std::size_t cut = rest.find('-', 1);
    const auto type = ParseInteger(rest.substr(0, cut));
    if (!type) return std::nullopt;
    id.type = type;
    if (cut == std::string_view::npos) return id;
    const auto series = ParseInteger(rest.substr(cut + 1));
    if (!series) return std::nullopt;
    id.seriesCap = series;
    return id;
}

}  // namespace pitlune
