// The loadout challenge panels over the game's cards and active loadout, and their template parts.

#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"

#include "app/game/Game.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/collection/ui/MiniLoadoutCard.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/progression/objectives/Objective.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/TemplateBoxes.h"

#include <algorithm>
#include <utility>

namespace pitlune {

namespace {

// Shared by the animator controllers built below and by the SetBool calls in the two SetUp methods
// that drive them. The parameter is looked up by this text, so both sides must use the same
// constant.
constexpr const char* kLoadoutChallengePanelsMet = "RequirementsMet";

kiln::Color LoadoutChallengePanelsColour(const ThemeColour& c) { return {c.r, c.g, c.b, c.a}; }

// Tolerates a null object, because a template may leave out parts; the callers can then switch
// optional pieces without a check of their own.
void LoadoutChallengePanelsShow(kiln::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// The static lives inside the function, so it is created on first use and a palette can be set
// from any initialisation order. It is handed out by reference so that the setter can replace it
// in place.
std::shared_ptr<const SponsorThemePalette>& LoadoutChallengePanelsPaletteSlot() {
    static std::shared_ptr<const SponsorThemePalette> palette;
    return palette;
}

// The theme of a challenge by its name; the palette's default for an unknown or empty name.
SponsorThemePalette::Theme LoadoutChallengePanelsTheme(const std::string& name) {
    // Asking through the accessor rather than the slot means there is a usable default theme even
    // when no palette was set.
    const SponsorThemePalette& palette = LoadoutChallengeThemePalette();
    SponsorThemePalette::Theme theme;
    // Three cases end at the default: no name, a name the palette lacks, and a name that is listed
    // with a null theme.
    if (name.empty() || !palette.TryGetTheme(name, theme) || theme == nullptr) theme = palette.DefaultTheme();
    return theme;
}

// Null when the event has no round at the current server time. Each caller decides what that
// means: the banner falls back to qualifying, while the list passes on "no current stage".
const RaceWeekendRound* LoadoutChallengePanelsCurrentRound(const RaceWeekendData& event) { return event.GetCurrentRound(Game::ServerTime()); }

}  // namespace

// Passing null brings the built-in fallback palette back. Panels already drawn keep their colours
// until their next SetUp. Replacing the palette can destroy the previous one, so a reference
// obtained from LoadoutChallengeThemePalette should not be held across this call.
void SetLoadoutChallengeThemePalette(std::shared_ptr<const SponsorThemePalette> palette) {
    LoadoutChallengePanelsPaletteSlot() = std::move(palette);
}

const SponsorThemePalette& LoadoutChallengeThemePalette() {
    // A palette without a default theme counts as not set. That keeps the rule that the returned
    // palette's DefaultTheme is non-null, which BuildLoadoutChallengeInfoList relies on when it
    // dereferences it unchecked.
    if (const auto& set = LoadoutChallengePanelsPaletteSlot(); set != nullptr && set->DefaultTheme() != nullptr) return *set;
    // The template's own colours: a dark panel, white texts, a gold highlight.
    static const SponsorThemePalette fallback = [] {
        // Built once and kept for the life of the program. The colours not assigned here, such as
        // those of the name label and the description, stay at SponsorThemeConfig's own defaults.
        auto theme = std::make_shared<SponsorThemeConfig>();
        theme->Name = "Default";
        theme->BackgroundColour = {0.12f, 0.14f, 0.22f, 1.0f};
        theme->BackgroundTriangleColour = {0.18f, 0.20f, 0.30f, 1.0f};
        theme->TextHighlightColour = {0.95f, 0.75f, 0.10f, 1.0f};
        theme->SponsorIcon = "SponsorIcon_Default";
        return SponsorThemePalette(theme, {});
    }();
    return fallback;
}

std::vector<LoadoutCard> ActiveLoadoutChallengeCards() {
    // The cast gives null both when there is no loadout manager and when it is of another kind.
    // Either way the result is an empty list, so a challenge is tested against no cards instead of
    // failing.
    auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    const TeamLoadout* loadout = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
    std::vector<LoadoutCard> cards;
    if (loadout == nullptr) return cards;
    const TeamLoadoutData& d = loadout->Data;
    // The two drivers come first, then the six car parts, so a full loadout gives eight cards.
    for (const CardIdentifier* id : {&d.m_driver1Component, &d.m_driver2Component, &d.m_frontWingComponent, &d.m_rearWingComponent,
                                     &d.m_suspensionComponent, &d.m_brakesComponent, &d.m_engineComponent, &d.m_gearboxComponent}) {
        // An empty Guid marks a slot with nothing in it and is left out: with two drivers and an
        // engine fitted the list holds three entries, not eight. The level goes along because
        // requirements carry a minimum level.
        if (!id->Guid.empty()) cards.push_back({id->Guid, id->Level});
    }
    return cards;
}

// --- the reward and stat displays ---------------------------------------------------------------

void LoadoutChallenge_BonusRewardDisplay::SetShown(bool shown) const { LoadoutChallengePanelsShow(m_root, shown); }

// Changes the text only. The colour is set separately so that the race winnings panel, which never
// calls SetColor, keeps the colour its template gave it.
void LoadoutChallenge_BonusRewardDisplay::SetAmount(int64_t amount) const {
    if (m_amountText != nullptr) m_amountText->SetText("+" + QuarnUIUtils::TruncateNumber(static_cast<double>(amount), true, "#.##"));
}

void LoadoutChallenge_BonusRewardDisplay::SetColor(kiln::Color colour) const {
    if (m_amountText != nullptr) m_amountText->SetColor(colour);
    if (m_colorableIcon != nullptr) m_colorableIcon->SetColor(colour);
}

// Expects the stat display's own root to be shown by the caller; this method switches only the
// rows within it.
void LoadoutChallenge_StatBonusDisplay::ShowStatBonuses(const std::vector<std::pair<ECarStat, float>>& stats, kiln::Color colour) const {
    // Rows are reused between challenges, so all are hidden first; otherwise a stat of the
    // previous challenge would stay visible beside the new ones.
    for (const LoadoutChallenge_StatBonusRow& row : m_statBonusRows) LoadoutChallengePanelsShow(row.m_root, false);
    for (const auto& [stat, percentage] : stats) {
        // The stat is copied into the lambda by name because a structured binding cannot be
        // captured directly before C++20.
        const auto row = std::find_if(m_statBonusRows.begin(), m_statBonusRows.end(),
                                      [stat = stat](const LoadoutChallenge_StatBonusRow& r) { return r.m_statType == stat; });
        // A stat the template has no row for is passed over without a log. If a stat is listed
        // twice, the later percentage overwrites the earlier one in the same row.
        if (row == m_statBonusRows.end()) continue;
        LoadoutChallengePanelsShow(row->m_root, true);
        if (row->m_boostPercentage != nullptr) {
            row->m_boostPercentage->SetText(StatBonusText(percentage));
            row->m_boostPercentage->SetColor(colour);
        }
        if (row->m_icon != nullptr) row->m_icon->SetColor(colour);
    }
}

// Leaves at most one display visible. The returned pointer refers to an element of this object's
// own m_rewardDisplays, so it is valid only as long as this object; null means the type is
// unsupported and everything is hidden.
const LoadoutChallenge_BonusRewardDisplay* LoadoutChallengeRewardDisplays::ShowReward(const RewardData& reward) const {
    for (const LoadoutChallenge_BonusRewardDisplay& display : m_rewardDisplays) display.SetShown(false);
    const LoadoutChallengeRewardDisplay which = RewardDisplayFor(reward.RewardType);
    if (which == LoadoutChallengeRewardDisplay::None) return nullptr;
    // The enum value is the array index, so the displays must stand in the enum's order and there
    // must be one for every value other than None. Adding a reward kind means extending the enum,
    // the array and both name lists further down together.
    const LoadoutChallenge_BonusRewardDisplay& display = m_rewardDisplays[static_cast<size_t>(which)];
    display.SetShown(true);
    display.SetAmount(reward.Amount);
    return &display;
}

// A stats bonus takes precedence: when there is one, the rewards are not looked at. Otherwise only
// the first reward is shown, however many the challenge lists.
void UILoadoutChallengeBonusPanel::SetUp(const RaceWeekendLoadoutChallenge& challenge, kiln::Color themeColor) const {
    // ShowReward hides the displays too, but the stats path and the path without a reward return
    // before reaching it, so the clearing has to happen here as well.
    for (const LoadoutChallenge_BonusRewardDisplay& display : m_rewardDisplays) display.SetShown(false);
    LoadoutChallengePanelsShow(m_statBonusDisplay.m_root, false);
    const LoadoutChallengeStatsBonusReward& bonus = challenge.StatsBonusReward;
    if (bonus.HasBonus()) {
        LoadoutChallengePanelsShow(m_statBonusDisplay.m_root, true);
        m_statBonusDisplay.ShowStatBonuses(StatBonusRowsOf(bonus), themeColor);
        return;
    }
    // A challenge with neither kind of bonus is not an error: the panel is left with nothing
    // showing and nothing is logged.
    if (challenge.Rewards.empty() || challenge.Rewards.front() == nullptr) return;
    const RewardData& reward = *challenge.Rewards.front();
    const LoadoutChallenge_BonusRewardDisplay* display = ShowReward(reward);
    if (display == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "Unsupported loadout challenge bonus reward data type - " + Objectives::RewardTypeName(reward.RewardType) + ".");
        return;
    }
    display->SetColor(themeColor);
}

// --- the banner and the stage panel -------------------------------------------------------------

void UILoadoutChallengeInfoBanner::SetUp(const RaceWeekendData& event,
                                         const std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>>& map) const {
    const RaceWeekendRound* round = LoadoutChallengePanelsCurrentRound(event);
    // Between rounds, or before the first, there is no current round and the banner presents the
    // qualifying challenge instead.
    const ERaceWeekendStage stage =
        round != nullptr ? ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(round->RoundType) : ERaceWeekendStage::Qualifying;
    const auto found = map.find(stage);
    // Without a challenge for the stage nothing is written, so the banner's labels and icon stay
    // as they were.
    if (found == map.end() || found->second == nullptr) return;
    SetUp(*found->second);
}

// Uses this challenge's own theme, whereas the list colours its background and stage panels from
// the first challenge in the map. The two can therefore differ when the stages have different
// sponsors.
void UILoadoutChallengeInfoBanner::SetUp(const RaceWeekendLoadoutChallenge& challenge) const {
    const SponsorThemePalette::Theme theme = LoadoutChallengePanelsTheme(challenge.Theme);
    if (theme == nullptr) return;
    if (_challengeNameLabel != nullptr) {
        _challengeNameLabel->SetText(challenge.Name);
        _challengeNameLabel->SetColor(LoadoutChallengePanelsColour(theme->SponsorNameLabelColour));
    }
    if (_challengeDescriptionLabel != nullptr) {
        _challengeDescriptionLabel->SetText(challenge.Description);
        _challengeDescriptionLabel->SetColor(LoadoutChallengePanelsColour(theme->TextColour));
    }
    if (_sponsorIcon != nullptr) {
        // An unknown name (or none) leaves the icon without a picture rather than an old sponsor's.
        const auto asset = theme->SponsorIcon.empty() ? nullptr : _sponsorIcon->GetEngine().GetResources().Load<SpriteAsset>(theme->SponsorIcon);
        _sponsorIcon->SetSprite(asset != nullptr ? asset->GetSprite() : nullptr);
    }
}

// The order matters: the slots are cleared, the loadout is tested, the slots are filled from the
// test's result, and the bonus is drawn last in the colour the test chose. The layout is rebuilt
// once all texts and visibilities are final.
void UILoadoutChallengeInfo::SetUp(const SponsorThemeConfig& theme, const RaceWeekendLoadoutChallenge& challenge,
                                   bool shouldShowIfRequirementsMet) const {
    // Clearing every slot first means that those past the new challenge's requirements stay hidden
    // when the previous challenge had more.
    for (const LoadoutChallengeCardSlot& slot : m_loadoutCards) LoadoutChallengePanelsShow(slot.m_root, false);
    // This colour stands when the loadout is not tested; a test below replaces it with the theme's
    // highlight or the failed colour.
    kiln::Color highlight = LoadoutChallengePanelsColour(theme.TextHighlightColour);
    const auto requirements = static_cast<int32_t>(challenge.Requirements.size());
    // Bounds every index into m_loadoutCards below. Requirements past the limit are logged and not
    // drawn, but the validity test still receives the whole challenge.
    const int32_t shown = ShownRequirements(requirements);
    if (shown < requirements) {
        QZLogUtil::LogError(k_logSectionName, "Found a Loadout Challenge with more than " + std::to_string(k_maxSupportedRequirements) +
                                                  " requirements - this is not supported! Clamping to the first " +
                                                  std::to_string(k_maxSupportedRequirements) + ".");
    }
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    // Captured by reference in fillSlot, so it has to be filled by the loadout test before the
    // first slot is drawn. Without a test it stays empty and every equipped marker is hidden.
    std::vector<std::string> met;
    auto fillSlot = [&](int32_t i) {
        const LoadoutChallengeRequirement& requirement = challenge.Requirements[static_cast<size_t>(i)];
        const LoadoutChallengeCardSlot& slot = m_loadoutCards[static_cast<size_t>(i)];
        std::shared_ptr<Card> card;
        // The card type picks which collection the id is looked up in. The card is requested at
        // the requirement's minimum level, not at the level the player has it at.
        if (requirement.CardType == static_cast<int32_t>(Card::Type::Driver)) {
            if (cards != nullptr) card = cards->GetDriverCard(requirement.CardId, requirement.MinLevel);
        } else if (requirement.CardType == static_cast<int32_t>(Card::Type::CarPart)) {
            if (cards != nullptr) card = cards->GetComponentCard(requirement.CardId, requirement.MinLevel);
        } else {
            QZLogUtil::LogError(k_logSectionName, "Unsupported loadout challenge requirement");
            // Only this slot is dropped. The remaining requirements keep their own positions, so a
            // bad second requirement leaves a gap between the first and third cards.
            LoadoutChallengePanelsShow(slot.m_root, false);
            return;
        }
        LoadoutChallengePanelsShow(slot.m_root, true);
        // When the card cannot be found, or no card manager is available, the slot still appears
        // and names the requirement by its raw id.
        if (slot.m_cardName != nullptr) slot.m_cardName->SetText(card != nullptr ? card->Name : requirement.CardId);
        const bool equipped = std::find(met.begin(), met.end(), requirement.CardId) != met.end();
        LoadoutChallengePanelsShow(slot.m_equipped, equipped);
        if (slot.m_card != nullptr) {
            // The slot and its name remain while the mini card is hidden, so that a card left from
            // an earlier challenge is not shown for an unknown id.
            slot.m_card->GetGameObject().SetActive(card != nullptr);
            if (card != nullptr) slot.m_card->SetCard(*card);
            // Untested, the indicators stay as they are (off on a new card).
            if (card != nullptr && shouldShowIfRequirementsMet) slot.m_card->SetEquipped(equipped);
        }
    };
    if (shouldShowIfRequirementsMet) {
        // Yields two results: whether the challenge as a whole is met, and in met the ids of the
        // satisfied requirements. The latter can hold some cards even when the former is false.
        const bool valid = challenge.IsLoadoutValidForChallenge(ActiveLoadoutChallengeCards(), met);
        if (m_amountEquipped != nullptr) {
            // Counts against the number of requirements drawn, not the number in the challenge, so
            // that the text agrees with the cards visible beside it.
            const AmountEquipped amount = AmountEquippedFor(static_cast<int32_t>(met.size()), shown, challenge.RequiresAll);
            m_amountEquipped->SetText(Game::Localise("AMOUNT_EQUIPPED", {std::to_string(amount.met), std::to_string(amount.required)}));
        }
        for (int32_t i = 0; i < shown; ++i) fillSlot(i);
        highlight = valid ? LoadoutChallengePanelsColour(theme.TextHighlightColour) : m_challengeFailedTextColour;
        // Set only after a test; in a showing without one the animator keeps its last value.
        if (m_panelAnimator != nullptr) m_panelAnimator->SetBool(kLoadoutChallengePanelsMet, valid);
    } else {
        for (int32_t i = 0; i < shown; ++i) fillSlot(i);
    }
    if (m_requirementsDescription != nullptr) {
        const std::string bonusText = GetBonusText(challenge);
        const std::string roundName = Game::Localise(LocKeyName(RaceWeekendData::GetRoundNameFromRoundType(challenge.RaceWeekendRoundType)));
        // The key depends on whether all cards are needed and whether only the winner gets the
        // bonus. Every variant receives the same arguments: {0} is the round's name and {1} the
        // bonus text with its full stop already added.
        m_requirementsDescription->SetText(
            Game::Localise(RequirementsDescriptionKey(challenge.RequiresAll, challenge.WinnerOnly), {roundName, bonusText + "."}));
    }
    m_bonusPanel.SetUp(challenge, highlight);
    if (m_root != nullptr) {
        // Slots and texts above have just changed, so the layout is recomputed at once instead of
        // being left with the previous challenge's sizes.
        if (auto* rect = m_root->GetComponent<kiln::RectTransform>()) kiln::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

// Static, as it depends on the challenge alone. A failure to describe the bonus is logged, and the
// text still comes from whatever key BonusTextOf returned.
std::string UILoadoutChallengeInfo::GetBonusText(const RaceWeekendLoadoutChallenge& challenge) {
    const LoadoutChallengeBonusText bonus = BonusTextOf(challenge);
    if (!bonus.error.empty()) {
        // An unsupported reward is named by its type, as the panels' other logs name it.
        const RewardData* first = challenge.Rewards.empty() ? nullptr : challenge.Rewards.front().get();
        // The generic error is the fallback for when there is no first reward to name.
        QZLogUtil::LogError(k_logSectionName, first != nullptr ? "Unsupported loadout challenge bonus reward data type - " + Objectives::RewardTypeName(first->RewardType)
                                                               : bonus.error);
    }
    if (bonus.key.empty()) return {};
    // A stat bonus is localised twice: the stat's name first, which then fills {0} of the bonus
    // sentence.
    return bonus.stat ? Game::Localise(bonus.key, {Game::Localise(CarStatNameKey(*bonus.stat))}) : Game::Localise(bonus.key);
}

// --- the list -----------------------------------------------------------------------------------

void UILoadoutChallengeInfoList::CollectStagePanels() {
    // The map holds addresses of this object's own members, so it must be filled on each instance;
    // entries taken from another list would draw into that list's panels. Until it is filled,
    // SetUp has no stage panels to go through.
    _loadoutChallengedUIList = {{ERaceWeekendStage::Qualifying, &_qualifyingRoundChallengeInfo},
                                {ERaceWeekendStage::Opening, &_openRoundChallengeInfo},
                                {ERaceWeekendStage::AllOut, &_finalRoundChallengeInfo}};
}

const UILoadoutChallengeInfo& UILoadoutChallengeInfoList::PanelOf(ERaceWeekendStage stage) const {
    const auto found = _loadoutChallengedUIList.find(stage);
    // A stage without an entry, or a map not yet filled, gives the qualifying panel, so the caller
    // gets a valid reference in every case.
    return found != _loadoutChallengedUIList.end() ? *found->second : _qualifyingRoundChallengeInfo;
}

void UILoadoutChallengeInfoList::SetUp(const RaceWeekendData& event,
                                       const std::map<ERaceWeekendStage, std::shared_ptr<RaceWeekendLoadoutChallenge>>& map,
                                       int32_t displayModeFlags) {
    // Counted before the early return below, so it tells how often a setup was requested, not how
    // often one was completed.
    ++m_setUps;
    // std::map is ordered by key, so this is the challenge of the lowest stage value present. Its
    // theme serves the background and every stage panel; an empty map or a null first challenge
    // leads to the default theme.
    const std::string themeName = map.empty() || map.begin()->second == nullptr ? std::string() : map.begin()->second->Theme;
    const SponsorThemePalette::Theme theme = LoadoutChallengePanelsTheme(themeName);
    if (theme == nullptr) return;
    if (_background != nullptr) _background->SetColor(LoadoutChallengePanelsColour(theme->BackgroundColour));
    if (_backgroundDetails != nullptr) _backgroundDetails->SetColor(LoadoutChallengePanelsColour(theme->BackgroundTriangleColour));
    _banner.SetUp(event, map);
    const RaceWeekendRound* round = LoadoutChallengePanelsCurrentRound(event);
    // Kept empty when no round is running, unlike the banner's fallback to qualifying, so that
    // ShowStagePanel can tell "no round" from "qualifying round".
    const std::optional<ERaceWeekendStage> current =
        round != nullptr ? std::optional<ERaceWeekendStage>(ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(round->RoundType)) : std::nullopt;
    // The display mode is a set of bits; this one asks for the active loadout to be compared with
    // the requirements.
    const bool testLoadout = (displayModeFlags & static_cast<int32_t>(LoadoutChallengeDisplayFlags::ShowIfRequirementsMet)) != 0;
    for (const auto& [stage, slot] : _loadoutChallengedUIList) {
        const auto found = map.find(stage);
        const bool hasChallenge = found != map.end() && found->second != nullptr;
        const UILoadoutChallengeInfo& panel = *slot;
        const bool shown = ShowStagePanel(stage, hasChallenge, current, displayModeFlags);
        LoadoutChallengePanelsShow(panel.m_root, shown);
        // Dereferences the challenge without a check, so it depends on ShowStagePanel answering
        // false whenever hasChallenge is false. A change to that rule has to keep this.
        if (shown) panel.SetUp(*theme, *found->second, testLoadout);
    }
    if (_animator != nullptr) {
        // Written on every setup, also as false when nothing is tested, so a list reused for
        // another event does not keep an earlier "met". Only the running stage's challenge counts,
        // not the other panels' results.
        bool met = false;
        if (testLoadout && current) {
            const auto found = map.find(*current);
            // Filled by the call because its signature requires it, then discarded: the list needs
            // only the verdict.
            std::vector<std::string> cards;
            met = found != map.end() && found->second != nullptr && found->second->IsLoadoutValidForChallenge(ActiveLoadoutChallengeCards(), cards);
        }
        _animator->SetBool(kLoadoutChallengePanelsMet, met);
    }
}

namespace {

// Takes the base type, so the stage panels' bonus panel and the race winnings panel share it.
// Every pointer needs its own call: one left out would go on referring to the object it was copied
// from.
void LoadoutChallengePanelsRemap(const kiln::ReferenceRemap& remap, LoadoutChallengeRewardDisplays& displays) {
    for (LoadoutChallenge_BonusRewardDisplay& display : displays.m_rewardDisplays) {
        remap(display.m_root);
        remap(display.m_colorableIcon);
        remap(display.m_amountText);
    }
}

void LoadoutChallengePanelsRemap(const kiln::ReferenceRemap& remap, UILoadoutChallengeInfo& panel) {
    remap(panel.m_root);
    remap(panel.m_requirementsDescription);
    for (LoadoutChallengeCardSlot& slot : panel.m_loadoutCards) {
        remap(slot.m_root);
        remap(slot.m_card);
        remap(slot.m_cardName);
        remap(slot.m_equipped);
    }
    // Resolves to the overload above, which covers the reward displays only. The stat display
    // belongs to the bonus panel itself and is therefore handled separately in the lines that
    // follow.
    LoadoutChallengePanelsRemap(remap, panel.m_bonusPanel);
    remap(panel.m_bonusPanel.m_statBonusDisplay.m_root);
    for (LoadoutChallenge_StatBonusRow& row : panel.m_bonusPanel.m_statBonusDisplay.m_statBonusRows) {
        remap(row.m_root);
        remap(row.m_boostPercentage);
        remap(row.m_icon);
    }
    remap(panel.m_amountEquipped);
    remap(panel.m_panelAnimator);
}

}  // namespace

void UILoadoutChallengeInfoList::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(_background);
    remap(_backgroundDetails);
    remap(_banner._challengeNameLabel);
    remap(_banner._challengeDescriptionLabel);
    remap(_banner._sponsorIcon);
    remap(_banner._sponsorBackground);
    // Goes through the members rather than _loadoutChallengedUIList, so it works whether or not
    // CollectStagePanels has run on this instance.
    for (UILoadoutChallengeInfo* panel : {&_qualifyingRoundChallengeInfo, &_openRoundChallengeInfo, &_finalRoundChallengeInfo}) {
        LoadoutChallengePanelsRemap(remap, *panel);
    }
    remap(_animator);
}

// --- the winnings panel -------------------------------------------------------------------------

void UILoadoutChallengeRaceWinningsPanel::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_animator);
    LoadoutChallengePanelsRemap(remap, *this);
}

