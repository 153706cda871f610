#pragma once
// The club tournament's leaderboards as the game draws them: the rows of one tab (clubs of the
// bucket, members of the player's club, the global club ranking) with their rank, name, member
// count, points, reward and the divider above the first row below the division's reward
// minimum; the header (division, the tab's description, the countdown); the three tab buttons
// and the help button (ClubTournamentHelpPopup.h is the popup it opens). The entry screen behind the home screen's tournament button draws them over its canvas while the
// player takes part (features/progression/module/ClubTournamentScreens.cpp). Main thread only.

#include "features/club_chat/tournaments/ClubTournamentModels.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZClubMemberModel;

namespace kiln {
class GameObject;
class Button;
}  // namespace kiln

namespace pitlune {

// What a row of the boards shows, and what its tap does.
struct TournamentBoardRow {
    enum class Tap { None, Club, GlobalClub, Member };
    std::string name;  // the row's object: "Row0", "Row1", ... by list position
    bool divider = false;
    int32_t dataIndex = -1;  // the row's position in the model's list
    std::string rank, title, members, points, role;
    // The reward widget: the root shown ("SoftCurrency", "HardCurrency", "Boost", "Crate",
    // "AssetBundle", "PowerUp") and its quantity text; empty: no reward on this row.
    std::string rewardRoot, rewardAmount;
    bool highlighted = false;  // the player's own club or member row
    Tap tap = Tap::None;
};

// What the rows ask of the game.
struct TournamentBoardFacts {
    std::optional<base::Guid> playerClubId;  // none outside a club
    base::Guid playerId;
    int32_t maxClubMembers = 0;
    // The player's club's member of that id; none outside a club or when he is not in it.
    std::function<const ::QZClubMemberModel*(const base::Guid&)> clubMember;
    std::function<std::string(std::string_view key)> localise;
    std::function<std::string(std::string_view key, std::string_view parameter)> localiseWith;
    std::function<bool(const std::string& crateId)> isAssetPack;
    // Whether a club's tap has a profile popup to open (none: club rows take no tap).
    std::function<bool()> clubProfileShown;
};

std::vector<TournamentBoardRow> TournamentBoardRows(const QZ::ClubTournaments::ClubTournamentInfoModel& model,
                                                    QZ::ClubTournaments::ClubTournamentLeaderboardType tab,
                                                    const TournamentBoardFacts& facts);

// The tab's description: the reward minimum of clubs or members (without parameter when the
// model has none), the global ranking's line.
std::string TournamentTabDescription(const QZ::ClubTournaments::ClubTournamentInfoModel& model,
                                     QZ::ClubTournaments::ClubTournamentLeaderboardType tab, const TournamentBoardFacts& facts);

// The countdown's text: to the start before it, to the end while the event runs; empty after it.
std::string TournamentCountdownText(const QZ::ClubTournaments::ClubTournamentInfoModel& model, const base::DateTime& now,
                                    const TournamentBoardFacts& facts);

// The taps of the drawn boards.
struct TournamentBoardTaps {
    std::function<void(QZ::ClubTournaments::ClubTournamentLeaderboardType)> tab;
    std::function<void(const TournamentBoardRow&)> row;
    std::function<void()> help;
};

// Draws the boards as a child "Boards" of `parent` (drawn again: the old one goes first): the
// header labels "Division", "Description" and "Countdown", the tab buttons "ClubsTab",
// "MembersTab" and "GlobalTab" (the active one a plain panel: pressing it does nothing), the
// help button "HelpButton" and the rows under "Rows". A row is a button only when its tap does
// something: a club row, a global row, a member row with a club member.
kiln::GameObject& DrawTournamentBoards(kiln::GameObject& parent, QZ::ClubTournaments::ClubTournamentLeaderboardType tab,
                                       const std::vector<TournamentBoardRow>& rows, const std::string& division,
                                       const std::string& description, const TournamentBoardTaps& taps);

}  // namespace pitlune
