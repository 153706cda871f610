// The race weekend's rules and entry-fee popups and its round results screen over the game's
// race weekend manager, and their templates.

#include "features/race_weekends/module/RaceWeekendPopups.h"

#include "features/home/showroom/Showroom.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/QZEventCode.h"
#include "features/home/module/FirstScreen.h"
#include "app/compose/ScreenTemplates.h"
#include "app/content/AddressablesManager.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRewardsData.h"
#include "features/crates/UIOpenCratePopup.h"
#include "features/store/module/StorePurchasesOfGame.h"
#include "app/compose/ButtonScreenTemplate.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_weekends/module/RaceWeekendLoadoutChallengePanels.h"
#include "features/race_weekends/module/RaceWeekendLockPopups.h"
#include "features/race_weekends/module/RaceWeekendPlayerRows.h"
#include "features/race_weekends/module/RaceWeekendRaceSearch.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/season/module/SeriesSelectScreen.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/home/navigation/MainScreensStateManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/ui/RaceWeekendBoardRows.h"
#include "features/race_weekends/ui/RaceWeekendScreenRules.h"
#include "features/season/SeriesList.h"
#include "features/store/store/CurrencyValidationHandler.h"
#include "foundation/EventRouter.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/logging/QZLogUtil.h"
#include "platform/data/FeatureFlagsManager.h"
#include "race/live/ClientTrackData.h"
#include "race/live/SimDataManager.h"
#include "sim/cars/WeatherSystem.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/TemplateCountdown.h"

#include <cmath>
#include <utility>

namespace pitlune {

namespace race_weekend_popups {

constexpr std::string_view kRaceWeekendPopupsSection = "RaceWeekendPopups";

// The cast gives null when the game has no manager or one of another type, so every caller tests
// the result.
RaceWeekendManager* Weekends() { return dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager()); }

// Null until a save manager exists, and also while it has no current save.
Save* PlayerSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// A whole degree, halves to the even neighbour (the default rounding mode), then in the
// player's unit.
int32_t ShownTemperature(float celsius) {
    // Rounding comes before the change of unit, which takes whole degrees: 20.5 becomes 20 and
    // 21.5 becomes 22, and only then is the unit applied.
    return LocalisationUtils::LocaliseTemperature(static_cast<int32_t>(std::nearbyint(celsius)));
}

}  // namespace race_weekend_popups

// --- the rules popup ----------------------------------------------------------------------------

UIGameRaceWeekendRulesPopup::UIGameRaceWeekendRulesPopup(const UIGameRaceWeekendRulesPopup& other)
    : QuarnPopupBase(other),
      m_pages(other.m_pages),
      m_pageOnlyForLoadoutChallengeEvents(other.m_pageOnlyForLoadoutChallengeEvents),
      m_nextButton(other.m_nextButton),
      m_prevButton(other.m_prevButton),
      m_pageNumber(other.m_pageNumber),
      m_qualifyingRaces(other.m_qualifyingRaces),
      m_openingRaces(other.m_openingRaces),
      m_alloutRaces(other.m_alloutRaces) {}

// Both buttons are optional. The handlers capture the popup and are bound once here, while the
// page they act on is read at the time of the press.
void UIGameRaceWeekendRulesPopup::Awake() {
    if (m_nextButton != nullptr) m_nextButton->onClick.AddListener([this] { NextPage(); });
    if (m_prevButton != nullptr) m_prevButton->onClick.AddListener([this] { PrevPage(); });
    QuarnPopupBase::Awake();
}

// A copied popup still points at the pages, buttons and texts of its source until this runs.
void UIGameRaceWeekendRulesPopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    // Taken by reference, because the remap changes the stored page itself.
    for (kiln::Ref<kiln::GameObject>& page : m_pages) remap(page);
    remap(m_nextButton);
    remap(m_prevButton);
    // The list holds the addresses of the members, so the remap writes to the members and not to
    // copies of the pointers.
    for (QuarnText** text : {&m_pageNumber, &m_qualifyingRaces, &m_openingRaces, &m_alloutRaces}) remap(*text);
}

// Prepares the popup for each showing: it marks the rules as seen, decides whether the loadout
// challenge pages apply, returns to the first page and fills in the race counts. The challenge
// decision has to come before the page number, since the number of pages depends on it.
void UIGameRaceWeekendRulesPopup::OnWillTransitionIn() {
    QuarnPopupBase::OnWillTransitionIn();
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->CurrentRaceWeekend() : nullptr;
    Save* save = race_weekend_popups::PlayerSave();
    // The save is written only when the flag changes, so later showings cost no write.
    if (save != nullptr && !save->m_hasSeenGpRulesPopup) {
        save->m_hasSeenGpRulesPopup = true;
        SaveManager::Save();
    }
    // A registered player's tier decides for the round shown; otherwise any tier of the event.
    m_eventHasLoadoutChallenge = false;
    // The player data may be missing or not registered. There is then no tier to ask, and the
    // event as a whole decides.
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    if (event != nullptr && player != nullptr && player->IsRegistered()) {
        const RaceWeekendRound* round = event->TryGetRoundToDisplay();
        // Between rounds there may be none to display, and the first qualifying round then
        // decides.
        if (round == nullptr) round = event->GetRound(ERaceWeekendRoundType::QualifyingRound1);
        const std::shared_ptr<RaceWeekendDifficultyTier> tier = weekends->GetCurrentPlayerDifficultyTier(*event);
        // Without a round or a tier the challenge pages stay out.
        m_eventHasLoadoutChallenge = round != nullptr && tier != nullptr && tier->HasLoadoutChallengeForRound(round->RoundType);
    } else if (event != nullptr) {
        m_eventHasLoadoutChallenge = event->HasAnyLoadoutChallenges;
    }
    // This flag is separate from the one above: a player who first saw the rules in an event
    // without challenges still gets it set at the first event that has them.
    if (m_eventHasLoadoutChallenge && save != nullptr && !save->m_hasSeenGpWithLoadoutChallengeRulesPopup) {
        save->m_hasSeenGpWithLoadoutChallengeRulesPopup = true;
        SaveManager::Save();
    }
    // The popup may have been closed on a later page, so every page is hidden before the first is
    // shown.
    for (int32_t p = 0; p < static_cast<int32_t>(m_pages.size()); ++p) SetPageShown(p, false);
    m_currentPage = 0;
    // Drops a page change that was still waiting when the popup last closed. Otherwise Update
    // would finish it during this showing.
    m_animateOut = 0.0f;
    SetPageShown(0, true);
    RefreshPageNumber();
    ShowRaceCounts(event.get());
}

// Keeps the counts in a fixed order, qualifying, opening, all-out, also where a label is missing.
// A round the event lacks, or no event at all, counts as 0 races. The number goes in as a
// parameter, so the sentence around it comes from the label's localised text.
void UIGameRaceWeekendRulesPopup::ShowRaceCounts(const RaceWeekendData* event) {
    m_raceCounts.clear();
    // Only the first qualifying round is read for the qualifying text.
    const std::pair<ERaceWeekendRoundType, QuarnText*> texts[] = {{ERaceWeekendRoundType::QualifyingRound1, m_qualifyingRaces},
                                                                  {ERaceWeekendRoundType::OpeningRound, m_openingRaces},
                                                                  {ERaceWeekendRoundType::AllOutRound, m_alloutRaces}};
    for (const auto& [type, text] : texts) {
        const RaceWeekendRound* round = event != nullptr ? event->GetRound(type) : nullptr;
        m_raceCounts.push_back(round != nullptr ? round->NumberOfRaces : 0);
        if (text != nullptr) text->SetLocalisationParams(std::to_string(m_raceCounts.back()));
    }
}

// Ends a page change: ShowPage hides the old page and starts the wait, and this shows the new one
// when the wait is over.
void UIGameRaceWeekendRulesPopup::Update() {
    QuarnPopupBase::Update();
    // The wait runs only while it is above zero, so the page is shown once per change and idle
    // frames do nothing.
    if (m_animateOut <= 0.0f) return;
    m_animateOut -= static_cast<float>(GetGameObject().GetEngine().GetTime().GetDeltaTime());
    // With 0.05 seconds left, a frame of 0.1 takes the wait to -0.05 and the page appears in that
    // frame. The page is read now, so after several quick presses the last one chosen is shown.
    if (m_animateOut <= 0.0f) SetPageShown(m_currentPage, true);
}

// Works on a copy of the flags cut or padded to the number of pages. A page without a flag counts
// as one for every event, and the two lists may differ in length.
int32_t UIGameRaceWeekendRulesPopup::NumPages() const {
    std::vector<bool> flags = m_pageOnlyForLoadoutChallengeEvents;
    flags.resize(m_pages.size(), false);
    return RulesPageCount(flags, m_eventHasLoadoutChallenge);
}

