/*
 * Runs the card-by-card opening of crates as a state machine driven by taps, animator events and
 * Update. RefreshData orders and tallies the rewards, and StartAnimation resets the state for one
 * crate. A show event then loads the next card and a hide event frees the place for another; when
 * the last card hides, ShowSummary fills the grid and moves to the next crate or marks the
 * sequence ready to close. A tap on a summary restarts the cycle after a short delay, or closes
 * the popup after the last one.
 */
#include "features/crates/ui/OpenCrateSequence.h"

#include "features/store/store/StoreItem.h"

#include <algorithm>

namespace pitlune {

// The tile list never shrinks: after a summary of 8, one of 5 keeps 8 tiles and m_rewardCount
// stops the reveal at 5. The call at the end moves the index from -1 to 0 and shows the first
// tile.
void UICrateSummaryGrid::Setup(const std::vector<std::shared_ptr<RewardData>>& rewards) {
    m_rewardCount = rewards.size();
    m_currentItemShowing = -1;
    // Tiles are kept from one summary to the next; only missing ones are made.
    if (m_tilesShown.size() < m_rewardCount) m_tilesShown.resize(m_rewardCount, false);
    std::fill(m_tilesShown.begin(), m_tilesShown.end(), false);
    m_listening = true;
    ActivateNextItem();
}

// Both the animation's end event and the timeout in Update arrive here. With 3 rewards, the fourth
// call stops the listening, and later calls do nothing.
void UICrateSummaryGrid::ActivateNextItem() {
    if (!m_listening) return;
    ++m_currentItemShowing;
    m_sinceShown = 0.0f;
    if (static_cast<std::size_t>(m_currentItemShowing) < m_rewardCount)
        m_tilesShown[static_cast<std::size_t>(m_currentItemShowing)] = true;
    else
        m_listening = false;
}

void UICrateSummaryGrid::Update(float frameTime) {
    if (!m_listening) return;
    // A tile whose entry animation never reports its end does not hold back the rest.
    m_sinceShown += frameTime;
    if (m_sinceShown >= m_tileClipSeconds) ActivateNextItem();
}

int32_t UICrateSummaryGrid::TilesShown() const {
    return static_cast<int32_t>(std::count(m_tilesShown.begin(), m_tilesShown.end(), true));
}

UIOpenCrateAnimation::UIOpenCrateAnimation(OpenCrateServices services)
    : m_services(std::move(services)),
      m_logger(m_services.logger ? m_services.logger : std::make_shared<QZLogger>("UIOpenCrateAnimation")) {}

// Null when there is no crate at the current index, which callers use as their range check. The
// pointer leads into m_crates and must not be kept across RefreshData.
const std::vector<std::shared_ptr<RewardData>>* UIOpenCrateAnimation::CurrentRewards() const {
    if (m_currentCrate < 0 || static_cast<std::size_t>(m_currentCrate) >= m_crates.size()) return nullptr;
    return &m_crates[static_cast<std::size_t>(m_currentCrate)].rewards;
}

bool UIOpenCrateAnimation::IsCurrentCrateFTUE() const {
    return CurrentRewards() && m_crates[static_cast<std::size_t>(m_currentCrate)].visual == CrateType::FTUE;
}

int32_t UIOpenCrateAnimation::PrizesLeft() const {
    const auto* rewards = CurrentRewards();
    return rewards ? static_cast<int32_t>(rewards->size()) - m_rewardsClaimed : 0;
}

// With onlyNew, a driver held before this opening is left out; without a heldBeforeReward service,
// every legendary driver counts as new.
int32_t UIOpenCrateAnimation::CountLegendaryDrivers(const std::vector<std::shared_ptr<RewardData>>& rewards,
                                                   bool onlyNew) const {
    int32_t count = 0;
    for (const auto& r : rewards) {
        if (!r || r->RewardType != RewardData::Type::Driver) continue;
        if (!m_services.isLegendaryDriver || !m_services.isLegendaryDriver(r->ItemGuid)) continue;
        if (onlyNew && m_services.heldBeforeReward && m_services.heldBeforeReward(*r) >= 1) continue;
        ++count;
    }
    return count;
}

void UIOpenCrateAnimation::RefreshData(std::vector<OpenCrateEntry> crates) {
    m_crates = std::move(crates);
    m_currentCrate = 0;
    m_closed = false;
    m_rewardedItemsTotalCount.clear();
    m_rewardedItemsCurrentCount.clear();
    for (auto& crate : m_crates) {
        // Nulls go first because the loops below and LoadNextReward use the rewards unchecked.
        std::erase(crate.rewards, nullptr);
        // OnTapSkipToResults relies on new legendary drivers being last. Within each group the
        // order stays: new A, coins, held B becomes coins, B, A.
        if (CountLegendaryDrivers(crate.rewards, false) > 0) {
            // Ordinary rewards first, then legendary drivers already held, the new ones last.
            std::vector<std::shared_ptr<RewardData>> ordinary, held, fresh;
            for (const auto& r : crate.rewards) {
                const bool legendary = r->RewardType == RewardData::Type::Driver && m_services.isLegendaryDriver &&
                                       m_services.isLegendaryDriver(r->ItemGuid);
                if (!legendary) ordinary.push_back(r);
                else if (m_services.heldBeforeReward && m_services.heldBeforeReward(*r) >= 1) held.push_back(r);
                else fresh.push_back(r);
            }
            ordinary.insert(ordinary.end(), held.begin(), held.end());
            ordinary.insert(ordinary.end(), fresh.begin(), fresh.end());
            crate.rewards = std::move(ordinary);
        }
        // Totals run over all crates of the opening, not just the current one, because IsNewAsset
        // subtracts them from a count that already includes every reward.
        for (const auto& r : crate.rewards)
            if (!r->ItemGuid.empty()) m_rewardedItemsTotalCount[r->ItemGuid] += static_cast<int32_t>(r->Amount);
    }
    StartAnimation();
}

// Runs once for the first crate and again after each reset; m_currentCrate is left alone, since
// ShowSummary has already moved it.
void UIOpenCrateAnimation::StartAnimation() {
    m_rewardsClaimed = 0;
    m_loaded = m_readyToClose = m_didShowSummary = m_restarting = m_summaryDoneForCrate = false;
    m_currentReward.reset();
    const int32_t multiplier = m_services.divisionCardDropMultiplier ? m_services.divisionCardDropMultiplier() : 100;
    m_divisionPerkShown = multiplier > 100 && !m_crates.empty() && m_crates.front().hasDivisionBonus;
    m_skipShown = !IsCurrentCrateFTUE();
    // An Advance left over from the previous crate would otherwise carry into this one's intro.
    m_animator.ResetTrigger("Advance");
    m_animator.SetBool("ShowSummary", false);
    m_animator.SetBool("Closing", false);
    m_animator.SetTrigger("Reset");
    m_animator.SetTrigger("Intro");
    m_perk = CratePerk::None;
    m_perkParameter.clear();
    m_perkAmountText.clear();
    m_clubBucksMultiplierText.clear();
    if (m_services.inClub && m_services.inClub() && m_services.clubBonusCrateBucksMultiplier)
        m_clubBucksMultiplierText = store::FormatN0(m_services.clubBonusCrateBucksMultiplier());
}

void UIOpenCrateAnimation::ShowPerk(const RewardData& reward) {
    // Cleared first, so a card without a perk does not show the previous card's.
    m_perk = CratePerk::None;
    m_perkParameter.clear();
    m_perkAmountText.clear();
    const bool inClub = m_services.inClub && m_services.inClub();
    switch (reward.RewardType) {
        case RewardData::Type::Driver:
        case RewardData::Type::CarPart:
            if (m_services.cardExists && m_services.cardExists(reward.ItemGuid)) {
                const int32_t multiplier = m_services.divisionCardDropMultiplier ? m_services.divisionCardDropMultiplier() : 100;
                m_perk = CratePerk::Assets;
                // The multiplier is a percentage of the normal rate, so 125 is shown as "25".
                m_perkParameter = std::to_string(multiplier - 100);
            }
            break;
        case RewardData::Type::HardCurrency: {
            const int64_t chance = m_services.increasedBucksDropChance ? m_services.increasedBucksDropChance() : 0;
            if (inClub && chance > 0) {
                m_perk = CratePerk::Bucks;
                m_perkParameter = std::to_string(chance);
            }
            break;
        }
        case RewardData::Type::Reputation: {
            const auto pass = m_services.premiumPitPassReputation ? m_services.premiumPitPassReputation() : std::nullopt;
            if (pass && inClub) {
                m_perk = CratePerk::Reputation;
                m_perkParameter = std::to_string(pass->percentageIncrease);
                // An amount of 40 with a bonus of 10 is shown as "+50".
                const int64_t bonus = pass->bonus ? pass->bonus(reward.Amount) : 0;
                m_perkAmountText = "+" + store::FormatN0(reward.Amount + bonus);
            }
            break;
        }
        default: break;
    }
}

void UIOpenCrateAnimation::StartReset() {
    // Blocks taps until StartAnimation clears it at the end of the delay.
    m_restarting = true;
    m_animator.SetTrigger("Reset");
    m_rewardsClaimed = 0;
    m_resetCountdown = k_resetDelaySeconds;
}

void UIOpenCrateAnimation::Update(double realTime, float frameTime) {
    m_realTime = realTime;
    m_crateSummaryGrid.Update(frameTime);
    if (m_resetCountdown < 0.0f) return;
    m_resetCountdown -= frameTime;
    if (m_resetCountdown <= 0.0f) {
        // Negative means no reset is pending. Without this, a countdown landing exactly on 0 would
        // pass the test above on the next frame and start the crate twice.
        m_resetCountdown = -1.0f;
        StartAnimation();
    }
}

// Rewards were applied before the popup opened, so the opening's total is taken off the held
// count: 3 held and 3 won means none before. The item must also be at level 1 and not yet
// revealed, so a second card of it is not new. Ask before LoadNextReward counts the card as
// revealed.
bool UIOpenCrateAnimation::IsNewAsset(const RewardData& r) {
    using T = RewardData::Type;
    if (r.RewardType == T::SoftCurrency || r.RewardType == T::HardCurrency || r.RewardType == T::Boost ||
        r.RewardType == T::LegacyPoints || r.ItemGuid.empty())
        return false;
    int32_t& revealed = m_rewardedItemsCurrentCount[r.ItemGuid];
    const int32_t held = m_services.heldCount ? m_services.heldCount(r.ItemGuid) : 0;
    const int32_t level = m_services.level ? m_services.level(r.ItemGuid) : 1;
    return held - m_rewardedItemsTotalCount[r.ItemGuid] < 1 && revealed == 0 && level == 1;
}

void UIOpenCrateAnimation::OnTapButton() {
    // The order matters: TryClosingFTUECrate acts as well as answers, and it is tried even while
    // taps are blocked.
    if (m_closed || TryClosingFTUECrate() || !CanAdvanceAnimation()) return;
    // More crates remain, and ShowSummary has already made the next one current, so the tap only
    // leaves the grid and starts the reset.
    if (m_didShowSummary && !m_readyToClose) {
        m_didShowSummary = false;
        m_animator.SetBool("ShowSummary", false);
        StartReset();
        return;
    }
    if (m_services.ftueRunning && m_services.ftueRunning() && !m_triggeredFtue) {
        // RefreshData does not clear this flag, so the tutorial step is routed once in this
        // object's life.
        m_triggeredFtue = true;
        if (m_services.routeFtueNext) m_services.routeFtueNext();
    }
    if (m_readyToClose) {
        // With or without the showroom's crate scene, the last tap closes the popup.
        if (m_services.showroomTrigger) m_services.showroomTrigger("TransitionOut");
        CloseScreen();
        return;
    }
    const auto* rewards = CurrentRewards();
    if (rewards && static_cast<std::size_t>(m_rewardsClaimed) < rewards->size()) {
        // m_rewardsClaimed is the index of the card about to be shown. This only looks at it; the
        // show event that follows loads it and moves the index on.
        const RewardData& r = *(*rewards)[static_cast<std::size_t>(m_rewardsClaimed)];
        if (IsNewAsset(r)) {
            m_animator.SetTrigger("NewAsset");
            if (r.RewardType == RewardData::Type::Driver && m_services.isLegendaryDriver &&
                m_services.isLegendaryDriver(r.ItemGuid)) {
                // Skip stays hidden during this reveal; OnEnterIdle brings it back.
                m_skipShown = false;
                if (m_services.openLegendaryUnlockPopup) m_services.openLegendaryUnlockPopup(r.ItemGuid);
            }
        }
        if (r.RewardType == RewardData::Type::Medal) m_animator.SetTrigger("IsMedal");
        else m_animator.ResetTrigger("IsMedal");
    }
    m_animator.SetTrigger("Advance");
}

// Three show events call this for one card. The first loads it, and the others do nothing until
// OnHideStart clears m_loaded.
void UIOpenCrateAnimation::LoadIfNeeded() {
    if (!m_loaded) LoadNextReward();
}

void UIOpenCrateAnimation::LoadNextReward() {
    const auto* rewards = CurrentRewards();
    if (!rewards) {
        m_logger->LogError("Trying to access invalid crate at index " + std::to_string(m_currentCrate) + " of " +
                           std::to_string(m_crates.size()) + ".");
        return;
    }
    if (static_cast<std::size_t>(m_rewardsClaimed) >= rewards->size()) {
        m_logger->LogError("Trying to access invalid reward at index " + std::to_string(m_rewardsClaimed) + " of " +
                           std::to_string(rewards->size()) + " from crate " + std::to_string(m_currentCrate) + ".");
        return;
    }
    const auto& r = (*rewards)[static_cast<std::size_t>(m_rewardsClaimed)];
    m_currentReward = r;
    ShowPerk(*r);
    if (!r->ItemGuid.empty()) m_rewardedItemsCurrentCount[r->ItemGuid] += static_cast<int32_t>(r->Amount);
    m_loaded = true;
    ++m_rewardsClaimed;
}

void UIOpenCrateAnimation::OnHideStart() {
    m_loaded = false;
    const auto* rewards = CurrentRewards();
    if (rewards && static_cast<std::size_t>(m_rewardsClaimed) >= rewards->size()) ShowSummary(false);
}

void UIOpenCrateAnimation::OnHideEnd() {
    // A first-run crate has no summary to tap away, so it closes here, once TryClosingFTUECrate
    // has set m_readyToClose.
    if (m_readyToClose && IsCurrentCrateFTUE()) {
        if (m_services.showroomTrigger) m_services.showroomTrigger("TransitionOut");
        CloseScreen();
    }
}

void UIOpenCrateAnimation::OnEnterIdle() {
    if (!IsCurrentCrateFTUE()) m_skipShown = true;
}

void UIOpenCrateAnimation::ShowSummary(bool forced) {
    // One summary per crate, however many hide events its last card's clip sends.
    if (IsCurrentCrateFTUE() || m_summaryDoneForCrate) return;
    // Needed because m_currentCrate moves on below while m_rewardsClaimed still counts the
    // finished crate: a late hide event could otherwise pass OnHideStart's test against the next
    // crate.
    m_summaryDoneForCrate = true;
    m_didShowSummary = true;
    ++m_summariesShown;
    // Must run before m_currentCrate changes, or the grid would show the next crate's rewards.
    m_crateSummaryGrid.Setup(*CurrentRewards());
    // A summary shown at 10.0 seconds takes taps from 10.9, so quick tapping through the last card
    // does not dismiss it.
    m_timeToBlockInputUntil = m_realTime + k_summaryInputBlockSeconds;
    m_skipShown = false;
    if (forced) {
        m_animator.SetTrigger("ForceShowSummary");
    } else {
        m_animator.SetBool("ShowSummary", true);
        m_animator.SetTrigger("Advance");
    }
    // With two crates, the first summary moves the index from 0 to 1; the second finds none left
    // and lets the next tap close.
    if (static_cast<std::size_t>(m_currentCrate) + 1 < m_crates.size()) ++m_currentCrate;
    else m_readyToClose = true;
}

void UIOpenCrateAnimation::OnTapSkipToResults() {
    if (m_closed || TryClosingFTUECrate() || !CanAdvanceAnimation()) return;
    const auto* rewards = CurrentRewards();
    if (!rewards || m_didShowSummary) return;
    if (m_services.showroomTrigger) m_services.showroomTrigger("Advance");
    m_loaded = false;
    const int32_t freshLegends = CountLegendaryDrivers(*rewards, true);
    const auto count = static_cast<int32_t>(rewards->size());
    // Skipping stops at new legendary drivers, which RefreshData put last. With 10 rewards, 2 of
    // them new legends, a skip at 3 jumps to 8 and the tap reveals the first legend; a skip from 8
    // on goes straight to the summary.
    if (freshLegends > 0 && m_rewardsClaimed < count - freshLegends) {
        m_rewardsClaimed = count - freshLegends;
        OnTapButton();
    } else {
        m_rewardsClaimed = count;
        ShowSummary(true);
    }
}

bool UIOpenCrateAnimation::TryClosingFTUECrate() {
    const auto* rewards = CurrentRewards();
    // The first test also proves that rewards is not null, so it must stay first.
    if (!IsCurrentCrateFTUE() || static_cast<std::size_t>(m_rewardsClaimed) < rewards->size()) return false;
    m_readyToClose = true;
    m_animator.SetBool("Closing", true);
    m_animator.SetTrigger("Advance");
    return true;
}

void UIOpenCrateAnimation::CloseScreen() {
    // Set before the callbacks, so a tap that arrives while they run is ignored.
    m_closed = true;
    if (m_services.routeAnimationFinished) m_services.routeAnimationFinished();
    if (m_services.closePopup) m_services.closePopup();
}

}  // namespace pitlune
