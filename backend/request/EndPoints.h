/*
 * Collects the request paths as typed constants, grouped by struct, so callers name a constant
 * instead of writing a path. Constants with an initialiser are inline, which lets many sources
 * include the header and still share one definition. Those without one are only declared here and
 * get their value in DebugEndPoints.cpp. Placeholders are numbered from zero, and filling a path
 * throws when an index has no value to go with it.
 */
#pragma once
// Every REST path of the game, in one table. Paths with "{0}", "{1}", "{2}" are filled through
// FormatPath, which encodes each value as one path segment.

#include "backend/request/EndpointPath.h"

#include <optional>
#include <string>

namespace pitlune {

// Paths carry no leading slash and no host, so whatever joins them to a base address has to supply
// both. Version endings such as "_v2" belong to the path and are not written uniformly
// ("claimofferv3" has no underscore), so copy them exactly.
struct EndPoints {
    static inline const PostEndpoint k_refresh{"api/refresh"};
    static inline const PostEndpoint k_register{"api/game/register_v2"};
    static inline const PostEndpoint k_upgradeCard{"api/game/upgradecard"};
    // k_refreshMaxedAssetTradeDetails further down holds the same path, and k_tradeInAsset shares
    // its path with k_confirmMaxedAssetTrade. A change of address has to be made in both constants
    // of a pair.
    static inline const PostEndpoint k_refreshTradeInOptions{"api/game/refreshtradeinoptions"};
    static inline const PostEndpoint k_tradeInAsset{"api/game/tradeinasset"};
    static inline const GetEndpoint k_timeSync{"api/user/timesync"};
    static inline const PostEndpoint k_login{"api/game/login_v2"};
    static inline const PostEndpoint k_triggerOfferEndpoint{"api/user/triggeroffer"};
    // Matchmaking has a path per kind of race: this one, the "gpevent" one below and
    // k_featureRaceMatchmake near the end of the table.
    static inline const PostEndpoint k_matchmakingEndPoint{"api/game/matchmake"};
    static inline const PostEndpoint k_raceWeekendMatchmakingEndPoint{"api/game/gpevent/matchmake"};
    static inline const GetEndpoint k_matchWinningsEndPoint{"api/game/raceroundup_v2"};
    static inline const PostEndpoint k_claimRatingReward{"api/game/claimratingreward"};
    static inline const GetEndpoint k_sync{"api/game/sync_v2"};
    static inline const PostEndpoint k_equipLiveryEndPoint{"api/game/equiplivery_v2"};
    static inline const GetEndpoint k_storeItemsEndPoint{"api/game/storecontent"};
    static inline const PostEndpoint k_purchaseEndPoint{"api/game/purchasestoreentry"};
    static inline const GetEndpoint k_currencyPriceEndPoint{"api/game/currencyprice"};
    static inline const PostEndpoint k_purchaseCoinsEndPoint{"api/game/purchasecoins"};
    static inline const PostEndpoint k_claimOfferEndPoint{"api/game/claimofferv3"};
    // Differs from k_triggerOfferEndpoint by its "systemic" path; the debug constant
    // k_debugUnlockOffers uses a third, "triggersystemics".
    static inline const PostEndpoint k_triggerSystemicOfferEndPoint{"api/user/triggersystemicoffer"};
    static inline const PostEndpoint k_SpinnerPlayEndPoint{"api/game/spingame_v2"};
    static inline const PostEndpoint k_SpinnerGoldTicketPurchasedURL{"api/game/spingame/goldticket_v2"};
    static inline const PostEndpoint k_registerForLeague{"api/game/league/register"};
    // "current" is a fixed word in the place where the next path has its first placeholder, so
    // this one needs no filling.
    static inline const GetEndpoint k_refreshWeeklyLeague{"api/game/league/weeklyleague/current"};
    // Both values are needed: "12" and "3" give "api/game/league/weeklyleague/12/3", while "12"
    // alone throws because {1} has no value.
    static inline const GetEndpoint k_refreshWeeklyLeagueLeaderboard{"api/game/league/weeklyleague/{0}/{1}"};
    static inline const GetEndpoint k_pollUnclaimedRewards{"api/game/league/pendingprizes"};
    // The path says "claimeventprize" although the constant is named for leagues; the matching
    // poll above reads "pendingprizes".
    static inline const PostEndpoint k_claimLeagueRewardEndPoint{"api/game/claimeventprize"};
    static inline const GetEndpoint k_refreshSocialLeaderboard{"api/social/flagleaderboard_v2"};
    // The one initialised path in this header that does not begin with "api/", so code must not
    // assume that prefix.
    static inline const PostEndpoint k_factory{"reg/factory"};
    static inline const PostEndpoint k_openFTUECrate{"api/game/claim_ftue_crate"};
    static inline const GetEndpoint k_contentversion{"api/content/latest_v2"};
    static inline const PostEndpoint k_ftueSetFlag{"api/user/setftueflag"};
    // Start and finish are separate requests, and their version endings are part of both the names
    // and the paths.
    static inline const PostEndpoint k_ftueStartEasyRace_v2{"api/game/startftuematch_v2"};
    static inline const PostEndpoint k_ftueFinishEasyRace_v2{"api/game/endftuematch_v2"};
    static inline const PostEndpoint k_ccStorePurchaseEndPoint{"api/game/ccpurchase_v2"};
    static inline const PostEndpoint k_socialAssociateRewardEndPoint{"api/game/claimsocialloginreward"};
    static inline const PostEndpoint k_socialRecoverEndPoint{"api/user/recover"};
    static inline const PostEndpoint k_PurchaseLivery{"api/game/unlocklivery"};
    // The ad constants come in pairs per reward: a GetEndpoint under "api/user" to refresh the
    // progress and a PostEndpoint under "api/game" to claim. The debug builds add a reset for
    // each.
    static inline const GetEndpoint k_refreshEndpointAdCrate{"api/user/adprogresscratetimereduction_v2"};
    static inline const PostEndpoint k_claimEndpointAdCrate{"api/game/claimcratetimereductionad_v2"};
    static inline const GetEndpoint k_refreshEndpointAdBoost{"api/user/adprogressboost_v2"};
    static inline const PostEndpoint k_claimEndpointAdBoost{"api/game/claimfreeboostad_v2"};
    static inline const GetEndpoint k_refreshEndpointAdWTE{"api/user/adprogress_v2"};
    static inline const PostEndpoint k_claimEndpointAdWTE{"api/game/claimad_v2"};
    static inline const PostEndpoint k_analyticsSyncEndPoint{"api/user/analytics/sync"};
    static inline const PostEndpoint k_UnlockCrateEndPoint{"api/game/unlockcrate"};
    static inline const PostEndpoint k_OpenCrateEndPoint{"api/game/opencrate"};
    static inline const PostEndpoint k_openRaceCrateEndPoint{"api/game/openracecrate"};
    // Takes one id as the last segment.
    static inline const GetEndpoint k_getCrateDropRate{"api/game/cratesdroprates/{0}"};
    // Shares the prefix of the path above but ends in a fixed word and has no placeholder, so the
    // ids have to travel outside the path pattern.
    static inline const GetEndpoint k_getCrateDropRates{"api/game/cratesdroprates/querycratedropratesbyids"};
    static inline const PostEndpoint k_RefreshPlayerEndpoint{"api/game/gpevent/refreshplayerdata"};
    static inline const PostEndpoint k_grandPrixRegister{"api/game/gpevent/register"};
    static inline const GetEndpoint k_RefreshLeaderboardEndpoint{"api/game/gpevents/leaderboard/{0}/{1}"};
    // A placeholder may stand in the middle: "7" and "2" give
    // "api/game/gpevents/event/7/prizetiers/2".
    static inline const GetEndpoint k_RequestPrizeDefinitions{"api/game/gpevents/event/{0}/prizetiers/{1}"};
    // The only path here with three placeholders; values are matched by position, so their order
    // at the call matters.
    static inline const GetEndpoint k_RequestPastScoresEndpoint{"api/game/gpevents/scorehistory/{0}/{1}/{2}"};
    static inline const PostEndpoint k_cleanupSeason{"api/game/cleanupseason"};
    static inline const PostEndpoint k_refreshSeason{"api/game/refreshseason"};
    static inline const GetEndpoint k_getServerSeasonScoreCalculation{"api/game/seasonscore"};
    static inline const PostEndpoint k_refreshMaxedAssetTradeDetails{"api/game/refreshtradeinoptions"};
    static inline const PostEndpoint k_confirmMaxedAssetTrade{"api/game/tradeinasset"};
    static inline const GetEndpoint k_getHallOfFameEndpoint{"api/game/halloffame/{0}/{1}"};
    // A PostEndpoint in spite of the "get" in its name; go by the type, not the name.
    static inline const PostEndpoint k_getPlayerStats{"api/game/stats"};
    static inline const GetEndpoint k_getChatServiceAvailability{"api/game/chat/availability"};
    static inline const GetEndpoint k_getChatTermsAndConditions{"api/game/chat/termsandconditions"};
    static inline const PostEndpoint k_postChatAcceptTermsAndConditions{"api/game/chat/accepttermsandconditions"};
    static inline const PostEndpoint k_postChatMutePlayer{"api/game/clubs/chat/mute"};
    static inline const PostEndpoint k_postChatUnmutePlayer{"api/game/clubs/chat/unmute"};
    static inline const PostEndpoint k_postChatReportMessage{"api/game/clubs/chat/report"};
    static inline const PostEndpoint k_postChatBlockMessage{"api/game/clubs/chat/report"};
    static inline const GetEndpoint k_clubInbox{"api/game/clubs/inbox"};
    static inline const PostEndpoint k_postDeleteUser{"api/game/deleteuser"};
    static inline const PostEndpoint k_postWebStoreAccountLink{"api/game/webstore/accountlink"};
    static inline const PostEndpoint k_postWebStorePreAuthUrl{"api/game/webstore/generatepreauthurl"};
    // The web store's prize paths say "paddock", while the account link and the pre-authorisation
    // URL above say "webstore".
    static inline const PostEndpoint k_postWebStoreClaimPurchase{"api/game/paddock/claimprize"};
    static inline const GetEndpoint k_getWebStoreCheckForUnclaimedPurchases{"api/game/paddock/hasunclaimedprizes"};
    static inline const GetEndpoint k_getWebStoreFetchUnclaimedPurchases{"api/game/paddock/unclaimedprizes"};
    // The placeholder sits in the query here. The "?" and "=" belong to the pattern and are copied
    // as they are, and only the value is encoded: "20" gives "prizeshistory?amountPerPage=20" at
    // the end.
    static inline const GetEndpoint k_getWebStoreFetchClaimedPurchases{"api/game/paddock/prizeshistory?amountPerPage={0}"};
    static inline const PostEndpoint k_featureRaceMatchmake{"api/game/featureraces/matchmake"};
    static inline const PostEndpoint k_featureRaceClaimRewards{"api/game/featureraces/claimrewards"};
    // Claims everything pending in one request, unlike the path above it.
    static inline const PostEndpoint k_featureRaceClaimAllPendingRewards{"api/game/featureraces/claimallpendingrewards"};