// Gives the index of the first active page. During a page change no page is active and the result
// is -1, although the current page and its number have already moved on.
int32_t UIGameRaceWeekendRulesPopup::ShownPage() const {
    for (int32_t p = 0; p < static_cast<int32_t>(m_pages.size()); ++p) {
        const kiln::GameObject* page = m_pages[static_cast<size_t>(p)].Get();
        if (page != nullptr && page->IsActiveSelf()) return p;
    }
    return -1;
}

// Indexes outside the list and pages that no longer exist are ignored, so callers need not check
// first.
void UIGameRaceWeekendRulesPopup::SetPageShown(int32_t page, bool shown) {
    if (page < 0 || page >= static_cast<int32_t>(m_pages.size())) return;
    if (kiln::GameObject* object = m_pages[static_cast<size_t>(page)].Get()) object->SetActive(shown);
}

// The text is kept in a member as well, so it is known even when the popup has no page label.
void UIGameRaceWeekendRulesPopup::RefreshPageNumber() {
    m_pageNumberText = RulesPageText(m_currentPage, NumPages());
    if (m_pageNumber != nullptr) m_pageNumber->SetText(m_pageNumberText);
}

// Hides the old page at once and leaves the new one for Update to show. The page number changes
// immediately, ahead of the page.
void UIGameRaceWeekendRulesPopup::ShowPage(int32_t page) {
    SetPageShown(m_currentPage, false);
    // A press during the wait does not start it again; it only changes which page appears at its
    // end. Fast presses therefore cannot put the page off.
    if (m_animateOut <= 0.0f) m_animateOut = k_pageChangeSeconds;
    // With no pages the last index would be -1, and clamping with an upper bound below the lower
    // one is undefined. The maximum keeps the range valid at 0 to 0.
    const int32_t last = std::max(0, NumPages() - 1);
    m_currentPage = std::clamp(page, 0, last);
    RefreshPageNumber();
}

// Moves on one page, or on the last page leaves the popup for the race weekend. The limit is the
// number of pages for this event, so pages kept for challenge events are left out when it has
// none.
void UIGameRaceWeekendRulesPopup::NextPage() {
    if (m_currentPage < NumPages() - 1) {
        ShowPage(m_currentPage + 1);
        return;
    }
    Close();
    QuarnScreenManager::CloseOverlay(OverlayNames::PlayerBar);
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
    // A registered player goes straight to the event. Others, including those without player data,
    // must choose a difficulty first.
    QuarnScreenManager::GoToScreen(player != nullptr && player->IsRegistered() ? ScreenNames::RaceWeekendScreen
                                                                               : ScreenNames::RaceWeekendDifficultyScreen);
}

// On the first page, back only closes the popup and leaves the screen under it in place.
void UIGameRaceWeekendRulesPopup::PrevPage() {
    if (m_currentPage == 0) {
        Close();
        return;
    }
    ShowPage(m_currentPage - 1);
}

// --- the entry-fee popup ------------------------------------------------------------------------

void UIGameRaceWeekendEntryFeePopup::Awake() {
    // Each button is optional. The handlers read the popup's data and the race drawn at the time
    // of the press, so one binding serves every showing.
    if (m_raceButton != nullptr) m_raceButton->onClick.AddListener([this] { ConfirmRace(); });
    if (m_backButton != nullptr) m_backButton->onClick.AddListener([this] { GoBackToGameModeScreen(); });
    if (m_changeLoadoutButton != nullptr) m_changeLoadoutButton->onClick.AddListener([this] { OnChangeLoadoutPressed(); });
    if (m_crateButton != nullptr) m_crateButton->onClick.AddListener([this] { OnCrateTapped(); });
    QuarnPopupBase::Awake();
}

// As in the other popups, a copy must have its pointers turned to its own parts before it is used.
// A new part has to be added to one of these lists.
void UIGameRaceWeekendEntryFeePopup::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnPopupBase::RemapReferences(remap);
    remap(m_raceButton);
    remap(m_backButton);
    remap(m_changeLoadoutButton);
    remap(m_crateButton);
    remap(m_loadoutChallengeInfoList);
    remap(m_strongStatsDisplay);
    for (QuarnText** text : {&m_title, &m_trackName, &m_trackCountryName, &m_temperature, &m_temperatureSymbol, &m_rain, &m_numberOfLaps,
                             &m_entryFee, &m_winnings, &m_trophiesForWin, &m_trophiesForLoss, &m_trackFlag, &m_crateIcon, &m_trackThumbnail}) {
        remap(*text);
    }
    for (kiln::GameObject** root : {&m_crateRoot, &m_trophiesForWinRoot, &m_rewardsAfterLossRoot, &m_trophiesForLossRoot}) remap(*root);
}

// Collects what is known of the next race and draws it. It checks the data and the running round,
// sets up the challenge list, picks the race, gathers track, crate, trophies and boosted winnings,
// and hands them to EntryFeeRaceShownFor. Each source is optional and only leaves its own part of
// the card out. Without a round or a race left to play, nothing is drawn.
void UIGameRaceWeekendEntryFeePopup::OnDataReceived(const std::shared_ptr<RaceWeekendEntryFeePopupData>& data) {
    QuarnPopupBase::OnDataReceived(data);
    // Until the popup starts to close: the event moving on under it closes it.
    SubscribeToEvent(EventRouter::Handler0([this] { OnRaceWeekendChanged(); }), QZEventCode::RaceWeekendStateChanged);
    // Emptied before the early returns, so a race from an earlier showing cannot be confirmed or
    // its crate opened.
    m_shown = EntryFeeRaceShown{};
    ShowStrongStats(nullptr);
    if (data->event == nullptr || data->player == nullptr || data->tier == nullptr) return;
    // Judged by server time, so the device's clock does not decide which round is running.
    const RaceWeekendRound* round = data->event->GetCurrentRound(Game::ServerTime());
    if (round == nullptr) {
        QZLogUtil::LogError(race_weekend_popups::kRaceWeekendPopupsSection, "Entry fee popup shouldn't know when the current race weekend is between rounds");
        return;
    }
    if (m_loadoutChallengeInfoList != nullptr) {
        const bool hasChallenge = data->tier->HasLoadoutChallengeForRound(round->RoundType);
        // The list is hidden in rounds without a challenge and set up only when it is shown.
        m_loadoutChallengeInfoList->GetGameObject().SetActive(hasChallenge);
        if (hasChallenge) {
            m_loadoutChallengeInfoList->SetUp(*data->event, data->tier->LoadoutChallengesMap(),
                                              static_cast<int32_t>(LoadoutChallengeDisplayFlags::ShowIfRequirementsMet) |
                                                  static_cast<int32_t>(LoadoutChallengeDisplayFlags::ShowOnlyCurrentRound));
        }
    }
    // The next race follows from how many races the player already has progress for.
    const std::optional<int32_t> race = EntryFeeRaceIndex(*round, data->player->RaceProgress.size());
    // The index is also checked against the configured tracks, since the round's number of races
    // is a separate value and could be larger than that list.
    if (!race || static_cast<size_t>(*race) >= round->Races.size()) {
        // Every race of the round is played: nothing to enter, back to the race weekend screen.
        Close();
        QuarnScreenManager::GoToScreen(ScreenNames::RaceWeekendScreen);
        return;
    }
    // A reference into the event's round, which the popup's data keeps alive.
    const RaceWeekendTrackConfig& config = round->Races[static_cast<size_t>(*race)];
    EntryFeeRaceFacts facts;
    auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
    // The conditional makes a temporary, and binding it to a const reference keeps it until the
    // method ends, so a track found in the list stays usable while the card is drawn.
    const auto& tracks = simData != nullptr ? simData->GetFullTrackList() : nullptr;
    if (tracks != nullptr) facts.track = tracks->GetTrackByLayoutGUIDString(config.TrackLayoutGUID);
    std::shared_ptr<const RewardData> reward;
    // The tier files its crates by stage and not by round type, hence the conversion. The result
    // says only that a crate is awarded; whether it can be shown depends on the lookup below.
    facts.roundAwardsCrate =
        data->tier->TryGetRaceWeekendCrateForRound(ERaceWeekendRoundTypeExtensions::ToRaceWeekendStage(round->RoundType), reward);
    if (facts.roundAwardsCrate && reward != nullptr) {
        const auto* crates = dynamic_cast<const CrateManager*>(Game::CrateManager());
        // The icon and id are set together, and only for a crate the manager knows. For an unknown
        // one the round still counts as awarding a crate, but the card has no icon for it.
        if (const std::shared_ptr<Crate> crate = crates != nullptr ? crates->GetCrate(reward->ItemGuid) : nullptr) {
            facts.crateIcon = crate->VisualInformation().ClosedIconName();
            facts.crateId = reward->ItemGuid;
        }
    }
    const auto* pass = dynamic_cast<const QZ::PitPass::PitPassManager*>(Game::PitPassManager());
    // Trophies belong to the pit pass, so they are left out during maintenance, while the feature
    // is locked, and when no pass event is active. A missing value hides the trophy parts and is
    // not the same as zero trophies.
    if (pass != nullptr && !Game::PitPassInMaintenance() && pass->IsFeatureEnabledAndUnlocked()) {
        const std::shared_ptr<QZ::PitPass::PitPass> active = pass->GetActivePitPass();
        if (active != nullptr && active->Event() != nullptr && active->Event()->IsActive()) {
            facts.trophies = std::make_pair(active->Event()->TrophiesWinReward(), active->Event()->TrophiesLossReward());
        }
    }
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    // The boost applies only with the feature flag on. The boosted amount is stored only if the
    // power-ups report a buff; otherwise the tier's plain winnings are shown.
    if (flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::GPCoinRewardsDoubledByPowerUps)) {
        if (const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager())) {
            int64_t buffed = data->tier->WinningPerRace;
            if (powerUps->TryBuff(PowerUpType::PowerUpCoins, data->tier->WinningPerRace, buffed)) facts.buffedWinnings = buffed;
        }
    }
    // Working out the values and drawing them are separate steps, so the values can be had without
    // a popup.
    DrawShown(EntryFeeRaceShownFor(*round, *data->tier, *race, facts));
    std::shared_ptr<QZSimulation::ClientTrackData> trackData;
    // The pointer is cleared on failure, so ShowStrongStats gets null and hides its part.
    if (simData == nullptr || !simData->TryGetTrackData(config.TrackDataGUID, trackData)) trackData.reset();
    ShowStrongStats(trackData.get());
    // The loadout changes before this race are counted from here.
    if (RaceWeekendManager* manager = race_weekend_popups::Weekends()) manager->ClearLoadoutChangeCache();
}

