#pragma once
// The club badge palette: the designers' lists of colours and sprite pairs that a badge's five
// indices point into, the display data of a badge, the random badge of a new club, and the
// badge widget's six layers. The palette is read from its JSON asset. Main thread only.

#include "wire/core/messages/ClubRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::clubs_ui {

using QZ::Clubs::QZClubBadge;

struct BadgeColor {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const BadgeColor&) const = default;
};

class ClubBadgePalette {
public:
    enum class ColorLayer : int32_t { Background = 0, Foreground = 1, Outline = 2 };
    struct ForegroundSpritePair {
        std::string m_front, m_back;
        bool operator==(const ForegroundSpritePair&) const = default;
    };
    struct BackgroundSpritePair {
        std::string m_main, m_shadow;
        bool operator==(const BackgroundSpritePair&) const = default;
    };
    struct BadgeData {
        BadgeColor m_untintedIconColor;
        std::vector<BadgeColor> m_outline, m_foreground, m_background;
        std::vector<ForegroundSpritePair> m_foregroundSprites;
        std::vector<BackgroundSpritePair> m_backgroundSprites;
    };
    struct BadgeDisplayData {
        ForegroundSpritePair ForegroundSprites;
        BadgeColor ForegroundColor;
        BackgroundSpritePair BackgroundSprites;
        BadgeColor BackgroundColor;
        BadgeColor OutlineColor;
    };
    static constexpr BadgeColor k_invalidColor{1, 0, 1, 1};

    // `log` receives the error lines of bad indices (the engine log); may be empty.
    explicit ClubBadgePalette(BadgeData data, std::function<void(const std::string&)> log = nullptr)
        : m_data(std::move(data)), m_log(std::move(log)) {}
    // The asset's JSON text; none (with the reason) when it does not parse.
    static std::optional<ClubBadgePalette> FromJson(const std::string& text, std::string& error,
                                                    std::function<void(const std::string&)> log = nullptr);

    BadgeDisplayData GetDisplayData(const QZClubBadge& badge) const;
    // Throws std::out_of_range naming "colorLayer" for another layer.
    BadgeColor GetColor(ColorLayer layer, int32_t index) const;
    BackgroundSpritePair GetBackgroundSpritePair(int32_t index) const;
    ForegroundSpritePair GetForegroundSpritePair(int32_t index) const;
    BadgeColor GetUntintedColor() const { return m_data.m_untintedIconColor; }
    // Throws std::out_of_range naming "element" for another element.
    int32_t GetNumOptionsForElement(QZClubBadge::Element element) const;
    bool IsValid(QZClubBadge::Element element, int32_t index) const {
        return index >= 0 && index < GetNumOptionsForElement(element);
    }
    // `below(n)`: a uniform whole number in [0, n) from the caller's random source.
    QZClubBadge CreateRandomBadge(const std::function<int32_t(int32_t n)>& below) const;

private:
    void Log(const std::string& line) const {
        if (m_log) m_log(line);
    }
    BadgeData m_data;
    std::function<void(const std::string&)> m_log;
};

// The six layers of a badge widget as drawn: a sprite and, where tinted, a colour.
struct ClubBadgeWidgetView {
    struct Layer {
        std::string sprite;
        std::optional<BadgeColor> tint;  // none: keeps the editor's colour
    };
    Layer m_backgroundShadow, m_backgroundOutlineBorder, m_backgroundOutline, m_background, m_foregroundBack, m_foregroundFront;
    static ClubBadgeWidgetView Set(const ClubBadgePalette& palette, const QZClubBadge& badge);
};

}  // namespace pitlune::clubs_ui
