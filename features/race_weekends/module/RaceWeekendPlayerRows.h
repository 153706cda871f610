#pragma once
// One row of a race weekend bucket leaderboard, as the race weekend screen (the player's bucket
// in the running round) and the round results screen (the results' bucket) list them: the pass
// line at the promotion threshold ("-", "----", "-", "-"; entries above it pass the round, none
// before the all-out round's board), or an entry: its rank, name (the player's own from the
// player profile, golden for the current premium pass holder), picture (the player's own, else
// the entry's social one), club (the player's own club on the player's row), races and points. The
// screen that spawns rows writes the statics all rows read: the results shown (results screen)
// and the promotion threshold. The row's controls open the entry's player profile and its
// scoreboard popup.
//
//     UIRaceWeekendPlayerScrollerItem::CurrentPromotionThreshold = threshold;
//     bool valid = row.SetIndex(index);   // false: the list hides the row

#include "engine/Component.h"
#include "engine/Math.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "wire/core/messages/ClubRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class ClubBadgeWidget;
class QuarnAnimatedUI;
class QuarnText;
class RaceWeekendManager;
class UIShowPlayerProfilePicture;
class RaceWeekendResultsData;

// What a row reads of the player around the board: the player's own id, name and premium pass,
// and the current pit pass's id (empty when none runs).
struct RaceWeekendPlayerRowFacts {
    std::string ownId;
    std::string ownName;
    bool ownPremiumPass = false;
    std::string currentPitPassId;
    // The player's own club, its name and badge; none outside a club.
    struct Club {
        std::string name;
        QZ::Clubs::QZClubBadge badge;
    };
    std::optional<Club> ownClub;
    // The game's: the save's player id, the player profile, the current pit pass, the club
    // manager's club.
    static RaceWeekendPlayerRowFacts FromGame();
};

class UIRaceWeekendPlayerScrollerItem : public kiln::Component {
public:
    static constexpr kiln::Color k_goldenColour{0.95f, 0.78f, 0.20f, 1.0f};
    static constexpr kiln::Color k_ownNameColour{0.0f, 0.0f, 0.0f, 1.0f};
    // Written by the screen that spawns rows: the results screen's results, and the threshold.
    inline static std::shared_ptr<const RaceWeekendResultsData> Results;
    inline static int32_t CurrentPromotionThreshold = 0;

    UIRaceWeekendPlayerScrollerItem() = default;
    UIRaceWeekendPlayerScrollerItem(const UIRaceWeekendPlayerScrollerItem& other)
        : kiln::Component(other),
          m_position(other.m_position),
          m_playerName(other.m_playerName),
          m_playerProfilePic(other.m_playerProfilePic),
          m_clubDisplay(other.m_clubDisplay),
          m_clubName(other.m_clubName),
          m_clubBadgeWidget(other.m_clubBadgeWidget),
          m_races(other.m_races),
          m_points(other.m_points),
          m_profileButton(other.m_profileButton),
          m_scoresButton(other.m_scoresButton),
          m_isRewardData(other.m_isRewardData) {}

    QuarnText* m_position = nullptr;
    QuarnText* m_playerName = nullptr;
    UIShowPlayerProfilePicture* m_playerProfilePic = nullptr;  // optional
    kiln::GameObject* m_clubDisplay = nullptr;
    QuarnText* m_clubName = nullptr;
    ClubBadgeWidget* m_clubBadgeWidget = nullptr;  // optional
    QuarnText* m_races = nullptr;
    QuarnText* m_points = nullptr;
    // The controls: the player's profile, the entry's scoreboard (both optional).
    kiln::Button* m_profileButton = nullptr;
    kiln::Button* m_scoresButton = nullptr;
    bool m_isRewardData = false;  // a row of the results screen

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // Binds the controls (once the row's parts are in place, built or copied).
    void Start() override;

    // Fills the row from the game's race weekend manager; false when there is nothing to show.
    bool SetIndex(int32_t index);
    bool SetIndex(int32_t index, const RaceWeekendManager* weekends, const RaceWeekendPlayerRowFacts& facts);
    // The entry's profile popup (an id that is not a GUID is logged and opens nothing).
    void OpenPlayerPopup();
    // The entry's scoreboard popup for the current round's type (else the player's last entered
    // round's); without an entry the error is logged.
    void OpenRaceWeekendScoreboardPopup();

    // What the last fill showed: the entry (none for the pass line or a failed fill), the pass
    // line, the player's own row, a golden name.
    const std::optional<RaceWeekendLeaderboardEntry>& Entry() const { return m_leaderboardEntry; }
    bool IsPassLine() const { return m_passLine; }
    bool IsPlayer() const { return m_isPlayer; }
    bool IsGolden() const { return m_golden; }
    // Whose picture the row asked for: "player" for the player's own, else the entry's social id
    // (empty for the pass line, an entry without one, or a failed fill).
    const std::string& PictureShown() const { return m_pictureShown; }

private:
    QuarnAnimatedUI* Animator();
    QuarnAnimatedUI* m_quarnAnimatedUI = nullptr;
    std::optional<RaceWeekendLeaderboardEntry> m_leaderboardEntry;
    bool m_passLine = false;
    bool m_isPlayer = false;
    bool m_golden = false;
    std::string m_pictureShown;
};

// A row's template under the parent at the anchors (left, bottom, width, height): its panel with
// the animator ("Promotion", "Highlight"), the texts, the club display and the two controls.
UIRaceWeekendPlayerScrollerItem& BuildRaceWeekendPlayerScrollerItem(kiln::GameObject& parent, kiln::Rect anchors, bool rewardData);

// Rows a board's view shows at once; a longer board scrolls.
constexpr int32_t kRaceWeekendBoardRowsInView = 6;

// A board's list as the screens' templates make it: a vertical scroll view named `name` under
// the parent at the anchors, whose content (its child "Content") holds the rows.
kiln::GameObject& BuildRaceWeekendBoard(kiln::GameObject& parent, const char* name, kiln::Rect anchors);

// A board's rows under its list: the row objects grow to `count` (spawned under the list, or
// under its scroll view's content, kept in `items`), filled by SetIndex; those past `count` and
// those with nothing to show are hidden. On a scroll view each row is a sixth of the view from
// the content's top and the content is as tall as its rows; on a plain list the rows share it
// equally. Without a list, nothing is spawned.
void FillRaceWeekendPlayerRows(kiln::GameObject* list, std::vector<UIRaceWeekendPlayerScrollerItem*>& items, int32_t count, bool rewardData);

// Scrolls a filled board so that `row` sits at the view's centre (as near as the board's ends
// allow); the top for a row below 0 or a board that fits its view. Nothing on a plain list.
void SnapRaceWeekendPlayerRows(kiln::GameObject* list, int32_t count, int32_t row);

// The board row (pass line counted) that shows the entry at `entryIndex`; -1 when none does.
int32_t RaceWeekendBoardRowOfEntry(int32_t entryIndex, int32_t entries, bool hasPassLine, int32_t threshold);

}  // namespace pitlune
