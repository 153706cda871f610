/*
 * Takes a finished feature race to its results screen and from there home. The transition screen
 * builds a payload from the last race and passes it to the winnings screen, whose OnDataReceived
 * fills in the player, drivers and challenges before it asks for the rewards. The reward paths
 * meet in SetRewards, which hands the result to a FeatureRaceWinningsFlow that decides what the
 * Continue button says and does. Late callbacks are checked against m_alive, and some also against
 * m_showingCount, while m_showing records what the current showing displayed.
 */
#include "features/race_events/module/FeatureRaceWinningsScreen.h"

#include "analytics/GameAnalyticsCollector.h"
#include "app/compose/ScreenTemplates.h"
#include "base/Format.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "ui/core/UIPopupSettings.h"
#include "engine/ui/Selectable.h"
#include "wire/core/messages/ChangeContext.h"
#include "engine/Task.h"
#include "features/crates/CrateManager.h"
#include "features/race_events/module/FeatureRaceInRace.h"
#include "features/race_events/module/FeatureRaceRacePanels.h"
#include "app/compose/ButtonScreenTemplate.h"
#include "features/race_events/module/FeatureRaceAnalyticsCollector.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ILiveRaceServices.h"
#include "race/live/ClientRace.h"
#include "race/live/SimDataManager.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "net/realtime/transport/SessionInfo.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/ui/CardPopupData.h"
#include "features/collection/module/DebriefCardFacts.h"
#include "features/collection/loadouts/LoadoutManager.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/home/showroom/Showroom.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "features/race_weekends/MedalManager.h"
#include "platform/data/FeatureFlagsManager.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/TemplateBoxes.h"
#include "ui/widgets/UIFeedback.h"
#include "ui/widgets/UITrackInfo.h"
#include "ui/widgets/WidgetServices.h"

#include <algorithm>
#include <utility>

namespace pitlune {
namespace {

constexpr const char* kFeatureRaceWinningsSection = "UIRaceWinningsScreen";
constexpr const char* kFeatureRaceWinningsPayloadSection = "FeatureRaceWinningsPayload";
constexpr const char* kFeatureRaceFinishedSection = "UIRaceFinishedTransitionScreen";
// These two keys are stored in m_showing.errorPopup to tell which error ended the showing. The
// popups themselves come from FeatureRacePopupFactory, which is not given the keys.
constexpr const char* kFeatureRaceGetRewardError = "FEATURE_RACE_GET_REWARD_ERROR";
constexpr const char* kFeatureRaceExpiredAfterRaceError = "FEATURE_RACE_EXPIRED_AFTER_RACE_ERROR";

// A dynamic_cast of null yields null, so a missing manager and one of another type look the same
// to callers, and one null check covers both.
FeatureRacesDataManager* WinningsFeatureRaces() { return dynamic_cast<FeatureRacesDataManager*>(Game::FeatureRacesDataManager()); }

}  // namespace

UIGameFeatureRaceWinningsScreen::UIGameFeatureRaceWinningsScreen() = default;

// Copies the widget pointers and driver slots and nothing of a running showing: the flow, tweens,
// rewards flag, showing count and m_alive are left out of the list and start fresh. Sharing
// m_alive between two screens would let a callback meant for a destroyed one still pass its check.
// The copied pointers refer to the source's widgets until RemapReferences has run.
UIGameFeatureRaceWinningsScreen::UIGameFeatureRaceWinningsScreen(const UIGameFeatureRaceWinningsScreen& other)
    : QuarnScreenBaseOf(other),
      m_continueButton(other.m_continueButton),
      m_continueButtonText(other.m_continueButtonText),
      m_buttonsCanvasGroup(other.m_buttonsCanvasGroup),
      m_challengesPanel(other.m_challengesPanel),
      m_skipHitZone(other.m_skipHitZone),
      m_screenAnimator(other.m_screenAnimator),
      m_trackInfo(other.m_trackInfo),
      m_drivers(other.m_drivers),
      m_playerMedals(other.m_playerMedals),
      m_playerClubInfo(other.m_playerClubInfo),
      m_playerClubName(other.m_playerClubName),
      m_playerClubBadgeWidget(other.m_playerClubBadgeWidget),
      m_playerTeamScoreWidget(other.m_playerTeamScoreWidget) {}

// The card listeners capture the slot's index rather than its card view. ShowDriver replaces
// m_driver at each showing, so looking it up at the tap opens the card now on display.
void UIGameFeatureRaceWinningsScreen::Awake() {
    if (m_continueButton != nullptr) m_continueButton->onClick.AddListener([this] { NextScreen(); });
    if (m_skipHitZone != nullptr) m_skipHitZone->onClick.AddListener([this] { Skip(); });
    for (std::size_t i = 0; i < m_drivers.size(); ++i) {
        if (m_drivers[i].m_cardButton != nullptr) m_drivers[i].m_cardButton->onClick.AddListener([this, i] { m_drivers[i].m_driver.OpenPopup(); });
    }
    QuarnScreenBaseOf::Awake();
}

// Redirects the copied widget pointers to the copy's own objects. A widget pointer added to the
// class needs a line both in the copy constructor and here, or a copied screen would go on drawing
// into the widgets of its source. A slot's m_driver is not listed, since ShowDriver builds it
// anew.
void UIGameFeatureRaceWinningsScreen::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnScreenBaseOf::RemapReferences(remap);
    remap(m_continueButton);
    remap(m_continueButtonText);
    remap(m_buttonsCanvasGroup);
    remap(m_challengesPanel);
    remap(m_skipHitZone);
    remap(m_screenAnimator);
    remap(m_trackInfo);
    for (DriverInfo& driver : m_drivers) {
        remap(driver.m_container);
        remap(driver.m_driverPosition);
        remap(driver.m_cardBackground);
        remap(driver.m_cardPicture);
        remap(driver.m_cardName);
        remap(driver.m_cardLevel);
        remap(driver.m_cardSeasonTag);
        remap(driver.m_cardBuff);
        remap(driver.m_cardButton);
    }
    // The loop variable is a reference to the pointer, so remap rewrites the array's element. A
    // plain pointer variable would change a local copy and leave the array as it was.
    for (MedalUIGroup*& medal : m_playerMedals) remap(medal);
    remap(m_playerClubInfo);
    remap(m_playerClubName);
    remap(m_playerClubBadgeWidget);
    remap(m_playerTeamScoreWidget);
}

