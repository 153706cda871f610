// The race weekend's difficulty and race weekend screens over the game's race weekend manager,
// and their templates.

#include "features/race_weekends/module/RaceWeekendScreens.h"

#include "app/compose/ScreenTemplates.h"
#include "base/Format.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "app/QZEventCode.h"
#include "app/game/GameNoticePopups.h"
#include "app/game/QZRemoteConfig.h"
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/loadouts/TeamLoadout.h"
#include "features/crates/CrateManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "app/compose/ButtonScreenTemplate.h"
#include "features/race_weekends/module/RaceWeekendJoinPopups.h"
#include "features/race_weekends/module/RaceWeekendPlayerRows.h"
#include "features/race_weekends/module/RaceWeekendPopups.h"
#include "features/race_weekends/module/RaceWeekendScoreboardPopup.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/race_weekends/module/RaceWeekendTeamScore.h"
#include "features/race_weekends/module/RaceWeekendTrackListScreen.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/PaletteTinter.h"
#include "ui/widgets/QuarnToggle.h"
#include "ui/widgets/UIAnimatorToggle.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/TemplateBoxes.h"
#include "foundation/EventRouter.h"
#include "foundation/divisions/DivisionPrizeData.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/ui/RaceWeekendDifficultyRules.h"
#include "features/season/LeaderboardManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateCountdown.h"

#include <algorithm>
#include <any>
#include <functional>
#include <utility>

namespace pitlune {

namespace race_weekend_screens {

constexpr std::string_view kRaceWeekendScreensSection = "RaceWeekendScreens";

// Gives null both when the game has no race weekend manager and when the one installed is of
// another type, so callers must test the result. It is looked up again on each use instead of
// being stored by the screens.
RaceWeekendManager* Weekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

CardManager* Cards() { return dynamic_cast<CardManager*>(Game::CardManager()); }

// Null when the loadout manager is not a SavedLoadouts or has nothing selected; the difficulty
// screen then works with a highest series of 0 and no legendary driver.
TeamLoadout* ActiveLoadout() {
    auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    return loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
}

// A canvas group shown (opaque, interactable, blocking taps) or faded out and letting taps through.
void ShowCanvasGroup(kiln::CanvasGroup* group, bool shown) {
    if (group == nullptr) return;
    group->SetAlpha(shown ? 1.0f : 0.0f);
    group->SetInteractable(shown);
    // Alpha alone would leave an invisible group that still catches taps. The tier tab layouts,
    // like the two sub-tab toggles, lie on top of each other, so the faded one must let taps
    // through to the other.
    group->SetBlocksRaycasts(shown);
}

}  // namespace race_weekend_screens

// --- the difficulty screen ----------------------------------------------------------------------

namespace race_weekend_screens {

// The top prize and one bracket row per prize definition under the parent, each row at the last
// position of its bracket; surplus rows go from the front of the list, missing ones are copies of
// the template.
void ShowPrizeBrackets(kiln::Engine& engine, PrizeBracketRows rows, const std::vector<std::shared_ptr<RaceWeekendPrizeDef>>& prizes, int32_t division) {
    // The top prize is position 0 of the first bracket; with an empty list it is left as it was.
    if (rows.top != nullptr && !prizes.empty()) rows.top->ShowPrize(0, prizes.front(), division);
    // PrizeBracketRows arrives by value, but items points at the screen's own vector, so rows made
    // or removed here are still known at the next call. The pointer must not be null.
    std::vector<UIRaceWeekendPrizeItem*>& items = *rows.items;
    // With five rows and three prizes the first two rows are destroyed and the other three are
    // filled again from the start of the list. An empty list removes all rows.
    while (items.size() > prizes.size()) {
        if (items.front() != nullptr) engine.Destroy(&items.front()->GetGameObject());
        items.erase(items.begin());
    }
    // Growing stops when there is no template or no parent. Testing this in the loop condition
    // also keeps the loop from running forever, as nothing would be added.
    while (items.size() < prizes.size() && rows.rowTemplate != nullptr && rows.parent != nullptr) {
        kiln::GameObject& made = engine.Instantiate(rows.rowTemplate->GetGameObject(), rows.parent);
        // The template is kept inactive, so a copy of it has to be switched on.
        made.SetActive(true);
        items.push_back(made.GetComponent<UIRaceWeekendPrizeItem>());
    }
    int32_t before = 0;  // the widths of the brackets before this one
    // After the two loops above there are at most as many rows as prizes, which keeps prizes[k]
    // within range.
    for (std::size_t k = 0; k < items.size(); ++k) {
        UIRaceWeekendPrizeItem* row = items[k];
        const std::shared_ptr<RaceWeekendPrizeDef>& prize = prizes[k];
        if (row == nullptr || prize == nullptr) continue;
        // One row a line from the top, in the parent's own units.
        if (auto* rect = row->GetGameObject().GetComponent<kiln::RectTransform>()) {
            // Row 0 spans 0.89 to 1.0 of the parent's height and row 1 spans 0.77 to 0.88, leaving
            // a gap of 0.01 between neighbours.
            const float top = 1.0f - 0.12f * static_cast<float>(k);
            rect->SetLayout({0.0f, top - 0.11f}, {1.0f, top}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        }
        // A bracket of width 0 leaves its row as it was.
        if (prize->PrizeBracketWidth > 0) row->ShowPrize(before + prize->PrizeBracketWidth - 1, prize, division);
        // Positions count from 0. For brackets of width 1, 2 and 7 the rows show positions 0, 2
        // and 9: the third has 3 places before it, and 3 + 7 - 1 is 9.
        before += prize->PrizeBracketWidth;
    }
}

// The brackets of a tier: shown when the tier has them (the spinner hidden), else none behind the
// spinner, asked of the server when `request` is set.
void ShowTierPrizes(kiln::Engine& engine, PrizeBracketRows rows, kiln::GameObject* spinner, const RaceWeekendData& event,
                    const std::shared_ptr<RaceWeekendDifficultyTier>& tier, bool request) {
    // The prize rows receive the tier's DifficultyIndex as their division argument, here and on
    // the waiting path below.
    if (!tier->Prizes.empty()) {
        if (spinner != nullptr) spinner->SetActive(false);
        ShowPrizeBrackets(engine, rows, tier->Prizes, tier->DifficultyIndex);
        return;
    }
    // Passing an empty list clears the rows, so the brackets of the tier shown before do not stand
    // beside the spinner.
    ShowPrizeBrackets(engine, rows, {}, tier->DifficultyIndex);
    // The spinner goes on before the request is made. If the prizes were to arrive during the
    // call, RefreshPrizes could then hide it, whereas the reverse order would leave it on.
    if (spinner != nullptr) spinner->SetActive(true);
    if (RaceWeekendManager* live = Weekends(); live != nullptr && request) live->RequestPrizeDefinitions(event.RaceWeekendID, tier);
}

}  // namespace race_weekend_screens


// Picks which of the two built tab rows to use and how many of its tabs. Two tiers give layout 4
// with 2 tabs, three give layout 3 with 3, and six give layout 4 with 4. Callers treat layout 0 as
// no tabs at all.
DifficultyTabLayoutChoice ChooseDifficultyTabLayout(std::size_t tiers) {
    if (tiers == 0) return {};
    if (tiers == 3) return {3, 3};
    // The four-tab layout serves every other count: its first tabs for one or two tiers, and the
    // first four tiers of a larger event.
    return {4, std::min<std::size_t>(tiers, 4)};
}

// The selected state lives in the marker object and the animator, not in a field, so these five
// pointers are what a copied tab needs to have rewritten.
void RaceWeekendDifficultyTab::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Component::RemapReferences(remap);
    remap(m_difficultyLabel);
    remap(m_difficultyIcon);
    remap(m_tabButton);
    remap(m_animator);
    remap(m_selectedMarker);
}

// Label and icon are independent: the name is set even when the icon, or the palette it comes
// from, is missing. Both screens use this, and the race weekend screen's tab has no icon.
void RaceWeekendDifficultyTab::SetDifficultyLabel(const RaceWeekendDifficultyTier& tier) const {
    if (m_difficultyLabel != nullptr) m_difficultyLabel->SetText(Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(tier.Division)));
    const Palette* palette = WidgetServices::GamePalette();
    if (m_difficultyIcon == nullptr || palette == nullptr) return;
    // The division as the league table has it (the tier's own without the table or the division).
    Division division = tier.Division;
    if (const auto* leagues = dynamic_cast<const LeaderboardManager*>(Game::LeaderboardManager())) {
        if (const DivisionData* data = leagues->GetDivisionData(tier.Division)) division = data->DivisionID();
    }
    // A palette without an icon for this division leaves the present sprite in place instead of
    // clearing it.
    if (const SpritePtr& icon = palette->GetDivisionGroupIcon(division)) m_difficultyIcon->SetSprite(icon);
}

void RaceWeekendDifficultyTab::AddButtonListener(std::function<void()> action) const {
    if (m_tabButton == nullptr) return;
    // Replaces the listeners instead of adding to them. SetupDifficultyTabs runs on each redraw,
    // and without this line one tap would select the tier once for every redraw so far.
    m_tabButton->onClick.RemoveAllListeners();
    m_tabButton->onClick.AddListener(std::move(action));
}

void RaceWeekendDifficultyTab::SetSelected(bool selected) const {
    // The tier shown is not tapped again: only the others' tabs take a tap.
    if (m_tabButton != nullptr) m_tabButton->SetInteractable(!selected);
    if (m_animator != nullptr) m_animator->SmartSetBool(std::string_view(k_onBool), selected);
    // The marker is switched only on a change, and Selected reads the state back from it. A tab
    // without a marker therefore reports that it is not selected.
    if (m_selectedMarker != nullptr && m_selectedMarker->IsActiveSelf() != selected) m_selectedMarker->SetActive(selected);
}

bool RaceWeekendDifficultyTab::Selected() const { return m_selectedMarker != nullptr && m_selectedMarker->IsActiveSelf(); }

// The number is the score passed in, which ShowDifficulty takes from the recommended scores. How
// the player compares with it shows only in the background colour.
void UIGameRaceWeekendDifficultyScreen::TeamScoreBanner::SetTeamScore(int32_t score, ParticipationState state) const {
    if (m_messageLabel != nullptr) m_messageLabel->SetText(Game::Localise(m_messageKey, {std::to_string(score)}));
    if (m_background != nullptr) {
        m_background->SetColor(state == ParticipationState::Available ? m_allowedToParticipateColor : m_notAllowedToParticipateColor);
    }
}

// Text and colour are picked by the same flag and so cannot disagree. Both localised texts must
// take two parameters, the lowest series first and the highest second.
void UIGameRaceWeekendDifficultyScreen::AssetLimitSeriesLabel::SetSeriesSpan(int32_t min, int32_t max, ParticipationState state) const {
    if (m_label == nullptr) return;
    const bool available = state == ParticipationState::Available;
    m_label->SetText(Game::Localise(available ? m_availableLocKey : m_notAvailableLocKey, {std::to_string(min), std::to_string(max)}));
    m_label->SetColor(available ? m_availableColor : m_notAvailableColor);
}

// GetLegendaryDriverLabel decides the case; this method only maps it to a text and a colour. Of
// the three cases, NotAvailableRestricted alone uses the restricted colour.
void UIGameRaceWeekendDifficultyScreen::LegendaryDriverLimitationLabel::SetLimitation(bool allowed, bool legendaryDriverEquipped) const {
    if (m_label == nullptr) return;
    switch (GetLegendaryDriverLabel(allowed, legendaryDriverEquipped)) {
        case LegendaryDriverLabel::Available:
            m_label->SetText(Game::Localise(m_availableLocKey));
            m_label->SetColor(m_unrestrictedColor);
            break;
        case LegendaryDriverLabel::NotAvailableRestricted:
            m_label->SetText(Game::Localise(m_notAvailableRestrictedLocKey));
            m_label->SetColor(m_restrictedColor);
            break;
        case LegendaryDriverLabel::NotAvailable:
            m_label->SetText(Game::Localise(m_notAvailableLocKey));
            m_label->SetColor(m_unrestrictedColor);
            break;
    }
}

// Reached from the tier tabs. The index is checked against the event as it is now, because the
// number of tiers may have changed since the tab was drawn; an index out of range leaves the
// selection as it was.
void UIGameRaceWeekendDifficultyScreen::SelectDifficulty(int32_t index) {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    if (event == nullptr || index < 0 || static_cast<std::size_t>(index) >= event->DifficultyTiers.size()) return;
    m_selectedDifficulty = index;
    ShowDifficulty();
}

void UIGameRaceWeekendDifficultyScreen::Awake() {
    if (m_entryButton != nullptr) m_entryButton->onClick.AddListener([this] { ClickJoin(); });
    if (m_assetLimitHelpButton != nullptr) m_assetLimitHelpButton->onClick.AddListener([this] { OnAssetLimitHelpButtonClicked(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { GoBackToGameModeScreen(); });
    // The sub-tab buttons press the three-tab toggle, whose answer switches the tab.
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i) {
        // The button's position is cast straight to a Tab, so m_tabButtons must be filled in the
        // order summary, rewards, loadout challenge.
        const auto tab = static_cast<Tab>(i);
        if (m_tabButtons[i] != nullptr) m_tabButtons[i]->onClick.AddListener([this, tab] { PressSubTab(tab); });
    }
    if (m_threeTabsToggle == nullptr && m_threeTabsToggleCanvasGroup != nullptr) {
        m_threeTabsToggle = &m_threeTabsToggleCanvasGroup->GetGameObject().AddComponent<UIThreeTabToggle>();
    }
    if (m_threeTabsToggle != nullptr) {
        // Clearing first leaves this screen as the toggle's one subscriber, so a press switches
        // the tab once.
        m_threeTabsToggle->OnToggled.Clear();
        m_threeTabsToggled = m_threeTabsToggle->OnToggled.Subscribe([this](int index) { OnThreeTabsToggleStateChanged(index); });
    }
    // The toggle's own wake replaces its value listeners; its OnToggled event keeps them.
    if (m_twoTabsToggle != nullptr) m_twoTabsToggled = m_twoTabsToggle->OnToggled.Subscribe([this](bool isOn) { OnTwoTabsToggleStateChanged(isOn); });
    // The bracket rows are copies of the template, which stays hidden.
    if (m_prizeTemplate != nullptr) m_prizeTemplate->GetGameObject().SetActive(false);
    // The base class wakes last, after the listeners are attached and the template row is hidden.
    QuarnScreenBase::Awake();
}

// The screen is copied from a template, so the pointers set by the template builder must be
// rewritten here, those in nested structs and tab lists included. m_prizeItems is left out because
// it holds only rows that a live screen makes for itself.
void UIGameRaceWeekendDifficultyScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_entryButton);
    remap(m_backButton);
    remap(m_assetLimitHelpButton);
    remap(m_loadoutChallengeInfoList);
    remap(m_summaryPrizeList);
    remap(m_summaryTab);
    remap(m_prizesTab);
    remap(m_loadoutChallengeTab);
    // The loop variable is a reference to the stored pointer. A plain pointer would have remap
    // change a copy and leave the vector as it was.
    for (kiln::Button*& button : m_tabButtons) remap(button);
    remap(m_threeTabsToggle);
    remap(m_threeTabsToggleCanvasGroup);
    remap(m_twoTabsToggle);
    remap(m_twoTabsToggleCanvasGroup);
    remap(m_entryInfo);
    remap(m_rewardsPrizeList);
    remap(m_topPrize);
    remap(m_prizeTemplate);
    remap(m_prizesParent);
    remap(m_retrievingPrizesSpinner);
    remap(m_threeTabLayoutCanvasGroup);
    for (RaceWeekendDifficultyTab*& tab : m_threeTabLayoutTabs) remap(tab);
    remap(m_fourTabLayoutCanvasGroup);
    for (RaceWeekendDifficultyTab*& tab : m_fourTabLayoutTabs) remap(tab);
    remap(m_titleGenerator);
    remap(m_raceweekendInfoPanel);
    remap(m_startsInButton);
    remap(m_startTimer);
    remap(m_lockedButton);
    remap(m_lockedInfo);
    remap(m_lockedText);
    remap(m_lockedIcon);
    remap(m_teamScoreBanner.m_root);
    remap(m_teamScoreBanner.m_background);
    remap(m_teamScoreBanner.m_messageLabel);
    remap(m_assetLimitSeriesRow.m_root);
    remap(m_assetLimitSeriesRow.m_label.m_label);
    remap(m_legendaryDriverLimitationLabel.m_root);
    remap(m_legendaryDriverLimitationLabel.m_label);
    remap(m_entryFee);
    remap(m_feePerRace);
    // An initializer list cannot hold references, so the labels are listed by address and remapped
    // through the dereferenced pointer.
    for (QuarnText** label : {&m_winningPerRace, &m_crateContentMessage, &m_infoAssetPrizesSeriesLabel}) remap(*label);
}

