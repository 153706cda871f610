/*
 * Keeps the shown flags and texts of a card view's badges. DebriefCardBadges passes one card's
 * facts to the season tag and the buff badge through ShowShared, then sets the DRS tag itself.
 * Parts the template lacks are empty optionals, and the setters skip them instead of creating
 * them.
 */
#include "race/ui/DebriefWidgets.h"

#include "base/Format.h"

namespace pitlune {

UICardBuffWidget::UICardBuffWidget(bool hasOutline, bool hasRoot, bool hasLabel) {
    // Assigning false makes the part present but hidden, unlike an empty optional, which means it
    // does not exist.
    if (hasOutline) m_outline = false;
    if (hasRoot) m_root = false;
    if (hasLabel) m_label = std::string();
}

void UICardBuffWidget::ToggleActive(bool active) {
    if (m_root) *m_root = active;
    if (m_outline) *m_outline = active;
}

void UICardBuffWidget::SetPercentageText(float percentage) {
    if (m_label) *m_label = base::Format(k_percentageFormat, percentage);
}

bool UICardBuffWidget::Shown() const {
    // A present root decides alone, even if the outline's flag differs.
    if (m_root) return *m_root;
    return m_outline.value_or(false);
}

UISeasonTagWidget::UISeasonTagWidget(bool hasDriverTag, bool hasComponentTag) {
    if (hasDriverTag) m_driverTagMain = false;
    if (hasComponentTag) m_componentTag = false;
}

void UISeasonTagWidget::SetYear(std::string_view year) { m_tagYear = base::Format(k_yearFormat, year); }

void UISeasonTagWidget::SetState(TagState tagState) {
    m_tagRoot = tagState != TagState::Unsupported;
    if (m_driverTagMain) *m_driverTagMain = tagState == TagState::DriverMain;
    if (m_componentTag) *m_componentTag = tagState == TagState::Component;
}

void DebriefCardBadges::ShowShared(const DebriefCardBadgeFacts& card, UISeasonTagWidget::TagState state) {
    m_seasonTagWidget.SetYear(card.truncatedYear);
    m_seasonTagWidget.SetState(state);
    m_uiCardBuffWidget.SetPercentageText(card.buffPercentage);
    m_uiCardBuffWidget.ToggleActive(card.isBuffed);
}

void DebriefCardBadges::ShowDriver(const DebriefCardBadgeFacts& card) {
    ShowShared(card, UISeasonTagWidget::TagState::DriverMain);
    // Clears the tag a component card may have left on when the same view showed it earlier.
    if (m_drsTagRoot) *m_drsTagRoot = false;
}

void DebriefCardBadges::ShowComponent(const DebriefCardBadgeFacts& card) {
    ShowShared(card, UISeasonTagWidget::TagState::Component);
    if (m_drsTagRoot) *m_drsTagRoot = card.drsStat > 0;
}

}  // namespace pitlune
