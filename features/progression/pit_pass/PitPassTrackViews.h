#pragma once
// The row views of the two milestone tracks, without their widgets: each view fills itself from
// the row model it is given and drives its widgets through callbacks (labels, the divider, the
// calendar gradient, animator parameters, buttons). The recycling list hands one ensemble view
// per visible row a model; the ensemble view shows the sub-view of the model's kind.
//
// Pit pass rows: the reward row (number line, divider or extension before the calendar's hold
// and before the next milestone to reach, the gradient after the hold's banner, the free and
// premium cells), the unlock row (its countdown and text), the skip row (its price, the skip
// popup), the bonus bank row (amounts, claim button, animator). Collection milestone rows: the
// reward alternates sides down the track and the first two cells carry the narrator's tags.

#include "features/progression/pit_pass/PitPassMilestoneTrack.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QZ::PitPass {

// Milestone i is open, i + 1 exists and the calendar holds it back.
bool IsViewBeforeFirstCalendarRestricted(int32_t milestoneIndex, const PitPassEvent& event);
// Milestone i is afforded on the live trophies, i + 1 exists, is open and not afforded yet.
bool IsViewBeforeFirstUnaffordableAndNonRestricted(int32_t milestoneIndex, const PitPass& pass);
// Milestone i is held back by the calendar and i - 1 exists and is open.
bool IsViewAfterCalendarRestrictionBanner(int32_t milestoneIndex, const PitPassEvent& event);

struct PitPassRewardRowWidgets {
    std::function<void(int32_t milestoneIndex, const PitPass& pass)> setMilestoneNumberLabel;
    std::function<void(bool shown)> setDividerShown;
    std::function<void(bool extended)> setExtended;  // the animator's "isExtended"
    std::function<void(bool shown)> setCalendarGradientShown;
    std::function<void(const PitPassMilestoneCell& cell)> setUpFreeCells;
    std::function<void(const PitPassMilestoneCell& cell)> setUpPremiumCells;
    std::function<void(const char* trigger)> fireTrigger;  // "isNewMilestone"
    std::function<void()> pulseCells;                      // the free group's, then the premium group's
};

struct PitPassRowServices {
    std::function<std::shared_ptr<PitPass>()> activePass;
    std::function<std::shared_ptr<PitPass>()> currentPass;  // the manager's running pass
    // Opens the skip popup with the milestone, its price in hard currency and the trophies it awards.
    std::function<void(int32_t milestoneIndex, int32_t cost, int32_t trophies)> openSkipPopup;
    // The bank's claim with the loading popup around it (ClaimBonusBankWithLoading).
    std::function<void(const std::shared_ptr<PitPass>& pass)> claimBonusBank;
};

// What every item view shares: its kind, the model it shows, its visibility.
class PitPassItemView {
public:
    explicit PitPassItemView(PitPassScrollerModelType type) : m_type(type) {}
    virtual ~PitPassItemView() = default;
    PitPassItemView(const PitPassItemView&) = delete;
    PitPassItemView& operator=(const PitPassItemView&) = delete;

    PitPassScrollerModelType Type() const { return m_type; }
    const std::optional<PitPassScrollerModel>& Model() const { return m_model; }
    // Every set fills the view anew; an empty model leaves it as it is.
    void SetModel(std::optional<PitPassScrollerModel> model);
    void SetVisible(bool visible);
    bool Visible() const { return m_visible; }
    std::function<void(bool)> onVisibilityChanged;

protected:
    virtual void Fill(const PitPassScrollerModel& model) = 0;

private:
    PitPassScrollerModelType m_type;
    std::optional<PitPassScrollerModel> m_model;
    bool m_visible = false;
};

class PitPassRewardItemView final : public PitPassItemView {
public:
    static constexpr const char* k_newMilestoneTrigger = "isNewMilestone";
    PitPassRewardItemView(PitPassRowServices services, PitPassRewardRowWidgets widgets)
        : PitPassItemView(PitPassScrollerModelType::Reward), m_services(std::move(services)), m_widgets(std::move(widgets)) {}
    void PlayPulsatingAnimation() const;
    void PlayNewMilestoneAnimation() const;

private:
    void Fill(const PitPassScrollerModel& model) override;
    PitPassRowServices m_services;
    PitPassRewardRowWidgets m_widgets;
};

struct PitPassCountdownWidget {
    // Counts to the time; `onZero` (may be empty) runs when it reaches zero.
    std::function<void(base::DateTime target, std::function<void()> onZero)> countTo;
    std::function<void()> unregisterZeroCallback;
    std::function<void(const std::string& key)> setKey;
    // Turns the countdown's text into what the label shows; empty clears it.
    std::function<void(std::function<std::string(const std::string&)>)> setTextManipulation;
};

