/*
 * Turns stat flags into text through one table, which serves both the single-flag lookup and the
 * joined form.
 */
#include "sim/race/RaceEnums.h"

namespace pitlune {

namespace {

struct FlagName {
    CardStatFlag flag;
    std::string_view name;
};

// Table order is output order, so entries stay in ascending bit order.
constexpr FlagName k_flagNames[] = {
    {CardStatFlag::Speed, "Speed"},           {CardStatFlag::Cornering, "Cornering"},
    {CardStatFlag::PowerUnit, "PowerUnit"},   {CardStatFlag::PitStopTime, "PitStopTime"},
    {CardStatFlag::Overtaking, "Overtaking"}, {CardStatFlag::Blocking, "Blocking"},
    {CardStatFlag::Qualifying, "Qualifying"}, {CardStatFlag::RaceStart, "RaceStart"},
    {CardStatFlag::TyreUse, "TyreUse"},       {CardStatFlag::DRS, "DRS"},
};

}  // namespace

std::string_view EnumName(CardStatFlag value) {
    if (value == CardStatFlag::None) return "None";
    for (const FlagName& entry : k_flagNames) {
        if (entry.flag == value) return entry.name;
    }
    return {};
}

// Each named bit is cleared once written: 5 gives "Speed, PowerUnit". In 1025 the bit 1024 is left
// over, so the collected names are dropped and "1025" is returned.
std::string ToString(CardStatFlag value) {
    if (value == CardStatFlag::None) return "None";
    auto remaining = static_cast<uint32_t>(value);
    std::string text;
    for (const FlagName& entry : k_flagNames) {
        const auto bit = static_cast<uint32_t>(entry.flag);
        if ((remaining & bit) == 0) continue;
        if (!text.empty()) text += ", ";
        text += entry.name;
        remaining &= ~bit;
    }
    if (remaining != 0) return std::to_string(static_cast<int32_t>(value));
    return text;
}

}  // namespace pitlune
