#pragma once
// What `Game` asks of the features' rows, one group per feature: the shared post-processing of
// every reply (GameRequests.cpp), the derived accessors (GameAccessors.cpp), the parts beside
// the rows (GameParts.cpp) and the restart (GameRestart.cpp). The composition root names the
// features' interfaces only by declaration (GameRowInterfaces.h), so each call it makes on a
// feature's row is a hook here, filled by the feature's module when it registers its rows
// (features/<feature>/module/<Feature>Module.cpp) and cleared with the rest of the setup.
// An empty hook is a feature this build lacks: the step is skipped, a question gets the answer
// the game gives without that row.

#include "app/game/GameRowInterfaces.h"
#include "base/DateTime.h"
#include "base/Guid.h"
#include "wire/core/messages/ResponseInterfaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace QZ::PitPass {
class PitPassDTO;
}

namespace pitlune {

using QZ::PitPass::PitPassDTO;
class ChangeContext;
class FeatureRacesDTO;
class RemoteConfigData;

template <class T>
using ReplyRecords = std::vector<std::shared_ptr<T>>;
using ReplyContext = std::shared_ptr<const ChangeContext>;

struct GameFeatureHooks {
    // Cards, power-ups, loadouts, liveries (rows 18, 43, 54).
    struct Collection {
        // A reply's card records, or its one card record: the card manager routes the cards' events.
        std::function<void(const ReplyRecords<CardRecordDTO>&)> cardRecordsFromServer;
        std::function<void(const std::shared_ptr<CardRecordDTO>&)> cardRecordFromServer;
        // A reply's power-up effects, with the context of its balance changes.
        std::function<void(const ReplyRecords<PowerUpEffectDTO>&, const ReplyContext&)> powerUpEffectsFromServer;
        // Whether a power-up shortens the crates' times now (Game::HasActiveCrateTimeReduction).
        std::function<bool()> hasCrateTimeReductionEffect;
        // The account deletion puts the default loadouts back.
        std::function<void()> setDefaultLoadouts;
        // The restart's step 5: the player's livery forgets its last decal (none while the
        // liveries manager is not composed).
        std::function<void()> resetPlayerLiveryDecal;
    } collection;

    // Crates (row 26).
    struct Crates {
        std::function<void(base::DateTime claimTime)> freeCrateTimeFromServer;
        std::function<void(const ReplyRecords<CrateRecordDTO>&)> crateRecordsFromServer;
        // Whether the free crate may be opened now: ready at the crate manager, and the first
        // run lets it (Game::IsFreeCrateAvailable).
        std::function<bool()> isFreeCrateAvailable;
    } crates;

    // The first-run flow (`Game::Setup().ftue`'s manager).
    struct FirstRun {
        std::function<bool()> inProgress;
        // The season refresh finishes a flow under way when the season changes.
        std::function<void()> forceFinishForSeasonChange;
        // The restart's step 15: the immediate UI of a running flow goes at once.
        std::function<void()> destroyRunningFlowUi;
        // Clearing the data after the first sync starts the flow over, hidden.
        std::function<void()> restartHidden;
    } firstRun;

    // Objectives, pit pass (rows 36, 44).
    struct Progression {
        // A reply's (or a race round-up's) objective progress.
        std::function<void(const ReplyRecords<ProgressDTO>&)> objectiveProgressFromServer;
        // Objective points spent on an objectives store entry (a negative delta).
        std::function<void(int64_t delta)> changeObjectivePoints;
        // The pit pass of the moment while the feature is enabled and unlocked, else none
        // (Game::TryGetCurrentPitPass adds the maintenance flag).
        std::function<std::shared_ptr<PitPassDTO>()> openPitPass;
    } progression;

    // Feature races, the grand slam (rows 47, 50).
    struct RaceEvents {
        // A race round-up's feature races.
        std::function<void(const std::shared_ptr<FeatureRacesDTO>&)> featureRacesFromRoundup;
        // The grand slam's keys of a remote configuration (enabled, results and their poll).
        std::function<void(const RemoteConfigData&)> grandSlamRemoteConfig;
    } raceEvents;

    // Store, offers, web store (rows 15, 20, 52).
    struct Store {
        std::function<void(const std::shared_ptr<StoreItemDTO>&)> storeItemFromServer;
        std::function<void(const std::shared_ptr<ObjectiveStoreItemDTO>&)> objectivesStoreItemFromServer;
        std::function<void(const std::shared_ptr<OfferReceiptDTO>&)> offerReceiptFromServer;
        std::function<void(const ReplyRecords<OfferReceiptDTO>&)> offerReceiptsFromServer;
        // Every remote configuration: the web store's settings, the configuration's
        // "WebStoreSettings" laid over the designers' production ones.
        std::function<void(const RemoteConfigData&)> webStoreRemoteConfig;
    } store;

    // The season score calculator (row 22). Without one the season is in progress, the highest
    // supported season and announced year are 0 and no milestone is reached (-1).
    struct Season {
        std::function<SeasonStage()> currentStage;
        std::function<int32_t()> highestSupportedSeason;
        std::function<int32_t()> highestAnnouncedSeasonYear;
        std::function<int32_t(float progress)> highestMilestoneIndex;
        // Whether the season score hub is open (the stage the season refresh waits on).
        std::function<bool()> isScoreHubOpen;
    } season;

    // The player's club (row 27).
    struct Clubs {
        // A club the player was removed from, so the club lists leave it out.
        std::function<void(const base::Guid& clubId)> addRecentlyDeletedClub;
    } clubs;
};

}  // namespace pitlune
