/*
 * Builds the club profile, report and leave popups as trees of named boxes and drives them at run
 * time. Each builder hangs its popup component on the root, and the component later finds its
 * widgets by path, so a box renamed in a builder must be renamed in the component too. The profile
 * gets its club through a payload, makes a logic object from it and copies that object's view
 * state into the widgets on each frame. Its report button opens the report popup with the club's
 * id and name. The report and leave popups fill in their texts as they transition in.
 */
#include "features/clubs/module/ClubProfilePopups.h"

#include "app/compose/ScreenTemplates.h"
#include "app/game/Game.h"
#include "engine/GameObject.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/QZClubDisplayNames.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/ClubManagerReporting.h"
#include "features/clubs/inbox/InboxBehaviours.h"
#include "features/clubs/module/ClubRows.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/ui/ClubMemberRows.h"
#include "backend/persistence/SaveManager.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/TemplateRoot.h"
#include "ui/widgets/TemplateBoxes.h"

#include <cmath>
#include <string>

namespace pitlune {

namespace {

namespace boxes = template_boxes;
namespace names = clubs_ui::names;
using QZ::Clubs::QZClubManager;

constexpr kiln::Color kProfileBackdrop{0.12f, 0.14f, 0.20f, 1.0f};
constexpr kiln::Color kProfileRow{0.16f, 0.18f, 0.24f, 1.0f};
constexpr kiln::Color kProfileJoin{0.15f, 0.55f, 0.30f, 1.0f};
constexpr kiln::Color kProfileLeave{0.60f, 0.20f, 0.20f, 1.0f};
constexpr kiln::Color kProfileCopy{0.25f, 0.35f, 0.55f, 1.0f};
constexpr kiln::Color kProfileClose{0.30f, 0.30f, 0.34f, 1.0f};
constexpr kiln::Color kProfileReport{0.55f, 0.25f, 0.25f, 1.0f};

using Quarn::Clubs::Reporting::ClubReportingEventCode;
using Quarn::Clubs::Reporting::DTOs::ClubReportType;

// Looked up anew on each call instead of being kept; null when the game holds no club manager or
// one of another type.
QZClubManager* Clubs() { return dynamic_cast<QZClubManager*>(Game::QZClubManager()); }

// Row 0 is "Member1". The builder, the tap wiring and Show all take the name from here, so they
// agree on the path of each row.
std::string MemberRowName(int32_t row) { return "Member" + std::to_string(row + 1); }

// A plain one-argument function that can be handed as the text lookup to the division, join type
// and member row helpers.
std::string Localised(std::string_view key) { return Game::Localise(key); }

// A key's text, or the value itself when no key names it (a location the texts do not list).
std::string KeyOrText(const std::string& key, const std::string& value) {
    return QuarnText::LocaliseKeyExists(std::string_view(key)) ? Game::Localise(key) : value;
}

// The path is relative to the given root. The result is null when the object or its text component
// is missing; SetText accepts that null, so the two calls can be nested.
QuarnText* TextAt(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
}

kiln::Button* ButtonAt(kiln::GameObject& root, const std::string& path) {
    kiln::GameObject* object = root.FindChild(path);
    return object != nullptr ? object->GetComponent<kiln::Button>() : nullptr;
}

// Show runs on each frame, so a text is written only when it differs from the one already there.
void SetText(QuarnText* text, const std::string& shown) {
    if (text != nullptr && text->GetText() != shown) text->SetText(shown);
}

// Takes the null of a failed FindChild, and leaves an object alone when it already has the wanted
// state.
void SetShown(kiln::GameObject* object, bool shown) {
    if (object != nullptr && object->IsActiveSelf() != shown) object->SetActive(shown);
}

// Adds a listener without replacing earlier ones, and does nothing when the path leads to no
// button. Most handlers capture the popup they act on, so the popup wires them in its own Start
// and the template builder does not.
void OnClick(kiln::GameObject& root, const std::string& path, std::function<void()> action) {
    if (kiln::Button* button = ButtonAt(root, path)) button->onClick.AddListener(std::move(action));
}

// The club's texts at the top, the member rows in the middle, the controls of each state along
// the bottom: leave and copy the code for the own club, join for another; close under them.
void BuildClubProfilePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    // Boxes are left, bottom, width and height as fractions of the parent, with the bottom at 0.
    // Here 0.05 + 0.9 leaves a margin of 0.05 on the right, the same as on the left.
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.05f, 0.05f, 0.9f, 0.9f}, kProfileBackdrop);
    // The component sits on the root, above the canvas, which is why the paths it looks up begin
    // with "Canvas/Backdrop".
    auto& popup = root.AddComponent<UIGameClubProfilePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubProfilePopup);
    // Literal labels receive finished text: the club's own words, or text Show has already
    // localised. A plain WhiteLabel, as used for the copied note below, is given a text key
    // instead.
    boxes::LiteralWhiteLabel(panel, "ClubName", {0.05f, 0.91f, 0.9f, 0.07f});
    boxes::LiteralWhiteLabel(panel, "Description", {0.05f, 0.84f, 0.9f, 0.06f});
    boxes::LiteralWhiteLabel(panel, "Location", {0.05f, 0.79f, 0.44f, 0.05f});
    boxes::LiteralWhiteLabel(panel, "RequiredDivision", {0.51f, 0.79f, 0.44f, 0.05f});
    boxes::LiteralWhiteLabel(panel, "JoinType", {0.05f, 0.74f, 0.44f, 0.05f});
    boxes::LiteralWhiteLabel(panel, "ShortCode", {0.51f, 0.74f, 0.44f, 0.05f});
    boxes::LiteralWhiteLabel(panel, "MemberCount", {0.05f, 0.69f, 0.9f, 0.05f});
    kiln::GameObject& members = boxes::Box(panel, "Members", {0.05f, 0.3f, 0.9f, 0.38f});
    const float height = 1.0f / static_cast<float>(ClubProfileLook::k_memberRowsShown);
    for (int32_t row = 0; row < ClubProfileLook::k_memberRowsShown; ++row) {
        // Rows fill the box from the top down. With six rows the height is about 0.167, so row 0
        // starts at 0.833 and row 5 at 0. The next line trims 0.01 off both the bottom and the top
        // of a row, which leaves a gap of 0.02 between neighbours.
        const float bottom = 1.0f - height * static_cast<float>(row + 1);
        kiln::GameObject& object = boxes::ButtonPanel(members, MemberRowName(row), {0.0f, bottom + 0.01f, 1.0f, height - 0.02f}, kProfileRow).GetGameObject();
        boxes::LiteralWhiteLabel(object, "Name", {0.03f, 0.0f, 0.52f, 1.0f});
        boxes::LiteralWhiteLabel(object, "Role", {0.56f, 0.0f, 0.2f, 1.0f});
        boxes::LiteralWhiteLabel(object, "Reputation", {0.77f, 0.0f, 0.21f, 1.0f});
        // Rows stay hidden until Show finds a member for them.
        object.SetActive(false);
    }
    kiln::GameObject& own = boxes::Box(panel, "MemberObjects", {0.05f, 0.13f, 0.9f, 0.1f});
    // The four controls of this group are 0.235 wide with gaps of 0.02, so they start at 0, 0.255,
    // 0.51 and 0.765, and the last ends at exactly 1.
    boxes::Caption(boxes::ButtonPanel(own, "LeaveButton", {0.0f, 0.0f, 0.235f, 1.0f}, kProfileLeave), "CLUB_PROFILE_LEAVE");
    boxes::Caption(boxes::ButtonPanel(own, "CopyCodeButton", {0.255f, 0.0f, 0.235f, 1.0f}, kProfileCopy), "CLUB_PROFILE_COPY_CODE");
    boxes::WhiteLabel(own, "CopiedNote", {0.255f, 0.0f, 0.235f, 1.0f}).SetText("CLUB_PROFILE_CODE_COPIED");
    // The president's and the captains' controls: the club's settings, a message to every member.
    boxes::Caption(boxes::ButtonPanel(own, "SettingsButton", {0.51f, 0.0f, 0.235f, 1.0f}, kProfileCopy), "CLUB_PROFILE_SETTINGS");
    boxes::Caption(boxes::ButtonPanel(own, "MessageButton", {0.765f, 0.0f, 0.235f, 1.0f}, kProfileCopy), "CLUB_PROFILE_MESSAGE");
    // The note and the copy button share one box, so only one of them may be visible at a time;
    // the note starts hidden.
    own.FindChild("CopiedNote")->SetActive(false);
    own.SetActive(false);
    // Lies on the same area as MemberObjects. Both groups start hidden, and Show switches each by
    // its own flag from the logic.
    kiln::GameObject& other = boxes::Box(panel, "NonMemberObjects", {0.05f, 0.13f, 0.9f, 0.1f});
    kiln::Button& join = boxes::ButtonPanel(other, "JoinButton", {0.26f, 0.0f, 0.48f, 1.0f}, kProfileJoin);
    // A literal label instead of a fixed caption, because the wording depends on the logic's join
    // state; Show writes it through the path "JoinButton/Label".
    boxes::LiteralWhiteLabel(join.GetGameObject(), "Label", {0.0f, 0.0f, 1.0f, 1.0f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    // Another club's report, and the line under the members that says when a club reported
    // lately may be reported again.
    boxes::Caption(boxes::ButtonPanel(other, "ReportButton", {0.76f, 0.0f, 0.24f, 1.0f}, kProfileReport), "CLUB_PROFILE_REPORT");
    // A child of the panel and not of NonMemberObjects, so hiding that group does not hide this
    // line; Show has to switch it separately.
    boxes::LiteralWhiteLabel(panel, "ReportNote", {0.05f, 0.24f, 0.9f, 0.05f}).GetGameObject().SetActive(false);
    other.SetActive(false);
    boxes::Caption(boxes::ButtonPanel(panel, "CloseButton", {0.3f, 0.02f, 0.4f, 0.08f}, kProfileClose), "CLUB_PROFILE_CLOSE");
}

// The title with the club's name at the top, the three reasons under it, the refusal's line and
// cancel at the bottom.
void BuildClubReportPopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the popup below nor the screen
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.1f, 0.2f, 0.8f, 0.6f}, kProfileBackdrop);
    auto& popup = root.AddComponent<UIGameClubReportPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    // This name must be the one the popup is registered, opened and closed under.
    popup.SetPopupName(PopupNames::ClubPopup_ReportClub);
    boxes::WhiteLabel(panel, "Title", {0.05f, 0.86f, 0.9f, 0.1f}).SetText("CLUB_REPORT_TITLE");
    boxes::LiteralWhiteLabel(panel, "ClubName", {0.05f, 0.76f, 0.9f, 0.1f});
    boxes::Caption(boxes::ButtonPanel(panel, "NameButton", {0.15f, 0.6f, 0.7f, 0.12f}, kProfileReport), "CLUB_REPORT_NAME");
    boxes::Caption(boxes::ButtonPanel(panel, "DescriptionButton", {0.15f, 0.45f, 0.7f, 0.12f}, kProfileReport), "CLUB_REPORT_DESCRIPTION");
    boxes::Caption(boxes::ButtonPanel(panel, "OtherButton", {0.15f, 0.3f, 0.7f, 0.12f}, kProfileReport), "CLUB_REPORT_OTHER");
    boxes::WhiteLabel(panel, "RefusedNote", {0.05f, 0.18f, 0.9f, 0.09f}).SetText("CLUB_REPORT_REFUSED");
    // Shown after a refusal, and hidden again by the next attempt or the next showing.
    panel.FindChild("RefusedNote")->SetActive(false);
    boxes::Caption(boxes::ButtonPanel(panel, "CancelButton", {0.3f, 0.04f, 0.4f, 0.11f}, kProfileClose), "CLUB_REPORT_CANCEL");
}

