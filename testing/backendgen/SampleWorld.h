#pragma once
// The coherent world: the sync and content replies of one plausible player, which the program's
// embedded fixture backend serves by default (FixtureBackend::UseCoherentWorld), so that a
// client booted on it logs no error. The heavy samples (SampleReplies.h) stay as drawn for the
// tests that want odd replies; the world starts from the generator too (every member the
// client reads is filled), then makes each part agree with the rest and with the client's
// rules:
//   - the content is the design data's (cards, boosts, series, tracks, game rules, AI fields),
//     its cards of the world's season, with a default loadout for every season up to it;
//   - the player is in that season, past the first run, in a club with members, holds the
//     content's cards, and his loadouts can be made of them;
//   - his crates are content crates in the four slots 0 to 3, his power-ups of the five types;
//   - every date is a date around the world's moment (kWorldMoment, the sync's "serverTime",
//     from which the fixture's clock starts): the season has begun, the race weekend, the
//     sprint, the feature races and the pit pass run, every feature race's tiers have
//     challenges;
//   - counts agree with their caps (adverts watched, easy races won and entered, club members).
// The world's replies of other paths the boot asks (the rewarded adverts' progress, the club's
// inbox) agree with its sync.

#include "testing/backendgen/SampleCoherence.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ContentMessages.h"
#include "wire/core/messages/SyncResponse.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::samples {

inline constexpr uint64_t kWorldSyncSeed = 2601;
inline constexpr uint64_t kWorldContentSeed = 2602;
// The world's moment: the sync's "serverTime", where the fixture's clock starts.
inline constexpr const char* kWorldMoment = "2026-06-15T12:00:00.000Z";
// The player's season: the first whose easy races the client has (data/client/ftue).
inline constexpr int32_t kWorldSeason = 2;
// Under the samples folder (testing/data/backend), as FixtureBackend::UseCoherentWorld reads them.
inline constexpr const char* kWorldSyncFile = "world/sync_player.json";
inline constexpr const char* kWorldContentFile = "world/content_latest.json";

std::shared_ptr<ContentLatestResponse> MakeWorldContent();
std::shared_ptr<SyncResponse> MakeWorldSync();

// The world's own replies of other paths: (path, reply text), written as
// "world/replies/<path>.json" under the samples folder.
std::vector<std::pair<std::string, std::string>> WorldReplies(const SyncResponse& sync);

}  // namespace pitlune::samples
