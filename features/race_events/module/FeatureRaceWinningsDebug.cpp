// The debug panel's payload of the feature race winnings screen (a random race of the game's, else
// the built-in one below), and the fixed reward crate a debug race shows instead of a claim.

#include "features/race_events/module/FeatureRaceWinningsScreen.h"

#include "app/game/Game.h"
#include "base/JsonWireReader.h"
#include "features/collection/cards/CardManager.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/SimDataManager.h"
#include "sim/race/EnumerableExtensions.h"
#include "wire/core/messages/FeatureRaceMessages.h"
#include "wire/core/messages/RewardData.h"

#include <algorithm>
#include <exception>
#include <random>

namespace pitlune {

// Challenge types 1 (finish in the top places), 3 (overtakes) and 9 (lap time); each challenge
// rewards one to four crates; the track is one of the content's.
const char* const DebugFeatureRaceForUI = R"json(
{
 "version": 1,
 "id": "debug-ui-feature-race",
 "difficulties": [
  {
   "title": "UI Test Race",
   "description": "This is a fake race just for testing the UI",
   "characterName": "Mara Ellison",
   "characterType": 0,
   "raceChallenges": [
    {
     "type": 1,
     "amount": 1,
     "target": 10,
     "index": 0,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "3f6c1e2a-8b4d-4f0e-9c21-5a7d0b9e4c11",
       "type": 6,
       "amount": 1,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 3,
     "amount": 3,
     "target": 0,
     "index": 1,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "8d2a4b6c-1e3f-4a5b-8c7d-9e0f1a2b3c4d",
       "type": 6,
       "amount": 2,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 9,
     "amount": 1,
     "target": 95,
     "index": 2,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "c4e8f1a2-6b3d-4c5e-9f70-81a2b3c4d5e6",
       "type": 6,
       "amount": 1,
       "displayIcon": null
      }
     ]
    }
   ],
   "loadoutChallenge": null,
   "minSeries": 0,
   "entryFee": 0,
   "rewards": [],
   "theme": null,
   "secondDriverId": null
  },
  {
   "title": "UI Test Race",
   "description": "This is a fake race just for testing the UI",
   "characterName": "Mara Ellison",
   "characterType": 0,
   "raceChallenges": [
    {
     "type": 1,
     "amount": 1,
     "target": 8,
     "index": 0,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "8d2a4b6c-1e3f-4a5b-8c7d-9e0f1a2b3c4d",
       "type": 6,
       "amount": 2,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 3,
     "amount": 5,
     "target": 0,
     "index": 1,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "c4e8f1a2-6b3d-4c5e-9f70-81a2b3c4d5e6",
       "type": 6,
       "amount": 2,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 9,
     "amount": 1,
     "target": 92,
     "index": 2,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "5b7d9f1e-2c4a-4e6b-8d0f-a1c3e5b7d9f2",
       "type": 6,
       "amount": 3,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 1,
     "amount": 2,
     "target": 5,
     "index": 3,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "3f6c1e2a-8b4d-4f0e-9c21-5a7d0b9e4c11",
       "type": 6,
       "amount": 1,
       "displayIcon": null
      }
     ]
    }
   ],
   "loadoutChallenge": null,
   "minSeries": 3,
   "entryFee": 0,
   "rewards": [],
   "theme": null,
   "secondDriverId": null
  },
  {
   "title": "UI Test Race",
   "description": "This is a fake race just for testing the UI",
   "characterName": "Mara Ellison",
   "characterType": 0,
   "raceChallenges": [
    {
     "type": 1,
     "amount": 1,
     "target": 5,
     "index": 0,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "c4e8f1a2-6b3d-4c5e-9f70-81a2b3c4d5e6",
       "type": 6,
       "amount": 3,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 3,
     "amount": 8,
     "target": 0,
     "index": 1,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "5b7d9f1e-2c4a-4e6b-8d0f-a1c3e5b7d9f2",
       "type": 6,
       "amount": 3,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 9,
     "amount": 1,
     "target": 90,
     "index": 2,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "3f6c1e2a-8b4d-4f0e-9c21-5a7d0b9e4c11",
       "type": 6,
       "amount": 2,
       "displayIcon": null
      }
     ]
    }
   ],
   "loadoutChallenge": null,
   "minSeries": 6,
   "entryFee": 0,
   "rewards": [],
   "theme": null,
   "secondDriverId": null
  },
  {
   "title": "UI Test Race",
   "description": "This is a fake race just for testing the UI",
   "characterName": "Mara Ellison",
   "characterType": 0,
   "raceChallenges": [
    {
     "type": 1,
     "amount": 1,
     "target": 3,
     "index": 0,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "5b7d9f1e-2c4a-4e6b-8d0f-a1c3e5b7d9f2",
       "type": 6,
       "amount": 4,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 3,
     "amount": 10,
     "target": 0,
     "index": 1,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "3f6c1e2a-8b4d-4f0e-9c21-5a7d0b9e4c11",
       "type": 6,
       "amount": 4,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 9,
     "amount": 1,
     "target": 88,
     "index": 2,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "8d2a4b6c-1e3f-4a5b-8c7d-9e0f1a2b3c4d",
       "type": 6,
       "amount": 3,
       "displayIcon": null
      }
     ]
    },
    {
     "type": 1,
     "amount": 3,
     "target": 1,
     "index": 3,
     "multipleRaces": false,
     "requiredDrivers": null,
     "targetTeam": 0,
     "targetDriverIndex": 0,
     "rewards": [
      {
       "itemGUID": "c4e8f1a2-6b3d-4c5e-9f70-81a2b3c4d5e6",
       "type": 6,
       "amount": 2,
       "displayIcon": null
      }
     ]
    }
   ],
   "loadoutChallenge": null,
   "minSeries": 9,
   "entryFee": 0,
   "rewards": [],
   "theme": null,
   "secondDriverId": null
  }
 ],
 "startDate": "2025-01-01T00:00:00Z",
 "endDate": "2025-12-31T23:59:59Z",
 "trackId": "9904b912-613f-4009-8d19-a506d02c8594",
 "isSingleDriver": true,
 "internalName": "UI Test Race"
})json";

