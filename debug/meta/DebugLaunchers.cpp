/*
 * Draws three launcher pages through one shared pass: the base class handles the search row, then
 * shows either folded category boxes or a flat list of matches, and the derived pages supply ids,
 * parsing, categories and buttons through virtual methods. Parsing must come before an entry is
 * drawn, because the DrawEntry overrides turn the id into an enum value without testing the
 * result. Button actions go through optional service callbacks, so an unset one leaves its button
 * with no destination.
 */
#include "debug/meta/DebugLaunchers.h"

#include "debug/meta/LauncherRules.h"

namespace pitlune {

namespace {

constexpr float k_searchSpace = 10;

// An unset source counts as a manager with no ids, so the page still draws its search row and its
// boxes.
std::vector<std::string> IdsOf(const std::function<std::vector<std::string>()>& source) {
    return source ? source() : std::vector<std::string>{};
}

template <typename E>
bool ParsesAs(const std::string& id) {
    return UIEnumFromName<E>(id).has_value();
}

}  // namespace

DebugLauncherPage::DebugLauncherPage(DebugGui& gui, DebugLauncherServices services, std::string title)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = std::move(title);
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::ScreenHelper);
}

void DebugLauncherPage::draw() {
    m_gui.TextField("Search", m_searchString);
    m_gui.SameLine();
    // Cleared before the branch below, so the same pass already draws the category boxes again.
    if (m_gui.Button("Clear Search")) m_searchString.clear();
    m_gui.Space(k_searchSpace);
    // This cannot move to the constructor: the build calls pure virtual methods, and the derived
    // page does not exist yet while the base constructor runs.
    if (!m_haveSetupCategories) {
        BuildCategories();
        m_haveSetupCategories = true;
    }
    if (m_searchString.empty()) {
        for (Category& category : m_categories) {
            Header(category.displayName, category.isExpanded);
            if (!category.isExpanded) continue;
            for (const std::string& id : category.ids) DrawEntry(id, false);
        }
        DrawAfterCategories();
        return;
    }
    const std::string key = LauncherSearchKey(m_searchString);
    // Each search pass parses the ids again, so an unknown one is logged on every such pass, while
    // the category build logs it once.
    for (const std::string& id : Ids()) {
        if (!Parses(id)) continue;
        if (LauncherMatches(id, key)) DrawEntry(id, true);
    }
    DrawAfterSearch(key);
}

// Later ids of the manager show only in search results.
void DebugLauncherPage::BuildCategories() {
    m_categories.clear();
    // Boxes start folded and keep the order of CategoryNames.
    for (const std::string& name : CategoryNames()) m_categories.push_back({name, false, {}});
    for (const std::string& id : Ids()) {
        if (!Parses(id)) continue;
        // An id whose category name matches no box is left out here and can be found only by
        // searching.
        const std::string& name = CategoryOf(id);
        for (Category& category : m_categories)
            if (category.displayName == name) category.ids.push_back(id);
    }
}

void DebugLauncherPage::Header(const std::string& caption, bool& expanded) {
    // Flips the caller's own flag. The callers read it right after this call, so a press folds or
    // unfolds the box within the same pass.
    if (m_gui.Button("<b>" + caption + "</b>")) expanded = !expanded;
}

void DebugLauncherPage::LogUnparsed(const std::string& id, const char* kind) const {
    if (m_services.logError) m_services.logError("unable to parse " + id + " to " + kind);
}

// ---- Screens ----

DebugScreens::DebugScreens(DebugGui& gui, DebugLauncherServices services)
    : DebugLauncherPage(gui, std::move(services), "Screens") {}

std::vector<std::string> DebugScreens::Ids() const { return IdsOf(m_services.screenIds); }

bool DebugScreens::Parses(const std::string& id) const {
    if (ParsesAs<ScreenNames>(id)) return true;
    LogUnparsed(id, "a screen name");
    return false;
}

std::vector<std::string> DebugScreens::CategoryNames() const { return k_screenCategories; }

const std::string& DebugScreens::CategoryOf(const std::string& id) const { return ScreenCategoryFor(id); }

