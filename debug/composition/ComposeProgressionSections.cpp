// The progression, event and club cheats (debug/meta/progression, debug/race/progression).

#include "app/QZEventCode.h"
#include "app/game/SeasonRefreshHandler.h"
#include "backend/api/BackendAPI.h"
#include "debug/composition/DebugComposition.h"
#include "debug/composition/GameNeighbours.h"
#include "debug/meta/progression/DebugLoadoutChallenge.h"
#include "app/content/AddressableAssetHandlingUtilities.h"
#include "debug/meta/progression/DebugMedals.h"
#include "foundation/RouterSubscription.h"
#include "debug/meta/progression/DebugPitPass.h"
#include "debug/meta/progression/DebugSeason.h"
#include "debug/meta/progression/DebugSeasonScore.h"
#include "debug/meta/progression/DebugSprintRaces.h"
#include "debug/race/collection/CardManagerDebugExtensions.h"
#include "debug/race/progression/DebugChampionsGrandSlam.h"
#include "debug/race/progression/DebugCollectionMilestones.h"
#include "debug/race/progression/DebugFeatureFlags.h"
#include "debug/race/progression/DebugSeriesSections.h"
#include "features/collection/cards/CardManager.h"
#include "features/home/chains/HomePopupChains.h"
#include "ui/core/QuarnScreenManager.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/progression/module/CollectionMilestonesScreenWiring.h"
#include "features/progression/module/PitPassScreensWiring.h"
#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"
#include "features/progression/ui/PitPassMilestoneScreenData.h"
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"
#include "features/race_events/module/SprintPreEnrolmentPopup.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/module/SprintRewardsPopup.h"
#include "features/race_events/sprint/SprintRacesManagerWrapper.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/MedalManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/module/RaceWeekendSharedWidgets.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeriesList.h"
#include "features/season/module/SeasonScoreScreens.h"
#include "platform/data/FeatureFlagsManager.h"

#include <random>

