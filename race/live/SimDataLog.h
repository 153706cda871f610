#pragma once
// Where the client's simulation data reports what it could not find: one hook taking the
// level, the log section and the text. Empty: the game log.

#include "race/live/ClientRaceServices.h"

#include <functional>
#include <string_view>

namespace QZSimulation {

using SimDataLog = std::function<void(ClientRaceLogLevel, std::string_view section, std::string_view text)>;

// Writes the line through the hook, or to the game log when the hook is empty.
void WriteSimDataLog(const SimDataLog& log, ClientRaceLogLevel level, std::string_view section, std::string_view text);

}  // namespace QZSimulation
