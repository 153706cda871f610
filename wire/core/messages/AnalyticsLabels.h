#pragma once
// The source labels of currency, item, crate and reward events: where a change came from. A
// feature puts them into the ChangeContext of its request or hands them to the analytics
// collector; the texts reach the analytics services as they stand, so they are part of the
// analytics vocabulary and must not change.
//
// The labels that name a division or a crate type take the member name as text: those
// enumerations live in rooms above this one, and their callers hold the name tables.

#include <string>
#include <string_view>

namespace pitlune {

struct AnalyticsSource {
    static constexpr const char* Debug = "Debug";
    static constexpr const char* RaceCompleted = "RaceCompleted";
    static constexpr const char* Spinner = "Spinner";
    static constexpr const char* Crate = "Crate";
    static constexpr const char* FreeCrate = "FreeCrate";
    static constexpr const char* RaceCrate = "RaceCrate";
    static constexpr const char* RaceWeekendRewardCrate = "RaceWeekendRewardCrate";
    static constexpr const char* Slots = "Slots";
    static constexpr const char* RewardedAds = "RewardedAds";
    static constexpr const char* Store = "Store";
    static constexpr const char* StoreItemPurchase = "StoreItemPurchase";
    static constexpr const char* Offer = "Offer";
    static constexpr const char* Compensation = "Compensation";
    static constexpr const char* FTUE = "FTUE";
    static constexpr const char* League = "League";
    static constexpr const char* LeagueEnd = "LeagueEnd";
    static constexpr const char* MiniStore = "MiniStore";
    static constexpr const char* CarCustomisationScreen = "CarCustomisationScreen";
    static constexpr const char* CommunityChampionship = "CommunityChampionship";
    static constexpr const char* ClubTournament = "ClubTournament";
    static constexpr const char* PlayerCompensation = "PlayerCompensation";
    static constexpr const char* Trade = "Trade";
    static constexpr const char* PitPass = "PitPass";
    static constexpr const char* PreRaceScreen = "PreRaceScreen";
    static constexpr const char* AdLadder = "AdLadder";
    static constexpr const char* AdBoost = "AdBoost";
    static constexpr const char* GPResults = "GPResults";
    static constexpr const char* CollectionMilestone = "CollectionMilestone";
    static constexpr const char* SprintRace = "SprintRace";
    static constexpr const char* SeasonCleanup = "SeasonCleanup";
    static constexpr const char* SeasonRefresh = "SeasonRefresh";
    static constexpr const char* LoadoutChallenge = "LoadoutChallenge";
    static constexpr const char* Objectives = "Objectives";
    static constexpr const char* ObjectivesStore = "ObjectivesStore";
    static constexpr const char* SocialAssociate = "SocialAssociate";
    static constexpr const char* GPRace = "GPRace";
    static constexpr const char* QZMoments = "QZMoments";
    static constexpr const char* QZMomentsCrate = "QZMomentsCrate";
    static constexpr const char* QZMomentsUnclaimedPastEvent = "QZMomentsUnclaimedPastEvent";

    // "Premium" or "Free".
    static std::string PitPassType(bool isPremium);
    // "Milestone Free 3".
    static std::string PitPassMilestone(bool isPremium, int index);
    // "Milestone Premium".
    static std::string PitPassMilestoneType(bool isPremium);
    // "Position 4".
    static std::string SprintRaceLeaderboardPosition(int position);
};

struct AnalyticsSourceInfo {
    static constexpr const char* SeasonCleanup = "SeasonCleanup";
    static constexpr const char* SeasonRefresh = "SeasonRefresh";
    static constexpr const char* PitPass = "PitPass";
    static constexpr const char* ClubTournament = "ClubTournament";
    static constexpr const char* Debug = "Debug";
    static constexpr const char* FTUECrate = "FTUECrate";
    static constexpr const char* Slots = "Slots";
    static constexpr const char* SocialAssociate = "SocialAssociate";
    static constexpr const char* RewardedAds = "RewardedAds";
    static constexpr const char* NotAvailable = "N/A";

    // "CollectionMilestone_2".
    static std::string CollectionMilestone(int index);
    // "League_ChallengerII" from the division's member name.
    static std::string League(std::string_view divisionName);
    // "Milestone 12".
    static std::string PitPassMilestone(int index);
    // "SprintRace Position 3".
    static std::string SprintRacePosition(int position);
    // "Gold_Champion" from the crate type's and the division's member names.
    static std::string GPRaceCrate(std::string_view crateTypeName, std::string_view divisionName);
};

struct AnalyticsRewardSource {
    static constexpr const char* RaceCompleted = "RaceCompleted";
    static constexpr const char* PitPass = "PitPass";
    static constexpr const char* SprintRace = "SprintRace";
    static constexpr const char* GPRace = "GPRace";
    static constexpr const char* Slots = "Slots";

    static std::string CollectionMilestone(int index) { return AnalyticsSourceInfo::CollectionMilestone(index); }
    static std::string PitPassMilestone(bool isPremium, int index) { return AnalyticsSource::PitPassMilestone(isPremium, index); }
    // difficulty + "_gp_loadout_challenge_" + race weekend id.
    static std::string LoadoutChallenge(std::string_view difficulty, std::string_view raceWeekendId);
};

struct AnalyticsPurchaseType {
    static constexpr const char* CrateCooldownSkip = "CrateCooldownSkip";
};

}  // namespace pitlune