// Fills the parts that do not depend on how the race ended: club, track, medals and team score. It
// runs for debug and ordinary showings alike and accepts a null race, which merely leaves the
// track name unset. Values go into m_showing even where the widget for them is absent.
void UIGameFeatureRaceWinningsScreen::SetupPlayerInfo(const std::shared_ptr<FeatureRace>& race) {
    // The club, with clubs on and the player in one.
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    // The order of these tests matters: the club manager is checked before it is asked, and both
    // UserClub and its Club before hasClub can be true. The unchecked dereference in the block
    // below relies on that.
    const bool hasClub = flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled) && clubs != nullptr &&
                         clubs->IsUserInClub() && clubs->UserClub() != nullptr && clubs->UserClub()->Club != nullptr;
    if (m_playerClubInfo != nullptr) m_playerClubInfo->SetActive(hasClub);
    if (hasClub) {
        const QZClubModel& club = *clubs->UserClub()->Club;
        m_showing.clubName = club.Name.value_or("");
        if (m_playerClubName != nullptr) m_playerClubName->SetText(m_showing.clubName);
        if (m_playerClubBadgeWidget != nullptr) m_playerClubBadgeWidget->Set(club.ClubBadge);
    }
    // The track, without its series part.
    if (m_trackInfo != nullptr) {
        // The series part is cleared whether or not the track is found. When the lookup fails,
        // SetTrackInfo is not called and m_showing keeps its empty track fields.
        m_trackInfo->SetSeriesInfo(nullptr);
        auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
        std::shared_ptr<QZSimulation::ClientTrackData> track;
        if (race != nullptr && simData != nullptr && simData->TryGetTrackData(race->TrackId, track) && track != nullptr &&
            track->Palette != nullptr) {
            TrackInfoTrack shown;
            m_showing.trackNameKey = track->Palette->m_nameLocalisationKey;
            shown.GrandPrixName = Game::Localise(track->Palette->m_nameLocalisationKey);
            m_showing.trackName = shown.GrandPrixName;
            m_trackInfo->SetTrackInfo(shown);
        }
    }
    // The medals of the player's matchmaking medal sprites, one group per entry.
    const auto* medals = dynamic_cast<const MedalManager*>(Game::MedalManager());
    // A named empty list lets both branches of the conditional be existing objects, so items binds
    // to the manager's own list without copying it.
    const std::vector<MedalSpriteItem> none;
    const std::vector<MedalSpriteItem>& items =
        medals != nullptr && medals->PlayerMatchmakingMedalSpriteCollection().MedalSpriteItems ? *medals->PlayerMatchmakingMedalSpriteCollection().MedalSpriteItems
                                                                                              : none;
    // Stops at the shorter of the two lists. With three medal groups and two sprite items, groups
    // 0 and 1 are set up and group 2 is left as it was; with more items than groups, the surplus
    // is dropped.
    for (std::size_t i = 0; i < m_playerMedals.size() && i < items.size(); ++i) {
        if (m_playerMedals[i] != nullptr) m_playerMedals[i]->SetupMedal(items[i].MedalSprite, items[i].MedalFlagSprite);
        m_showing.medalSprites.push_back(items[i].MedalSprite);
    }
    // The feature team's unbuffed power.
    auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
    // Without a loadout manager the power counts as 0, so the score reads "0" instead of staying
    // blank.
    const int32_t power = loadouts != nullptr ? loadouts->Manager().FeatureRaceLoadout().PowerLevelUnbuffed() : 0;
    m_showing.teamScore = std::to_string(power);
    if (m_playerTeamScoreWidget != nullptr) m_playerTeamScoreWidget->SetText(m_showing.teamScore);
}

// Reads the cars straight from the live race, not from the payload's driver list, so it depends on
// Game::Race() still being there. Without a race the slots are hidden.
void UIGameFeatureRaceWinningsScreen::SetupDriversInfo(const std::shared_ptr<FeatureRace>& race) {
    // The race's player cars: one for a single-driver race, else two.
    const auto* clientRace = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    const int32_t count = race != nullptr && race->IsSingleDriverRace ? 1 : 2;
    for (std::size_t i = 0; i < m_drivers.size(); ++i) {
        // The count test comes before GetLocalPlayerCar, so the race is not asked for a second car
        // it does not have. In a single-driver race count is 1: slot 0 asks for car 0, while slot
        // 1 gets null and is hidden. A null race counts as a two-driver one.
        const QZSimulation::ClientCar* car =
            clientRace != nullptr && static_cast<int32_t>(i) < count ? clientRace->Cars.GetLocalPlayerCar(static_cast<int32_t>(i)) : nullptr;
        if (car == nullptr) {
            ShowDriver(i, std::nullopt, -1);
            continue;
        }
        const std::shared_ptr<DriverCard> driver = cards != nullptr ? cards->GetPlayerCard<DriverCard>(car->DriverGUID()) : nullptr;
        // A driver the collection does not hold shows the car's driver name alone.
        DebriefCardFacts facts;
        if (driver != nullptr) {
            facts = rows::DebriefFactsOfDriver(*driver);
        } else {
            facts.name = car->DriverName();
        }
        // The rank is -1 when the car has no server result, the same mark
        // TryCreateFeatureRaceWinningsFromLastMatch puts in the payload. DriverPositionText turns
        // it into the text shown.
        ShowDriver(i, facts, car->ServerRaceResult ? static_cast<int32_t>(car->ServerRaceResult->CarFinishRank) : -1);
    }
}

// Draws one slot, or hides it when card is nullopt. An empty DebriefCardFacts is different: the
// slot stays visible with blank facts, as SetupDebugUI uses for a payload driver without a card.
// Both paths add one entry to m_showing.drivers, so its indexes match the slots as long as callers
// go through them in order, once per showing.
void UIGameFeatureRaceWinningsScreen::ShowDriver(std::size_t i, const std::optional<DebriefCardFacts>& card, int32_t rank) {
    DriverInfo& slot = m_drivers[i];
    // Each showing draws a fresh card view (a hidden slot's tap opens nothing).
    slot.m_driver = DebriefCard(FeatureRaceWinningsCardServices(), DebriefCardOwner::Player);
    if (slot.m_container != nullptr) slot.m_container->SetActive(card.has_value());
    if (!card.has_value()) {
        m_showing.drivers.emplace_back();
        return;
    }
    // The facts go in before anything is read, because the sprites, texts and badges below are
    // taken from the view that SetDriver has just filled.
    slot.m_driver.SetDriver(*card);
    const DebriefCard& view = slot.m_driver;
    if (slot.m_cardBackground != nullptr) slot.m_cardBackground->SetSprite(view.Background());
    if (slot.m_cardPicture != nullptr) slot.m_cardPicture->SetSprite(view.Icon());
    if (slot.m_cardName != nullptr) slot.m_cardName->SetText(view.NameText());
    if (slot.m_cardLevel != nullptr) slot.m_cardLevel->SetText(view.LevelText());
    const DebriefCardBadges& badges = view.Badges();
    if (slot.m_cardSeasonTag != nullptr) {
        // Visibility is switched on the label's own object, and the text is written even when
        // hidden. A slot reused for another driver therefore does not keep the previous season
        // tag; the buff below works the same way.
        slot.m_cardSeasonTag->GetGameObject().SetActive(badges.m_seasonTagWidget.TagRootActive());
        slot.m_cardSeasonTag->SetText(badges.m_seasonTagWidget.YearText());
    }
    if (slot.m_cardBuff != nullptr) {
        slot.m_cardBuff->GetGameObject().SetActive(badges.m_uiCardBuffWidget.Shown());
        slot.m_cardBuff->SetText(badges.m_uiCardBuffWidget.PercentageLabel().value_or(std::string()));
    }
    const std::string place = DriverPositionText(rank);
    if (slot.m_driverPosition != nullptr) slot.m_driverPosition->SetText(place);
    m_showing.drivers.emplace_back(view.NameText(), place);
}