namespace {

// Borrows the winnings screen's own section name, so what this debug code logs appears among that
// screen's lines. As a namespace-scope constant it can be used in the lambdas below without a
// capture.
constexpr const char* kSection = FeatureRaceWinningsScreenData::k_logSectionName;
// The debug crate's contents: a boost and a car part card of the content.
constexpr const char* kDebugCrateBoostId = "5a062320-197e-5b37-be4e-7cca1b73e48b";
constexpr const char* kDebugCrateCarPartId = "1db9f516-ae0f-579b-b140-2d66bf28f862";
// Amounts of the two crate items: 5 of the boost and 8 of the car part. They are fixed, so the
// debug crate has the same contents on every run, whichever race was picked.
constexpr int64_t kDebugCrateBoostAmount = 5;
constexpr int64_t kDebugCrateCarPartAmount = 8;
constexpr float kDebugRewardsDelaySeconds = 1.0f;
// Both bounds are inclusive in the integer distribution that uses them, so a made-up place can be
// 1, 23 or anything between. The lowest must not exceed the highest.
constexpr int32_t kDebugLowestRank = 1;
constexpr int32_t kDebugHighestRank = 23;

// Makes one reward line in the form the wire messages use, which is why the enum is cast to a
// plain integer. Fields other than the id, type and amount keep the DTO's defaults. The id must
// not be null, because a string is built from it.
std::shared_ptr<RewardDataDTO> DebugCrateItem(const char* id, RewardData::Type type, int64_t amount) {
    auto reward = std::make_shared<RewardDataDTO>();
    reward->itemGUID = id;
    reward->type = static_cast<int32_t>(type);
    reward->amount = amount;
    return reward;
}

}  // namespace