// Changes which content is active, then fills the round prizes of the chosen tier. It can run
// before a tier is known, in which case the tab still switches and only the prize lists are
// skipped.
void UIGameRaceWeekendDifficultyScreen::SwitchToTab(Tab tab) {
    m_currentTab = tab;
    const auto show = [](kiln::GameObject* object, bool shown) {
        if (object != nullptr) object->SetActive(shown);
    };
    show(m_summaryTab, tab == Tab::Summary);
    show(m_prizesTab, tab == Tab::Rewards);
    show(m_loadoutChallengeTab, tab == Tab::LoadoutChallenge);
    if (tab == Tab::LoadoutChallenge) {
        Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        // The flag is set and saved on the first visit only, so later visits do not write the save
        // again. ClickJoin hands the same flag to JoinRedirectsToLoadoutChallenges.
        if (save != nullptr && !save->m_hasViewedLoadoutChallengeInfo) {
            save->m_hasViewedLoadoutChallengeInfo = true;
            SaveManager::Save();
        }
    }
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // A selection below 0 means no tier has been chosen, and it must not reach GetTierAt.
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr && m_selectedDifficulty >= 0 ? event->GetTierAt(m_selectedDifficulty) : nullptr;
    if (tier == nullptr) return;
    if (m_summaryPrizeList != nullptr) FillRoundPrizes(*m_summaryPrizeList, *tier);
    if (m_rewardsPrizeList != nullptr) FillRoundPrizes(*m_rewardsPrizeList, *tier);
}

void UIGameRaceWeekendDifficultyScreen::OnThreeTabsToggleStateChanged(int32_t index) {
    // The toggle reports a plain integer, so the range is checked before the cast. An index
    // outside the three tabs changes nothing.
    if (index < static_cast<int32_t>(Tab::Summary) || index > static_cast<int32_t>(Tab::LoadoutChallenge)) return;
    SwitchToTab(static_cast<Tab>(index));
}

// The two-tab toggle is a switch: on is the summary, off the rewards. The loadout challenge tab
// cannot be reached through it.
void UIGameRaceWeekendDifficultyScreen::OnTwoTabsToggleStateChanged(bool isOn) { SwitchToTab(isOn ? Tab::Summary : Tab::Rewards); }

void UIGameRaceWeekendDifficultyScreen::PressSubTab(Tab tab) {
    // Pressing the toggle lets it update its own look, and its OnToggled answer comes back through
    // OnThreeTabsToggleStateChanged to SwitchToTab. Without a toggle the tab is switched directly,
    // so callers can use this method either way.
    if (m_threeTabsToggle != nullptr) {
        m_threeTabsToggle->OnButtonPressed(static_cast<int>(tab));
    } else {
        SwitchToTab(tab);
    }
}

// Returns just the tabs that stand for tiers, so a position in the result equals the tier index,
// which ShowDifficulty relies on. Taking the smaller of the two counts keeps the range inside a
// layout built with fewer tabs than wanted.
std::vector<RaceWeekendDifficultyTab*> UIGameRaceWeekendDifficultyScreen::DifficultyTabs() const {
    const std::vector<RaceWeekendDifficultyTab*>& tabs = m_tabLayout.layout == 3 ? m_threeTabLayoutTabs : m_fourTabLayoutTabs;
    if (m_tabLayout.layout == 0) return {};
    return {tabs.begin(), tabs.begin() + static_cast<std::ptrdiff_t>(std::min(m_tabLayout.tabsUsed, tabs.size()))};
}

void UIGameRaceWeekendDifficultyScreen::SetupDifficultyTabs(const RaceWeekendData& event) {
    m_tabLayout = ChooseDifficultyTabLayout(event.DifficultyTiers.size());
    // Layout 0 matches neither test, so both rows fade out before the early return below.
    race_weekend_screens::ShowCanvasGroup(m_threeTabLayoutCanvasGroup, m_tabLayout.layout == 3);
    race_weekend_screens::ShowCanvasGroup(m_fourTabLayoutCanvasGroup, m_tabLayout.layout == 4);
    // The layout's tabs past the event's tiers hide; each used tab shows its tier, its tap that tier.
    const std::vector<RaceWeekendDifficultyTab*>& tabs = m_tabLayout.layout == 3 ? m_threeTabLayoutTabs : m_fourTabLayoutTabs;
    if (m_tabLayout.layout == 0) return;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        RaceWeekendDifficultyTab* tab = tabs[i];
        if (tab == nullptr) continue;
        // The count is tested first because it guards the access to DifficultyTiers[i]. With two
        // tiers the four-tab layout is used: tabs 0 and 1 show, tabs 2 and 3 are hidden without a
        // look at the list. A null tier hides its tab as well.
        const bool used = i < m_tabLayout.tabsUsed && event.DifficultyTiers[i] != nullptr;
        tab->GetGameObject().SetActive(used);
        if (!used) continue;
        tab->SetDifficultyLabel(*event.DifficultyTiers[i]);
        // The tap carries its own copy of i, and SelectDifficulty checks it again when the tap
        // comes.
        tab->AddButtonListener([this, i] { SelectDifficulty(static_cast<int32_t>(i)); });
    }
}

void UIGameRaceWeekendDifficultyScreen::ShowPrizes(const std::vector<std::shared_ptr<RaceWeekendPrizeDef>>& prizes, int32_t division) {
    race_weekend_screens::ShowPrizeBrackets(GetEngine(), {m_topPrize, m_prizeTemplate, m_prizesParent, &m_prizeItems}, prizes, division);
}

void UIGameRaceWeekendDifficultyScreen::RefreshPrizes() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr && m_selectedDifficulty >= 0 ? event->GetTierAt(m_selectedDifficulty) : nullptr;
    // The received list may belong to another tier than the one now selected. If the selected tier
    // still has no prizes nothing changes, and the display goes on waiting.
    if (tier == nullptr || tier->Prizes.empty()) return;  // the spinner stays
    if (m_retrievingPrizesSpinner != nullptr) m_retrievingPrizesSpinner->SetActive(false);
    ShowPrizes(tier->Prizes, tier->DifficultyIndex);
}

void UIGameRaceWeekendDifficultyScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // Without an event the screen stays empty: both tier rows are faded, and neither subscriptions
    // nor a drawing follow.
    if (event == nullptr) {
        // Resetting the choice makes DifficultyTabs return an empty list, so tabs of an earlier
        // event are not addressed later.
        m_tabLayout = {};
        race_weekend_screens::ShowCanvasGroup(m_threeTabLayoutCanvasGroup, false);
        race_weekend_screens::ShowCanvasGroup(m_fourTabLayoutCanvasGroup, false);
        return;
    }
    // Comes before the drawing because it settles m_selectedDifficulty, from which ShowDifficulty
    // finds its tier. The manager can be dereferenced here since a non-null event was obtained
    // through it.
    SetupEvent(*weekends, event);
    // A closed popup (the limitations popup, the join popup) and a loadout change redraw the tier;
    // the event's change checks it still has something to offer.
    SubscribeToEvent(EventRouter::Handler0([this] { Refresh(); }), QZEventCode::LoadoutChanged);
    SubscribeToEvent(EventRouter::Handler2([this](EventValue, const EventParameter& closed) {
                         // The pointer form of any_cast yields null on another payload type
                         // instead of throwing. Such a payload is treated as PopupNames::None,
                         // which is no part of the join road and leads to an ordinary refresh.
                         const auto* popup = std::any_cast<PopupNames>(&closed);
                         OnPopupClosed(popup != nullptr ? *popup : PopupNames::None);
                     }),
                     QuarnUIEventCode::OnPopupClosed);
    SubscribeToEvent(EventRouter::Handler0([this] { RefreshPrizes(); }), QZEventCode::RaceWeekendPrizeListReceived);
    SubscribeToEvent(EventRouter::Handler0([this] { OnRaceWeekendChanged(); }), QZEventCode::RaceWeekendStateChanged);
    if (LeaveWhenRegistered()) return;
    // Each showing opens on the summary.
    PressSubTab(Tab::Summary);
    // ShowDifficulty ends by pressing m_currentTab again, so the summary has to be pressed before
    // it. Otherwise a screen opened for the second time would come back on the sub-tab it was left
    // on.
    ShowDifficulty();
}

// Returns true when it has already sent the player to another screen; the caller must then stop
// drawing. It is tested on showing as well as on refresh, since the registration may come in while
// the screen is open.
bool UIGameRaceWeekendDifficultyScreen::LeaveWhenRegistered() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    if (player == nullptr || !player->IsRegistered()) return false;
    QuarnScreenManager* screens = QuarnScreenManager::Installed();
    QZLogUtil::Log(race_weekend_screens::kRaceWeekendScreensSection, "The player is registered in the race weekend: back to the game-mode screen.");
    // Popups are closed before the change of screen, so that none is left standing over the
    // game-mode screen.
    if (screens != nullptr) screens->CloseAllPopups();
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
    return true;
}

// Each showing and each redraw: the tier chosen before stays while the event has it (else the
// recommended one: a tier index the event no longer has would leave the old tier shown with a
// join button that does nothing), then the title, the race info (the round may have moved on)
// and the tier tabs.
void UIGameRaceWeekendDifficultyScreen::SetupEvent(const RaceWeekendManager& weekends, const std::shared_ptr<RaceWeekendData>& event) {
    const SessionState* session = Game::BackendSessionState();
    // Without a session the player counts as having no coins and being in division 0, and the
    // recommended tier is worked out from those values.
    const int64_t coins = session != nullptr ? session->SoftCurrency : 0;
    const auto division = static_cast<Division>(session != nullptr ? session->CurrentDivision : 0);
    // The stored selection is both input and output here: a tier that is still valid comes back
    // unchanged, so a redraw does not undo the player's choice.
    m_selectedDifficulty = ResolveSelectedDifficulty(m_selectedDifficulty, *event, coins, division, weekends.MaxRecommendedGPEntryFeePercentage());
    if (m_titleGenerator != nullptr) m_titleGenerator->SetupTitle(event.get());
    if (m_raceweekendInfoPanel != nullptr) m_raceweekendInfoPanel->SetupText(event.get());
    SetupDifficultyTabs(*event);
}

void UIGameRaceWeekendDifficultyScreen::Refresh() {
    const QuarnScreenManager* screens = QuarnScreenManager::Installed();
    // Events and popup closings can arrive while another screen is the current one; this screen
    // then leaves itself alone and is drawn afresh when next shown.
    if (screens == nullptr || screens->CurrentScreen() != this) return;
    if (LeaveWhenRegistered()) return;
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    // If the event is gone the set-up is skipped, and ShowDifficulty returns as well because it
    // finds no tier.
    if (const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr) SetupEvent(*weekends, event);
    ShowDifficulty();
}

void UIGameRaceWeekendDifficultyScreen::OnPopupClosed(PopupNames closed) {
    // The join road's own popups (the join popup, its loading popup and the join confirmation)
    // lead on by themselves: a registration made here opens the confirmation right after the join
    // popup closes, and the confirmation goes on to the race weekend screen.
    const bool joinRoad = closed == PopupNames::RaceWeekendJoinPopup || closed == PopupNames::LoadingPopup ||
                          closed == PopupNames::RaceWeekendJoinConfirmPopup;
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    // Both conditions are needed. A join popup closed without registering falls through to
    // Refresh, as does the closing of an unrelated popup, where Refresh itself notices a
    // registration and leaves.
    if (joinRoad && player != nullptr && player->IsRegistered()) return;
    Refresh();
}

void UIGameRaceWeekendDifficultyScreen::OnRaceWeekendChanged() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    // The facts are gathered with null checks and the decision is left to
    // DifficultyScreenStaysOnEventChange, so the rule for staying sits in one place.
    DifficultyScreenEventFacts facts;
    facts.hasEvent = event != nullptr;
    facts.hasCurrentRound = event != nullptr && event->GetCurrentRound(Game::ServerTime()) != nullptr;
    facts.playerDataExpired = weekends != nullptr && weekends->IsCurrentPlayerDataExpired();
    // The manager needs no test of its own here, because a non-null event can only have come from
    // it.
    facts.hasPlayerTier = event != nullptr && weekends->GetCurrentPlayerDifficultyTier(*event) != nullptr;
    if (DifficultyScreenStaysOnEventChange(facts)) {
        Refresh();
        return;
    }
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
}

