#include "foundation/logging/FoldedTextSet.h"

#include <bit>
#include <cstring>

namespace pitlune {

namespace {
inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Eight bytes at once: every byte 'A'..'Z' gains the 0x20 bit; bytes at or above 0x80 stay.
inline uint64_t FoldWord(uint64_t w) {
    const uint64_t low7 = w & (0x7F * kOnes);
    const uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const uint64_t upper = atLeastA & ~pastZ & ~w & (0x80 * kOnes);
    return w | (upper >> 2);
}

inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The eight bytes at `offset` as a little-endian word, zero past the end of the text. A short
// tail is read as the text's last eight bytes, shifted, so no narrow stores precede the load.
inline uint64_t WordAt(std::string_view text, std::size_t offset) {
    const std::size_t rest = text.size() - offset;
    if (rest >= 8) return Load8(text.data() + offset);
    if (text.size() >= 8) return Load8(text.data() + text.size() - 8) >> (8 * (8 - rest));
    uint64_t w = 0;
    for (std::size_t i = 0; i < rest; ++i) w |= uint64_t{static_cast<uint8_t>(text[offset + i])} << (8 * i);
    return w;
}
}  // namespace

uint64_t FoldedTextSet::Hash(std::string_view text) {
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    for (std::size_t offset = 0; offset < text.size(); offset += 8) {
        hash = (hash ^ FoldWord(WordAt(text, offset))) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    // The multiply only carries bits upward, so texts that differ in their last bytes (such as
    // "Section4" and "Section17") would share their low bits, which pick the slot; a final
    // mix spreads every bit over the whole word.
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 29;
    return hash;
}

FoldedTextSet::FoldedTextSet(const std::vector<std::string>& entries) {
    if (entries.empty()) return;
    m_slots.resize(std::bit_ceil(entries.size() * 2));
    const std::size_t mask = m_slots.size() - 1;
    for (const std::string& entry : entries) {
        std::string folded(entry);
        for (char& c : folded) c = Fold(c);
        const uint64_t hash = Hash(folded);
        std::size_t i = static_cast<std::size_t>(hash) & mask;
        bool present = false;
        while (m_slots[i].used) {
            if (m_slots[i].hash == hash && m_slots[i].text == folded) {
                present = true;
                break;
            }
            i = (i + 1) & mask;
        }
        if (present) continue;
        m_slots[i] = Slot{hash, std::move(folded), m_count, true};
        ++m_count;
    }
}

std::size_t FoldedTextSet::Find(std::string_view text) const {
    if (m_count == 0) return kNone;
    const uint64_t hash = Hash(text);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask; m_slots[i].used; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash != hash || slot.text.size() != text.size()) continue;
        bool equal = true;
        for (std::size_t offset = 0; offset < text.size() && equal; offset += 8) {
            equal = FoldWord(WordAt(text, offset)) == WordAt(slot.text, offset);
        }
        if (equal) return slot.index;
    }
    return kNone;
}

}  // namespace pitlune
