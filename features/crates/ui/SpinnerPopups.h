#pragma once
// The spinner screen's two popups. The reward popup (SpinnerRewardPopup) shows the prize a spin
// won and, for a crate, hands over to the crate opening with the crate's contents from the spin
// reply; the drop-rate popup (SpinDropRatePopup) lists the prizes of the current wheel with
// their chances, one row per slot in the wheel's sorted order.
//
// Boosts, crates and power-ups are looked up through the reward display's catalogue
// (RewardDataExtensions::Catalogue), pictures come from the game's palette. Main thread only.

#include "features/store/spin/SpinnerState.h"
#include "ui/core/QuarnPopupBase.h"
#include "wire/core/messages/RewardData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pitlune {

class ICrateAnalytics;
class ILogger;
class QuarnImage;
class QuarnTextPro;

class UISpinnerRewardPopupData : public QuarnPopupData {
public:
    using Rewards = std::vector<std::shared_ptr<RewardData>>;
    UISpinnerRewardPopupData(bool isGoldReward, std::shared_ptr<RewardData> reward, Rewards crateRewards)
        : QuarnPopupData(LocalisationKeys::None, LocalisationKeys::None),
          m_isGoldReward(isGoldReward),
          m_reward(std::move(reward)),
          m_crateRewards(std::move(crateRewards)) {}

    bool m_isGoldReward = false;
    std::shared_ptr<RewardData> m_reward;  // none: the popup shows its background alone
    Rewards m_crateRewards;                // a crate prize's contents in reveal order
};

struct SpinnerRewardPopupServices {
    // Opens a popup with its payload. Empty: the popup opens it through the screen events.
    std::function<void(PopupNames, std::shared_ptr<QuarnPopupData>)> openPopup;
    ICrateAnalytics* analytics = nullptr;
    std::shared_ptr<ILogger> logger;  // null: the popup's own section of the game's log
};

class UISpinnerRewardPopup : public QuarnPopupBase<UISpinnerRewardPopupData> {
public:
    using Data = UISpinnerRewardPopupData;
    static constexpr std::string_view k_logSectionName = "UISpinnerRewardPopup";

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    // Closes the popup; a crate prize the crate manager knows then opens in the crate opening
    // and its claim is reported.
    void ClaimReward();
    void OnBackButton() override { ClaimReward(); }

    // Designer data.
    kiln::Ref<QuarnTextPro> m_rewardTitle;
    kiln::Ref<kiln::GameObject> m_normalBG, m_goldBG;
    kiln::Ref<kiln::GameObject> m_boostRewardObject;
    kiln::Ref<QuarnImage> m_boostRewardIcon;
    kiln::Ref<kiln::GameObject> m_crateRewardObject;
    kiln::Ref<QuarnImage> m_crateRewardIcon;
    kiln::Ref<kiln::GameObject> m_coinsRewardObject, m_coinsRewardTextObject;
    kiln::Ref<QuarnTextPro> m_coinsValueText;
    kiln::Ref<kiln::GameObject> m_bucksRewardObject, m_bucksRewardTextObject;
    kiln::Ref<QuarnTextPro> m_bucksValueText;
    kiln::Ref<kiln::GameObject> m_powerUpRewardObject;
    kiln::Ref<QuarnImage> m_powerUpIcon;
    kiln::Ref<kiln::GameObject> m_powerUpRewardTextObject;
    kiln::Ref<QuarnTextPro> m_powerUpTimeText;
    kiln::Ref<kiln::GameObject> m_legacyPointsRewardObject, m_legacyPointsRewardTextObject;
    kiln::Ref<QuarnTextPro> m_legacyPointsValueText;
    SpinnerRewardPopupServices m_services;

private:
    ILogger& Logger();
};

// One prize row of the drop-rate list.
class UISpinnerDropRateItem : public kiln::Component {
public:
    UISpinnerDropRateItem() = default;
    UISpinnerDropRateItem(const UISpinnerDropRateItem& other) = default;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetReward(const store::SpinnerSlotReward& reward);

    // Designer data.
    kiln::Ref<QuarnTextPro> m_itemName, m_itemPercentageDrop;
    kiln::Ref<QuarnImage> m_coinsIcon, m_bucksIcon, m_crateIcon, m_boostIcon, m_powerUpIcon, m_legacyPointsIcon;
    std::shared_ptr<ILogger> m_logger;  // null: the "UISpinnerDropRateItem" section of the game's log
};

class UISpinnerDropRatePopupData : public QuarnPopupData {
public:
    explicit UISpinnerDropRatePopupData(bool isFreeSpin)
        : QuarnPopupData(LocalisationKeys::None, LocalisationKeys::None), IsFreeSpin(isFreeSpin) {}
    bool IsFreeSpin = true;
};

struct SpinnerDropRatePopupServices {
    // SpinnerState::GetSpinDefinition: the wheel of a spin kind for a series (an empty wheel when
    // the content has none for it).
    std::function<store::SpinnerDefinition(bool isGoldSpin, int32_t series)> spinDefinition;
    // The highest series the player has reached (from the save).
    std::function<int32_t()> highestSeriesReached;
};

class UISpinnerDropRatePopup : public QuarnPopupBase<UISpinnerDropRatePopupData> {
public:
    using Data = UISpinnerDropRatePopupData;

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<Data>& data) override;
    // Fills the list in place of the screen base's transition-in steps.
    void OnWillTransitionIn() override;
    const std::vector<kiln::Ref<UISpinnerDropRateItem>>& Rows() const { return m_rows; }

    // Designer data: the row template (an inactive object of the popup) and the list.
    kiln::Ref<UISpinnerDropRateItem> m_dropRateItemTemplate;
    kiln::Ref<kiln::GameObject> m_dropRateItemsContainer;
    SpinnerDropRatePopupServices m_services;

private:
    bool m_isFreeSpin = true;
    std::vector<kiln::Ref<UISpinnerDropRateItem>> m_rows;
};

}  // namespace pitlune
