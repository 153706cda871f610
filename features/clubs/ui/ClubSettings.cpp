/*
 * Drives the club settings popup and holds the logic of the small edit popups. Submitting the form
 * calls UpdateClub, which sends the edited copy through the manager; the Club_UserClubEdited reply
 * then reaches ShowError, which closes the popup or puts the error on the form. Name and
 * description lengths are measured in UTF-16 units throughout. The region and badge popups hand
 * their result back by routing an event, and the badge editor changes its own copy until Confirm.
 */
#include "features/clubs/ui/ClubSettings.h"

#include "base/Utf16.h"
#include "features/clubs/ui/MemberActions.h"
#include "foundation/utilities/QZInputValidation.h"

#include <cmath>

namespace pitlune::clubs_ui {

namespace {
using E = pitlune::ClubEventCode;
using Quarn::Clubs::ClubUpdateResult;
using Element = QZClubBadge::Element;
constexpr const char* k_section = "UIClubSettingsPopup";

std::string ElementName(Element e) {
    static const char* const names[] = {"ForegroundIcon", "ForegroundColor", "BackgroundIcon", "BackgroundColor", "OutlineColor"};
    const auto i = static_cast<int32_t>(e);
    // Tabs arrive as plain integers cast to Element, so a value outside the table is possible and
    // is printed as its number. The table order has to follow the enumeration.
    return i >= 0 && i < 5 ? names[i] : std::to_string(i);
}
}  // namespace

ClubSettingsPopup::ClubSettingsPopup(ClubUiServices services, QZClubManager* manager, ClubFormController& form)
    : m_services(std::move(services)), m_manager(manager), m_form(form) {
    // The form keeps a callback that holds this, so it must not submit after the popup is gone.
    m_form.OnSubmit = [this] { UpdateClub(); };
}

void ClubSettingsPopup::Enable() {
    // Nothing is cleared here, so Disable has to come between two Enable calls or one reply would
    // be handled twice.
    m_subscriptions.Add({E::Club_UserClubEdited}, [this](const pitlune::EventParameter& p) { ShowError(p); });
}

void ClubSettingsPopup::SetData(const std::shared_ptr<QZClubModel>& club) {
    m_form.SetClub(club ? std::make_shared<QZClubModel>(*club) : nullptr);
}

void ClubSettingsPopup::TransitionIn() {
    m_form.RefreshView();
    const auto self = m_manager ? m_manager->UserClubMemberData() : nullptr;
    // Worked out once per TransitionIn; a role change while the popup is open shows up at the next
    // one.
    m_editName = self && HasPermission(self->ClubRole(), QZClubPermissions::EditClubName);
}

void ClubSettingsPopup::UpdateClub() {
    const auto self = m_manager ? m_manager->UserClubMemberData() : nullptr;
    // A missing manager or missing member data is refused just like the plain Member role, so the
    // manager is known to be non-null below.
    if (!self || self->ClubRole() == QZ::Clubs::QZClubRole::Member) {
        m_services.Error(k_section, "You are just a lowly club member, you shouldn't be doing this");
        return;
    }
    // Opened before the request because the reply handler is what closes it.
    m_services.OpenLoading();
    m_manager->NetworkEditClub(*m_form.GetClub());
}

void ClubSettingsPopup::ShowError(const pitlune::EventParameter& payload) {
    // Closed before the payload is looked at, so even a reply that cannot be read does not leave
    // the loading popup up.
    m_services.CloseLoading();
    const auto* result = std::any_cast<ClubUpdateResult>(&payload);
    using F = ClubFormController::Error;
    if (!result) {
        m_services.Error(k_section, "ArgumentException: Unsupported club update result: none");
        return;
    }
    switch (*result) {
        case ClubUpdateResult::Success: m_services.ClosePopup(names::ClubSettingsPopup); return;
        case ClubUpdateResult::ProfanityFailName: m_form.ShowError(F::ProfanityFailName); return;
        case ClubUpdateResult::ProfanityFailDesc: m_form.ShowError(F::ProfanityFailDesc); return;
        // The general failure has no message of its own here and is shown as an invalid name.
        case ClubUpdateResult::Fail: m_form.ShowError(F::InvalidName); return;
    }
    // Reached by values outside the four cases; EnumName gives the number when the value has no
    // name.
    m_services.Error(k_section, "ArgumentException: Unsupported club update result: " + EnumName(*result));
}

std::string TypeFiltered(const std::string& current, const std::string& typed, std::size_t limit) {
    std::u16string text = base::ToUtf16(current);
    for (const char16_t c : base::ToUtf16(typed)) {
        // The limit is tested before each character and counts what was kept. With 4 units present
        // and a limit of 5, typing a refused character, then x, then y adds just x. Text already
        // over the limit is left as it is.
        if (text.size() >= limit) break;
        const char16_t kept = QZInputValidation::GetValidServerSearchableChar(c);
        if (kept != u'\0') text.push_back(kept);
    }
    return base::ToUtf8(text);
}

bool NamePopupRules::CanConfirm(const std::string& name) const {
    const auto length = static_cast<int64_t>(base::Utf16Length(name));
    // With the defaults of 3 and 0 no length passes, so maxCharacters must be set before a name
    // can be confirmed.
    return length >= minCharacters && length <= maxCharacters;
}

std::string DescriptionPopupRules::CountLabel(const std::string& text) const {
    return "<b>" + std::to_string(base::Utf16Length(text)) + "</b>/" + std::to_string(maxCharacters);
}

bool DescriptionPopupRules::CanConfirm(const std::string& text) const {
    return static_cast<int64_t>(base::Utf16Length(text)) <= maxCharacters;
}

void RegionPopup::SelectRegion(int32_t index) {
    // The index is cast straight to a ClubLocation, so the range check keeps invalid locations out
    // of the event.
    if (index < 0 || index >= RowCount()) return;
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetRegion, pitlune::EventParameter(static_cast<ClubLocation>(index)));
}