// Supplies a card view with its palette, tap sound and popup opener. The lambdas capture nothing
// and look up the managers when called, so the services do not depend on the screen that asked for
// them.
DebriefCardServices FeatureRaceWinningsCardServices() {
    DebriefCardServices services;
    services.palette = WidgetServices::GamePalette();
    services.playButtonSound = [] { UIFeedback::PlaySound(SoundClipNames::DefaultButtonPress); };
    services.openCardPopup = [](const DebriefCardPopupRequest& request) {
        const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
        // A driver who is not in the player's collection can still have a slot, drawn from the
        // car's name alone. Such a guid may have no card behind it, so the tap is logged and ends
        // here, before the popup data is built from it.
        if (cards == nullptr || !cards->DoesCardExist(request.guid)) {
            QZLogUtil::LogError(kFeatureRaceWinningsSection, "No card " + request.guid + " to show");
            return;
        }
        auto data = std::make_shared<CardPopupData>();
        data->SetCard(*cards, request.guid, request.level);
        data->DisplayMode = CardDisplayMode::Debrief;
        data->Owner = CardPopupData::CardOwner::Player;
        QuarnScreenManager::OpenPopup(PopupNames::CardStatsPopup, data);
    };
    return services;
}

// Jumps the result animation to its last state with a zero-length cross-fade. The starting values
// are those of a draw, and they stand for whatever result is neither PlayerWon nor RivalWon. The
// rewards and the flow are untouched, so skipping does not make Continue available any sooner.
void UIGameFeatureRaceWinningsScreen::Skip() {
    const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
    if (race == nullptr) return;
    // The state names must match, letter for letter, those added in
    // FeatureRaceWinningsResultController.
    const char* state = "Draw Finished";
    const char* result = "Draw";
    if (race->LocalRaceResult == RaceResult::PlayerWon) {
        state = "Player Won Finished";
        result = "PlayerWon";
    } else if (race->LocalRaceResult == RaceResult::RivalWon) {
        state = "Rival Won Finished";
        result = "RivalWon";
    }
    QZLogUtil::Log(kFeatureRaceWinningsSection, std::string("Skipping to end of result anim: ") + result);
    if (m_screenAnimator != nullptr) m_screenAnimator->CrossFade(state, 0.0f);
    m_showing.skippedTo = state;
}

// The counter rises only when a showroom exists and has been asked, so showroomEnabled counts real
// calls rather than attempts.
void UIGameFeatureRaceWinningsScreen::EnableRaceResultsShowroom() {
    if (!Showroom::HasInstance()) return;
    Showroom::Instance()->EnableRaceResultsShowroom();
    ++m_showing.showroomEnabled;
}

// The tweens advance here and nowhere else in this code, so a button fade moves only while the
// screen is being updated.
void UIGameFeatureRaceWinningsScreen::Update() {
    QuarnScreenBaseOf::Update();
    m_tweens.Step(GetEngine().GetTime().GetDeltaTime());
}

// Shows or hides the button group, at once or over 0.2 seconds. During a fade only the alpha
// moves; interactivity, raycasts and buttonsShown change in apply when the tween completes. Fading
// in, the group is at alpha 0.5 after 0.1 seconds, the midpoint of the symmetric ease, and is
// still not made pressable until 0.2.
void UIGameFeatureRaceWinningsScreen::FadeButtons(bool visible, bool immediate) {
    kiln::CanvasGroup* group = m_buttonsCanvasGroup;
    auto apply = [this, group, visible] {
        if (group != nullptr) {
            group->SetAlpha(visible ? 1.0f : 0.0f);
            group->SetInteractable(visible);
            group->SetBlocksRaycasts(visible);
        }
        m_showing.buttonsShown = visible;
    };
    if (immediate) {
        apply();
        return;
    }
    tweens::TweenOptions options;
    options.duration = 0.2f;
    options.ease = tweens::Ease::InOutCubic;
    options.onComplete = apply;
    // The tween starts from the opposite end value, not from the group's current alpha. A fade-in
    // therefore begins at 0 even if the group was partly visible.
    m_tweens.Value(visible ? 0.0f : 1.0f, visible ? 1.0f : 0.0f, std::move(options), [group](float alpha) {
        if (group != nullptr) group->SetAlpha(alpha);
    });
}

// The flow owns the label's key and the screen merely copies it. After a change to the flow this
// has to be called again, as OnDataReceived, SetRewards and NextScreen do, or the button keeps its
// old text.
void UIGameFeatureRaceWinningsScreen::DrawContinueText() {
    if (m_continueButtonText != nullptr && m_flow != nullptr) m_continueButtonText->SetCustomKey(m_flow->ContinueText());
}

const std::string& UIGameFeatureRaceWinningsScreen::ContinueText() const {
    // A static empty string gives the returned reference something that outlives the call when no
    // flow exists yet.
    static const std::string none;
    return m_flow != nullptr ? m_flow->ContinueText() : none;
}

// Gives the flow its ways to act on the game, so that it decides the steps without knowing the
// screen's widgets. Hooks that touch the screen hold a bare this pointer, which relies on the flow
// being owned by this screen through m_flow.
FeatureRaceWinningsFlow::Hooks UIGameFeatureRaceWinningsScreen::FlowHooks() {
    FeatureRaceWinningsFlow::Hooks hooks;
    hooks.openCrateRewards = [this](const FeatureRaceRewardsData& rewards) {
        auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager());
        // Rewards without crates leave before cratesOpened is set, so that flag means the crate
        // manager was really asked to open something.
        if (crates == nullptr || !rewards.HasCrateRewards()) return;
        m_showing.cratesOpened = true;
        const base::WireRecordArray<CrateRewardsDataDTO> records(rewards.CrateRewards());
        auto context = ChangeContext::Builder().WithCurrencyIncreaseReason("FeatureRace").Build();
        crates->OpenCrateRewardsFromServerResponse(rewards.CrateIds(), records, context, std::nullopt, true, nullptr);
    };
    hooks.endMatch = [this] {
        ++m_showing.endMatchCalls;
        // The button goes dead before EndMatch is asked, because the answer may take time and
        // another press meanwhile would run the flow's next step again.
        if (m_continueButton != nullptr) m_continueButton->SetInteractable(false);
        IMatchMakingManager* matchmaking = Game::MatchMaking();
        if (matchmaking == nullptr) {
            QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
            return;
        }
        // Going home waits for the match to have ended. The callback captures nothing of the
        // screen, so it still works if the screen has gone by then. Without matchmaking there is
        // nothing to wait for, and the branch above goes home directly.
        matchmaking->EndMatch([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
    };
    hooks.fadeButtonsIn = [this] { FadeButtons(true, false); };
    // The debug panel's showing has no match to end.
    hooks.goHome = [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); };
    return hooks;
}

