#pragma once
// The card stats popup and the level-up popup in the program, as code-built templates.
// - UIGameCardStatsPopup (CardStatsPopup, payload CardPopupData): the card's name and level and
//   its upgrade button over the popup's logic in features/collection/ui. The costs are checked
//   against the session's balances (the coin mini store opens when the player is short), the
//   upgrade runs through the card manager behind the loading popup, then the level-up popup
//   opens. When it closes after an upgrade that earned collection points, and the player had not
//   reached the final collection milestone before it, the collection points bar
//   ("CollectionPointsBar": its fill and progress text) enters, fills from what the player last
//   saw to the live points, saving what it showed, and leaves. Opened in the CC store mode, its
//   purchase button ("PurchaseButton", shown in the two store modes only) buys the card through
//   the game's CC store; the purchase's analytics go to the game's collector. Opened in the store
//   mode (the store's card entries), the same button buys the store's entry of the card through
//   the store's purchase flow, and the popup shows the copies it brought. Opened from a cards screen (no
//   display mode), its assign buttons ("Assign1Button", "Assign2Button": a driver's two slots, the
//   second hidden in a single-driver loadout; a component's one) equip the card in the loadout in
//   use and save it. Its bonus banners: the event-featuring one ("EventFeaturingBanner") while the
//   card is buffed by the race weekend in force, with the buff and the hold-or-release prompt, and
//   the loadout challenge's ("LoadoutChallengeBanner") while the card is one the running challenge
//   asks for, with the challenge's stat bonuses and prompt (and the hold zone), or else its bonus
//   reward without a prompt; a challenge card with neither shows no banner.
// - UIGameLevelUpPopup (LevelUpPopup): closes on its button.
// Main thread only.

#include "features/collection/ui/CardPopupData.h"
#include "features/collection/ui/CardStatsPopup.h"
#include "features/collection/ui/LevelUpPopup.h"
#include "features/progression/collection_milestones/CollectionPointsBars.h"
#include "engine/Math.h"
#include "engine/ui/Selectable.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnPopupBase.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnText.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
class QuarnTextPro;
class UIEventStatBoostLabel;
}  // namespace pitlune

namespace pitlune::client {

// The template's colours, read back from captures.
struct CardStatsPopupColours {
    static constexpr kiln::Color Backdrop{0.16f, 0.20f, 0.30f, 1.0f};
    static constexpr kiln::Color Button{0.95f, 0.62f, 0.15f, 1.0f};
    static constexpr kiln::Color Purchase{0.30f, 0.70f, 0.35f, 1.0f};
    static constexpr kiln::Color Assign{0.25f, 0.45f, 0.85f, 1.0f};
    static constexpr kiln::Color BarEmpty{0.24f, 0.24f, 0.28f, 1.0f};
    static constexpr kiln::Color BarFill{0.35f, 0.80f, 0.95f, 1.0f};
    static constexpr kiln::Color LevelUp{0.20f, 0.45f, 0.25f, 1.0f};
    static constexpr kiln::Color EventBanner{0.85f, 0.30f, 0.55f, 1.0f};
    static constexpr kiln::Color ChallengeBanner{0.55f, 0.35f, 0.85f, 1.0f};
    static constexpr kiln::Color Close{0.45f, 0.45f, 0.50f, 1.0f};
    static constexpr kiln::Color StatFill{0.95f, 0.80f, 0.25f, 1.0f};
};

class UIGameCardStatsPopup final : public QuarnPopupBase<CardPopupData> {
public:
    UIGameCardStatsPopup() = default;
    UIGameCardStatsPopup(const UIGameCardStatsPopup& other)
        : QuarnPopupBase(other), m_name(other.m_name), m_level(other.m_level), m_upgradeButton(other.m_upgradeButton),
          m_purchaseButton(other.m_purchaseButton), m_assignButtons(other.m_assignButtons), m_pointsBar(other.m_pointsBar), m_pointsFill(other.m_pointsFill), m_pointsText(other.m_pointsText),
          m_viewAnimators(other.m_viewAnimators), m_cardInfoAnimator(other.m_cardInfoAnimator),
          m_eventFeaturingBanner(other.m_eventFeaturingBanner), m_eventFeaturingLabel(other.m_eventFeaturingLabel),
          m_loadoutChallengeBanner(other.m_loadoutChallengeBanner), m_loadoutChallengeLabel(other.m_loadoutChallengeLabel),
          m_loadoutChallengeHitZone(other.m_loadoutChallengeHitZone), m_closeButton(other.m_closeButton), m_copies(other.m_copies), m_statRows(other.m_statRows) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<CardPopupData>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    UICardStatsPopup* Logic() { return m_logic.get(); }
    // The points bar's sequence of the last upgrade (none before one earned points) and the
    // triggers it fired ("In", "Out"), in order.
    const CardUpgradeCollectionPointsBar* PointsBarSequence() const { return m_sequence.get(); }
    const AnimatedCollectionPointsBar* PointsBar() const { return m_bar.get(); }
    const std::vector<std::string>& PointsBarTriggers() const { return m_triggers; }
    bool PointsBarVisible() const;
    std::string PointsBarText() const;
    static UIGameCardStatsPopup* Shown() { return s_shown; }
    // The view whose animator is on ("Single", "SingleMax", "SingleBoosted", "Compare",
    // "CompareMax", "CompareBoosted", "Info"; empty when none is), and a bool of the card info
    // animator ("IsAssignView", "IsMaxLevel").
    std::string ViewShown() const;
    bool CardInfoBool(const char* name) const;

