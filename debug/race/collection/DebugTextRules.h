#pragma once
// Small text helpers of the debug pages: ordinal comparisons that ignore ASCII letter case (the
// searches over names and GUIDs) and an integer appended without a temporary string, so a
// steady page formats its labels into one reused buffer.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace pitlune {

inline char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

inline bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    for (size_t start = 0; start + part.size() <= text.size(); ++start) {
        if (EqualsIgnoreCase(text.substr(start, part.size()), part)) return true;
    }
    return false;
}

inline void AppendInt(std::string& text, int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

}  // namespace pitlune