float ClubsEditBadgePopup::ScrollFor(int32_t c, int32_t n) {
    const int32_t rows = n / k_optionsPerRow;
    // Fewer options than one row: nothing to scroll (the rows count would divide by zero).
    if (rows <= 0) return 1.0f;
    // Options past the middle count one row further, which lets the last one reach the bottom. For
    // n = 20 there are 4 rows: c = 10 gives row 2 and 0.5, c = 12 gives row 3 and 0.25, c = 19
    // gives row 4 and 0.
    const int32_t row = c / k_optionsPerRow + (c > n / 2 ? 1 : 0);
    return 1.0f - static_cast<float>(row) / static_cast<float>(rows);
}

void ClubsEditBadgePopup::Set(const QZClubBadge& badge) {
    m_badge = badge;
    m_gradient = m_palette.GetDisplayData(badge).BackgroundColor;
}

void ClubsEditBadgePopup::SwitchTab(int32_t element) {
    ShowOptions(element);
    m_element = element;
}

void ClubsEditBadgePopup::ShowOptions(int32_t element) {
    const auto e = static_cast<Element>(element);
    const int32_t n = m_palette.GetNumOptionsForElement(e);
    const int32_t c = m_badge.GetIndexOfElement(e);
    for (int32_t i = 0; i < n; ++i) {
        if (static_cast<std::size_t>(i) >= m_buttons.size()) m_buttons.emplace_back();
        m_buttons[static_cast<std::size_t>(i)] = {true, i == c};
    }
    // Buttons are reused between tabs and the list does not shrink. After a tab with 20 options,
    // one with 8 leaves buttons 8 to 19 inactive.
    for (std::size_t i = static_cast<std::size_t>(n); i < m_buttons.size(); ++i) m_buttons[i] = {false, false};
    m_scroll = ScrollFor(c, n);
}

void ClubsEditBadgePopup::OnClickSetting(int32_t index) {
    const auto e = static_cast<Element>(m_element);
    if (!m_palette.IsValid(e, index)) {
        if (m_logError) m_logError("Invalid element " + ElementName(e) + " " + std::to_string(index));
        return;
    }
    // Read before SetElement overwrites it, since the old highlight has to be removed.
    const int32_t old = m_badge.GetIndexOfElement(e);
    m_badge.SetElement(e, index);
    const auto count = static_cast<int32_t>(m_buttons.size());
    if (old >= 0 && old < count && index < count) {
        // Off first, then on: clicking the option already chosen leaves it highlighted.
        m_buttons[static_cast<std::size_t>(old)].second = false;
        m_buttons[static_cast<std::size_t>(index)].second = true;
    } else if (m_logError) {
        m_logError("Incorrect number of items in the ClubsEditBadgePopup scroller " + std::to_string(old) + ", " +
                   std::to_string(index) + " vs " + std::to_string(count));
    }
    // The badge is already changed at this point, even if the highlight could not move; passing it
    // through Set recomputes the gradient.
    Set(m_badge);
}

void ClubsEditBadgePopup::Confirm() const {
    pitlune::EventRouter::Global().RouteEvent(ClubUIEventCodes::SetBadge, pitlune::EventParameter(m_badge));
}

// Halves round away from zero, so 12.5 becomes 13 and 1234.5 becomes 1,235.
std::string DropRateText(float percentage) { return FormatN0(std::llround(percentage)); }

}  // namespace pitlune::clubs_ui