// The club's name and what leaving costs at the top, the warning of the last member under them,
// leave and cancel along the bottom.
void BuildClubLeavePopup(kiln::GameObject& root) {
    kiln::GameObject& canvas = TemplateCanvas(root);
    boxes::TapBlocker(canvas);  // taps beside the popup reach neither the screen nor the bars
    kiln::GameObject& panel = boxes::Panel(canvas, "Backdrop", {0.1f, 0.25f, 0.8f, 0.5f}, kProfileBackdrop);
    auto& popup = root.AddComponent<UIGameClubLeavePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::ClubPopup_LeaveClub);
    boxes::WhiteLabel(panel, "Title", {0.05f, 0.82f, 0.9f, 0.12f}).SetText("CLUB_LEAVE_TITLE");
    boxes::LiteralWhiteLabel(panel, "ClubName", {0.05f, 0.66f, 0.9f, 0.12f});
    boxes::LiteralWhiteLabel(panel, "RepToLose", {0.05f, 0.52f, 0.9f, 0.1f});
    boxes::WhiteLabel(panel, "LastMemberWarning", {0.05f, 0.38f, 0.9f, 0.1f}).SetText("CLUB_LEAVE_LAST_MEMBER");
    panel.FindChild("LastMemberWarning")->SetActive(false);
    // The label is literal because the logic picks its text key on each showing.
    kiln::Button& leave = boxes::ButtonPanel(panel, "LeaveButton", {0.05f, 0.06f, 0.42f, 0.2f}, kProfileLeave);
    boxes::LiteralWhiteLabel(leave.GetGameObject(), "Label", {0.0f, 0.0f, 1.0f, 1.0f}).SetAlignment(kiln::TextAnchor::MiddleCenter);
    boxes::Caption(boxes::ButtonPanel(panel, "CancelButton", {0.53f, 0.06f, 0.42f, 0.2f}, kProfileClose), "CLUB_LEAVE_CANCEL");
}

}  // namespace

