#pragma once
// The sprint race rewards popup ("WeeklyRacesRewardPopup") as the program shows it, over the
// game's sprint races manager (row 37) and its crate manager: the finish position's animator key
// fired when the popup comes in (not again for the same key), the first prize's amount and crate;
// the claim button claims through the rewards view model (loading popup while the request runs,
// the popup closes on its answer and stays for another try on a failure), presents the coins for
// a second or opens the crates, and then enters the player in the data's event and goes to the
// sprint race screen. A placeholder prize (no finish position) only tries the entry.
//
//     UseSprintRewardsPopup();   // once, before the game's scene is built
//     QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup,
//                                   std::make_shared<SprintRewardsPopupData>(eventModel, pendingPrize));

#include "engine/Math.h"
#include "features/race_events/sprint/SprintRaceModels.h"
#include "ui/core/QuarnPopupBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnImage;
class QuarnText;

class SprintRewardsPopupData : public QuarnPopupData {
public:
    SprintRewardsPopupData(std::shared_ptr<SprintRaceModel> eventModel, std::shared_ptr<SprintRacePendingPrizeModel> pendingPrize)
        : model(std::move(eventModel)), prize(std::move(pendingPrize)) {}
    // The event the player is entered in after the claim; its id is the registration's.
    std::shared_ptr<SprintRaceModel> model;
    std::shared_ptr<SprintRacePendingPrizeModel> prize;
};

// What the popup shows of its prize.
struct SprintRewardsShown {
    std::string positionKey;      // "Position{n}" or "NoPosition"
    std::string messageParameter;  // the finish position as decimal text
    std::string amountText;        // the first prize's amount grouped by thousands; empty without one
    bool crateImageShown = false;  // the first prize is a crate
    std::string crateIcon;         // that crate's closed icon
    std::vector<std::string> triggersFired;  // on the animator, in order, over every showing
};

// One claim as it went, kept past the popup's close (the presentation and the entry come after it).
struct SprintRewardsClaimSeen {
    bool requestAnswered = false;
    bool requestFailed = false;
    bool presented = false;      // the coins' second passed or the crate popup closed
    int32_t cratesOpened = 0;    // crate ids handed to the crate manager
    bool registerAsked = false;
    bool registered = false;
    bool wentToEventScreen = false;
};

// The flat colours of the popup's template, which captures read back.
struct SprintRewardsColours {
    static constexpr kiln::Color Backdrop{0.10f, 0.06f, 0.20f, 1.0f};
    static constexpr kiln::Color Crate{0.95f, 0.70f, 0.10f, 1.0f};
    static constexpr kiln::Color Claim{1.0f, 1.0f, 1.0f, 1.0f};
};

class UISprintRaceRewardsPopup : public QuarnPopupBase<SprintRewardsPopupData> {
public:
    static constexpr const char* k_logSectionName = "UISprintRaceRewardsPopup";

    UISprintRaceRewardsPopup() = default;
    UISprintRaceRewardsPopup(const UISprintRaceRewardsPopup& other)
        : QuarnPopupBase(other),
          m_claimButton(other.m_claimButton),
          m_crateImage(other.m_crateImage),
          m_amountLabel(other.m_amountLabel),
          m_messageLabel(other.m_messageLabel) {}

    kiln::Button* m_claimButton = nullptr;
    kiln::GameObject* m_crateImage = nullptr;
    QuarnText* m_amountLabel = nullptr;   // its text takes the first prize's amount
    QuarnText* m_messageLabel = nullptr;  // its text takes the finish position

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<SprintRewardsPopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnClaimRewardsPressed();

    const SprintRewardsShown& Shown() const { return m_shown; }

private:
    SprintRewardsShown m_shown;
    std::string m_previousKey;
    std::string m_currentKey;
    // Answers that arrive after the popup's object went leave it alone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The latest claim pressed in any rewards popup; none before the first.
const SprintRewardsClaimSeen* SprintRewardsLatestClaim();

// Installs the popup's template in the program's scene.
void UseSprintRewardsPopup();

namespace sprint_rewards_popup {
// The popup's template on `root` (its canvas, crate image, labels and claim button).
void BuildSprintRewardsPopup(kiln::GameObject& root);
}  // namespace sprint_rewards_popup

}  // namespace pitlune
