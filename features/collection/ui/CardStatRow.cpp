/*
 * Turns pairs of stat values into bar ranges, label texts and a colour that the getters hand out.
 * ShowEquipped, Compare and SideBySide are alternative ways to fill the same bars and labels.
 * Values are cut to the maximum first, so the differences, labels and colours come from the
 * clamped numbers.
 */
#include "features/collection/ui/CardStatRow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pitlune {
namespace {

constexpr const char* k_mspace = "<mspace=0.75em>";

// "0.##s": up to two decimals, trailing zeros dropped, with the pattern's suffix.
std::string Pattern(float value, const std::string& format) {
    const auto dot = format.find('.');
    // With "0.##s" the dot is at 1 and the first other character at 4, giving 4 - 1 - 1 = 2
    // decimals; a pattern without a dot gets none.
    const std::size_t decimals = dot == std::string::npos ? 0 : format.find_first_not_of("#0", dot + 1) - dot - 1;
    const std::string suffix = format.substr(format.find_last_of("#0.") + 1);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(decimals), static_cast<double>(value));
    std::string text(buffer);
    // Only a text with a dot is trimmed, so "2.50" becomes "2.5" and "3.00" becomes "3", while a
    // plain "10" keeps its zero.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text + suffix;
}

}  // namespace

bool UICardStat::Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.0001 at 100; the tiny floor keeps it above
    // zero, so that 0 and 0 still pass the strict comparison.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

std::string UICardStat::General(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

void UICardStat::ShowEquipped(float currentTotal, float max) {
    const float value = std::min(currentTotal, max);
    m_valueBar = {0.0f, value, max};
    m_valueLabel = k_mspace + General(value);
    m_deltaBar = {value, value, max};
    m_deltaColour = m_same;
    m_deltaLabel.clear();
    m_deltaLabelShown = false;
    m_didChange = false;
}

void UICardStat::Compare(float equipped, float selected, float max) {
    equipped = std::min(equipped, max);
    selected = std::min(selected, max);
    m_valueBar = {0.0f, equipped, max};
    m_deltaBar = {equipped, selected, max};
    m_valueLabel = General(equipped);
    m_deltaLabelShown = true;
    // Taken after the clamp: 90 against 120 with a maximum of 100 gives +10, and two values above
    // the maximum count as equal.
    const float delta = selected - equipped;
    m_didChange = !Approximately(equipped, selected);
    // General writes the minus sign of a loss itself, so only a gain has its sign added.
    if (delta > 0.0f) m_deltaLabel = std::string(k_mspace) + "+" + General(delta);
    else if (delta < 0.0f) m_deltaLabel = k_mspace + General(delta);
    else {
        m_deltaBar = {0.0f, 0.0f, max};
        m_deltaLabel.clear();
    }
    SetupDeltaBarGraphics(delta);
}

void UICardStat::SideBySide(float left, float right, float max, const std::optional<std::string>& format) {
    left = std::min(left, max);
    right = std::min(right, max);
    m_valueBar = {0.0f, right, max};
    m_valueLabel = format ? Pattern(left, *format) : General(left);
    m_deltaLabel = format ? Pattern(right, *format) : General(right);
    m_deltaLabelShown = true;
    const float delta = right - left;
    m_didChange = !Approximately(left, right);
    m_deltaBar = {left, right, max};
    SetupDeltaBarGraphics(delta);
}

void UICardStat::SetupDeltaBarGraphics(float delta) {
    if (delta > 0.0f) m_deltaColour = m_palette.GetPositiveDeltaStatColour(m_mode, m_statBoostMode);
    else if (delta < 0.0f) m_deltaColour = m_palette.CompareDeltaNegative;
    else m_deltaColour = m_same;
    m_dualSprite = m_statBoostMode == Palette::StatBoostMode::DualBoost;
}

}  // namespace pitlune
