#pragma once
// The game analytics collector's neighbours that the composition root's game gives: the clock,
// whether a race runs and whether a signed-in player has a save, the player's ids and region,
// the series and balances the data platform's events read. The program hands them to its
// analytics services before the game exists; each reads the game of the moment.
//
//     Quarn::Analytics::AnalyticsServices analytics{PlatformCollectorSettings()};

#include "analytics/GameAnalyticsCollector.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateManager.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/RaceWeekendManager.h"

#include <functional>
#include <memory>
#include <optional>

namespace pitlune {

// The standard payload's player facts, the store's reference prices, the power-ups' undo and
// the race's services are not composed yet and stay empty (a bare player, no price). Of the
// feature events' readers the save's are filled (crates reported, club invitations seen,
// chat messages sent, the player's id) and those over Game's card, crate and race-weekend rows;
// the chat counters themselves stay with the club chat's own analytics collector, so the
// analytics collector does not count a message twice.
Quarn::Analytics::CollectorSettings PlatformCollectorSettings();

// The feature managers' analytics reports go to the collector this gives at each report (none:
// dropped), so a restart's new collector is what they reach.
using CollectorLookup = std::function<Quarn::Analytics::GameAnalyticsCollector*()>;
// The game's own collector (Game::Setup().analyticsCollector), none before it exists.
Quarn::Analytics::GameAnalyticsCollector* GameCollector();

// Installs the reports into the crate, card, pit pass and race-weekend managers of Game's rows; called
// each time the rows are built (before the sync connects).
void ConnectFeatureAnalytics();
// The pieces it installs: the crate manager's claims, rushes and prizes; the card upgrade's
// spend, upgrade and collection points (the trading's other members kept); the pit pass's bank
// deposits and reached milestones; the race weekend's
// entry and completion with the manager's current event.
std::shared_ptr<ICrateAnalytics> MakeCrateAnalytics(CollectorLookup collector);
CardTradingServices WithCardAnalytics(CardTradingServices trading, CollectorLookup collector);
QZ::PitPass::PitPassAnalyticsHooks MakePitPassAnalytics(CollectorLookup collector);
RaceWeekendManager::AnalyticsHooks MakeRaceWeekendAnalytics(CollectorLookup collector, std::function<const RaceWeekendManager*()> manager,
                                                            std::function<const Save*()> save);
// The card, card record, boost, crate, crate slot and loadout challenge readers over Game's rows.
void FillFeatureReaders(Quarn::Analytics::FeatureAnalyticsServices& features);
Quarn::Analytics::CrateFacts CrateFactsOf(const Crate& crate);
std::optional<Quarn::Analytics::RaceWeekendFacts> RaceWeekendFactsOf(const RaceWeekendManager& manager, const Save* save);

}  // namespace pitlune
