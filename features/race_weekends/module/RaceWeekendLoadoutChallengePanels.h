#pragma once
// The race weekend's loadout challenge panels as the program shows them:
// - `UILoadoutChallengeInfoList`: a sponsor-themed banner over one panel per stage (qualifying,
//   opening, all-out), each with the required cards, whether the player's active loadout meets
//   them, the requirements sentence and the challenge's bonus (stat boosts or a reward). The
//   entry-fee popup shows it with the current round only and the loadout tested (flags 5), the
//   race weekend screen with the rounds from the current one on (3), the difficulty screen with
//   every stage and no test (0).
// - `UILoadoutChallengeRaceWinningsPanel`: the bonus reward one race earned.
// The panels hold no state beyond their template references; their hosts call SetUp.
//
//     UILoadoutChallengeInfoList& list = BuildLoadoutChallengeInfoList(canvas, {0.05f, 0.3f, 0.9f, 0.5f});
//     list.SetUp(event, tier.LoadoutChallengesMap(), 5);

#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/ui/LoadoutChallengePanels.h"
#include "foundation/static_data/SponsorThemePalette.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class GameObject;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;
class UIMiniLoadoutCard;

// One required card: its mini card (equipped when the tested loadout holds it), the card's full
// name under it (the required id when the card is unknown, the mini card then hidden) and the
// equipped mark.
struct LoadoutChallengeCardSlot {
    kiln::GameObject* m_root = nullptr;
    UIMiniLoadoutCard* m_card = nullptr;
    QuarnText* m_cardName = nullptr;
    kiln::GameObject* m_equipped = nullptr;
};

// A bonus reward's amount ("+2.5K") with its icon, tinted.
struct LoadoutChallenge_BonusRewardDisplay {
    kiln::GameObject* m_root = nullptr;
    QuarnImage* m_colorableIcon = nullptr;  // optional
    QuarnText* m_amountText = nullptr;

    void SetShown(bool shown) const;
    void SetAmount(int64_t amount) const;
    void SetColor(kiln::Color colour) const;
};

struct LoadoutChallenge_StatBonusRow {
    ECarStat m_statType = ECarStat::Speed;
    kiln::GameObject* m_root = nullptr;
    QuarnText* m_boostPercentage = nullptr;
    QuarnImage* m_icon = nullptr;
};

struct LoadoutChallenge_StatBonusDisplay {
    kiln::GameObject* m_root = nullptr;
    std::vector<LoadoutChallenge_StatBonusRow> m_statBonusRows;

    // Every row hidden, then the first row of each stat shown with "+<percentage>%", tinted; a
    // stat without a row is skipped.
    void ShowStatBonuses(const std::vector<std::pair<ECarStat, float>>& stats, kiln::Color colour) const;
};

// The four reward displays of the bonus and winnings panels, one per reward type the panels
// show, and the list of them the panels walk (`m_rewardDisplays`, in the order of
// LoadoutChallengeRewardDisplay: race score, coins, trophies, reputation). A copy's list holds
// the copy's own displays.
struct LoadoutChallengeRewardDisplays {
    LoadoutChallenge_BonusRewardDisplay m_raceScoreRewardDisplay;  // RacePoints
    LoadoutChallenge_BonusRewardDisplay m_coinsRewardDisplay;      // SoftCurrency
    LoadoutChallenge_BonusRewardDisplay m_trophiesRewardDisplay;   // PitPassTrophy
    LoadoutChallenge_BonusRewardDisplay m_repRewardDisplay;        // Reputation
    std::array<std::reference_wrapper<LoadoutChallenge_BonusRewardDisplay>, 4> m_rewardDisplays{
        m_raceScoreRewardDisplay, m_coinsRewardDisplay, m_trophiesRewardDisplay, m_repRewardDisplay};

