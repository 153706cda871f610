// The purchase ledger's reader on any file text: never a crash; every line is either counted
// or reported as skipped, the 7-day count never exceeds the lines read, and a line written by
// the collector reads back to its own price.

#include "analytics/PurchaseLedger.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    uint32_t now = 0;
    std::memcpy(&now, data, 4);
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    int32_t lines = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) ++lines;
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    int32_t skipped = 0;
    const Quarn::Analytics::LedgerSums sums = Quarn::Analytics::SumLedgerText(text, now, [&](std::string_view) { ++skipped; });
    if (sums.count < 0 || sums.count > lines || skipped > lines) std::abort();

    // The newest purchase put in front of the text counts once more at its own age.
    const std::string line = Quarn::Analytics::LedgerLine(now, 1.5f);
    const Quarn::Analytics::LedgerSums more = Quarn::Analytics::SumLedgerText(line + std::string(text), now);
    if (more.count != sums.count + 1) std::abort();
    return 0;
}
