#pragma once
// The drivers' name settings the game ships (data/client/driver_names.json): the fixed
// three-letter tags of the drivers whose content sends none (the race rankings and the race
// server's results show them), and the name text of the one driver whose family name comes
// first. Read as the collection is installed, before the first content reply builds the driver
// cards (a card takes its tag when it is made).

#include <string>

namespace pitlune {

// Reads the file and makes its settings the current ones; a file that cannot be read or parsed
// is logged and leaves the settings empty (tags then come from the drivers' names). True when read.
bool UseDriverNames(const std::string& path);

}  // namespace pitlune