namespace pitlune {

using namespace debug_neighbours;

namespace {

// These four accessors ask Game for the manager on each call and store nothing, so a lambda that
// calls one works with whatever Game holds at that moment. A null result is an expected case: the
// lambdas below test for it and fall back to 0, false, null, an empty list or doing nothing.
CardManager* Cards() { return As<CardManager>(Game::CardManager()); }
RaceWeekendManager* RaceWeekends() { return As<RaceWeekendManager>(Game::RaceWeekendManager()); }
SeasonScoreCalculator* Calculator() { return As<SeasonScoreCalculator>(Game::SeasonScoreCalculator()); }
LeaderboardManager* Leaderboards() { return As<LeaderboardManager>(Game::LeaderboardManager()); }

// Gives the division as a plain integer. The 0 returned without a leaderboard manager looks the
// same to the caller as a division whose enum value is 0.
int32_t CurrentDivision() {
    LeaderboardManager* boards = Leaderboards();
    return boards != nullptr ? static_cast<int32_t>(boards->CurrentDivision()) : 0;
}

// Fills one services struct per section with pointers and callbacks, then adds the section with
// it. The callbacks are what tie the season sections to the game, the save and the backend, so a
// change of source is made here.
void ComposeSeasons(DebugComposition& composition) {
    DebugSeasonServices season;
    // The address of the object behind the returned reference is kept, so the schedule has to
    // outlive the section that reads it.
    season.schedule = &Game::SeasonSchedule();
    // Calculator() is called here, once, and the section receives the resulting pointer, null
    // included. That differs from the callbacks in this struct, which look their object up when
    // they run.
    season.calculator = Calculator();
    season.userSeason = UserSeason;
    // The function is handed over without being called, so the section asks for the save at the
    // moment it needs it and not at composition.
    season.save = CurrentSave;
    season.writeSave = [] { SaveManager::Save(); };
    season.changeUserSeason = [](int32_t delta) { BackendAPI::Debug_ChangeUserSeason(delta); };
    season.startOnGame = [](kiln::Task task) {
        // The task is moved because the game's coroutine runner takes it over. With no game it is
        // not handed on, and it is destroyed together with the parameter.
        if (Game* game = Game::Instance()) game->StartCoroutine(std::move(task));
    };
    season.restartGame = [] { Game::Restart(); };
    season.handleSeasonRefresh = [](const nlohmann::ordered_json& progress, const nlohmann::ordered_json& rewards) {
        Game* game = Game::Instance();
        // The condition tests refresh and not game: a missing game makes the conditional yield
        // null, so one test covers both a missing game and a missing handler.
        if (SeasonRefreshHandler* refresh = game != nullptr ? game->SeasonRefresh() : nullptr) refresh->HandleSeasonRefresh(progress, rewards);
    };
    season.setHasJustLaunchedApp = [] { HomePopupChains::HasJustLaunchedApp = true; };
    season.logError = LogError;
    season.logException = [](const std::string& message) { QZLogUtil::LogError("DebugSeason", message); };
    // Season 0's default loadout (the year 2019) on the active slot of the game's loadouts.
    season.equipTestLoadout = [] {
        if (LoadoutManager* loadouts = Loadouts()) loadouts->EquipTestLoadout(0);
    };
    // Added after the last assignment, so the section gets a struct with its callbacks already
    // set. Keep new assignments above this line.
    composition.Add<DebugSeason>({}, season);

    DebugSeasonScoreServices score;
    score.calculator = Calculator();
    // Nothing here calls done. It is moved into the backend call, and so is the one for races won
    // below, so the section's follow-up depends on the backend call invoking it.
    score.setRacesCompleted = [](int32_t count, std::function<void()> done) { BackendAPI::Debug_SetRacesCompleted(count, std::move(done)); };
    score.setRacesWon = [](int32_t count, std::function<void()> done) { BackendAPI::Debug_SetRacesWon(count, std::move(done)); };
    score.logError = [](const std::string& message) { QZLogUtil::LogError(message); };
    score.openLoadingPopup = [] { OpenPopup(PopupNames::LoadingPopup); };
    score.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
    // The hub and the category popup the season registers; the category is the drivers' (the first).
    score.openHub = [](const std::optional<SeasonScoreProgressData>& progress) {
        // An empty progress opens no screen at all. Otherwise the screen data is built from the
        // value inside the optional, which must be tested before it is dereferenced.
        if (progress) QuarnScreenManager::GoToScreen(ScreenNames::SeasonScoreHubScreen, std::make_shared<SeasonScoreHubScreenData>(*progress));
    };
    score.openCategoryPopup = [](const SeasonScoreProgressData& progress) {
        QuarnScreenManager::OpenPopup(PopupNames::SeasonScoreCategoryPopup, std::make_shared<SeasonScoreCategoryPopupData>(progress, 0));
    };
    composition.Add<DebugSeasonScore>({}, score);
}

// The card cheats' upgrade between levels on the game's object, then `done` with its outcome.
kiln::Task UpgradeCardThen(std::shared_ptr<Card> card, int32_t ownedLevel, int32_t desiredLevel, std::function<void(bool)> done) {
    // The result lives in a shared object because the awaited upgrade reports through it and this
    // coroutine reads it afterwards. It starts as false, so an upgrade that never sets it counts
    // as failed. The parameters of this coroutine are taken by value for a similar reason: its
    // frame must own them across the suspension, after the caller's own variables are gone.
    auto upgraded = std::make_shared<bool>(false);
    // With no card manager the await is skipped and execution falls through to done, which then
    // receives false. The manager is passed on by reference, so it must stay alive while the
    // upgrade is suspended.
    if (CardManager* cards = Cards())
        co_await CardManagerDebugExtensions::DebugUpgradeCardAsync(*cards, std::move(card), ownedLevel, desiredLevel, upgraded);
    // Calling an empty std::function throws std::bad_function_call, so a caller that wants no
    // outcome may pass an empty one.
    if (done) done(*upgraded);
}

// Composes the loadout challenge, three empty sections, medals, sprint races and the pit pass.
// Apart from the pit pass manager pointer, the managers are looked up inside the callbacks, so
// those sections can be added before their managers exist.
void ComposeEvents(DebugComposition& composition) {
    DebugLoadoutChallengeServices challenge;
    challenge.currentRaceWeekend = []() -> std::shared_ptr<RaceWeekendData> {
        RaceWeekendManager* manager = RaceWeekends();
        return manager != nullptr ? manager->CurrentRaceWeekend() : nullptr;
    };
    challenge.currentPlayerData = []() -> std::shared_ptr<RaceWeekendPlayerData> {
        RaceWeekendManager* manager = RaceWeekends();
        return manager != nullptr ? manager->CurrentRaceWeekendPlayerData() : nullptr;
    };
    challenge.isRaceWeekendActive = [] {
        RaceWeekendManager* manager = RaceWeekends();
        // The null test stands first because && stops there. Without a manager the answer is
        // false, the same as for a weekend that is not active.
        return manager != nullptr && manager->IsRaceWeekendActive();
    };
    challenge.getCard = [](const std::string& guid, int32_t level) -> std::shared_ptr<Card> {
        CardManager* cards = Cards();
        return cards != nullptr ? cards->GetCard(guid, level) : nullptr;
    };
    challenge.cardLevel = [](const std::string& guid) {
        CardManager* cards = Cards();
        // Level 0 is the fallback without a card manager, so a caller cannot tell that case from a
        // recorded level of 0.
        return cards != nullptr ? cards->GetCardRecordLevel(guid) : 0;
    };
    challenge.logError = [](const std::string& message) { QZLogUtil::LogError(message); };
    challenge.debugUpgradeCard = [](std::shared_ptr<Card> card, int32_t ownedLevel, int32_t desiredLevel, std::function<void(bool)> done) {
        // Without a game nothing is started and done is not called. With a game but no card
        // manager the coroutine still runs and done gets false, so a caller should not count on
        // done in the first case.
        if (Game* game = Game::Instance()) game->StartCoroutine(UpgradeCardThen(std::move(card), ownedLevel, desiredLevel, std::move(done)));
    };
    // The upgraded card takes the old one's place in every loadout that holds it.
    challenge.upgradeDriverInLoadouts = [](std::shared_ptr<Card> upgraded) {
        LoadoutManager* loadouts = Loadouts();
        // The cast gives null for a null card and for a card that is not a driver. Passing a
        // component here therefore leaves the loadouts alone.
        if (auto driver = std::dynamic_pointer_cast<DriverCard>(upgraded); loadouts != nullptr && driver != nullptr)
            loadouts->UpgradeDriverInLoadouts(driver);
    };
    challenge.upgradeComponentInLoadouts = [](std::shared_ptr<Card> before, std::shared_ptr<Card> upgraded) {
        LoadoutManager* loadouts = Loadouts();
        // Raw pointers are enough because the two shared_ptr parameters keep the cards alive until
        // the lambda returns. dynamic_cast accepts a null pointer and gives null, so an empty
        // before or upgraded needs no test of its own.
        const auto* old = dynamic_cast<const ComponentCard*>(before.get());
        const auto* now = dynamic_cast<const ComponentCard*>(upgraded.get());
        // Both cards must be components. If one is a driver or missing, no loadout is touched.
        if (loadouts != nullptr && old != nullptr && now != nullptr) loadouts->UpgradeComponentInLoadouts(*old, *now);
    };
    composition.Add<DebugLoadoutChallenge>({}, challenge);
    // The race weekend's three placeholders beside it.
    composition.Add<DebugEmptySection>({}, "GP Events");
    composition.Add<DebugEmptySection>({}, "GP Events Theme");
    composition.Add<DebugEmptySection>({}, "Sponsor Task Themes");

    DebugMedalsServices medals;
    medals.userSeason = UserSeason;
    medals.serverTime = ServerTime;
    medals.randomRange = RandomRange;
    medals.logError = LogError;
    // The grand prix palette the program installs at boot (the same the race weekend and medal
    // managers hold): loaded before the panel can open, so nothing waits for it.
    medals.paletteLoaded = [] { return RaceWeekendWidgetsPalette() != nullptr; };
    // Gives null for as long as paletteLoaded gives false, since both read the same source. Test
    // that first, or handle null.
    medals.grandPrixPalette = [] { return RaceWeekendWidgetsPalette(); };
    // The number becomes a localisation key first and is then translated, so the shown name
    // follows the text tables. The medal tier name below is made the same way.
    medals.difficultyName = [](int32_t difficulty) { return Localise(GrandPrixPalette::GetDifficultyNameKey(difficulty)); };
    medals.medalTierName = [](int32_t tier) { return Localise(MedalManager::GetMedalTierNameKey(tier)); };
    medals.hasMedal = [](const std::string& id) {
        const auto* manager = As<MedalManager>(Game::MedalManager());
        return manager != nullptr && manager->PlayerMedalsDataBase().HasMedalInDatabase(id);
    };
    medals.addPlayerMedal = [](const MedalItemDTO& medal, int32_t season) {
        if (auto* manager = As<MedalManager>(Game::MedalManager())) manager->AddPlayerMedal(medal, season);
    };
    // A game made before its palette (a restart) lists the medals once the asset layer says the
    // grand prix palette came.
    medals.subscribePaletteLoaded = [](std::function<void()> loaded) -> std::shared_ptr<void> {
        // The returned pointer owns the subscription: once the last copy goes, the
        // RouterSubscription is destroyed, so the receiver must keep it for as long as it waits
        // for the palette. The type can be hidden behind shared_ptr<void> because make_shared
        // records the real destructor.
        return std::make_shared<RouterSubscription>(EventRouter::Global(), EventRouter::Handler0(std::move(loaded)),
                                                    std::vector<EventValue>{AddressableEventCodes::GPPaletteLoaded});
    };
    // The profile's medals of this and the previous season, emptied in the game's copy only.
    medals.clearProfileMedals = [] {
        const SessionState* session = Session();
        auto* manager = As<MedalManager>(Game::MedalManager());
        // Both seasons come from the session, so without one there is nothing to say which medals
        // to clear and the call is skipped.
        if (manager != nullptr && session != nullptr) manager->ClearPlayerMedals(session->UserSeason, session->PreviousUserSeason());
    };
    composition.Add<DebugMedals>({}, medals);

    DebugSprintRacesServices sprint;
    sprint.manager = []() -> SprintRacesManagerImpl* {
        auto* wrapper = As<SprintRacesManagerWrapper>(Game::SprintRacesManager());
        // The wrapper is asked for its active manager at each call, so the section follows if the
        // wrapper switches managers. The pointer is not owned and should not be stored.
        return wrapper != nullptr ? wrapper->Active() : nullptr;
    };
    sprint.fakeInputs = [] {
        // A new set of inputs is built per call. The time, random and guid sources go in as
        // functions to be called later, while the player id and region are values fixed at this
        // moment.
        SprintRaceFakeInputs inputs;
        inputs.serverTime = ServerTime;
        inputs.randomRange = RandomRange;
        inputs.newGuid = [] { return base::Guid::NewGuid(); };
        inputs.playerId = PlayerGuid();
        // Region is optional in the session: a session without one gives an empty string, and with
        // no session the field keeps its default.
        if (const SessionState* session = Session()) inputs.region = session->Region.value_or("");
        return inputs;
    };
    // The sprint popups and screen the game registers, on the section's fake data.
    sprint.openPreEnrolmentPopup = [](std::shared_ptr<SprintRaceModel> model) {
        // The model is moved into the popup data, which then shares ownership of it, so the popup
        // can outlive the section's own pointer.
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesEnrollPopup, std::make_shared<SprintPreEnrolmentPopupData>(std::move(model)));
    };
    sprint.openEventScreen = [](std::shared_ptr<SprintRaceModel> model) {
        QuarnScreenManager::GoToScreen(ScreenNames::WeeklyRacesScreen, std::make_shared<SprintRaceEventScreenData>(std::move(model)));
    };
    sprint.openRewardPopup = [](std::shared_ptr<SprintRaceModel> model, std::shared_ptr<SprintRacePendingPrizeModel> prize) {
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup,
                                      std::make_shared<SprintRewardsPopupData>(std::move(model), std::move(prize)));
    };
    // The ended event's rewards as the home button opens them: the player's row of the working manager.
    sprint.openEventEndedPopup = [](std::shared_ptr<SprintRaceModel> model, std::shared_ptr<SprintRacePlayerDataModel>) {
        // The second parameter is left unnamed because the popup data is worked out from the model
        // alone. The popup is the one openRewardPopup uses; what differs is the data handed to it.
        QuarnScreenManager::OpenPopup(PopupNames::WeeklyRacesRewardPopup, SprintEndedRewardsPopupData(model));
    };
    sprint.openHelpPopup = [] { OpenPopup(PopupNames::WeeklyRacesHelpPopup); };
    composition.Add<DebugSprintRaces>({}, sprint);

