/*
 * Turns palette JSON into lists of colours and sprite pairs, and resolves a badge's indices
 * against them. Loading is all or nothing: an exception while reading becomes an error text and no
 * palette. Lookups are lenient instead, as a bad index is logged and replaced by a fallback, so a
 * badge can still be shown. GetNumOptionsForElement supplies the ranges for random badges, and
 * ClubBadgeWidgetView::Set spreads the resolved data over the widget's layers.
 */
#include "features/clubs/ui/ClubBadgePalette.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace pitlune::clubs_ui {

namespace {
using Element = QZClubBadge::Element;

template <typename T>
std::size_t Count(const std::vector<T>& list) {
    return list.size();
}

// Red, green and blue are required and throw when missing; alpha falls back to 1. So
// {"r":1,"g":0.5,"b":0} gives an opaque (1, 0.5, 0, 1).
BadgeColor ColorFrom(const nlohmann::json& j) {
    return {j.at("r").get<float>(), j.at("g").get<float>(), j.at("b").get<float>(), j.value("a", 1.0f)};
}

// A missing key gives an empty list, but one bad colour throws and fails the whole load. The order
// must be kept, since badges refer to colours by position.
std::vector<BadgeColor> Colors(const nlohmann::json& j, const char* key) {
    std::vector<BadgeColor> list;
    for (const auto& c : j.value(key, nlohmann::json::array())) list.push_back(ColorFrom(c));
    return list;
}
}  // namespace

std::optional<ClubBadgePalette> ClubBadgePalette::FromJson(const std::string& text, std::string& error,
                                                         std::function<void(const std::string&)> log) {
    try {
        const auto j = nlohmann::json::parse(text);
        BadgeData data;
        // Without this key the colour keeps its default, opaque black.
        if (j.contains("m_untintedIconColor")) data.m_untintedIconColor = ColorFrom(j.at("m_untintedIconColor"));
        data.m_outline = Colors(j, "m_outline");
        data.m_foreground = Colors(j, "m_foreground");
        data.m_background = Colors(j, "m_background");
        // A missing sprite name becomes an empty string and the pair keeps its slot, so later
        // indices don't shift.
        for (const auto& p : j.value("m_foregroundSprites", nlohmann::json::array()))
            data.m_foregroundSprites.push_back({p.value("m_front", ""), p.value("m_back", "")});
        for (const auto& p : j.value("m_backgroundSprites", nlohmann::json::array()))
            data.m_backgroundSprites.push_back({p.value("m_main", ""), p.value("m_shadow", "")});
        return ClubBadgePalette(std::move(data), std::move(log));
    } catch (const std::exception& e) {
        // Also reached by valid JSON whose root is not an object, as value() throws on it. On
        // success, error is left untouched.
        error = e.what();
        return std::nullopt;
    }
}

// Each index is resolved on its own, so one bad index leaves the other four parts intact.
ClubBadgePalette::BadgeDisplayData ClubBadgePalette::GetDisplayData(const QZClubBadge& badge) const {
    BadgeDisplayData d;
    d.BackgroundColor = GetColor(ColorLayer::Background, badge.backgroundColor);
    d.OutlineColor = GetColor(ColorLayer::Outline, badge.outlineColor);
    d.ForegroundColor = GetColor(ColorLayer::Foreground, badge.foregroundColor);
    d.BackgroundSprites = GetBackgroundSpritePair(badge.backgroundIcon);
    d.ForegroundSprites = GetForegroundSpritePair(badge.foregroundIcon);
    return d;
}

BadgeColor ClubBadgePalette::GetColor(ColorLayer layer, int32_t index) const {
    const std::vector<BadgeColor>* list = nullptr;
    switch (layer) {
        case ColorLayer::Background: list = &m_data.m_background; break;
        case ColorLayer::Foreground: list = &m_data.m_foreground; break;
        case ColorLayer::Outline: list = &m_data.m_outline; break;
        // An enum class can still hold a cast value outside its names. That throws, whereas a bad
        // index below does not.
        default: throw std::out_of_range("colorLayer");
    }
    // The sign is tested before the cast to unsigned. With three colours, 0 to 2 are valid and 3
    // gives k_invalidColor; an empty list refuses even 0.
    if (index < 0 || static_cast<std::size_t>(index) >= list->size()) {
        Log("Invalid badge color index: " + std::to_string(index));
        return k_invalidColor;
    }
    return (*list)[static_cast<std::size_t>(index)];
}