    QuarnText* m_name = nullptr;
    QuarnText* m_level = nullptr;
    kiln::Button* m_upgradeButton = nullptr;
    kiln::Button* m_purchaseButton = nullptr;
    std::array<kiln::Button*, 2> m_assignButtons{};
    kiln::GameObject* m_pointsBar = nullptr;
    kiln::GameObject* m_pointsFill = nullptr;
    QuarnTextPro* m_pointsText = nullptr;
    // The seven view animators under "Views", in the logic's order, and "CardInfo"'s.
    std::array<kiln::Animator*, 7> m_viewAnimators{};
    kiln::Animator* m_cardInfoAnimator = nullptr;
    // The bonus banners, each with its label (and the challenge's hold zone).
    kiln::GameObject* m_eventFeaturingBanner = nullptr;
    UIEventStatBoostLabel* m_eventFeaturingLabel = nullptr;
    kiln::GameObject* m_loadoutChallengeBanner = nullptr;
    UIEventStatBoostLabel* m_loadoutChallengeLabel = nullptr;
    kiln::GameObject* m_loadoutChallengeHitZone = nullptr;
    kiln::Button* m_closeButton = nullptr;
    QuarnText* m_copies = nullptr;  // the copies held against those the next level needs, or the last level's word
    // The stat block's rows ("Stats/Stat<i>"): the stat's name, its value and the value bar's fill.
    struct StatRow {
        kiln::GameObject* row = nullptr;
        QuarnText* name = nullptr;
        QuarnText* value = nullptr;
        kiln::GameObject* fill = nullptr;
    };
    static constexpr std::size_t k_statRows = 6;
    std::array<StatRow, k_statRows> m_statRows{};
    // Row `row`'s texts as shown ("<name> <value>"), empty when the row is hidden.
    std::string StatRowText(std::size_t row) const;

    // The two bonus banners for the card shown (run with every refresh of the popup).
    void RefreshBonusBanner();
    // Which bonus boosts each stat of the card shown, as the boosted stat blocks colour their
    // rows: every stat of the card's kind by the event's buff, the loadout challenge's bonus stats
    // (both: dual); set with the banners.
    const std::map<ECarStat, Palette::StatBoostMode>& StatBoostModes() const { return m_statBoostModes; }

private:
    void ShowLevel();
    // The card's stats at the player's level: a driver's five, a part's inspection list.
    void ShowStats();
    void StartPointsBar();
    void Leave();

    std::unique_ptr<UICardStatsPopup> m_logic;
    std::unique_ptr<AnimatedCollectionPointsBar> m_bar;
    std::unique_ptr<CardUpgradeCollectionPointsBar> m_sequence;
    std::vector<std::string> m_triggers;
    RouterSubscription m_closings;
    RouterSubscription m_cardChanges;
    std::string m_guid;
    std::shared_ptr<Card> m_card;  // the card as the popup was opened with it (before an upgrade)
    CardDisplayMode m_displayMode = CardDisplayMode::None;
    std::map<ECarStat, Palette::StatBoostMode> m_statBoostModes;
    static inline UIGameCardStatsPopup* s_shown = nullptr;
};

// What the level-up popup is opened with: the card at the level it had before the upgrade.
class LevelUpPopupData final : public QuarnPopupData {
public:
    explicit LevelUpPopupData(std::shared_ptr<pitlune::Card> card) : Card(std::move(card)) {}
    std::shared_ptr<pitlune::Card> Card;
};

// The level-up popup over `UILevelUpPopup`: the card's name, its level and the next, its copies
// against those the upgrade needed, and one stat row per stat of the card (a driver's five, a
// part's inspection list) with the values before and after, whose changed rows the reveal turns
// on one after another. The template has no clips: the start's and the closing's animation
// events run at once. A press of "Button" is the primary pointer's press (skip, then finish).
class UIGameLevelUpPopup final : public QuarnPopupBase<LevelUpPopupData> {
public:
    static constexpr std::size_t k_statRows = 6;
    UIGameLevelUpPopup() = default;
    UIGameLevelUpPopup(const UIGameLevelUpPopup& other)
        : QuarnPopupBase(other), m_button(other.m_button), m_name(other.m_name), m_currentLevel(other.m_currentLevel),
          m_nextLevel(other.m_nextLevel), m_copies(other.m_copies), m_revealAnimator(other.m_revealAnimator),
          m_statRows(other.m_statRows), m_statLabels(other.m_statLabels) {}
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void Awake() override;
    void OnDataReceived(const std::shared_ptr<LevelUpPopupData>& data) override;
    void OnHasTransitionedIn() override;
    void OnWillTransitionOut() override;
    void OnDestroy() override;
    void Update() override;

    UILevelUpPopup* Logic() { return m_logic.get(); }
    static UIGameLevelUpPopup* Shown() { return s_shown; }
    // Stat row `row`: whether it shows (a stat of the card), its text ("<stat> <before> > <after>")
    // and whether its animator's "On" is set.
    bool StatRowShown(std::size_t row) const;
    std::string StatRowText(std::size_t row) const;
    bool StatRowOn(std::size_t row) const;

    kiln::Button* m_button = nullptr;
    QuarnText* m_name = nullptr;
    QuarnText* m_currentLevel = nullptr;
    QuarnText* m_nextLevel = nullptr;
    QuarnText* m_copies = nullptr;
    kiln::Animator* m_revealAnimator = nullptr;  // "Start", "Skip", "Finish", "TransitionOut"; "StatsAnimating"
    std::array<kiln::Animator*, k_statRows> m_statRows{};  // "On", "Skip"
    std::array<QuarnText*, k_statRows> m_statLabels{};

private:
    std::unique_ptr<UILevelUpPopup> m_logic;
    bool m_pressed = false;
    static inline UIGameLevelUpPopup* s_shown = nullptr;
};

// Both templates; a second call does nothing.
void UseCardStatsPopups();

}  // namespace pitlune::client
