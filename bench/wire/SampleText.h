/*
 * Reads a whole sample file in binary from the PITLUNE_BACKEND_SAMPLES directory and holds the
 * sync and content replies in function-local statics. The first call does the disk read, and later
 * callers share that string by reference.
 */
#pragma once
// The checked-in sample backend replies (testing/data/backend), read once.

#include <fstream>
#include <sstream>
#include <string>

namespace pitlune::bench {

inline std::string LoadSample(const char* name) {
    std::ifstream in(std::string(PITLUNE_BACKEND_SAMPLES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline const std::string& SyncSample() {
    static const std::string text = LoadSample("sync_heavy_player.json");
    return text;
}

inline const std::string& ContentSample() {
    static const std::string text = LoadSample("content_latest.json");
    return text;
}

}  // namespace pitlune::bench
