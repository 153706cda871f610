#pragma once
// A fixed set of texts, asked whether any of them occurs inside a given text, ignoring the
// case of ASCII letters. The hub asks this of every record against the blacklisted
// messages, so a record that matches nothing must cost little however many entries there
// are, and a match must not compare every entry that shares its start.
//
// Entries of two bytes or more are matched through their first `window` bytes, the length of
// the shortest of them. The scan looks at the two bytes that end a window of the text and skips
// ahead as far as no entry's start could hold them. A window whose end pair may close an
// entry's start is looked up whole among the entries' starts, and only the entries of the start
// found compare what follows it.
//
//     SubstringSet set({"TimeOut", "x"});
//     set.FoundIn("request timeout");   // true

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/FoldedTextSet.h"

namespace pitlune {

class SubstringSet {
public:
    SubstringSet();
    explicit SubstringSet(const std::vector<std::string>& entries);

    // True when some entry occurs in the text. An empty entry occurs in every text.
    bool FoundIn(std::string_view text) const;

    bool Empty() const { return m_empty; }

private:
    bool m_empty = true;
    bool m_hasEmpty = false;
    bool m_hasSingles = false;
    std::array<uint64_t, 4> m_singles{};   // bits of the one-byte entries
    std::array<uint64_t, 1024> m_pairs{};  // bits of the first two bytes of longer entries
    // The length of the shortest entry of two bytes or more (0 when there is none), and per
    // (hashed) pair of bytes how far a window's end may move when the window ends in that pair.
    std::size_t m_window = 0;
    std::array<uint8_t, 4096> m_skip{};
    FoldedTextSet m_starts;                       // the distinct first `m_window` bytes of the entries
    std::vector<std::vector<std::string>> m_rests;  // per start: what its entries hold after it, folded
};

}  // namespace pitlune
