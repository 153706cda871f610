#pragma once
// The members overlay's rows on the engine: one row object per member slot of the club (the
// club's member count; rows past the loaded list stay empty), each with its position, the
// member's name, reputation with group separators and role, the player's own row highlighted.
// Rows are made once and kept: a refresh (a status change, new points, a role change) writes
// only the texts and highlights that changed, so it costs a fraction of the first build. A tap
// on a member's row runs the list's tap action with the row's index (the members overlay opens
// the player profile popup over its members there). Main thread only.

#include "base/Guid.h"
#include "engine/Math.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/home/profile/PlayerProfileRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}

namespace pitlune {
class ClubMemberInfoWidget;
class QuarnImage;
class QuarnText;
}  // namespace pitlune

namespace pitlune::clubs_ui {

struct ClubMemberRowColours {
    static constexpr kiln::Color Row{0.14f, 0.16f, 0.20f, 1.0f};
    static constexpr kiln::Color OwnRow{0.20f, 0.45f, 0.75f, 1.0f};
    static constexpr kiln::Color EmptyRow{0.08f, 0.08f, 0.10f, 1.0f};
};

// What one row shows.
struct ClubMemberRowText {
    std::string position, name, reputation, role;
    bool own = false, empty = true;
    bool operator==(const ClubMemberRowText&) const = default;
};

// The row of a member at a list index (empty member: an empty row).
ClubMemberRowText ClubMemberRowFor(int32_t index, const QZ::Clubs::QZClubManager::MemberPtr& member, const base::Guid& own,
                                   const std::function<std::string(std::string_view key)>& localise);

// The player profile popup's payload over a club's sorted members, starting at the tapped one:
// one record per member with the shown club's badge and name.
std::shared_ptr<UIPlayerProfilePopupData> ClubMembersProfilePopupData(const std::vector<QZ::Clubs::QZClubManager::MemberPtr>& sorted,
                                                                      int32_t index, const QZ::Clubs::QZClubBadge& badge,
                                                                      const std::string& clubName, PlayerProfilePopupState state);

class ClubMemberRows {
public:
    static constexpr float k_rowHeight = 90.0f;
    using Localise = std::function<std::string(std::string_view key)>;
    // A member's row was tapped: its index in the sorted list.
    using OpenMember = std::function<void(int32_t index)>;

    // Rows go under `content` (the list's scroll content), top to bottom.
    explicit ClubMemberRows(kiln::GameObject& content, Localise localise = {}, OpenMember openMember = {});

    // Shows `count` rows for the sorted members; rows are made only when more are needed and
    // hidden beyond `count`.
    void Show(const std::vector<QZ::Clubs::QZClubManager::MemberPtr>& sorted, int32_t count, const base::Guid& own);

    std::size_t Made() const { return m_rows.size(); }
    std::size_t Shown() const { return m_shown; }
    const ClubMemberRowText& Row(std::size_t index) const { return m_rows.at(index).text; }
    // Rows whose texts were written by the last Show.
    std::size_t LastWritten() const { return m_lastWritten; }
    // The row's button (taps on an empty row do nothing).
    kiln::Button* RowButton(std::size_t index) const { return m_rows.at(index).button; }

private:
    struct RowParts {
        kiln::GameObject* object = nullptr;
        pitlune::QuarnImage* background = nullptr;
        pitlune::QuarnText* position = nullptr;
        pitlune::QuarnText* name = nullptr;
        pitlune::QuarnText* reputation = nullptr;
        pitlune::QuarnText* role = nullptr;
        // The member's name (in its colour style) and reputation.
        pitlune::ClubMemberInfoWidget* info = nullptr;
        kiln::Button* button = nullptr;  // runs the member widget's tap action
        ClubMemberRowText text;
        bool written = false;
    };
    RowParts MakeRow(std::size_t index);
    void Write(RowParts& row, const ClubMemberRowText& text, const QZ::Clubs::QZClubManager::MemberPtr& member);

    kiln::GameObject& m_content;
    Localise m_localise;
    OpenMember m_openMember;
    // The rows' tap actions reach this list only while it lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<RowParts> m_rows;
    std::size_t m_shown = 0;
    std::size_t m_lastWritten = 0;
};

}  // namespace pitlune::clubs_ui