    DebugPitPassServices pass;
    // Resolved once, at composition, so the section keeps this pointer. purchasePremiumPitPass
    // below looks the manager up again when it runs and does nothing if there is none.
    pass.manager = As<QZ::PitPass::PitPassManager>(Game::PitPassManager());
    pass.featureEnabled = [] { return FeatureEnabled(FeatureFlagKey::PitPassEnabled); };
    pass.openMilestoneScreen = [](std::shared_ptr<QZ::PitPass::PitPass> shown) {
        QuarnScreenManager::GoToScreen(ScreenNames::PitPassMilestoneScreen, std::make_shared<QZ::PitPass::PitPassMilestoneScreenData>(std::move(shown)));
    };
    pass.purchasePremiumPitPass = [] {
        if (auto* manager = As<QZ::PitPass::PitPassManager>(Game::PitPassManager())) manager->PurchasePremiumPitPass({}, {});
    };
    // The welcome popup reads its data as the home chain hands it: the shared record itself.
    pass.openWelcomePopup = [](std::shared_ptr<QZ::PitPass::PitPass> fake) {
        // Sent straight through the router, with the popup name first in the array and the record
        // second. The record is wrapped as its own shared_ptr type, so the type used here has to
        // match what the popup reads.
        EventRouter::Global().RouteEvent(
            QuarnUIEventCode::OpenPopup,
            EventParameter(EventParameterArray{EventParameter(PopupNames::ExhibitionWelcomePopup),
                                               EventParameter(std::make_shared<QZ::PitPass::ExhibitionWelcomePopupData>(std::move(fake)))}));
    };
    pass.openLeavingPopup = [](std::function<void()> onLeave) {
        QuarnScreenManager::OpenPopup(PopupNames::LeavingPitPassPopup, std::make_shared<client::LeavingPitPassPopupData>(std::move(onLeave)));
    };
    composition.Add<DebugPitPass>({}, pass);
}

