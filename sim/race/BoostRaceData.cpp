/*
 * Builds race boosts and converts bot stat buffs between a signed weight and a GUID.
 * BotStatBuffGUID writes the weight's sign and hundredths behind a fixed prefix. In the other
 * direction, AttemptToLoadBotStatBuff checks the prefix, reads the number back and passes the
 * weight to the rules constructor, which derives the modifiers again. A GUID and the rules are
 * therefore enough to recreate a buff, to a hundredth of weight. Uses count up towards Owned,
 * apart from the active flag.
 */
#include "sim/race/BoostRaceData.h"

#include "base/NumberText.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "sim/race/WrappingInt.h"
#include "base/FloatToInt.h"

#include <charconv>
#include <optional>
#include <cmath>
#include <cstdio>

namespace pitlune {

using KilnEngineNetStandard::HMathf;

namespace {

constexpr int32_t kBotStatBuffUses = 100;
constexpr std::string_view kNoBotStatBuff = "00000000-0000-0000-0000-000000000000";
// Index of the character straight after the 24-character prefix. A '1' there means a negative
// weight, and the digits start one place later. BotStatBuffGUID writes this layout, so the two
// must change together.
constexpr std::size_t kSignPosition = 24;

// The integer part of |w * 100|, the product formed in float as the race server forms it.
int64_t HundredthsOf(float weight) {
    // The sign is dropped because the GUID carries it in its own character. The fraction is lost
    // too: 0.125 gives 12.5 and is stored as 12, so the buff reloads with weight 0.12.
    const float hundredths = weight * 100.0f;
    return base::FloatToInt<int64_t>(std::fabs(hundredths));
}

// The integer parse design documents rely on: optional white space, an optional sign,
// decimal digits.
std::optional<int32_t> ParseInt32(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus, so the plus has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters and values outside int32_t give no result, not a partial one: "12x" and
    // "99999999999" both fail.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

float BotModifier(float improvement, float weight, const GameRules& rules, ECarStat stat) {
    // An improvement of 0.25 at weight 0.5 with a maxed stat total of 80 gives 10 points. A
    // negative weight turns the buff into a penalty.
    const float scaled = improvement * weight;
    return HMathf::Round(scaled * rules.MinMaxStats.MaxedStatValues.GetTotal(stat));
}

}  // namespace

BoostRaceData::BoostRaceData(std::string guid, bool isActive, int32_t owned, int32_t used)
    : Guid(std::move(guid)), Owned(owned), m_isActive(isActive), m_used(used) {}

// The buff starts active with all its uses left. Its modifiers come from the full weight, while
// the GUID holds whole hundredths only.
BoostRaceData::BoostRaceData(const GameRules& rules, float botStatImprovementWeight)
    : Guid(BotStatBuffGUID(botStatImprovementWeight)), Owned(kBotStatBuffUses), m_isActive(true), m_used(0) {
    const float w = botStatImprovementWeight;
    SpeedModifier = BotModifier(rules.BotStatsImprovement_Speed, w, rules, ECarStat::Speed);
    CornersModifier = BotModifier(rules.BotStatsImprovement_Cornering, w, rules, ECarStat::Cornering);
    PowerUnitModifier = BotModifier(rules.BotStatsImprovement_PowerUnit, w, rules, ECarStat::PowerUnit);
    PitStopTimeModifier = BotModifier(rules.BotStatsImprovement_PitStopTime, w, rules, ECarStat::PitStopTime);
    DrsModifier = BotModifier(rules.BotStatsImprovement_Drs, w, rules, ECarStat::Drs);
    OvertakeModifier = BotModifier(rules.BotStatsImprovement_Overtake, w, rules, ECarStat::Overtaking);
    BlockModifier = BotModifier(rules.BotStatsImprovement_Block, w, rules, ECarStat::Blocking);
    TyreUseModifier = BotModifier(rules.BotStatsImprovement_TyreUse, w, rules, ECarStat::TyreUse);
    RaceStartModifier = BotModifier(rules.BotStatsImprovement_RaceStart, w, rules, ECarStat::RaceStart);
}

std::string BoostRaceData::BotStatBuffGUID(float botStatImprovementWeight) {
    char digits[32];
    // Eleven digits is a minimum width, padded with zeros. Weight -1.5 puts '1' and then
    // 00000000150 after the prefix.
    std::snprintf(digits, sizeof digits, "%011lld", static_cast<long long>(HundredthsOf(botStatImprovementWeight)));
    return std::string(k_botStatBuffPrefix) + (botStatImprovementWeight < 0.0f ? "1" : "0") + digits;
}

int32_t BoostRaceData::GetStatModifier(ECarStat statType) const {
    switch (statType) {
        case ECarStat::Speed: return HMathf::RoundToInt(SpeedModifier);
        case ECarStat::Cornering: return HMathf::RoundToInt(CornersModifier);
        case ECarStat::PowerUnit: return HMathf::RoundToInt(PowerUnitModifier);
        case ECarStat::PitStopTime: return HMathf::RoundToInt(PitStopTimeModifier);
        case ECarStat::Overtaking: return HMathf::RoundToInt(OvertakeModifier);
        case ECarStat::Blocking: return HMathf::RoundToInt(BlockModifier);
        case ECarStat::TyreUse: return HMathf::RoundToInt(TyreUseModifier);
        case ECarStat::RaceStart: return HMathf::RoundToInt(RaceStartModifier);
        case ECarStat::Drs: return HMathf::RoundToInt(DrsModifier);
        default: return 0;
    }
}

bool BoostRaceData::TryUse() {
    // With Owned at 1, the first call spends the use and returns true; the second finds none left
    // and, for an ordinary boost, switches it off.
    if (m_used < Owned) {
        m_isActive = true;
        ++m_used;
        return true;
    }
    if (m_isActive && IsGUIDBotStatBuff(Guid)) return true;
    m_isActive = false;
    return false;
}

// Leaves the use count alone and works even when no uses remain.
bool BoostRaceData::ActivateBoostWithoutConsuming() {
    m_isActive = true;
    return true;
}

std::string BoostRaceData::ToString() const {
    // The text shows the total owned, not the uses left, and omits the active flag.
    const auto f = [](float value) { return base::ShortestText(value); };
    return "[" + std::to_string(Owned) + "] " + Guid + " - [Overtake: " + f(OvertakeModifier) +
           "][Block: " + f(BlockModifier) + "][Tyre Use: " + f(TyreUseModifier) + "][Race Start: " +
           f(RaceStartModifier) + "][Speed: " + f(SpeedModifier) + "][Cornering: " + f(CornersModifier) +
           "][PowerUnit: " + f(PowerUnitModifier) + "][PitStopTime: " + f(PitStopTimeModifier) + "][DRS: " +
           f(DrsModifier) + "]";
}

bool BoostRaceData::IsGUIDBotStatBuff(std::string_view guid) {
    // Tested before the prefix, so that a prefix match cannot let this reserved GUID through.
    if (guid == kNoBotStatBuff) return false;
    return guid.starts_with(k_botStatBuffPrefix);
}

int32_t BoostRaceData::GetBotStatBuffWeightFromGUID(std::string_view guid) {
    // The length check matters because substr throws when its start lies past the end. A GUID too
    // short to hold digits yields weight 0.
    const std::string_view digits = guid.size() > kSignPosition + 1 ? guid.substr(kSignPosition + 1) : std::string_view();
    const int32_t value = ParseInt32(digits).value_or(0);
    const bool negative = guid.size() > kSignPosition && guid[kSignPosition] == '1';
    // Negated with wrap-around: the smallest int has no positive counterpart.
    return negative ? WrapSub(0, value) : value;
}

std::shared_ptr<BoostRaceData> BoostRaceData::AttemptToLoadBotStatBuff(const GameRules& rules, std::string_view guid) {
    if (!IsGUIDBotStatBuff(guid)) return nullptr;
    // Undoes the scaling by 100: sign '1' with digits 150 reads as -150 and becomes weight -1.5.
    const float weight = static_cast<float>(GetBotStatBuffWeightFromGUID(guid)) / 100.0f;
    return std::make_shared<BoostRaceData>(rules, weight);
}

}  // namespace pitlune
