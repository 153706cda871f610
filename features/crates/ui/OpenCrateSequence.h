#pragma once
// The crate-opening sequence: the rewards of one or more opened crates revealed one card at a
// time, a summary grid after each crate, then the next crate, and a close after the last
// summary. Presentation only: the rewards were applied before the popup opened.
//
// The popup animator's clips call the view's animation events (OnShowStart, OnShow, OnShowEnd,
// OnHideStart, OnHideEnd, OnEnterIdle); taps arrive from the tap area and the skip button.
// Real time (tap blocking) and game time (the reset's delay) come in through Update.

#include "app/core/QZLogger.h"
#include "features/crates/CrateType.h"
#include "ui/widgets/ViewAnimator.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The summary grid: one tile per reward, each shown when the previous one's entry animation has
// ended, or when its clip's length has passed without the end being reported.
class UICrateSummaryGrid {
public:
    float m_tileClipSeconds = 0.5f;

    void Setup(const std::vector<std::shared_ptr<RewardData>>& rewards);
    // A tile's entry animation ended (QZEventCode.SummaryItemAnimComplete).
    void ActivateNextItem();
    void Update(float frameTime);
    std::size_t TileCount() const { return m_tilesShown.size(); }
    int32_t TilesShown() const;
    bool TileShown(std::size_t i) const { return m_tilesShown.at(i); }

private:
    std::vector<bool> m_tilesShown;
    std::size_t m_rewardCount = 0;
    int32_t m_currentItemShowing = -1;
    float m_sinceShown = 0.0f;
    bool m_listening = false;
};

struct OpenCrateServices {
    // The card manager's view of the item: held now, level, legendary driver, held before this opening's reward.
    std::function<int32_t(const std::string& id)> heldCount;
    std::function<int32_t(const std::string& id)> level;
    std::function<bool(const std::string& id)> isLegendaryDriver;
    std::function<int32_t(const RewardData&)> heldBeforeReward;
    std::function<void(const std::string& driverId)> openLegendaryUnlockPopup;
    std::function<void()> routeAnimationFinished;
    std::function<void()> closePopup;
    std::function<bool()> ftueRunning;
    std::function<void()> routeFtueNext;
    // The showroom's crate-open animator ("Advance", "TransitionOut"); empty without a showroom.
    std::function<void(const std::string& trigger)> showroomTrigger;
    // The card-drop multiplier of the player's current league division, in percent (100: no
    // bonus; empty: no division data).
    std::function<int32_t()> divisionCardDropMultiplier;
    // Whether the card manager holds the card (at level 1).
    std::function<bool(const std::string& id)> cardExists;
    // Clubs are enabled and the player is in a club; the player's club's bucks multiplier for
    // bonus crates (its league division's); the payload's increased bucks drop chance.
    std::function<bool()> inClub;
    std::function<int64_t()> clubBonusCrateBucksMultiplier;
    std::function<int64_t()> increasedBucksDropChance;
    // The current pit pass with its premium track unlocked: its club reputation increase in
    // percent and the bonus it adds to an amount; none without one.
    struct PitPassReputation {
        int64_t percentageIncrease = 0;
        std::function<int64_t(int64_t amount)> bonus;
    };
    std::function<std::optional<PitPassReputation>()> premiumPitPassReputation;
    std::shared_ptr<ILogger> logger;
};

// The perk shown beside a revealed card: at most one.
enum class CratePerk : int32_t { None = 0, Assets = 1, Bucks = 2, Reputation = 3 };

struct OpenCrateEntry {
    std::vector<std::shared_ptr<RewardData>> rewards;
    CrateType visual = CrateType::Standard;
    bool hasDivisionBonus = true;  // CrateRewardsData.HasDivisionBonus (every crate but the first run's)
};

class UIOpenCrateAnimation {
public:
    static constexpr float k_summaryInputBlockSeconds = 0.9f;
    static constexpr float k_resetDelaySeconds = 0.1f;

