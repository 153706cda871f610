/*
 * Drives the flow of the results screen as a queue of tabs. A showing stores the claim and fills
 * the queue, and taking the next tab shows it, rebuilds the podium and reports the view. A
 * continue tap checks the claim for the active tab and either moves on at once or hands a popup a
 * callback that moves on later, so one function does all the advancing. The row, reward and crate
 * getters read the same stored claim and cope with its absence, which makes them callable before
 * the first showing. The reward popup's claim handler ends in the callback given to it here.
 */
#include "features/club_chat/tournaments/ClubTournamentResultsScreen.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>

namespace QZ::ClubTournaments {

namespace {
constexpr const char* kClubTournamentResultsScreenSection = UIClubTournamentResultsScreen::k_logSection;
constexpr const char* kGlobalNotImplemented = "Global leaderboard tab is not implemented yet";

// Prints the number, not a name, so a value outside the enumerators can still be logged.
std::string TypeText(ClubTournamentLeaderboardType type) { return std::to_string(static_cast<int32_t>(type)); }

// Finds where a board splits at the reputation needed for a reward. The club flag only picks which
// minimum applies; the row type comes from the template. An empty board is logged, a missing prize
// definition gives the undefined index silently.
template <class Row>
int32_t Divider(const std::vector<std::shared_ptr<Row>>& rows, const DivisionPrizePtr& prize, bool club) {
    if (rows.empty()) {
        // Both boards log the club wording: the analytics team filters on this one line.
        QZLogUtil::LogError(kClubTournamentResultsScreenSection, "Can't get club leaderboard divider index, club leaderboard is null or empty");
        return ClubTournamentLeaderboardHelper::UndefinedDividerIndex;
    }
    if (!prize) return ClubTournamentLeaderboardHelper::UndefinedDividerIndex;
    return ClubTournamentLeaderboardHelper::CalculateDividerIndex(
        rows, club ? prize->MinClubRewardReputation : prize->MinMemberRewardReputation);
}

RewardPtr RewardAt(const std::vector<RewardPtr>& rewards, int32_t index, const char* kind) {
    // The negative test must come before the cast to size_t, and the null test last, since it
    // indexes the list. With two rewards, indexes 0 and 1 pass, while -1 and 2 get the dummy. A
    // null entry counts as out of range too.
    if (index < 0 || index >= static_cast<int32_t>(rewards.size()) || !rewards[static_cast<size_t>(index)]) {
        QZLogUtil::LogError(kClubTournamentResultsScreenSection, std::string("Can't get ") + kind + " reward, index is out of range");
        return RewardData::kDummyRewardData();
    }
    return rewards[static_cast<size_t>(index)];
}
}  // namespace

void UIClubTournamentRewardClaimedPopup::OnClaimPressed() {
    // Closes this popup before the crate one opens or the flow advances, so the next thing shown
    // doesn't come up while this one is still open.
    if (m_services.close) m_services.close();
    if (m_data.IsCrateReward() && m_services.openCratePopup) {
        // The callback captures this, so the popup object has to live until the crate display
        // ends. Returning here keeps OnConfirm from running twice.
        m_services.openCratePopup(m_data, [this] { OnRewardDisplayFinished(); });
        return;
    }
    OnRewardDisplayFinished();
}

UIClubTournamentResultsScreen::UIClubTournamentResultsScreen(ResultsScreenServices services,
                                                             std::vector<ClubTournamentLeaderboardType> tabs,
                                                             int32_t podiumPlaces)
    : m_services(std::move(services)), m_podium(static_cast<size_t>(std::max(podiumPlaces, 0))) {
    for (auto tab : tabs) {
        if (tab == ClubTournamentLeaderboardType::Global) continue;
        if (tab != ClubTournamentLeaderboardType::Clubs && tab != ClubTournamentLeaderboardType::Members) {
            QZLogUtil::LogError(kClubTournamentResultsScreenSection, "Unknown tab type: " + TypeText(tab));
            continue;
        }
        m_validTabs.push_back(tab);
    }
}

void UIClubTournamentResultsScreen::OnBeforeTransitionIn(Data data) {
    // The claim has to be stored before the first tab is taken, as the player's row, podium and
    // analytics are all read through it.
    m_data = std::move(data);
    // With no valid tabs the call below goes straight home, and the cleared tab then makes a
    // continue tap do nothing.
    m_activeTab.reset();
    m_leaderboardsQueue.assign(m_validTabs.begin(), m_validTabs.end());
    TryProceedToNextLeaderboard();
}

void UIClubTournamentResultsScreen::OnBeforeTransitionOut() {
    // The data stays stored after the callback, so the getters keep answering until the next
    // showing replaces it.
    if (m_data && m_data->OnCloseCallback) m_data->OnCloseCallback();
}

// Each call uses up one tab. With Clubs and Members queued, the first call shows Clubs, the second
// Members, and the third finds the queue empty and goes home.
void UIClubTournamentResultsScreen::TryProceedToNextLeaderboard() {
    if (m_leaderboardsQueue.empty()) {
        QZLogUtil::Log(kClubTournamentResultsScreenSection, "All leaderboards seen");
        if (m_services.goHome) m_services.goHome();
        return;
    }
    const auto tab = m_leaderboardsQueue.front();
    m_leaderboardsQueue.pop_front();
    m_activeTab = tab;
    // The active tab is set before the view hears of it, but the podium is rebuilt only
    // afterwards: a view that reads Podium() inside this call gets the earlier places.
    if (m_services.showTab) m_services.showTab(tab, PlayerRow(tab));
    RefreshTopFinishersUI(tab);
    ReportScreenViewedAnalytics(tab);
}

// Gives the index in the full board, or -1 when there is no claim, no result to take the club
// from, or no matching row. If the board holds clubs 4, 7 and 9 and the result names club 7, the
// answer is 1. Null rows are skipped but still count towards the index.
int32_t UIClubTournamentResultsScreen::PlayerRow(ClubTournamentLeaderboardType type) const {
    const auto* claim = Claim();
    if (!claim) return -1;
    if (type == ClubTournamentLeaderboardType::Clubs) {
        if (!claim->PendingUserResult) return -1;
        const auto& rows = claim->ClubLeaderboard;
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const ClubRowPtr& r) { return r && r->ClubId == claim->PendingUserResult->ClubId; });
        return it == rows.end() ? -1 : static_cast<int32_t>(it - rows.begin());
    }
    const auto me = m_services.playerId ? m_services.playerId() : base::Guid{};
    const auto& rows = claim->MemberLeaderboard;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const MemberRowPtr& r) { return r && r->QuarnId == me; });
    return it == rows.end() ? -1 : static_cast<int32_t>(it - rows.begin());
}

