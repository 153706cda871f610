#pragma once
// The maxed-card trade's notices in the program, as code-built templates over the logic of
// features/collection/ui/TradeInPopups.h (the store's trading button opens them):
// - TradingLockedPopup: the title and the countdown to the session's next trade time
//   ("Countdown"); it closes at zero or on its button ("CloseButton").
// - TradingNotEnoughCoinsPopup: the title with the trade's coin cost; its button
//   ("OpenTradingButton") asks for the current offer behind the loading popup and goes to the
//   trade screen with it; "CloseButton" only closes.
// - TradingNotEnoughAssetsPopup: the spare copies a card of each rarity needs before it can be
//   traded ("CommonRequirement" to "LegendaryRequirement"); "CloseButton".
// - TradeClaimBoostPopup: a boost the trade screen offers, by its name, owned count and the
//   copies the trade gives ("BoostName", "Owned", "Tooltip"); "ConfirmButton" with the trade's
//   coin cost trades for it, "CloseButton" goes back to the choices.
// - TradingTradeCompletePopup: over the store after a trade, the copies given and received, each
//   by its card's name (a boost by its name and owned count); "CloseButton".
// Main thread only.

namespace pitlune {

// The templates; a second call does nothing.
void UseTradeInPopups();

}  // namespace pitlune
