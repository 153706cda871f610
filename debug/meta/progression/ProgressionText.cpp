/*
 * Turns typed text into whole numbers, giving 0 for whatever does not parse in full.
 */
#include "debug/meta/progression/ProgressionText.h"

#include <charconv>

namespace pitlune::debugtext {
namespace {

template <typename T>
T ParseOrZero(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars accepts no leading plus, so it is skipped here: " +42 " gives 42.
    if (*first == '+') ++first;
    T value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The number must fit the type and use up the text: "12a" gives 0, and so does 99999999999
    // read as int32_t.
    return ec == std::errc() && ptr == last ? value : 0;
}

}  // namespace

int32_t ParseInt32OrZero(const std::string& text) { return ParseOrZero<int32_t>(text); }
int64_t ParseInt64OrZero(const std::string& text) { return ParseOrZero<int64_t>(text); }
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace pitlune::debugtext
