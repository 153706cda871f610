#pragma once
// The feature race winnings screen ("FeatureRaceWinningsScreen") as the program shows it after
// a feature race, over the game's feature races data manager and its rewards manager: on showing,
// the loading popup while the match's round-up answers (its figures are not read) and then the
// race's rewards are claimed (the rewards manager asks again while the server answers without
// rewards); a race no longer available is not claimed. A failed claim
// and a race gone after the race show an error popup whose confirm restarts the game. The first
// press of continue with rewards opens their crates; the press with nothing left ends the match
// once, and the track's unload goes home. On showing it also draws the player's drivers' cards
// as the debrief's card view does (a tap opens the card's stats popup) with their finishing
// places ("DNF" without a result), the player's matchmaking medals, the club
// (with clubs on and the player in one), the feature team's score and the race's track; the skip
// zone puts the result animation at its end for the race's result, and the showroom's race
// results scene turns on where a showroom exists.
//
//     UseFeatureRaceWinningsScreen();   // once, before the game's scene is built
//     QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWinningsScreen,
//                                    std::make_shared<FeatureRaceWinningsScreenData>(raceId, tierIndex));

#include "features/race_events/feature_races/FeatureRacesRewardsManager.h"
#include "features/race_events/ui/FeatureRaceScreens.h"
#include "race/ui/DebriefCard.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/Tweens.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class Button;
class CanvasGroup;
class GameObject;
}  // namespace kiln

namespace pitlune {

class ClubBadgeWidget;
class DriverCard;
class FeatureRace;
class MedalUIGroup;
class QuarnAnimatedUI;
class QuarnImage;
class QuarnText;
class UIRaceChallengesPanelv2;
class UITrackInfo;

// The race just finished: its id and the index of the tier it was raced in; for a debug race
// also the fixed rewards the screen shows instead of claiming any, and for the debug panel's
// showing ("DebugUI") the race, challenges and drivers to draw.
struct FeatureRaceWinningsScreenData : QuarnScreenData {
    using MatchType = FeatureRaceWinningsFlow::MatchType;
    static constexpr const char* k_logSectionName = "FeatureRaceWinningsPayload";

    // The rewards of a debug race, shown `Delay` seconds (game time) after the screen opens
    // behind the loading popup; 0 or less: at once.
    struct DebugRewardsGetter {
        explicit DebugRewardsGetter(float delay) : Delay(delay) {}
        DebugRewardsGetter(float delay, FeatureRaceRewardsData rewards) : Delay(delay), Rewards(std::move(rewards)) {}
        float Delay = 0.0f;
        FeatureRaceRewardsData Rewards;
    };
    // One player driver of the race and its finishing rank (-1 without a result).
    struct DriverData {
        std::shared_ptr<DriverCard> Driver;
        int32_t RaceRank = -1;
    };

    FeatureRaceWinningsScreenData(std::string raceId, int32_t tierIndex) : featureRaceId(std::move(raceId)), difficultyIndex(tierIndex) {}

    // The race's tier of `type`: its title, a copy of its challenges (and their progress before
    // the race), the race's id, track and the tier's index. Without the tier: no title and no
    // challenges.
    static std::shared_ptr<FeatureRaceWinningsScreenData> CreateInstance(MatchType matchType, const std::shared_ptr<FeatureRace>& race,
                                                                         FeatureRaceDifficultyType type);
    // The debug panel's payload: a random race of the game's feature races, else the built-in
    // one (DebugFeatureRaceForUI) when the game knows its track; none when neither can be made.
    static std::shared_ptr<FeatureRaceWinningsScreenData> CreateDebugForUITesting();
    // The same over a given race and driver collection: its Junior tier, one or two drivers
    // picked from `collection` (none from an empty one) with random ranks 1 to 23, the first two
    // challenges completed, the debug reward crate, the completed challenges listed first.
    static std::shared_ptr<FeatureRaceWinningsScreenData> CreateDebugForUITesting(const std::shared_ptr<FeatureRace>& race,
                                                                                  const std::vector<std::shared_ptr<DriverCard>>& collection);
    // One crate named by the first challenge's reward (a boost and a car part card inside),
    // shown after 1 s; without challenges only the reason is logged.
    void AddDebugRewardCrate();
    // The challenges completed on the server or by their progress.
    int32_t CompletedChallenges() const;