ClubBadgePalette::BackgroundSpritePair ClubBadgePalette::GetBackgroundSpritePair(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_data.m_backgroundSprites.size()) {
        Log("Couldn't find bgd sprite " + std::to_string(index));
        // The fallback is a pair of empty sprite names.
        return {};
    }
    return m_data.m_backgroundSprites[static_cast<std::size_t>(index)];
}

ClubBadgePalette::ForegroundSpritePair ClubBadgePalette::GetForegroundSpritePair(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_data.m_foregroundSprites.size()) {
        Log("Couldn't find fgd sprite " + std::to_string(index));
        return {};
    }
    return m_data.m_foregroundSprites[static_cast<std::size_t>(index)];
}

int32_t ClubBadgePalette::GetNumOptionsForElement(Element element) const {
    switch (element) {
        case Element::ForegroundIcon: return static_cast<int32_t>(Count(m_data.m_foregroundSprites));
        case Element::ForegroundColor: return static_cast<int32_t>(Count(m_data.m_foreground));
        case Element::BackgroundIcon: return static_cast<int32_t>(Count(m_data.m_backgroundSprites));
        case Element::BackgroundColor: return static_cast<int32_t>(Count(m_data.m_background));
        case Element::OutlineColor: return static_cast<int32_t>(Count(m_data.m_outline));
    }
    // Reached by a value outside the named elements. IsValid in the header passes this exception
    // on for any index that is not negative.
    throw std::out_of_range("element");
}

QZClubBadge ClubBadgePalette::CreateRandomBadge(const std::function<int32_t(int32_t n)>& below) const {
    const auto draw = [&](Element element) {
        const int32_t n = GetNumOptionsForElement(element);
        // An empty list or an empty function gives 0 without calling the source, so below never
        // sees n = 0. An empty list also uses up no random number, which shifts the draws after it
        // for the same seed.
        return n > 0 && below ? below(n) : 0;
    };
    // The draw order is fixed: a seeded source gives the same badge every time.
    const int32_t backgroundColor = draw(Element::BackgroundColor);
    const int32_t backgroundIcon = draw(Element::BackgroundIcon);
    const int32_t foregroundIcon = draw(Element::ForegroundIcon);
    const int32_t foregroundColor = draw(Element::ForegroundColor);
    const int32_t outlineColor = draw(Element::OutlineColor);
    // The constructor takes the foreground first, unlike the draw order. All five are int32_t, so
    // a swapped pair would compile unnoticed.
    return QZClubBadge(foregroundIcon, foregroundColor, backgroundIcon, backgroundColor, outlineColor);
}

ClubBadgeWidgetView ClubBadgeWidgetView::Set(const ClubBadgePalette& palette, const QZClubBadge& badge) {
    const auto d = palette.GetDisplayData(badge);
    ClubBadgeWidgetView v;
    v.m_background = {d.BackgroundSprites.m_main, d.BackgroundColor};
    // Border, outline and background share the main sprite and differ in tint alone. A bad
    // background icon therefore empties all three names, while the tints are still set.
    v.m_backgroundOutlineBorder = {d.BackgroundSprites.m_main, std::nullopt};
    v.m_backgroundOutline = {d.BackgroundSprites.m_main, d.OutlineColor};
    v.m_backgroundShadow = {d.BackgroundSprites.m_shadow, std::nullopt};
    v.m_foregroundBack = {d.ForegroundSprites.m_back, std::nullopt};
    v.m_foregroundFront = {d.ForegroundSprites.m_front, d.ForegroundColor};
    return v;
}

}  // namespace pitlune::clubs_ui
