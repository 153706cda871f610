#pragma once
// What the program's build gives the features' rows (the season asset, the platform store, the
// baked simulation data, the commentary, the store's item names, the race weekend themes), read
// by the rows each module registers.

#include "app/game/GameRows.h"
#include "backend/sync/SyncReceivers.h"

#include <functional>
#include <memory>
#include <optional>

#include <string>
#include <vector>

namespace QZSimulation {
class LocalSimData;
struct FullTrackList;
struct CommentaryContent;
}  // namespace QZSimulation

namespace pitlune {

namespace store { class StoreItem; }
class GrandPrixPalette;
struct SeasonRefreshConfig;
struct ChampionsGrandSlamConfig;

// What the program's build has of the rows' neighbours outside the game. Set before the game
// wakes; the rows made at each wake read it.
struct FeatureRowSettings {
    // The designers' season asset (the highest season the build can play, the score tables and
    // milestones the content falls back on). Without it no season is supported and the boot's
    // season check would stop every player, so row 22 SeasonScoreCalculator stays empty.
    std::shared_ptr<const SeasonRefreshConfig> seasonAsset;
    // Whether the program makes the platform store (the "QuarnStore" and "IAPManager"
    // singletons). The store manager is ready only once the platform store is set up, so
    // without one row 20 StoreManager stays empty and the boot skips the store step.
    bool platformStore = false;
    // The designers' baked simulation data and the app's track list
    // (`LocalSimData::LoadFromDesign`, `FullTrackList::Load`), loaded once by the program; without
    // them row 46 SimDataManager stays empty.
    std::shared_ptr<const QZSimulation::LocalSimData> bakedSimData;
    std::shared_ptr<const QZSimulation::FullTrackList> trackList;
    // The commentary's advice rules and lines (data/client/commentary.json, read once by the
    // program). Row 4 Commentary is made with them; without them it stays empty, the races play
    // no line, and the automatic pit stop, which waits for the low-tyre advice, never comes.
    std::shared_ptr<const QZSimulation::CommentaryContent> commentary;
    // A store entry's game item name (a card's by the card manager), which the mini store opened
    // by a purchase short of its price carries; empty: the entry's display name.
    std::function<std::string(const store::StoreItem&)> storeItemName;
    // The race weekend themes the program installed at boot (read as rows 12 RaceWeekendManager
    // and 17 MedalManager are made): the event's analytics type, its theme's assets to load and
    // boosted team, the medal flags. Unset or null: the managers' theme lookups find nothing.
    std::function<std::shared_ptr<const GrandPrixPalette>()> grandPrixPalette;
    // The designers' grand slam values (data/client/grand_slam_config.json), read as row 50
    // ChampionsGrandSlamManager is made; unset: every value at its default (the grand slam off
    // until the remote configuration and the sync's dates turn it on).
    std::shared_ptr<const ChampionsGrandSlamConfig> grandSlamConfig;
};
void SetFeatureRowSettings(FeatureRowSettings settings);

namespace rows {
// What SetFeatureRowSettings gave.
const FeatureRowSettings& Settings();
}  // namespace rows

}  // namespace pitlune