    std::string featureRaceId;
    int32_t difficultyIndex = 0;
    MatchType lastMatchType = MatchType::OnlineFeatureRace;
    FeatureRaceDifficultyType difficultyType = FeatureRaceDifficultyType::Junior;
    // The race itself where the data manager may not know it (the built-in debug race).
    std::shared_ptr<FeatureRace> race;
    std::string featureRaceTitle;
    std::vector<ClientRaceChallenge> raceChallenges;
    std::vector<int32_t> challengesInitialProgress;
    std::vector<DriverData> drivers;
    std::shared_ptr<DebugRewardsGetter> debugRewardsGetter;
};

// The built-in feature race (a FeatureRaceDTO's JSON text) the debug panel's winnings use when the
// game has none: four tiers with three or four challenges each, on a track of the content.
extern const char* const DebugFeatureRaceForUI;
// DebugFeatureRaceForUI made into a race without progress; none (logged) when it cannot be made.
std::shared_ptr<FeatureRace> CreateDebugFeatureRaceForUI(const std::function<bool(const std::string& trackId)>& trackExists);

// What one showing of the screen went through, for the program's tests.
struct FeatureRaceWinningsShowing {
    bool roundupAnswered = false;  // the match's round-up answered (or failed for good)
    bool claimed = false;          // a claim was sent
    bool debugRewardsDelayed = false;  // a debug race's rewards waited their delay behind the loading popup
    bool expired = false;          // the race was gone: nothing claimed
    std::optional<int32_t> crates;  // the rewards' crate count, once they arrived
    int32_t presses = 0;
    bool cratesOpened = false;
    int32_t endMatchCalls = 0;
    // The error popup shown (its texts' stem), empty without one.
    std::string errorPopup;
    int32_t challengeRows = 0;          // the challenge list's rows (claimed ones left out)
    std::vector<std::pair<int32_t, int32_t>> challengeProgress;  // each row's challenge index and progress, as listed
    bool challengeAnimationEnded = false;
    bool buttonsShown = false;          // the buttons' fade-in has ended
    // The drawn widgets: each driver slot's card name and place (empty for a hidden slot), the
    // club's name (empty when hidden), the team score, the track's name, the medals' sprites.
    std::vector<std::pair<std::string, std::string>> drivers;
    std::string clubName;
    std::string teamScore;
    std::string trackName, trackNameKey;  // the shown name and the track palette's key
    std::vector<std::string> medalSprites;
    // The result animation's state the skip went to (empty before a skip).
    std::string skippedTo;
    int32_t showroomEnabled = 0;
};

class UIGameFeatureRaceWinningsScreen : public QuarnScreenBaseOf<FeatureRaceWinningsScreenData> {
public:
    using MatchType = FeatureRaceWinningsFlow::MatchType;
    UIGameFeatureRaceWinningsScreen();
    UIGameFeatureRaceWinningsScreen(const UIGameFeatureRaceWinningsScreen& other);

    // One driver slot: its box, the driver's card as the debrief shows it (the rarity's
    // background, the driver's picture, name and level, the season tag and the buff badge; a tap
    // opens the card's stats popup) and the finishing place. The card's widgets draw `m_driver`;
    // any may be left empty.
    struct DriverInfo {
        kiln::GameObject* m_container = nullptr;
        DebriefCard m_driver{DebriefCardServices{}, DebriefCardOwner::Player};
        QuarnText* m_driverPosition = nullptr;
        QuarnImage* m_cardBackground = nullptr;
        QuarnImage* m_cardPicture = nullptr;
        QuarnText* m_cardName = nullptr;
        QuarnText* m_cardLevel = nullptr;
        QuarnText* m_cardSeasonTag = nullptr;  // shown while the card's season tag shows
        QuarnText* m_cardBuff = nullptr;       // shown while the card is buffed
        kiln::Button* m_cardButton = nullptr;
    };
    static constexpr std::size_t k_medalSlots = 3;

    kiln::Button* m_continueButton = nullptr;
    // The continue button's label: the flow's continue text ("GENERAL_BUTTON_CONTINUE", or
    // "PITPASS_WELCOMETOEXHIBITION_POPUP_BUTTON" while rewards wait to be opened).
    QuarnText* m_continueButtonText = nullptr;
    kiln::CanvasGroup* m_buttonsCanvasGroup = nullptr;
    UIRaceChallengesPanelv2* m_challengesPanel = nullptr;
    kiln::Button* m_skipHitZone = nullptr;
    // "Started"; the states "Player Won Finished", "Rival Won Finished", "Draw Finished".
    QuarnAnimatedUI* m_screenAnimator = nullptr;
    UITrackInfo* m_trackInfo = nullptr;
    std::array<DriverInfo, 2> m_drivers{};
    std::array<MedalUIGroup*, k_medalSlots> m_playerMedals{};
    kiln::GameObject* m_playerClubInfo = nullptr;
    QuarnText* m_playerClubName = nullptr;
    ClubBadgeWidget* m_playerClubBadgeWidget = nullptr;
    QuarnText* m_playerTeamScoreWidget = nullptr;