// Redraws everything that depends on the selected tier, reading event, session, cards and time
// afresh. It runs after a tier tap, on showing, on refresh and when the start countdown ends, so
// it must be repeatable and must not rely on what was drawn before.
void UIGameRaceWeekendDifficultyScreen::ShowDifficulty() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr && m_selectedDifficulty >= 0 ? event->GetTierAt(m_selectedDifficulty) : nullptr;
    if (tier == nullptr) return;
    const std::vector<RaceWeekendDifficultyTab*> tabs = DifficultyTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Exactly the tab whose position equals the selection is marked. SetSelected also makes
        // that tab untappable and the others tappable again.
        if (tabs[i] != nullptr) tabs[i]->SetSelected(static_cast<int32_t>(i) == m_selectedDifficulty);
    }
    // The tier's fees, winnings and crate contents.
    {
        const auto setText = [](auto* label, const std::string& text) {
            if (label != nullptr) label->SetText(text);
        };
        // The sprite tag needs a label that reads rich text, so the template makes m_entryFee and
        // m_feePerRace with RichWhiteLabel. The winnings are a bare number on a literal label.
        setText(m_entryFee, base::Format("<sprite=0> {0:N0}", tier->EntryFee));
        setText(m_feePerRace, base::Format("<sprite=0> {0:N0}", tier->PricePerRace));
        setText(m_winningPerRace, base::Format("{0:N0}", tier->WinningPerRace));
        // One text serves the summary's and the rewards tab's labels; only the series number
        // varies with the tier.
        const std::string crateContent = Game::Localise("GP_CRATE_CONTENT_MESSAGE", {"1", std::to_string(tier->CardPrizeSeries)});
        setText(m_crateContentMessage, crateContent);
        setText(m_infoAssetPrizesSeriesLabel, crateContent);
    }
    // The series limit (a tier below division 10 with a cap) against the active loadout's highest
    // series, and whether the event takes legendary drivers (while the season has any).
    {
        CardManager* cards = race_weekend_screens::Cards();
        const TeamLoadout* loadout = race_weekend_screens::ActiveLoadout();
        // Without cards or a loadout the highest series counts as 0.
        const int32_t loadoutMaxSeries = cards != nullptr && loadout != nullptr ? LoadoutManager::GetLoadoutMaxSeries(*loadout, *cards) : 0;
        // Three outcomes are possible: no value means the tier has no limit to show and the row is
        // hidden, otherwise the state selects the text and the colour. The span shown starts at
        // series 1.
        const std::optional<ParticipationState> series = SeriesLimitState(*tier, loadoutMaxSeries);
        if (m_assetLimitSeriesRow.m_root != nullptr) m_assetLimitSeriesRow.m_root->SetActive(series.has_value());
        if (series) m_assetLimitSeriesRow.m_label.SetSeriesSpan(1, tier->MaxSeries, *series);
        const bool legendarySeason = cards != nullptr && cards->LegendaryDriversExistForCurrentSeason();
        if (m_legendaryDriverLimitationLabel.m_root != nullptr) m_legendaryDriverLimitationLabel.m_root->SetActive(legendarySeason);
        if (legendarySeason) {
            // A missing loadout counts as having no legendary driver equipped.
            m_legendaryDriverLimitationLabel.SetLimitation(event->AllowLegendaryDrivers, loadout != nullptr && loadout->HasLegendaryDriverEquipped());
        }
    }
    // The action area, the first case that holds: a tier above the player's division is locked
    // with the division's name; an event not started counts down to its start; qualifying closed
    // locks; else the join button.
    {
        const auto show = [](kiln::GameObject* object, bool shown) {
            if (object != nullptr) object->SetActive(shown);
        };
        const SessionState* session = Game::BackendSessionState();
        const int32_t division = session != nullptr ? session->CurrentDivision : 0;
        const base::DateTime now = Game::ServerTime();
        const ERaceWeekendState state = event->GetState(now);
        // A player in division 3 finds a division 5 tier locked, while a tier of the player's own
        // division is open.
        const bool divisionLocked = division < static_cast<int32_t>(tier->Division);
        // Including the division lock here keeps the cases apart: a locked tier shows no countdown
        // even when the event is still ahead.
        const bool notStarted = !divisionLocked && event->StartDate > now;
        // Depends on the enum's order, and takes in whatever states lie between the first and the
        // third qualifying round.
        const bool qualifyingOpen = state >= ERaceWeekendState::Qualifying1 && state <= ERaceWeekendState::Qualifying3;
        // The flags lead to exactly one of three buttons. A division lock gives the locked button;
        // otherwise an event still ahead gives the countdown; otherwise open qualifying gives the
        // join button and closed qualifying the locked one.
        const bool join = !divisionLocked && !notStarted && qualifyingOpen;
        show(m_lockedInfo, divisionLocked);
        // Entry info and locked info occupy the same place on the canvas, and these conditions
        // cannot both hold. With qualifying closed and the division reached, neither is shown.
        show(m_entryInfo, notStarted || join);
        if (divisionLocked && m_lockedText != nullptr) m_lockedText->SetText(DivisionExtensions::LocalizedName(tier->Division));
        if (divisionLocked && m_lockedIcon != nullptr) {
            if (const Palette* palette = WidgetServices::GamePalette()) m_lockedIcon->SetSprite(palette->GetDivisionIcon(tier->Division));
        }
        // With the join button, the tier's recommended team score against the best team the
        // player's cards make.
        std::optional<ParticipationState> scoreState;
        int32_t recommended = 0;
        if (join) {
            const std::vector<int32_t>& scores = Game::RemoteConfig().Current().QZGPRecommendedTeamScore;
            // The recommended scores are a list by tier index. A tier beyond its end gets 0
            // instead of reading past the list.
            recommended = m_selectedDifficulty >= 0 && static_cast<std::size_t>(m_selectedDifficulty) < scores.size() ? scores[static_cast<std::size_t>(m_selectedDifficulty)] : 0;
            const CardManager* cards = race_weekend_screens::Cards();
            // The comparison uses the best team the player could build, not the active loadout.
            // Without a card manager the player's side is 0.
            scoreState = RecommendedScoreState(recommended, cards != nullptr ? race_weekend_screens::BestPossibleLoadoutPowerUnbuffed(*cards) : 0);
        }
        // scoreState was filled only in the join case, so the banner is hidden beside the locked
        // button and the start countdown.
        show(m_teamScoreBanner.m_root, scoreState.has_value());
        if (scoreState) m_teamScoreBanner.SetTeamScore(recommended, *scoreState);
        show(m_lockedButton, divisionLocked || (!notStarted && !qualifyingOpen));
        show(m_startsInButton, notStarted);
        if (notStarted && m_startTimer != nullptr) {
            m_startTimer->SetLocalisationKey("RACE_WEEKEND_START_COUNTDOWN");
            // When the countdown ends the tier is drawn again. The start date then no longer lies
            // ahead, so the action area moves on from the countdown without the player reopening
            // the screen.
            m_startTimer->SetTargetDate(event->StartDate, [this] { ShowDifficulty(); });
        }
        if (m_entryButton != nullptr) m_entryButton->GetGameObject().SetActive(join);
    }
    if (m_summaryPrizeList != nullptr) FillRoundPrizes(*m_summaryPrizeList, *tier);
    if (m_rewardsPrizeList != nullptr) FillRoundPrizes(*m_rewardsPrizeList, *tier);
    // The brackets: shown when the tier has them, else asked for behind the spinner (each showing
    // of the tier asks until they arrive).
    race_weekend_screens::ShowTierPrizes(GetEngine(), {m_topPrize, m_prizeTemplate, m_prizesParent, &m_prizeItems}, m_retrievingPrizesSpinner,
                                         *event, tier, true);
    // The loadout challenge sub-tab: every stage of the tier's challenges, the loadout not tested;
    // without challenges the two-tab toggle stands for the three-tab one and the screen stays off
    // that tab.
    const bool challenges = tier->HasAnyLoadoutChallenges();
    // The two toggles lie in one place, so exactly one of the groups is shown and takes taps.
    race_weekend_screens::ShowCanvasGroup(m_threeTabsToggleCanvasGroup, challenges);
    race_weekend_screens::ShowCanvasGroup(m_twoTabsToggleCanvasGroup, !challenges);
    if (m_loadoutChallengeInfoList != nullptr) {
        m_loadoutChallengeInfoList->GetGameObject().SetActive(challenges);
        if (challenges) {
            // No display flags are passed, so the list differs from the race weekend screen's,
            // which tests the loadout and leaves out earlier rounds.
            m_loadoutChallengeInfoList->SetUp(*event, tier->LoadoutChallengesMap(), static_cast<int32_t>(LoadoutChallengeDisplayFlags::None));
        }
    }
    // Changing from a tier with challenges to one without, while their sub-tab is open, would
    // leave an empty tab. The field is corrected before the press below, which then switches the
    // content.
    if (!challenges && m_currentTab == Tab::LoadoutChallenge) m_currentTab = Tab::Summary;
    // Both toggles follow the shown sub-tab (the two-tab one without a notice).
    PressSubTab(m_currentTab);
    // A notification would run OnTwoTabsToggleStateChanged. With the loadout challenge tab open
    // the toggle is set to off, which that handler reads as the rewards tab, so the screen would
    // jump away from the tab just pressed.
    if (m_twoTabsToggle != nullptr) m_twoTabsToggle->SetIsOnWithoutNotify(m_currentTab == Tab::Summary);
}

void UIGameRaceWeekendDifficultyScreen::OnAssetLimitHelpButtonClicked() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr && m_selectedDifficulty >= 0 ? event->GetTierAt(m_selectedDifficulty) : nullptr;
    if (tier == nullptr) return;
    // The popup receives a snapshot: the event, the player data and the tier selected at the time
    // of the tap. Later changes of selection do not alter what it holds.
    auto limits = std::make_shared<RaceWeekendLimitationsPopupData>();
    limits->m_raceWeekendData = event;
    limits->m_playerData = weekends->CurrentRaceWeekendPlayerData();
    limits->m_limitationType = event->GetLimitationType(*tier);
    limits->m_difficultyTier = tier;
    limits->m_source = "RaceWeekendDifficultyScreenHelpButton";
    limits->m_previousScreenName = ScreenNames::RaceWeekendDifficultyScreen;
    // False is right for this screen, as LeaveWhenRegistered sends a player already entered
    // somewhere else.
    limits->m_hasAlreadyEnteredIntoEvent = false;
    limits->m_isLoadoutRestricted = IsActiveLoadoutGPRestricted(*event, *tier);
    // The delegate gets the same limitation type and tier as the popup data, so the popup's text
    // and its card test speak of the same rule.
    limits->m_cardRestrictionDelegate = CardRestrictionOf(limits->m_limitationType, tier);
    QuarnScreenManager::OpenPopup(PopupNames::GPLimitationsPopup, std::move(limits));
}

void UIGameRaceWeekendDifficultyScreen::GoBackToGameModeScreen() { QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen); }

void UIGameRaceWeekendDifficultyScreen::ClickJoin() {
    // Starts again from the stored index, because event and tiers may have changed since the
    // button was drawn. A missing manager, event or tier makes the tap do nothing.
    RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    if (weekends == nullptr || m_selectedDifficulty < 0) return;
    const std::shared_ptr<RaceWeekendData> event = weekends->CurrentRaceWeekend();
    std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? event->GetTierAt(m_selectedDifficulty) : nullptr;
    if (tier == nullptr) return;
    const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
    // Opening the challenges sub-tab sets the viewed flag through SwitchToTab, and that flag is
    // one of the inputs here.
    if (JoinRedirectsToLoadoutChallenges(*event, *tier, save != nullptr && save->m_hasViewedLoadoutChallengeInfo)) {
        // The challenges first: the sub-tab marks them seen, so the next tap joins.
        QuarnScreenManager::OpenPopup(PopupNames::LoadoutChallengeRedirectPopup);
        PressSubTab(Tab::LoadoutChallenge);
        return;
    }
    // The join popup shows the tier's fee and registers; its confirmation leads on.
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendJoinPopup, std::make_shared<RaceWeekendJoinPopupData>(std::move(tier)));
}

// --- the race weekend screen --------------------------------------------------------------------

CurrentRoundHeader CurrentRoundHeaderFor(const RaceWeekendData& event, bool hasChallenge, const RaceButtonState& button, base::DateTime now) {
    // Works out the header as plain values and touches no widget. SetupCurrentRound compares the
    // result with the one last drawn to decide whether anything needs redrawing.
    CurrentRoundHeader header;
    header.spriteState = event.GetState(now);
    // The state is cast between two separate enums, so their values must stay in step. Adding a
    // state to one of them alone would pick the wrong colour.
    header.tint = Palette::GetRoundColorItemType(static_cast<Palette::ERaceWeekendState>(header.spriteState));
    const RaceWeekendRound* round = event.GetCurrentRound(now);
    // With a challenge in the current round the sprite is chosen by round type. Without one this
    // field stays empty and the sprite is chosen by the event's state.
    if (hasChallenge && round != nullptr) header.spriteRound = round->RoundType;
    const RaceWeekendLocKey name = event.GetCurrentRoundName();
    // RaceWeekendLocKey::None leaves the key empty, which is drawn as a blank name and not looked
    // up.
    if (name != RaceWeekendLocKey::None) header.roundNameKey = LocKeyName(name);
    header.textKey = button.currentRoundText;
    // A countdown needs a round to count to as well as one of the two button cases. In other cases
    // the text stands without a time.
    header.countdownShown = round != nullptr && (button.which == RaceButtonCase::Play || button.which == RaceButtonCase::QualifiedEarly);
    return header;
}

// Attaches the taps once, when the screen wakes; each handler finds its event and player data
// again at the time of the tap, so nothing here needs an event to exist.
void UIGameRaceWeekendScreen::Awake() {
    if (m_raceButton != nullptr) m_raceButton->onClick.AddListener([this] { ClickRace(); });
    if (m_trackListButton != nullptr) m_trackListButton->onClick.AddListener([] { ShowRaceWeekendTrackListScreen(); });
    if (m_summaryTabButton != nullptr) m_summaryTabButton->onClick.AddListener([this] { Show_Main(); });
    if (m_loadoutChallengeTabButton != nullptr) m_loadoutChallengeTabButton->onClick.AddListener([this] { Show_LoadoutChallenge(); });
    if (m_prizesTabButton != nullptr) m_prizesTabButton->onClick.AddListener([this] { Show_Prizes(); });
    if (m_rounds.m_tabButton != nullptr) m_rounds.m_tabButton->onClick.AddListener([this] { Show_Rounds(); });
    if (m_prizeTemplate != nullptr) m_prizeTemplate->GetGameObject().SetActive(false);
    QuarnScreenBase::Awake();
}