// Turns the built-in JSON into a race in two stages: text to DTO, then DTO to race through the
// same kind of services a caller would supply. The track check comes in as a parameter, so this
// function does not depend on the game's managers. Returns null when either stage yields nothing,
// so callers must check the result.
std::shared_ptr<FeatureRace> CreateDebugFeatureRaceForUI(const std::function<bool(const std::string& trackId)>& trackExists) {
    std::shared_ptr<FeatureRaceDTO> dto;
    // The reader reports malformed JSON by throwing. Catching it here turns a bad edit of the text
    // above into a logged error and a null race, so the caller can give up in an orderly way.
    try {
        dto = base::ReadWire<FeatureRaceDTO>(DebugFeatureRaceForUI, "DebugFeatureRaceForUI");
    } catch (const std::exception& error) {
        QZLogUtil::LogError(kSection, std::string("The built-in debug feature race does not read: ") + error.what());
        return nullptr;
    }
    // A read that gives no object without throwing ends here, since the DTO is dereferenced below.
    if (dto == nullptr) return nullptr;
    FeatureRace::BuildServices services;
    services.trackExists = trackExists;
    // The race builder's own messages are routed to the same log section, so the reason for a
    // refused race can be read beside the errors logged here.
    services.logError = [](const std::string& line) { QZLogUtil::LogError(kSection, line); };
    services.logWarning = [](const std::string& line) { QZLogUtil::LogWarning(kSection, line); };
    return FeatureRace::TryCreateFromDto(*dto, nullptr, services);
}

// Chooses the inputs and leaves the building to the overload below. A random race of the game's
// comes first, then the built-in one, and null is returned when neither can be had.
std::shared_ptr<FeatureRaceWinningsScreenData> FeatureRaceWinningsScreenData::CreateDebugForUITesting() {
    // Casting a null pointer dynamically gives null, so a missing manager and one of another type
    // are handled alike: both lead to the built-in race.
    const auto* races = dynamic_cast<const FeatureRacesDataManager*>(Game::FeatureRacesDataManager());
    std::shared_ptr<FeatureRace> race = races != nullptr ? races->TryGetRandomFeatureRace() : nullptr;
    if (race == nullptr) {
        QZLogUtil::LogWarning(kSection, "Could not find any Feature Race to use in Debug UI! Trying to create a hard-coded fake one");
        // Looks the manager up at each call, so nothing is captured that could go stale. The order
        // of the tests matters: the manager is checked before it is used, and the track is looked
        // at after a successful lookup. Without a manager every track id is reported as not
        // existing.
        race = CreateDebugFeatureRaceForUI([](const std::string& trackId) {
            auto* simData = dynamic_cast<QZSimulation::SimDataManager*>(Game::SimDataManager());
            std::shared_ptr<QZSimulation::ClientTrackData> track;
            return simData != nullptr && simData->TryGetTrackData(trackId, track) && track != nullptr;
        });
        if (race == nullptr) {
            QZLogUtil::LogError(kSection, "Tried to create a hard-coded fake one and failed, aborting...");
            return nullptr;
        }
    }
    const auto* cards = dynamic_cast<const CardManager*>(Game::CardManager());
    // Without a card manager an empty collection is passed on, and the payload is still built,
    // just with no drivers.
    return CreateDebugForUITesting(race, cards != nullptr ? cards->GetOwnedDrivers() : std::vector<std::shared_ptr<DriverCard>>{});
}

