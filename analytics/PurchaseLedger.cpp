/*
 * Writes purchases as ledger lines and sums ledger text back into spend by age. SumLedgerText cuts
 * the text into views without copying, has ReadLine parse each line, and passes those that do not
 * parse to the callback.
 */
#include "analytics/PurchaseLedger.h"

#include <charconv>
#include <cmath>

namespace Quarn::Analytics {
namespace {

constexpr uint32_t k_thirtyDays = 2592000u;
constexpr uint32_t k_sevenDays = 604800u;

bool ReadLine(std::string_view line, uint32_t& seconds, float& price) {
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) return false;
    const char* begin = line.data();
    const auto s = std::from_chars(begin, begin + comma, seconds);
    const auto p = std::from_chars(begin + comma + 1, begin + line.size(), price);
    // The seconds must end exactly at the comma, so "12x,3" is refused. from_chars accepts "inf"
    // and "nan", and one such price would spoil every later sum.
    return s.ec == std::errc() && s.ptr == begin + comma && p.ec == std::errc() && std::isfinite(price);
}

}  // namespace

std::string LedgerLine(uint32_t secondsSince2016, float price) {
    char buffer[32];
    // The shortest digits that read back as the same float.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, price);
    return std::to_string(secondsSince2016) + "," + std::string(buffer, written.ptr) + "\n";
}

LedgerSums SumLedgerText(std::string_view text, uint32_t now, const std::function<void(std::string_view line)>& skipped) {
    LedgerSums sums;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        uint32_t seconds = 0;
        float price = 0.0f;
        if (!ReadLine(line, seconds, price)) {
            // One damaged line costs only its own purchase.
            if (skipped) skipped(line);
            continue;
        }
        const uint32_t age = now - seconds;
        // Both limits are inclusive: an age of exactly 604800 counts in day7 and day30.
        if (age <= k_thirtyDays) {
            sums.day30 += price;
            if (age <= k_sevenDays) {
                sums.day7 += price;
                ++sums.count;
            }
        }
        sums.total += price;
    }
    return sums;
}

}  // namespace Quarn::Analytics
