#pragma once
// One stat row of the card stat blocks: a value bar, a delta bar and their labels. Values are
// clamped to the stat's maximum; the delta's colour says better, worse or the same, and a
// better value takes the colour of the row's comparison mode and stat boost mode.

#include "ui/widgets/Palette.h"

#include <optional>
#include <string>

namespace pitlune {

class UICardStat {
public:
    struct Bar {
        float from = 0.0f, to = 0.0f, max = 0.0f;
    };
    UICardStat(const Palette& palette, kiln::Color same, Palette::ComparisonMode mode = Palette::ComparisonMode::Normal)
        : m_palette(palette), m_same(same), m_mode(mode) {}
    Palette::StatBoostMode m_statBoostMode = Palette::StatBoostMode::None;

    void ShowEquipped(float currentTotal, float max);
    void Compare(float equipped, float selected, float max);
    // `format`: none for the general number format, or a "0.##s"-style pattern.
    void SideBySide(float left, float right, float max, const std::optional<std::string>& format = std::nullopt);

    bool DidChange() const { return m_didChange; }
    const Bar& ValueBar() const { return m_valueBar; }
    const Bar& DeltaBar() const { return m_deltaBar; }
    const std::string& ValueLabel() const { return m_valueLabel; }
    const std::string& DeltaLabel() const { return m_deltaLabel; }
    bool DeltaLabelShown() const { return m_deltaLabelShown; }
    kiln::Color DeltaColour() const { return m_deltaColour; }
    bool DualBoostSprite() const { return m_dualSprite; }

    static bool Approximately(float a, float b);
    // The general number format: shortest round-trip digits.
    static std::string General(float value);

private:
    void SetupDeltaBarGraphics(float delta);

    const Palette& m_palette;
    kiln::Color m_same;
    Palette::ComparisonMode m_mode;
    Bar m_valueBar, m_deltaBar;
    std::string m_valueLabel, m_deltaLabel;
    bool m_deltaLabelShown = false, m_didChange = false, m_dualSprite = false;
    kiln::Color m_deltaColour{};
};

}  // namespace pitlune
