// The save readers on any file text: the JSON layout and the legacy two-line layout accept
// or reject, never crash; an accepted save, written again, reads back to the same text.

#include "backend/persistence/SaveManager.h"
#include "base/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace {

void CheckRoundTrip(const pitlune::Save& save) {
    const std::string written = pitlune::SaveManager::SerializeSave(save);
    const auto again = pitlune::SaveManager::ParseSave(written, "again");
    if (pitlune::SaveManager::SerializeSave(*again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CheckRoundTrip(*pitlune::SaveManager::ParseSave(text, "fuzz"));
    } catch (const base::FormatException&) {
    }
    const auto firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos) return 0;
    std::string_view line = text.substr(firstEnd + 1);
    line = line.substr(0, line.find('\n'));
    try {
        const auto document = base::JsonDocument::Parse(line, "legacy");
        pitlune::Save save;
        pitlune::SaveManager::ApplyLegacyMembers(save, document.Root(), "legacy");
        CheckRoundTrip(save);
    } catch (const base::FormatException&) {
    }
    return 0;
}