    // The server's test paths, called only by the debug panel. They are defined only in builds
    // with the debug tools (DebugEndPoints.cpp): the shipped client carries none of them.
    static const PostEndpoint k_DebugSpinnerResetState;
    // A new debug path needs two edits, the declaration here and the definition in
    // DebugEndPoints.cpp, with the same endpoint type in both. Giving it an initialiser here would
    // put the text into every build.
    static const PostEndpoint k_updateStats;
    static const PostEndpoint k_debugUnlockLivery;
    static const PostEndpoint k_resetEndpointAdCrate;
    static const PostEndpoint k_resetEndpointAdBoost;
    static const PostEndpoint k_resetEndpointAdWTE;
    static const PostEndpoint k_debugGiveGPEventPrize;
    static const PostEndpoint k_debugGPEventRegisterEndpoint;
    // This and the next two are the debug paths with placeholders, taking one, two and one value.
    static const GetEndpoint k_debugFetchRecentGPEvents;
    static const GetEndpoint k_debugGetGPFromSeasonAndTheme;
    static const GetEndpoint k_debugGetGPEventDetails;
    static const PostEndpoint k_setTestingSeason;
    static const PostEndpoint k_debugSetRacesCompleted;
    static const PostEndpoint k_debugSetRacesWon;
    static const PostEndpoint k_debugAddMedal;
    static const PostEndpoint k_debugResetSkillPoints;
    static const PostEndpoint k_debugAddSkillPoints;
    static const PostEndpoint k_debugRemoveSkillPoints;
    static const PostEndpoint k_debugUnlockOffers;
    static const PostEndpoint k_addCrateRecordEndPoint;
    static const PostEndpoint k_changeFreeCratesEndPoint;
    static const PostEndpoint k_changeCrateTimeReduction;
    static const PostEndpoint k_debugChangeProfileFrames;
    static const PostEndpoint k_debugAddCard;
    static const PostEndpoint k_removeCard;
    static const PostEndpoint k_debugWinLeague;
    static const PostEndpoint k_debugAddScore;
    static const PostEndpoint k_debugTriggerUnsupportedClubResponse;
    static const PostEndpoint k_debugUpdateConfigVariables;
    static const PostEndpoint k_debugGetLoadoutPower;

    // Mock replies by path; none are configured in this system, so the answer is always none.
    static std::optional<std::string> GetMockEndpoint(const std::string& endpoint);
};

// Kept apart from EndPoints but built the same way: the claim path is defined in place, and the
// debug one only with the tools.
struct CollectionMilestoneEndpoints {
    static inline const PostEndpoint k_ClaimCollectionMilestonePrizeEndpoint{"api/game/collectionmilestones/claimprize"};
    static const PostEndpoint k_DebugAddCollectionMilestonePointsEndpoint;
};

// The constants here start with a plain "k" and no underscore, unlike those of the other two
// structs.
struct SprintRaceEndPoints {
    static inline const PostEndpoint kRegisterEndPoint{"api/game/sprintrace/register"};
    static inline const GetEndpoint kSyncEndPoint{"api/game/sprintrace/player/sync_v2"};
    static inline const PostEndpoint kClaimPrizeEndPoint{"api/game/sprintrace/claimprize"};
    // Declared in every build, so a stray use in shipped code shows up as an unresolved symbol at
    // link time, not as a compile error.
    static const PostEndpoint kDebugUpdateScoreEndPoint;
    static const PostEndpoint kDebugAddUsersEndPoint;
};

}  // namespace pitlune