// The game's flag manager, looked up at each call; null without the row.
const FeatureFlagsManager* Flags() {
    // Goes from the interface to the concrete manager in two steps, either of which can give null.
    // The result is const, so the callers below that use it can read flags but not change them.
    const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
    return flags != nullptr ? flags->AsFeatureFlagsManager() : nullptr;
}

// "Feature Flags": the flag manager's keys, live values, test ids and cache, and the cache's clear.
void ComposeFeatureFlags(DebugComposition& composition) {
    DebugFeatureFlagsServices flags;
    flags.allKeys = [] {
        const FeatureFlagsManager* manager = Flags();
        // An empty list when there is no manager, so a loop over the keys simply does nothing.
        return manager != nullptr ? manager->GetAllFeatureFlagKeys() : std::vector<FeatureFlagKey>{};
    };
    flags.isEnabled = [](FeatureFlagKey key) {
        const FeatureFlagsManager* manager = Flags();
        return manager != nullptr && manager->IsFeatureEnabled(key);
    };
    flags.testId = [](FeatureFlagKey key) {
        const FeatureFlagsManager* manager = Flags();
        // nullopt covers a missing manager as well as a flag for which the manager reports no test
        // id.
        return manager != nullptr ? manager->GetFeatureFlagTestID(key) : std::nullopt;
    };
    flags.saveData = [] {
        const FeatureFlagsManager* manager = Flags();
        return manager != nullptr ? manager->FeatureFlagsSaveData() : std::vector<FeatureFlagSaveData>{};
    };
    flags.clearCache = [] {
        // Flags() gives a const pointer, so clearing needs its own cast to a mutable manager. The
        // cast gives null for a null interface or another implementation, and the clear is then
        // skipped.
        if (auto* manager = dynamic_cast<FeatureFlagsManager*>(Game::FeatureFlagsManager())) manager->ClearFeatureFlagsCache();
    };
    composition.Add<DebugFeatureFlags>({}, flags);
}

