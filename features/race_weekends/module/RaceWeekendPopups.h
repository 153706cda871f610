#pragma once
// The race weekend's popups and its round results screen as the program shows them, over the
// game's race weekend manager (row 12):
// - the rules popup ("RaceWeekendRulesPopup"): paged, the pages meant only for events with
//   loadout challenges left out for an event without them, each new page shown 0.15 s after the
//   old one was hidden; past its last page it leaves for the race weekend screen (registered) or
//   the difficulty screen;
// - the entry-fee popup ("RaceWeekendEntryFeePopup"): the next race of the round with its price,
//   winnings (doubled by the coins power-up where the flag allows), track (name, country, flag and
//   thumbnail), laps, weather, the track's two strong stats, the round's race crate (a tap shows
//   its contents) and the pit pass trophies; its race button checks the price against the
//   player's coins and starts the search for a race of the event, its change-loadout button
//   leads to the cards screen;
// - the round results screen ("WeeklyEventRoundResults"): the player's position on the result's
//   board, the first press of continue shows the standing and the next round, the second leaves
//   (through the crate when the round gave one); leaving drops the shown result from the save,
//   releases the theme's assets of an event that has ended, and shows the next waiting result,
//   else the game-mode screen or the rest of the boot flow.
//
//     UseRaceWeekendPopups();   // once, before the game's scene is built

#include "features/race_weekends/module/RaceWeekendScreenHooks.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/race_weekends/ui/RaceWeekendResultsFlow.h"
#include "engine/Math.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnPopupBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace QZSimulation {
class ClientTrackData;
struct TrackDataPalette;
}  // namespace QZSimulation

namespace pitlune {

class QuarnText;
class QuarnTextPro;
class UILoadoutChallengeInfoList;
class UIOpenCratePopup;
class UITrackStrongStatsDisplay;

// The colours the popups' plain templates draw: the backdrop over the whole popup and the marker
// of each rules page, in a row of five slots (page p at x 0.1 + 0.16 p to 0.2 + 0.16 p, y 0.6 to 0.7),
// so that a picture tells which page shows.
struct RaceWeekendPopupColours {
    static constexpr kiln::Color Backdrop{0.10f, 0.16f, 0.12f, 1.0f};
    static constexpr kiln::Color PageMarker{0.95f, 0.75f, 0.10f, 1.0f};
};

// --- the rules popup ----------------------------------------------------------------------------

class UIGameRaceWeekendRulesPopup : public QuarnPopupBase<QuarnPopupData> {
public:
    // How long a page stays hidden before the next one shows.
    static constexpr float k_pageChangeSeconds = 0.15f;

    UIGameRaceWeekendRulesPopup() = default;
    UIGameRaceWeekendRulesPopup(const UIGameRaceWeekendRulesPopup& other);

    // Designer data: the pages in order (each shown by its active state) and, per page, whether
    // it is meant only for events with loadout challenges; the next and previous buttons.
    std::vector<kiln::Ref<kiln::GameObject>> m_pages;
    std::vector<bool> m_pageOnlyForLoadoutChallengeEvents;
    kiln::Button* m_nextButton = nullptr;
    kiln::Button* m_prevButton = nullptr;
    // Optional: "{current}/{pages}", and the race counts of the first qualifying, the opening and
    // the all-out round, each its text's parameter.
    QuarnText* m_pageNumber = nullptr;
    QuarnText* m_qualifyingRaces = nullptr;
    QuarnText* m_openingRaces = nullptr;
    QuarnText* m_alloutRaces = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionIn() override;
    void Update() override;

    void NextPage();
    void PrevPage();
    void ShowPage(int32_t page);
    int32_t NumPages() const;

    int32_t CurrentPage() const { return m_currentPage; }
    // The page shown now; -1 while a page change waits.
    int32_t ShownPage() const;
    const std::string& PageNumberText() const { return m_pageNumberText; }
    bool EventHasLoadoutChallenge() const { return m_eventHasLoadoutChallenge; }
    // The race counts of the qualifying, opening and all-out rounds, as the texts show them.
    const std::vector<int32_t>& RaceCounts() const { return m_raceCounts; }
    // Gives the three race-count texts an event's counts (0 for a round it lacks, or no event).
    void ShowRaceCounts(const RaceWeekendData* event);

private:
    void SetPageShown(int32_t page, bool shown);
    void RefreshPageNumber();

