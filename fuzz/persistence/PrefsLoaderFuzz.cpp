// The preference loader on any file text: it accepts or rejects, never crashes; an accepted
// text, written again, reads back to the same entries.

#include "backend/persistence/Prefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    pitlune::PrefsSettings settings;
    settings.deviceIdentifier = "fuzz-device";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pitlune::Prefs::Map entries;
    try {
        entries = pitlune::Prefs::ParseText(text, settings);
    } catch (const std::exception&) {
        return 0;
    }
    const std::string written = pitlune::Prefs::FormatText(entries, settings);
    const pitlune::Prefs::Map again = pitlune::Prefs::ParseText(written, settings);
    if (again.size() != entries.size()) std::abort();
    for (const auto& [key, value] : entries) {
        const auto found = again.find(key);
        if (found == again.end() || found->second.index() != value.index() ||
            pitlune::Prefs::ValueText(found->second) != pitlune::Prefs::ValueText(value)) {
            std::abort();
        }
    }
    return 0;
}
