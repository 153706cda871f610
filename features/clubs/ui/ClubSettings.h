#pragma once
// The club settings popup over a copy of the player's club, and the small edit popups the club
// form opens (name, description, region, badge) whose results go back to it as events; the
// rules acceptance and the drop-rate text. Main thread only.

#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/ui/ClubBadgePalette.h"
#include "features/clubs/ui/ClubForm.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune::clubs_ui {

class ClubSettingsPopup {
public:
    ClubSettingsPopup(ClubUiServices services, QZClubManager* manager, ClubFormController& form);

    void Enable();
    void Disable() { m_subscriptions.Clear(); }
    // The form edits a copy: the live club changes only through the update reply.
    void SetData(const std::shared_ptr<QZClubModel>& club);
    void TransitionIn();
    void UpdateClub();
    bool EditNameInteractable() const { return m_editName; }

private:
    void ShowError(const pitlune::EventParameter& payload);

    ClubUiServices m_services;
    QZClubManager* m_manager;
    ClubFormController& m_form;
    ScopedSubscriptions m_subscriptions;
    bool m_editName = false;
};

// A text field as the edit popups filter it: each typed character through the server's
// searchable-character rule ('*', '?' and refused categories dropped), up to the limit.
std::string TypeFiltered(const std::string& current, const std::string& typed, std::size_t limit);

struct NamePopupRules {
    int32_t minCharacters = 3;
    int32_t maxCharacters = 0;  // the clubs config's name length, 0 without one
    bool CanConfirm(const std::string& name) const;
};

struct DescriptionPopupRules {
    int32_t maxCharacters = ClubFormController::k_descriptionLength;
    std::string CountLabel(const std::string& text) const;
    bool CanConfirm(const std::string& text) const;
};

// The region popup: one row per location, the row index is the location's value.
struct RegionPopup {
    static int32_t RowCount() { return static_cast<int32_t>(ClubLocationExtensions::kCount); }
    static int32_t RowOf(ClubLocation location) { return static_cast<int32_t>(location); }
    // Routes SetRegion with the row's location.
    static void SelectRegion(int32_t index);
};

class ClubsEditBadgePopup {
public:
    static constexpr int32_t k_optionsPerRow = 5;

    ClubsEditBadgePopup(const ClubBadgePalette& palette, std::function<void(const std::string&)> logError)
        : m_palette(palette), m_logError(std::move(logError)) {}

    void TransitionIn() { SwitchTab(0); }
    void Set(const QZClubBadge& badge);
    void SwitchTab(int32_t element);
    void OnClickSetting(int32_t index);
    void Randomise(const std::function<int32_t(int32_t)>& below) { Set(m_palette.CreateRandomBadge(below)); }
    // Routes SetBadge with the badge being edited.
    void Confirm() const;

    const QZClubBadge& Badge() const { return m_badge; }
    // Option buttons made so far: active, highlighted.
    const std::vector<std::pair<bool, bool>>& Options() const { return m_buttons; }
    int32_t HighlightedTab() const { return m_element; }
    // The scroll position of the options (1 is the top).
    float VerticalPosition() const { return m_scroll; }
    BadgeColor Gradient() const { return m_gradient; }

    // The scroll position that shows option c of n, five to a row; the top when the options
    // fill less than one row.
    static float ScrollFor(int32_t c, int32_t n);

private:
    void ShowOptions(int32_t element);

    const ClubBadgePalette& m_palette;
    std::function<void(const std::string&)> m_logError;
    QZClubBadge m_badge;
    int32_t m_element = 0;
    std::vector<std::pair<bool, bool>> m_buttons;
    float m_scroll = 1;
    BadgeColor m_gradient;
};

// The drop-rate popup's text argument: the percentage as a whole number with group separators.
std::string DropRateText(float percentage);

}  // namespace pitlune::clubs_ui