    int32_t m_currentPage = 0;
    float m_animateOut = 0.01f;
    bool m_eventHasLoadoutChallenge = false;
    std::string m_pageNumberText;
    std::vector<int32_t> m_raceCounts;
};

// --- the entry-fee popup ------------------------------------------------------------------------

class RaceWeekendEntryFeePopupData : public QuarnPopupData {
public:
    RaceWeekendEntryFeePopupData(std::shared_ptr<const RaceWeekendData> raceWeekend, std::shared_ptr<const RaceWeekendPlayerData> playerData,
                                 std::shared_ptr<const RaceWeekendDifficultyTier> difficultyTier, RaceWeekendLimitationType limitationType)
        : event(std::move(raceWeekend)), player(std::move(playerData)), tier(std::move(difficultyTier)), limitation(limitationType) {}
    std::shared_ptr<const RaceWeekendData> event;
    std::shared_ptr<const RaceWeekendPlayerData> player;
    std::shared_ptr<const RaceWeekendDifficultyTier> tier;
    RaceWeekendLimitationType limitation = RaceWeekendLimitationType::None;
};

// What the entry-fee popup shows of its race.
struct EntryFeeRaceShown {
    int32_t raceIndex = -1;  // in the round's races; -1: none left (the popup went back)
    int32_t raceNumber = 0;  // {0} of the title
    int32_t racesInRound = 0;
    int64_t entryFee = 0;
    int64_t winnings = 0;
    int32_t laps = 0;
    std::string temperatures;  // "{min} - {max}", each rounded half to even, then localised
    // The round awards a race crate (the tier has one for its stage); its root shows only while
    // the crate manager knows the crate, with its closed icon.
    bool crateShown = false;
    bool crateRootShown = false;
    // The texts as drawn: the title (RACE_WEEKEND_PLAY_RACE with the race's number and the
    // round's race count), the price line (SERIES_ENTRY), the winnings, the temperature unit and
    // the chance of rain in percent ("??%" for a weather range the weather system refuses).
    std::string title, entryFeeText, winningsText, temperatureSymbol, rain;
    // The track's name (its grand prix name) and country, and the sprites of its flag and
    // thumbnail; empty for a track the track list does not know.
    std::string trackName, countryName, trackFlag, trackThumbnail;
    // The round's race crate's closed icon and id, while its root shows (the id its tap opens).
    std::string crateIcon;
    std::string crateId;
    // The active pit pass's trophies for a win and a loss, while they show.
    bool trophiesShown = false;
    int32_t trophiesForWin = 0, trophiesForLoss = 0;
};

// What the entry-fee popup reads beside its data: the race's track, the round's race crate, the
// pit pass and the winnings after power-ups.
struct EntryFeeRaceFacts {
    std::shared_ptr<const QZSimulation::TrackDataPalette> track;  // none: a track the list lacks
    bool roundAwardsCrate = false;                               // the tier has a race crate for the stage
    std::optional<std::string> crateIcon;                        // its closed icon; none: unknown to the crate manager
    std::optional<std::pair<int32_t, int32_t>> trophies;          // win and loss; none: no active pass
    std::optional<int64_t> buffedWinnings;                       // none: the tier's own
    std::string crateId;                                         // the known crate's id (with its icon)
};

// The entry-fee popup's showing of race `raceIndex` of a round for a tier.
EntryFeeRaceShown EntryFeeRaceShownFor(const RaceWeekendRound& round, const RaceWeekendDifficultyTier& tier, int32_t raceIndex,
                                       const EntryFeeRaceFacts& facts);

class UIGameRaceWeekendEntryFeePopup : public QuarnPopupBase<RaceWeekendEntryFeePopupData> {
public:
    UIGameRaceWeekendEntryFeePopup() = default;
    UIGameRaceWeekendEntryFeePopup(const UIGameRaceWeekendEntryFeePopup& other)
        : QuarnPopupBase(other),
          m_raceButton(other.m_raceButton),
          m_backButton(other.m_backButton),
          m_changeLoadoutButton(other.m_changeLoadoutButton),
          m_crateButton(other.m_crateButton),
          m_loadoutChallengeInfoList(other.m_loadoutChallengeInfoList),
          m_strongStatsDisplay(other.m_strongStatsDisplay),
          m_title(other.m_title),
          m_trackName(other.m_trackName),
          m_trackCountryName(other.m_trackCountryName),
          m_temperature(other.m_temperature),
          m_temperatureSymbol(other.m_temperatureSymbol),
          m_rain(other.m_rain),
          m_numberOfLaps(other.m_numberOfLaps),
          m_entryFee(other.m_entryFee),
          m_winnings(other.m_winnings),
          m_trophiesForWin(other.m_trophiesForWin),
          m_trophiesForLoss(other.m_trophiesForLoss),
          m_trackFlag(other.m_trackFlag),
          m_crateIcon(other.m_crateIcon),
          m_trackThumbnail(other.m_trackThumbnail),
          m_crateRoot(other.m_crateRoot),
          m_trophiesForWinRoot(other.m_trophiesForWinRoot),
          m_rewardsAfterLossRoot(other.m_rewardsAfterLossRoot),
          m_trophiesForLossRoot(other.m_trophiesForLossRoot) {}