// Starts a new showing on a screen that may have been used before. The old record and rewards flag
// are cleared, and the count is raised so that callbacks carrying an earlier number drop out. The
// flow must exist before SetRaceRewards, which can reach SetRewards within the same call, and
// SetRewards uses m_flow without a check. Null data is treated as an online race here but ends
// with empty rewards.
void UIGameFeatureRaceWinningsScreen::OnDataReceived(const std::shared_ptr<FeatureRaceWinningsScreenData>& data) {
    m_showing = FeatureRaceWinningsShowing{};
    m_rewardsKnown = false;
    ++m_showingCount;
    const MatchType matchType = data != nullptr ? data->lastMatchType : MatchType::OnlineFeatureRace;
    m_flow = std::make_unique<FeatureRaceWinningsFlow>(matchType, FlowHooks());
    DrawContinueText();
    if (m_continueButton != nullptr) m_continueButton->SetInteractable(false);
    // Running tweens are stopped before the buttons are hidden. A fade-in left over from the last
    // showing would otherwise raise the alpha again and make the buttons pressable when it
    // completed.
    m_tweens.KillAll();
    FadeButtons(false, true);
    FeatureRacesDataManager* races = WinningsFeatureRaces();
    const std::shared_ptr<FeatureRace> known = races != nullptr && data != nullptr ? races->TryGetFeatureRace(data->featureRaceId) : nullptr;
    // The debug panel's race may be the built-in one, which the data manager does not know.
    const std::shared_ptr<FeatureRace> race = known != nullptr ? known : (data != nullptr ? data->race : nullptr);
    SetupPlayerInfo(race);
    if (matchType == MatchType::DebugUI) {
        // The dereference needs no check: DebugUI can come only from the data itself, since null
        // data gives OnlineFeatureRace. It is passed known rather than race, so the built-in debug
        // race sends no analytics.
        SetupDebugUI(*data, known);
    } else {
        SetupDriversInfo(race);
        SetupRaceInfo(data, race);
    }
    // Comes last because rewards that are ready at once start the challenge rows' animation, and
    // the panel must have its rows by then.
    SetRaceRewards(data, race);
}

void UIGameFeatureRaceWinningsScreen::SetupDebugUI(const FeatureRaceWinningsScreenData& data, const std::shared_ptr<FeatureRace>& known) {
    // The payload's drivers, as the debug payload picked them.
    for (std::size_t i = 0; i < m_drivers.size(); ++i) {
        if (i >= data.drivers.size()) {
            ShowDriver(i, std::nullopt, -1);
            continue;
        }
        const FeatureRaceWinningsScreenData::DriverData& driver = data.drivers[i];
        // A payload driver without a card still takes a visible slot with blank facts and its
        // rank. Slots beyond the payload's list are hidden above.
        ShowDriver(i, driver.Driver != nullptr ? rows::DebriefFactsOfDriver(*driver.Driver) : DebriefCardFacts{}, driver.RaceRank);
    }
    // The attempt's analytics only for a race the game knows.
    const std::shared_ptr<FeatureRaceDifficulty> tier = known != nullptr ? known->TryGetDifficulty(data.difficultyType) : nullptr;
    if (known != nullptr && tier != nullptr) {
        FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(*known, *tier, &data.raceChallenges);
    } else {
        QZLogUtil::LogWarning(kFeatureRaceWinningsSection, "Couldn't fire FeatureRaceMatchFinish analytics event \u2014 race data not found");
    }
    // The payload's challenges as they stand: those with a reward to claim first, claimed ones left out.
    std::vector<ClientRaceChallenge> shown = FeatureRaceWinningsChallenges(data.raceChallenges, {});
    ShowChallenges(shown);
    // ShowChallenges has already read the list, so it can be moved into the panel here. Swapping
    // the two lines would record an emptied list.
    if (m_challengesPanel != nullptr) m_challengesPanel->Init(std::move(shown), data.difficultyType, false);
}

// Records the rows in m_showing and draws nothing; the panel's Init does the drawing. The progress
// list is cleared first because an online showing comes here twice, in setup and again once the
// round-up is answered.
void UIGameFeatureRaceWinningsScreen::ShowChallenges(const std::vector<ClientRaceChallenge>& shown) {
    m_showing.challengeRows = static_cast<int32_t>(shown.size());
    m_showing.challengeProgress.clear();
    for (const ClientRaceChallenge& challenge : shown) m_showing.challengeProgress.emplace_back(challenge.Index, challenge.Progress);
}

namespace {

// The tier the race was raced in: the payload's index into the race's tiers; none outside them.
std::shared_ptr<FeatureRaceDifficulty> WinningsTier(const std::shared_ptr<FeatureRaceWinningsScreenData>& data,
                                                    const std::shared_ptr<FeatureRace>& race) {
    if (data == nullptr || race == nullptr) return nullptr;
    const std::vector<FeatureRaceDifficultyType>& tiers = race->DifficultyTiers();
    // Checks both ends before the index is used. With three tiers, 0 to 2 pass, while 3 and -1
    // give no tier; -1 is what CreateInstance stores when it has no race.
    if (data->difficultyIndex < 0 || data->difficultyIndex >= static_cast<int32_t>(tiers.size())) return nullptr;
    return race->TryGetDifficulty(tiers[static_cast<size_t>(data->difficultyIndex)]);
}

}  // namespace

void UIGameFeatureRaceWinningsScreen::SetupRaceInfo(const std::shared_ptr<FeatureRaceWinningsScreenData>& data,
                                                   const std::shared_ptr<FeatureRace>& race) {
    // The attempt, with the tier's challenges as the race left them (the in-race controller has
    // written the finish's progress into them).
    const std::shared_ptr<FeatureRaceDifficulty> tier = WinningsTier(data, race);
    if (race != nullptr && tier != nullptr) {
        FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(*race, *tier, tier->RaceChallenges.get());
    } else {
        QZLogUtil::LogWarning(kFeatureRaceWinningsSection, "Couldn't fire FeatureRaceMatchFinish analytics event \u2014 race data not found");
    }
    ShowRaceChallenges(data, race);
}