LeaderboardTabRows<ClubTournamentClubLeaderboardEntryModel> UIClubTournamentResultsScreen::ClubRows() const {
    const auto* claim = Claim();
    if (!claim) return {};
    return SpawnTabRows(claim->ClubLeaderboard, Divider(claim->ClubLeaderboard, claim->PrizeDefinition, true));
}

LeaderboardTabRows<ClubTournamentMemberLeaderboardEntryModel> UIClubTournamentResultsScreen::MemberRows() const {
    const auto* claim = Claim();
    if (!claim) return {};
    return SpawnTabRows(claim->MemberLeaderboard, Divider(claim->MemberLeaderboard, claim->PrizeDefinition, false));
}

RewardPtr UIClubTournamentResultsScreen::ClubReward(int32_t dataIndex) const {
    const auto* claim = Claim();
    // Stands in when the claim or its prize definition is missing, so that case takes the same
    // logged path to the dummy reward as a bad index.
    static const std::vector<RewardPtr> kNone;
    return RewardAt(claim && claim->PrizeDefinition ? claim->PrizeDefinition->ClubRewards : kNone, dataIndex, "club");
}

RewardPtr UIClubTournamentResultsScreen::MemberReward(int32_t dataIndex) const {
    const auto* claim = Claim();
    static const std::vector<RewardPtr> kNone;
    return RewardAt(claim && claim->PrizeDefinition ? claim->PrizeDefinition->MemberRewards : kNone, dataIndex, "member");
}

