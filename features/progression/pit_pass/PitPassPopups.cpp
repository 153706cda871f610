#include "features/progression/pit_pass/PitPassPopups.h"

#include "foundation/logging/QZLogUtil.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace QZ::PitPass {

using pitlune::RewardData;

// ---- the team principal widget ----

std::string PitPassFormatN0(double value) {
    const double rounded = std::round(value);
    const bool negative = rounded < 0;
    std::string digits = std::to_string(static_cast<int64_t>(std::fabs(rounded)));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return negative && rounded != 0 ? "-" + grouped : grouped;
}

void TeamPrincipalSupportWidget::Configure(const std::string& theme, float percentageIncrease) {
    std::shared_ptr<const PitPassThemeMetadata> metadata;
    if (!m_themes.TryGetPitPassTheme(theme, metadata) || !metadata) return;
    if (m_widgets.setIcon) m_widgets.setIcon(metadata->TeamPrincipalIcon);
    const std::string percentage = PitPassFormatN0(percentageIncrease);
    if (m_widgets.percentageLocalised) {
        if (m_widgets.setPercentageParameter) m_widgets.setPercentageParameter(percentage);
    } else if (m_widgets.setPercentageText) {
        m_widgets.setPercentageText("+" + percentage + "%");
    }
    if (m_widgets.setName) m_widgets.setName(metadata->TeamPrincipalName + ", <b>" + metadata->TeamName + "</b>");
}

// ---- the purchase popup ----

PitPassPurchasePopupData::PitPassPurchasePopupData(std::shared_ptr<PitPass> pass, std::string openingSource,
                                                   const std::function<std::string(const std::string& iapCode)>& formattedPrice)
    : Pass(std::move(pass)), OpeningSource(std::move(openingSource)) {
    if (Pass && formattedPrice) FormattedPrice = formattedPrice(Pass->Event()->IAPCode);
}

std::string PitPassPurchasePopup::PassIndex() const {
    return m_data && m_data->Pass ? std::to_string(m_data->Pass->Event()->Index) : std::string();
}

void PitPassPurchasePopup::OnTransitionIn() {
    m_listening = pitlune::RouterSubscription(m_router, pitlune::EventRouter::Handler0([this] { OnPremiumPurchased(); }),
                                              std::vector<pitlune::EventValue>{pitlune::PitPassEventCodes::PitPass_PremiumPurchased});
    if (!m_data || !m_data->Pass) return;
    const PitPassEvent& event = *m_data->Pass->Event();
    if (m_widgets.setPrice) m_widgets.setPrice(m_data->FormattedPrice);
    if (m_widgets.setExhibitionNumber) m_widgets.setExhibitionNumber(event.Index + 1);
    if (m_widgets.configureTeamPrincipal) m_widgets.configureTeamPrincipal(event);
    if (m_widgets.countDownTo) m_widgets.countDownTo(event.EndDate);
    if (m_widgets.initFeaturedRewards) m_widgets.initFeaturedRewards(m_data->Pass);
    if (m_services.sendEvent) m_services.sendEvent("PitPass.Seen", {{"source", m_data->OpeningSource}, {"pitPassIndex", PassIndex()}});
}

void PitPassPurchasePopup::OnBuyPressed() {
    if (!m_services.purchasePremium) return;
    std::shared_ptr<PitPass> pass = m_data ? m_data->Pass : nullptr;
    auto closeLoading = m_services.closeLoadingPopup;
    m_services.purchasePremium([pass, closeLoading] {
        const PitPassEvent* event = pass ? pass->Event().get() : nullptr;
        pitlune::QZLogUtil::LogError(k_logSection, "Failed to purchase pit pass. Index: " + std::to_string(event ? event->Index : -1) +
                                                       ", GUID: " + (event ? event->PassId() : std::string()) +
                                                       ", Version: " + std::to_string(event ? event->Version : 0) + ".");
        if (closeLoading) closeLoading();
    });
}

void PitPassPurchasePopup::OnPremiumPurchased() {
    if (m_services.closePopup) m_services.closePopup();
    const std::string source = m_data ? m_data->OpeningSource : std::string();
    if (m_services.sendEvent) m_services.sendEvent("PitPass.Purchased", {{"source", source}, {"pitPassIndex", PassIndex()}});
    if (m_services.clubGiftSent) {
        m_services.clubGiftSent(m_services.accountId ? m_services.accountId() : std::string(),
                                m_services.userName ? m_services.userName() : std::string(), source, PassIndex());
    }
    const bool onMilestoneScreen = m_services.milestoneScreenShown && m_services.milestoneScreenShown();
    if (!onMilestoneScreen && m_services.goToMilestoneScreen) m_services.goToMilestoneScreen(m_data ? m_data->Pass : nullptr);
    if (m_services.openPremiumUnlockedPopup) m_services.openPremiumUnlockedPopup();
}

// ---- the skip milestone popup ----

