#pragma once
// The game analytics collector's neighbours that the composition root's game gives: the clock,
// whether a race runs and whether a signed-in player has a save, the player's ids and region,
// the series and balances the data platform's events read. The program hands them to its
// analytics services before the game exists; each reads the game of the moment.
//
//     Quarn::Analytics::AnalyticsServices analytics{PlatformCollectorSettings()};

#include "analytics/GameAnalyticsCollector.h"

namespace pitlune {

// The standard payload's player facts, the store's reference prices, the power-ups' undo and
// the race's services are not composed yet and stay empty (a bare player, no price). Of the
// feature events' readers the save's are filled (crates reported, club invitations seen,
// chat messages sent, the player's id); the chat counters themselves stay with the club
// chat's own analytics collector, so the analytics collector does not count a message twice.
Quarn::Analytics::CollectorSettings PlatformCollectorSettings();

}  // namespace pitlune
