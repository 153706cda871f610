#include "features/progression/pit_pass/PitPassRewardCells.h"

#include "foundation/logging/QZLogUtil.h"

#include <algorithm>
#include <any>
#include <string>

namespace QZ::PitPass {

using pitlune::RewardData;
using CellState = PitPassMilestoneRewardElementData::RewardState;

PitPassMilestoneRewardElementData PitPassMilestoneRewardElementData::Make(const std::shared_ptr<PitPass>& pass, int32_t milestoneIndex,
                                                                          bool isPremium, bool hasBeenClaimed, bool isCalendarRestricted) {
    PitPassMilestoneRewardElementData data;
    data.IsPremium = isPremium;
    data.MilestoneNumber = milestoneIndex;
    data.Pass = pass;
    const std::vector<Milestone>* milestones = pass ? &pass->Event()->Milestones : nullptr;
    if (milestones != nullptr && milestoneIndex >= 0 && milestoneIndex < static_cast<int32_t>(milestones->size())) {
        const Milestone& milestone = (*milestones)[static_cast<size_t>(milestoneIndex)];
        data.Rewards = isPremium ? milestone.PremiumRewards : milestone.BasicRewards;
    }
    if (hasBeenClaimed) {
        data.ElementRewardState = CellState::Claimed;
    } else if (isCalendarRestricted || !pass || !pass->CanAffordMilestone(milestoneIndex, false)) {
        data.ElementRewardState = isPremium ? CellState::PremiumLocked : CellState::FreeLocked;
    } else if (!isPremium) {
        data.ElementRewardState = CellState::Claimable;
    } else {
        const bool premium = pass->PlayerData() && pass->PlayerData()->IsPremiumUnlocked;
        data.ElementRewardState = premium ? CellState::Claimable : CellState::PremiumLocked;
    }
    return data;
}

PitPassMilestoneRewardElementData PitPassMilestoneRewardElementData::CreateFeaturedMilestoneRewardElementData(
    const std::shared_ptr<PitPass>& pass, int32_t milestoneIndex) {
    PitPassMilestoneRewardElementData data = Make(pass, milestoneIndex, true, false, false);
    data.ElementRewardState = CellState::FeaturedDisplay;
    return data;
}

// ---- the cell ----

void PitPassMilestoneRewardElement::OnEnable() {
    m_listening = pitlune::RouterSubscription(
        m_router, pitlune::EventRouter::Handler2([this](pitlune::EventValue, const pitlune::EventParameter& p) { OnClaimedReward(p); }),
        std::vector<pitlune::EventValue>{pitlune::PitPassEventCodes::PitPass_ClaimedReward});
}

void PitPassMilestoneRewardElement::SetRewardElement(const PitPassMilestoneRewardElementData& data, size_t index) {
    m_data = data;
    m_index = index;
    if (m_widgets.setLockIconShown) m_widgets.setLockIconShown(false);
    if (index < m_data.Rewards.size() && m_data.Rewards[index] && m_widgets.showReward) {
        m_widgets.showReward(*m_data.Rewards[index], m_data.Pass, m_data.MilestoneNumber);
    }
    const auto trigger = [this](const char* name) {
        if (m_widgets.fireTrigger) m_widgets.fireTrigger(name);
    };
    switch (m_data.ElementRewardState) {
        case CellState::PremiumLocked: {
            trigger("PremiumLocked");
            const bool premium = m_data.Pass && m_data.Pass->PlayerData() && m_data.Pass->PlayerData()->IsPremiumUnlocked;
            if (!premium && m_widgets.setLockIconShown) m_widgets.setLockIconShown(true);
            break;
        }
        case CellState::FreeLocked:
            trigger("FreeLocked");
            break;
        case CellState::Claimable:
        case CellState::Claimed:
        case CellState::FeaturedDisplay:
            if (m_widgets.setInfoButtonShown) m_widgets.setInfoButtonShown(false);
            trigger(m_data.ElementRewardState == CellState::Claimable ? "Claimable"
                    : m_data.ElementRewardState == CellState::Claimed ? "Claimed"
                                                                      : "Banner");
            break;
        case CellState::Unset:
            break;
    }
}

void PitPassMilestoneRewardElement::OnClick() {
    if (m_data.ElementRewardState != CellState::Claimable || !m_services.claimPrize) return;
    m_services.claimPrize(m_data.Pass, m_data.MilestoneNumber, m_data.IsPremium, [close = m_services.closeLoadingPopup] {
        if (close) close();
    });
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
}

// The manager's event names the milestone only: the cell whose milestone it is reads its own
// track's claim from the pass, so a claim of the other track leaves it as it is.
void PitPassMilestoneRewardElement::OnClaimedReward(const pitlune::EventParameter& payload) {
    if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
    const int32_t* milestone = std::any_cast<int32_t>(&payload);
    if (milestone == nullptr || *milestone != m_data.MilestoneNumber || !m_data.Pass || !m_data.Pass->PlayerData()) return;
    const ClaimType track = m_data.IsPremium ? ClaimType::Premium : ClaimType::Free;
    if (!m_data.Pass->PlayerData()->HasMilestoneRewardBeenClaimed(*milestone, track)) return;
    m_data.ElementRewardState = CellState::Claimed;
    if (m_widgets.fireTrigger) m_widgets.fireTrigger("Claimed");
}

void PitPassMilestoneRewardElement::PlayPulsatingAnimation() const {
    if (!m_widgets.fireTrigger) return;
    if (m_data.ElementRewardState == CellState::Claimable) m_widgets.fireTrigger("PulseClaimable");
    if (m_data.ElementRewardState == CellState::PremiumLocked) m_widgets.fireTrigger("PulseLocked");
}

void PitPassMilestoneRewardElement::ShowInfoPopup() const {
    if (m_index >= m_data.Rewards.size() || !m_data.Rewards[m_index] || !m_services.openInfo) return;
    m_services.openInfo(*m_data.Rewards[m_index], m_data.Pass, m_data.MilestoneNumber);
}

// ---- the group ----

void PitPassMilestoneRewardElementGroup::SetUpAllRewardElements(const PitPassMilestoneRewardElementData& data) {
    m_data = data;
    if (m_setInt) m_setInt("RewardCount", static_cast<int32_t>(m_data.Rewards.size()));
    if (m_setBool) m_setBool("ClaimedReward", m_data.ElementRewardState == CellState::Claimed);
    // The cells show rewards 0, 1, ... from the top; the next rotation step starts one further.
    m_topRewardIndex = 0;
    OnRewardElementRotation();
}

void PitPassMilestoneRewardElementGroup::ShowFromTop() {
    const size_t count = m_data.Rewards.size();
    if (count == 0) return;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i] != nullptr) m_cells[i]->SetRewardElement(m_data, (m_topRewardIndex + i) % count);
    }
}