// Runs during setup and again from OnRoundupAnswered, so it rebuilds the rows from scratch.
// Without a panel or a tier it changes nothing, and the challenge fields of m_showing keep what
// they had.
void UIGameFeatureRaceWinningsScreen::ShowRaceChallenges(const std::shared_ptr<FeatureRaceWinningsScreenData>& data,
                                                        const std::shared_ptr<FeatureRace>& race) {
    // The tier's challenges with this race's progress, hidden until the rewards are known: the
    // completed ones with their reward still to claim first, the claimed ones left out.
    const std::shared_ptr<FeatureRaceDifficulty> tier = WinningsTier(data, race);
    if (m_challengesPanel != nullptr && tier != nullptr) {
        // The challenges still open take the progress this race reached (the race's controller).
        const auto* clientRace = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
        const auto* inRace = clientRace != nullptr ? dynamic_cast<const rows::FeatureRaceInRace*>(clientRace->FeatureRace()) : nullptr;
        // Stays empty unless an active race controller is found, and the challenges are then
        // listed without any in-race progress to add.
        std::function<int32_t(int32_t)> duringRace;
        if (inRace != nullptr && inRace->Controller().IsActive()) {
            duringRace = [inRace](int32_t index) { return inRace->Controller().GetRaceChallengeProgressDuringRace(index); };
        }
        // The data's challenges when it holds them (the last match's), else the tier's now.
        std::vector<ClientRaceChallenge> shown = data != nullptr && !data->raceChallenges.empty()
                                                     ? FeatureRaceWinningsChallenges(data->raceChallenges, {})
                                                     : FeatureRaceWinningsChallenges(*tier->RaceChallenges, duringRace);
        ShowChallenges(shown);
        m_challengesPanel->Init(std::move(shown), tier->Type, false);
    }
}

namespace {

// The parameters are taken by value so that they live in the coroutine's frame across the wait;
// references could dangle by the time it resumes. The weak pointer is tested after the wait,
// directly before the action, so an action that uses the screen does not run once the screen is
// destroyed.
kiln::Task FeatureRaceDebugRewardsAfter(float seconds, std::weak_ptr<bool> alive, std::function<void()> action) {
    co_await kiln::WaitForSeconds(seconds);
    if (!alive.expired() && action) action();
}

}  // namespace

// Picks one of three sources: the payload's debug rewards, empty rewards for a match that is not
// an online feature race, or the server for an online one. The debug test comes first, so a
// payload with debug rewards does not reach the server whatever its match type.
void UIGameFeatureRaceWinningsScreen::SetRaceRewards(const std::shared_ptr<FeatureRaceWinningsScreenData>& data,
                                                    const std::shared_ptr<FeatureRace>& race) {
    // A debug race's fixed rewards: nothing is claimed from the server.
    if (data != nullptr && data->debugRewardsGetter != nullptr) {
        const std::shared_ptr<FeatureRaceWinningsScreenData::DebugRewardsGetter> getter = data->debugRewardsGetter;
        if (getter->Delay <= 0.0f) {
            SetRewards(getter->Rewards);
            return;
        }
        m_showing.debugRewardsDelayed = true;
        QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
        // The count is captured by value as a ticket for this showing. If it is 4 now and
        // OnDataReceived raises m_showingCount to 5 during the delay, the callback finds the
        // mismatch and leaves the new showing's rewards alone.
        const int32_t showing = m_showingCount;
        QZStaticCoroutine::Start(FeatureRaceDebugRewardsAfter(getter->Delay, m_alive, [this, showing, getter] {
            // A later showing has its own rewards.
            if (m_showingCount != showing) return;
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
            SetRewards(getter->Rewards);
        }));
        return;
    }
    if (data == nullptr || data->lastMatchType != MatchType::OnlineFeatureRace) {
        SetRewards(FeatureRaceRewardsData{});
        return;
    }
    // The match's round-up first, behind the loading popup: the server closes the match with it
    // (its figures are not read here). Its answer, or its failure once the retries are spent,
    // goes on to the race's rewards, which the rewards manager claims on its own.
    QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup);
    auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking());
    if (matchmaking == nullptr) {
        // Still under the loading popup, as after a real answer. The branches of OnRoundupAnswered
        // close it, either directly or when the claim replies.
        OnRoundupAnswered(data, race);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    const int32_t showing = m_showingCount;
    const auto answered = [this, alive, showing, data, race] {
        // A later showing waits for its own round-up.
        if (alive.expired() || m_showingCount != showing) return;
        OnRoundupAnswered(data, race);
    };
    // Success and failure share one continuation that ignores their arguments, so a failed
    // round-up does not cost the player the claim for the race's rewards.
    matchmaking->WaitForWinnings([answered](const QZSimulation::MatchMakingManager::RaceWinnings&) { answered(); },
                                 [answered](int64_t, const std::string&) { answered(); });
}

// Decides whether the rewards can be claimed: an error for a race that is gone or past its window,
// empty rewards when nothing is waiting, else a claim. It uses data without a check, which holds
// because SetRaceRewards has already turned null data away.
void UIGameFeatureRaceWinningsScreen::OnRoundupAnswered(const std::shared_ptr<FeatureRaceWinningsScreenData>& data,
                                                       const std::shared_ptr<FeatureRace>& race) {
    m_showing.roundupAnswered = true;
    // The challenge list again as the race left it, hidden until the rewards' animation.
    ShowRaceChallenges(data, race);
    FeatureRacesDataManager* races = WinningsFeatureRaces();
    // Existence is tested before availability, since IsAvailable is called on the race itself. The
    // tier test also vouches for data->difficultyIndex, which the claim below sends on.
    if (race == nullptr || races == nullptr || WinningsTier(data, race) == nullptr || race->AvailabilityWindow == nullptr ||
        !race->IsAvailable(Game::ServerTime())) {
        QZLogUtil::LogError(kFeatureRaceWinningsSection, "QZ Moment race with id [" + data->featureRaceId +
                                                             "] expired after user completed race! User won't get rewards, game will restart");
        m_showing.expired = true;
        m_showing.errorPopup = kFeatureRaceExpiredAfterRaceError;
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        // Empty rewards still go through SetRewards, so the screen reaches a settled state behind
        // the error popup instead of waiting for rewards that will not come.
        SetRewards(FeatureRaceRewardsData{});
        // Its button restarts the game: the session starts again and the server's state is read anew.
        FeatureRacePopupFactory::ShowFeatureRaceExpiredAfterRaceErrorPopup();
        return;
    }
    if (!races->HasUnclaimedRewards()) {
        QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
        SetRewards(FeatureRaceRewardsData{});
        return;
    }
    // The loading popup stays open through the claim.
    m_showing.claimed = true;
    std::weak_ptr<bool> alive = m_alive;
    races->RewardsManager().GetFeatureRaceRewards(
        data->featureRaceId, data->difficultyIndex,
        [this, alive](const FeatureRaceRewardsData& rewards) {
            if (alive.expired()) return;
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
            SetRewards(rewards);
        },
        [this, alive] {
            if (alive.expired()) return;
            // A failed claim leaves the rewards with the server: the restart the error popup
            // offers claims them again (the data manager claims pending rewards after its sync).
            QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup);
            QZLogUtil::LogError(kFeatureRaceWinningsSection, "The feature race rewards claim failed");
            m_showing.errorPopup = kFeatureRaceGetRewardError;
            // A failed claim is treated as a showing without rewards. SetRewards sets
            // m_rewardsKnown, so NextScreen accepts presses again; without it Continue would stay
            // dead once the error popup is gone.
            SetRewards(FeatureRaceRewardsData{});
            FeatureRacePopupFactory::ShowFeatureRaceGetRewardErrorPopup();
        });
}

