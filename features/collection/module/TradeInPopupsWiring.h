#pragma once
// The maxed-card trade's notices in the program, as code-built templates over the logic of
// features/collection/ui/TradeInPopups.h (the store's trading button opens them):
// - TradingLockedPopup: the title and the countdown to the session's next trade time
//   ("Countdown"); it closes at zero or on its button ("CloseButton").
// - TradingNotEnoughCoinsPopup: the title with the trade's coin cost; its button
//   ("OpenTradingButton") asks for the current offer behind the loading popup and goes to the
//   trade screen with it; "CloseButton" only closes.
// Main thread only.

namespace pitlune {

// Both templates; a second call does nothing.
void UseTradeInPopups();

}  // namespace pitlune
