#pragma once
// Two race weekend popups as the program shows them:
// - "RaceLockErrorPopup": races are locked by another device until a given time; its countdown
//   (on the server clock) and its home button lead home. The error handler opens it when the
//   backend reports a race lock.
// - "GPLimitationsPopup": the active loadout's eight cards against a tier's card limits, each
//   with its restricted or allowed mark, redrawn on every loadout change while open; the
//   edit-loadout button (the cards screen) while the loadout breaks the limits, else continue.
//   The entry-fee popup opens it when the tier limits the loadout and the loadout breaks them.
// And "LoadoutChallengeRedirectPopup": the difficulty screen's join tap before the player has
// seen the tier's loadout challenges says to look at them first; its button closes it.
// And "GPFeaturedAssetsPopup": the race weekend tile's boosted cards, one row each (the card's
// name, its boost in words and its tile), opened by the featured-assets banner's info button.
//
//     UseRaceWeekendLockPopups();   // once, before the game's scene is built

#include "app/game/GameErrorHandler.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/core/UIEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class Card;
class CountdownTimer;
class QuarnText;
class UIMiniLoadoutCard;

// --- the race-lock popup ------------------------------------------------------------------------

class UIGameRaceLockErrorPopup : public QuarnPopupBase<RaceLockErrorPopupData> {
public:
    UIGameRaceLockErrorPopup() = default;
    UIGameRaceLockErrorPopup(const UIGameRaceLockErrorPopup& other)
        : QuarnPopupBase(other),
          m_timer(other.m_timer),
          m_homeButton(other.m_homeButton),
          m_message(other.m_message),
          m_messageLocKey(other.m_messageLocKey) {}

    CountdownTimer* m_timer = nullptr;
    kiln::Button* m_homeButton = nullptr;
    // Why races are locked: the designer's text, drawn with each opening.
    QuarnText* m_message = nullptr;
    std::string m_messageLocKey = "RACE_LOCKED_ON_OTHER_DEVICE";

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<RaceLockErrorPopupData>& data) override;
    void OnHasTransitionedIn() override;
    // The home button and the end of the countdown.
    void GoToHomeScreen();
};

// --- the limitations popup ----------------------------------------------------------------------

class RaceWeekendLimitationsPopupData : public QuarnPopupData {
public:
    std::shared_ptr<const RaceWeekendData> m_raceWeekendData;
    std::shared_ptr<const RaceWeekendPlayerData> m_playerData;
    RaceWeekendLimitationType m_limitationType = RaceWeekendLimitationType::None;
    std::shared_ptr<const RaceWeekendDifficultyTier> m_difficultyTier;
    std::string m_source;  // who opened it, for analytics
    ScreenNames m_previousScreenName = ScreenNames::RaceWeekendScreen;
    bool m_hasAlreadyEnteredIntoEvent = false;
    bool m_isLoadoutRestricted = false;  // the active loadout breaks the tier's limits
    std::function<RaceWeekendLimitationType(const Card&)> m_cardRestrictionDelegate;
};

// The limits of a tier a card breaks, of those `limitationType` names: `Series` for a card of a
// series above the tier's cap (a legendary card is never held back by its series),
// `NoLegendaryDrivers` for a legendary card, `MinGPTier` for a legendary driver whose lowest
// tier is above the tier's index. The limitations popup hands it on as its card restriction.
RaceWeekendLimitationType GetCardRestrictionDelegate(const Card& card, RaceWeekendLimitationType limitationType,
                                                     const RaceWeekendDifficultyTier& difficultyTier);
// The card restriction the popups hand the cards screen: GetCardRestrictionDelegate for the
// tier's limits (empty without a tier).
std::function<RaceWeekendLimitationType(const Card&)> CardRestrictionOf(RaceWeekendLimitationType limitationType,
                                                                       std::shared_ptr<const RaceWeekendDifficultyTier> difficultyTier);