// Covers the pointers that the template builder sets, inside m_rounds and m_tabButtons as well.
// The prize rows in m_prizeItems are made by the live screen and need no rewriting.
void UIGameRaceWeekendScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBase::RemapReferences(remap);
    remap(m_raceButton);
    remap(m_trackListButton);
    remap(m_summaryTabButton);
    remap(m_loadoutChallengeTabButton);
    remap(m_tabLoadoutChallengeParent);
    remap(m_loadoutChallengeInfoList);
    remap(m_prizeList);
    remap(m_currentRoundTinter);
    remap(m_currentRoundSprite);
    remap(m_currentRoundName);
    remap(m_currentRoundText);
    remap(m_currentRoundCountdownTimer);
    remap(m_retrievingLeaderboardSpinner);
    remap(m_titleGenerator);
    remap(m_qualifyingRounds);
    remap(m_raceweekendInfoPanel);
    remap(m_prizesTabButton);
    remap(m_tabPrizesParent);
    remap(m_prizesParent);
    remap(m_prizeTemplate);
    remap(m_leaderboardList);
    remap(m_retrievingPrizesSpinner);
    for (kiln::GameObject** object : {&m_rounds.m_content, &m_rounds.m_currentRoundQualifyingObject, &m_rounds.m_currentRoundOpeningObject,
                                      &m_rounds.m_currentRoundAllOutObject, &m_rounds.m_currentRoundEnded, &m_rounds.m_currentRoundTimer,
                                      &m_rounds.m_qualifiedObject,
                                      &m_rounds.m_nextRoundParent, &m_rounds.m_nextRoundOpening, &m_rounds.m_nextRoundAllOut}) {
        remap(*object);
    }
    remap(m_rounds.m_tabButton);
    remap(m_prizesTabAnimator);
    // Taken by reference, so that the pointers inside the stored entries are rewritten and not
    // those of a copy.
    for (TabButton& button : m_tabButtons) {
        remap(button.m_buttonAnimator);
        remap(button.m_canvasGroup);
    }
    for (QuarnImage** image : {&m_rounds.m_currentRoundEndedBG, &m_rounds.m_currentRoundTimerBG, &m_rounds.m_nextRoundTimerBackground}) remap(*image);
    remap(m_rounds.m_currentRoundTimerText);
    remap(m_rounds.m_nextRoundTimer);
    remap(m_rounds.m_qualifiedStatus);
    remap(m_rounds.m_nextRoundOpeningText);
    remap(m_rounds.m_nextRoundAllOutText);
    remap(m_raceButtonLabel);
    remap(m_comeBackParent);
    remap(m_comeBackText);
    remap(m_comeBackTimer);
    remap(m_mainQualifiedStatusParent);
    remap(m_mainQualifiedStatusText);
    remap(m_difficultyName);
    remap(m_tabDifficulty);
}

// Shows the tier the player has entered, not a selection as on the difficulty screen. Without such
// a tier the labels keep their text.
void UIGameRaceWeekendScreen::SetupDifficulty() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
    if (tier == nullptr) return;
    if (m_difficultyName != nullptr) m_difficultyName->SetText(Game::Localise(GrandPrixPalette::GetDifficultyNameFromDivisionKey(tier->Division)));
    if (m_tabDifficulty != nullptr) m_tabDifficulty->SetDifficultyLabel(*tier);
}

void UIGameRaceWeekendScreen::DrawRaceButton() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    if (event == nullptr) return;
    // Recorded only after the event check. If the method returns early, m_drawnButton still
    // differs from m_button and the next Refresh tries again.
    m_drawnButton = m_button;
    const RaceButtonState& b = m_button;
    if (m_raceButton != nullptr) {
        // Shown and tappable are separate: a button may be visible and yet refuse the tap, and
        // ClickRace tests the same interactable flag.
        m_raceButton->GetGameObject().SetActive(b.buttonShown);
        m_raceButton->SetInteractable(b.interactable);
    }
    if (m_raceButtonLabel != nullptr) {
        std::string label;
        // This one text takes parameters, the next race and the total, for example 3 and 5. An
        // empty key clears the label, so the text of an earlier state does not remain.
        if (b.label == "RACE_WEEKEND_PLAY_RACE") {
            label = Game::Localise(b.label, {std::to_string(b.nextRace), std::to_string(b.totalRaces)});
        } else if (!b.label.empty()) {
            label = Game::Localise(b.label);
        }
        m_raceButtonLabel->SetText(label);
    }
    if (m_comeBackParent != nullptr) m_comeBackParent->SetActive(b.comeBackPanel);
    if (m_comeBackText != nullptr) {
        m_comeBackText->GetGameObject().SetActive(b.comeBackPanel);
        if (b.comeBackPanel) m_comeBackText->SetText(Game::Localise(b.comeBackText));
    }
    if (m_comeBackTimer == nullptr) return;
    // Stays empty for the hidden case and when the date's round is missing, and an empty value
    // hides the timer below.
    std::optional<base::DateTime> until;
    switch (b.comeBackTimer) {
        case ComeBackTimer::Hidden:
            break;
        case ComeBackTimer::OpeningRoundStart:
            if (const RaceWeekendRound* opening = event->GetRound(ERaceWeekendRoundType::OpeningRound)) until = opening->StartDate;
            break;
        case ComeBackTimer::NextTimerDate:
            until = event->GetNextTimerDate();
            break;
        case ComeBackTimer::AfterQualifying3:
            // The date asked for is the start of whatever follows the third qualifying round,
            // whichever qualifying round is running now.
            until = event->GetStartOfFollowingRound(ERaceWeekendRoundType::QualifyingRound3);
            break;
    }
    // The come-back countdown only displays: the round's own countdown re-runs the checks.
    m_comeBackTimer->GetGameObject().SetActive(b.comeBackPanel && until.has_value());
    // The null callback means that nothing happens when this timer ends. Update calls Refresh on
    // each frame anyway, and a changed button state leads back to this method.
    if (b.comeBackPanel && until) m_comeBackTimer->SetTargetDate(*until, nullptr);
}

void UIGameRaceWeekendScreen::Show_Main() { ShowTab(Tab::Summary); }

void UIGameRaceWeekendScreen::Show_Rounds() {
    ShowTab(Tab::Rounds);
    // The content is filled on each visit, so countdown targets and qualified text follow the
    // server time at the moment of opening.
    SetupRounds();
}

// Fills the rounds tab from event, player and time. It also runs on showing and on state changes
// while another tab is open, and so does not touch which tab is shown.
void UIGameRaceWeekendScreen::SetupRounds() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    if (event == nullptr) return;
    const auto show = [](kiln::GameObject* object, bool shown) {
        if (object != nullptr) object->SetActive(shown);
    };
    const auto setText = [](QuarnText* label, const std::string& text) {
        if (label != nullptr) label->SetText(text);
    };
    const base::DateTime now = Game::ServerTime();
    const ERaceWeekendState state = event->GetState(now);
    const bool inOpening = player != nullptr && player->PlayerState == PlayerDataState::InOpening;
    setText(m_rounds.m_qualifiedStatus, Game::Localise(inOpening ? "RACE_WEEKEND_DID_QUALIFY" : "RACE_WEEKEND_DIDNT_QUALIFY"));
    // Both parts of the next round are switched off first, and the branches below turn on what
    // applies. Before the opening round, the all-out part stays off because of this.
    show(m_rounds.m_nextRoundOpening, false);
    show(m_rounds.m_nextRoundAllOut, false);
    // The current round's countdown, or its ended mark between rounds, the one shown on a
    // background in the stage's colour; the next round's countdown on the next stage's.
    const RaceWeekendRound* round = event->GetCurrentRound(now);
    // The ended mark and the countdown exclude each other: between rounds there is no current
    // round, and the mark takes the countdown's place.
    show(m_rounds.m_currentRoundEnded, round == nullptr);
    show(m_rounds.m_currentRoundTimer, round != nullptr);
    if (m_rounds.m_currentRoundTimerText != nullptr && round != nullptr) m_rounds.m_currentRoundTimerText->SetTargetDate(round->ClientEndDate, nullptr);
    if (const Palette* palette = WidgetServices::GamePalette()) {
        const auto colour = [palette](RoundColour stage) {
            switch (stage) {
                case RoundColour::Opening: return palette->RaceWeekendRoundOpening;
                case RoundColour::AllOut: return palette->RaceWeekendRoundAllOut;
                case RoundColour::Qualifying: break;
            }
            // The qualifying case leaves the switch by break to reach this line, so the lambda has
            // a result on each path and an unknown value gets the qualifying colour.
            return palette->RaceWeekendRoundQualifying;
        };
        // The namespace qualifier is needed: inside this class the bare name RoundsTab means the
        // screen's struct of widgets, while this one describes how the tab should look.
        const pitlune::RoundsTab look = SetupRoundsTab(state, player != nullptr ? player->PlayerState : PlayerDataState::None);
        // Only the background now visible is coloured. The other one belongs to a hidden object
        // and gets its colour when its turn comes.
        if (QuarnImage* background = round != nullptr ? m_rounds.m_currentRoundTimerBG : m_rounds.m_currentRoundEndedBG) {
            background->SetColor(colour(look.currentRoundColour));
        }
        // The next colour is optional; without one the background keeps the colour it has.
        if (m_rounds.m_nextRoundTimerBackground != nullptr && look.nextRoundColour) m_rounds.m_nextRoundTimerBackground->SetColor(colour(*look.nextRoundColour));
    }
    const auto countNextTo = [this](const RaceWeekendRound* next) {
        if (m_rounds.m_nextRoundTimer != nullptr && next != nullptr) m_rounds.m_nextRoundTimer->SetTargetDate(next->StartDate, nullptr);
    };
    // Splits the event in three by enum order: before the opening round, after it has closed, and
    // the opening round with its closing phase in the last branch.
    if (state < ERaceWeekendState::Opening) {
        show(m_rounds.m_currentRoundQualifyingObject, true);
        show(m_rounds.m_currentRoundOpeningObject, false);
        show(m_rounds.m_currentRoundAllOutObject, false);
        show(m_rounds.m_nextRoundParent, true);
        const RaceWeekendRound* opening = event->GetRound(ERaceWeekendRoundType::OpeningRound);
        show(m_rounds.m_nextRoundOpening, true);
        // The pass percentage of a qualifying round is half the bucket.
        if (opening != nullptr) setText(m_rounds.m_nextRoundOpeningText, Game::Localise("RACE_WEEKEND_QUALIFY_INFO", {std::to_string(opening->NumberOfRaces), "50"}));
        countNextTo(opening);
        show(m_rounds.m_qualifiedObject, inOpening);
    } else if (state > ERaceWeekendState::PostOpening) {
        show(m_rounds.m_currentRoundQualifyingObject, false);
        show(m_rounds.m_currentRoundOpeningObject, false);
        show(m_rounds.m_currentRoundAllOutObject, true);
        // Hiding the parent takes its countdown and both texts with it, so this branch sets none
        // of them.
        show(m_rounds.m_nextRoundParent, false);
    } else {
        show(m_rounds.m_currentRoundQualifyingObject, false);
        show(m_rounds.m_currentRoundOpeningObject, true);
        show(m_rounds.m_currentRoundAllOutObject, false);
        show(m_rounds.m_nextRoundOpening, true);
        show(m_rounds.m_nextRoundAllOut, true);
        const RaceWeekendRound* allOut = event->GetRound(ERaceWeekendRoundType::AllOutRound);
        if (allOut != nullptr) setText(m_rounds.m_nextRoundAllOutText, Game::Localise("GP_FINAL_ROUND_DESC", {std::to_string(allOut->NumberOfRaces)}));
        // Counts to the start of the all-out round; a missing round leaves both the text and the
        // timer as they were.
        countNextTo(allOut);
    }
}

void UIGameRaceWeekendScreen::Show_Prizes() {
    // The tab is switched before the prizes are looked up, so the player sees it at once even when
    // the list still has to be fetched.
    ShowTab(Tab::Prizes);
    RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
    if (event == nullptr || tier == nullptr) return;
    const bool hasPrizes = !tier->Prizes.empty();
    if (m_retrievingPrizesSpinner != nullptr) m_retrievingPrizesSpinner->SetActive(!hasPrizes);
    // Spinner and animator bool carry the same fact and are changed together, here and in
    // RefreshPrizes.
    if (m_prizesTabAnimator != nullptr) m_prizesTabAnimator->SetBool(k_prizesLoadingBool, !hasPrizes);
    if (hasPrizes) {
        RefreshPrizes();
    } else {
        // The list comes later: RaceWeekendPrizeListReceived runs RefreshPrizes, which hides the
        // spinner and builds the rows.
        weekends->RequestPrizeDefinitions(event->RaceWeekendID, tier);
    }
}

// Also runs when a prize list arrives while another tab is open. It does not switch tabs, so the
// rows are simply ready when the player opens this one.
void UIGameRaceWeekendScreen::RefreshPrizes() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
    if (event == nullptr || tier == nullptr) return;
    if (m_retrievingPrizesSpinner != nullptr) m_retrievingPrizesSpinner->SetActive(false);
    if (m_prizesTabAnimator != nullptr) m_prizesTabAnimator->SetBool(k_prizesLoadingBool, false);
    CreatePrizes(tier->Prizes, tier->DifficultyIndex);
    if (m_prizeList != nullptr) FillRoundPrizes(*m_prizeList, *tier);
}

