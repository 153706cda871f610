/*
 * Fills the rows of the milestone tracks from their models and passes clicks on to the services. A
 * model enters through PitPassEnsembleView::SetModel, which hides the sub-views, picks one by the
 * model's type, shows it and hands it the model; PitPassItemView::SetModel stores that and calls
 * the view's Fill. Rows are reused, so a Fill has to replace what an earlier model left behind.
 * The skip and bank views keep values from their last Fill for their click handlers.
 */
#include "features/progression/pit_pass/PitPassTrackViews.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <initializer_list>

namespace QZ::PitPass {

namespace {

bool PitPassTrackHasMilestone(const PitPassEvent& event, int32_t i) { return i >= 0 && i < static_cast<int32_t>(event.Milestones.size()); }

}  // namespace

// With ten milestones and the calendar holding 5 and later, this is true for 4 only. Index 9 has
// no successor, so the range check gives false before the event is asked about 10.
bool IsViewBeforeFirstCalendarRestricted(int32_t milestoneIndex, const PitPassEvent& event) {
    return PitPassTrackHasMilestone(event, milestoneIndex) && PitPassTrackHasMilestone(event, milestoneIndex + 1) &&
           !event.IsMilestoneCalendarRestricted(milestoneIndex) && event.IsMilestoneCalendarRestricted(milestoneIndex + 1);
}

// The pass must have an event. A next milestone held by the calendar gives false here and is left
// to the calendar test above.
bool IsViewBeforeFirstUnaffordableAndNonRestricted(int32_t milestoneIndex, const PitPass& pass) {
    const PitPassEvent& event = *pass.Event();
    return PitPassTrackHasMilestone(event, milestoneIndex) && PitPassTrackHasMilestone(event, milestoneIndex + 1) && pass.CanAffordMilestone(milestoneIndex, false) &&
           !pass.CanAffordMilestone(milestoneIndex + 1, false) && !event.IsMilestoneCalendarRestricted(milestoneIndex + 1);
}

bool IsViewAfterCalendarRestrictionBanner(int32_t milestoneIndex, const PitPassEvent& event) {
    return PitPassTrackHasMilestone(event, milestoneIndex) && milestoneIndex - 1 >= 0 && event.IsMilestoneCalendarRestricted(milestoneIndex) &&
           !event.IsMilestoneCalendarRestricted(milestoneIndex - 1);
}

void PitPassItemView::SetModel(std::optional<PitPassScrollerModel> model) {
    m_model = std::move(model);
    if (m_model) Fill(*m_model);
}

// The callback runs on each call, even when the value stays the same: a row given a new model
// sends its chosen view false and then true.
void PitPassItemView::SetVisible(bool visible) {
    m_visible = visible;
    if (onVisibilityChanged) onVisibilityChanged(visible);
}

void PitPassRewardItemView::Fill(const PitPassScrollerModel& model) {
    // Without an active pass the widgets keep what they last showed.
    const std::shared_ptr<PitPass> pass = m_services.activePass ? m_services.activePass() : nullptr;
    if (!pass) return;
    const int32_t i = model.MilestoneIndex;
    const PitPassEvent& event = *pass->Event();
    if (m_widgets.setMilestoneNumberLabel) m_widgets.setMilestoneNumberLabel(i, *pass);
    const bool beforeRestriction = IsViewBeforeFirstCalendarRestricted(i, event);
    const std::shared_ptr<PitPass> current = m_services.currentPass ? m_services.currentPass() : nullptr;
    // The next goal is marked only when the shown pass is the very object the manager runs; the
    // pointers are compared, not the contents.
    const bool beforeNextGoal = current == pass && IsViewBeforeFirstUnaffordableAndNonRestricted(i, *pass);
    if (m_widgets.setDividerShown) m_widgets.setDividerShown(!beforeRestriction && !beforeNextGoal);
    if (m_widgets.setExtended) m_widgets.setExtended(beforeRestriction || beforeNextGoal);
    if (m_widgets.setCalendarGradientShown) m_widgets.setCalendarGradientShown(IsViewAfterCalendarRestrictionBanner(i, event));
    if (m_widgets.setUpFreeCells) m_widgets.setUpFreeCells(model.FreeRewardData);
    if (m_widgets.setUpPremiumCells) m_widgets.setUpPremiumCells(model.PremiumRewardData);
}

void PitPassRewardItemView::PlayPulsatingAnimation() const {
    if (m_widgets.pulseCells) m_widgets.pulseCells();
}

void PitPassRewardItemView::PlayNewMilestoneAnimation() const {
    if (m_widgets.fireTrigger) m_widgets.fireTrigger(k_newMilestoneTrigger);
}

// Withdraws the callback that Fill gave the countdown, so it cannot fire once the view is gone.
PitPassMilestoneUnlockItemView::~PitPassMilestoneUnlockItemView() {
    if (m_timer.unregisterZeroCallback) m_timer.unregisterZeroCallback();
}

void PitPassMilestoneUnlockItemView::Fill(const PitPassScrollerModel& model) {
    if (m_timer.countTo) m_timer.countTo(model.BlockedUntil, m_onTargetTimeHit);
    if (model.NumOfMilestonesToBeUnlocked == 1) {
        // A reused row may still carry the count prefix of an earlier model, so the single case
        // clears it.
        if (m_timer.setTextManipulation) m_timer.setTextManipulation({});
        if (m_timer.setKey) m_timer.setKey(k_oneMilestoneKey);
        return;
    }
    // Copied because the lambda outlives this call and must not refer to the model. With 3
    // milestones, a countdown text of "5h" becomes "3 5h".
    const int32_t count = model.NumOfMilestonesToBeUnlocked;
    if (m_timer.setTextManipulation) {
        m_timer.setTextManipulation([count](const std::string& text) { return base::Format("{0} {1}", count, text); });
    }
    if (m_timer.setKey) m_timer.setKey(k_manyMilestonesKey);
}

void PitPassSkipMilestoneItemView::Fill(const PitPassScrollerModel& model) {
    m_milestoneToSkipIndex = model.MilestoneToSkipIndex;
    m_costToSkip = model.CostToSkip;
    m_trophiesToAward = model.TrophiesToAward;
    if (m_setCostText) m_setCostText(std::to_string(m_costToSkip));
}

void PitPassSkipMilestoneItemView::OnClickSkipButton() const {
    if (m_services.openSkipPopup) m_services.openSkipPopup(m_milestoneToSkipIndex, m_costToSkip, m_trophiesToAward);
}

const char* PitPassBonusBankItemView::TriggerOf(BonusBankState state) {
    switch (state) {
        case BonusBankState::Locked: return "isLocked";
        case BonusBankState::LockedPremium: return "isLockedPitPass";
        case BonusBankState::Unlocked: return "isUnlocked";
        case BonusBankState::Collectable: return "isCollectable";
        case BonusBankState::Collected: return "isCollected";
        case BonusBankState::NotCollectable: return "isCollectLocked";
    }
    // A value that matches no case falls back to the locked look.
    return "isLocked";
}

void PitPassBonusBankItemView::Fill(const PitPassScrollerModel& model) {
    m_state = model.State;
    // Kept so that a later claim goes to the pass whose amounts the row shows; when it is null,
    // the click does nothing.
    m_pass = m_services.activePass ? m_services.activePass() : nullptr;
    if (!m_pass) return;
    // Without player data the deposit counts as 0, which also disables the claim button.
    const int32_t deposit = m_pass->PlayerData() ? m_pass->PlayerData()->BonusBankHardCurrencyAmount : 0;
    if (m_widgets.setMaxAmount) m_widgets.setMaxAmount(m_pass->Event()->BonusBankMaxBucks);
    if (m_widgets.setDescription) m_widgets.setDescription(m_pass->Event()->BonusBankTrophiesPerBuck);
    if (m_widgets.setDepositAmount) m_widgets.setDepositAmount(deposit);
    if (m_widgets.setClaimInteractable) m_widgets.setClaimInteractable(deposit > 0);
    if (m_widgets.fireTrigger) m_widgets.fireTrigger(TriggerOf(m_state));
    if (m_widgets.setBool) m_widgets.setBool("isMaxed", m_pass->IsBonusBankFull());
}

void PitPassBonusBankItemView::OnClickCollectDeposit() const {
    if (m_pass && m_services.claimBonusBank) m_services.claimBonusBank(m_pass);
}

PitPassEnsembleView::PitPassEnsembleView(std::unique_ptr<PitPassRewardItemView> reward,
                                         std::unique_ptr<PitPassMilestoneUnlockItemView> unlock,
                                         std::unique_ptr<PitPassSkipMilestoneItemView> skip,
                                         std::unique_ptr<PitPassBonusBankItemView> bank)
    : m_reward(std::move(reward)), m_unlock(std::move(unlock)), m_skip(std::move(skip)), m_bank(std::move(bank)) {}

std::optional<PitPassScrollerModel> PitPassEnsembleView::Model() const {
    if (m_current == nullptr) return std::nullopt;
    return m_current->Model();
}

void PitPassEnsembleView::SetModel(const std::optional<PitPassScrollerModel>& model) {
    for (PitPassItemView* view : std::initializer_list<PitPassItemView*>{m_reward.get(), m_unlock.get(), m_skip.get(), m_bank.get()}) {
        if (view != nullptr) view->SetVisible(false);
    }
    if (!model) {
        // m_current stays set, so GetActiveView still returns the hidden sub-view while Model()
        // becomes empty.
        if (m_current != nullptr) m_current->SetModel(std::nullopt);
        return;
    }
    PitPassItemView* chosen = nullptr;
    switch (model->Type) {
        case PitPassScrollerModelType::Reward: chosen = m_reward.get(); break;
        case PitPassScrollerModelType::MilestoneUnlockInfo: chosen = m_unlock.get(); break;
        case PitPassScrollerModelType::SkipMilestone: chosen = m_skip.get(); break;
        case PitPassScrollerModelType::BonusBank: chosen = m_bank.get(); break;
    }
    // Reached by an unknown type and also by a known type whose sub-view is null. By now the
    // sub-views are hidden and m_current still points to the previous one.
    if (chosen == nullptr) {
        throw base::ArgumentOutOfRangeException("model", base::Format("Unsupported model type: {0}", static_cast<int32_t>(model->Type)));
    }
    m_current = chosen;
    m_current->SetVisible(true);
    m_current->SetModel(model);
}

}  // namespace QZ::PitPass
