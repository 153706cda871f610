#pragma once
// Where the client finds the checkout's authored data (data/client, data/design) when it runs
// from the build tree. The folders are defined by one generated source of pitlune_platform_data
// (platform/data/CMakeLists.txt), so no compile line names the checkout's path and a clean clone
// reuses the compiler cache of another for every source that reads them.
#include <string>

namespace pitlune::clientfolders {
const char* SourceDir();  // the checkout
const char* DataDir();    // its data/client
const char* TextsDir();   // its data/client/texts

// A path below the checkout: InSource("/data/client/game.json").
inline std::string InSource(const char* below) { return std::string(SourceDir()) + below; }
}  // namespace pitlune::clientfolders
