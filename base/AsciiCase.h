#pragma once
// ASCII case rules for texts the system compares or keys by (paths, header names, bundle keys,
// settings words): only A-Z and a-z change; other bytes, UTF-8 ones included, stay as they are,
// whatever the process's locale.

#include <algorithm>
#include <string>
#include <string_view>

namespace base {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

inline std::string AsciiUppered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

inline bool StartsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix) {
    return prefix.size() <= text.size() && EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Byte order of the lowered texts (A-Z fold onto a-z; other bytes by their unsigned value).
inline bool LessIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    });
}

inline bool EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix) {
    return suffix.size() <= text.size() && EqualsIgnoreAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace base