// --- the club profile -------------------------------------------------------------------------

void UIGameClubProfilePopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject& root = GetGameObject();
    const std::string panel = "Canvas/Backdrop/";
    for (int32_t row = 0; row < ClubProfileLook::k_memberRowsShown; ++row) {
        // The row number is captured by value and is the index Show uses in the sorted member
        // list, so a tap opens the member drawn in that row. The logic is replaced with each new
        // payload, so the handlers read m_logic at the moment of the tap and do not hold on to a
        // pointer.
        OnClick(root, panel + "Members/" + MemberRowName(row), [this, row] {
            if (m_logic) m_logic->OpenMemberProfile(row);
        });
    }
    OnClick(root, panel + "MemberObjects/LeaveButton", [this] {
        if (m_logic) m_logic->LeaveClub();
    });
    OnClick(root, panel + "MemberObjects/CopyCodeButton", [this] {
        if (m_logic) m_logic->CopyClubIdToClipboard();
        // Redraws at once, so the copied note can replace the button without waiting for the next
        // Update.
        Show();
    });
    OnClick(root, panel + "MemberObjects/SettingsButton", [this] {
        if (m_logic) m_logic->OpenClubSettings();
    });
    OnClick(root, panel + "MemberObjects/MessageButton", [this] {
        if (m_logic) m_logic->OpenSendMessage();
    });
    OnClick(root, panel + "NonMemberObjects/JoinButton", [this] {
        if (m_logic) m_logic->OnClickJoinClub();
    });
    OnClick(root, panel + "NonMemberObjects/ReportButton", [this] {
        // Tested here because this handler reads the payload directly and does not go through
        // m_logic.
        if (!HasData() || !Data()->UserClub || !Data()->UserClub->Club) return;
        const QZClubModel& club = *Data()->UserClub->Club;
        // The report popup gets its own copy of the id and the name, so it does not depend on this
        // popup's payload staying in place. A club without a name passes an empty one.
        QuarnScreenManager::OpenPopup(PopupNames::ClubPopup_ReportClub,
                                      std::make_shared<ClubReportPopupPayload>(club.ClubId, club.Name.value_or("")));
    });
    OnClick(root, panel + "CloseButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubProfilePopup); });
}