// Works out every value and text of the race card without touching a popup. An index outside the
// round's tracks gives the empty card, the same state a popup has before a race is drawn.
EntryFeeRaceShown EntryFeeRaceShownFor(const RaceWeekendRound& round, const RaceWeekendDifficultyTier& tier, int32_t raceIndex,
                                       const EntryFeeRaceFacts& facts) {
    EntryFeeRaceShown shown;
    if (raceIndex < 0 || static_cast<size_t>(raceIndex) >= round.Races.size()) return shown;
    const RaceWeekendTrackConfig& config = round.Races[static_cast<size_t>(raceIndex)];
    shown.raceIndex = raceIndex;
    // The index counts from zero and the number from one: index 2 of a round of five is race 3 of
    // 5.
    shown.raceNumber = raceIndex + 1;
    shown.racesInRound = round.NumberOfRaces;
    shown.entryFee = tier.PricePerRace;
    // The boosted amount replaces the plain one and is not added to it.
    shown.winnings = facts.buffedWinnings.value_or(tier.WinningPerRace);
    shown.laps = config.LapCount;
    // Each end is rounded on its own. A range of 17.5 to 24.5 Celsius becomes 18 and 24, as halves
    // go to the even neighbour, and is then put in the player's unit.
    shown.temperatures = std::to_string(race_weekend_popups::ShownTemperature(config.MinTemp)) + " - " +
                         std::to_string(race_weekend_popups::ShownTemperature(config.MaxTemp));
    shown.temperatureSymbol = std::string(LocalisationUtils::TemperatureSymbol());
    try {
        // The cast cuts the fraction off and does not round: a chance of 0.357 shows as 35%.
        // Factors the weather system rejects raise an argument exception, which costs only this
        // one text and not the whole card.
        shown.rain = std::to_string(static_cast<int32_t>(QZSimulation::WeatherSystem::GetChanceOfRain(config.MinWeatherFactor, config.MaxWeatherFactor) *
                                                         100.0f)) + "%";
    } catch (const base::ArgumentException& e) {
        QZLogUtil::LogError(race_weekend_popups::kRaceWeekendPopupsSection, e.what());
        shown.rain = "??%";
    }
    shown.title = Game::Localise("RACE_WEEKEND_PLAY_RACE", {std::to_string(shown.raceNumber), std::to_string(shown.racesInRound)});
    shown.entryFeeText = Game::Localise("SERIES_ENTRY", {WidgetText::Amount(shown.entryFee)});
    shown.winningsText = WidgetText::Amount(shown.winnings);
    // Without a track the names, flag and thumbnail stay empty, and the price, laps and weather
    // are still shown.
    if (facts.track != nullptr) {
        shown.trackName = Game::Localise(facts.track->m_nameLocalisationKey);
        shown.countryName = Game::Localise(facts.track->m_countryNameKey);
        shown.trackFlag = facts.track->m_countryFlag;
        shown.trackThumbnail = facts.track->m_trackPreviewThumbnailSprite;
    }
    shown.crateShown = facts.roundAwardsCrate;
    // Awarding a crate is not enough to show one: without an icon the crate part stays hidden,
    // while crateShown still tells that the round has one.
    shown.crateRootShown = facts.roundAwardsCrate && facts.crateIcon.has_value();
    shown.crateIcon = facts.crateIcon.value_or(std::string());
    // The id follows the visible part, so OnCrateTapped has nothing to open when no crate is
    // drawn.
    if (shown.crateRootShown) shown.crateId = facts.crateId;
    shown.trophiesShown = facts.trophies.has_value();
    if (facts.trophies) {
        shown.trophiesForWin = facts.trophies->first;
        shown.trophiesForLoss = facts.trophies->second;
    }
    return shown;
}

// Stores the card before drawing it, because the race button and the crate button later act on the
// stored values and not on the labels.
void UIGameRaceWeekendEntryFeePopup::DrawShown(const EntryFeeRaceShown& shown) {
    m_shown = shown;
    // Most parts are optional, and these two helpers let the card be drawn with any of them
    // missing.
    const auto text = [](QuarnText* label, const std::string& value) {
        if (label != nullptr) label->SetText(value);
    };
    const auto show = [](kiln::GameObject* part, bool shownNow) {
        if (part != nullptr) part->SetActive(shownNow);
    };
    text(m_title, shown.title);
    text(m_entryFee, shown.entryFeeText);
    text(m_winnings, shown.winningsText);
    text(m_trackName, shown.trackName);
    text(m_trackCountryName, shown.countryName);
    // The flag and the thumbnail are labels here too, so what is written is the name of the
    // sprite.
    text(m_trackFlag, shown.trackFlag);
    text(m_trackThumbnail, shown.trackThumbnail);
    text(m_numberOfLaps, std::to_string(shown.laps));
    text(m_temperature, shown.temperatures);
    text(m_temperatureSymbol, shown.temperatureSymbol);
    text(m_rain, shown.rain);
    show(m_crateRoot, shown.crateRootShown);
    text(m_crateIcon, shown.crateIcon);
    // The loss part sits inside the rewards-after-loss part, so both must be switched on for it to
    // be seen.
    for (kiln::GameObject* root : {m_trophiesForWinRoot, m_trophiesForLossRoot, m_rewardsAfterLossRoot}) show(root, shown.trophiesShown);
    // When hidden, the labels keep their old numbers; they are shown again only after new ones are
    // written.
    if (shown.trophiesShown) {
        text(m_trophiesForWin, std::to_string(shown.trophiesForWin));
        text(m_trophiesForLoss, std::to_string(shown.trophiesForLoss));
    }
}

// The popup stays only while its event has a running round and the player's data has not expired.
// In every other case, including missing data or a missing manager, it closes and goes to the game
// mode screen.
void UIGameRaceWeekendEntryFeePopup::OnRaceWeekendChanged() {
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<const RaceWeekendData> event = HasData() ? Data()->event : nullptr;
    const bool stays = event != nullptr && event->GetCurrentRound(Game::ServerTime()) != nullptr && weekends != nullptr &&
                       !weekends->IsCurrentPlayerDataExpired();
    if (stays) return;
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
}