void DebugScreens::DrawEntry(const std::string& id, bool) {
    const std::vector<std::string> captions = ScreenEntryCaptions(id);
    // The two winnings screens are caught before the enum conversion because each goes through its
    // own callback. Their ids still have to pass Parses first, so they must be members of
    // ScreenNames.
    if (id == "RaceWinningsScreen") {
        // Pairs of playerWon and wonBestLap, matched to the captions by position, so both lists
        // must keep the same order and length. The second caption, for example, sends a win
        // without the best lap.
        const std::pair<bool, bool> outcomes[] = {{true, true}, {true, false}, {false, false}};
        for (size_t i = 0; i < captions.size(); ++i) {
            buttonCloseOnPress(captions[i], [this, outcome = outcomes[i]] {
                if (m_services.goToRaceWinnings) m_services.goToRaceWinnings(outcome.first, outcome.second);
            });
        }
        return;
    }
    if (id == "FeatureRaceWinningsScreen") {
        buttonCloseOnPress(captions.front(), [this] {
            if (m_services.goToFeatureRaceWinnings) m_services.goToFeatureRaceWinnings();
        });
        return;
    }
    // Dereferenced untested: the id must already have passed Parses, as it has in both branches of
    // draw.
    const ScreenNames screen = *UIEnumFromName<ScreenNames>(id);
    buttonCloseOnPress(captions.front(), [this, screen] {
        if (m_services.goToScreen) m_services.goToScreen(screen);
    });
}

// ---- Popups ----

DebugPopups::DebugPopups(DebugGui& gui, DebugLauncherServices services)
    : DebugLauncherPage(gui, std::move(services), "Popups") {}

std::vector<std::string> DebugPopups::Ids() const { return IdsOf(m_services.popupIds); }

bool DebugPopups::Parses(const std::string& id) const {
    if (ParsesAs<PopupNames>(id)) return true;
    LogUnparsed(id, "a popup name");
    return false;
}

std::vector<std::string> DebugPopups::CategoryNames() const { return k_popupCategories; }

const std::string& DebugPopups::CategoryOf(const std::string& id) const { return PopupCategoryFor(id); }

// The yes/no popup needs its settings, so it is never listed.
void DebugPopups::DrawEntry(const std::string& id, bool) {
    const PopupNames popup = *UIEnumFromName<PopupNames>(id);
    // The id stays in its category's list and is skipped only at drawing, which covers the boxes
    // and the search alike.
    if (popup == PopupNames::YesNoPopup) return;
    buttonCloseOnPress(PopupCaption(id), [this, popup] {
        if (m_services.openPopup) m_services.openPopup(popup);
    });
}

void DebugPopups::DrawAfterCategories() {
    // These popups are not ids of the manager, so they bypass Ids and Parses and need their own
    // fold flag.
    Header("Dynamic Popups", m_isDynamicPopupsCategoryExpanded);
    if (!m_isDynamicPopupsCategoryExpanded) return;
    DynamicButton("Region Sunset", DebugDynamicPopup::RegionSunset);
    DynamicButton("Region Unsupported", DebugDynamicPopup::RegionUnsupported);
    DynamicButton("Low Memory", DebugDynamicPopup::LowMemory);
}

// "Low Memory" is not searchable.
void DebugPopups::DrawAfterSearch(const std::string& key) {
    // The key is matched against the unspaced name, not against the caption on the button.
    if (LauncherMatches("RegionSunset", key)) DynamicButton("Region Sunset", DebugDynamicPopup::RegionSunset);
    if (LauncherMatches("RegionUnsupported", key)) DynamicButton("Region Unsupported", DebugDynamicPopup::RegionUnsupported);
}

void DebugPopups::DynamicButton(const std::string& caption, DebugDynamicPopup popup) {
    buttonCloseOnPress(caption, [this, popup] {
        if (m_services.showDynamicPopup) m_services.showDynamicPopup(popup);
    });
}

// ---- Overlays ----

DebugOverlays::DebugOverlays(DebugGui& gui, DebugLauncherServices services)
    : DebugLauncherPage(gui, std::move(services), "Overlays") {}

std::vector<std::string> DebugOverlays::Ids() const { return IdsOf(m_services.overlayIds); }

bool DebugOverlays::Parses(const std::string& id) const {
    if (ParsesAs<OverlayNames>(id)) return true;
    LogUnparsed(id, "an overlay name");
    return false;
}

std::vector<std::string> DebugOverlays::CategoryNames() const { return k_overlayCategories; }

const std::string& DebugOverlays::CategoryOf(const std::string& id) const { return OverlayCategoryFor(id); }

void DebugOverlays::DrawEntry(const std::string& id, bool) {
    const OverlayNames overlay = *UIEnumFromName<OverlayNames>(id);
    // The action holds the enum value and not the id, so it does not depend on how long the string
    // lives.
    buttonCloseOnPress(SpacedCaption(id), [this, overlay] {
        if (m_services.openOverlay) m_services.openOverlay(overlay);
    });
}

}  // namespace pitlune