    void Awake() override;
    void Update() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<FeatureRaceWinningsScreenData>& data) override;
    void NextScreen();
    // The skip zone: the result animation at its end for the current race's result.
    void Skip();
    // The result animation's event: the showroom's race results scene, where a showroom exists.
    void EnableRaceResultsShowroom();

    const FeatureRaceWinningsShowing& Showing() const { return m_showing; }
    const std::string& ContinueText() const;

private:
    FeatureRaceWinningsFlow::Hooks FlowHooks();
    void DrawContinueText();
    void SetRewards(const FeatureRaceRewardsData& rewards);
    // The buttons' canvas group: at once, or its alpha tweened in 0.2 s (in-out cubic).
    void FadeButtons(bool visible, bool immediate);
    // The club, track, medals, team score and drivers of the race just finished.
    void SetupPlayerInfo(const std::shared_ptr<FeatureRace>& race);
    void SetupDriversInfo(const std::shared_ptr<FeatureRace>& race);
    // Slot i shows the driver's card and the place of `rank`; without a card the slot is hidden.
    void ShowDriver(std::size_t i, const std::optional<DebriefCardFacts>& card, int32_t rank);
    // The tier's challenges with this race's progress; the attempt's analytics.
    void SetupRaceInfo(const std::shared_ptr<FeatureRaceWinningsScreenData>& data, const std::shared_ptr<FeatureRace>& race);
    // The debug panel's showing: the payload's drivers and challenges (`known`: the race as the
    // data manager knows it, none for the built-in one).
    void SetupDebugUI(const FeatureRaceWinningsScreenData& data, const std::shared_ptr<FeatureRace>& known);
    void ShowChallenges(const std::vector<ClientRaceChallenge>& shown);
    // The tier's challenge list as the race left it, hidden (the round-up's answer draws it again).
    void ShowRaceChallenges(const std::shared_ptr<FeatureRaceWinningsScreenData>& data, const std::shared_ptr<FeatureRace>& race);
    // A debug race's fixed rewards (after their delay), the claim of an online race, else none.
    void SetRaceRewards(const std::shared_ptr<FeatureRaceWinningsScreenData>& data, const std::shared_ptr<FeatureRace>& race);
    // An online race after the match's round-up: a race gone (or its tier) shows the expired
    // error; else its unclaimed rewards are claimed, or none are shown.
    void OnRoundupAnswered(const std::shared_ptr<FeatureRaceWinningsScreenData>& data, const std::shared_ptr<FeatureRace>& race);

    std::unique_ptr<FeatureRaceWinningsFlow> m_flow;  // one per showing
    FeatureRaceWinningsShowing m_showing;
    bool m_rewardsKnown = false;
    int32_t m_showingCount = 0;  // a debug race's delayed rewards belong to the showing that waited
    tweens::TweenRunner m_tweens;
    // Answers that arrive after the screen's object went are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The card view's services on the winnings: the game's palette, the button press sound, and
// the stats popup of the player's card in its debrief display.
DebriefCardServices FeatureRaceWinningsCardServices();

// The winnings screen's data for the race just finished: the last race's feature race (its id
// and the index of the tier it was raced in). None, with the reason logged, when there is no
// last race, it was not a feature race, the data manager does not know the race any more or
// the race has no such tier.
std::shared_ptr<FeatureRaceWinningsScreenData> TryCreateFeatureRaceWinningsFromLastMatch();

// The race-finished transition ("RaceFinishedTransitionScreen") the program shows when a
// feature race ends: on the next frame it goes on to the winnings screen with the last match's
// data; without such data it ends the match and goes home once the track is unloaded.
class UIGameRaceFinishedTransitionScreen : public QuarnScreenBaseOf<QuarnScreenData> {
public:
    UIGameRaceFinishedTransitionScreen() = default;
    // A copy (the template's instance) has a life of its own.
    UIGameRaceFinishedTransitionScreen(const UIGameRaceFinishedTransitionScreen& other) : QuarnScreenBaseOf(other) {}

    void OnWillTransitionIn() override;
    // Whether this showing went on to the winnings screen (false: home).
    bool WentToWinnings() const { return m_wentToWinnings; }

private:
    void GoOn();

    bool m_wentToWinnings = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Installs the screen's template, and the race-finished transition's, in the program's scene;
// the in-race challenge rows take the screens' challenge texts from then on.
void UseFeatureRaceWinningsScreen();

}  // namespace pitlune