// Runs the checks before a race in order: the tier's loadout limits, then the price, and only then
// the start. Each failed check opens its own popup or store and returns, so no search begins. The
// counters tell which of the three ways each press took.
void UIGameRaceWeekendEntryFeePopup::ConfirmRace() {
    // No race index means that no race was drawn. A drawn race also implies an event and a tier,
    // since OnDataReceived returns before drawing without them, so both can be dereferenced below.
    if (!HasData() || m_shown.raceIndex < 0) return;
    const RaceWeekendEntryFeePopupData& data = *Data();
    // Both conditions are needed: a tier with limits lets a loadout that keeps to them through.
    // The loadout is tested at the press, so a change made since the popup opened counts.
    if (data.limitation != RaceWeekendLimitationType::None && IsActiveLoadoutGPRestricted(*data.event, *data.tier)) {
        // The loadout breaks the tier's limits: the limitations popup instead of the race.
        auto limits = std::make_shared<RaceWeekendLimitationsPopupData>();
        limits->m_raceWeekendData = data.event;
        limits->m_playerData = data.player;
        limits->m_limitationType = data.limitation;
        limits->m_difficultyTier = data.tier;
        limits->m_source = "RaceWeekendEntryFeePopup";
        limits->m_previousScreenName = ScreenNames::RaceWeekendScreen;
        // The player is already in the event at this point, so the limitations popup is told that
        // this is not a first entry.
        limits->m_hasAlreadyEnteredIntoEvent = true;
        limits->m_isLoadoutRestricted = true;
        limits->m_cardRestrictionDelegate = CardRestrictionOf(data.limitation, data.tier);
        // The limits have been filled from this popup's data before it closes.
        Close();
        ++m_limitationsOpenings;
        QuarnScreenManager::OpenPopup(PopupNames::GPLimitationsPopup, std::move(limits));
        return;
    }
    // Short of coins for the race: the coin mini store offers the missing coins for this entry.
    const store::StorePurchaseServices purchases = rows::StorePurchasesOfGame();
    const int64_t price = data.tier->PricePerRace;
    // This is a check of the balance before anything is started; nothing is deducted here.
    if (!store::CurrencyValidationHandler(purchases.balance).IsAffordable(store::QZCurrencyType::SoftCurrency, price)) {
        const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
        store::MiniStoreTriggerInfo trigger;
        trigger.itemType = "RaceEntry";
        // The event's type forms the first part of the name. Without a manager only the suffix is
        // left.
        trigger.itemName = (weekends != nullptr ? weekends->GetRaceWeekendEventTypeAnalyticsString(data.event.get()) : std::string()) +
                           "_RaceEntry";
        trigger.itemAmount = 1;
        // The whole price is passed and not the shortfall: for a price of 500 and a balance of 200
        // this is 500.
        trigger.currencyAmount = price;
        trigger.currency = store::QZCurrencyType::SoftCurrency;
        ++m_miniStoreOpenings;
        if (purchases.openMiniStore) purchases.openMiniStore(trigger);
        // The popup stays open behind the store, so the player can press the race button again
        // after buying coins.
        return;
    }
    // The price is charged by the server with the race.
    Close();
    // Marked before the search starts, so the series list already stands on the race weekend when
    // the search runs.
    if (auto* series = dynamic_cast<SeriesList*>(Game::SeriesList())) series->SetAsRaceWeekend();
    ++m_racesStarted;
    QuarnScreenManager::GoToScreen(ScreenNames::MatchmakingScreen);
    // No matchmaking screen is composed to start the search on showing: it starts here.
    rows::StartRaceWeekendRaceSearch();
}

void UIGameRaceWeekendEntryFeePopup::GoBackToGameModeScreen() {
    Close();
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
}

// Hides the display without a track and sets it up with one. OnDataReceived calls it with null
// first, so an early return does not leave the stats of the track shown before.
void UIGameRaceWeekendEntryFeePopup::ShowStrongStats(const QZSimulation::ClientTrackData* track) {
    if (m_strongStatsDisplay == nullptr) return;
    m_strongStatsDisplay->GetGameObject().SetActive(track != nullptr);
    if (track != nullptr) m_strongStatsDisplay->SetUp(*track);
}

// The cards screen shows the tier's limits against the cards, returns to the race weekend
// screen (whose race button then runs again) and, as it leaves, reports the loadout changes made
// since this popup showed.
void UIGameRaceWeekendEntryFeePopup::OnChangeLoadoutPressed() {
    Close();
    if (!HasData()) return;
    const RaceWeekendEntryFeePopupData& shown = *Data();
    // The callback captures nothing and looks the manager up when it runs. It can therefore run
    // long after this popup is gone.
    auto data = std::make_shared<UICardScreenData>(shown.event, shown.player, ScreenNames::RaceWeekendScreen, shown.tier, shown.limitation,
                                                   CardRestrictionOf(shown.limitation, shown.tier), true, [] {
                                                       if (RaceWeekendManager* weekends = race_weekend_popups::Weekends())
                                                           weekends->FirePreRaceLoadoutEditedAnalytics();
                                                   });
    QuarnScreenManager::GoToScreen(ScreenNames::CardsScreen, std::move(data));
}

// Opens the crate's information only while a round is running, since the popup may still be up for
// a moment after the round has ended.
void UIGameRaceWeekendEntryFeePopup::OnCrateTapped() {
    if (!HasData() || Data()->event == nullptr) return;
    if (Data()->event->GetCurrentRound(Game::ServerTime()) == nullptr) {
        QZLogUtil::LogError(race_weekend_popups::kRaceWeekendPopupsSection, "Entry fee popup shouldn't know when the current race weekend is between rounds");
        return;
    }
    // Only a race crate the crate manager knows has an id here.
    if (m_shown.crateId.empty()) return;
    m_crateInfoOpened.push_back(m_shown.crateId);
    // The id is recorded first, whether or not a handler is set. Without a handler the tap has no
    // other effect.
    if (RaceWeekendCrateInfo().roundCrate) RaceWeekendCrateInfo().roundCrate(m_shown.crateId);
}

// --- the round results screen -------------------------------------------------------------------

namespace race_weekend_popups {

// Connects the results flow to the game. The hooks capture nothing and look up the manager or the
// game on each call, so they stay valid when a screen is copied and when the manager is replaced.
// A missing manager gives no further result, and a missing game counts as a home screen not yet
// opened.
RaceWeekendResultsFlow::Hooks ResultsFlowHooks() {
    RaceWeekendResultsFlow::Hooks hooks;
    hooks.clearCachedReward = [](const std::string& eventId) {
        if (const RaceWeekendManager* weekends = Weekends()) weekends->ClearCachedReward(eventId);
    };
    hooks.firstResultToShow = []() -> std::shared_ptr<const RaceWeekendResultsToShow> {
        const RaceWeekendManager* weekends = Weekends();
        return weekends != nullptr ? weekends->GetFirstResultsToShow() : nullptr;
    };
    hooks.openedHomeScreen = [] {
        const Game* game = Game::Instance();
        return game != nullptr && game->OpenedHomeScreen;
    };
    return hooks;
}

}  // namespace race_weekend_popups

// The flow is given its hooks here and has no result until OnDataReceived passes one.
UIGameRaceWeekendResultsScreen::UIGameRaceWeekendResultsScreen() : m_flow(race_weekend_popups::ResultsFlowHooks()) {}

// Copies only the references to the parts, which are remapped afterwards. The flow is built anew,
// and the showings, row objects and subscriptions are left out: a copy must not continue another
// screen's result or reuse its rows.
UIGameRaceWeekendResultsScreen::UIGameRaceWeekendResultsScreen(const UIGameRaceWeekendResultsScreen& other)
    : QuarnScreenBaseOf(other),
      m_continueButton(other.m_continueButton),
      m_leaderboardList(other.m_leaderboardList),
      m_positionText(other.m_positionText),
      m_resultFlowAnim(other.m_resultFlowAnim),
      m_resultsStateAnim(other.m_resultsStateAnim),
      m_raceweekendInfo(other.m_raceweekendInfo),
      m_titleGenerator(other.m_titleGenerator),
      m_nextRoundParent(other.m_nextRoundParent),
      m_nextRoundOpening(other.m_nextRoundOpening),
      m_nextRoundOpeningText(other.m_nextRoundOpeningText),
      m_nextRoundOpeningTimer(other.m_nextRoundOpeningTimer),
      m_nextRoundAllOut(other.m_nextRoundAllOut),
      m_nextRoundAllOutText(other.m_nextRoundAllOutText),
      m_nextRoundAllOutTimer(other.m_nextRoundAllOutTimer),
      m_nextRoundQualifyingTryAgain(other.m_nextRoundQualifyingTryAgain),
      m_nextRoundQualifyingTimer(other.m_nextRoundQualifyingTimer),
      m_nextRoundFailed(other.m_nextRoundFailed),
      m_flow(race_weekend_popups::ResultsFlowHooks()) {}

void UIGameRaceWeekendResultsScreen::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { NextScreen(); });
    // The crate popup reports the end of its animation on the router; only the showing that
    // opened the crate closes on it.
    m_crateFinished = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] {
                                             // All three tests matter. The event goes to every
                                             // listener on the global router, so it may concern a
                                             // crate opened elsewhere, and it may arrive after the
                                             // screen has begun to close.
                                             if (IsOpen() && m_crateOpen && !m_closing) CloseScreen();
                                         }),
                                         std::vector<EventValue>{MultiplayerEventCode::CrateRewardsAnimationFinished});
    QuarnScreenBaseOf::Awake();
}

// The phone's back presses the continue: the screen is left only as its continue leaves it (to
// the next cached result, the game mode screen or the boot's next screen), never back to the
// screen before it, which may be the boot's own.
void UIGameRaceWeekendResultsScreen::OnBackButton() {
    // While the screen is not open the key does nothing, so the flow is not moved on from behind
    // another screen.
    if (IsOpen()) NextScreen();
}

