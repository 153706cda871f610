#pragma once
// The results screen of an ended club tournament without its view: it walks the player through
// the claim's clubs and members leaderboards (in the designers' tab order, the global tab
// skipped), each with its podium and the player's row, and on continue shows what the player won
// there (or that the reputation was too low) before the next one; after the last it goes home.
// It reads only the claim, which does not change while shown. The tab queue is refilled at every
// showing: screen objects stay loaded between showings, and a queue filled once would send a
// second showing straight home. Main thread only.

#include "features/club_chat/tournaments/ClubTournamentLeaderboards.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZ::ClubTournaments {

// The names the tournament screen-view analytics event carries.
enum class ClubTournamentScreenName : int32_t {
    ClaimNoClubReward = 2, ClaimClubReward = 3, ClaimNoPlayerReward = 4, ClaimPlayerReward = 5,
};

// What the reward-claimed popup shows: the reward and, for a crate, its opened contents and the
// crate to animate (none when the crate manager has no such crate).
struct RewardClaimedPopupData {
    RewardPtr Reward;
    std::shared_ptr<CrateRewardsDataDTO> CrateRewards;
    std::optional<std::string> CrateVisuals;
    std::function<void()> OnConfirm;
    bool IsCrateReward() const {
        return Reward && Reward->RewardType == RewardData::Type::Crate && CrateRewards && CrateVisuals.has_value();
    }
};

// The reward-claimed popup's claim button: a crate opens the crate animation, whose end (as
// every other reward at once) runs OnConfirm.
class UIClubTournamentRewardClaimedPopup {
public:
    struct Services {
        std::function<void()> close;
        std::function<void(const RewardClaimedPopupData&, std::function<void()> onTransitionedOut)> openCratePopup;
    };
    UIClubTournamentRewardClaimedPopup(Services services, RewardClaimedPopupData data)
        : m_services(std::move(services)), m_data(std::move(data)) {}
    void OnClaimPressed();
    void OnRewardDisplayFinished() const {
        if (m_data.OnConfirm) m_data.OnConfirm();
    }

private:
    Services m_services;
    RewardClaimedPopupData m_data;
};

// One podium place as the view shows it.
struct PodiumPlacement {
    bool Visible = false;
    std::optional<ClubTournamentLeaderboardType> Type;
    std::string Trigger;  // "Club" or "Member"
    QZ::Clubs::QZClubBadge ClubBadge;
    std::string SocialId, ProfileFrame;
};

struct ResultsScreenServices {
    std::function<base::Guid()> playerId;  // the save's player id
    // The crate manager: whether it knows the crate with this id.
    std::function<bool(const std::string& crateId)> hasCrate;
    // The player's club member with this id, when in a club: its social id and frame.
    std::function<std::optional<std::pair<std::string, std::string>>(const base::Guid& quarnId)> clubMemberPicture;
    std::function<void(std::function<void()> onClose)> openNotEnoughRepPopup;
    std::function<void(RewardClaimedPopupData)> openRewardClaimedPopup;
    std::function<void()> goHome;
    std::function<void(const IClubTournamentInfoAnalyticsProvider*, ClubTournamentScreenName)> screenViewed;
    // The view: a tab becomes active with its rows; the player's row to centre and highlight.
    std::function<void(ClubTournamentLeaderboardType tab, int32_t playerRow)> showTab;
};

class UIClubTournamentResultsScreen {
public:
    static constexpr const char* k_logSection = "UIClubTournamentResultsScreen";
    struct Data {
        Data(std::shared_ptr<ClubTournamentClaimPrizeInfoModel> prize, ClubTournamentLeaderboardType type,
             std::function<void()> onClose = {})
            : PrizeInfoModel(std::move(prize)), LeaderboardType(type), OnCloseCallback(std::move(onClose)) {}
        std::shared_ptr<ClubTournamentClaimPrizeInfoModel> PrizeInfoModel;
        ClubTournamentLeaderboardType LeaderboardType;
        std::function<void()> OnCloseCallback;
    };

    // tabs: the designers' tabs in order; podiumPlaces: the number of podium widgets.
    UIClubTournamentResultsScreen(ResultsScreenServices services, std::vector<ClubTournamentLeaderboardType> tabs,
                                  int32_t podiumPlaces = 3);

    void OnBeforeTransitionIn(Data data);
    void OnContinueButtonTapped();
    void OnBeforeTransitionOut();

    // The rows of the claim's boards, their divider found once per tab.
    LeaderboardTabRows<ClubTournamentClubLeaderboardEntryModel> ClubRows() const;
    LeaderboardTabRows<ClubTournamentMemberLeaderboardEntryModel> MemberRows() const;
    // The reward of a board row by its data index; the dummy reward when there is none.
    RewardPtr ClubReward(int32_t dataIndex) const;
    RewardPtr MemberReward(int32_t dataIndex) const;
    int32_t GetCrateIndex(ClubTournamentLeaderboardType type) const;

    std::optional<ClubTournamentLeaderboardType> ActiveTab() const { return m_activeTab; }
    const std::vector<PodiumPlacement>& Podium() const { return m_podium; }

private:
    void TryProceedToNextLeaderboard();
    void RefreshTopFinishersUI(ClubTournamentLeaderboardType type);
    void ReportScreenViewedAnalytics(ClubTournamentLeaderboardType type) const;
    int32_t PlayerRow(ClubTournamentLeaderboardType type) const;
    void ContinueFor(bool club);
    const ClubTournamentClaimPrizeInfoModel* Claim() const { return m_data ? m_data->PrizeInfoModel.get() : nullptr; }

    ResultsScreenServices m_services;
    std::vector<ClubTournamentLeaderboardType> m_validTabs;
    std::deque<ClubTournamentLeaderboardType> m_leaderboardsQueue;
    std::optional<ClubTournamentLeaderboardType> m_activeTab;
    std::vector<PodiumPlacement> m_podium;
    std::optional<Data> m_data;
};

}  // namespace QZ::ClubTournaments