// On an unsupported type ShowReward has already hidden every display, so only the log is left to
// do. Nothing is animated here; PlayAnimation is called separately once the reward is in place.
void UILoadoutChallengeRaceWinningsPanel::SetUp(const RewardData& bonusReward) const {
    if (ShowReward(bonusReward) == nullptr) {
        QZLogUtil::LogError(k_logSectionName, "Unsupported loadout challenge bonus reward data type - " + Objectives::RewardTypeName(bonusReward.RewardType) + ".");
    }
}

void UILoadoutChallengeRaceWinningsPanel::PlayAnimation() const {
    // The trigger's name must match the parameter BuildLoadoutChallengeRaceWinningsPanel gives the
    // controller.
    if (m_animator != nullptr) m_animator->SetTrigger("Play");
}

// --- the template parts -------------------------------------------------------------------------

namespace {

constexpr kiln::Color kLoadoutChallengePanelsSlot{0.25f, 0.30f, 0.40f, 1.0f};
constexpr kiln::Color kLoadoutChallengePanelsEquipped{0.15f, 0.75f, 0.25f, 1.0f};

// Makes a controller with one parameter and a single idle state, and no transitions. The parameter
// exists so that the panels' SetBool and SetTrigger calls have something to write to; setting it
// does not change state in this template.
std::shared_ptr<kiln::AnimatorController> LoadoutChallengePanelsController(const char* name, const char* parameter,
                                                                           kiln::AnimatorControllerParameterType type) {
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    controller->AddParameter(parameter, type);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    return controller;
}

QuarnAnimatedUI& LoadoutChallengePanelsAnimated(kiln::GameObject& object, const char* parameter, kiln::AnimatorControllerParameterType type) {
    // The animator gets its controller before QuarnAnimatedUI is added to the same object, so the
    // component finds a complete animator beside it.
    object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(LoadoutChallengePanelsController(object.GetName().c_str(), parameter, type));
    return object.AddComponent<QuarnAnimatedUI>();
}

void BuildLoadoutChallengeRewardDisplays(kiln::GameObject& parent, LoadoutChallengeRewardDisplays& displays) {
    // Same order as m_rewardDisplays, which ShowReward indexes by enum value. The loop runs over
    // the array's size, so there must be at least as many names as displays.
    const char* names[] = {"RaceScoreReward", "CoinsReward", "TrophiesReward", "ReputationReward"};
    for (size_t i = 0; i < displays.m_rewardDisplays.size(); ++i) {
        LoadoutChallenge_BonusRewardDisplay& display = displays.m_rewardDisplays[i];
        // All displays fill the same area of the parent and overlap, which works because
        // ShowReward leaves at most one visible.
        display.m_root = &template_boxes::Box(parent, names[i], {0.0f, 0.0f, 1.0f, 1.0f});
        display.m_colorableIcon = template_boxes::Panel(*display.m_root, "Icon", {0.0f, 0.1f, 0.2f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
        display.m_amountText = &template_boxes::LiteralWhiteLabel(*display.m_root, "Amount", {0.25f, 0.0f, 0.75f, 1.0f});
        display.m_root->SetActive(false);
    }
}

void BuildLoadoutChallengeInfo(kiln::GameObject& parent, const char* name, kiln::Rect anchors, UILoadoutChallengeInfo& panel) {
    panel.m_root = &template_boxes::Box(parent, name, anchors);
    panel.m_panelAnimator = &LoadoutChallengePanelsAnimated(*panel.m_root, kLoadoutChallengePanelsMet, kiln::AnimatorControllerParameterType::Bool);
    panel.m_requirementsDescription = &template_boxes::LiteralWhiteLabel(*panel.m_root, "RequirementsDescription", {0.0f, 0.84f, 1.0f, 0.16f});
    panel.m_amountEquipped = &template_boxes::LiteralWhiteLabel(*panel.m_root, "AmountEquipped", {0.0f, 0.68f, 0.5f, 0.16f});
    kiln::GameObject& cards = template_boxes::Box(*panel.m_root, "Cards", {0.0f, 0.3f, 1.0f, 0.36f});
    for (size_t i = 0; i < panel.m_loadoutCards.size(); ++i) {
        LoadoutChallengeCardSlot& slot = panel.m_loadoutCards[i];
        // Rects are x, y, width and height as fractions of the parent. Each card is 0.156 wide at
        // steps of 0.166, so the sixth spans 0.835 to 0.991; a seventh would begin at 1.001,
        // outside the row.
        slot.m_root = &template_boxes::Panel(cards, "Card" + std::to_string(i + 1), {0.005f + 0.166f * static_cast<float>(i), 0.0f, 0.156f, 1.0f},
                                             kLoadoutChallengePanelsSlot);
        slot.m_card = &BuildMiniLoadoutCard(*slot.m_root, {0.05f, 0.42f, 0.9f, 0.56f});
        slot.m_cardName = &template_boxes::LiteralWhiteLabel(*slot.m_root, "Name", {0.0f, 0.27f, 1.0f, 0.14f});
        slot.m_equipped = &template_boxes::Panel(*slot.m_root, "Equipped", {0.3f, 0.02f, 0.4f, 0.25f}, kLoadoutChallengePanelsEquipped);
        slot.m_root->SetActive(false);
    }
    kiln::GameObject& bonus = template_boxes::Box(*panel.m_root, "BonusPanel", {0.0f, 0.0f, 1.0f, 0.28f});
    BuildLoadoutChallengeRewardDisplays(bonus, panel.m_bonusPanel);
    kiln::GameObject& stats = template_boxes::Box(bonus, "StatBonus", {0.0f, 0.0f, 1.0f, 1.0f});
    panel.m_bonusPanel.m_statBonusDisplay.m_root = &stats;
    // Relies on ECarStat running without gaps from 0 to Drs. Each row takes a tenth of the width,
    // so values 0 to 9 fit.
    for (int32_t s = 0; s <= static_cast<int32_t>(ECarStat::Drs); ++s) {
        LoadoutChallenge_StatBonusRow row;
        row.m_statType = static_cast<ECarStat>(s);
        row.m_root = &template_boxes::Box(stats, "Stat" + std::to_string(s), {0.1f * static_cast<float>(s), 0.0f, 0.1f, 1.0f});
        row.m_icon = template_boxes::Panel(*row.m_root, "Icon", {0.0f, 0.6f, 1.0f, 0.4f}, kiln::Color::White()).GetComponent<QuarnImage>();
        row.m_boostPercentage = &template_boxes::LiteralWhiteLabel(*row.m_root, "Percentage", {0.0f, 0.0f, 1.0f, 0.6f});
        row.m_root->SetActive(false);
        // The row is copied into the list, so its pointers must be set before this. Rows are
        // appended, so building the same panel a second time would leave duplicates, of which
        // ShowStatBonuses uses the first.
        panel.m_bonusPanel.m_statBonusDisplay.m_statBonusRows.push_back(row);
    }
    stats.SetActive(false);
    panel.m_root->SetActive(false);
}

}  // namespace

UILoadoutChallengeInfoList& BuildLoadoutChallengeInfoList(kiln::GameObject& parent, kiln::Rect anchors) {
    // Only the starting colours come from here; each SetUp recolours both backgrounds from the
    // challenge's theme.
    const SponsorThemeConfig& theme = *LoadoutChallengeThemePalette().DefaultTheme();
    kiln::GameObject& root = template_boxes::Panel(parent, "LoadoutChallengeInfoList", anchors, LoadoutChallengePanelsColour(theme.BackgroundColour));
    auto& list = root.AddComponent<UILoadoutChallengeInfoList>();
    list._background = root.GetComponent<QuarnImage>();
    list._backgroundDetails =
        template_boxes::Panel(root, "BackgroundDetails", {0.0f, 0.0f, 0.04f, 1.0f}, LoadoutChallengePanelsColour(theme.BackgroundTriangleColour))
            .GetComponent<QuarnImage>();
    list._animator = &LoadoutChallengePanelsAnimated(root, kLoadoutChallengePanelsMet, kiln::AnimatorControllerParameterType::Bool);
    // The bands stack from the top with gaps of 0.01: banner 0.86 to 1.00, qualifying 0.58 to
    // 0.85, opening 0.30 to 0.57, final 0.02 to 0.29. Starting at x 0.05 keeps them clear of the
    // detail strip, which ends at 0.04.
    kiln::GameObject& banner = template_boxes::Box(root, "Banner", {0.05f, 0.86f, 0.9f, 0.14f});
    list._banner._sponsorBackground =
        template_boxes::Panel(banner, "SponsorBackground", {0.0f, 0.0f, 0.2f, 1.0f}, kLoadoutChallengePanelsSlot).GetComponent<QuarnImage>();
    list._banner._sponsorIcon = &template_boxes::Box(banner, "SponsorIcon", {0.0f, 0.0f, 0.2f, 1.0f}).AddComponent<QuarnImage>();
    list._banner._challengeNameLabel = &template_boxes::LiteralWhiteLabel(banner, "ChallengeName", {0.22f, 0.5f, 0.78f, 0.5f});
    list._banner._challengeDescriptionLabel = &template_boxes::LiteralWhiteLabel(banner, "ChallengeDescription", {0.22f, 0.0f, 0.78f, 0.5f});
    BuildLoadoutChallengeInfo(root, "QualifyingRoundChallengeInfo", {0.05f, 0.58f, 0.9f, 0.27f}, list._qualifyingRoundChallengeInfo);
    BuildLoadoutChallengeInfo(root, "OpenRoundChallengeInfo", {0.05f, 0.30f, 0.9f, 0.27f}, list._openRoundChallengeInfo);
    BuildLoadoutChallengeInfo(root, "FinalRoundChallengeInfo", {0.05f, 0.02f, 0.9f, 0.27f}, list._finalRoundChallengeInfo);
    return list;
}

UILoadoutChallengeRaceWinningsPanel& BuildLoadoutChallengeRaceWinningsPanel(kiln::GameObject& parent, kiln::Rect anchors) {
    kiln::GameObject& root = template_boxes::Box(parent, "LoadoutChallengeRaceWinningsPanel", anchors);
    auto& panel = root.AddComponent<UILoadoutChallengeRaceWinningsPanel>();
    panel.m_animator = &LoadoutChallengePanelsAnimated(root, "Play", kiln::AnimatorControllerParameterType::Trigger);
    BuildLoadoutChallengeRewardDisplays(root, panel);
    return panel;
}

// Index 0 is the player's panel on the left and index 1 the rival's on the right, mirrored about
// the centre: 0.04 to 0.34 and 0.66 to 0.96.
std::array<UILoadoutChallengeRaceWinningsPanel*, 2> BuildRaceWinningsLoadoutChallengePanels(kiln::GameObject& winningsRoot) {
    std::array<UILoadoutChallengeRaceWinningsPanel*, 2> panels{};
    const kiln::Rect sides[] = {{0.04f, 0.3f, 0.3f, 0.08f}, {0.66f, 0.3f, 0.3f, 0.08f}};
    const char* names[] = {"PlayerLoadoutChallenge", "RivalLoadoutChallenge"};
    for (size_t side = 0; side < panels.size(); ++side) {
        kiln::GameObject& holder = template_boxes::Box(winningsRoot, names[side], sides[side]);
        panels[side] = &BuildLoadoutChallengeRaceWinningsPanel(holder, {0.0f, 0.0f, 1.0f, 1.0f});
        // It is the panel inside the holder that is hidden, so a caller has to activate the
        // panel's own object, not the holder, to show it.
        panels[side]->GetGameObject().SetActive(false);
    }
    return panels;
}

// Reads the drawn state back as text: with the coins display active and its label at "+500" this
// gives "Coins +500". A stats bonus is not covered and gives an empty string, as does a panel
// showing nothing.
std::string ShownLoadoutChallengeBonus(const LoadoutChallengeRewardDisplays& displays) {
    const char* names[] = {"RaceScore", "Coins", "Trophies", "Reputation"};
    for (size_t i = 0; i < displays.m_rewardDisplays.size(); ++i) {
        const LoadoutChallenge_BonusRewardDisplay& display = displays.m_rewardDisplays[i];
        // Looks at the display's own flag, so the answer does not change when a parent of the
        // panel is hidden.
        if (display.m_root == nullptr || !display.m_root->IsActiveSelf()) continue;
        return std::string(names[i]) + " " + (display.m_amountText != nullptr ? display.m_amountText->GetText() : std::string());
    }
    return {};
}

}  // namespace pitlune