// The handlers capture this screen, so both subscriptions must end before it is destroyed.
void UIGameRaceWeekendResultsScreen::OnDestroy() {
    m_crateFinished.Dispose();
    m_stateChanged.Dispose();
    QuarnScreenBaseOf::OnDestroy();
}

void UIGameRaceWeekendResultsScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_leaderboardList);
    remap(m_positionText);
    remap(m_resultFlowAnim);
    remap(m_resultsStateAnim);
    remap(m_raceweekendInfo);
    remap(m_titleGenerator);
    // The addresses of the members are listed, so the remap updates the members themselves.
    for (kiln::GameObject** part : {&m_nextRoundParent, &m_nextRoundOpening, &m_nextRoundAllOut, &m_nextRoundQualifyingTryAgain, &m_nextRoundFailed})
        remap(*part);
    remap(m_nextRoundOpeningText);
    remap(m_nextRoundAllOutText);
    for (CountdownTimer** timer : {&m_nextRoundOpeningTimer, &m_nextRoundAllOutTimer, &m_nextRoundQualifyingTimer}) remap(*timer);
}

void UIGameRaceWeekendResultsScreen::OnWillTransitionOut() {
    // This subscription lasts for one showing, while the one for the crate's end lasts as long as
    // the screen.
    m_stateChanged.Dispose();
    QuarnScreenBaseOf::OnWillTransitionOut();
}

// Fills the title and race information, both when the data arrives and on each later change of the
// race weekend's state. An event that is no longer cached leaves the title as it was, while the
// information needs only the result.
void UIGameRaceWeekendResultsScreen::Refresh() {
    const std::shared_ptr<RaceWeekendResultsData>& result = m_flow.Result();
    if (result == nullptr) return;
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->GetRaceWeekendDataByID(result->RaceWeekendID) : nullptr;
    if (m_titleGenerator != nullptr && event != nullptr) m_titleGenerator->SetupTitle(event.get());
    if (m_raceweekendInfo != nullptr) m_raceweekendInfo->SetupText(*result);
}

void UIGameRaceWeekendResultsScreen::ChangeGPAnimStateToPosition() {
    const std::shared_ptr<RaceWeekendResultsData>& result = m_flow.Result();
    // OnDataReceived sets the blend to 0; here a passed round moves it to 0.5 and a failed one to
    // 1.
    if (m_resultsStateAnim != nullptr && result != nullptr) m_resultsStateAnim->SetFloat(k_blendFloat, result->Success ? 0.5f : 1.0f);
}

// Shows the player's place in the showroom. It reads the position and the number of players from
// the latest showing, so OnDataReceived must have recorded it; without one it uses position 1 and
// no players.
void UIGameRaceWeekendResultsScreen::EnableResultsShowroom() {
    QZLogUtil::Log(race_weekend_popups::kRaceWeekendPopupsSection, "EnableResultsShowroom called.");
    const std::shared_ptr<RaceWeekendResultsData>& result = m_flow.Result();
    if (result == nullptr || !Showroom::HasInstance()) return;
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->GetRaceWeekendDataByID(result->RaceWeekendID) : nullptr;
    const int32_t position = m_showings.empty() ? 1 : m_showings.back().position;
    const int32_t players = m_showings.empty() ? 0 : m_showings.back().numPlayers;
    // The round is cast by its number, so the showroom's enumeration must keep the same order as
    // the round types. An unknown event gives an empty theme name.
    Showroom::Instance()->EnableResultsShowroom(static_cast<Showroom::Round>(result->ResultsRound), position, players,
                                                event != nullptr ? event->ThemeName : std::string());
}

void UIGameRaceWeekendResultsScreen::DisableResultsShowroom() {
    if (Showroom::HasInstance()) Showroom::Instance()->DisableResultsShowroom();
}

// Switches the panels first and fills the chosen one afterwards. Without a manager, result or
// event the right panel is still visible, just without its countdown and race count.
void UIGameRaceWeekendResultsScreen::ShowNextRoundPanel(NextRoundPanel panel) {
    const auto show = [](kiln::GameObject* part, bool shown) {
        if (part != nullptr) part->SetActive(shown);
    };
    show(m_nextRoundParent, panel != NextRoundPanel::Hidden);
    // Each part is compared with the one value, so at most one is shown and the former one is
    // switched off in the same pass.
    show(m_nextRoundQualifyingTryAgain, panel == NextRoundPanel::TryAgain);
    show(m_nextRoundOpening, panel == NextRoundPanel::Opening);
    show(m_nextRoundAllOut, panel == NextRoundPanel::AllOut);
    show(m_nextRoundFailed, panel == NextRoundPanel::Failed);
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<RaceWeekendResultsData>& result = m_flow.Result();
    const std::shared_ptr<RaceWeekendData> event =
        weekends != nullptr && result != nullptr ? weekends->GetRaceWeekendDataByID(result->RaceWeekendID) : nullptr;
    if (event == nullptr) return;
    // The panel's countdown to the round it names, and the race count of that round.
    const auto countTo = [this](CountdownTimer* timer, const RaceWeekendRound* round) {
        if (timer == nullptr || round == nullptr) return;
        timer->SetTargetDate(round->StartDate, nullptr);
        // The target is also kept in the showing, so the date the timer counts to can be read
        // later.
        if (!m_showings.empty()) m_showings.back().nextRoundTimerTarget = round->StartDate;
    };
    const auto races = [](QuarnText* label, const char* key, const RaceWeekendRound* round) {
        if (label == nullptr || round == nullptr) return;
        // The key chooses the sentence and the parameter gives its number of races.
        label->SetCustomKey(key);
        label->SetLocalisationParams(std::to_string(round->NumberOfRaces));
    };
    switch (panel) {
        case NextRoundPanel::TryAgain: {
            // The second qualifying round, or the third once the second's time is over.
            const RaceWeekendRound* second = event->GetRound(ERaceWeekendRoundType::QualifyingRound2);
            // If the event has no second round this is false and the lookup below gives null,
            // which countTo ignores, so the timer is left alone.
            const bool pastSecond = second != nullptr && Game::ServerTime() > second->ClientEndDate;
            countTo(m_nextRoundQualifyingTimer, event->GetRound(pastSecond ? ERaceWeekendRoundType::QualifyingRound3 : ERaceWeekendRoundType::QualifyingRound2));
            break;
        }
        case NextRoundPanel::Opening: {
            const RaceWeekendRound* opening = event->GetRound(ERaceWeekendRoundType::OpeningRound);
            races(m_nextRoundOpeningText, "GP_RESULTS_OPENING_DESCRIPTION", opening);
            countTo(m_nextRoundOpeningTimer, opening);
            break;
        }
        case NextRoundPanel::AllOut: {
            const RaceWeekendRound* allOut = event->GetRound(ERaceWeekendRoundType::AllOutRound);
            races(m_nextRoundAllOutText, "GP_RESULTS_ALLOUT_DESCRIPTION", allOut);
            countTo(m_nextRoundAllOutTimer, allOut);
            break;
        }
        // These have no round to count down to. They are listed so that every panel has a case.
        case NextRoundPanel::Hidden:
        case NextRoundPanel::Failed: break;
    }
}

