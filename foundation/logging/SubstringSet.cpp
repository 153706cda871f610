#include "foundation/logging/SubstringSet.h"

#include <algorithm>

namespace pitlune {

namespace {

constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return table;
}();

inline unsigned Pair(unsigned char first, unsigned char second) { return (unsigned{first} << 8) | second; }

inline bool Test(const uint64_t* bits, unsigned index) { return (bits[index >> 6] >> (index & 63)) & 1u; }

inline void Set(uint64_t* bits, unsigned index) { bits[index >> 6] |= uint64_t{1} << (index & 63); }

// The skip table's slot of a pair of folded bytes. Pairs that share a slot share the smaller
// skip, which costs time, never a match. Lower-case letter pairs (and digit pairs) never share.
inline unsigned SkipSlot(unsigned char first, unsigned char second) { return (unsigned{first} * 31u + second) & 4095u; }

}  // namespace

SubstringSet::SubstringSet() = default;

SubstringSet::SubstringSet(const std::vector<std::string>& given) {
    m_empty = given.empty();
    std::vector<std::string> entries;
    entries.reserve(given.size());
    for (const std::string& entry : given) {
        std::string folded(entry.size(), '\0');
        for (std::size_t i = 0; i < entry.size(); ++i) folded[i] = static_cast<char>(kFold[static_cast<unsigned char>(entry[i])]);
        if (folded.empty()) {
            m_hasEmpty = true;
        } else if (folded.size() == 1) {
            m_hasSingles = true;
            Set(m_singles.data(), static_cast<unsigned char>(folded[0]));
        } else {
            Set(m_pairs.data(), Pair(static_cast<unsigned char>(folded[0]), static_cast<unsigned char>(folded[1])));
            if (m_window == 0 || folded.size() < m_window) m_window = folded.size();
            entries.push_back(std::move(folded));
        }
    }
    if (m_window == 0) return;

    std::vector<std::string> starts;
    for (const std::string& entry : entries) starts.push_back(entry.substr(0, m_window));
    m_starts = FoldedTextSet(starts);
    m_rests.resize(m_starts.Size());
    for (const std::string& entry : entries) {
        std::vector<std::string>& rests = m_rests[m_starts.Find(std::string_view(entry).substr(0, m_window))];
        std::string rest = entry.substr(m_window);
        // An entry that is its start alone matches whatever follows; the others need not be kept.
        if (!rests.empty() && rests.front().empty()) continue;
        if (rest.empty()) rests.clear();
        if (std::find(rests.begin(), rests.end(), rest) == rests.end()) rests.push_back(std::move(rest));
    }

    // A window ends at the pair that closes an entry's start: the pair at offsets (j - 1, j) of
    // a start lets the end move on by at most m_window - 1 - j.
    const auto longest = static_cast<uint8_t>(std::min<std::size_t>(m_window - 1, 255));
    m_skip.fill(longest);
    for (const std::string& entry : entries) {
        for (std::size_t j = 1; j < m_window; ++j) {
            uint8_t& skip = m_skip[SkipSlot(static_cast<unsigned char>(entry[j - 1]), static_cast<unsigned char>(entry[j]))];
            skip = static_cast<uint8_t>(std::min<std::size_t>(skip, m_window - 1 - j));
        }
    }
}

bool SubstringSet::FoundIn(std::string_view text) const {
    if (m_hasEmpty) return true;
    if (m_empty || text.empty()) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (m_hasSingles) {
        for (std::size_t i = 0; i < size; ++i) {
            if (Test(m_singles.data(), kFold[bytes[i]])) return true;
        }
    }
    if (m_window == 0 || size < m_window) return false;
    // Every occurrence of an entry starting at s has its window end at s + m_window - 1, and
    // no skip passes over it: a skip from inside that window stops at its end at the latest.
    for (std::size_t end = m_window - 1; end < size;) {
        const uint8_t skip = m_skip[SkipSlot(kFold[bytes[end - 1]], kFold[bytes[end]])];
        if (skip != 0) {
            end += skip;
            continue;
        }
        const std::size_t start = end + 1 - m_window;
        if (Test(m_pairs.data(), Pair(kFold[bytes[start]], kFold[bytes[start + 1]]))) {
            const std::size_t found = m_starts.Find(text.substr(start, m_window));
            if (found != FoldedTextSet::kNone) {
                const std::size_t after = end + 1;
                for (const std::string& rest : m_rests[found]) {
                    if (rest.size() > size - after) continue;
                    std::size_t j = 0;
                    while (j < rest.size() && kFold[bytes[after + j]] == static_cast<unsigned char>(rest[j])) ++j;
                    if (j == rest.size()) return true;
                }
            }
        }
        ++end;
    }
    return false;
}

}  // namespace pitlune
