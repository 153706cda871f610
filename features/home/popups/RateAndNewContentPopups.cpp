/*
 * Drives two popups: one asks for a rating and claims a reward, the other announces new content
 * and offers a restart. Both ways out of the rating popup go through one closing step that differs
 * only in the action it reports. The new content popup is opened through a routed event whose
 * config comes back to it in RefreshContent, which keeps the config for the restart button.
 */
#include "features/home/popups/RateAndNewContentPopups.h"

#include "app/game/ScreenManagerPopups.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "foundation/EventRouter.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIPopupSettings.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {

void UIRateTheGamePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_rewardText);
    remap(m_animator);
}

std::string UIRateTheGamePopup::RewardText() {
    return QuarnText::Localise("RATE_POPUP_REWARD", WidgetText::Amount(k_gold));
}

// The reward text is set on each opening. Without a claim hook the reward counts as unclaimed, so
// the standard trigger is used.
void UIRateTheGamePopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    if (m_rewardText != nullptr) m_rewardText->SetText(RewardText());
    const bool claimed = m_services.hasClaimedRatingReward && m_services.hasClaimedRatingReward();
    if (m_animator != nullptr) m_animator->SetTrigger(claimed ? "isReduced" : "isStandard");
}

// The review is asked for first, because closing may destroy the popup and no member may be used
// after CloseWithReward.
void UIRateTheGamePopup::OpenRatePopup() {
    if (m_services.askForReview) m_services.askForReview();
    CloseWithReward("RatingGiven");
}

// Dismissing also runs the claim; only the action name tells it apart from a rating.
void UIRateTheGamePopup::Dismiss() { CloseWithReward("Dismissed"); }

void UIRateTheGamePopup::CloseWithReward(const std::string& actionDone) {
    // The services outlive a popup that closing destroys.
    const auto claim = m_services.claimReward;
    // From here only the local copy of the hook and the caller's string are used, neither of which
    // belongs to the popup.
    Close();
    if (claim) claim(actionDone);
}

void UINewContentPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_headerLabel);
    remap(m_textLabel);
    remap(m_restartButtonLabel);
}

// Reads the settings' texts now and passes them on as plain strings, with the restart callback
// attached to the button.
void UINewContentPopup::Show(const UIPopupSettings& settings, std::function<void()> onRestartButtonPressed) {
    NewContentConfig config;
    config.Title = settings.Title.Value();
    config.Text = settings.Content.Value();
    config.RestartButton = ButtonConfig(QuarnText::Localise("GENERAL_BUTTON_REBOOT"), std::move(onRestartButtonPressed));
    Show(std::move(config));
}

void UINewContentPopup::Show(NewContentConfig config) {
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                     EventParameter(EventParameterArray{EventParameter(PopupNames::NewContentPopup),
                                                                        EventParameter(std::move(config))}));
    // Over every other popup.
    const QuarnScreenManager* manager = QuarnScreenManager::Installed();
    // Looked up only after the open event has been routed, as the popup has to be known to the
    // manager by then. If the manager, popup or canvas is missing, the sorting order is left
    // alone.
    QuarnScreenBase* popup = manager != nullptr ? manager->GetPopup(PopupNames::NewContentPopup) : nullptr;
    kiln::Canvas* canvas = popup != nullptr ? popup->GetGameObject().GetComponentInChildren<kiln::Canvas>(true) : nullptr;
    // Added to the canvas's present order, so 5 becomes 1005.
    if (canvas != nullptr) canvas->SetSortingOrder(canvas->GetSortingOrder() + 1000);
}

void UINewContentPopup::RefreshContent(const EventParameter& payload) {
    QuarnScreenBase::RefreshContent(payload);
    // Its own config (UINewContentPopup::Show), or the game's error handling's notice (a 406:
    // the settings' texts and the restart as its yes).
    if (const auto* config = std::any_cast<NewContentConfig>(&payload)) {
        m_currentConfig = *config;
    } else if (const std::shared_ptr<YesNoPopupData> notice = PayloadRecord<YesNoPopupData>(payload)) {
        // Starts from an empty config so that nothing from an earlier showing is left in fields
        // the notice does not set.
        m_currentConfig = NewContentConfig{};
        m_currentConfig.Title = notice->m_settings.Title.Value();
        m_currentConfig.Text = notice->m_settings.Content.Value();
        m_currentConfig.RestartButton = ButtonConfig(QuarnText::Localise("GENERAL_BUTTON_REBOOT"), notice->m_onYes);
    } else {
        // An unknown payload keeps the previous config, and with it the labels and the restart
        // callback.
        return;
    }
    if (m_headerLabel != nullptr) m_headerLabel->SetText(m_currentConfig.Title);
    if (m_textLabel != nullptr) m_textLabel->SetText(m_currentConfig.Text);
    if (m_restartButtonLabel != nullptr) m_restartButtonLabel->SetText(m_currentConfig.RestartButton.Text);
}

// Runs the callback of the config stored last; with an empty callback the press does nothing.
void UINewContentPopup::PressRestart() {
    if (m_currentConfig.RestartButton.Callback) m_currentConfig.RestartButton.Callback();
}

}  // namespace pitlune