// The one place where rewards, real or empty, enter the screen. It needs the flow made by
// OnDataReceived and opens the gate that NextScreen checks. It also logs the session's end and
// sends the user update event, so a second call in one showing would repeat both.
void UIGameFeatureRaceWinningsScreen::SetRewards(const FeatureRaceRewardsData& rewards) {
    QZLogUtil::Log(kFeatureRaceWinningsSection, "UIRaceWinningScreen:setWinnings called.");
    m_rewardsKnown = true;
    // The match's session log closes with the session this race ran in (0 and 0 without one).
    if (auto* matchmaking = dynamic_cast<QZSimulation::MatchMakingManager*>(Game::MatchMaking())) {
        const Quarn::Core::UDP::SessionInfo* session = matchmaking->GetSessionInfo();
        // Player first, then session: a playerId of 3 in session 812 is logged as "End session 3
        // in 812".
        matchmaking->LogSessionEvent(base::Format("End session {0} in {1}", session != nullptr ? static_cast<int32_t>(session->playerId) : 0,
                                                  session != nullptr ? static_cast<int32_t>(session->sessionID) : 0));
    }
    if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->UserUpdateEvent();
    // The name must match the Bool parameter added in FeatureRaceWinningsResultController.
    if (m_screenAnimator != nullptr) m_screenAnimator->SetBool("Started", true);
    m_showing.crates = rewards.CrateCount();
    // The flow takes the rewards before the label and the button are refreshed, because both are
    // read back from it. In the other order they would show the state from before the rewards were
    // known.
    m_flow->SetRewards(rewards);
    DrawContinueText();
    if (m_continueButton != nullptr) m_continueButton->SetInteractable(m_flow->ContinueInteractable());
    // With rewards the challenge rows fade in, then the buttons (the flow's fade-in).
    if (!rewards.HasAnyRewards()) return;
    std::weak_ptr<bool> alive = m_alive;
    // The panel may call this well after SetRewards has returned, so it checks that the screen and
    // its flow still exist before it tells the flow to go on.
    auto ended = [this, alive] {
        if (alive.expired() || m_flow == nullptr) return;
        m_showing.challengeAnimationEnded = true;
        m_flow->OnChallengeAnimationEnded();
    };
    if (m_challengesPanel != nullptr) {
        m_challengesPanel->PlayRewardsAnimation(ended);
    } else {
        // Without a panel no animation would report its end, so the end is reported at once and
        // the flow still moves on.
        ended();
    }
}

void UIGameFeatureRaceWinningsScreen::NextScreen() {
    // A press before the rewards are known is dropped and not counted. The button is disabled at
    // that stage too, but this check also holds for calls that do not come through it.
    if (m_flow == nullptr || !m_rewardsKnown) return;
    ++m_showing.presses;
    m_flow->Continue();
    // The press may leave the screen (the debug showing goes home at once).
    if (m_flow != nullptr) DrawContinueText();
}

// Gathers what the winnings screen needs from the race just driven. It returns null, with a logged
// error, when there is no race, no active feature race controller, no such race in the data
// manager or no such tier. It reads Game::Race(), so GoOn calls it before asking for the match to
// end.
std::shared_ptr<FeatureRaceWinningsScreenData> TryCreateFeatureRaceWinningsFromLastMatch() {
    const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
    if (race == nullptr) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Could not find last race! Returning null race winnings payload");
        return nullptr;
    }
    const auto* inRace = dynamic_cast<const rows::FeatureRaceInRace*>(race->FeatureRace());
    if (inRace == nullptr || !inRace->Controller().IsActive()) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Last match was not a Feature Race! Returning null race winnings payload");
        return nullptr;
    }
    const std::string& id = inRace->Controller().FeatureRaceId();
    const FeatureRaceDifficultyType type = inRace->Controller().DifficultyType();
    const FeatureRacesDataManager* races = WinningsFeatureRaces();
    const std::shared_ptr<FeatureRace> featureRace = races != nullptr ? races->TryGetFeatureRace(id) : nullptr;
    if (featureRace == nullptr) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Can't find Feature Race with id [" + id + "]! Returning null race winnings payload");
        return nullptr;
    }
    // With the tier known to exist, CreateInstance can fill in the title and challenges instead of
    // leaving them empty.
    if (featureRace->TryGetDifficulty(type) == nullptr) {
        QZLogUtil::LogError(kFeatureRaceWinningsPayloadSection, "Can't find Difficulty type [" + std::to_string(static_cast<int32_t>(type)) +
                                                                    "] in Feature Race [" + id + "]! Returning null race winnings payload");
        return nullptr;
    }
    // A debug race's rewards are fixed: the debug reward crate, nothing claimed from the server.
    const bool isDebug = featureRace->IsDebug();
    std::shared_ptr<FeatureRaceWinningsScreenData> payload = FeatureRaceWinningsScreenData::CreateInstance(
        isDebug ? FeatureRaceWinningsScreenData::MatchType::DebugLocalFeatureRace : FeatureRaceWinningsScreenData::MatchType::OnlineFeatureRace,
        featureRace, type);
    // The race's player drivers with their finishing ranks (-1 without a result), and the tier's
    // challenges as the race left them (the open ones at the progress the race reached).
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    const int32_t drivers = featureRace->IsSingleDriverRace ? 1 : 2;
    for (int32_t i = 0; i < drivers; ++i) {
        const QZSimulation::ClientCar* car = race->Cars.GetLocalPlayerCar(i);
        // A missing car is skipped without leaving a gap: if car 0 is absent, car 1 becomes
        // drivers[0]. An index into the payload's drivers is therefore not a car index.
        if (car == nullptr) continue;
        FeatureRaceWinningsScreenData::DriverData driver;
        // Null when the collection does not hold the driver. The entry is still added so that its
        // rank is kept, and readers must expect a null Driver.
        driver.Driver = cards != nullptr ? cards->GetPlayerCard<DriverCard>(car->DriverGUID()) : nullptr;
        driver.RaceRank = car->ServerRaceResult ? static_cast<int32_t>(car->ServerRaceResult->CarFinishRank) : -1;
        payload->drivers.push_back(std::move(driver));
    }
    const IClientFeatureRaceController& controller = inRace->Controller();
    // Replaces the challenges CreateInstance copied from the tier. The challengesInitialProgress
    // list is not rebuilt, so it keeps the tier's values as they were read at that point.
    payload->raceChallenges = FeatureRaceChallengesAfterRace(
        controller.RaceChallenges(), [&controller](int32_t index) { return controller.GetRaceChallengeProgressDuringRace(index); });
    if (isDebug) payload->AddDebugRewardCrate();
    return payload;
}

