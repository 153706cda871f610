// Any bytes as the engine's preferences file: the store reads it, or logs a warning and starts
// empty; it never crashes. What it holds then saves as a file that reads back to the same
// store: saving that again writes the very same text.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pitlune-prefs-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "prefs.json";
    Write(file, data, size);

    kiln::EngineLog log;
    std::string saved;
    {
        kiln::PlayerPrefs prefs(file, log);
        // A change of its own makes the store write what it read.
        prefs.SetString("fuzz.marker", "x");
        prefs.Save();
        saved = Read(file);
    }
    kiln::PlayerPrefs again(file, log);
    if (again.GetString("fuzz.marker") != "x") __builtin_trap();  // the saved file did not read back
    again.SetString("fuzz.marker", "x");
    again.Save();
    if (Read(file) != saved) __builtin_trap();
    return 0;
}
