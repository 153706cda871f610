/*
 * Turns a sorted member list into pooled row objects and into the payload of the profile popup.
 * Show grows the pool through MakeRow, hides the surplus, builds each visible row's wanted text
 * with ClubMemberRowFor and passes it to Write, which compares it with the text stored in the row.
 * That stored text is the only record of what the labels show, so label changes have to go through
 * Write. Taps travel from the row's button through its member widget to the open action, which
 * carries an index and not a member.
 */
#include "features/clubs/ui/ClubMemberRows.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/clubs/game/QZClubDisplayNames.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune::clubs_ui {

using QZ::Clubs::QZClubManager;

namespace {

// left and width are fractions of the row's width, so 0.14 and 0.46 span 14% to 60%. Raycasts are
// off so that the label does not take the tap meant for the row's button.
QuarnText& Label(kiln::GameObject& row, const char* name, float left, float width) {
    kiln::GameObject& object = row.GetEngine().CreateGameObject(name, &row);
    kiln::EnsureRectTransform(object).SetLayout({left, 0.1f}, {left + width, 0.9f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    QuarnText& text = object.AddComponent<QuarnText>();
    text.SetRaycastTarget(false);
    return text;
}

// A named null pointer lets Show bind a reference for both loaded and missing members without
// copying a shared pointer per row.
const QZClubManager::MemberPtr kNoClubMemberRow;

}  // namespace

// An empty row still gets its position, so index 4 without a member shows "5" and nothing else.
ClubMemberRowText ClubMemberRowFor(int32_t index, const QZClubManager::MemberPtr& member, const base::Guid& own,
                                   const std::function<std::string(std::string_view key)>& localise) {
    ClubMemberRowText text;
    text.position = std::to_string(index + 1);
    if (!member) return text;
    text.empty = false;
    text.name = member->DisplayName.value_or("");
    text.reputation = WidgetText::Amount(member->Points);
    text.role = QZ::Clubs::QZClubRoleExtensions::ToLocalisedString(member->ClubRole(), localise);
    text.own = member->QuarnId == own;
    return text;
}

std::shared_ptr<UIPlayerProfilePopupData> ClubMembersProfilePopupData(const std::vector<QZClubManager::MemberPtr>& sorted, int32_t index,
                                                                      const QZ::Clubs::QZClubBadge& badge, const std::string& clubName,
                                                                      PlayerProfilePopupState state) {
    std::vector<PlayerProfileData> profiles;
    profiles.reserve(sorted.size());
    // Null members are left out of the payload, so the tapped index has to be translated: with {A,
    // null, C} and index 2, C becomes record 1. An index that is out of range or names a null
    // entry leaves the start at 0.
    int32_t starting = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (!sorted[i]) continue;
        // Has to run before the append, while the size still equals the index this member is about
        // to get.
        if (static_cast<int32_t>(i) == index) starting = static_cast<int32_t>(profiles.size());
        profiles.emplace_back(*sorted[i], badge, clubName);
    }
    return std::make_shared<UIPlayerProfilePopupData>(starting, std::move(profiles), state);
}

ClubMemberRows::ClubMemberRows(kiln::GameObject& content, Localise localise, OpenMember openMember)
    : m_content(content), m_localise(std::move(localise)), m_openMember(std::move(openMember)) {}

ClubMemberRows::RowParts ClubMemberRows::MakeRow(std::size_t index) {
    RowParts row;
    kiln::GameObject& object = m_content.GetEngine().CreateGameObject("MemberRow", &m_content);
    // Rows hang from the content's top edge, so offsets go negative: index 2 sits at -180. Each is
    // 86 high, which leaves a gap of 4 before the next.
    const float top = -static_cast<float>(index) * k_rowHeight;
    kiln::EnsureRectTransform(object).SetLayout({0, 1}, {1, 1}, {0, top}, {0, k_rowHeight - 4.0f}, {0.5f, 1.0f});
    row.object = &object;
    row.background = &object.AddComponent<QuarnImage>();
    row.position = &Label(object, "Position", 0.02f, 0.1f);
    row.name = &Label(object, "Name", 0.14f, 0.46f);
    row.reputation = &Label(object, "Reputation", 0.62f, 0.18f);
    row.role = &Label(object, "Role", 0.82f, 0.16f);
    auto& name = row.name->GetGameObject().AddComponent<PlayerNameWidget>();
    name.m_nameText = row.name;
    auto& info = object.AddComponent<ClubMemberInfoWidget>();
    info.m_playerNameWidget = &name;
    info.m_nameTextColour = PlayerNameWidget::TextColour::White;
    info.m_rep = row.reputation;
    row.info = &info;
    // The row's tap runs the member widget's action (none on an empty row).
    row.button = &object.AddComponent<kiln::Button>();
    // Captures the widget and not `row`, which is a local returned by value and later moved when
    // the vector grows.
    row.button->onClick.AddListener([&info] { info.OnClick(); });
    return row;
}

void ClubMemberRows::Write(RowParts& row, const ClubMemberRowText& text, const QZClubManager::MemberPtr& member) {
    if (row.written && row.text == text) return;
    if (!row.written || row.text.position != text.position) row.position->SetText(text.position);
    if (member && (!row.written || row.text.name != text.name || row.text.reputation != text.reputation || row.text.empty)) {
        // The member's name in its colour style and reputation; a tap opens the member at the
        // row's index of the list shown then.
        std::function<void()> open;
        if (m_openMember) {
            // `row` must be an element of m_rows, because its index is computed from its address.
            // The number is taken now, so a later reallocation of the vector does not affect the
            // stored action.
            open = [this, alive = std::weak_ptr<bool>(m_alive), index = static_cast<int32_t>(&row - m_rows.data())] {
                if (alive.lock()) m_openMember(index);
            };
        }
        row.info->Refresh(*member, std::move(open));
    } else if (!member) {
        row.name->SetText(text.name);
        row.reputation->SetText(text.reputation);
    }
    if (!row.written || row.text.role != text.role) row.role->SetText(text.role);
    if (!row.written || row.text.own != text.own || row.text.empty != text.empty) {
        row.background->SetColor(text.empty ? ClubMemberRowColours::EmptyRow
                                            : text.own ? ClubMemberRowColours::OwnRow : ClubMemberRowColours::Row);
    }
    // Stored only after the comparisons above, which need the old text to find what changed.
    row.text = text;
    row.written = true;
    ++m_lastWritten;
}

void ClubMemberRows::Show(const std::vector<QZClubManager::MemberPtr>& sorted, int32_t count, const base::Guid& own) {
    // A negative count is treated as zero, which hides all rows.
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    while (m_rows.size() < wanted) m_rows.push_back(MakeRow(m_rows.size()));
    m_lastWritten = 0;
    // Walks all rows ever made, not just the wanted ones: with 30 made and a count of 20, rows 20
    // to 29 are hidden here. They keep their stored text, so showing them again writes only what
    // differs by then.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        RowParts& row = m_rows[i];
        const bool shown = i < wanted;
        if (row.object->IsActiveSelf() != shown) row.object->SetActive(shown);
        if (!shown) continue;
        const QZClubManager::MemberPtr& member = i < sorted.size() ? sorted[i] : kNoClubMemberRow;
        Write(row, ClubMemberRowFor(static_cast<int32_t>(i), member, own, m_localise), member);
    }
    m_shown = wanted;
}

}  // namespace pitlune::clubs_ui