// Builds the payload from a given race and collection, without reading the game's managers itself.
// The steps run in order: drivers, challenge progress, the crate, then the sorting of the
// challenges, which depends on the progress set before it.
std::shared_ptr<FeatureRaceWinningsScreenData> FeatureRaceWinningsScreenData::CreateDebugForUITesting(
    const std::shared_ptr<FeatureRace>& race, const std::vector<std::shared_ptr<DriverCard>>& collection) {
    if (race == nullptr) return nullptr;
    std::shared_ptr<FeatureRaceWinningsScreenData> payload = CreateInstance(MatchType::DebugUI, race, FeatureRaceDifficultyType::Junior);
    // Drivers from the player's collection with made-up places; an empty collection shows none.
    const int32_t driverCount = race->IsSingleDriverRace ? 1 : 2;
    if (!collection.empty()) {
        // Seeded afresh on each call, so the places differ from one opening to the next. The card
        // pick is handed the collection but not this generator, so a fixed seed here would make
        // the places repeatable and not the cards.
        std::mt19937 generator(std::random_device{}());
        std::uniform_int_distribution<int32_t> rank(kDebugLowestRank, kDebugHighestRank);
        for (int32_t i = 0; i < driverCount; ++i) {
            payload->drivers.push_back(DriverData{QZSimulation::Helpers::EnumerableExtensions::PickRandom(collection), rank(generator)});
        }
    }
    // The first two challenges (or the only one) done.
    for (std::size_t i = 0; i < payload->raceChallenges.size() && i < 2; ++i) {
        // Must be a reference: with a copy the progress would be set on a temporary and the
        // payload's challenge would stay as it was.
        ClientRaceChallenge& challenge = payload->raceChallenges[i];
        // Progress is set to the challenge's own amount, whatever its size. With amounts 1, 3 and
        // 1 the first gets 1, the second gets 3, and the third is left as it was created.
        challenge.SetProgress(challenge.Amount);
    }
    // Runs before the reordering below, so the crate takes its id from the challenge that stands
    // first in the race's own order.
    payload->AddDebugRewardCrate();
    // Moves completed challenges to the front and keeps the order within both groups. If
    // challenges 0, 1 and 3 of four are complete, the result is 0, 1, 3, 2. Elements change
    // places, so a reference taken to one before this call may name another challenge after it.
    std::stable_partition(payload->raceChallenges.begin(), payload->raceChallenges.end(),
                          [](const ClientRaceChallenge& challenge) { return challenge.IsCompleted(); });
    return payload;
}

// Fills in a claim reply by hand and sends it through the reply's normal conversion, so the screen
// receives rewards data of the same form as from a real reply. With no challenges it logs an error
// and leaves the getter untouched.
void FeatureRaceWinningsScreenData::AddDebugRewardCrate() {
    // Checked first because taking the front of an empty vector is undefined.
    if (raceChallenges.empty()) {
        QZLogUtil::LogError(kSection, "Couldn't add debug reward crates - feature race [" + featureRaceId + "] has no race challenges!");
        return;
    }
    const ClientRaceChallenge& first = raceChallenges.front();
    auto crate = std::make_shared<CrateRewardsDataDTO>();
    // The crate is the one the first challenge rewards. A challenge without a reward, or a reward
    // without an item id, gives an empty crate id, and the crate is still added with its two
    // items.
    crate->crateId = first.Reward != nullptr ? first.Reward->itemGUID.value_or(std::string()) : std::string();
    // The list is optional on the wire and has to be created before anything is pushed into it.
    // The same holds for the reply's crate list below.
    crate->rewards.emplace();
    crate->rewards->push_back(DebugCrateItem(kDebugCrateBoostId, RewardData::Type::Boost, kDebugCrateBoostAmount));
    crate->rewards->push_back(DebugCrateItem(kDebugCrateCarPartId, RewardData::Type::CarPart, kDebugCrateCarPartAmount));
    FeatureRaceClaimRewardsResponseDTO reply;
    reply.crateRewards.emplace();
    // Hands the crate over to the reply, so the pointer must not be used after this; anything to
    // be put in the crate has to be added above.
    reply.crateRewards->push_back(std::move(crate));
    // Present but empty, as opposed to absent: the reply carries no rewards outside the crate.
    reply.rewards.emplace();
    debugRewardsGetter = std::make_shared<DebugRewardsGetter>(kDebugRewardsDelaySeconds, FeatureRaceRewardsData::CreateFromDto(reply));
}

}  // namespace pitlune