    explicit UIOpenCrateAnimation(OpenCrateServices services);

    // "Reset", "Intro", "Advance", "NewAsset", "IsMedal", "ForceShowSummary"; "ShowSummary", "Closing".
    ViewAnimator m_animator;
    UICrateSummaryGrid m_crateSummaryGrid;

    void RefreshData(std::vector<OpenCrateEntry> crates);
    void OnTapButton();
    void OnTapSkipToResults();
    void OnShowStart() { LoadIfNeeded(); }
    void OnShow() { LoadIfNeeded(); }
    void OnShowEnd() { LoadIfNeeded(); }
    void OnHideStart();
    void OnHideEnd();
    void OnEnterIdle();
    // `realTime` is seconds since the application started; `frameTime` the frame's game time.
    void Update(double realTime, float frameTime);

    int32_t CurrentCrate() const { return m_currentCrate; }
    int32_t RewardsClaimed() const { return m_rewardsClaimed; }
    int32_t PrizesLeft() const;
    bool SummaryShown() const { return m_didShowSummary; }
    int32_t SummariesShown() const { return m_summariesShown; }
    bool ReadyToClose() const { return m_readyToClose; }
    bool Closed() const { return m_closed; }
    bool SkipShown() const { return m_skipShown; }
    // Whether a tap now goes on (not while the summary's input block runs, nor during a reset).
    bool TakesTaps() const { return CanAdvanceAnimation(); }
    // The league division's bonus badge: a multiplier above 100 and a first crate that takes it.
    bool DivisionPerkShown() const { return m_divisionPerkShown; }
    const std::shared_ptr<RewardData>& CurrentReward() const { return m_currentReward; }
    // The perk of the card on screen with its parameter text, and the card's amount text when a
    // perk rewrites it (the reputation bonus: "+" and the amount with the bonus); empty otherwise.
    CratePerk ShownPerk() const { return m_perk; }
    const std::string& PerkParameter() const { return m_perkParameter; }
    const std::string& PerkAmountText() const { return m_perkAmountText; }
    // The club badge and bucks multiplier label ("N0"), set for a player in a club; empty outside.
    const std::string& ClubBucksMultiplierText() const { return m_clubBucksMultiplierText; }
    const std::vector<OpenCrateEntry>& Crates() const { return m_crates; }

private:
    bool IsCurrentCrateFTUE() const;
    bool CanAdvanceAnimation() const { return m_realTime >= m_timeToBlockInputUntil && !m_restarting; }
    int32_t CountLegendaryDrivers(const std::vector<std::shared_ptr<RewardData>>& rewards, bool onlyNew) const;
    bool IsNewAsset(const RewardData& reward);
    void StartAnimation();
    void StartReset();
    void LoadIfNeeded();
    void LoadNextReward();
    void ShowSummary(bool forced);
    bool TryClosingFTUECrate();
    void CloseScreen();
    const std::vector<std::shared_ptr<RewardData>>* CurrentRewards() const;

    OpenCrateServices m_services;
    std::shared_ptr<ILogger> m_logger;
    std::vector<OpenCrateEntry> m_crates;
    int32_t m_currentCrate = 0, m_rewardsClaimed = 0, m_summariesShown = 0;
    bool m_restarting = false, m_loaded = false, m_readyToClose = false, m_didShowSummary = false;
    bool m_summaryDoneForCrate = false, m_triggeredFtue = false, m_closed = false, m_skipShown = false;
    bool m_divisionPerkShown = false;
    void ShowPerk(const RewardData& reward);
    CratePerk m_perk = CratePerk::None;
    std::string m_perkParameter, m_perkAmountText, m_clubBucksMultiplierText;
    std::shared_ptr<RewardData> m_currentReward;
    std::map<std::string, int32_t> m_rewardedItemsTotalCount, m_rewardedItemsCurrentCount;
    double m_realTime = 0.0, m_timeToBlockInputUntil = 0.0;
    float m_resetCountdown = -1.0f;
};

}  // namespace pitlune