// The base takes the payload first, because Show reads it back through Data(). The order after
// that is: drop the old logic, make the new one, let it transition in, then draw.
void UIGameClubProfilePopup::OnDataReceived(const std::shared_ptr<ClubProfilePopupPayload>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // The last showing's logic goes here, outside any of its own calls (a close from inside its
    // handlers only closes the popup).
    m_logic.reset();
    // Without a club there is no logic, so Show returns early and the club's buttons do nothing;
    // close still works.
    if (!data || !data->UserClub || !data->UserClub->Club) return;
    m_logic = std::make_unique<clubs_ui::ClubProfilePopup>(MakeGameClubUiServices(), Clubs(), data->UserClub);
    // Must come before Show, which draws from the logic's view state.
    m_logic->TransitionIn();
    Show();
}

// The popup polls: nothing here tells it that the logic, the member list or a waiting time has
// changed, so it compares and redraws on each frame.
void UIGameClubProfilePopup::Update() {
    QuarnPopupBase::Update();
    Show();
}

void UIGameClubProfilePopup::Show() {
    if (!m_logic || !HasData()) return;
    // Read without a null check because m_logic is made only after OnDataReceived has found a club
    // in the payload. Code that creates the logic elsewhere must keep to that.
    const QZClubModel* club = Data()->UserClub->Club.get();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    const clubs_ui::ClubProfilePopup::Controls& view = m_logic->View();
    SetText(TextAt(panel, "ClubName"), club->Name.value_or(""));
    SetText(TextAt(panel, "Description"), club->Description.value_or(""));
    const std::string location = club->Location.value_or("");
    // A location "X" is looked up as "CLUBREGION_X"; when the texts have no such key, "X" itself
    // is shown.
    SetText(TextAt(panel, "Location"), KeyOrText("CLUBREGION_" + location, location));
    const std::string division =
        ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(club->MinWeeklyLeagueDivision), Localised);
    SetText(TextAt(panel, "RequiredDivision"), Game::Localise("CLUB_PROFILE_REQUIRED_DIVISION", {division}));
    SetText(TextAt(panel, "JoinType"), QZ::Clubs::JoinTypeExtensions::LocalizedName(club->JoinType, Localised));
    SetText(TextAt(panel, "ShortCode"), Game::Localise("CLUB_PROFILE_CODE", {club->ShortCode.value_or("")}));
    // The club's own count, not the number of rows drawn: a club of 20 reads 20 here above at most
    // six rows.
    SetText(TextAt(panel, "MemberCount"), Game::Localise("CLUB_PROFILE_MEMBERS", {std::to_string(club->NumMembers)}));
    const auto& sorted = m_logic->SortedClubMembers();
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    // Falls back to an empty id when there is no save or its id does not parse, so the rows are
    // still drawn.
    const base::Guid own = save != nullptr ? base::Guid::TryParse(save->m_quarnId).value_or(base::Guid()) : base::Guid();
    for (int32_t row = 0; row < ClubProfileLook::k_memberRowsShown; ++row) {
        kiln::GameObject* object = panel.FindChild("Members/" + MemberRowName(row));
        // With four members, rows 0 to 3 show and rows 4 and 5 are hidden; members past the sixth
        // are not drawn. A null entry hides its row without moving up the later ones, which keeps
        // the row number equal to the list index that the tap handlers pass on.
        const bool shown = static_cast<std::size_t>(row) < sorted.size() && sorted[row] != nullptr;
        SetShown(object, shown);
        if (!shown || object == nullptr) continue;
        const clubs_ui::ClubMemberRowText text = clubs_ui::ClubMemberRowFor(row, sorted[row], own, Localised);
        SetText(TextAt(*object, "Name"), text.name);
        SetText(TextAt(*object, "Role"), text.role);
        SetText(TextAt(*object, "Reputation"), text.reputation);
    }
    SetShown(panel.FindChild("MemberObjects"), view.memberObjects);
    // Once copied, the note stands where the copy button was.
    SetShown(panel.FindChild("MemberObjects/CopyCodeButton"), !view.copiedTooltip);
    SetShown(panel.FindChild("MemberObjects/CopiedNote"), view.copiedTooltip);
    SetShown(panel.FindChild("MemberObjects/SettingsButton"), view.settingsButton);
    SetShown(panel.FindChild("MemberObjects/MessageButton"), view.sendMessageButton);
    // The message's cool-down greys the button; a tap then names when the next may go.
    if (kiln::Button* message = ButtonAt(panel, "MemberObjects/MessageButton"); message != nullptr && message->IsInteractable() == view.sendMessageGreyed)
        message->SetInteractable(!view.sendMessageGreyed);
    SetShown(panel.FindChild("NonMemberObjects"), view.nonMemberObjects);
    SetShown(panel.FindChild("NonMemberObjects/JoinButton"), view.join.shown);
    // The label key is used only while the button is offered.
    if (view.join.shown) SetText(TextAt(panel, "NonMemberObjects/JoinButton/Label"), Game::Localise(view.join.label));
    // Another club's report, by the reporting's own rule: a club reported in the last 48 hours
    // greys the button, and the line says in how many hours it may be reported again.
    const Quarn::Clubs::Reporting::ClubManagerReporting* reporting = GameClubReporting();
    // Without a reporting object the button is hidden altogether. The test also guards the next
    // line, where reporting is dereferenced only if reportShown is true.
    const bool reportShown = view.nonMemberObjects && reporting != nullptr;
    const bool canReport = reportShown && reporting->CanReportClub(club->ClubId);
    SetShown(panel.FindChild("NonMemberObjects/ReportButton"), reportShown);
    if (kiln::Button* report = ButtonAt(panel, "NonMemberObjects/ReportButton"); report != nullptr && report->IsInteractable() != canReport)
        report->SetInteractable(canReport);
    // Asked only while the button is shown and greyed; in all other cases the value stays empty
    // and the line below the members is hidden.
    const std::optional<base::DateTime> again = reportShown && !canReport ? reporting->ClubReportableAgainAt(club->ClubId) : std::nullopt;
    SetShown(panel.FindChild("ReportNote"), again.has_value());
    if (again) {
        // Rounds up, and never below one: 47.2 hours left reads 48, and 0.3 reads 1. The server
        // time is marked as UTC before the subtraction.
        const double hours = std::max(1.0, std::ceil((*again - base::DateTime::SpecifyKind(Game::ServerTime(), base::DateTimeKind::Utc)).TotalHours()));
        // The cast to a whole number keeps decimals out of the text, since std::to_string on a
        // double would give "48.000000".
        SetText(TextAt(panel, "ReportNote"), Game::Localise("CLUB_PROFILE_REPORT_AGAIN", {std::to_string(static_cast<int64_t>(hours))}));
    }
}