void UIGameRaceWeekendScreen::CreatePrizes(const std::vector<std::shared_ptr<RaceWeekendPrizeDef>>& prizes, int32_t division) {
    // One row per finishing position, each showing the bracket that holds it; rows past the last
    // position hide (and every row without prizes).
    int32_t total = 0;
    // A null bracket or a negative width counts as 0. The walk further down uses the same clamp,
    // and both must agree for each shown position to find a bracket.
    for (const auto& prize : prizes) total += prize != nullptr ? std::max(prize->PrizeBracketWidth, 0) : 0;
    // The rows form a pool that grows but does not shrink. Going from ten positions to six hides
    // four rows, which are used again when a longer list comes.
    while (static_cast<int32_t>(m_prizeItems.size()) < total && m_prizeTemplate != nullptr && m_prizesParent != nullptr) {
        kiln::GameObject& made = GetEngine().Instantiate(m_prizeTemplate->GetGameObject(), m_prizesParent);
        m_prizeItems.push_back(made.GetComponent<UIRaceWeekendPrizeItem>());
    }
    // bracket and bracketEnd are carried from row to row. Positions rise with i, so the list of
    // brackets is walked once for the whole table instead of once per row.
    std::size_t bracket = 0;
    int32_t bracketEnd = 0;  // the first position after the current bracket
    for (std::size_t i = 0; i < m_prizeItems.size(); ++i) {
        UIRaceWeekendPrizeItem* row = m_prizeItems[i];
        if (row == nullptr) continue;
        const auto position = static_cast<int32_t>(i);
        const bool shown = position < total;
        row->GetGameObject().SetActive(shown);
        if (!shown) continue;
        // bracketEnd holds the widths already passed. For widths 1, 2 and 7, position 0 is in
        // bracket 0; at position 1 the test 1 >= 0 + 1 moves on to bracket 1, which also holds
        // position 2; position 3 moves on to bracket 2, which lasts to position 9.
        while (bracket < prizes.size() && (prizes[bracket] == nullptr || position >= bracketEnd + std::max(prizes[bracket]->PrizeBracketWidth, 0))) {
            if (prizes[bracket] != nullptr) bracketEnd += std::max(prizes[bracket]->PrizeBracketWidth, 0);
            ++bracket;
        }
        // A shown position lies below the sum of the widths and so has a bracket; this test guards
        // the index used in the ShowPrize call below.
        if (bracket >= prizes.size()) break;
        // One row a line from the top, in the parent's own units.
        if (auto* rect = row->GetGameObject().GetComponent<kiln::RectTransform>()) {
            // Row 0 spans 0.91 to 1.0 of the parent and row 9 spans 0.01 to 0.10, so ten rows fill
            // its height.
            const float top = 1.0f - 0.1f * static_cast<float>(i);
            rect->SetLayout({0.0f, top - 0.09f}, {1.0f, top}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        }
        row->ShowPrize(position, prizes[bracket], division);
    }
}

void UIGameRaceWeekendScreen::Show_LoadoutChallenge() { ShowTab(Tab::LoadoutChallenge); }

// Each entry decides for itself whether it is meant, so ShowTab can tell all of them the same tab.
// The content fades through its canvas group, and the animator is written only when its bool
// changes.
void UIGameRaceWeekendScreen::TabButton::OnTabSwitchedTo(Tab tab) const {
    const bool on = tab == m_tab;
    race_weekend_screens::ShowCanvasGroup(m_canvasGroup, on);
    if (m_buttonAnimator == nullptr) return;
    if (m_buttonAnimator->GetBool(std::string_view(k_onBool)) != on) m_buttonAnimator->SetBool(k_onBool, on);
}

// ShowCanvasGroup sets the alpha to exactly 1 or 0, so this reads back what the last switch did.
// ShowSummaryIfVisible depends on it.
bool UIGameRaceWeekendScreen::TabButton::IsContentVisible() const { return m_canvasGroup != nullptr && m_canvasGroup->GetAlpha() > 0.0f; }

void UIGameRaceWeekendScreen::ShowTab(Tab tab) {
    // Stored first, because ShowBoardSpinner at the end of this method reads it.
    m_tab = tab;
    for (const TabButton& button : m_tabButtons) button.OnTabSwitchedTo(tab);
    // The tab shown takes no tap; the others' buttons switch to theirs.
    const std::pair<kiln::Button*, Tab> buttons[] = {{m_summaryTabButton, Tab::Summary},
                                                     {m_prizesTabButton, Tab::Prizes},
                                                     {m_rounds.m_tabButton, Tab::Rounds},
                                                     {m_loadoutChallengeTabButton, Tab::LoadoutChallenge}};
    // Pairs each button with the tab it opens. A button left unset by the template is passed over,
    // while its tab can still be shown from code.
    for (const auto& [button, of] : buttons)
        if (button != nullptr) button->SetInteractable(of != tab);
    // The contents are switched on and off as objects in addition to the fade of their canvas
    // groups. They share one area, so at most one of the four may be active.
    if (m_tabLoadoutChallengeParent != nullptr) m_tabLoadoutChallengeParent->SetActive(tab == Tab::LoadoutChallenge);
    if (m_tabPrizesParent != nullptr) m_tabPrizesParent->SetActive(tab == Tab::Prizes);
    if (m_rounds.m_content != nullptr) m_rounds.m_content->SetActive(tab == Tab::Rounds);
    if (m_leaderboardList != nullptr) m_leaderboardList->SetActive(tab == Tab::Summary);
    ShowBoardSpinner();
}

void UIGameRaceWeekendScreen::ShowBoardSpinner() {
    // Needs both an unanswered request and the summary tab. Either can change alone, so this is
    // called after each tab switch and whenever the request flag changes.
    if (m_retrievingLeaderboardSpinner != nullptr) m_retrievingLeaderboardSpinner->SetActive(m_boardRequestOut && m_tab == Tab::Summary);
}

void UIGameRaceWeekendScreen::SetupChallengesAndPrizes() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
    // Cleared before the early return, so that without an event or tier the round header does not
    // keep using the round sprite of a past challenge.
    m_hasChallenge = false;
    if (event == nullptr || tier == nullptr) return;
    if (m_prizeList != nullptr) FillRoundPrizes(*m_prizeList, *tier);
    // The loadout challenge tab: while the tier has a challenge for the current round's stage or a
    // later one, the rounds from the current one on, with the player's loadout tested.
    const RaceWeekendRound* round = event->GetCurrentRound(Game::ServerTime());
    // Between rounds there is no current round, so the challenge tab goes away even if a later
    // round has a challenge.
    const bool hasChallenge =
        round != nullptr && tier->HasRelevantLoadoutChallenges(ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(round->RoundType));
    m_hasChallenge = hasChallenge;
    // The header depends on m_hasChallenge, so the drawn one is forgotten and the next Refresh
    // draws it again.
    m_drawnHeader.reset();
    if (m_loadoutChallengeTabButton != nullptr) m_loadoutChallengeTabButton->GetGameObject().SetActive(hasChallenge);
    if (hasChallenge && m_loadoutChallengeInfoList != nullptr) {
        // The two flags are joined into one bit set: one tests the player's loadout, the other
        // limits the list to the rounds still relevant.
        m_loadoutChallengeInfoList->SetUp(*event, tier->LoadoutChallengesMap(),
                                          static_cast<int32_t>(LoadoutChallengeDisplayFlags::ShowIfRequirementsMet) |
                                              static_cast<int32_t>(LoadoutChallengeDisplayFlags::ShowOnlyRelevantRounds));
    }
    // The button of this tab has just been hidden, so a player still on it is moved to the
    // summary.
    if (!hasChallenge && m_tab == Tab::LoadoutChallenge) ShowTab(Tab::Summary);
}

namespace {
// Set by the cards screen's back to this screen; taken by its next showing.
bool& RaceOnReturn() {
    // A function-local static belongs to no screen object, so the request survives if the screen
    // is rebuilt before it shows. It is returned by reference, which lets callers set and clear it
    // by assignment.
    static bool pending = false;
    return pending;
}
}  // namespace

// Only leaves a note. The race itself starts in Update, once the screen is open and its button
// state has been worked out.
void UIGameRaceWeekendScreen::ClickRaceOnReturn() { RaceOnReturn() = true; }

void UIGameRaceWeekendScreen::OnWillTransitionIn() {
    QuarnScreenBase::OnWillTransitionIn();
    // Update stops while a reason is set, so one left from an earlier showing would freeze the new
    // one.
    m_exitReason.reset();
    m_offeredRace.reset();
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    // The tests are collected as plain facts and judged by RaceWeekendScreenExit, which returns
    // either a text for the log or nothing when the screen may stay.
    RaceWeekendScreenFacts facts;
    facts.hasEvent = event != nullptr;
    facts.hasPlayerData = player != nullptr;
    facts.registered = player != nullptr && player->IsRegistered();
    facts.failedPreviousRounds = weekends != nullptr && weekends->HasPlayerFailedPreviousRounds();
    facts.hasTier = event != nullptr && player != nullptr && weekends->GetCurrentPlayerDifficultyTier(*event) != nullptr;
    m_exitReason = RaceWeekendScreenExit(facts);
    if (m_exitReason) {
        // A race asked for on return is dropped when the screen cannot stay; otherwise a much
        // later showing would start it unexpectedly.
        RaceOnReturn() = false;
        QZLogUtil::Log(race_weekend_screens::kRaceWeekendScreensSection, *m_exitReason);
        QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
        // Leaves before the subscriptions below, so a screen on its way out does not answer events
        // of this showing.
        return;
    }
    // The gate decides in RefreshLeaderboard whether a board request may go out, and it has to
    // know when this showing began before the first Update asks it.
    m_gate.OnShow(Game::ServerTime());
    // While the screen shows: a round result the server reported opens its results screen; the
    // event's changes and closed popups set the challenges and prizes up again.
    SubscribeToEvent(EventRouter::Handler0([this] { RewardWaiting(); }), QZEventCode::RaceWeekendRewardWaiting);
    SubscribeToEvent(EventRouter::Handler0([this] { SetupChallengesAndPrizes(); }), QZEventCode::RaceWeekendStateChanged);
    SubscribeToEvent(EventRouter::Handler0([this] { SetupChallengesAndPrizes(); }), QuarnUIEventCode::OnPopupClosed);
    SubscribeToEvent(EventRouter::Handler0([this] { RefreshPrizes(); }), QZEventCode::RaceWeekendPrizeListReceived);
    SubscribeToEvent(EventRouter::Handler0([this] { SetupRounds(); }), QZEventCode::RaceWeekendStateChanged);
    SubscribeToEvent(EventRouter::Handler0([this] { SetupDifficulty(); }), QZEventCode::RaceWeekendStateChanged);
    // Last on each change (after the set-ups above): the summary shown again while it is visible,
    // so a player who came in on the rounds tab stays there through the board's answers.
    SubscribeToEvent(EventRouter::Handler0([this] { ShowSummaryIfVisible(); }), QZEventCode::RaceWeekendStateChanged);
    // A player who has raced every race of the current round comes in on the rounds tab (what
    // comes next and when); otherwise on the summary with the board.
    ShowTab(weekends->HasCompletedAllRaces() ? Tab::Rounds : Tab::Summary);
    // These set-ups fill tabs that may not be visible yet. SetupChallengesAndPrizes must come
    // before Refresh, as the round header drawn there uses m_hasChallenge.
    SetupRounds();
    SetupChallengesAndPrizes();
    SetupDifficulty();
    // Each showing draws the race button, the banner and the round header afresh; the board's
    // spinner shows until its request answers (the first goes at the next frame).
    m_drawnButton.reset();
    // An empty optional is unequal to any value, so resetting these three makes the comparisons in
    // Refresh and SetupCurrentRound fail and forces one full drawing.
    m_drawnQualifiedWaiting.reset();
    m_drawnHeader.reset();
    ShowBoardSpinner();
    Refresh();
}

void UIGameRaceWeekendScreen::RewardWaiting() {
    RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    // The reward event may arrive while this screen is not open; the results are then left with
    // the manager, not taken from here.
    if (weekends == nullptr || !IsOpen()) return;
    std::shared_ptr<const RaceWeekendResultsToShow> results = weekends->GetFirstResultsToShow();
    if (results == nullptr) return;
    // Popups are closed before the results screen is asked for, so that none of them covers it.
    if (QuarnScreenManager* screens = Game::ScreenManager()) screens->CloseAllPopups();
    weekends->ShowRaceWeekendResults(std::move(results));
}

// Runs each frame. Both calls are built for that: the board request is held back by m_gate, and
// Refresh redraws the button, banner and header only on a change.
void UIGameRaceWeekendScreen::Update() {
    if (m_exitReason || !IsOpen()) return;
    RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    if (weekends == nullptr) return;
    RefreshLeaderboard();
    Refresh();
    if (RaceOnReturn()) {
        // Cleared before the click, so the request is used once even if the click leads nowhere.
        // The click follows Refresh because ClickRace relies on the m_button worked out there.
        RaceOnReturn() = false;
        ClickRace();
    }
}

void UIGameRaceWeekendScreen::RefreshLeaderboard() {
    RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    if (weekends == nullptr) return;
    const std::shared_ptr<RaceWeekendData>& event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData>& player = weekends->CurrentRaceWeekendPlayerData();
    // Empty when there is no player data or the player has no bucket yet, and then there is no
    // board to ask for.
    const std::optional<std::string> bucket = player != nullptr ? player->GetCurrentBucketID() : std::nullopt;
    // The dereferences of event and bucket further down depend on TryRequest refusing when its
    // second argument is false.
    if (!m_gate.TryRequest(Game::ServerTime(), event != nullptr && bucket.has_value())) return;
    ++m_boardRequests;
    // The spinner shows while the request is out; its reply or failure (which may come at
    // once, when the request cannot be sent) hides it and redraws the rows.
    m_boardRequestOut = true;
    // Flag and spinner are set before the request goes out. A reply delivered inside the call
    // clears the flag, and setting it afterwards would leave the spinner turning with nothing to
    // wait for.
    ShowBoardSpinner();
    // The answer may come after the screen is gone (the scene rebuilt): it then touches nothing.
    weekends->RequestLeaderboardByBucket(event->RaceWeekendID, *bucket, false, [this, alive = std::weak_ptr<bool>(m_alive)](bool) {
        // The lambda holds both a raw this and a weak pointer to a marker the screen owns. Once
        // the marker has expired this is no longer valid, so the test must stay ahead of any
        // member access.
        if (alive.expired()) return;
        m_boardRequestOut = false;
        ShowBoardSpinner();
        // The result flag of the reply is ignored. After a failure the rows are rebuilt from
        // whatever board the manager has, which may be none.
        MakeRows();
    });
}

void UIGameRaceWeekendScreen::ShowSummaryIfVisible() {
    if (m_exitReason || !IsOpen()) return;
    const auto summary = std::find_if(m_tabButtons.begin(), m_tabButtons.end(), [](const TabButton& button) { return button.m_tab == Tab::Summary; });
    // Visibility is read from the tab's canvas group. If the summary was never built or another
    // tab is open, the state change does not pull the player over to it.
    if (summary == m_tabButtons.end() || !summary->IsContentVisible()) return;
    ShowTab(Tab::Summary);
    // Asks for the board at once on a state change and not at the next frame, still subject to the
    // gate.
    RefreshLeaderboard();
}

void UIGameRaceWeekendScreen::Refresh() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    if (weekends == nullptr) return;
    const std::shared_ptr<RaceWeekendData>& event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData>& player = weekends->CurrentRaceWeekendPlayerData();
    if (event == nullptr || player == nullptr) return;
    const base::DateTime now = Game::ServerTime();
    const RaceWeekendRound* round = event->GetCurrentRound(now);
    // The number of stored race results serves as the count of races already run in the round. The
    // button state is worked out on each call, since it also depends on the round found for the
    // present time.
    m_button = UpdateRaceButton(round, player->GetLastEnteredRound(), player->PlayerState, static_cast<int32_t>(player->RaceProgress.size()));
    // An empty m_drawnButton counts as different, so the first call after a showing draws.
    if (m_drawnButton != m_button) DrawRaceButton();
    // A player through the qualifying rounds early waits for the opening round under a banner.
    const bool qualifiedWaiting = QualifiedWaiting(player->PlayerState, event->GetState(now));
    // Same pattern as the button: compare, remember, then write. Without it the text would be
    // localised again on each frame.
    if (m_drawnQualifiedWaiting != qualifiedWaiting) {
        m_drawnQualifiedWaiting = qualifiedWaiting;
        if (m_mainQualifiedStatusParent != nullptr) m_mainQualifiedStatusParent->SetActive(qualifiedWaiting);
        if (m_mainQualifiedStatusText != nullptr) {
            m_mainQualifiedStatusText->SetText(Game::Localise(qualifiedWaiting ? "RACE_WEEKEND_DID_QUALIFY" : "RACE_WEEKEND_DIDNT_QUALIFY"));
        }
    }
    if (m_titleGenerator != nullptr) m_titleGenerator->SetupTitle(event.get());
    if (m_raceweekendInfoPanel != nullptr) m_raceweekendInfoPanel->SetupText(event.get());
    if (m_qualifyingRounds != nullptr) m_qualifyingRounds->Show(event->GetState(now));
    // Comes after m_button has been updated, because the header takes its text and its countdown
    // rule from it.
    SetupCurrentRound(*event, round, now);
    // Builds the board from what the manager already holds, without waiting for a reply. As long
    // as no row results, it is tried again on each call.
    if (m_rows.empty()) MakeRows();
}