void UIClubTournamentResultsScreen::RefreshTopFinishersUI(ClubTournamentLeaderboardType type) {
    const auto* claim = Claim();
    if (type == ClubTournamentLeaderboardType::Global) {
        QZLogUtil::LogWarning(kClubTournamentResultsScreenSection, kGlobalNotImplemented);
        return;
    }
    const bool club = type == ClubTournamentLeaderboardType::Clubs;
    const size_t rows = !claim ? 0 : club ? claim->ClubLeaderboard.size() : claim->MemberLeaderboard.size();
    // Only logs and doesn't return: the loop still has to run to clear the places left by the
    // previous tab. A missing claim counts as 0 rows, so the claim is never dereferenced below.
    if (rows == 0) {
        QZLogUtil::LogError(kClubTournamentResultsScreenSection, club ? "Can't refresh top finishers UI, club properties are null or empty"
                                           : "Can't refresh top finishers UI, top members are null or empty");
    }
    for (size_t i = 0; i < m_podium.size(); ++i) {
        auto& place = m_podium[i];
        // Place i mirrors board row i, so the board must already be in finishing order. Resetting
        // first stops a badge or picture from the other tab showing through. With 3 places and 2
        // rows, the third place stays hidden.
        place = PodiumPlacement{};
        if (i >= rows) continue;
        place.Visible = true;
        place.Type = type;
        place.Trigger = club ? "Club" : "Member";
        if (club) {
            if (const auto& row = claim->ClubLeaderboard[i]) place.ClubBadge = row->ClubProperties.ClubBadge;
            continue;
        }
        const auto& row = claim->MemberLeaderboard[i];
        // A null row leaves its place visible, with the type and trigger but no picture.
        if (!row) continue;
        std::optional<std::pair<std::string, std::string>> member;
        // Fake rows are never looked up among club members. For real ones the member's current
        // picture wins, and the row's own values serve when the lookup finds nobody.
        if (!row->IsFake && m_services.clubMemberPicture) member = m_services.clubMemberPicture(row->QuarnId);
        place.SocialId = member ? member->first : row->SocialId;
        place.ProfileFrame = member ? member->second : row->ProfileFrame;
    }
}

void UIClubTournamentResultsScreen::ReportScreenViewedAnalytics(ClubTournamentLeaderboardType type) const {
    const auto* claim = Claim();
    const auto* result = claim ? claim->PendingUserResult.get() : nullptr;
    const bool rewarded = result && result->HasClubPrize() && result->HasMemberPrize();
    ClubTournamentScreenName name;
    if (type == ClubTournamentLeaderboardType::Clubs) {
        name = rewarded ? ClubTournamentScreenName::ClaimClubReward : ClubTournamentScreenName::ClaimNoClubReward;
    } else if (type == ClubTournamentLeaderboardType::Members) {
        name = rewarded ? ClubTournamentScreenName::ClaimPlayerReward : ClubTournamentScreenName::ClaimNoPlayerReward;
    } else {
        QZLogUtil::LogWarning(kClubTournamentResultsScreenSection, kGlobalNotImplemented);
        return;
    }
    // The result may be null here: the view is still reported, under a no-reward name.
    if (m_services.screenViewed) m_services.screenViewed(result, name);
}

// Crates are stored only for prizes won, the club's first. With both prizes the club crate is 0
// and the member crate 1; with only a member prize its crate moves up to 0. -1 means no crate.
int32_t UIClubTournamentResultsScreen::GetCrateIndex(ClubTournamentLeaderboardType type) const {
    const auto* claim = Claim();
    const auto* result = claim ? claim->PendingUserResult.get() : nullptr;
    const bool clubPrize = result && result->HasClubPrize();
    const bool memberPrize = result && result->HasMemberPrize();
    switch (type) {
        case ClubTournamentLeaderboardType::Clubs: return clubPrize ? 0 : -1;
        case ClubTournamentLeaderboardType::Members: return memberPrize ? (clubPrize ? 1 : 0) : -1;
        case ClubTournamentLeaderboardType::Global: QZLogUtil::LogWarning(kClubTournamentResultsScreenSection, kGlobalNotImplemented); return -1;
    }
    QZLogUtil::LogError(kClubTournamentResultsScreenSection, "Unknown leaderboard type: " + TypeText(type));
    return -1;
}

