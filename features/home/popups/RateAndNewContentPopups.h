#pragma once
// Two small popups of the home area. The rate-the-game popup (opened by the rating prompt of
// the platform's support layer) shows the one-time reward and claims it on either button, after
// starting the store's review on the rate button. The new-content popup tells the player that
// new content is there and offers one button (the game's restart when the backend refused an
// old asset hash).

#include "ui/core/QuarnPopupBase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pitlune {

class QuarnAnimatedUI;
class QuarnText;
class UIPopupSettings;

// What the rate popup asks of the rating prompt; each may stay empty.
struct RateTheGameServices {
    std::function<bool()> hasClaimedRatingReward;
    // Starts the store's in-app review and records that it was opened.
    std::function<void()> askForReview;
    // Logs the close action and claims the reward from the server once.
    std::function<void(const std::string& actionDone)> claimReward;
};

class UIRateTheGamePopup : public QuarnPopupBase<QuarnPopupData> {
public:
    static constexpr int64_t k_gold = 2500;

    UIRateTheGamePopup() = default;
    UIRateTheGamePopup(const UIRateTheGamePopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void OnWillTransitionIn() override;
    // The rate button, the close button.
    void OpenRatePopup();
    void Dismiss();
    // Closes the popup, then claims the reward (rated or not).
    void CloseWithReward(const std::string& actionDone);

    // The reward line: RATE_POPUP_REWARD with the amount written with thousands separators.
    static std::string RewardText();

    RateTheGameServices m_services;
    QuarnText* m_rewardText = nullptr;
    QuarnAnimatedUI* m_animator = nullptr;
};

class UINewContentPopup : public QuarnScreenBase {
public:
    struct ButtonConfig {
        ButtonConfig() = default;
        ButtonConfig(std::string text, std::function<void()> callback) : Text(std::move(text)), Callback(std::move(callback)) {}
        std::string Text;
        std::function<void()> Callback;
    };
    struct NewContentConfig {
        std::string Title;
        std::string Text;
        ButtonConfig RestartButton;
    };

    UINewContentPopup() = default;
    UINewContentPopup(const UINewContentPopup& other) = default;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    // The settings' title and content with the reboot button's text and the callback.
    static void Show(const UIPopupSettings& settings, std::function<void()> onRestartButtonPressed);
    // Opens the popup with the config and lifts an existing instance over the other popups.
    static void Show(NewContentConfig config);

    // A config in the payload fills the labels; without one they stay as authored.
    void RefreshContent(const EventParameter& payload) override;
    void PressRestart();

    const NewContentConfig& CurrentConfig() const { return m_currentConfig; }

    QuarnText* m_headerLabel = nullptr;
    QuarnText* m_textLabel = nullptr;
    QuarnText* m_restartButtonLabel = nullptr;

private:
    NewContentConfig m_currentConfig;
};

}  // namespace pitlune