    kiln::Button* m_raceButton = nullptr;
    kiln::Button* m_backButton = nullptr;
    kiln::Button* m_changeLoadoutButton = nullptr;  // optional
    kiln::Button* m_crateButton = nullptr;          // optional: the race crate's picture
    // The current round's loadout challenge with the player's loadout tested; shown only while
    // the tier has a challenge for the round.
    UILoadoutChallengeInfoList* m_loadoutChallengeInfoList = nullptr;
    // The race's track's two strong stats; hidden for a track the simulation data lacks.
    UITrackStrongStatsDisplay* m_strongStatsDisplay = nullptr;
    // Every reference below is optional.
    QuarnText* m_title = nullptr;
    QuarnText* m_trackName = nullptr;
    QuarnText* m_trackCountryName = nullptr;
    QuarnText* m_temperature = nullptr;
    QuarnText* m_temperatureSymbol = nullptr;
    QuarnText* m_rain = nullptr;
    QuarnText* m_numberOfLaps = nullptr;
    QuarnText* m_entryFee = nullptr;
    QuarnText* m_winnings = nullptr;
    QuarnText* m_trophiesForWin = nullptr;
    QuarnText* m_trophiesForLoss = nullptr;
    // The pictures, their sprites' names standing in for them: the track's flag, the crate's
    // closed icon and the track's thumbnail.
    QuarnText* m_trackFlag = nullptr;
    QuarnText* m_crateIcon = nullptr;
    QuarnText* m_trackThumbnail = nullptr;
    kiln::GameObject* m_crateRoot = nullptr;
    kiln::GameObject* m_trophiesForWinRoot = nullptr;
    kiln::GameObject* m_rewardsAfterLossRoot = nullptr;
    kiln::GameObject* m_trophiesForLossRoot = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<RaceWeekendEntryFeePopupData>& data) override;
    // The race button: the price against the coins, then the search for the event's race.
    void ConfirmRace();
    void GoBackToGameModeScreen();
    // Closes and leads to the cards screen.
    void OnChangeLoadoutPressed();
    // The race crate's contents (the crate info popup); nothing for a round without a known
    // crate, logged between rounds.
    void OnCrateTapped();
    // Writes a showing onto the popup's parts.
    void DrawShown(const EntryFeeRaceShown& shown);
    // Shows and sets up the strong stats display for a track's data, or hides it (none).
    void ShowStrongStats(const QZSimulation::ClientTrackData* track);

    const EntryFeeRaceShown& Shown() const { return m_shown; }
    // Races started from this popup, and the times the coins fell short (the mini store opened).
    int32_t RacesStarted() const { return m_racesStarted; }
    int32_t MiniStoreOpenings() const { return m_miniStoreOpenings; }
    // The times the loadout broke the tier's limits (the limitations popup opened).
    int32_t LimitationsOpenings() const { return m_limitationsOpenings; }
    // The crate ids the crate button asked the crate info popup for.
    const std::vector<std::string>& CrateInfoOpened() const { return m_crateInfoOpened; }

private:
    void OnRaceWeekendChanged();

    EntryFeeRaceShown m_shown;
    std::vector<std::string> m_crateInfoOpened;
    int32_t m_racesStarted = 0;
    int32_t m_miniStoreOpenings = 0;
    int32_t m_limitationsOpenings = 0;
};

// --- the round results screen -------------------------------------------------------------------

// One showing of the results screen, as the test and the log read it.
struct RaceWeekendResultsShowing {
    std::string eventId;
    ERaceWeekendRoundType round = ERaceWeekendRoundType::QualifyingRound1;
    bool success = false;
    int32_t position = 1;
    int32_t numPlayers = 0;  // the board's entries
    std::string positionText;
    int32_t boardRows = 0;  // the entries, plus the pass line before the all-out round
    int32_t snapIndex = 0;
    int32_t snappedRow = -1;  // the board row the board opened on (the player's), -1: its top
    std::vector<RaceWeekendResultsFlow::Press> presses;
    std::optional<NextRoundPanel> nextRound;  // after the first press
    std::optional<base::DateTime> nextRoundTimerTarget;  // the shown panel's countdown, when it has one
    bool crateOpened = false;
    std::optional<RaceWeekendResultsFlow::After> after;  // where the close went
};