// One card of the loadout: its mini card, and the card's full name under it.
struct LoadoutCardElement {
    kiln::GameObject* m_root = nullptr;
    kiln::GameObject* m_restrictedIcon = nullptr;
    kiln::GameObject* m_allowedIcon = nullptr;
    UIMiniLoadoutCard* m_miniCard = nullptr;
    QuarnText* m_card = nullptr;
};

class UIGameRaceWeekendLimitationsPopup : public QuarnPopupBase<RaceWeekendLimitationsPopupData> {
public:
    static constexpr const char* k_logSectionName = "UIRaceWeekendLimitationsPopup";
    static constexpr size_t k_loadoutCards = 8;
    // For analytics.
    enum class Action : int32_t { Closed = 0, EditLoadout = 1, Confirm = 2 };

    UIGameRaceWeekendLimitationsPopup() = default;
    UIGameRaceWeekendLimitationsPopup(const UIGameRaceWeekendLimitationsPopup& other);

    std::array<LoadoutCardElement, k_loadoutCards> m_loadoutCardElements{};
    QuarnText* m_restrictionsIntroText = nullptr;
    QuarnText* m_difficultyTierRestrictionText = nullptr;
    kiln::GameObject* m_legendaryDriversNotAllowedTextParent = nullptr;
    kiln::GameObject* m_difficultyTierRestrictionTextParent = nullptr;
    kiln::GameObject* m_editLoadoutDescriptionTextParent = nullptr;
    kiln::Button* m_editLoadoutButton = nullptr;
    kiln::Button* m_continueButton = nullptr;
    kiln::Button* m_closeButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<RaceWeekendLimitationsPopupData>& data) override;
    void OnHasTransitionedIn() override;
    void OnChangeLoadoutPressed();
    void OnCloseButtonPressed();
    void OnContinueButtonPressed();

    // The analytics actions sent, in order.
    const std::vector<Action>& ActionsSent() const { return m_actions; }

private:
    void RefreshCards();
    void SendAction(Action action);

    std::vector<Action> m_actions;
};

// --- the loadout challenge redirect popup ---------------------------------------------------------

class UIGameLoadoutChallengeRedirectPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    UIGameLoadoutChallengeRedirectPopup() = default;
    UIGameLoadoutChallengeRedirectPopup(const UIGameLoadoutChallengeRedirectPopup& other)
        : QuarnPopupBase<QuarnPopupData>(other), m_okButton(other.m_okButton) {}

    kiln::Button* m_okButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

// --- the featured assets popup ------------------------------------------------------------------

struct GPFeaturedAssetsInfoPopupData : QuarnPopupData {
    std::vector<FeaturedAsset> FeaturedAssets;
};

class UIGPFeaturedAssetsInfoPopup : public QuarnPopupBase<GPFeaturedAssetsInfoPopupData> {
public:
    UIGPFeaturedAssetsInfoPopup() = default;
    UIGPFeaturedAssetsInfoPopup(const UIGPFeaturedAssetsInfoPopup& other)
        : QuarnPopupBase<GPFeaturedAssetsInfoPopupData>(other), m_rowsParent(other.m_rowsParent), m_closeButton(other.m_closeButton) {}

    // The rows' parent (the list's content) and the close button.
    kiln::GameObject* m_rowsParent = nullptr;
    kiln::Button* m_closeButton = nullptr;

    // One shown row: its card's name and its boost's description.
    struct Row {
        kiln::GameObject* root = nullptr;
        QuarnText* name = nullptr;
        QuarnText* description = nullptr;
        FeaturedAssetCard* tile = nullptr;
    };

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<GPFeaturedAssetsInfoPopupData>& data) override;
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};

// The tier's card limits as the loadout checks take them (a series cap of 0 is none).
struct LoadoutTierLimits;
LoadoutTierLimits RaceWeekendTierLimits(const RaceWeekendDifficultyTier& tier);

// Whether the active loadout breaks the tier's limits for the event (false without a loadout).
bool IsActiveLoadoutGPRestricted(const RaceWeekendData& event, const RaceWeekendDifficultyTier& tier);

// Installs the two popups' templates in the program's scene.
void UseRaceWeekendLockPopups();

}  // namespace pitlune