    LoadoutChallengeRewardDisplays() = default;
    LoadoutChallengeRewardDisplays(const LoadoutChallengeRewardDisplays& other)
        : m_raceScoreRewardDisplay(other.m_raceScoreRewardDisplay), m_coinsRewardDisplay(other.m_coinsRewardDisplay),
          m_trophiesRewardDisplay(other.m_trophiesRewardDisplay), m_repRewardDisplay(other.m_repRewardDisplay) {}
    LoadoutChallengeRewardDisplays& operator=(const LoadoutChallengeRewardDisplays& other) {
        m_raceScoreRewardDisplay = other.m_raceScoreRewardDisplay;
        m_coinsRewardDisplay = other.m_coinsRewardDisplay;
        m_trophiesRewardDisplay = other.m_trophiesRewardDisplay;
        m_repRewardDisplay = other.m_repRewardDisplay;
        return *this;
    }

    // Every display hidden, then the one of the reward's type shown with its amount; the type's
    // display, none for a type the panels do not show.
    const LoadoutChallenge_BonusRewardDisplay* ShowReward(const RewardData& reward) const;
};

struct UILoadoutChallengeBonusPanel : LoadoutChallengeRewardDisplays {
    static constexpr const char* k_logSectionName = "UILoadoutChallengeBonusPanel";
    LoadoutChallenge_StatBonusDisplay m_statBonusDisplay;

    // The stat boosts, else the first reward's display with its amount in the colour.
    void SetUp(const RaceWeekendLoadoutChallenge& challenge, kiln::Color themeColor) const;
};

struct UILoadoutChallengeInfoBanner {
    QuarnText* _challengeNameLabel = nullptr;
    QuarnText* _challengeDescriptionLabel = nullptr;
    QuarnImage* _sponsorIcon = nullptr;  // the theme's sponsor icon, a sprite by its name in the game's resources
    QuarnImage* _sponsorBackground = nullptr;

    // The challenge of the current round's stage (qualifying without a current round); nothing
    // when the map has none.
    void SetUp(const RaceWeekendData& event, const std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>>& map) const;
    void SetUp(const RaceWeekendLoadoutChallenge& challenge) const;
};

struct UILoadoutChallengeInfo {
    static constexpr const char* k_logSectionName = "UILoadoutChallengeInfo";
    static constexpr int32_t k_maxSupportedRequirements = k_MaxLoadoutChallengeRequirements;

    kiln::GameObject* m_root = nullptr;
    QuarnText* m_requirementsDescription = nullptr;  // optional
    std::array<LoadoutChallengeCardSlot, k_MaxLoadoutChallengeRequirements> m_loadoutCards{};
    UILoadoutChallengeBonusPanel m_bonusPanel;
    kiln::Color m_challengeFailedTextColour{0.85f, 0.20f, 0.20f, 1.0f};
    QuarnText* m_amountEquipped = nullptr;       // optional
    QuarnAnimatedUI* m_panelAnimator = nullptr;  // optional, bool "RequirementsMet"

    void SetUp(const SponsorThemeConfig& theme, const RaceWeekendLoadoutChallenge& challenge, bool shouldShowIfRequirementsMet) const;
    // The localised bonus of a challenge, as the requirements sentence names it: its stat boost
    // (one stat by name, several, or none: empty), else its first reward's kind; a reward the
    // panels do not show, or none, is logged and reads as the plain word for a bonus.
    static std::string GetBonusText(const RaceWeekendLoadoutChallenge& challenge);
};

class UILoadoutChallengeInfoList : public kiln::Component {
public:
    // What a host asks of the list: test the active loadout, show the stages from the current
    // one on, or the current stage only; combined with |.
    using DisplayModeFlags = LoadoutChallengeDisplayFlags;

    UILoadoutChallengeInfoList() { CollectStagePanels(); }
    // A copy's map holds the copy's own panels.
    UILoadoutChallengeInfoList(const UILoadoutChallengeInfoList& other)
        : kiln::Component(other), _background(other._background), _backgroundDetails(other._backgroundDetails), _banner(other._banner),
          _qualifyingRoundChallengeInfo(other._qualifyingRoundChallengeInfo), _openRoundChallengeInfo(other._openRoundChallengeInfo),
          _finalRoundChallengeInfo(other._finalRoundChallengeInfo), _animator(other._animator), m_setUps(other.m_setUps) {
        CollectStagePanels();
    }

