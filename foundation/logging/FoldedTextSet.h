#pragma once
// A fixed set of texts, asked whether it holds a given text exactly, ignoring the case of
// ASCII letters. The hub asks this of every record's section against the blacklisted
// sections, so a lookup hashes the text as it reads it (no folded copy) and compares whole
// texts only on a hash match.
//
//     FoldedTextSet set({"ClientRace"});
//     set.Contains("clientrace");   // true

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class FoldedTextSet {
public:
    FoldedTextSet() = default;
    explicit FoldedTextSet(const std::vector<std::string>& entries);

    bool Contains(std::string_view text) const { return Find(text) != kNone; }
    // The entry's place among the distinct entries in the order given, or kNone.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t Find(std::string_view text) const;
    bool Empty() const { return m_count == 0; }
    std::size_t Size() const { return m_count; }

    // A hash of the text with ASCII letters folded to lower case, eight bytes at a time.
    static uint64_t Hash(std::string_view text);

private:
    struct Slot {
        uint64_t hash = 0;
        std::string text;  // folded
        std::size_t index = 0;
        bool used = false;
    };
    std::vector<Slot> m_slots;  // open addressing, a power of two at least twice the entries
    std::size_t m_count = 0;
};

}  // namespace pitlune