class PitPassMilestoneUnlockItemView final : public PitPassItemView {
public:
    static constexpr const char* k_oneMilestoneKey = "PITPASS_MILESTONE_UNLOCKS_IN";
    static constexpr const char* k_manyMilestonesKey = "PITPASS_N_MILESTONES_UNLOCK_IN";
    // `onTargetTimeHit` is what the countdown runs at zero (the screen's refresh); may be empty.
    PitPassMilestoneUnlockItemView(PitPassCountdownWidget timer, std::function<void()> onTargetTimeHit = {})
        : PitPassItemView(PitPassScrollerModelType::MilestoneUnlockInfo), m_timer(std::move(timer)),
          m_onTargetTimeHit(std::move(onTargetTimeHit)) {}
    ~PitPassMilestoneUnlockItemView() override;

private:
    void Fill(const PitPassScrollerModel& model) override;
    PitPassCountdownWidget m_timer;
    std::function<void()> m_onTargetTimeHit;
};

class PitPassSkipMilestoneItemView final : public PitPassItemView {
public:
    PitPassSkipMilestoneItemView(PitPassRowServices services, std::function<void(const std::string&)> setCostText)
        : PitPassItemView(PitPassScrollerModelType::SkipMilestone), m_services(std::move(services)),
          m_setCostText(std::move(setCostText)) {}
    void OnClickSkipButton() const;

private:
    void Fill(const PitPassScrollerModel& model) override;
    PitPassRowServices m_services;
    std::function<void(const std::string&)> m_setCostText;
    int32_t m_milestoneToSkipIndex = -1;
    int32_t m_costToSkip = 0;
    int32_t m_trophiesToAward = 0;
};

struct PitPassBonusBankRowWidgets {
    std::function<void(int32_t maxBucks)> setMaxAmount;
    std::function<void(int32_t trophiesPerBuck)> setDescription;
    std::function<void(int32_t deposit)> setDepositAmount;
    std::function<void(bool interactable)> setClaimInteractable;
    std::function<void(const char* trigger)> fireTrigger;
    std::function<void(const char* name, bool value)> setBool;  // "isMaxed"
};

class PitPassBonusBankItemView final : public PitPassItemView {
public:
    static const char* TriggerOf(BonusBankState state);
    PitPassBonusBankItemView(PitPassRowServices services, PitPassBonusBankRowWidgets widgets)
        : PitPassItemView(PitPassScrollerModelType::BonusBank), m_services(std::move(services)), m_widgets(std::move(widgets)) {}
    void OnClickCollectDeposit() const;
    BonusBankState State() const { return m_state; }

private:
    void Fill(const PitPassScrollerModel& model) override;
    PitPassRowServices m_services;
    PitPassBonusBankRowWidgets m_widgets;
    BonusBankState m_state = BonusBankState::Locked;
    std::shared_ptr<PitPass> m_pass;
};

// One recyclable row holding one sub-view per row kind, in the order reward, unlock, skip, bank.
class PitPassEnsembleView {
public:
    PitPassEnsembleView(std::unique_ptr<PitPassRewardItemView> reward, std::unique_ptr<PitPassMilestoneUnlockItemView> unlock,
                        std::unique_ptr<PitPassSkipMilestoneItemView> skip, std::unique_ptr<PitPassBonusBankItemView> bank);

    // Visible while its alpha is above 0; a hidden row neither takes nor blocks touches.
    bool IsVisible() const { return m_alpha > 0.0f; }
    void SetVisible(bool visible) { m_alpha = visible ? 1.0f : 0.0f; }
    bool Interactable() const { return IsVisible(); }

    // The current sub-view's model; empty before any sub-view was chosen.
    std::optional<PitPassScrollerModel> Model() const;
    // Hides every sub-view; a model shows the sub-view of its kind, which fills itself. A kind
    // outside the four fails with ArgumentOutOfRangeException("Unsupported model type: {0}").
    void SetModel(const std::optional<PitPassScrollerModel>& model);
    PitPassItemView* GetActiveView() const { return m_current; }

private:
    std::unique_ptr<PitPassRewardItemView> m_reward;
    std::unique_ptr<PitPassMilestoneUnlockItemView> m_unlock;
    std::unique_ptr<PitPassSkipMilestoneItemView> m_skip;
    std::unique_ptr<PitPassBonusBankItemView> m_bank;
    PitPassItemView* m_current = nullptr;
    float m_alpha = 1.0f;
};

}  // namespace QZ::PitPass
