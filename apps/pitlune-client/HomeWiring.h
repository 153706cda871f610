#pragma once
// The home screens' player widgets in the program: every name, flag and picture widget that
// shows the player or the rival finds its profile in the live game (Game::PlayerProfile and
// Game::RivalProfile of the moment, so a restarted game's new profiles are the ones shown).
// Main thread only.
//
//     UseHomeWidgets();   // once, before the game runs; a second call changes nothing

namespace pitlune::client {

void UseHomeWidgets();

}  // namespace pitlune::client