// Starts a showing. It clears what the last one left, hands the result to the flow, sets the
// animator, finds the player's position, fills the board and scrolls it to the player. The showing
// is recorded at the end, and NextScreen, OpenCrate and CloseScreen add to it later.
void UIGameRaceWeekendResultsScreen::OnDataReceived(const std::shared_ptr<RaceWeekendResultsScreenData>& data) {
    // The screen is used again for the next result. If either flag stayed set, NextScreen would
    // ignore every press.
    m_crateOpen = false;
    m_closing = false;
    // Assigning a new subscription replaces the one from an earlier showing.
    m_stateChanged = RouterSubscription(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                        std::vector<EventValue>{QZEventCode::RaceWeekendStateChanged});
    if (m_resultFlowAnim != nullptr) {
        // A trigger set but not used up in the last showing could otherwise fire at the start of
        // this one.
        for (const char* trigger : {k_outTrigger, k_outNoCrateTrigger, k_showPositionTrigger}) m_resultFlowAnim->ResetTrigger(trigger);
    }
    ShowNextRoundPanel(NextRoundPanel::Hidden);
    if (data->results == nullptr) {
        // The flow is still told that there is no result, so a press of continue closes the screen
        // and is not applied to the result before.
        m_flow.Show(nullptr, false);
        // A count of 0 hides all rows left from an earlier board. This path records no showing, so
        // later code tests for an empty list.
        FillRaceWeekendPlayerRows(m_leaderboardList, m_rowItems, 0, true);
        return;
    }
    // Copied, so the result stays whole when the cached one is dropped as the flow closes.
    auto result = std::make_shared<RaceWeekendResultsData>(*data->results);
    // An empty list of rewards counts as no crate, just like a missing one.
    m_flow.Show(result, result->CrateRewards.has_value() && !result->CrateRewards->empty());
    if (m_resultsStateAnim != nullptr) {
        const ERaceWeekendRoundType round = result->ResultsRound;
        // The comparison relies on the three qualifying rounds coming before the others in the
        // enumeration. Exactly one of the three flags should be set for a round.
        m_resultsStateAnim->SetBool(k_qualifyingRoundBool, round <= ERaceWeekendRoundType::QualifyingRound3);
        m_resultsStateAnim->SetBool(k_openingRoundBool, round == ERaceWeekendRoundType::OpeningRound);
        m_resultsStateAnim->SetBool(k_finalRoundBool, round == ERaceWeekendRoundType::AllOutRound);
        m_resultsStateAnim->SetFloat(k_blendFloat, 0.0f);
    }
    Refresh();
    RaceWeekendResultsShowing showing;
    showing.eventId = result->RaceWeekendID;
    showing.round = result->ResultsRound;
    showing.success = result->Success;
    // A failed board request leaves no board: an empty list without a position.
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    // A null board is replaced by an empty list for the position and by 0 entries for the rows, so
    // the rest of the method runs the same way.
    const std::vector<RaceWeekendLeaderboardEntry>* board = weekends != nullptr ? weekends->GetLeaderboard(result->BucketID) : nullptr;
    const std::vector<RaceWeekendLeaderboardEntry> none;
    const Save* save = race_weekend_popups::PlayerSave();
    // The position is found by the save's player id. Without a save the id is empty.
    const ResultsPosition position = PlayerResultsPosition(board != nullptr ? *board : none, save != nullptr ? save->GetQuarnId() : "");
    showing.position = position.position;
    showing.positionText = position.text;
    if (m_positionText != nullptr) m_positionText->SetText(position.text);
    showing.snapIndex = position.snapIndex;
    const int32_t entries = board != nullptr ? static_cast<int32_t>(board->size()) : 0;
    showing.numPlayers = entries;
    // Rounds before the all-out round count one row more for the pass line: 20 entries give 21,
    // and 20 in the all-out round.
    showing.boardRows = result->ResultsRound != ERaceWeekendRoundType::AllOutRound ? entries + 1 : entries;
    // The board's row objects read these results and the board's threshold.
    UIRaceWeekendPlayerScrollerItem::Results = result;
    const int32_t threshold = board != nullptr ? RaceWeekendManager::CalculatePromotionThreshold(*board) : 0;
    // Both statics must be written before the rows are filled, because SetIndex reads them and
    // they may still hold another board's values.
    UIRaceWeekendPlayerScrollerItem::CurrentPromotionThreshold = threshold;
    const int32_t rows = BoardRowCount(entries, RoundHasPassLine(result->ResultsRound), threshold);
    FillRaceWeekendPlayerRows(m_leaderboardList, m_rowItems, rows, true);
    // The board opens on the player's row.
    int32_t playerEntry = -1;
    for (int32_t i = 0; i < entries; ++i) {
        // The board's own flag marks the player here, and the first match is taken. With no match
        // the entry stays at -1, the row lookup returns -1 and the board opens at its top.
        if ((*board)[static_cast<size_t>(i)].IsPlayer) {
            playerEntry = i;
            break;
        }
    }
    // The entry index is turned into a row, since the pass line moves the entries after it down by
    // one.
    showing.snappedRow = RaceWeekendBoardRowOfEntry(playerEntry, entries, RoundHasPassLine(result->ResultsRound), threshold);
    SnapRaceWeekendPlayerRows(m_leaderboardList, rows, showing.snappedRow);
    m_showings.push_back(std::move(showing));
}

// Handles each press of continue. The flow keeps track of the step and answers with what this
// press does: show the standing, leave with a crate, leave without one, or close for lack of a
// result.
void UIGameRaceWeekendResultsScreen::NextScreen() {
    // Further presses are ignored once the screen is closing or the crate is open, so a double tap
    // cannot open two crates or skip a result.
    if (m_closing || m_crateOpen) return;
    const RaceWeekendResultsFlow::Press press = m_flow.Continue();
    if (!m_showings.empty()) m_showings.back().presses.push_back(press);
    switch (press) {
        case RaceWeekendResultsFlow::Press::ClosedNoResult:
            QZLogUtil::LogError(race_weekend_popups::kRaceWeekendPopupsSection, "Showing race weekend results screen, but results are null");
            CloseScreen();
            return;
        case RaceWeekendResultsFlow::Press::ShowStanding: {
            const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
            const std::shared_ptr<RaceWeekendPlayerData> player = weekends != nullptr ? weekends->CurrentRaceWeekendPlayerData() : nullptr;
            // No player data is passed on as an empty state, so the rule that picks the panel can
            // tell it from a real one.
            const std::optional<PlayerDataState> state =
                player != nullptr ? std::optional<PlayerDataState>(player->PlayerState) : std::nullopt;
            const std::shared_ptr<RaceWeekendResultsData>& result = m_flow.Result();
            const NextRoundPanel panel = NextRoundPanelFor(state, result->Success, result->ResultsRound);
            if (!m_showings.empty()) m_showings.back().nextRound = panel;
            // The panel is recorded before it is filled, and filling adds the timer's date to the
            // same showing.
            ShowNextRoundPanel(panel);
            if (m_resultFlowAnim != nullptr) m_resultFlowAnim->SetTrigger(k_showPositionTrigger);
            if (Showroom::HasInstance()) Showroom::Instance()->PlayRaceWeekendResultsAnimation();
            // The template's standing animation has no events of its own: its position event
            // follows at once.
            ChangeGPAnimStateToPosition();
            return;
        }
        case RaceWeekendResultsFlow::Press::ExitWithCrate:
            if (m_resultFlowAnim != nullptr) m_resultFlowAnim->SetTrigger(k_outTrigger);
            // The screen does not close here. It waits for the end of the crate's animation, which
            // the handler set in Awake turns into CloseScreen.
            OpenCrate();
            return;
        case RaceWeekendResultsFlow::Press::ExitNoCrate:
            if (m_resultFlowAnim != nullptr) m_resultFlowAnim->SetTrigger(k_outNoCrateTrigger);
            CloseScreen();
            return;
    }
}

// Opens the crate popup with the result's rewards and reports the claim. It is reached only from
// the crate exit, so the flow must hold a result. The crate is made for this result and not looked
// up, because its contents are already decided.
void UIGameRaceWeekendResultsScreen::OpenCrate() {
    if (m_resultFlowAnim != nullptr) m_resultFlowAnim->ResetTrigger(k_outTrigger);
    DisableResultsShowroom();
    const std::shared_ptr<RaceWeekendResultsData>& result = m_flow.Result();
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<RaceWeekendData> event = weekends != nullptr ? weekends->GetRaceWeekendDataByID(result->RaceWeekendID) : nullptr;
    // A list of its own, shared with the popup, so it stays valid whatever happens to the result.
    auto rewards = std::make_shared<crates::RewardList>(result->CrateRewards.value_or(crates::RewardList{}));
    const int32_t position = m_showings.empty() ? 1 : m_showings.back().position;
    // The name joins event and position: an event named Spring with position 3 gives
    // Spring_Crate_3, and an unknown event gives _Crate_3.
    const std::shared_ptr<Crate> crate =
        Crate::MakeRaceWeekendResultsCrate((event != nullptr ? event->Name : std::string()) + "_Crate_" + std::to_string(position),
                                           static_cast<CrateType>(result->CrateType), static_cast<int32_t>(rewards->size()));
    auto data = std::make_shared<UIOpenCratePopup::Data>(std::make_shared<crates::CrateRewardsData>(rewards, crate->HasDivisionBonus()),
                                                         crate->VisualInformation(), 0, nullptr);
    // Set before the popup opens, so the handler accepts the end of the animation even if it were
    // reported during the opening.
    m_crateOpen = true;
    if (!m_showings.empty()) m_showings.back().crateOpened = true;
    QuarnScreenManager::OpenPopup(PopupNames::OpenCratePopup, data);
    // The claim's report: the event's type followed by "Results", the event's id.
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) {
        // The report takes plain rewards, so they are copied out of their pointers and empty
        // pointers are left out.
        std::vector<RewardData> claimed;
        for (const auto& reward : *rewards)
            if (reward != nullptr) claimed.push_back(*reward);
        const std::string source = (weekends != nullptr ? weekends->GetRaceWeekendEventTypeAnalyticsString(event.get()) : std::string()) + "Results";
        collector->CrateClaimed(CrateFactsOf(*crate), claimed, source, result->RaceWeekendID, true, "");
    }
}

