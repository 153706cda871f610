#pragma once
// The maxed-card trade screen in the program: a code-built template over the logic of
// features/store/ui/TradeMaxAssetScreen.h, opened by the store's trading button (and the
// short-of-coins notice) with the card manager's current offer.
// - "OfferPanel": the card offered with its copies ("CardName", "Cost") and "TradeButton",
//   which shows the three choices.
// - "OptionsPanel": "Choice0" to "Choice2", each with its name and amount; a card's
//   "TakeButton" trades for it at once, a boost's "BoostRow/SelectButton" opens the boost's
//   claim popup, whose confirmation trades for it. The coin check runs first (the coin mini
//   store when short).
// - "BackButton": from the choices back to the offer, from the offer back to the store.
// A trade that succeeds goes to the store with the trade-complete popup over it. Main thread only.
//
//     UseTradeMaxAssetScreen();   // once, before the game runs

namespace pitlune::client {

void UseTradeMaxAssetScreen();

}  // namespace pitlune::client