void UIGameRaceWeekendScreen::SetupCurrentRound(const RaceWeekendData& event, const RaceWeekendRound* round, base::DateTime now) {
    CurrentRoundHeader header = CurrentRoundHeaderFor(event, m_hasChallenge, m_button, now);
    const std::optional<base::DateTime> roundEnd = round != nullptr ? std::optional(round->ClientEndDate) : std::nullopt;
    // The end date is compared beside the header, so that a round whose end moves gets a new
    // countdown even when sprite, name and text stay the same.
    if (m_drawnHeader == header && m_drawnHeaderRoundEnd == roundEnd) return;
    if (m_currentRoundTinter != nullptr) m_currentRoundTinter->SetItemType(header.tint);
    if (const Palette* palette = WidgetServices::GamePalette(); palette != nullptr && m_currentRoundSprite != nullptr) {
        // GetRoundSprite has one overload for round types and one for states; the cast decides
        // which is used, and the palette's enums must match the event's values.
        m_currentRoundSprite->SetSprite(header.spriteRound ? palette->GetRoundSprite(static_cast<Palette::ERaceWeekendRoundType>(*header.spriteRound))
                                                           : palette->GetRoundSprite(static_cast<Palette::ERaceWeekendState>(header.spriteState)));
    }
    if (m_currentRoundName != nullptr) m_currentRoundName->SetText(header.roundNameKey.empty() ? std::string() : Game::Localise(header.roundNameKey));
    // The round text's label carries the countdown while it runs (the text with the time left);
    // else the text alone, the countdown stopped and its zero callback removed.
    if (m_currentRoundCountdownTimer != nullptr) {
        if (header.countdownShown && roundEnd) {
            m_currentRoundCountdownTimer->SetLocalisationKey(header.textKey);
            // The target is set below with a callback only while the round's end lies ahead.
            // m_drawnHeader is stored at the very end of this method, so a Refresh called from
            // within the timer set-up would find the old header and draw again.
            m_currentRoundCountdownTimer->SetEnabled(true);
            // The round's end re-runs the screen's checks, so the screen follows the event's states.
            m_currentRoundCountdownTimer->SetTargetDate(*roundEnd, *roundEnd > now ? std::function<void()>([this] { Refresh(); }) : nullptr);
        } else {
            m_currentRoundCountdownTimer->UnregisterTimerHitZeroCallback();
            m_currentRoundCountdownTimer->SetEnabled(false);
        }
    }
    // In the template this label and the countdown are on the same object. Writing the plain text
    // while the countdown runs would overwrite the text with the time left.
    if (m_currentRoundText != nullptr && !(header.countdownShown && roundEnd && m_currentRoundCountdownTimer != nullptr)) {
        m_currentRoundText->SetText(Game::Localise(header.textKey));
    }
    // Moved from last, after the lines above have read its keys.
    m_drawnHeader = std::move(header);
    m_drawnHeaderRoundEnd = roundEnd;
}

void UIGameRaceWeekendScreen::MakeRows() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    if (weekends == nullptr) return;
    const std::shared_ptr<RaceWeekendData>& event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData>& player = weekends->CurrentRaceWeekendPlayerData();
    const std::optional<std::string> bucket = player != nullptr ? player->GetCurrentBucketID() : std::nullopt;
    const std::vector<RaceWeekendLeaderboardEntry>* board = bucket ? weekends->GetLeaderboard(*bucket) : nullptr;
    // Emptied before the checks, so a missing board leaves no old rows behind, and Refresh sees
    // the empty list and tries again.
    m_rows.clear();
    if (event == nullptr || board == nullptr) {
        // A count of 0 goes through the same fill call as a real board, so the row objects in the
        // list follow m_rows.
        FillRaceWeekendPlayerRows(m_leaderboardList, m_rowItems, 0, false);
        return;
    }
    // Every round before the all-out one has its pass line at the promotion threshold.
    const bool passLine = event->GetState(Game::ServerTime()) < ERaceWeekendState::AllOut;
    const int32_t entries = static_cast<int32_t>(board->size());
    const int32_t threshold = RaceWeekendManager::CalculatePromotionThreshold(*board);
    // The pass line takes a row of its own, so the row count can differ from the number of
    // entries.
    const int32_t count = BoardRowCount(entries, passLine, threshold);
    // The board's row objects: each fills itself from the player's bucket at the threshold.
    UIRaceWeekendPlayerScrollerItem::CurrentPromotionThreshold = threshold;
    // The rows read the static threshold assigned above while they fill themselves, so that
    // assignment has to come first.
    FillRaceWeekendPlayerRows(m_leaderboardList, m_rowItems, count, false);
    // The board opens on the player's row.
    const auto own = std::find_if(board->begin(), board->end(), [](const RaceWeekendLeaderboardEntry& e) { return e.IsPlayer; });
    // -1 stands for a player who is not on this board, and RaceWeekendBoardRowOfEntry has to
    // accept it.
    const int32_t playerEntry = own != board->end() ? static_cast<int32_t>(own - board->begin()) : -1;
    // Entry and row numbers part ways at the pass line: an entry after it sits one row further
    // down than its index says.
    m_snappedRow = RaceWeekendBoardRowOfEntry(playerEntry, entries, passLine, threshold);
    SnapRaceWeekendPlayerRows(m_leaderboardList, count, m_snappedRow);
    // Keeps a plain record of each row beside the row objects. OpenScoreboardPopup uses it to get
    // from a tapped row back to its entry.
    for (int32_t r = 0; r < count; ++r) {
        const BoardRowSlot slot = ResolveBoardRow(r, entries, passLine, threshold);
        if (!slot.valid) continue;
        RaceWeekendBoardRowShown row;
        row.passLine = slot.passLine;
        row.entryIndex = slot.entryIndex;
        if (slot.passLine) {
            row.texts = PassLineRowTexts();
        } else {
            // The slot's entry index already leaves the pass line out, so it can be used on the
            // board directly.
            const RaceWeekendLeaderboardEntry& entry = (*board)[static_cast<size_t>(slot.entryIndex)];
            row.texts = EntryRowTexts(entry, entry.DisplayName);
            row.isPlayer = entry.IsPlayer;
        }
        m_rows.push_back(std::move(row));
    }
}

void UIGameRaceWeekendScreen::OpenScoreboardPopup(size_t row) {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    if (weekends == nullptr) return;
    const std::shared_ptr<RaceWeekendData>& event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData>& player = weekends->CurrentRaceWeekendPlayerData();
    const std::optional<std::string> bucket = player != nullptr ? player->GetCurrentBucketID() : std::nullopt;
    const std::vector<RaceWeekendLeaderboardEntry>* board = bucket ? weekends->GetLeaderboard(*bucket) : nullptr;
    const RaceWeekendBoardRowShown* shown = row < m_rows.size() ? &m_rows[row] : nullptr;
    // The board may have been replaced since the rows were made, so the remembered entry index is
    // checked against its present size. The pass line's row has no entry and cannot be opened.
    if (event == nullptr || player == nullptr || board == nullptr || shown == nullptr || shown->passLine || shown->entryIndex < 0 ||
        static_cast<size_t>(shown->entryIndex) >= board->size()) {
        QZLogUtil::LogError(race_weekend_screens::kRaceWeekendScreensSection, "unable to open leaderboard entry as was null");
        return;
    }
    // Chooses the scoreboard's opening tab: the running round if there is one, else the last round
    // the player entered, else the first qualifying round. Between rounds, a last entered index of
    // 3 gives the type of Rounds()[3].
    ERaceWeekendRoundType roundType = ERaceWeekendRoundType::QualifyingRound1;
    if (const RaceWeekendRound* round = event->GetCurrentRound(Game::ServerTime())) {
        roundType = round->RoundType;
    } else if (const int32_t last = player->GetLastEnteredRound(); last >= 0 && static_cast<size_t>(last) < event->Rounds().size()) {
        roundType = event->Rounds()[static_cast<size_t>(last)].RoundType;
    }
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendScoreboardPopup,
                                  std::make_shared<RaceWeekendScoreboardPopupData>((*board)[static_cast<size_t>(shown->entryIndex)], roundType));
}

void UIGameRaceWeekendScreen::ClickRace() {
    const RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    // The same flag that greys out the button is tested here, because a click can also come from
    // ClickRaceOnReturn without a tap.
    if (weekends == nullptr || !m_button.interactable) return;
    const std::shared_ptr<RaceWeekendData>& event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData>& player = weekends->CurrentRaceWeekendPlayerData();
    const RaceWeekendRound* round = event != nullptr ? event->GetCurrentRound(Game::ServerTime()) : nullptr;
    if (round == nullptr || player == nullptr) return;
    // A race that awards a crate asks first when every crate slot is taken; the entry-fee popup
    // then opens only through that notice's confirmation.
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = weekends->GetCurrentPlayerDifficultyTier(*event);
    const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
    // Only the tier's crate for the stage of the current round matters. A tier that gives a crate
    // in another round does not raise the notice.
    const bool crateForRound = tier != nullptr && tier->HasRaceWeekendCrateForRound(ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(round->RoundType));
    Game* game = Game::Instance();
    // All four conditions must hold for the notice. If the crate manager or the notices are
    // missing, the entry-fee popup opens directly, so the player can still race.
    if (crateForRound && crates != nullptr && crates->SlotsFree() < 1 && game != nullptr && game->Notices() != nullptr) {
        ++m_crateSlotsFullNotices;
        game->Notices()->ShowCrateSlotsFullPopup([this] { ShowEntryFeePopup(); });
        return;
    }
    ShowEntryFeePopup();
}

// Looks up and checks everything again instead of taking it from ClickRace, since the player may
// take a while to confirm the crate notice and the round can end meanwhile.
void UIGameRaceWeekendScreen::ShowEntryFeePopup() {
    RaceWeekendManager* weekends = race_weekend_screens::Weekends();
    if (weekends == nullptr || weekends->HasCompletedAllRaces()) return;
    const std::shared_ptr<RaceWeekendData>& event = weekends->CurrentRaceWeekend();
    const std::shared_ptr<RaceWeekendPlayerData>& player = weekends->CurrentRaceWeekendPlayerData();
    const RaceWeekendRound* round = event != nullptr ? event->GetCurrentRound(Game::ServerTime()) : nullptr;
    const std::shared_ptr<RaceWeekendDifficultyTier> tier = event != nullptr ? weekends->GetCurrentPlayerDifficultyTier(*event) : nullptr;
    if (round == nullptr || player == nullptr || tier == nullptr) return;
    // The index follows from the round and the number of races already run. No value means there
    // is no race left to offer, and no popup opens.
    m_offeredRace = EntryFeeRaceIndex(*round, player->RaceProgress.size());
    if (!m_offeredRace) return;
    // Sent after the last check, so it is recorded only when the popup is about to open.
    weekends->FirePreRaceScreenClickAnalytics();
    QuarnScreenManager::OpenPopup(PopupNames::RaceWeekendEntryFeePopup,
                                  std::make_shared<RaceWeekendEntryFeePopupData>(event, player, tier, event->GetLimitationType(*tier)));
}

// --- the templates ------------------------------------------------------------------------------

namespace race_weekend_screens {

// A look with one bool on a controller of one idle state, on a zero-size child of the canvas.
QuarnAnimatedUI& LookWithBool(kiln::GameObject& canvas, const char* name, const char* parameter) {
    kiln::GameObject& object = template_boxes::Box(canvas, name, {0.0f, 0.0f, 0.0f, 0.0f});
    // The controller is there to keep one bool that the screens set and read back; its single idle
    // state changes nothing visible.
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    controller->AddParameter(parameter, kiln::AnimatorControllerParameterType::Bool);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    // The animator and its parameter are in place before the QuarnAnimatedUI joins the same
    // object.
    object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    return object.AddComponent<QuarnAnimatedUI>();
}

constexpr kiln::Color kRaceWeekendScreensTabButton{0.20f, 0.55f, 0.90f, 1.0f};
// This colour also serves the spinners and the selected marker, and the tab colours are shared in
// the same way. Changing one constant therefore alters more than its name suggests.
constexpr kiln::Color kRaceWeekendScreensHelpButton{0.90f, 0.80f, 0.20f, 1.0f};
constexpr kiln::Color kRaceWeekendScreensDifficultyTab{0.35f, 0.25f, 0.60f, 1.0f};
constexpr kiln::Color kRaceWeekendScreensAllowed{0.15f, 0.65f, 0.25f, 1.0f};
constexpr kiln::Color kRaceWeekendScreensNotAllowed{0.85f, 0.20f, 0.15f, 1.0f};

// Finds the canvas as the parent of a button that the button template has already placed. The
// button must have a parent; a null button gives null.
kiln::GameObject* CanvasOf(kiln::Button* button) {
    return button != nullptr ? &button->GetGameObject().GetTransform().GetParent()->GetGameObject() : nullptr;
}

}  // namespace race_weekend_screens

