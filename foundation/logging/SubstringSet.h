#pragma once
// A fixed set of texts, asked whether any of them occurs inside a given text, ignoring the
// case of ASCII letters. The hub asks this of every record against the blacklisted
// messages, so a record that matches nothing must cost little however many entries there
// are: one pass over the text checks each position's first two bytes against a table of the
// entries' first two bytes, and only a position that passes compares whole entries.
//
//     SubstringSet set({"TimeOut", "x"});
//     set.FoundIn("request timeout");   // true

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class SubstringSet {
public:
    SubstringSet();
    explicit SubstringSet(const std::vector<std::string>& entries);

    // True when some entry occurs in the text. An empty entry occurs in every text.
    bool FoundIn(std::string_view text) const;

    bool Empty() const { return m_entries.empty(); }

private:
    std::vector<std::string> m_entries;  // folded
    bool m_hasEmpty = false;
    bool m_hasSingles = false;
    std::array<uint64_t, 4> m_singles{};      // bits of the one-byte entries
    std::array<uint64_t, 1024> m_pairs{};     // bits of the first two bytes of longer entries
    std::array<uint32_t, 257> m_bucketStart{};  // per first byte: its longer entries in m_byFirst
    std::vector<uint32_t> m_byFirst;
};

}  // namespace pitlune
