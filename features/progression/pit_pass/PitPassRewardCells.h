#pragma once
// The pit pass track's reward cells, without their widgets: the data of one track of a milestone
// with its state, the cell (its look by state, the claim on a tap, the pulse, the info popup by
// reward type), the group of cells that rotates through a track's rewards, the number line beside
// a row, and the featured-reward display of the purchase and welcome popups. Widgets and
// neighbours are callbacks; an empty callback is one left out. Main thread only.

#include "features/progression/IProgressionServices.h"
#include "features/progression/pit_pass/PitPass.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZ::PitPass {

struct PitPassMilestoneRewardElementData {
    enum class RewardState : int32_t { Unset = -1, PremiumLocked = 0, FreeLocked = 1, Claimable = 2, Claimed = 3, FeaturedDisplay = 4 };
    std::vector<std::shared_ptr<pitlune::RewardData>> Rewards;  // the milestone's rewards of one track
    bool IsPremium = false;
    int32_t MilestoneNumber = -1;
    std::shared_ptr<PitPass> Pass;
    RewardState ElementRewardState = RewardState::Unset;

    // A track's cell: Claimed when claimed; else locked while the calendar holds the milestone or
    // the live trophies do not reach it; else Claimable (the premium track only with premium).
    static PitPassMilestoneRewardElementData Make(const std::shared_ptr<PitPass>& pass, int32_t milestoneIndex, bool isPremium,
                                                  bool hasBeenClaimed, bool isCalendarRestricted);
    // The milestone's premium rewards as the featured display shows them.
    static PitPassMilestoneRewardElementData CreateFeaturedMilestoneRewardElementData(const std::shared_ptr<PitPass>& pass,
                                                                                     int32_t milestoneIndex);
};

struct PitPassRewardCellWidgets {
    std::function<void(bool shown)> setLockIconShown;
    // The small reward item: the reward, with the pass and milestone (a crate shows its series).
    std::function<void(const pitlune::RewardData& reward, const std::shared_ptr<PitPass>& pass, int32_t milestone)> showReward;
    std::function<void(bool shown)> setInfoButtonShown;
    std::function<void(const char* trigger)> fireTrigger;
};

struct PitPassRewardCellServices {
    // The manager's ClaimPrize(pass, milestone, premium, onFailure).
    std::function<void(const std::shared_ptr<PitPass>&, int32_t, bool, std::function<void()>)> claimPrize;
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    // The info popup of a reward (by its type; nothing for types without one).
    std::function<void(const pitlune::RewardData& reward, const std::shared_ptr<PitPass>& pass, int32_t milestone)> openInfo;
};

class PitPassMilestoneRewardElement {
public:
    using State = PitPassMilestoneRewardElementData::RewardState;
    PitPassMilestoneRewardElement(PitPassRewardCellServices services, PitPassRewardCellWidgets widgets, pitlune::EventRouter& router)
        : m_services(std::move(services)), m_widgets(std::move(widgets)), m_router(router) {}
    // Listens for claims while enabled.
    void OnEnable();
    void OnDisable() { m_listening.Dispose(); }
    void SetRewardElement(const PitPassMilestoneRewardElementData& data, size_t index);
    void OnClick();
    void ShowInfoPopup() const;
    void PlayPulsatingAnimation() const;
    State CurrentState() const { return m_data.ElementRewardState; }
    // Which reward of its data the cell shows.
    size_t ShownRewardIndex() const { return m_index; }

private:
    void OnClaimedReward(const pitlune::EventParameter& payload);

    PitPassRewardCellServices m_services;
    PitPassRewardCellWidgets m_widgets;
    pitlune::EventRouter& m_router;
    pitlune::RouterSubscription m_listening;
    PitPassMilestoneRewardElementData m_data;
    size_t m_index = 0;
};

// The cells of one track of a milestone, rotating through its rewards.
class PitPassMilestoneRewardElementGroup {
public:
    PitPassMilestoneRewardElementGroup(std::vector<PitPassMilestoneRewardElement*> cells,
                                       std::function<void(const char* parameter, int32_t value)> setAnimatorInt,
                                       std::function<void(const char* parameter, bool value)> setAnimatorBool)
        : m_cells(std::move(cells)), m_setInt(std::move(setAnimatorInt)), m_setBool(std::move(setAnimatorBool)) {}
    void SetUpAllRewardElements(const PitPassMilestoneRewardElementData& data);
    // One rotation step of the group's animation.
    void OnRewardElementRotation();
    bool HasRewards() const { return !m_data.Rewards.empty(); }
    PitPassMilestoneRewardElement* ActiveRewardElement() const;
    size_t TopRewardIndex() const { return m_topRewardIndex; }

private:
    void ShowFromTop();
    std::vector<PitPassMilestoneRewardElement*> m_cells;
    std::function<void(const char*, int32_t)> m_setInt;
    std::function<void(const char*, bool)> m_setBool;
    PitPassMilestoneRewardElementData m_data;
    size_t m_topRewardIndex = 0;
};

// The number line beside a reward row.
struct PitPassNumberlineWidgets {
    std::function<void(const std::string& text)> setLevelNumber;
    std::function<void(const std::string& text)> setTrophyAmount;
    std::function<void(bool shown)> setTopTrackShown;
    std::function<void(const char* parameter, int32_t value)> setAnimatorInt;  // "State"
    std::function<void(bool shown)> setNumberTrackShown;
    std::function<void(float value)> setNumberTrackValue;
};
enum class PitPassNumberlineState : int32_t { Empty = 0, Full = 1, Restricted = 2, RestrictedEmpty = 3 };
void SetPitPassMilestoneNumberLabel(const PitPassNumberlineWidgets& widgets, int32_t index, const PitPass& pass);

// The featured rewards of a pass, last featured milestone first, one at a time.
class PitPassFeaturedRewardsDisplay {
public:
    static constexpr const char* k_logSectionName = "UIPitPassFeaturedRewardsDisplay";
    PitPassFeaturedRewardsDisplay(PitPassMilestoneRewardElement& cell, std::function<void(bool shown)> setCellShown)
        : m_cell(cell), m_setCellShown(std::move(setCellShown)) {}
    void Initialise(const std::shared_ptr<PitPass>& pass);
    // The display's animation step: the next featured milestone, wrapping round.
    void ShowNextReward();
    int32_t ShownMilestone() const;

private:
    void Show();
    PitPassMilestoneRewardElement& m_cell;
    std::function<void(bool)> m_setCellShown;
    std::vector<int32_t> m_featuredMilestoneIndexes;
    std::shared_ptr<PitPass> m_pitPass;
    size_t m_currentIndex = 0;
    bool m_initialised = false;
};

}  // namespace QZ::PitPass
