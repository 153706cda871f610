#pragma once
// The text of the purchase ledger "ledger.dat": newest first, one "seconds,price" line per
// real-money purchase, the seconds counted from 2016-01-01 00:00:00 UTC (unsigned 32-bit) and
// the reference price with a point. The collector writes it; the support desk's and the
// user properties' spend sums read it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Quarn::Analytics {

struct LedgerSums {
    float day7 = 0.0f;
    float day30 = 0.0f;
    float total = 0.0f;
    int32_t count = 0;  // purchases of the last 7 days
};

// One line, line feed included.
std::string LedgerLine(uint32_t secondsSince2016, float price);
// Sums by age at `now` (unsigned arithmetic: a purchase dated in the future wraps to a huge
// age and counts in the total only). A line that does not read is skipped and reported.
LedgerSums SumLedgerText(std::string_view text, uint32_t now, const std::function<void(std::string_view line)>& skipped = {});

}  // namespace Quarn::Analytics
