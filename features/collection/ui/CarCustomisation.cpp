/*
 * Keeps three copies of the livery: the one on the car, the last applied one and the one the
 * screen opened with. Choices change the first and repaint the car, applying copies it to the
 * second, and leaving compares them to decide whether to ask and whether to report. The colour
 * selector and the presets share one set of remembered colours for their cancel.
 * OnWillTransitionIn has to run before the other session calls, as it sets all three copies.
 */
#include "features/collection/ui/CarCustomisation.h"

namespace pitlune {
namespace {

// Each filter captures its own single bit and accepts a design whose mask contains it. A mask of
// 66 (2 + 64) passes Premium and Year2025 but not Starting, since 66 & 1 is 0.
std::vector<Filter<LiveryFilterType, LiveryDesign>> MakeFilters() {
    std::vector<Filter<LiveryFilterType, LiveryDesign>> filters;
    for (const auto& [type, label] : UICarCustomisationScreen::LiveryFilters()) {
        const auto flag = static_cast<uint32_t>(type);
        filters.emplace_back(type, LocalisationKeys::None,
                             [flag](const LiveryDesign& d) { return (d.filterTypes & flag) != 0; });
    }
    return filters;
}

}  // namespace

// The order matters: OnLiveryFilterChanged takes a position in this table, so reordering the rows
// changes which filter a dropdown entry switches.
const std::vector<std::pair<LiveryFilterType, const char*>>& UICarCustomisationScreen::LiveryFilters() {
    static const std::vector<std::pair<LiveryFilterType, const char*>> table{
        {LiveryFilterType::Starting, "LIVERY_FILTER_STARTING"}, {LiveryFilterType::Premium, "LIVERY_FILTER_PREMIUM"},
        {LiveryFilterType::Special, "LIVERY_FILTER_SPECIAL"},   {LiveryFilterType::Year2025, "LIVERY_FILTER_2025"},
        {LiveryFilterType::Year2024, "LIVERY_FILTER_2024"},     {LiveryFilterType::Year2023, "LIVERY_FILTER_2023"},
        {LiveryFilterType::Year2022, "LIVERY_FILTER_2022"}};
    return table;
}

UICarCustomisationScreen::UICarCustomisationScreen(std::vector<LiveryDesign> designs, FilterMemoryType memory,
                                                   CarCustomisationServices services)
    : m_designs(std::move(designs)),
      m_services(std::move(services)),
      m_filters(MakeFilters(), MakeFilterMemory<LiveryFilterType>(memory, "m_filterMemoryType")) {
    RefreshList();
}

void UICarCustomisationScreen::OnWillTransitionIn(const LiveryChoice& current) {
    m_livery = m_backup = m_atOpening = current;
    m_exitWithoutSave = m_showingPresetUi = false;
    m_selectorIndex = -1;
}

// The pointer leads into m_designs, which doesn't grow or shrink after construction, so it stays
// valid as long as the screen. An unknown id gives null.
const LiveryDesign* UICarCustomisationScreen::Design(const std::string& id) const {
    for (const auto& d : m_designs)
        if (d.id == id) return &d;
    return nullptr;
}

void UICarCustomisationScreen::Paint() {
    if (m_services.paintCar) m_services.paintCar(m_livery);
}

void UICarCustomisationScreen::OnSelectLivery(const std::string& designId, const std::array<std::string, 3>& colours) {
    if (!Design(designId)) return;
    m_livery.decalsId = designId;
    m_livery.colours = colours;
    // Closes the selector without restoring, so a later cancel can't put the previous design's
    // colours on the new one.
    m_selectorIndex = -1;
    Paint();
}

void UICarCustomisationScreen::SelectColour(int32_t colourIndex, const std::string& colourId) {
    if (colourIndex < 0 || colourIndex > 2) {
        if (m_services.logError) m_services.logError("Colour index out of range: " + std::to_string(colourIndex));
        return;
    }
    m_livery.colours[static_cast<std::size_t>(colourIndex)] = colourId;
    Paint();
}

bool UICarCustomisationScreen::ShowColourSelector(int32_t colourIndex) {
    const LiveryDesign* design = CurrentDesign();
    // Ownership is tested before the index, so a design not owned shows the tip even when the
    // index is out of range.
    if (design == nullptr || !design->owned) {
        if (m_services.showBuyFirstTip) m_services.showBuyFirstTip();
        return false;
    }
    if (colourIndex < 0 || colourIndex > 2) {
        if (m_services.logError)
            m_services.logError("Liveries only support three colours (Primary, Secondary, Tertiary), " + std::to_string(colourIndex) +
                                " isn't between 0 and 2.");
        return false;
    }
    m_tempColours = m_livery.colours;
    m_selectorIndex = colourIndex;
    return true;
}

void UICarCustomisationScreen::CancelColourSelector() {
    // With the selector closed, m_tempColours may hold colours from an earlier session, so a
    // cancel must not copy them back.
    if (m_selectorIndex < 0) return;
    m_livery.colours = m_tempColours;
    Paint();
    HideColourSelector();
}

bool UICarCustomisationScreen::CanRandomize() const {
    const LiveryDesign* design = CurrentDesign();
    return design != nullptr && design->owned && design->customisable == std::array<bool, 3>{true, true, true};
}

bool UICarCustomisationScreen::RandomizeColours() {
    if (!CanRandomize() || !m_services.randomColour) return false;
    for (std::string& colour : m_livery.colours) colour = m_services.randomColour();
    Paint();
    return true;
}

// The shown list needs no refresh, because the filters look only at filterTypes and not at
// ownership.
void UICarCustomisationScreen::MarkOwned(const std::string& designId) {
    for (auto& design : m_designs)
        if (design.id == designId) design.owned = true;
}

ColourButtons ColourButtonsOf(const std::array<bool, 3>& customisable) {
    static constexpr std::array<const char*, 3> kKeys{"TEAM_CREATION_PRIMARY_COLOR_TITLE", "TEAM_CREATION_SECONDARY_COLOR_TITLE",
                                                      "TEAM_CREATION_TERTIARY_COLOR_TITLE"};
    ColourButtons buttons;
    std::size_t before = 0;  // customisable colours before this one
    for (std::size_t i = 0; i < 3; ++i) {
        buttons.shown[i] = customisable[i];
        // Labels go by the count of customisable colours so far, not by position. For {false,
        // true, true} the first button has no label, the second gets the primary key and the third
        // the secondary. The count is at most 2 when it is read, so it stays inside kKeys.
        buttons.labelKeys[i] = customisable[i] ? kKeys[before] : nullptr;
        if (customisable[i]) ++before;
    }
    return buttons;
}

void UICarCustomisationScreen::ShowPresets() {
    m_showingPresetUi = true;
    m_tempColours = m_livery.colours;
}

void UICarCustomisationScreen::OnPresetSelected(std::size_t preset) {
    const LiveryDesign* design = Design(m_livery.decalsId);
    // The bounds check also covers a design without presets.
    if (!design || preset >= design->presets.size()) return;
    m_livery.colours = design->presets[preset];
    Paint();
}

// Restores without checking that the presets are open, so call it only after ShowPresets, as
// OnBackButton does.
void UICarCustomisationScreen::CancelPresetSelector() {
    m_livery.colours = m_tempColours;
    Paint();
    HidePresets();
}

void UICarCustomisationScreen::ApplyLivery() {
    // Moving the backup makes ApplyInteractable false and lets HandleExitEvent leave without
    // asking. m_atOpening stays, so the change is still reported on leaving.
    m_backup = m_livery;
    if (m_services.setLivery) m_services.setLivery(m_livery);
}

void UICarCustomisationScreen::OnBackButton(int32_t cardsScreen) {
    // Back undoes one layer per press: an open selector first, then the presets, and only then the
    // screen itself.
    if (m_selectorIndex >= 0) {
        CancelColourSelector();
        return;
    }
    if (m_showingPresetUi) {
        CancelPresetSelector();
        return;
    }
    HandleExitEvent(cardsScreen);
}

void UICarCustomisationScreen::HandleExitEvent(int32_t destination) {
    if (m_livery == m_backup) {
        if (m_services.goToScreen) m_services.goToScreen(destination);
        return;
    }
    if (!m_services.confirmExit) return;  // without the popup the changes stay, never lost silently
    // The callback holds this, so the screen must outlive the popup. The flag is set before
    // goToScreen because OnWillTransitionOut reads it.
    m_services.confirmExit([this, destination] {
        m_exitWithoutSave = true;
        if (m_services.goToScreen) m_services.goToScreen(destination);
    });
}

void UICarCustomisationScreen::OnWillTransitionOut() {
    // The backup goes back before the comparison, so discarded changes aren't reported. Opened on
    // A, applied B, tried C and left anyway: the car returns to B and B is reported. Without the
    // apply it returns to A and nothing is reported.
    if (m_exitWithoutSave) {
        m_livery = m_backup;
        Paint();
    }
    if (!(m_livery == m_atOpening) && m_services.liveryCustomised) m_services.liveryCustomised(m_livery);
}

void UICarCustomisationScreen::OnLiveryFilterChanged(std::size_t index, bool isActive) {
    const auto& table = LiveryFilters();
    if (index >= table.size()) return;
    m_filters.SetFilterActive(table[index].first, isActive);
    RefreshList();
}

void UICarCustomisationScreen::ClearAllFilters() {
    m_filters.ClearAllFilters();
    RefreshList();
}

void UICarCustomisationScreen::RefreshList() {
    // Filters a copy, so m_designs keeps the full list for the next filter change and for lookups
    // by id.
    std::vector<LiveryDesign> list = m_designs;
    m_filters.Filter(list);
    m_shown.clear();
    for (const auto& d : list) m_shown.push_back(d.id);
}

}  // namespace pitlune
