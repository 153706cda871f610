// The server's test paths of EndPoints, CollectionMilestoneEndpoints and SprintRaceEndPoints, which
// only the debug panel calls. They exist only in builds with the debug tools: the shipped client
// carries none of them, and its header reads the same in every build (so every source that
// includes it compiles alike with the tools and without).
#include "pitlune_config/DebugTools.h"

#include "backend/request/EndPoints.h"

#ifdef PITLUNE_DEBUG_TOOLS
namespace pitlune {

// These are the definitions of constants the header only declares. Code that uses one in a build
// without the tools still compiles and then fails at link time, so callers need the same guard.
const PostEndpoint EndPoints::k_DebugSpinnerResetState{"debug/api/user/property/date"};
// Not every name here says debug, as with k_updateStats, k_setTestingSeason or k_removeCard; the
// "debug/" at the start of the path is the reliable mark.
const PostEndpoint EndPoints::k_updateStats{"debug/api/user/updatestats"};
const PostEndpoint EndPoints::k_debugUnlockLivery{"debug/api/content/unlockuserlivery"};
// The three ad resets end like the paths of the matching k_refreshEndpointAd constants, but start
// with "debug/" and are PostEndpoint where those are GetEndpoint.
const PostEndpoint EndPoints::k_resetEndpointAdCrate{"debug/api/user/adprogresscratetimereduction_v2"};
const PostEndpoint EndPoints::k_resetEndpointAdBoost{"debug/api/user/adprogressboost_v2"};
const PostEndpoint EndPoints::k_resetEndpointAdWTE{"debug/api/user/adprogress_v2"};
const PostEndpoint EndPoints::k_debugGiveGPEventPrize{"debug/api/game/gpevents/giveprize"};
const PostEndpoint EndPoints::k_debugGPEventRegisterEndpoint{"debug/api/game/gpevent/register"};
// This path says "gpevents" where the next two say "gpevent"; the spelling is part of the address,
// so keep it when copying a line.
const GetEndpoint EndPoints::k_debugFetchRecentGPEvents{"debug/api/game/gpevents/recent/{0}"};
// Takes two values, in the order the name gives them. The filler checks only that each index has a
// value, so swapped arguments go unnoticed. With one value it would throw std::out_of_range, as
// {1} has none.
const GetEndpoint EndPoints::k_debugGetGPFromSeasonAndTheme{"debug/api/game/gpevent/{0}/{1}"};
const GetEndpoint EndPoints::k_debugGetGPEventDetails{"debug/api/game/gpevent/{0}"};
const PostEndpoint EndPoints::k_setTestingSeason{"debug/api/user/seasonoverride"};
const PostEndpoint EndPoints::k_debugSetRacesCompleted{"debug/api/user/setracescompleted"};
const PostEndpoint EndPoints::k_debugSetRacesWon{"debug/api/user/setraceswon"};
const PostEndpoint EndPoints::k_debugAddMedal{"debug/api/game/addmedal"};
const PostEndpoint EndPoints::k_debugResetSkillPoints{"debug/api/user/resetskillpoints"};
const PostEndpoint EndPoints::k_debugAddSkillPoints{"debug/api/user/addskillpoints"};
const PostEndpoint EndPoints::k_debugRemoveSkillPoints{"debug/api/user/removeskillpoints"};
const PostEndpoint EndPoints::k_debugUnlockOffers{"debug/api/user/triggersystemics"};
const PostEndpoint EndPoints::k_addCrateRecordEndPoint{"debug/api/content/addcrate"};
const PostEndpoint EndPoints::k_changeFreeCratesEndPoint{"debug/api/content/crates/setuserfreecrates"};
const PostEndpoint EndPoints::k_changeCrateTimeReduction{"debug/api/content/cratetimereduction"};
const PostEndpoint EndPoints::k_debugChangeProfileFrames{"debug/api/user/setuserprofileframe"};
const PostEndpoint EndPoints::k_debugAddCard{"debug/api/cards/addcard_v2"};
const PostEndpoint EndPoints::k_removeCard{"debug/api/cards/removecard"};
// Name and path differ here and in some neighbours: this one posts to "creatependingprize", so
// search by path when matching server logs.
const PostEndpoint EndPoints::k_debugWinLeague{"debug/api/game/league/creatependingprize"};
const PostEndpoint EndPoints::k_debugAddScore{"debug/api/game/league/updatescore"};
const PostEndpoint EndPoints::k_debugTriggerUnsupportedClubResponse{"debug/api/game/regionlockout"};
const PostEndpoint EndPoints::k_debugUpdateConfigVariables{"debug/api/game/updateconfigvars"};
const PostEndpoint EndPoints::k_debugGetLoadoutPower{"debug/api/cards/loadoutpower"};
// The last three belong to other structs, and each must be qualified with the struct that declares
// it.
const PostEndpoint CollectionMilestoneEndpoints::k_DebugAddCollectionMilestonePointsEndpoint{"debug/api/cards/collectionmilestones/addpoints"};
const PostEndpoint SprintRaceEndPoints::kDebugUpdateScoreEndPoint{"debug/api/game/sprintrace/updatescore"};
const PostEndpoint SprintRaceEndPoints::kDebugAddUsersEndPoint{"debug/api/game/sprintrace/addusers"};
}  // namespace pitlune
#endif