void ComposeSeries(DebugComposition& composition) {
    DebugFlagsServices flags;
    flags.seriesFlags = [](int32_t series) {
        const SessionState* session = Session();
        // Flags are read from the session but changed through the backend below, so a new value
        // appears here once the session holds it.
        return session != nullptr ? session->GetSeriesFlags(series) : 0;
    };
    flags.highestSeriesReached = HighestSeriesReached;
    flags.changeSeriesFlags = [](int32_t series, int32_t value, std::function<void()> done) {
        BackendAPI::Debug_ChangeSeriesFlags(series, value, std::move(done));
    };
    flags.changeCurrentSeries = [](int32_t series) { BackendAPI::Debug_ChangeCurrentSeries(series); };
    flags.resetSeenNewSeries = [] {
        if (Save* save = CurrentSave()) save->ResetSeenNewSeries();
    };
    flags.resetTrackProfilesOnboarding = [] {
        if (Save* save = CurrentSave()) {
            // The field is set before WriteSave() so that the write includes it. Without a save
            // both steps are skipped.
            save->m_hasSeenTrackProfilesOnboarding = false;
            WriteSave();
        }
    };
    // Null if the game has no series list or holds another implementation of it, so the receiver
    // has to test the pointer.
    flags.seriesList = []() -> const SeriesList* { return dynamic_cast<const SeriesList*>(Game::SeriesList()); };
    composition.Add<DebugFlags>({}, flags);

    DebugFramesServices frames;
    frames.playerFrameId = [] {
        const SessionState* session = Session();
        // The && binds tighter than the ?:, so this reads as (session and frame present) ? frame :
        // empty. A missing session and an unset frame both give an empty string.
        return session != nullptr && session->FrameId ? *session->FrameId : std::string();
    };
    frames.changePlayerProfileFrame = [](const std::string& frame) { BackendAPI::Debug_ChangePlayerProfileFrame(frame); };
    frames.setRivalFrameId = [](const std::string& frame) {
        // This callback sends no RivalInfoUpdated event itself. The separate callback below does,
        // so set the frame first and route the event after it, or listeners would read the old
        // frame.
        if (auto rival = Game::RivalProfile()) rival->SetFrameID(frame);
    };
    frames.routeRivalInfoUpdated = [] { EventRouter::Global().RouteEvent(MultiplayerEventCode::RivalInfoUpdated); };
    composition.Add<DebugFrames>({}, frames);

    DebugChampionsGrandSlamServices grandSlam;
    // Like the pit pass manager, this pointer is read once at composition and may be null.
    grandSlam.manager = As<ChampionsGrandSlamManager>(Game::ChampionsGrandSlamManager());
    grandSlam.userSeason = UserSeason;
    // Every level's definition of the drivers or the components (boosts have no levels here).
    grandSlam.cards = [](Card::Type type) {
        // The list is of base Card pointers, while drivers and components come from separate
        // containers, so the pointers are copied over by range and share ownership. A type other
        // than Driver or CarPart passes both tests below and returns an empty list.
        std::vector<std::shared_ptr<Card>> definitions;
        const CardManager* cards = Cards();
        if (cards == nullptr) return definitions;
        // Drivers() is called twice, once for each end of the range, so it must return a reference
        // to one container. Two separate copies would give iterators that do not belong together.
        // The same holds for Components().
        if (type == Card::Type::Driver) definitions.assign(cards->Drivers().begin(), cards->Drivers().end());
        if (type == Card::Type::CarPart) definitions.assign(cards->Components().begin(), cards->Components().end());
        return definitions;
    };
    grandSlam.maxLevelLegendaryDriversThisSeason = [] {
        const CardManager* cards = Cards();
        return cards != nullptr ? cards->GetNumMaxLevelLegendaryDriversCurrentSeason() : 0;
    };
    grandSlam.cardsWithPropertiesThisSeason = [](Card::Type type, Rarity rarity, int32_t level) {
        const CardManager* cards = Cards();
        return cards != nullptr ? cards->GetNumCardsWithPropertiesCurrentSeason(type, rarity, level) : 0;
    };
    // The card cheats' max upgrade, run on the game's object; the section does not follow it.
    grandSlam.maxUpgradeCards = [](const std::vector<std::string>& guids, const std::map<std::string, int32_t>& highestLevels) {
        CardManager* cards = Cards();
        Game* game = Game::Instance();
        if (cards == nullptr || game == nullptr) return;
        // Copies the levels out of the caller's map into the lookup type the upgrade takes. The
        // copy is then moved into the task, so the levels do not depend on the caller's map while
        // the task runs.
        CardManagerDebugExtensions::HighestLevelLookup lookup(highestLevels.begin(), highestLevels.end());
        game->StartCoroutine(CardManagerDebugExtensions::DebugMaxUpgradeCardsAsync(
            *cards, guids, std::move(lookup), std::make_shared<CardManagerDebugExtensions::MaxUpgradeResults>()));
    };
    grandSlam.recordLevel = [](const std::string& guid) {
        CardManager* cards = Cards();
        return cards != nullptr ? cards->GetCardRecordLevel(guid) : 0;
    };
    grandSlam.numberOfDivisions = [] {
        LeaderboardManager* boards = Leaderboards();
        return boards != nullptr ? boards->NumberOfDivisions() : 0;
    };
    grandSlam.currentDivision = CurrentDivision;
    grandSlam.changeCurrentLeague = [](int32_t delta) { BackendAPI::Debug_ChangeCurrentLeague(delta); };
    grandSlam.logWarning = [](const std::string& message) { QZLogUtil::LogWarning(message); };
    composition.Add<DebugChampionsGrandSlam>({}, grandSlam);

    DebugCollectionMilestonesServices milestones;
    // Tests the game's own row, while the callbacks below use the active manager. This can
    // therefore be true while data gives null.
    milestones.managerPresent = [] { return Game::CollectionMilestonesManager() != nullptr; };
    milestones.featureEnabled = [] { return FeatureEnabled(FeatureFlagKey::CollectionMilestonesEnabled); };
    // Row 39's working manager (none while the flag is off): its data, points and claims.
    milestones.data = [] {
        // Stays null unless the manager fills it. The return value of the TryGet call is not
        // looked at, so null is the sign that there is no data.
        std::shared_ptr<CollectionMilestonesData> data;
        if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->TryGetCollectionMilestonesData(data);
        return data;
    };
    milestones.createFakeData = [] {
        // Returns nothing to the section, which has to ask data again to see what was created.
        if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->CreateFakeCollectionMilestones();
    };
    milestones.openMilestonesScreen = [](std::shared_ptr<CollectionMilestonesData> data) {
        // The data is wrapped twice, first in the screen data and then in the payload the screen
        // is opened with. Null milestones are passed on as they are, so a caller should check the
        // result of data first.
        CollectionMilestonesScreenData screen;
        screen.milestones = std::move(data);
        QuarnScreenManager::GoToScreen(ScreenNames::CollectionMilestonesScreen,
                                       std::make_shared<client::CollectionMilestonesScreenPayload>(std::move(screen)));
    };
    milestones.addCollectionPoints = [](int32_t points) {
        if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->DebugAddCollectionPoints(points, nullptr);
    };
    milestones.claimAllPending = [] {
        if (CollectionMilestonesManager* manager = rows::ActiveCollectionMilestonesManager()) manager->DebugClaimAllPendingMilestoneRewards();
    };
    composition.Add<DebugCollectionMilestones>({}, milestones);
}

}  // namespace

// The club sections, over rows 27, 28 and 40 (ComposeClubSections.cpp).
void ComposeClubSections(DebugComposition& composition);

// Sections are added in the order of these calls, seasons first and clubs last. The pointers read
// directly at composition (season schedule, score calculator, pit pass and grand slam managers)
// are taken during this call, so those objects must already be in the game for their sections to
// get them.
void ComposeProgressionSections(DebugComposition& composition) {
    ComposeSeasons(composition);
    ComposeEvents(composition);
    ComposeSeries(composition);
    ComposeFeatureFlags(composition);
    // Declared above, outside the unnamed namespace, because its definition is in another source
    // file. Inside that namespace the name would be local to this file and would not link.
    ComposeClubSections(composition);
}

}  // namespace pitlune
