/*
 * Turns one club tournament's model into display rows, a description and a countdown text, and
 * draws a board from the finished rows. TournamentBoardRows picks a row source by tab and fills
 * plain TournamentBoardRow values through the Fill helpers; DrawTournamentBoards then builds the
 * widgets from those values without looking at the model again. What the rows need to know of the
 * player, his club and the text tables comes in through TournamentBoardFacts, whose callbacks are
 * mostly optional. Taps go back out through TournamentBoardTaps, so neither half opens a screen
 * itself. Nothing is kept between calls except the drawn "Boards" object under the parent.
 */
#include "features/club_chat/module/ClubTournamentBoards.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "features/club_chat/tournaments/ClubTournamentLeaderboards.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/QZClubDisplayNames.h"
#include "features/clubs/game/QZClubMemberModel.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <string>

namespace pitlune {

namespace {

using QZ::ClubTournaments::ClubTournamentInfoModel;
using QZ::ClubTournaments::ClubTournamentLeaderboardEntryItemState;
using Tab = QZ::ClubTournaments::ClubTournamentLeaderboardType;

constexpr std::string_view kBoardsSection = "UIClubTournamentLeaderboardItem";

// A missing callback counts as shown, so clubs stay tappable unless the caller says otherwise.
bool ClubProfileShown(const TournamentBoardFacts& facts) { return !facts.clubProfileShown || facts.clubProfileShown(); }

std::string Points(int64_t score) { return QuarnUIUtils::TruncateNumber(static_cast<double>(score), true, "#.#"); }

// Without a localiser the key itself is the text, so a row or description is still filled.
std::string Localised(const TournamentBoardFacts& facts, std::string_view key) {
    return facts.localise ? facts.localise(key) : std::string(key);
}
// The fallback is the bare key here too, and the parameter is then dropped.
std::string LocalisedWith(const TournamentBoardFacts& facts, std::string_view key, std::string_view parameter) {
    return facts.localiseWith ? facts.localiseWith(key, parameter) : std::string(key);
}

// The reward widget of a row: the root its type shows, with the quantity for the currencies.
void FillReward(TournamentBoardRow& row, const std::shared_ptr<const RewardData>& reward, const TournamentBoardFacts& facts) {
    // Shared pointers compare by address, so only the shared dummy object itself is skipped; a
    // separate reward with equal contents would still be shown. In both skipped cases rewardRoot
    // stays empty, and DrawRow then makes no reward box.
    if (!reward || reward == RewardData::kDummyRewardData()) return;
    using Type = RewardData::Type;
    const auto type = reward->RewardType;
    const int32_t value = static_cast<int32_t>(type);
    if (type == Type::SoftCurrency || type == Type::HardCurrency) {
        row.rewardRoot = type == Type::SoftCurrency ? "SoftCurrency" : "HardCurrency";
        row.rewardAmount = QuarnUIUtils::TruncateNumber(static_cast<double>(reward->Amount), true, "#.#");
    } else if (type == Type::Boost) {
        row.rewardRoot = "Boost";
    } else if (type == Type::Crate) {
        // Without an isAssetPack callback each crate shows as a plain "Crate".
        row.rewardRoot = facts.isAssetPack && facts.isAssetPack(reward->ItemGuid) ? "AssetBundle" : "Crate";
    } else if (value >= 17 && value <= 21) {
        row.rewardRoot = "PowerUp";
    } else {
        // An unknown type costs the row only its reward: the error is logged, rewardRoot stays
        // empty and the rest of the row is drawn as usual.
        QZLogUtil::LogError(kBoardsSection, "Unsupported reward type: " + std::to_string(value));
    }
}

// The part that club, member and global rows share, whatever their model type. The name comes from
// the position in the spawned list, dividers included, so names stay unique within a board; the
// rank comes from DataIndex, which counts from zero, so DataIndex 0 shows as "1". A divider gets
// no rank.
template <class Row>
TournamentBoardRow DividerOrRow(const QZ::ClubTournaments::ClubTournamentLeaderboardEntryItemInfo<Row>& info, std::size_t position) {
    TournamentBoardRow row;
    row.name = "Row" + std::to_string(position);
    row.dataIndex = info.DataIndex;
    row.divider = info.State == ClubTournamentLeaderboardEntryItemState::Divider;
    if (!row.divider) row.rank = std::to_string(info.DataIndex + 1);
    return row;
}

// Serves both the club board and the global board, whose models need only offer the same members.
// With 37 members and a maximum of 50 the members text is "37/50". While playerClubId is unset no
// club is highlighted. The tap is left to the caller, since the two boards differ in it.
template <class Row>
void FillClub(TournamentBoardRow& row, const Row& model, const TournamentBoardFacts& facts) {
    row.title = model.ClubProperties.ClubName;
    row.members = std::to_string(model.NumMembers) + "/" + std::to_string(facts.maxClubMembers);
    row.points = Points(model.Score());
    row.highlighted = facts.playerClubId && model.ClubId == *facts.playerClubId;
}

// Fills a member's row from the board entry and, where one is found, the club's own record of that
// player. Only a found record gives the row a role and makes it tappable; fake entries, former
// members and a player without a club get neither.
void FillMember(TournamentBoardRow& row, const QZ::ClubTournaments::ClubTournamentMemberLeaderboardEntryModel& model,
                const TournamentBoardFacts& facts) {
    const ::QZClubMemberModel* member = nullptr;
    // The lookup is made only when it could succeed, so the log line below means a real entry was
    // missing from the club, not that the player has no club or the entry is fake.
    if (!model.IsFake && facts.playerClubId && facts.clubMember) {
        member = facts.clubMember(model.QuarnId);
        if (member == nullptr) QZLogUtil::Log(kBoardsSection, "Can't find club member model for leaderboard entry");
    }
    const std::string id = model.QuarnId.ToString();
    // The order matters: a fake entry never reaches the id checks, and a current member is named
    // from the club's record before the player's own id is considered. What remains is somebody
    // else without a record, who is shown by the former member text with the first five characters
    // of his id.
    if (model.IsFake) {
        row.title = model.SocialName;
    } else if (member != nullptr) {
        row.title = member->DisplayName.value_or("");
    } else if (model.QuarnId == facts.playerId) {
        // The player's own row after he left the club: his name as the board has it.
        row.title = model.SocialName;
    } else {
        row.title = LocalisedWith(facts, "CLUB_CHAT_MESSAGE_EXMEMBER", id.substr(0, 5));
    }
    row.points = Points(model.Score());
    if (member != nullptr) {
        row.role = QZ::Clubs::QZClubRoleExtensions::ToLocalisedString(member->ClubRole(), facts.localise);
        row.tap = TournamentBoardRow::Tap::Member;
    }
    row.highlighted = model.QuarnId == facts.playerId;
}

}  // namespace

// Each spawned item yields exactly one row in the same order, even when it has no model; such a
// row carries just its name, index and rank. The order is what DrawTournamentBoards lays out from
// top to bottom.
std::vector<TournamentBoardRow> TournamentBoardRows(const ClubTournamentInfoModel& model, Tab tab, const TournamentBoardFacts& facts) {
    std::vector<TournamentBoardRow> rows;
    if (tab == Tab::Clubs) {
        const auto spawned = QZ::ClubTournaments::SpawnClubRows(model);
        for (std::size_t i = 0; i < spawned.Items.size(); ++i) {
            const auto& info = spawned.Items[i];
            TournamentBoardRow row = DividerOrRow(info, i);
            if (!row.divider && info.Model) {
                FillClub(row, *info.Model, facts);
                std::shared_ptr<const RewardData> reward;
                // The reward is looked up by DataIndex, the place in the ranking, and not by i,
                // which also counts dividers. If no reward is set, FillReward leaves the row
                // without one.
                model.TryGetClubReward(info.DataIndex, reward);
                FillReward(row, reward, facts);
                // A row with Tap::None is drawn as a plain panel instead of a button, so fake
                // clubs and hidden profiles take no taps.
                row.tap = info.Model->IsFake || !ClubProfileShown(facts) ? TournamentBoardRow::Tap::None : TournamentBoardRow::Tap::Club;
            }
            rows.push_back(std::move(row));
        }
    } else if (tab == Tab::Members) {
        const auto spawned = QZ::ClubTournaments::SpawnMemberRows(model);
        for (std::size_t i = 0; i < spawned.Items.size(); ++i) {
            const auto& info = spawned.Items[i];
            TournamentBoardRow row = DividerOrRow(info, i);
            if (!row.divider && info.Model) {
                FillMember(row, *info.Model, facts);
                // Member rewards follow the same DataIndex rule as club rewards; the tap was
                // already decided in FillMember.
                std::shared_ptr<const RewardData> reward;
                model.TryGetMemberReward(info.DataIndex, reward);
                FillReward(row, reward, facts);
            }
            rows.push_back(std::move(row));
        }
    } else {
        const auto spawned = QZ::ClubTournaments::SpawnGlobalRows(model);
        for (std::size_t i = 0; i < spawned.Items.size(); ++i) {
            const auto& info = spawned.Items[i];
            TournamentBoardRow row = DividerOrRow(info, i);
            if (info.Model) {
                FillClub(row, *info.Model, facts);
                // Global rows show no reward, and their tap kind differs from the club tab's so
                // that the receiver can tell which board the club came from.
                row.tap = info.Model->IsFake || !ClubProfileShown(facts) ? TournamentBoardRow::Tap::None : TournamentBoardRow::Tap::GlobalClub;
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string TournamentTabDescription(const ClubTournamentInfoModel& model, Tab tab, const TournamentBoardFacts& facts) {
    if (tab == Tab::Global) return Localised(facts, "CLUB_TOURNAMENT_TOP100_DESC");
    const char* key = tab == Tab::Clubs ? "CLUB_TOURNAMENT_MIN_REP_CLUB" : "CLUB_TOURNAMENT_MIN_REP";
    const int32_t minimum =
        tab == Tab::Clubs ? model.MinReputationRequiredForClubReward() : model.MinReputationRequiredForMemberReward();
    // A negative minimum means there is no number to show, so the text is fetched without a
    // parameter; a minimum of 0 is still passed on as "0".
    return minimum < 0 ? Localised(facts, key) : LocalisedWith(facts, key, std::to_string(minimum));
}

// Counts down to the start before the tournament and to the end while it runs. The start moment
// itself already counts as running, and from the end moment on the text is empty, as it is without
// a tournament.
std::string TournamentCountdownText(const ClubTournamentInfoModel& model, const base::DateTime& now, const TournamentBoardFacts& facts) {
    if (!model.ClubTournament) return {};
    const bool before = now < model.ClubTournament->StartDate;
    if (!before && !(now < model.ClubTournament->EndDate)) return {};
    const base::DateTime target = before ? model.ClubTournament->StartDate : model.ClubTournament->EndDate;
    const int64_t seconds = std::max<int64_t>(0, static_cast<int64_t>((target - now).TotalSeconds()));
    const int64_t days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60;
    // Only the two largest units are shown. 93784 seconds are 1 day, 2 hours, 3 minutes and 4
    // seconds and give "1d 2h"; 11100 seconds give "3h 5m"; 59 seconds give "0m 59s".
    const std::string left = days > 0    ? std::to_string(days) + "d " + std::to_string(hours) + "h"
                             : hours > 0 ? std::to_string(hours) + "h " + std::to_string(minutes) + "m"
                                         : std::to_string(minutes) + "m " + std::to_string(seconds % 60) + "s";
    return LocalisedWith(facts, before ? "CLUB_TOURNAMENT_STARTS_IN" : "CLUB_TOURNAMENT_ENDS_IN", left);
}

// --- drawing ------------------------------------------------------------------------------------

namespace {

constexpr kiln::Color kBoardsBackdrop{0.10f, 0.12f, 0.22f, 1.0f};
constexpr kiln::Color kTabIdle{0.20f, 0.30f, 0.55f, 1.0f};
constexpr kiln::Color kTabActive{0.35f, 0.50f, 0.85f, 1.0f};
constexpr kiln::Color kRowPlain{0.16f, 0.20f, 0.32f, 1.0f};
constexpr kiln::Color kRowOwn{0.55f, 0.42f, 0.12f, 1.0f};
constexpr kiln::Color kRowDivider{0.60f, 0.20f, 0.20f, 1.0f};
constexpr kiln::Color kHelpButton{0.25f, 0.45f, 0.30f, 1.0f};
// The rows' area below the tabs, and the most rows it is divided for.
constexpr float kRowsBottom = 0.08f, kRowsTop = 0.66f;
// A floor for the divisor, not a cap on the rows: a short board keeps rows of a tenth of the area
// instead of stretching them, and a longer one gets thinner rows.
constexpr std::size_t kRowsAtLeast = 10;

// One tab of the bar: the object name, the caption key and the left anchor. Each tab is 0.3 wide,
// so the left anchors 0.04, 0.35 and 0.66 leave gaps of 0.01 and end at 0.96.
struct TabButton {
    Tab tab;
    const char* name;
    const char* key;
    float left;
};
constexpr TabButton kTabs[] = {{Tab::Clubs, "ClubsTab", "CLUB_TOURNAMENT_TAB_CLUBS", 0.04f},
                               {Tab::Members, "MembersTab", "CLUB_TOURNAMENT_TAB_MEMBERS", 0.35f},
                               {Tab::Global, "GlobalTab", "CLUB_TOURNAMENT_TAB_GLOBAL", 0.66f}};

void DrawRow(kiln::GameObject& area, const TournamentBoardRow& row, kiln::Rect anchors, const TournamentBoardTaps& taps) {
    if (row.divider) {
        // The divider is a thin band in the middle of its slot: 0.35 of the height free below, 0.3
        // filled, 0.35 free above.
        template_boxes::Panel(area, row.name, {anchors.x, anchors.y + anchors.height * 0.35f, anchors.width, anchors.height * 0.3f},
                              kRowDivider);
        return;
    }
    const kiln::Color colour = row.highlighted ? kRowOwn : kRowPlain;
    kiln::GameObject* object = nullptr;
    if (row.tap != TournamentBoardRow::Tap::None) {
        kiln::Button& button = template_boxes::ButtonPanel(area, row.name, anchors, colour);
        // The row and the callback are captured by value because the listener outlives this call,
        // while the row belongs to the caller's vector.
        button.onClick.AddListener([row, row_ = taps.row] {
            if (row_) row_(row);
        });
        object = &button.GetGameObject();
    } else {
        object = &template_boxes::Panel(area, row.name, anchors, colour);
    }
    template_boxes::LiteralWhiteLabel(*object, "Rank", {0.01f, 0.1f, 0.07f, 0.8f}).SetText(row.rank);
    template_boxes::LiteralWhiteLabel(*object, "Name", {0.09f, 0.1f, 0.36f, 0.8f}).SetText(row.title);
    if (!row.members.empty()) template_boxes::LiteralWhiteLabel(*object, "Members", {0.46f, 0.1f, 0.12f, 0.8f}).SetText(row.members);
    // Role and members start at the same anchor. They don't collide because FillClub sets only
    // members and FillMember only role; a row with both would draw one over the other.
    if (!row.role.empty()) template_boxes::LiteralWhiteLabel(*object, "Role", {0.46f, 0.1f, 0.14f, 0.8f}).SetText(row.role);
    template_boxes::LiteralWhiteLabel(*object, "Points", {0.61f, 0.1f, 0.14f, 0.8f}).SetText(row.points);
    if (!row.rewardRoot.empty()) {
        kiln::GameObject& reward = template_boxes::Box(*object, "Reward", {0.76f, 0.05f, 0.23f, 0.9f});
        // The label reads the amount followed by the root name, or the root name alone for rewards
        // without an amount, such as "Crate".
        template_boxes::LiteralWhiteLabel(reward, row.rewardRoot, {0.0f, 0.0f, 1.0f, 1.0f})
            .SetText(row.rewardAmount.empty() ? row.rewardRoot : row.rewardAmount + " " + row.rewardRoot);
    }
}

}  // namespace

// Rebuilds the whole board on each call, so a tab change or new data is shown by calling it again.
// The old board is destroyed first, which means a reference returned earlier for the same parent
// must not be used afterwards.
kiln::GameObject& DrawTournamentBoards(kiln::GameObject& parent, Tab tab, const std::vector<TournamentBoardRow>& rows,
                                       const std::string& division, const std::string& description,
                                       const TournamentBoardTaps& taps) {
    if (kiln::GameObject* old = parent.FindChild("Boards")) old->GetEngine().Destroy(old);
    kiln::GameObject& boards = template_boxes::Panel(parent, "Boards", {0.0f, 0.0f, 1.0f, 1.0f}, kBoardsBackdrop);
    template_boxes::LiteralWhiteLabel(boards, "Division", {0.04f, 0.86f, 0.6f, 0.06f}).SetText(division);
    // No text is set here, since this function is given no time; the text that belongs in it comes
    // from TournamentCountdownText.
    template_boxes::LiteralWhiteLabel(boards, "Countdown", {0.66f, 0.86f, 0.3f, 0.06f});
    template_boxes::LiteralWhiteLabel(boards, "Description", {0.04f, 0.79f, 0.7f, 0.06f}).SetText(description);
    kiln::Button& help = template_boxes::ButtonPanel(boards, "HelpButton", {0.78f, 0.79f, 0.18f, 0.06f}, kHelpButton);
    template_boxes::Caption(help, "CLUB_TOURNAMENT_HELP_BUTTON");
    help.onClick.AddListener([help_ = taps.help] {
        if (help_) help_();
    });
    for (const TabButton& button : kTabs) {
        const kiln::Rect anchors{button.left, 0.70f, 0.3f, 0.07f};
        // The open tab is a plain panel without a listener, so tapping it does not ask for the
        // same board again.
        if (button.tab == tab) {
            template_boxes::WhiteLabel(template_boxes::Panel(boards, button.name, anchors, kTabActive), "Caption", {0, 0, 1, 1})
                .SetText(button.key);
            continue;
        }
        kiln::Button& tabButton = template_boxes::ButtonPanel(boards, button.name, anchors, kTabIdle);
        template_boxes::Caption(tabButton, button.key);
        tabButton.onClick.AddListener([which = button.tab, tab_ = taps.tab] {
            if (tab_) tab_(which);
        });
    }
    kiln::GameObject& area = template_boxes::Box(boards, "Rows", {0.04f, kRowsBottom, 0.92f, kRowsTop - kRowsBottom});
    const float height = 1.0f / static_cast<float>(std::max(rows.size(), kRowsAtLeast));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Anchors run upwards from the bottom, so the first row takes the highest slot. With three
        // rows the height is 0.1: row 0 starts at 0.904 and row 1 at 0.804, each 0.092 high, which
        // leaves 0.008 between neighbours.
        const kiln::Rect anchors{0.0f, 1.0f - height * static_cast<float>(i + 1) + 0.004f, 1.0f, height - 0.008f};
        DrawRow(area, rows[i], anchors, taps);
    }
    return boards;
}

}  // namespace pitlune