// Leaves the screen by the way the flow chooses: the next cached result, the game mode screen or
// the next boot screen. It is called on a press of continue or when the crate's animation ends.
void UIGameRaceWeekendResultsScreen::CloseScreen() {
    // Set first, so presses and a second report of the animation's end are ignored while the
    // screen changes.
    m_closing = true;
    m_crateOpen = false;
    // Looked up before the close drops the result and its event from the caches.
    ReleaseEndedEventTheme();
    const RaceWeekendResultsFlow::After after = m_flow.Close();
    if (!m_showings.empty()) m_showings.back().after = after;
    switch (after) {
        case RaceWeekendResultsFlow::After::NextResult:
            // The manager shows the next result, and the flags set above are cleared when its data
            // arrives in OnDataReceived.
            if (RaceWeekendManager* weekends = race_weekend_popups::Weekends()) weekends->ShowRaceWeekendResults(m_flow.Next());
            return;
        case RaceWeekendResultsFlow::After::GameModeScreen: QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen); return;
        case RaceWeekendResultsFlow::After::NextBootFlowScreen: ShowNextBootFlowScreen(FirstScreenServices::FromGame()); return;
    }
}

// Unloads the assets of the event's theme once the event is over. It depends on the result and the
// cached event, so it must run before the flow closes.
void UIGameRaceWeekendResultsScreen::ReleaseEndedEventTheme() {
    const std::shared_ptr<RaceWeekendResultsData>& result = m_flow.Result();
    const RaceWeekendManager* weekends = race_weekend_popups::Weekends();
    const std::shared_ptr<RaceWeekendData> event =
        weekends != nullptr && result != nullptr ? weekends->GetRaceWeekendDataByID(result->RaceWeekendID) : nullptr;
    // While the event is still running its screens need these assets, so leaving the results of an
    // earlier round unloads nothing.
    if (event == nullptr || event->EndDate > Game::ServerTime()) return;
    const GrandPrixPalette* palette = RaceWeekendWidgetsPalette();
    AddressablesManager* addressables = Game::AddressablesManager();
    if (palette == nullptr || addressables == nullptr) return;
    // The palette lists the addresses by theme name, and the type that comes with each one is not
    // needed to unload it.
    for (const auto& [address, type] : palette->GetAddressesToLoadRequiredBundlesForTheme(event->ThemeName)) addressables->UnloadAsset(address);
}

// --- the templates ------------------------------------------------------------------------------

