/*
 * Checks that SubstringSet finds any of its entries inside a text with ASCII case ignored. Chosen
 * edge cases come first, then every four-letter text over a small alphabet, then random sets and
 * texts. The last two take the expected answer from std::string::find on lowered copies, so they
 * do not depend on how the set scans.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "foundation/logging/SubstringSet.h"

namespace pitlune {
namespace {

struct SubstringCase {
    const char* name;
    std::vector<std::string> entries;
    std::string text;
    bool found;
};

TEST(SubstringSet, FindsAnyEntryInsideTheTextIgnoringAsciiCase) {
    // Fifty entries share their first 18 characters and differ only in the number, so the start of
    // a match does not settle which entry it is, or whether there is one.
    std::vector<std::string> many;
    for (int i = 0; i < 50; ++i) many.push_back("never seen phrase " + std::to_string(i));
    // Several rows are near misses. "aab" in "aaab" fails at index 0 and is found at index 1.
    // "nxz" takes its start from "nxq" and its end from "nyz" and must not match. The bytes a9 and
    // 89 of the accented letters differ only by 0x20, like an ASCII letter and its capital, so
    // folding must be limited to A to Z.
    const std::vector<SubstringCase> cases{
        {"no entries", {}, "anything", false},
        {"empty entry matches everything", {"x", ""}, "abc", true},
        {"empty entry matches an empty text", {""}, "", true},
        {"empty text", {"a"}, "", false},
        {"entry at the start", {"time"}, "timeout", true},
        {"entry at the very end", {"out"}, "timeout", true},
        {"entry longer than what is left", {"outs"}, "timeout", false},
        {"case of both sides ignored", {"TimeOut"}, "A TIMEOUT!", true},
        {"one-byte entry", {"q"}, "abcQ", true},
        {"one-byte entry absent", {"q"}, "abc", false},
        {"two-byte entry as the whole text", {"ab"}, "ab", true},
        {"first pair matches, rest differs", {"abcd"}, "abce abc", false},
        {"first two bytes of one entry, the rest of another", {"nxq", "nyz"}, "nxz", false},
        {"overlapping start found later", {"aab"}, "aaab", true},
        {"one of many sharing a start", many, "Tick 4412: NEVER seen phrase 49 again", true},
        {"none of many sharing a start", many, "never seen phrase x", false},
        {"bytes above ASCII compared as they are", {"\xc3\xa9t\xc3\xa9"}, "un \xc3\xa9t\xc3\xa9 chaud", true},
        {"non-ASCII letters are not folded", {"\xc3\xa9"}, "\xc3\x89", false},
    };
    for (const SubstringCase& c : cases) {
        EXPECT_EQ(SubstringSet(c.entries).FoundIn(c.text), c.found) << c.name;
    }
}

// Every text of a few letters against every short entry: the set agrees with a plain search.
TEST(SubstringSet, AgreesWithAPlainSearch) {
    const std::vector<std::string> entries{"ab", "b", "abc", "ca", "bb"};
    const std::string letters = "abcAB";
    // Counts through all 625 texts by reading n as four base-5 digits, lowest first: 7 has the
    // digits 2, 1, 0, 0 and gives "cbaa". The length ends the inner loop, not k, so small numbers
    // are filled up with "a".
    for (int n = 0; n < 5 * 5 * 5 * 5; ++n) {
        std::string text;
        for (int k = n; text.size() < 4; k /= 5) text += letters[static_cast<std::size_t>(k % 5)];
        std::string folded = text;
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // may hold. The entries are already in lower case, so only the text is folded.
        for (char& ch : folded) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (const std::string& entry : entries) {
            EXPECT_EQ(SubstringSet({entry}).FoundIn(text), folded.find(entry) != std::string::npos) << entry << " in " << text;
        }
    }
}

// Sets of entries of unequal lengths: the scan skips by the shortest one, so an occurrence of a
// longer entry, or one that ends the text, must still be found wherever it lies.
TEST(SubstringSet, SetsOfUnequalEntriesAgreeWithAPlainSearch) {
    // The fixed seed makes each run produce the same sets and texts, so a failure can be repeated.
    std::mt19937 random(11);
    const std::string letters = "abcAB ";
    // Builds a random text whose length lies between low and high, both included.
    const auto make = [&](std::size_t low, std::size_t high) {
        std::string out(low + random() % (high - low + 1), ' ');
        for (char& ch : out) ch = letters[random() % letters.size()];
        return out;
    };
    const auto lower = [](std::string text) {
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> entries;
        // The bound is drawn anew at each pass. The first entry is always added and a seventh
        // never, so the set holds one to six entries and is never empty when one is picked below.
        for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i) entries.push_back(make(2, 9));
        const SubstringSet set(entries);
        for (int probe = 0; probe < 40; ++probe) {
            std::string text = make(0, 30);
            if (probe % 2 == 0) {
                // Plant an entry somewhere, often at the very end.
                const std::string& entry = entries[random() % entries.size()];
                // Of the 40 probes the 20 even ones get an entry: every fourth probe at the end of
                // the text, the others at any position, the end included.
                const std::size_t at = probe % 4 == 0 ? text.size() : random() % (text.size() + 1);
                text.insert(at, entry);
            }
            bool expected = false;
            for (const std::string& entry : entries) expected = expected || lower(text).find(lower(entry)) != std::string::npos;
            ASSERT_EQ(set.FoundIn(text), expected) << "text '" << text << "', first entry '" << entries[0] << "'";
        }
    }
}

}  // namespace
}  // namespace pitlune