// A null race gives an empty id and index -1, which WinningsTier turns into no tier, so such a
// payload carries little beyond its match type and difficulty. A tier the race does not have
// leaves the title and challenges empty.
std::shared_ptr<FeatureRaceWinningsScreenData> FeatureRaceWinningsScreenData::CreateInstance(MatchType matchType,
                                                                                           const std::shared_ptr<FeatureRace>& race,
                                                                                           FeatureRaceDifficultyType type) {
    auto payload = std::make_shared<FeatureRaceWinningsScreenData>(race != nullptr ? race->Id : std::string(),
                                                                   race != nullptr ? race->IndexOfDifficulty(type) : -1);
    payload->lastMatchType = matchType;
    payload->difficultyType = type;
    // The race itself travels along with its id so that OnDataReceived can fall back on it when
    // the data manager cannot find the id.
    payload->race = race;
    if (race == nullptr) return payload;
    if (const std::shared_ptr<FeatureRaceDifficulty> tier = race->TryGetDifficulty(type)) {
        payload->featureRaceTitle = tier->RaceTitleKey;
        if (tier->RaceChallenges != nullptr) payload->raceChallenges = *tier->RaceChallenges;
        // Written in the same order as raceChallenges, so at this point entry i belongs to
        // challenge i.
        for (const ClientRaceChallenge& challenge : payload->raceChallenges) payload->challengesInitialProgress.push_back(challenge.Progress);
    }
    return payload;
}

// Counts afresh from the current raceChallenges at each call, so the result follows a later
// replacement of that list.
int32_t FeatureRaceWinningsScreenData::CompletedChallenges() const {
    return static_cast<int32_t>(std::count_if(raceChallenges.begin(), raceChallenges.end(), [](const ClientRaceChallenge& c) { return c.IsCompleted(); }));
}

namespace {

// Like the delayed rewards coroutine, it keeps its arguments by value across the wait and drops
// the action if the screen is gone by the next frame.
kiln::Task FeatureRaceFinishedNextFrame(std::weak_ptr<bool> alive, std::function<void()> action) {
    co_await kiln::WaitForNextFrame();
    if (!alive.expired() && action) action();
}

}  // namespace

void UIGameRaceFinishedTransitionScreen::OnWillTransitionIn() {
    QuarnScreenBaseOf::OnWillTransitionIn();
    // Reset at each opening, since GoOn sets it to true but does not set it back.
    m_wentToWinnings = false;
    // A screen never moves on from inside its own opening.
    QZStaticCoroutine::Start(FeatureRaceFinishedNextFrame(m_alive, [this] { GoOn(); }));
}

// Goes to the winnings screen with a payload or, failing that, ends the match and goes home, so
// the player does not stay on this screen when the race data cannot be read.
void UIGameRaceFinishedTransitionScreen::GoOn() {
    if (std::shared_ptr<FeatureRaceWinningsScreenData> payload = TryCreateFeatureRaceWinningsFromLastMatch()) {
        m_wentToWinnings = true;
        QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWinningsScreen, std::move(payload));
        return;
    }
    QZLogUtil::LogError(kFeatureRaceFinishedSection, "Couldn't create FeatureRaceWinningsScreen, returning to HomeScreen.");
    IMatchMakingManager* matchmaking = Game::MatchMaking();
    // Without a race no track unloads, so nothing would call back: home at once.
    if (matchmaking == nullptr || Game::Race() == nullptr) {
        // The match is still ended, but with an empty callback, because the next line goes home
        // without waiting for it.
        if (matchmaking != nullptr) matchmaking->EndMatch({});
        QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen);
        return;
    }
    matchmaking->EndMatch([] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); });
}

