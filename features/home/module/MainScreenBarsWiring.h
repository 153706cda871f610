#pragma once
// The main screens' bars in the program: what they read of the rooms above the features. The top
// bar's inbox icon shows while the clubs inbox holds unseen messages, a campaign is viewable and
// not opened or the web store holds unclaimed purchases, and is looked at again when the clubs
// inbox's messages change; the bottom bar's objectives badge counts the objectives' new-item
// marks, its clubs badge the unseen club chat messages, its clubs tab shows the player's club
// badge, its store tab's max-trade notice asks the card manager and its new-cards notice the
// store manager; the objectives tab's tap hands over the store's objectives entries, and the
// player bar's FAQ is recorded (no support desk is composed). Main thread only.
//
//     UseMainScreenBarHooks();   // once, before the game runs; a second call changes nothing

namespace pitlune::client {

void UseMainScreenBarHooks();

}  // namespace pitlune::client