// Registers a builder function for each of the two screens. The builders only create parts and
// store pointers to them, while taps are wired in each screen's Awake and the content comes when
// it is shown.
void UseRaceWeekendScreens() {
    ScreenTemplates::UseScreen(ScreenNames::RaceWeekendDifficultyScreen, [](kiln::GameObject& root) {
        // Creates the screen component with its canvas and join button, and stores the button in
        // m_entryButton. The following lines need that button to find the canvas, so nothing else
        // can come first.
        BuildButtonScreenTemplate<UIGameRaceWeekendDifficultyScreen>(root, ScreenNames::RaceWeekendDifficultyScreen, "JoinButton",
                                                                     &UIGameRaceWeekendDifficultyScreen::m_entryButton);
        auto* screen = root.GetComponent<UIGameRaceWeekendDifficultyScreen>();
        kiln::GameObject* canvas = screen != nullptr ? race_weekend_screens::CanvasOf(screen->m_entryButton) : nullptr;
        if (screen == nullptr || canvas == nullptr) return;
        screen->m_assetLimitHelpButton = &template_boxes::ButtonPanel(*canvas, "AssetLimitHelpButton", {0.75f, 0.1f, 0.15f, 0.1f},
                                                                      race_weekend_screens::kRaceWeekendScreensHelpButton);
        screen->m_backButton = &template_boxes::ButtonPanel(*canvas, "BackButton", {0.0f, 0.935f, 0.045f, 0.06f},
                                                            race_weekend_screens::kRaceWeekendScreensTabButton);
        // The sub-tabs' toggles between the action area and the tier tabs, in one place: the two-tab
        // toggle (on: the summary) over the first two buttons' places, the three-tab toggle's
        // buttons above it; the one not in use is faded out and lets taps through.
        constexpr kiln::Rect subTabsArea{0.0f, 0.9f, 1.0f, 0.06f};
        {
            kiln::GameObject& two = template_boxes::Box(*canvas, "TwoTabsToggle", subTabsArea);
            screen->m_twoTabsToggleCanvasGroup = &two.AddComponent<kiln::CanvasGroup>();
            // The three buttons below start at 0.05, 0.36 and 0.67 and are 0.28 wide, so the
            // second ends at 0.64. This panel runs from 0.05 to the same 0.64.
            kiln::GameObject& toggle = template_boxes::Panel(two, "Toggle", {0.05f, 0.0f, 0.59f, 1.0f}, race_weekend_screens::kRaceWeekendScreensTabButton);
            screen->m_twoTabsToggle = &toggle.AddComponent<QuarnToggle>();
            screen->m_twoTabsToggle->m_allowSwitchOff = true;  // a switch between its two tabs
            // Starts on the summary, in line with the tab each showing opens on, and without a
            // notice because no content exists yet.
            screen->m_twoTabsToggle->SetIsOnWithoutNotify(true);
            race_weekend_screens::ShowCanvasGroup(screen->m_twoTabsToggleCanvasGroup, false);
            kiln::GameObject& three = template_boxes::Box(*canvas, "ThreeTabsToggle", subTabsArea);
            // The toggle itself joins the group's object on the screen's wake (it cannot be copied
            // from a template).
            screen->m_threeTabsToggleCanvasGroup = &three.AddComponent<kiln::CanvasGroup>();
            const char* tabNames[] = {"SummaryTabButton", "RewardsTabButton", "LoadoutChallengeTabButton"};
            for (int i = 0; i < 3; ++i) {
                // The order of these names is the order of the Tab enum, which Awake relies on
                // when it turns a button's index into a tab.
                screen->m_tabButtons.push_back(&template_boxes::ButtonPanel(three, tabNames[i], {0.05f + 0.31f * static_cast<float>(i), 0.0f, 0.28f, 1.0f},
                                                                            race_weekend_screens::kRaceWeekendScreensTabButton));
            }
        }
        // The tiers' tabs along the top edge, in a three-tab and a four-tab layout in one place.
        const auto layout = [canvas](const char* name, int count, std::vector<RaceWeekendDifficultyTab*>& tabs) {
            kiln::GameObject& row = template_boxes::Box(*canvas, name, {0.05f, 0.965f, 0.9f, 0.03f});
            kiln::CanvasGroup& group = row.AddComponent<kiln::CanvasGroup>();
            // The row is cut into equal slots and each button takes 92 percent of its slot. With
            // four tabs a slot is 0.25 wide and the button 0.23.
            const float width = 1.0f / static_cast<float>(count);
            for (int i = 0; i < count; ++i) {
                kiln::Button& button = template_boxes::ButtonPanel(row, "DifficultyTab" + std::to_string(i + 1),
                                                                   {width * static_cast<float>(i), 0.0f, width * 0.92f, 1.0f},
                                                                   race_weekend_screens::kRaceWeekendScreensDifficultyTab);
                auto& tab = button.GetGameObject().AddComponent<RaceWeekendDifficultyTab>();
                tab.m_tabButton = &button;
                tab.m_difficultyLabel = &template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Label", {0.2f, 0.0f, 0.8f, 1.0f});
                tab.m_difficultyIcon = &template_boxes::Box(button.GetGameObject(), "DifficultyIcon", {0.02f, 0.1f, 0.16f, 0.8f}).AddComponent<QuarnImage>();
                // The icon lies over the button, so it must not catch the tap meant for it.
                tab.m_difficultyIcon->SetRaycastTarget(false);
                tab.m_selectedMarker = &template_boxes::Panel(button.GetGameObject(), "Selected", {0.0f, 0.0f, 1.0f, 0.15f},
                                                              race_weekend_screens::kRaceWeekendScreensHelpButton);
                tab.m_selectedMarker->SetActive(false);
                tab.m_animator = &race_weekend_screens::LookWithBool(button.GetGameObject(), "Look", RaceWeekendDifficultyTab::k_onBool);
                // Tabs start hidden; SetupDifficultyTabs switches on those that stand for a tier.
                button.GetGameObject().SetActive(false);
                // Added from left to right, so the position in the list is the tier index.
                tabs.push_back(&tab);
            }
            race_weekend_screens::ShowCanvasGroup(&group, false);
            // The group belongs to the row object, so its address stays valid after this lambda
            // returns.
            return &group;
        };
        // Both rows are built in the same rectangle and start faded. SetupDifficultyTabs then
        // brings in the one that fits the number of tiers.
        screen->m_threeTabLayoutCanvasGroup = layout("ThreeTabLayout", 3, screen->m_threeTabLayoutTabs);
        screen->m_fourTabLayoutCanvasGroup = layout("FourTabLayout", 4, screen->m_fourTabLayoutTabs);
        // The action area's other buttons in the join button's place, and the locked info beside.
        screen->m_startsInButton = &template_boxes::Panel(*canvas, "StartsInButton", {0.3f, 0.1f, 0.4f, 0.1f}, race_weekend_screens::kRaceWeekendScreensTabButton);
        screen->m_startTimer = &template_boxes::CountdownLabel(*screen->m_startsInButton, "StartTimer", {0.0f, 0.0f, 1.0f, 1.0f});
        // The countdown, the locked panel and the join button share one rectangle. The two built
        // here start hidden, and ShowDifficulty shows one of the three.
        screen->m_startsInButton->SetActive(false);
        screen->m_lockedButton = &template_boxes::Panel(*canvas, "LockedButton", {0.3f, 0.1f, 0.4f, 0.1f}, race_weekend_screens::kRaceWeekendScreensDifficultyTab);
        screen->m_lockedButton->SetActive(false);
        screen->m_lockedInfo = &template_boxes::Box(*canvas, "LockedInfo", {0.05f, 0.1f, 0.23f, 0.1f});
        screen->m_lockedText = &template_boxes::LiteralWhiteLabel(*screen->m_lockedInfo, "LockedText", {0.0f, 0.0f, 1.0f, 1.0f});
        screen->m_lockedIcon = &template_boxes::Box(*screen->m_lockedInfo, "LockedIcon", {0.0f, 0.6f, 1.0f, 0.4f}).AddComponent<QuarnImage>();
        screen->m_lockedInfo->SetActive(false);
        // The entry info in the locked info's place: the tier's entry fee.
        screen->m_entryInfo = &template_boxes::Box(*canvas, "EntryInfo", {0.05f, 0.1f, 0.23f, 0.1f});
        screen->m_entryInfo->SetActive(false);
        // The recommended team score right above the join button.
        {
            UIGameRaceWeekendDifficultyScreen::TeamScoreBanner& banner = screen->m_teamScoreBanner;
            banner.m_root = &template_boxes::Panel(*canvas, "TeamScoreBanner", {0.3f, 0.2f, 0.4f, 0.02f}, race_weekend_screens::kRaceWeekendScreensAllowed);
            // The panel's own image is kept as the background, so SetTeamScore can recolour it.
            banner.m_background = banner.m_root->GetComponent<QuarnImage>();
            banner.m_messageLabel = &template_boxes::LiteralWhiteLabel(*banner.m_root, "Message", {0.0f, 0.0f, 1.0f, 1.0f});
            banner.m_messageKey = "GP_RECOMMENDED_TEAM_SCORE";
            banner.m_allowedToParticipateColor = race_weekend_screens::kRaceWeekendScreensAllowed;
            banner.m_notAllowedToParticipateColor = race_weekend_screens::kRaceWeekendScreensNotAllowed;
            banner.m_root->SetActive(false);
        }
        screen->m_titleGenerator = &BuildRaceWeekendTitleGenerator(*canvas, {0.05f, 0.935f, 0.9f, 0.025f});
        screen->m_raceweekendInfoPanel = &BuildRaceWeekendRaceInfo(*canvas, {0.05f, 0.01f, 0.9f, 0.08f});
        constexpr kiln::Rect tabArea{0.0f, 0.22f, 1.0f, 0.66f};
        screen->m_summaryTab = &template_boxes::Box(*canvas, "SummaryTab", tabArea);
        screen->m_summaryPrizeList = &BuildRaceWeekendRoundPrizeList(*screen->m_summaryTab, {0.05f, 0.0f, 0.9f, 0.18f});
        // The tier's series limit and the event's legendary-driver rule at the summary's top.
        {
            UIGameRaceWeekendDifficultyScreen::AssetLimitSeriesRow& row = screen->m_assetLimitSeriesRow;
            row.m_root = &template_boxes::Box(*screen->m_summaryTab, "AssetLimitSeriesRow", {0.05f, 0.9f, 0.9f, 0.06f});
            row.m_label.m_label = &template_boxes::LiteralWhiteLabel(*row.m_root, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
            // Both keys receive the lowest and the highest series as parameters, in that order.
            row.m_label.m_availableLocKey = "GP_SERIES_LIMIT_AVAILABLE";
            row.m_label.m_notAvailableLocKey = "GP_SERIES_LIMIT_NOT_AVAILABLE";
            row.m_label.m_availableColor = race_weekend_screens::kRaceWeekendScreensAllowed;
            row.m_label.m_notAvailableColor = race_weekend_screens::kRaceWeekendScreensNotAllowed;
            row.m_root->SetActive(false);
            UIGameRaceWeekendDifficultyScreen::LegendaryDriverLimitationLabel& legendary = screen->m_legendaryDriverLimitationLabel;
            legendary.m_root = &template_boxes::Box(*screen->m_summaryTab, "LegendaryDriverLimitation", {0.05f, 0.83f, 0.9f, 0.06f});
            legendary.m_label = &template_boxes::LiteralWhiteLabel(*legendary.m_root, "Label", {0.0f, 0.0f, 1.0f, 1.0f});
            legendary.m_availableLocKey = "GP_LEGENDARY_DRIVERS_ALLOWED";
            legendary.m_notAvailableLocKey = "ASSET_LIMITATION_NO_LEGENDARY_DRIVERS";
            legendary.m_notAvailableRestrictedLocKey = "GP_LEGENDARY_DRIVERS_NOT_ALLOWED_EQUIPPED";
            legendary.m_restrictedColor = race_weekend_screens::kRaceWeekendScreensNotAllowed;
            // White is used for the plain statement of the rule; the restricted colour is kept for
            // an equipped driver that the event does not take.
            legendary.m_unrestrictedColor = kiln::Color::White();
            legendary.m_root->SetActive(false);
        }
        // The fees and winnings, then the crates' contents, down the summary's middle; the prize
        // series beside the rewards' round prizes.
        {
            // Line i starts 0.08 lower than the one before it: 0.70, 0.62 and 0.54 for the three
            // labels.
            const auto row = [](int i) { return kiln::Rect{0.05f, 0.7f - 0.08f * static_cast<float>(i), 0.9f, 0.06f}; };
            screen->m_feePerRace = &template_boxes::RichWhiteLabel(*screen->m_summaryTab, "FeePerRace", row(0));
            screen->m_winningPerRace = &template_boxes::LiteralWhiteLabel(*screen->m_summaryTab, "WinningPerRace", row(1));
            screen->m_crateContentMessage = &template_boxes::LiteralWhiteLabel(*screen->m_summaryTab, "CrateContentMessage", row(2));
            // The entry fee sits in the entry info beside the action button, so it disappears
            // together with that box when the tier is locked.
            screen->m_entryFee = &template_boxes::RichWhiteLabel(*screen->m_entryInfo, "EntryFee", {0.0f, 0.0f, 1.0f, 1.0f});
        }
        screen->m_prizesTab = &template_boxes::Box(*canvas, "PrizesTab", tabArea);
        screen->m_topPrize = &BuildRaceWeekendPrizeItem(*screen->m_prizesTab, {0.05f, 0.86f, 0.9f, 0.1f});
        screen->m_rewardsPrizeList = &BuildRaceWeekendRoundPrizeList(*screen->m_prizesTab, {0.05f, 0.70f, 0.9f, 0.12f});
        screen->m_infoAssetPrizesSeriesLabel = &template_boxes::LiteralWhiteLabel(*screen->m_prizesTab, "PrizesSeries", {0.05f, 0.82f, 0.9f, 0.035f});
        screen->m_prizesParent = &template_boxes::Box(*screen->m_prizesTab, "Prizes", {0.05f, 0.0f, 0.9f, 0.68f});
        // The template row stands beside m_prizesParent and not under it, so the parent holds
        // nothing but the copies made for brackets.
        screen->m_prizeTemplate = &BuildRaceWeekendPrizeItem(*screen->m_prizesTab, {0.05f, 0.0f, 0.9f, 0.08f});
        screen->m_prizeTemplate->GetGameObject().SetActive(false);
        screen->m_retrievingPrizesSpinner =
            &template_boxes::Panel(*screen->m_prizesTab, "RetrievingPrizesSpinner", {0.45f, 0.3f, 0.1f, 0.1f}, race_weekend_screens::kRaceWeekendScreensHelpButton);
        screen->m_retrievingPrizesSpinner->SetActive(false);
        // Of the three tab contents the summary alone starts active; SwitchToTab changes this on
        // the first press.
        screen->m_prizesTab->SetActive(false);
        screen->m_loadoutChallengeTab = &template_boxes::Box(*canvas, "LoadoutChallengeTab", tabArea);
        screen->m_loadoutChallengeInfoList = &BuildLoadoutChallengeInfoList(*screen->m_loadoutChallengeTab, {0.05f, 0.21f, 0.9f, 0.79f});
        screen->m_loadoutChallengeInfoList->GetGameObject().SetActive(false);
        screen->m_loadoutChallengeTab->SetActive(false);
    });
    ScreenTemplates::UseScreen(ScreenNames::RaceWeekendScreen, [](kiln::GameObject& root) {
        BuildButtonScreenTemplate<UIGameRaceWeekendScreen>(root, ScreenNames::RaceWeekendScreen, "RaceButton",
                                                           &UIGameRaceWeekendScreen::m_raceButton);
        auto* screen = root.GetComponent<UIGameRaceWeekendScreen>();
        // The canvas is again found through the race button's parent. Without a screen or button,
        // the rest of the layout is skipped.
        kiln::GameObject* canvas = screen != nullptr && screen->m_raceButton != nullptr
                                       ? &screen->m_raceButton->GetGameObject().GetTransform().GetParent()->GetGameObject()
                                       : nullptr;
        if (screen != nullptr && canvas != nullptr) {
            screen->m_trackListButton =
                &template_boxes::ButtonPanel(*canvas, "TrackListButton", {0.3f, 0.25f, 0.4f, 0.08f}, {0.20f, 0.55f, 0.90f, 1.0f});
            screen->m_summaryTabButton = &template_boxes::ButtonPanel(*canvas, "SummaryTabButton", {0.05f, 0.9f, 0.28f, 0.06f},
                                                                      race_weekend_screens::kRaceWeekendScreensTabButton);
            screen->m_loadoutChallengeTabButton = &template_boxes::ButtonPanel(*canvas, "LoadoutChallengeTabButton", {0.67f, 0.9f, 0.28f, 0.06f},
                                                                               race_weekend_screens::kRaceWeekendScreensTabButton);
            // Hidden until SetupChallengesAndPrizes finds a challenge for the current round or a
            // later one.
            screen->m_loadoutChallengeTabButton->GetGameObject().SetActive(false);
            // The prizes tab: one row per prize bracket of the player's tier, in the tab content's
            // place, and its button left of the track list's.
            screen->m_prizesTabButton = &template_boxes::ButtonPanel(*canvas, "PrizesTabButton", {0.05f, 0.25f, 0.2f, 0.08f},
                                                                     race_weekend_screens::kRaceWeekendScreensTabButton);
            screen->m_tabPrizesParent = &template_boxes::Box(*canvas, "PrizesTab", {0.0f, 0.47f, 1.0f, 0.36f});
            screen->m_prizesParent = &template_boxes::Box(*screen->m_tabPrizesParent, "Prizes", {0.05f, 0.0f, 0.9f, 1.0f});
            screen->m_prizeTemplate = &BuildRaceWeekendPrizeItem(*screen->m_tabPrizesParent, {0.05f, 0.0f, 0.9f, 0.1f});
            // The template stays inactive, and so do fresh copies of it, until CreatePrizes shows
            // the rows that have a position.
            screen->m_prizeTemplate->GetGameObject().SetActive(false);
            screen->m_retrievingPrizesSpinner = &template_boxes::Panel(*screen->m_tabPrizesParent, "RetrievingPrizesSpinner", {0.45f, 0.4f, 0.1f, 0.2f},
                                                                      race_weekend_screens::kRaceWeekendScreensHelpButton);
            screen->m_retrievingPrizesSpinner->SetActive(false);
            screen->m_tabPrizesParent->SetActive(false);
            screen->m_prizeList = &BuildRaceWeekendRoundPrizeList(*canvas, {0.05f, 0.35f, 0.9f, 0.1f});
            // The rounds tab, in the tab content's place, and its button under the prizes tab's.
            UIGameRaceWeekendScreen::RoundsTab& rounds = screen->m_rounds;
            rounds.m_tabButton = &template_boxes::ButtonPanel(*canvas, "RoundsTabButton", {0.05f, 0.205f, 0.2f, 0.04f},
                                                              race_weekend_screens::kRaceWeekendScreensTabButton);
            // Prizes, rounds and board lie in one region of the canvas, which works because
            // ShowTab activates one content at a time.
            rounds.m_content = &template_boxes::Box(*canvas, "RoundsTab", {0.0f, 0.47f, 1.0f, 0.36f});
            kiln::GameObject& content = *rounds.m_content;
            rounds.m_currentRoundQualifyingObject = &template_boxes::Panel(content, "CurrentRoundQualifying", {0.05f, 0.75f, 0.28f, 0.2f},
                                                                           race_weekend_screens::kRaceWeekendScreensTabButton);
            rounds.m_currentRoundOpeningObject = &template_boxes::Panel(content, "CurrentRoundOpening", {0.36f, 0.75f, 0.28f, 0.2f},
                                                                        race_weekend_screens::kRaceWeekendScreensHelpButton);
            rounds.m_currentRoundAllOutObject = &template_boxes::Panel(content, "CurrentRoundAllOut", {0.67f, 0.75f, 0.28f, 0.2f},
                                                                       race_weekend_screens::kRaceWeekendScreensDifficultyTab);
            // The current round's ended mark and its countdown, each over its background.
            rounds.m_currentRoundEnded = &template_boxes::Box(content, "CurrentRoundEnded", {0.05f, 0.6f, 0.4f, 0.12f});
            // The panel is made for its image: the pointer kept is the component that SetupRounds
            // colours by stage.
            rounds.m_currentRoundEndedBG = template_boxes::Panel(*rounds.m_currentRoundEnded, "Background", {0.0f, 0.0f, 1.0f, 1.0f},
                                                                 race_weekend_screens::kRaceWeekendScreensTabButton).GetComponent<QuarnImage>();
            rounds.m_currentRoundTimer = &template_boxes::Box(content, "CurrentRoundTimer", {0.5f, 0.6f, 0.45f, 0.12f});
            rounds.m_currentRoundTimerBG = template_boxes::Panel(*rounds.m_currentRoundTimer, "Background", {0.0f, 0.0f, 1.0f, 1.0f},
                                                                 race_weekend_screens::kRaceWeekendScreensTabButton).GetComponent<QuarnImage>();
            rounds.m_currentRoundTimerText = &template_boxes::CountdownLabel(*rounds.m_currentRoundTimer, "Text", {0.0f, 0.0f, 1.0f, 1.0f});
            rounds.m_qualifiedObject = &template_boxes::Box(content, "Qualified", {0.05f, 0.45f, 0.9f, 0.12f});
            rounds.m_qualifiedStatus = &template_boxes::LiteralWhiteLabel(*rounds.m_qualifiedObject, "Status", {0.0f, 0.0f, 1.0f, 1.0f});
            // Holds everything about the next round, so that the all-out stage can hide it with
            // one switch.
            rounds.m_nextRoundParent = &template_boxes::Box(content, "NextRound", {0.0f, 0.0f, 1.0f, 0.42f});
            rounds.m_nextRoundTimerBackground = template_boxes::Panel(*rounds.m_nextRoundParent, "NextRoundTimerBackground", {0.05f, 0.7f, 0.9f, 0.28f},
                                                                      race_weekend_screens::kRaceWeekendScreensHelpButton).GetComponent<QuarnImage>();
            // Uses the same rectangle as its background, which was created just before it.
            rounds.m_nextRoundTimer = &template_boxes::CountdownLabel(*rounds.m_nextRoundParent, "NextRoundTimer", {0.05f, 0.7f, 0.9f, 0.28f});
            rounds.m_nextRoundOpening = &template_boxes::Box(*rounds.m_nextRoundParent, "NextRoundOpening", {0.05f, 0.35f, 0.9f, 0.3f});
            rounds.m_nextRoundOpeningText = &template_boxes::LiteralWhiteLabel(*rounds.m_nextRoundOpening, "Text", {0.0f, 0.0f, 1.0f, 1.0f});
            rounds.m_nextRoundAllOut = &template_boxes::Box(*rounds.m_nextRoundParent, "NextRoundAllOut", {0.05f, 0.0f, 0.9f, 0.3f});
            rounds.m_nextRoundAllOutText = &template_boxes::LiteralWhiteLabel(*rounds.m_nextRoundAllOut, "Text", {0.0f, 0.0f, 1.0f, 1.0f});
            content.SetActive(false);
            // The summary tab's board, in the tab content's place.
            screen->m_leaderboardList = &BuildRaceWeekendBoard(*canvas, "Leaderboard", {0.05f, 0.49f, 0.9f, 0.32f});
            // Its spinner over it while the board is asked for.
            screen->m_retrievingLeaderboardSpinner = &template_boxes::Panel(*canvas, "RetrievingLeaderboardSpinner", {0.45f, 0.62f, 0.1f, 0.06f},
                                                                            race_weekend_screens::kRaceWeekendScreensHelpButton);
            // Off at first; ShowBoardSpinner turns it on once a request is out and the summary is
            // open.
            screen->m_retrievingLeaderboardSpinner->SetActive(false);
            // The event's boost of a team's cards (or of its featured drivers), between the tabs.
            BuildTeamSeriesLabel(*canvas, {0.35f, 0.9f, 0.3f, 0.06f});
            screen->m_tabLoadoutChallengeParent = &template_boxes::Box(*canvas, "LoadoutChallengeTab", {0.0f, 0.47f, 1.0f, 0.42f});
            screen->m_loadoutChallengeInfoList = &BuildLoadoutChallengeInfoList(*screen->m_tabLoadoutChallengeParent, {0.05f, 0.0f, 0.9f, 1.0f});
            screen->m_tabLoadoutChallengeParent->SetActive(false);
            // The event's title above the tabs' row; the round's countdown and the qualifying
            // markers between the prizes and the tab content.
            screen->m_titleGenerator = &BuildRaceWeekendTitleGenerator(*canvas, {0.05f, 0.82f, 0.9f, 0.07f});
            // The current round header: the round's banner in the stage's tint, its name, and its
            // text carrying the countdown.
            {
                kiln::GameObject& header = template_boxes::Box(*canvas, "CurrentRound", {0.05f, 0.455f, 0.46f, 0.03f});
                kiln::GameObject& banner = template_boxes::Panel(header, "Sprite", {0.0f, 0.0f, 0.08f, 1.0f}, race_weekend_screens::kRaceWeekendScreensTabButton);
                screen->m_currentRoundSprite = banner.GetComponent<QuarnImage>();
                screen->m_currentRoundTinter = &banner.AddComponent<PaletteTinter>();
                // A starting value that holds until SetupCurrentRound sets the tint of the event's
                // state.
                screen->m_currentRoundTinter->itemType = Palette::EItemType::RaceWeekendRoundQualifying;
                screen->m_currentRoundName = &template_boxes::LiteralWhiteLabel(header, "Name", {0.1f, 0.0f, 0.3f, 1.0f});
                screen->m_currentRoundCountdownTimer = &template_boxes::CountdownLabel(header, "Text", {0.42f, 0.0f, 0.58f, 1.0f});
                // Fetched from the countdown's own object, so both pointers lead to the same text.
                // SetupCurrentRound must therefore write through one of them at a time.
                screen->m_currentRoundText = screen->m_currentRoundCountdownTimer->GetGameObject().GetComponent<QuarnTextPro>();
            }
            screen->m_qualifyingRounds = &BuildRaceWeekendQualifyingRounds(*canvas, {0.53f, 0.455f, 0.3f, 0.03f});
            // The race info right of the prizes tab's button, its labels letting taps through.
            screen->m_raceweekendInfoPanel = &BuildRaceWeekendRaceInfo(*canvas, {0.72f, 0.25f, 0.26f, 0.08f});
            // The race button's label; the come-back panel along the bottom edge.
            screen->m_raceButtonLabel = &template_boxes::LiteralWhiteLabel(screen->m_raceButton->GetGameObject(), "Label", {0.0f, 0.0f, 1.0f, 1.0f});
            // The label is created white and darkened here to stand out on the race button.
            screen->m_raceButtonLabel->SetColor(kiln::Color{0.05f, 0.05f, 0.1f, 1.0f});
            screen->m_comeBackParent = &template_boxes::Box(*canvas, "ComeBack", {0.05f, 0.02f, 0.9f, 0.07f});
            screen->m_comeBackText = &template_boxes::LiteralWhiteLabel(*screen->m_comeBackParent, "Text", {0.0f, 0.0f, 0.6f, 1.0f});
            screen->m_comeBackTimer = &template_boxes::CountdownLabel(*screen->m_comeBackParent, "Timer", {0.6f, 0.0f, 0.4f, 1.0f});
            screen->m_comeBackParent->SetActive(false);
            // The qualified banner between the rounds tab's button and the race info.
            screen->m_mainQualifiedStatusParent =
                &template_boxes::Panel(*canvas, "QualifiedStatus", {0.3f, 0.205f, 0.4f, 0.04f}, race_weekend_screens::kRaceWeekendScreensAllowed);
            screen->m_mainQualifiedStatusText = &template_boxes::LiteralWhiteLabel(*screen->m_mainQualifiedStatusParent, "Text", {0.0f, 0.0f, 1.0f, 1.0f});
            screen->m_mainQualifiedStatusParent->SetActive(false);
            // The player's tier right of the race button: its tab over its name.
            {
                kiln::Button& button = template_boxes::ButtonPanel(*canvas, "DifficultyTab", {0.75f, 0.15f, 0.2f, 0.045f},
                                                                   race_weekend_screens::kRaceWeekendScreensDifficultyTab);
                auto& tab = button.GetGameObject().AddComponent<RaceWeekendDifficultyTab>();
                // This tab has neither icon, marker nor animator. SetDifficultyLabel checks for
                // the missing icon, and the screen does not call SetSelected on it.
                tab.m_tabButton = &button;
                tab.m_difficultyLabel = &template_boxes::LiteralWhiteLabel(button.GetGameObject(), "Label", {0.0f, 0.0f, 1.0f, 1.0f});
                // It shows the player's tier; nothing to tap.
                button.SetInteractable(false);
                screen->m_tabDifficulty = &tab;
                screen->m_difficultyName = &template_boxes::LiteralWhiteLabel(*canvas, "DifficultyName", {0.75f, 0.1f, 0.2f, 0.045f});
            }
            // The tabs' looks beside their buttons (kept active, as a hidden button's tab may
            // still switch), and the prizes tab's.
            using Tab = UIGameRaceWeekendScreen::Tab;
            // Each tab's content under its canvas group.
            const std::pair<Tab, const char*> looks[] = {{Tab::Summary, "SummaryTabLook"}, {Tab::Prizes, "PrizesTabButtonLook"},
                                                         {Tab::Rounds, "RoundsTabLook"}, {Tab::LoadoutChallenge, "LoadoutChallengeTabLook"}};
            // Matched with looks by position, so a tab added or moved in one array must be added
            // or moved in the other, or a button would fade the wrong content.
            kiln::GameObject* contents[] = {screen->m_leaderboardList, screen->m_tabPrizesParent, screen->m_rounds.m_content, screen->m_tabLoadoutChallengeParent};
            for (std::size_t i = 0; i < 4; ++i) {
                // The group goes on the content object itself, which ShowTab also switches on and
                // off. A missing content leaves a null group, and ShowCanvasGroup accepts that.
                kiln::CanvasGroup* group = contents[i] != nullptr ? &contents[i]->AddComponent<kiln::CanvasGroup>() : nullptr;
                screen->m_tabButtons.push_back(
                    {looks[i].first, &race_weekend_screens::LookWithBool(*canvas, looks[i].second, UIGameRaceWeekendScreen::TabButton::k_onBool), group});
            }
            // Separate from the look of the prizes tab's button: this one carries the loading
            // bool, which Show_Prizes and RefreshPrizes set.
            screen->m_prizesTabAnimator = &race_weekend_screens::LookWithBool(*canvas, "PrizesTabLook", UIGameRaceWeekendScreen::k_prizesLoadingBool);
        }
    });
    // The popups and the track list screen that the two screens lead to are registered by their
    // own modules, so this one call sets up the whole race weekend interface.
    UseRaceWeekendPopups();
    UseRaceWeekendJoinPopups();
    UseRaceWeekendScoreboardPopup();
    UseRaceWeekendTrackListScreen();
    UseRaceWeekendLockPopups();
}

}  // namespace pitlune