void PitPassSkipMilestonePopup::SetData(const PitPassSkipMilestonePopupData& data) {
    m_data = data;
    if (m_widgets.setButtonParameter) m_widgets.setButtonParameter(std::to_string(data.SkipCost));
    if (m_widgets.setExtraTrophiesAlpha) m_widgets.setExtraTrophiesAlpha(1.0f);
    if (m_widgets.setExtraTrophiesText) m_widgets.setExtraTrophiesText("+" + std::to_string(data.TrophiesToReceive));
    if (const auto pass = m_services.currentPass ? m_services.currentPass() : nullptr) m_bar.OverrideRefresh(*pass);
}

void PitPassSkipMilestonePopup::OnSkipPressed() {
    if (!m_data || m_data->MilestoneIndex <= 0 || m_phase != Phase::None) return;
    const auto pass = m_services.currentPass ? m_services.currentPass() : nullptr;
    if (!pass || pass->CanAffordMilestone(m_data->MilestoneIndex, false)) return;  // reached meanwhile
    const int32_t index = m_data->MilestoneIndex;
    if (!m_services.validateHardCurrency ||
        !m_services.validateHardCurrency("SkipMilestone", "SkipMilestone_" + std::to_string(index), 1, "", m_data->SkipCost)) {
        return;  // the mini store takes over
    }
    if (!m_services.skipMilestone) return;
    m_phase = Phase::Requested;
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    std::weak_ptr<bool> alive = m_alive;
    m_services.skipMilestone(
        index, m_data->SkipCost,
        [this, alive] {
            if (alive.expired()) return;
            OnSkipped();
        },
        [this, alive, close = m_services.closeLoadingPopup] {
            // A refused skip must not leave the player behind the loading popup.
            if (close) close();
            if (!alive.expired()) m_phase = Phase::None;
        });
}

void PitPassSkipMilestonePopup::OnSkipped() {
    if (m_services.closeLoadingPopup) m_services.closeLoadingPopup();
    if (m_phase != Phase::Requested) return;  // closed meanwhile
    if (m_widgets.setExtraTrophiesAlpha) m_widgets.setExtraTrophiesAlpha(0.0f);
    if (m_widgets.setBarVisible) m_widgets.setBarVisible(true);
    if (const auto pass = m_services.currentPass ? m_services.currentPass() : nullptr) m_bar.Refresh(*pass);
    m_bar.SetBarToAnimate();
    m_phase = Phase::Filling;
    m_waited = 0.0f;
}

void PitPassSkipMilestonePopup::Update(float deltaSeconds) {
    if (m_phase == Phase::Filling) {
        const auto pass = m_services.currentPass ? m_services.currentPass() : nullptr;
        if (pass && m_bar.BarState() == TrophyBar::State::Animating) {
            m_bar.Update(*pass, deltaSeconds, true);
            return;
        }
        m_phase = Phase::Closing;
        return;
    }
    if (m_phase != Phase::Closing) return;
    m_waited += deltaSeconds;
    if (m_waited < k_closeDelaySeconds) return;
    m_phase = Phase::None;
    const int32_t index = m_data ? m_data->MilestoneIndex : 0;
    if (m_services.raiseSkipCompleted) m_services.raiseSkipCompleted(index);
    if (m_services.closePopup) m_services.closePopup();
}

// ---- the reward claimed popup ----

void ShowPitPassRewardClaimedPopup(const std::vector<RewardData>& rewards, const PitPassRewardClaimedPopupWidgets& widgets) {
    if (widgets.setAnimatorInt) widgets.setAnimatorInt("RewardAmount", static_cast<int32_t>(rewards.size()));
    bool legacy = false;
    for (const RewardData& reward : rewards) legacy = legacy || reward.RewardType == RewardData::Type::LegacyPoints;
    if (legacy && widgets.setLegacyPointsCounterShown) widgets.setLegacyPointsCounterShown(true);
    if (!widgets.showItem) return;
    for (size_t slot = 0; slot < widgets.itemSlots; ++slot) widgets.showItem(slot, slot < rewards.size() ? &rewards[slot] : nullptr);
}

void PitPassRewardClaimedPopupAfterTransitionOut(const PitPassRewardClaimedPopupWidgets& widgets) {
    if (widgets.setLegacyPointsCounterShown) widgets.setLegacyPointsCounterShown(false);
}

// ---- the end of the premium unlock ----

void PitPassUnlockFinished(const PitPassUnlockEndServices& services) {
    if (services.closeScreen) services.closeScreen();
    if (services.inClub && services.inClub()) {
        if (services.openClubGiftPopup) services.openClubGiftPopup();
        return;
    }
    if (services.raisePremiumUnlockFinished) services.raisePremiumUnlockFinished();
}

void PitPassClubGiftDismissed(const PitPassUnlockEndServices& services) {
    if (services.closeScreen) services.closeScreen();
    if (services.raisePremiumUnlockFinished) services.raisePremiumUnlockFinished();
}

}  // namespace QZ::PitPass
