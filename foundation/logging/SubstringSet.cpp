#include "foundation/logging/SubstringSet.h"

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

}  // namespace

SubstringSet::SubstringSet() = default;

SubstringSet::SubstringSet(const std::vector<std::string>& entries) {
    m_entries.reserve(entries.size());
    for (const std::string& entry : entries) {
        std::string folded(entry.size(), '\0');
        for (std::size_t i = 0; i < entry.size(); ++i) folded[i] = static_cast<char>(kFold[static_cast<unsigned char>(entry[i])]);
        m_entries.push_back(std::move(folded));
    }
    for (const std::string& entry : m_entries) {
        const auto first = entry.empty() ? 0u : static_cast<unsigned char>(entry[0]);
        if (entry.empty()) {
            m_hasEmpty = true;
        } else if (entry.size() == 1) {
            m_hasSingles = true;
            Set(m_singles.data(), first);
        } else {
            Set(m_pairs.data(), Pair(first, static_cast<unsigned char>(entry[1])));
            ++m_bucketStart[first + 1u];
        }
    }
    for (std::size_t i = 1; i < m_bucketStart.size(); ++i) m_bucketStart[i] += m_bucketStart[i - 1];
    m_byFirst.resize(m_bucketStart.back());
    std::array<uint32_t, 256> next{};
    for (std::size_t b = 0; b < next.size(); ++b) next[b] = m_bucketStart[b];
    for (uint32_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].size() >= 2) m_byFirst[next[static_cast<unsigned char>(m_entries[i][0])]++] = i;
    }
}

bool SubstringSet::FoundIn(std::string_view text) const {
    if (m_hasEmpty) return true;
    if (m_entries.empty() || text.empty()) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (m_hasSingles) {
        for (std::size_t i = 0; i < size; ++i) {
            if (Test(m_singles.data(), kFold[bytes[i]])) return true;
        }
    }
    unsigned char current = kFold[bytes[0]];
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const unsigned char following = kFold[bytes[i + 1]];
        if (Test(m_pairs.data(), Pair(current, following))) {
            const std::size_t left = size - i;
            for (uint32_t k = m_bucketStart[current]; k < m_bucketStart[current + 1u]; ++k) {
                const std::string& entry = m_entries[m_byFirst[k]];
                if (entry.size() > left) continue;
                // The pair table only says some entry starts with these two bytes.
                std::size_t j = 1;
                while (j < entry.size() && kFold[bytes[i + j]] == static_cast<unsigned char>(entry[j])) ++j;
                if (j == entry.size()) return true;
            }
        }
        current = following;
    }
    return false;
}

}  // namespace pitlune