void UIGameClubProfilePopup::OnWillTransitionOut() {
    // The logic's subscriptions end with the showing; the logic itself goes with the next
    // payload or the popup, since a close may come from inside one of its own calls.
    if (m_logic) {
        // Kept only to compare addresses in the next frame; it is never dereferenced, because the
        // logic may be gone by then.
        const clubs_ui::ClubProfilePopup* logic = m_logic.get();
        kiln::Ref<UIGameClubProfilePopup> self = this;
        MakeGameClubUiServices().NextFrame([self, logic] {
            UIGameClubProfilePopup* popup = self.Get();
            // By the next frame the popup may have been destroyed, given new logic by another
            // payload, or opened again. In those cases TransitionOut is skipped, so that it does
            // not end the subscriptions of a showing that is still live.
            if (popup != nullptr && popup->m_logic.get() == logic && !popup->IsOpen()) popup->m_logic->TransitionOut();
        });
    }
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameClubProfilePopup::OnDestroy() {
    // A TransitionOut still queued for the next frame then finds no matching logic and does
    // nothing.
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// --- the club report ----------------------------------------------------------------------------

void UIGameClubReportPopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject& root = GetGameObject();
    OnClick(root, "Canvas/Backdrop/NameButton", [this] { Report(ClubReportType::Name); });
    OnClick(root, "Canvas/Backdrop/DescriptionButton", [this] { Report(ClubReportType::Description); });
    OnClick(root, "Canvas/Backdrop/OtherButton", [this] { Report(ClubReportType::Other); });
    OnClick(root, "Canvas/Backdrop/CancelButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubPopup_ReportClub); });
}

void UIGameClubReportPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // An entry left in m_reported would count as a report in flight and block the reason buttons,
    // so each showing starts with it empty.
    m_reported.Clear();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    // Without a payload the name is blanked, so the club of an earlier showing does not remain.
    SetText(TextAt(panel, "ClubName"), HasData() ? Data()->ClubName : std::string());
    SetShown(panel.FindChild("RefusedNote"), false);
}

void UIGameClubReportPopup::OnWillTransitionOut() {
    // Ends the wait for the answer but does not call back a report already sent; after cancel, its
    // answer no longer reaches this popup.
    m_reported.Clear();
    QuarnPopupBase::OnWillTransitionOut();
}

void UIGameClubReportPopup::Report(ClubReportType reason) {
    Quarn::Clubs::Reporting::ClubManagerReporting* reporting = GameClubReporting();
    // One report in flight at a time; a club reported lately is not reported again (the profile
    // greys its button, and this popup may have stayed open over the answer).
    if (!HasData() || reporting == nullptr || !m_reported.Empty() || !reporting->CanReportClub(Data()->ClubId)) return;
    // Takes away the refusal of an earlier attempt before the new one is sent.
    SetShown(GetGameObject().FindChild("Canvas/Backdrop/RefusedNote"), false);
    // Subscribed before the report is sent, so an answer raised from within ReportClub is still
    // heard. From here on m_reported is not empty, which is what makes Report ignore further taps.
    m_reported.Add({ClubReportingEventCode::Club_Reported}, [this](const EventParameter& p) {
        // The pointer form of any_cast gives null instead of throwing when the event carries
        // something other than a bool; that counts as a refusal.
        const bool* accepted = std::any_cast<bool>(&p);
        OnReported(accepted != nullptr && *accepted);
    });
    reporting->ReportClub(Data()->ClubId, reason);
}

void UIGameClubReportPopup::OnReported(bool accepted) {
    // Cleared for both outcomes: after a refusal the popup stays open, and the player can pick a
    // reason again.
    m_reported.Clear();
    if (accepted) {
        QuarnScreenManager::ClosePopup(PopupNames::ClubPopup_ReportClub);
        return;
    }
    SetShown(GetGameObject().FindChild("Canvas/Backdrop/RefusedNote"), true);
}

// --- the leave confirmation -------------------------------------------------------------------

void UIGameClubLeavePopup::Start() {
    QuarnPopupBase::Start();
    kiln::GameObject& root = GetGameObject();
    OnClick(root, "Canvas/Backdrop/LeaveButton", [this] {
        if (m_logic) m_logic->LeaveClub();
    });
    OnClick(root, "Canvas/Backdrop/CancelButton", [] { QuarnScreenManager::ClosePopup(PopupNames::ClubPopup_LeaveClub); });
}

void UIGameClubLeavePopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    // The last showing's logic goes here, outside its own leave (which closes this popup).
    // An inbox invitation's leave carries what confirming does instead: leave, then accept it.
    clubs_ui::ClubLeavePopup::LeaveAction custom;
    // The cast gives null for a missing payload or one of another type, and the custom action then
    // stays empty.
    if (const auto inbox = std::dynamic_pointer_cast<QZ::Clubs::ClubLeavePopupData>(Data())) custom = inbox->CustomLeaveAction;
    // The new logic is fully built before the assignment destroys the old one, so for a moment
    // both exist.
    m_logic = std::make_unique<clubs_ui::ClubLeavePopup>(MakeGameClubUiServices(), Clubs(), std::move(custom));
    m_logic->TransitionIn();
    // Read after TransitionIn and written to the widgets once per showing. This popup has no
    // Update of its own, so later changes in the view are not drawn.
    const clubs_ui::ClubLeavePopup::View& view = m_logic->ViewState();
    kiln::GameObject& panel = *GetGameObject().FindChild("Canvas/Backdrop");
    const QZClubManager* clubs = Clubs();
    // Empty when there is no manager or the player is in no club; the membership test comes first
    // because the club is dereferenced right after it.
    const std::string name = clubs != nullptr && clubs->IsUserInClub() ? clubs->UserClub()->Club->Name.value_or("") : std::string();
    // One label holds two lines: the club's name, then the text that the logic names by key and
    // arguments.
    SetText(TextAt(panel, "ClubName"), name + "\n" + Game::Localise(view.clubName.key, view.clubName.args));
    SetText(TextAt(panel, "RepToLose"), Game::Localise("CLUB_LEAVE_REP", {view.repToLose}));
    SetShown(panel.FindChild("LastMemberWarning"), view.lastMemberWarning);
    // An empty key blanks the label without a text lookup.
    SetText(TextAt(panel, "LeaveButton/Label"), view.leaveButtonKey.empty() ? std::string() : Game::Localise(view.leaveButtonKey));
}

void UIGameClubLeavePopup::OnDestroy() {
    m_logic.reset();
    QuarnPopupBase::OnDestroy();
}

// Popups are opened and closed by name, so each name here must be the one its builder passes to
// SetPopupName.
void UseGameClubProfilePopups() {
    ScreenTemplates::UsePopup(PopupNames::ClubProfilePopup, BuildClubProfilePopup);
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_LeaveClub, BuildClubLeavePopup);
    ScreenTemplates::UsePopup(PopupNames::ClubPopup_ReportClub, BuildClubReportPopup);
}

}  // namespace pitlune
