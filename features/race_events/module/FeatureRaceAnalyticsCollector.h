#pragma once
// The feature races' analytics events and popups.
//
// FeatureRaceAnalyticsCollector sends the mode's three events to the game's collector: the
// world screen opened ("QZMoments.Viewed"), a live race ready ("QZMRace.Start") and a race
// attempted ("QZMRace.Attempt"), each the standard payload and, for the two race events, the
// race's information with one block of keys per race challenge.
//
// FeatureRacePopupFactory shows the four feature race notices through the game's yes/no popup
// with the settings of the feature race palette: a failed rewards claim, a race gone after it
// was raced and data out of step with the server each restart the game from their button; a
// race whose time ran out on the world screen runs the caller's callback.
//
//     FeatureRaceAnalyticsCollector::OnFeatureRaceMatchFinish(race, tier, &raced);
//     FeatureRacePopupFactory::ShowFeatureRaceExpiredNotificationPopup(race.InternalName, [this] { Leave(); });

#include <functional>
#include <string>
#include <vector>

namespace Quarn::Analytics {
class AnalyticsPayload;
class GameAnalyticsCollector;
}  // namespace Quarn::Analytics

namespace pitlune {

class ClientRaceChallenge;
class FeatureRace;
class FeatureRaceDifficulty;
class IGamePopups;

class FeatureRaceAnalyticsCollector {
public:
    static constexpr const char* k_logSectionName = "FeatureRaceAnalyticsCollector";
    static constexpr const char* k_modeViewed = "QZMoments.Viewed";
    static constexpr const char* k_raceStart = "QZMRace.Start";
    static constexpr const char* k_raceAttempt = "QZMRace.Attempt";

    using Collector = std::function<Quarn::Analytics::GameAnalyticsCollector*()>;

    // The feature race world screen opened.
    static void FeatureRaceModeViewed();
    // A live feature race is ready: the race information with the tier's own challenges.
    static void OnFeatureRaceMatchStart(const FeatureRace& race, const FeatureRaceDifficulty& tier);
    // The winnings screen of a raced tier: the race information with the challenges as raced.
    static void OnFeatureRaceMatchFinish(const FeatureRace& race, const FeatureRaceDifficulty& tier,
                                         const std::vector<ClientRaceChallenge>* challenges);

    // Adds, in order, "QZMID", "QZMRaceName", "DriversUsed" (1 or 2), "Difficulty" (the tier's
    // name), "EntranceDifficulty" (its minimum series) and, for each challenge n from 1,
    // "Goal{n}Name" (its text at its progress), "Goal{n}Target", "Goal{n}Progress",
    // "Goal{n}Complete" and "Goal{n}RewardClaimed". No challenge list logs the error and adds
    // the first five keys only.
    static void AddRaceInfoPayload(Quarn::Analytics::AnalyticsPayload& payload, const FeatureRace& race,
                                   const FeatureRaceDifficulty& tier, const std::vector<ClientRaceChallenge>* challenges);

    // Where the events go (none: dropped); the game's collector unless set. Empty restores it.
    static void SetCollector(Collector collector);
};

class FeatureRacePopupFactory {
public:
    // What the popups reach; an empty member is the game's (its popups, Game::Restart).
    struct Services {
        std::function<IGamePopups*()> popups;
        std::function<void()> restart;
    };

    // Each gives false, showing nothing and running nothing, when the game has no popups.
    static bool ShowFeatureRaceGetRewardErrorPopup();
    static bool ShowFeatureRaceExpiredAfterRaceErrorPopup();
    // The name is not shown; the button runs the callback.
    static bool ShowFeatureRaceExpiredNotificationPopup(const std::string& featureRaceName, std::function<void()> callback);
    static bool ShowFeatureRaceDataNeedsUpdateGenericError();

    static void SetServices(Services services);
};

// Gives the feature race palette what it reads from the game: the game's texts for its built-in
// notices, a driver's image (the first driver card of the player's season with the name, drawn
// from the game palette's driver images) and a team principal's (the sponsor theme of the name,
// its narrative character image from the game palette's team principal images).
void UseGameFeatureRacePalette();

}  // namespace pitlune