namespace {

std::shared_ptr<kiln::AnimatorController> FeatureRaceWinningsResultController() {
    auto controller = std::make_shared<kiln::AnimatorController>("FeatureRaceWinningsResult");
    controller->AddParameter("Started", kiln::AnimatorControllerParameterType::Bool);
    const int layer = controller->AddLayer("Base Layer");
    controller->AddState(layer, "Idle", 1.0f, true);
    // These three names are the ones Skip cross-fades to. Renaming a state here without changing
    // Skip would leave it asking for a state the controller does not have.
    for (const char* state : {"Player Won Finished", "Rival Won Finished", "Draw Finished"}) controller->AddState(layer, state, 1.0f, false);
    return controller;
}

// The skip zone behind everything, the result animator, the track line, the two driver slots,
// the medals, the club and the team score above the challenge list.
void BuildFeatureRaceWinningsWidgets(kiln::GameObject& canvas, UIGameFeatureRaceWinningsScreen& screen) {
    // Fully transparent but as large as the canvas, so a tap outside the widgets above it skips
    // the animation.
    kiln::Button& skip = template_boxes::ButtonPanel(canvas, "SkipHitZone", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.0f});
    skip.GetGameObject().SetSiblingIndex(1);  // over the backdrop, under the rest
    screen.m_skipHitZone = &skip;
    kiln::GameObject& result = template_boxes::Box(canvas, "ResultAnimator", {0.0f, 0.0f, 0.0f, 0.0f});
    result.AddComponent<kiln::Animator>().SetRuntimeAnimatorController(FeatureRaceWinningsResultController());
    screen.m_screenAnimator = &result.AddComponent<QuarnAnimatedUI>();
    kiln::GameObject& track = template_boxes::Box(canvas, "TrackInfo", {0.3f, 0.92f, 0.65f, 0.05f});
    screen.m_trackInfo = &track.AddComponent<UITrackInfo>();
    kiln::GameObject& trackName = template_boxes::Box(track, "TrackName", {0.0f, 0.0f, 1.0f, 1.0f});
    screen.m_trackInfo->m_trackName = &trackName.AddComponent<QuarnTextPro>();
    for (std::size_t i = 0; i < screen.m_drivers.size(); ++i) {
        // The slots are 0.44 wide and start 0.46 apart: the first covers 0.05 to 0.49 and the
        // second 0.51 to 0.95, leaving a gap of 0.02 between them.
        const float left = 0.05f + 0.46f * static_cast<float>(i);
        kiln::GameObject& slot =
            template_boxes::Panel(canvas, "Driver" + std::to_string(i + 1), {left, 0.8f, 0.44f, 0.1f}, kiln::Color{0.12f, 0.16f, 0.3f, 1.0f});
        UIGameFeatureRaceWinningsScreen::DriverInfo& info = screen.m_drivers[i];
        info.m_container = &slot;
        // The card view: its button under the rarity's background with the driver's picture,
        // the name, level, season tag and buff beside it.
        info.m_cardButton = &template_boxes::ButtonPanel(slot, "Card", {0.0f, 0.0f, 0.72f, 1.0f}, kiln::Color{0.0f, 0.0f, 0.0f, 0.0f});
        kiln::GameObject& card = info.m_cardButton->GetGameObject();
        info.m_cardBackground = template_boxes::Panel(card, "Background", {0.02f, 0.05f, 0.16f, 0.9f}, kiln::Color::White()).GetComponent<QuarnImage>();
        info.m_cardPicture =
            template_boxes::Panel(info.m_cardBackground->GetGameObject(), "Picture", {0.1f, 0.1f, 0.8f, 0.8f}, kiln::Color::White()).GetComponent<QuarnImage>();
        info.m_cardName = &template_boxes::LiteralWhiteLabel(card, "Name", {0.2f, 0.35f, 0.62f, 0.65f});
        info.m_cardLevel = &template_boxes::LiteralWhiteLabel(card, "Level", {0.84f, 0.35f, 0.16f, 0.65f});
        info.m_cardSeasonTag = &template_boxes::LiteralWhiteLabel(card, "SeasonTag", {0.2f, 0.0f, 0.3f, 0.35f});
        info.m_cardBuff = &template_boxes::LiteralWhiteLabel(card, "Buff", {0.52f, 0.0f, 0.3f, 0.35f});
        // Hidden until ShowDriver finds a buff to show, so a freshly built slot does not display
        // an empty label.
        info.m_cardBuff->GetGameObject().SetActive(false);
        // Placed on the slot beside the card, at 0.74, clear of the button that ends at 0.72. The
        // finishing position is thus not part of the area that opens the card popup.
        info.m_driverPosition = &template_boxes::LiteralWhiteLabel(slot, "Position", {0.74f, 0.0f, 0.24f, 1.0f});
    }
    for (std::size_t i = 0; i < screen.m_playerMedals.size(); ++i) {
        // Medals are 0.06 wide at steps of 0.07: the first covers 0.05 to 0.11 and the second 0.12
        // to 0.18. Object names count from 1 while the array counts from 0.
        kiln::GameObject& medal = template_boxes::Box(canvas, "Medal" + std::to_string(i + 1), {0.05f + 0.07f * static_cast<float>(i), 0.76f, 0.06f, 0.03f});
        auto& group = medal.AddComponent<MedalUIGroup>();
        group.m_medalImage = template_boxes::Panel(medal, "Image", {0.0f, 0.0f, 1.0f, 1.0f}, kiln::Color::White()).GetComponent<QuarnImage>();
        screen.m_playerMedals[i] = &group;
    }
    kiln::GameObject& club = template_boxes::Box(canvas, "ClubInfo", {0.3f, 0.76f, 0.4f, 0.03f});
    screen.m_playerClubInfo = &club;
    screen.m_playerClubBadgeWidget = &template_boxes::Box(club, "Badge", {0.0f, 0.0f, 0.15f, 1.0f}).AddComponent<ClubBadgeWidget>();
    screen.m_playerClubName = &template_boxes::LiteralWhiteLabel(club, "Name", {0.17f, 0.0f, 0.83f, 1.0f});
    // Stays hidden until SetupPlayerInfo has found that the player is in a club.
    club.SetActive(false);
    screen.m_playerTeamScoreWidget = &template_boxes::LiteralWhiteLabel(canvas, "TeamScore", {0.75f, 0.76f, 0.2f, 0.03f});
}

}  // namespace

// Registers a builder for the transition screen and one for the winnings screen, under the same
// names that GoToScreen is given. Until it has been called, neither name has its builder from
// here.
void UseFeatureRaceWinningsScreen() {
    // The in-race challenge rows write their challenges as the details panel and these winnings do.
    rows::FeatureRaceRacePanels::SetChallengeText(
        [](const ClientRaceChallenge& challenge, int32_t progress) { return FeatureRaceChallengeText(challenge, progress); });
    ScreenTemplates::UseScreen(ScreenNames::RaceFinishedTransitionScreen, [](kiln::GameObject& root) {
        kiln::EnsureRectTransform(root).Stretch();
        root.AddComponent<kiln::CanvasGroup>();
        root.AddComponent<kiln::Animator>();
        root.AddComponent<QuarnAnimatedUI>();
        kiln::GameObject& canvas = root.GetEngine().CreateGameObject("Canvas", &root);
        kiln::EnsureRectTransform(canvas).Stretch();
        canvas.AddComponent<kiln::Canvas>();
        auto& screen = root.AddComponent<UIGameRaceFinishedTransitionScreen>();
        screen.SetAnimationType(ScreenAnimationNames::None);
        screen.SetScreenName(ScreenNames::RaceFinishedTransitionScreen);
    });
    ScreenTemplates::UseScreen(ScreenNames::FeatureRaceWinningsScreen, [](kiln::GameObject& root) {
        BuildButtonScreenTemplate<UIGameFeatureRaceWinningsScreen>(root, ScreenNames::FeatureRaceWinningsScreen, "ContinueButton",
                                                                  &UIGameFeatureRaceWinningsScreen::m_continueButton, EventScreenBackdrops::FeatureRaceWinnings);
        // The template call above has added the screen component and filled m_continueButton
        // through the member pointer, so both are used here without a check. The lines below must
        // stay after it.
        auto* screen = root.GetComponent<UIGameFeatureRaceWinningsScreen>();
        // The canvas group sits on the Continue button itself, so FadeButtons affects that button
        // and its label and leaves the rest of the screen alone.
        screen->m_buttonsCanvasGroup = &screen->m_continueButton->GetGameObject().AddComponent<kiln::CanvasGroup>();
        // The label along the white button's lower edge (a capture reads the button's middle).
        screen->m_continueButtonText = &template_boxes::Label(screen->m_continueButton->GetGameObject(), "Text", {0.0f, 0.0f, 1.0f, 0.35f});
        kiln::GameObject* canvas = root.FindChild("Canvas");
        // Falls back to the root when the template has no child named Canvas, so the widgets still
        // get a parent.
        kiln::GameObject& parent = canvas != nullptr ? *canvas : root;
        // The list covers heights 0.3 to 0.75, and the medals, club and team score start at 0.76.
        // Making it taller means moving that row as well.
        screen->m_challengesPanel = &BuildFeatureRaceChallengesList(parent, {0.05f, 0.3f, 0.9f, 0.45f});
        BuildFeatureRaceWinningsWidgets(parent, *screen);
    });
}

}  // namespace pitlune
