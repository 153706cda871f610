#pragma once
// The small badges of the debrief's card views (`DebriefCard`), each a plain value embedded in
// its owner, kept as state (shown flags, texts) for the captures and the tests:
//   UICardBuffWidget   the buff badge: outline and root shown together, "+{0}%" label;
//   UISeasonTagWidget  the season year tag, with its driver or component look;
//   DebriefCardBadges  the badges of one card view as it shows a driver or a component card
//                      (season tag, buff badge and the DRS tag of a component with a DRS stat).
// An optional scene object left out of a template is an empty optional here and is never shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune {

class UICardBuffWidget {
public:
    static constexpr std::string_view k_percentageFormat = "+{0}%";
    // Which of the optional objects the template holds (each starts hidden).
    UICardBuffWidget(bool hasOutline = true, bool hasRoot = true, bool hasLabel = true);

    // Shows or hides the root and the outline, each when present.
    void ToggleActive(bool active);
    // The label (when present) shows "+{0}%" with the percentage.
    void SetPercentageText(float percentage);

    const std::optional<bool>& BuffOutlineActive() const { return m_outline; }
    const std::optional<bool>& BuffsRootActive() const { return m_root; }
    const std::optional<std::string>& PercentageLabel() const { return m_label; }
    // Whether the badge shows: its root (or, without one, its outline) is active.
    bool Shown() const;

private:
    std::optional<bool> m_outline;
    std::optional<bool> m_root;
    std::optional<std::string> m_label;
};

class UISeasonTagWidget {
public:
    static constexpr std::string_view k_yearFormat = "'{0}";
    enum class TagState : int32_t { Unsupported = 0, DriverMain = 1, Component = 10 };

    // Which of the optional tags the template holds.
    explicit UISeasonTagWidget(bool hasDriverTag = true, bool hasComponentTag = true);

    // The year text: "'{0}" with the year as the caller gives it (a season's truncated year).
    void SetYear(std::string_view year);
    // The tag shows unless unsupported; the driver and component looks each for their state.
    void SetState(TagState tagState);

    bool TagRootActive() const { return m_tagRoot; }
    const std::optional<bool>& DriverTagMainActive() const { return m_driverTagMain; }
    const std::optional<bool>& ComponentTagActive() const { return m_componentTag; }
    const std::string& YearText() const { return m_tagYear; }

private:
    bool m_tagRoot = true;
    std::optional<bool> m_driverTagMain;
    std::optional<bool> m_componentTag;
    std::string m_tagYear;
};

// What a card view reads of the card for its badges.
struct DebriefCardBadgeFacts {
    // The card season's truncated year (as the season score calculator writes it).
    std::string truncatedYear;
    bool isBuffed = false;
    float buffPercentage = 0.0f;
    // A component's DRS stat (drivers have none).
    int32_t drsStat = 0;
};

struct DebriefCardBadges {
    UISeasonTagWidget m_seasonTagWidget;
    UICardBuffWidget m_uiCardBuffWidget;
    // The DRS tag: an empty optional when the template has none, else whether it shows.
    std::optional<bool> m_drsTagRoot = false;

    void ShowDriver(const DebriefCardBadgeFacts& card);
    void ShowComponent(const DebriefCardBadgeFacts& card);

private:
    void ShowShared(const DebriefCardBadgeFacts& card, UISeasonTagWidget::TagState state);
};

}  // namespace pitlune