class UIRaceWeekendPlayerScrollerItem;
class UIRaceWeekendRaceInfo;
class UIRaceWeekendTitleGenerator;
class CountdownTimer;
class QuarnAnimatedUI;

class UIGameRaceWeekendResultsScreen : public QuarnScreenBaseOf<RaceWeekendResultsScreenData> {
public:
    // The flow animator's triggers and the state animator's parameters.
    static constexpr const char* k_outTrigger = "Out";
    static constexpr const char* k_outNoCrateTrigger = "OutNoCrate";
    static constexpr const char* k_showPositionTrigger = "ShowPosition";
    static constexpr const char* k_qualifyingRoundBool = "QualifyingRound";
    static constexpr const char* k_openingRoundBool = "OpeningRound";
    static constexpr const char* k_finalRoundBool = "FinalRound";
    static constexpr const char* k_blendFloat = "Blend";

    UIGameRaceWeekendResultsScreen();
    UIGameRaceWeekendResultsScreen(const UIGameRaceWeekendResultsScreen& other);

    kiln::Button* m_continueButton = nullptr;
    // The results' bucket board: one row object per board row is spawned under it.
    kiln::GameObject* m_leaderboardList = nullptr;
    // Every reference below is optional.
    // "<b>{position}/</b>{players}".
    QuarnTextPro* m_positionText = nullptr;
    // The exit and standing animation ("Out", "OutNoCrate", "ShowPosition") and the round's look
    // ("QualifyingRound", "OpeningRound", "FinalRound", "Blend": 0 on showing, 0.5 for a passed
    // round and 1 for a failed one once the standing shows).
    QuarnAnimatedUI* m_resultFlowAnim = nullptr;
    QuarnAnimatedUI* m_resultsStateAnim = nullptr;
    UIRaceWeekendRaceInfo* m_raceweekendInfo = nullptr;
    UIRaceWeekendTitleGenerator* m_titleGenerator = nullptr;
    // The next round panel the standing shows: try again (a countdown to the next qualifying
    // round), the opening or all-out round (its race count and a countdown to its start), or out
    // of the event.
    kiln::GameObject* m_nextRoundParent = nullptr;
    kiln::GameObject* m_nextRoundOpening = nullptr;
    QuarnText* m_nextRoundOpeningText = nullptr;
    CountdownTimer* m_nextRoundOpeningTimer = nullptr;
    kiln::GameObject* m_nextRoundAllOut = nullptr;
    QuarnText* m_nextRoundAllOutText = nullptr;
    CountdownTimer* m_nextRoundAllOutTimer = nullptr;
    kiln::GameObject* m_nextRoundQualifyingTryAgain = nullptr;
    CountdownTimer* m_nextRoundQualifyingTimer = nullptr;
    kiln::GameObject* m_nextRoundFailed = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnWillTransitionOut() override;
    void OnBackButton() override;
    void OnDataReceived(const std::shared_ptr<RaceWeekendResultsScreenData>& data) override;
    void NextScreen();
    // The standing animation's event: "Blend" 0.5 for a passed round, 1 for a failed one.
    void ChangeGPAnimStateToPosition();
    // Bound to the screen's animation: the showroom's results scene for the shown round, position
    // and board (with the event's theme), and off again; each only while a showroom exists.
    void EnableResultsShowroom();
    void DisableResultsShowroom();
    void CloseScreen();
    // The title and race info for the shown result (also on every RaceWeekendStateChanged while
    // the screen is open).
    void Refresh();

    // Every showing of this screen object, the last one last.
    const std::vector<RaceWeekendResultsShowing>& Showings() const { return m_showings; }
    // The board's row objects, spawned once and reused; those past the board's rows are hidden.
    const std::vector<UIRaceWeekendPlayerScrollerItem*>& BoardRowItems() const { return m_rowItems; }

private:
    void OpenCrate();
    void ShowNextRoundPanel(NextRoundPanel panel);
    // An ended event's theme assets leave the asset cache with its result.
    void ReleaseEndedEventTheme();

    RaceWeekendResultsFlow m_flow;
    RouterSubscription m_stateChanged;
    std::vector<RaceWeekendResultsShowing> m_showings;
    std::vector<UIRaceWeekendPlayerScrollerItem*> m_rowItems;
    RouterSubscription m_crateFinished;
    bool m_crateOpen = false;
    bool m_closing = false;
};

// The two popups' templates (built under a root object).
void BuildRaceWeekendRulesPopup(kiln::GameObject& root);
void BuildRaceWeekendEntryFeePopup(kiln::GameObject& root);

// Installs the two popups' and the results screen's templates in the program's scene.
void UseRaceWeekendPopups();

}  // namespace pitlune