void PitPassMilestoneRewardElementGroup::OnRewardElementRotation() {
    const size_t count = m_data.Rewards.size();
    if (count == 0) return;
    ShowFromTop();
    m_topRewardIndex = (m_topRewardIndex + 1) % count;
}

PitPassMilestoneRewardElement* PitPassMilestoneRewardElementGroup::ActiveRewardElement() const {
    return m_topRewardIndex < m_cells.size() ? m_cells[m_topRewardIndex] : nullptr;
}

// ---- the number line ----

void SetPitPassMilestoneNumberLabel(const PitPassNumberlineWidgets& widgets, int32_t index, const PitPass& pass) {
    const auto& milestones = pass.Event()->Milestones;
    if (index < 0 || index >= static_cast<int32_t>(milestones.size())) return;
    if (widgets.setLevelNumber) widgets.setLevelNumber(std::to_string(index));
    if (widgets.setTrophyAmount) widgets.setTrophyAmount(std::to_string(milestones[static_cast<size_t>(index)].Points));
    if (widgets.setTopTrackShown) widgets.setTopTrackShown(index == 0);
    const bool affordable = pass.CanAffordMilestone(index, false);
    PitPassNumberlineState state = affordable ? PitPassNumberlineState::Full : PitPassNumberlineState::Empty;
    if (pass.Event()->IsMilestoneCalendarRestricted(index)) {
        state = affordable ? PitPassNumberlineState::Restricted : PitPassNumberlineState::RestrictedEmpty;
    }
    if (widgets.setAnimatorInt) widgets.setAnimatorInt("State", static_cast<int32_t>(state));
    const bool hasNext = index + 1 < static_cast<int32_t>(milestones.size());
    if (widgets.setNumberTrackShown) widgets.setNumberTrackShown(hasNext);
    if (!hasNext || !widgets.setNumberTrackValue) return;
    const int32_t nextPoints = milestones[static_cast<size_t>(index) + 1].Points;
    const float value = nextPoints == 0 ? 0.0f
                                        : std::clamp(static_cast<float>(pass.GetCurrentPointsTowardsMilestone(index + 1)) /
                                                         static_cast<float>(nextPoints),
                                                     0.0f, 1.0f);
    widgets.setNumberTrackValue(value);
}

// ---- the featured display ----

void PitPassFeaturedRewardsDisplay::Initialise(const std::shared_ptr<PitPass>& pass) {
    m_currentIndex = 0;
    m_initialised = false;
    m_pitPass = pass;
    m_featuredMilestoneIndexes = pass ? pass->Event()->GetFeaturedMilestoneIndicesReversed() : std::vector<int32_t>{};
    if (m_featuredMilestoneIndexes.empty()) {
        if (m_setCellShown) m_setCellShown(false);
        pitlune::QZLogUtil::LogError(k_logSectionName, "No featured rewards found in pit pass event");
        return;
    }
    if (m_setCellShown) m_setCellShown(true);
    Show();
    m_initialised = true;
}

void PitPassFeaturedRewardsDisplay::Show() {
    m_cell.SetRewardElement(
        PitPassMilestoneRewardElementData::CreateFeaturedMilestoneRewardElementData(m_pitPass, m_featuredMilestoneIndexes[m_currentIndex]), 0);
}

void PitPassFeaturedRewardsDisplay::ShowNextReward() {
    if (!m_initialised || m_featuredMilestoneIndexes.empty()) return;
    m_currentIndex = (m_currentIndex + 1) % m_featuredMilestoneIndexes.size();
    Show();
}

int32_t PitPassFeaturedRewardsDisplay::ShownMilestone() const {
    return m_initialised ? m_featuredMilestoneIndexes[m_currentIndex] : -1;
}

}  // namespace QZ::PitPass
