#pragma once
// The fixture backend's objective routes (FixtureGame::RegisterObjectiveRoutes), stateful per
// player while the game side is on. Each player's book starts from kFixtureObjectivesFile: a
// current campaign with a daily objective ready to claim (with pit pass trophies), a weekly one in progress and two
// specials behind an advert (one complete, one not), and an ended campaign still to complete.
// The book's objectives, progress, points and campaigns to complete are the sync's
// "objectivesSync" for that player, so a later sync shows what the routes changed.
//   "api/game/objective/claimobjective"  "objectiveId" and "campaignId": a complete objective not
//                                        claimed yet is claimed; its points (its rewards of type
//                                        26) are added and its trophies (type 25) go to the
//                                        player's pit pass; answered with the progress record,
//                                        the rewards and, with trophies, the pass's player data
//                                        as "pitPass";
//   "api/game/objective/unlockobjective" the same ids: an objective that needs an advert is
//                                        unlocked; answered with the progress record;
//   "api/game/objective/completecampaign" "campaignId": a campaign of the book completed once;
//                                        an ended campaign's claimed points, else the player's
//                                        running objective points (which return to 0), become
//                                        coins (kFixtureCoinsPerObjectivePoint each), credited.
//   "api/game/objectives/campaigns/{id}/checkobjectiveprogress" POST: the campaign's progress
//                                        records and the running points;
//   "api/game/objectives/campaigns/{id}/objectivesdefinitions" GET: the campaign and its
//                                        objectives as the data holds them.
//   "api/game/objectives/storecontent"   GET: the player's objectives store: coins without a
//                                        limit for 400 points, one crate for 300, three lots of
//                                        bucks for 900 each;
//   "api/game/objectives/purchasestoreentry" "storeEntryId", "campaignId" (a campaign of the
//                                        book not ended or completed) and "currencyType"
//                                        "objectivePoints": the price comes off the objective
//                                        points, the entry's purchases go up by one (coins and
//                                        bucks are credited); answered with the entry as
//                                        "storeEntry" and the profile. Refused with 400 when
//                                        the points fall short or the entry is sold out, 404
//                                        for an unknown entry.
// Ids that are not GUIDs are refused with 400, an unknown objective or campaign with 404, an
// objective not complete, claimed already or with no advert to unlock, and a campaign completed
// already, with 400. The completion's reply carries the profile.

#include "testing/backend/FixtureGame.h"

#include <cstdint>
#include <string>

namespace pitlune::testing {

inline constexpr int64_t kFixtureCoinsPerObjectivePoint = 1;
// Below the sample replies' folder. The plain data lists no campaign to complete; the second
// lists its ended campaign, whose completion the client then runs at home.
inline constexpr const char* kFixtureObjectivesFile = "objectives/objectives_sync.json";
inline constexpr const char* kFixtureObjectivesEndedFile = "objectives/objectives_sync_campaign_ended.json";

// The data the books of players met from now on start from (kFixtureObjectivesFile unless a
// test sets another); process-wide, for the embedded fixture the program's tests start.
std::string& FixtureObjectivesFile();

}  // namespace pitlune::testing