namespace race_weekend_popups {

// Makes a child that fills its parent, so anchors inside it are fractions of the same area.
kiln::GameObject& Child(kiln::GameObject& parent, const char* name) {
    kiln::GameObject& child = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(child).Stretch();
    return child;
}

kiln::Button& ButtonIn(kiln::GameObject& parent, const char* name, float bottom) {
    kiln::GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    // A button is 0.1 high: a bottom of 0.05 reaches to 0.15 and one of 0.2 to 0.3, so the two
    // buttons of a popup do not overlap.
    kiln::EnsureRectTransform(object).SetLayout({0.3f, bottom}, {0.7f, bottom + 0.1f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    object.AddComponent<QuarnImage>().SetColor(kiln::Color::White());
    return object.AddComponent<kiln::Button>();
}

// The popup's root as every popup template has it; returns its canvas.
kiln::GameObject& PopupRoot(kiln::GameObject& root) {
    // The group, animator and animated part go on the root. The canvas is a child, and what is
    // drawn goes under it.
    kiln::EnsureRectTransform(root).Stretch();
    root.AddComponent<kiln::CanvasGroup>();
    root.AddComponent<kiln::Animator>();
    root.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& canvas = Child(root, "Canvas");
    canvas.AddComponent<kiln::Canvas>();
    return canvas;
}

// Five pages, the last two only for events with loadout challenges.
void BuildRulesPopup(kiln::GameObject& root) {
    // Builds the popup's parts and sets its references. The animation type is none, so the popup
    // needs no transition states from its empty animator.
    kiln::GameObject& canvas = PopupRoot(root);
    auto& popup = root.AddComponent<UIGameRaceWeekendRulesPopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RaceWeekendRulesPopup);
    Child(canvas, "Backdrop").AddComponent<QuarnImage>().SetColor(RaceWeekendPopupColours::Backdrop);
    kiln::GameObject& pages = Child(canvas, "Pages");
    for (int32_t p = 0; p < 5; ++p) {
        kiln::GameObject& page = Child(pages, ("Page" + std::to_string(p + 1)).c_str());
        kiln::GameObject& marker = page.GetEngine().CreateGameObject("Marker", &page);
        // Markers move right by 0.16 a page, from 0.1 on the first to 0.74 on the fifth, each 0.1
        // wide. The place of the visible marker tells which page is up.
        const float left = 0.1f + 0.16f * static_cast<float>(p);
        kiln::EnsureRectTransform(marker).SetLayout({left, 0.6f}, {left + 0.1f, 0.7f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        marker.AddComponent<QuarnImage>().SetColor(RaceWeekendPopupColours::PageMarker);
        popup.m_pages.emplace_back(&page);
        // Pushed together with the page, so both lists keep the same order. The flags become
        // false, false, false, true, true.
        popup.m_pageOnlyForLoadoutChallengeEvents.push_back(p >= 3);
    }
    popup.m_pageNumber = &template_boxes::LiteralWhiteLabel(canvas, "PageNumber", {0.4f, 0.9f, 0.2f, 0.05f});
    // The first page's race counts, each its designer text's parameter.
    kiln::GameObject& first = *popup.m_pages.front().Get();
    // Each entry pairs the address of a member with its text key, so the loop can both create the
    // label and store it in the popup. The keys must have room for one parameter, the number of
    // races.
    const std::pair<QuarnText**, const char*> counts[] = {{&popup.m_qualifyingRaces, "GP_RULES_QUALIFYING_RACES"},
                                                          {&popup.m_openingRaces, "GP_RULES_OPENING_RACES"},
                                                          {&popup.m_alloutRaces, "GP_RULES_ALLOUT_RACES"}};
    float y = 0.5f;
    for (const auto& [text, key] : counts) {
        *text = &template_boxes::WhiteLabel(first, std::string(key), {0.1f, y, 0.8f, 0.05f});
        (*text)->SetCustomKey(key);
        // The lines stand at 0.5, 0.44 and 0.38. Each is 0.05 high, which leaves a gap of 0.01.
        y -= 0.06f;
    }
    popup.m_prevButton = &ButtonIn(canvas, "PrevButton", 0.05f);
    popup.m_nextButton = &ButtonIn(canvas, "NextButton", 0.2f);
}

void BuildEntryFeePopup(kiln::GameObject& root) {
    // Builds the race card with its parts empty. OnDataReceived fills them and decides which
    // optional parts are seen.
    kiln::GameObject& canvas = PopupRoot(root);
    Child(canvas, "Backdrop").AddComponent<QuarnImage>().SetColor(RaceWeekendPopupColours::Backdrop);
    auto& popup = root.AddComponent<UIGameRaceWeekendEntryFeePopup>();
    popup.SetAnimationType(ScreenAnimationNames::None);
    popup.SetPopupName(PopupNames::RaceWeekendEntryFeePopup);
    popup.m_backButton = &ButtonIn(canvas, "BackButton", 0.05f);
    popup.m_raceButton = &ButtonIn(canvas, "RaceButton", 0.2f);
    popup.m_loadoutChallengeInfoList = &BuildLoadoutChallengeInfoList(canvas, {0.05f, 0.35f, 0.9f, 0.3f});
    // Hidden at first; it is switched on only for a round with a challenge.
    popup.m_loadoutChallengeInfoList->GetGameObject().SetActive(false);
    // The race card above the challenge list: title, track, weather, price and prizes.
    const auto label = [&canvas](const char* name, kiln::Rect anchors) { return &template_boxes::LiteralWhiteLabel(canvas, name, anchors); };
    popup.m_title = label("Title", {0.1f, 0.92f, 0.8f, 0.05f});
    popup.m_trackThumbnail = label("TrackThumbnail", {0.1f, 0.8f, 0.35f, 0.1f});
    popup.m_trackFlag = label("TrackFlag", {0.5f, 0.86f, 0.1f, 0.04f});
    popup.m_trackName = label("TrackName", {0.6f, 0.86f, 0.3f, 0.04f});
    popup.m_trackCountryName = label("TrackCountryName", {0.5f, 0.81f, 0.4f, 0.04f});
    popup.m_numberOfLaps = label("NumberOfLaps", {0.1f, 0.74f, 0.2f, 0.04f});
    popup.m_temperature = label("Temperature", {0.32f, 0.74f, 0.25f, 0.04f});
    popup.m_temperatureSymbol = label("TemperatureSymbol", {0.57f, 0.74f, 0.08f, 0.04f});
    popup.m_rain = label("Rain", {0.7f, 0.74f, 0.2f, 0.04f});
    popup.m_entryFee = label("EntryFee", {0.1f, 0.68f, 0.4f, 0.04f});
    popup.m_winnings = label("Winnings", {0.5f, 0.68f, 0.4f, 0.04f});
    popup.m_crateRoot = &template_boxes::Box(canvas, "CrateRoot", {0.1f, 0.32f, 0.25f, 0.04f});
    // The button is a child of the crate part, so hiding that part also takes the button away and
    // no crate can be tapped.
    popup.m_crateButton = &template_boxes::ButtonPanel(*popup.m_crateRoot, "CrateButton", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.45f, 0.3f, 0.1f, 1.0f});
    popup.m_crateIcon = &template_boxes::LiteralWhiteLabel(popup.m_crateButton->GetGameObject(), "CrateIcon", {0.0f, 0.0f, 1.0f, 1.0f});
    // Stands at the height of the race button, which ends at 0.7, and starts to its right at 0.75.
    popup.m_changeLoadoutButton = &template_boxes::ButtonPanel(canvas, "ChangeLoadoutButton", {0.75f, 0.2f, 0.2f, 0.1f}, kiln::Color{0.2f, 0.45f, 0.8f, 1.0f});
    popup.m_strongStatsDisplay = &BuildTrackStrongStatsDisplay(canvas, {0.5f, 0.785f, 0.4f, 0.025f});
    // Hidden until the data of the race's track has been found.
    popup.m_strongStatsDisplay->GetGameObject().SetActive(false);
    popup.m_trophiesForWinRoot = &template_boxes::Box(canvas, "TrophiesForWinRoot", {0.4f, 0.32f, 0.2f, 0.04f});
    popup.m_trophiesForWin = &template_boxes::LiteralWhiteLabel(*popup.m_trophiesForWinRoot, "TrophiesForWin", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_rewardsAfterLossRoot = &template_boxes::Box(canvas, "RewardsAfterLossRoot", {0.65f, 0.32f, 0.25f, 0.04f});
    // Placed inside the rewards-after-loss part, so it can be seen only when both are active.
    popup.m_trophiesForLossRoot = &template_boxes::Box(*popup.m_rewardsAfterLossRoot, "TrophiesForLossRoot", {0.0f, 0.0f, 1.0f, 1.0f});
    popup.m_trophiesForLoss = &template_boxes::LiteralWhiteLabel(*popup.m_trophiesForLossRoot, "TrophiesForLoss", {0.0f, 0.0f, 1.0f, 1.0f});
}

// An animated object with only the named parameters, on a controller of one idle state.
QuarnAnimatedUI& AnimatedPart(kiln::GameObject& parent, const char* name,
                              std::initializer_list<std::pair<const char*, kiln::AnimatorControllerParameterType>> parameters) {
    // The box has no size: the object is there to hold the animator and draws nothing.
    kiln::GameObject& object = template_boxes::Box(parent, name, {0.0f, 0.0f, 0.0f, 0.0f});
    auto controller = std::make_shared<kiln::AnimatorController>(name);
    // Only parameters added here exist on the controller, so the list has to cover every one the
    // screen sets.
    for (const auto& [parameter, type] : parameters) controller->AddParameter(parameter, type);
    controller->AddState(controller->AddLayer("Base Layer"), "Idle", 1.0f, true);
    object.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(std::move(controller));
    return object.AddComponent<QuarnAnimatedUI>();
}

// The results screen's position, title, race info, animators and next round panel (between the
// board and the continue button).
void BuildResultsScreenParts(UIGameRaceWeekendResultsScreen& screen, kiln::GameObject& canvas) {
    using T = kiln::AnimatorControllerParameterType;
    using S = UIGameRaceWeekendResultsScreen;
    screen.m_positionText = &template_boxes::RichWhiteLabel(canvas, "PositionText", {0.1f, 0.93f, 0.35f, 0.05f});
    screen.m_titleGenerator = &BuildRaceWeekendTitleGenerator(canvas, {0.5f, 0.93f, 0.4f, 0.05f});
    screen.m_raceweekendInfo = &BuildRaceWeekendRaceInfo(canvas, {0.1f, 0.86f, 0.8f, 0.06f});
    // The names come from the screen's own constants, the same ones its code sets, so the two
    // cannot drift apart.
    screen.m_resultFlowAnim = &AnimatedPart(canvas, "ResultFlow", {{S::k_outTrigger, T::Trigger}, {S::k_outNoCrateTrigger, T::Trigger},
                                                                   {S::k_showPositionTrigger, T::Trigger}});
    screen.m_resultsStateAnim = &AnimatedPart(canvas, "ResultsState", {{S::k_qualifyingRoundBool, T::Bool}, {S::k_openingRoundBool, T::Bool},
                                                                       {S::k_finalRoundBool, T::Bool}, {S::k_blendFloat, T::Float}});
    // The panel spans 0.21 to 0.29 of the height, just under the board, which starts at 0.3.
    kiln::GameObject& next = template_boxes::Panel(canvas, "NextRound", {0.1f, 0.21f, 0.8f, 0.08f}, kiln::Color{0.14f, 0.2f, 0.16f, 1.0f});
    screen.m_nextRoundParent = &next;
    // The timer takes the right part, from 0.6 to 1. The text beside it ends at 0.6.
    const auto timer = [](kiln::GameObject& part) -> CountdownTimer& {
        return template_boxes::CountdownLabel(part, "Timer", {0.6f, 0.0f, 0.4f, 1.0f});
    };
    // The four panels lie on top of each other and fill the same space. That works because
    // ShowNextRoundPanel shows at most one of them.
    screen.m_nextRoundOpening = &template_boxes::Box(next, "Opening", {0.0f, 0.0f, 1.0f, 1.0f});
    screen.m_nextRoundOpeningText = &template_boxes::WhiteLabel(*screen.m_nextRoundOpening, "Text", {0.0f, 0.0f, 0.6f, 1.0f});
    screen.m_nextRoundOpeningTimer = &timer(*screen.m_nextRoundOpening);
    screen.m_nextRoundAllOut = &template_boxes::Box(next, "AllOut", {0.0f, 0.0f, 1.0f, 1.0f});
    screen.m_nextRoundAllOutText = &template_boxes::WhiteLabel(*screen.m_nextRoundAllOut, "Text", {0.0f, 0.0f, 0.6f, 1.0f});
    screen.m_nextRoundAllOutTimer = &timer(*screen.m_nextRoundAllOut);
    screen.m_nextRoundQualifyingTryAgain = &template_boxes::Box(next, "TryAgain", {0.0f, 0.0f, 1.0f, 1.0f});
    screen.m_nextRoundQualifyingTimer = &timer(*screen.m_nextRoundQualifyingTryAgain);
    screen.m_nextRoundFailed = &template_boxes::Box(next, "Failed", {0.0f, 0.0f, 1.0f, 1.0f});
    // This text takes no parameter and never changes, so the label is not kept in the screen and
    // its key is set here once.
    template_boxes::WhiteLabel(*screen.m_nextRoundFailed, "Text", {0.0f, 0.0f, 1.0f, 1.0f}).SetCustomKey("GP_RESULTS_OUT_OF_EVENT");
    // Hidden until a press of continue shows the standing.
    next.SetActive(false);
}

}  // namespace race_weekend_popups

void BuildRaceWeekendRulesPopup(kiln::GameObject& root) { race_weekend_popups::BuildRulesPopup(root); }
void BuildRaceWeekendEntryFeePopup(kiln::GameObject& root) { race_weekend_popups::BuildEntryFeePopup(root); }

// Registers the builders by name, so the templates are built when the popup or screen is asked for
// and not here. It has to run before the first of them is opened.
void UseRaceWeekendPopups() {
    ScreenTemplates::UsePopup(PopupNames::RaceWeekendRulesPopup, race_weekend_popups::BuildRulesPopup);
    ScreenTemplates::UsePopup(PopupNames::RaceWeekendEntryFeePopup, race_weekend_popups::BuildEntryFeePopup);
    ScreenTemplates::UseScreen(ScreenNames::WeeklyEventRoundResults, [](kiln::GameObject& root) {
        // The shared button template makes the screen, its canvas and its continue button, and
        // stores the button in the member named here. The parts below are added to that canvas, so
        // this call comes first.
        BuildButtonScreenTemplate<UIGameRaceWeekendResultsScreen>(root, ScreenNames::WeeklyEventRoundResults, "ContinueButton",
                                                                  &UIGameRaceWeekendResultsScreen::m_continueButton, EventScreenBackdrops::RoundResults);
        auto* screen = root.GetComponent<UIGameRaceWeekendResultsScreen>();
        // The canvas is not returned by the template, so it is reached as the parent of the
        // continue button. This holds only while the template places the button directly under it.
        kiln::GameObject* canvas = screen != nullptr && screen->m_continueButton != nullptr
                                       ? &screen->m_continueButton->GetGameObject().GetTransform().GetParent()->GetGameObject()
                                       : nullptr;
        if (canvas != nullptr) {
            // The board spans 0.3 to 0.85 of the height, which leaves room for the next round
            // panel below and the race information above, starting at 0.86.
            screen->m_leaderboardList = &BuildRaceWeekendBoard(*canvas, "Leaderboard", {0.1f, 0.3f, 0.8f, 0.55f});
            race_weekend_popups::BuildResultsScreenParts(*screen, *canvas);
        }
    });
}

}  // namespace pitlune