    QuarnImage* _background = nullptr;
    QuarnImage* _backgroundDetails = nullptr;
    UILoadoutChallengeInfoBanner _banner;
    UILoadoutChallengeInfo _qualifyingRoundChallengeInfo, _openRoundChallengeInfo, _finalRoundChallengeInfo;
    QuarnAnimatedUI* _animator = nullptr;  // optional, bool "RequirementsMet"

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void SetUp(const RaceWeekendData& event, const std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>>& map,
               int32_t displayModeFlags);
    void SetUp(const RaceWeekendData& event, const std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>>& map,
               DisplayModeFlags displayModeFlags) {
        SetUp(event, map, static_cast<int32_t>(displayModeFlags));
    }

    // The stage panels by stage (qualifying, opening, all-out; the qualifying panel for any other).
    const UILoadoutChallengeInfo& PanelOf(ERaceWeekendStage stage) const;
    const std::map<ERaceWeekendStage, const UILoadoutChallengeInfo*>& LoadoutChallengedUIList() const { return _loadoutChallengedUIList; }
    // Set-ups run on this list object.
    int32_t SetUps() const { return m_setUps; }

private:
    void CollectStagePanels();

    // The panels by stage: qualifying, opening, and all-out (the final panel).
    std::map<ERaceWeekendStage, const UILoadoutChallengeInfo*> _loadoutChallengedUIList;
    int32_t m_setUps = 0;
};

constexpr UILoadoutChallengeInfoList::DisplayModeFlags operator|(UILoadoutChallengeInfoList::DisplayModeFlags a,
                                                                 UILoadoutChallengeInfoList::DisplayModeFlags b) {
    return static_cast<UILoadoutChallengeInfoList::DisplayModeFlags>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

class UILoadoutChallengeRaceWinningsPanel : public kiln::Component, public LoadoutChallengeRewardDisplays {
public:
    static constexpr const char* k_logSectionName = "UILoadoutChallengeRaceWinningsPanel";
    UILoadoutChallengeRaceWinningsPanel() = default;
    UILoadoutChallengeRaceWinningsPanel(const UILoadoutChallengeRaceWinningsPanel& other) = default;

    QuarnAnimatedUI* m_animator = nullptr;  // trigger "Play"

    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    // The display of the reward's type with its amount (no tint); an unsupported type shows none.
    void SetUp(const RewardData& bonusReward) const;
    void PlayAnimation() const;
};

// The sponsor themes the panels dress in. The program installs its bundled themes at boot
// (UseRaceWeekendPalettes); until a palette is set, the panels take the default theme of their
// own template colours.
void SetLoadoutChallengeThemePalette(std::shared_ptr<const SponsorThemePalette> palette);
const SponsorThemePalette& LoadoutChallengeThemePalette();

// The active loadout's cards (id and level) as the challenge test takes them; none without a
// loadout.
std::vector<LoadoutCard> ActiveLoadoutChallengeCards();

// Template parts: the list under the parent at the anchors (left, bottom, width, height), and the
// winnings panel.
UILoadoutChallengeInfoList& BuildLoadoutChallengeInfoList(kiln::GameObject& parent, kiln::Rect anchors);
UILoadoutChallengeRaceWinningsPanel& BuildLoadoutChallengeRaceWinningsPanel(kiln::GameObject& parent, kiln::Rect anchors);
// The race winnings screen's two bonus panels on its template root: the player's under the
// player's side (left), the rival's under the rival's (right); both hidden until the screen shows
// one.
std::array<UILoadoutChallengeRaceWinningsPanel*, 2> BuildRaceWinningsLoadoutChallengePanels(kiln::GameObject& winningsRoot);
// What the displays show: the shown display's name and its amount ("Coins +2.5K"); empty when
// none shows.
std::string ShownLoadoutChallengeBonus(const LoadoutChallengeRewardDisplays& displays);

}  // namespace pitlune