void UIClubTournamentResultsScreen::OnContinueButtonTapped() {
    if (!m_activeTab) return;
    switch (*m_activeTab) {
        case ClubTournamentLeaderboardType::Clubs: ContinueFor(true); return;
        case ClubTournamentLeaderboardType::Members: ContinueFor(false); return;
        // The constructor keeps Global out of the queue, so this is a fallback that keeps the flow
        // moving.
        case ClubTournamentLeaderboardType::Global:
            QZLogUtil::LogError(kClubTournamentResultsScreenSection, kGlobalNotImplemented);
            TryProceedToNextLeaderboard();
            return;
    }
}

// A claim without a result or a prize definition has no reward step: the flow moves on.
void UIClubTournamentResultsScreen::ContinueFor(bool club) {
    const auto* claim = Claim();
    const auto* result = claim ? claim->PendingUserResult.get() : nullptr;
    if (!result || !claim->PrizeDefinition) {
        QZLogUtil::LogWarning(kClubTournamentResultsScreenSection, "No popup for current case, proceeding to next leaderboard tab");
        TryProceedToNextLeaderboard();
        return;
    }
    const auto& prize = *claim->PrizeDefinition;
    const int64_t reputation = club ? result->m_clubReputation : result->m_memberReputation;
    const int32_t minimum = club ? prize.MinClubRewardReputation : prize.MinMemberRewardReputation;
    // Reputation equal to the minimum qualifies: with 50 required, 50 passes and 49 gets the
    // popup. This test precedes the prize test, so too little reputation is explained to the
    // player even when there is no prize.
    if (reputation < minimum) {
        QZLogUtil::Log(kClubTournamentResultsScreenSection, std::string(club ? "Can't claim club reward, player club reputation is too low ("
                                                  : "Can't claim member reward, player member reputation is too low (") +
                                     std::to_string(minimum) + " required)");
        if (m_services.openNotEnoughRepPopup) m_services.openNotEnoughRepPopup([this] { TryProceedToNextLeaderboard(); });
        return;
    }
    if (club ? !result->HasClubPrize() : !result->HasMemberPrize()) {
        QZLogUtil::LogWarning(kClubTournamentResultsScreenSection, "No popup for current case, proceeding to next leaderboard tab");
        TryProceedToNextLeaderboard();
        return;
    }
    RewardClaimedPopupData popup;
    popup.Reward = club ? result->ClubPrize->Prizes.front() : result->MemberPrize->Prizes.front();
    const int32_t crateIndex = GetCrateIndex(club ? ClubTournamentLeaderboardType::Clubs : ClubTournamentLeaderboardType::Members);
    // An index of -1 or one past the list leaves the crate contents empty, and the popup then
    // treats the reward as a plain one.
    if (crateIndex >= 0 && crateIndex < static_cast<int32_t>(claim->CrateRewards.size()))
        popup.CrateRewards = claim->CrateRewards[static_cast<size_t>(crateIndex)];
    if (popup.CrateRewards) {
        const std::string crateId = popup.CrateRewards->crateId.value_or("");
        // Visuals are set only for a crate the manager knows. Without them IsCrateReward() is
        // false, and claiming skips the animation and confirms at once.
        if (m_services.hasCrate && m_services.hasCrate(crateId)) popup.CrateVisuals = crateId;
    }
    // The next tab waits for this callback, which captures the screen, so the screen must outlive
    // the popup.
    popup.OnConfirm = [this] { TryProceedToNextLeaderboard(); };
    if (m_services.openRewardClaimedPopup) m_services.openRewardClaimedPopup(std::move(popup));
}

}  // namespace QZ::ClubTournaments
