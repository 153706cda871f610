#pragma once
// The game analytics collector's neighbours that the composition root's game gives: the clock,
// whether a race runs and whether a signed-in player has a save, the player's ids and region,
// the series and balances the data platform's events read. The program hands them to its
// analytics services before the game exists; each reads the game of the moment.
//
//     Quarn::Analytics::AnalyticsServices analytics{PlatformCollectorSettings()};

#include "analytics/GameAnalyticsCollector.h"
#include "foundation/EventRouter.h"
#include "features/collection/cards/CardManager.h"
#include "features/clubs/game/QZClubAnalyticsHooks.h"
#include "features/crates/CrateManager.h"
#include "features/race/module/MatchMakingRow.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/MedalManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/store/StoreAnalyticsHooks.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/store/StoreManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

// The standard payload's player facts, the power-ups' undo and the race's services but its
// current match id (Game's race's) are not composed yet and stay empty (a bare player); a product's reference price is the platform
// store facade's of the moment (none without one). Of the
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

// Installs the reports into the crate, card, pit pass, race-weekend, store, offers and club managers
// of Game's rows and the matchmaking row's race reports and hears the platform store facade's sales; called each time the rows are
// built (before the sync connects).
void ConnectFeatureAnalytics();
// The collection milestones' reached and claimed reports (part of ConnectFeatureAnalytics).
void ConnectCollectionMilestonesAnalytics();
// The pieces it installs: the crate manager's claims, rushes and prizes; the card upgrade's
// spend, upgrade and collection points (the trading's other members kept); the pit pass's bank
// deposits and reached milestones; the race weekend's
// entry and completion with the manager's current event.
std::shared_ptr<ICrateAnalytics> MakeCrateAnalytics(CollectorLookup collector);
CardTradingServices WithCardAnalytics(CardTradingServices trading, CollectorLookup collector);
QZ::PitPass::PitPassAnalyticsHooks MakePitPassAnalytics(CollectorLookup collector);
RaceWeekendManager::AnalyticsHooks MakeRaceWeekendAnalytics(CollectorLookup collector, std::function<const RaceWeekendManager*()> manager,
                                                            std::function<const Save*()> save);
// The store's and offers' purchases, offers shown and seen and store views, each item described
// by StoreItemFactsOf; and the store part of ConnectFeatureAnalytics.
// The rows an item's description reads (Game's, or a test's); each may be null.
struct StoreRows {
    const store::StoreManager* store = nullptr;
    const store::OffersManager* offers = nullptr;
    CardManager* cards = nullptr;
};
store::StoreAnalyticsHooks MakeStoreAnalytics(CollectorLookup collector, std::function<StoreRows()> rows);
void ConnectStoreAnalytics();
// The club manager's joins, leaves, foundings, member changes, reputation and join requests as
// the collector's club events; ConnectClubAnalytics installs them in Game's club row.
QZ::Clubs::QZClubAnalyticsHooks MakeClubAnalytics(CollectorLookup collector);
void ConnectClubAnalytics();
// A store entry or offer as the store events read it: the game item name through the card
// manager (the entry's own name for a card it does not know), a running bonus offer's payout and
// the bonus against the store's reference pack of the currency.
Quarn::Analytics::StoreItemFacts StoreItemFactsOf(const store::StoreItem& item, const StoreRows& rows);
std::string GameItemName(const store::StoreItem& item, CardManager* cards);
// "OFFER_SUBTITLE_UNLOCK_DRIVER_" + tag + "_" + RARITY for a driver-unlock offer whose driver
// the card manager knows; none otherwise.
std::optional<std::string> UnlockDriverItemName(const store::Offer& offer, CardManager* cards);
// The platform store facade's reference price text of a product; empty without one.
std::string PlatformReferencePrice(const std::string& productId);
// The club and sprint-event payloads and the enrolment race's reader (PlatformCollectorPayloads.cpp).
void FillSharedPayloadReaders(Quarn::Analytics::RaceAnalyticsServices& race);
// The asset breakdown's card keys over the game's card manager (PlatformCollectorAssets.cpp).
void AddUserAssets(Quarn::Analytics::AnalyticsPayload& payload, const ICardManager* cards, int32_t currentSeason);
// The player of the standard payload as the game holds it now.
Quarn::Analytics::StandardPlayerFacts CurrentStandardPlayerFacts();
// A recent medal as the "ProfileMedal{n}" and "RivalMedal{n}" keys show it; none for no medal.
std::optional<Quarn::Analytics::RecentMedalFacts> MedalFactsOf(const std::optional<MedalDataItem>& medal);
// The store's set-up for the boot-time event: the store manager's fetch time and the store
// facade's products.
Quarn::Analytics::StoreSetupFacts PlatformStoreSetup();
// The collector's platform hooks (PlatformCollectorHooks.cpp). ConnectSignInAnalytics, made when
// the game's rows are composed (before the boot's login): the social facade's sign-in successes
// and the backend's login. ConnectPlatformHooks, made with each build of the rows (part of
// ConnectFeatureAnalytics): the platform store's purchase starts and the race connection's
// quality reports. A debug page reads what these hand on through the three readers below.
void ConnectSignInAnalytics();
void ConnectPlatformHooks();
// The backend's user id now (empty before a login).
std::string BackendUserId();
// The social network's signed-in user as the composed social platform holds them (empty texts
// without one).
Quarn::Analytics::SocialSignInUser SignedInSocialUser();
// The matchmaking manager's quality report as the collector takes it; none for another payload.
std::optional<Quarn::Analytics::ConnectionQuality> ConnectionQualityOf(const EventParameter& parameter);
// The matchmaking row's race reports: a race's end (its reason and result), a live race lost
// before its finish and a race left unresolved; ConnectMatchMakingAnalytics installs them.
rows::MatchMakingAnalyticsHooks MakeMatchMakingAnalytics(CollectorLookup collector);
void ConnectMatchMakingAnalytics();
// The match id of Game's race, none without a race: the race events name it.
std::optional<std::string> CurrentRaceMatchId();
// The race scene's analytics hook (the track loader's and the race scene hub's): "track load
// started" and "track load finished" time the load ("Track.Load"), "race started" counts the
// race's start; other texts are not reported.
std::function<void(std::string_view)> MakeRaceSceneAnalytics(CollectorLookup collector);
// The matchmaking screen's timer: started (true) as the screen comes in, stopped (false) once
// the search has found a match.
std::function<void(bool)> MakeMatchmakingTimerAnalytics(CollectorLookup collector);
// The race events' readers over Game's race, matchmaking manager, save and session: the race
// payload, the race-complete keys, the first-run race kinds, the connection type.
void FillRaceReaders(Quarn::Analytics::RaceAnalyticsServices& race);
// Where the race events' custom events for the customer-engagement service go (the marketing
// bridge's custom events, once the program composes one); unset: they go nowhere.
void SetCustomerEngagementEvents(std::function<void(const std::string& eventName)> sink);
// The card, card record, boost, crate, crate slot and loadout challenge readers over Game's rows.
void FillFeatureReaders(Quarn::Analytics::FeatureAnalyticsServices& features);
Quarn::Analytics::CrateFacts CrateFactsOf(const Crate& crate);
std::optional<Quarn::Analytics::RaceWeekendFacts> RaceWeekendFactsOf(const RaceWeekendManager& manager, const Save* save);

}  // namespace pitlune
