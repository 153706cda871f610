#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/logging/FoldedTextSet.h"

namespace pitlune {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

TEST(FoldedTextSet, MatchesWholeTextsIgnoringOnlyAsciiCase) {
    const FoldedTextSet set({"ClientRace", "clientRACE", "A", "SevenCh", "EightChr", "NineChars", "Sixteen_Bytes_16",
                             "Seventeen_Bytes17", "Über", ""});
    EXPECT_EQ(set.Size(), 9u);  // the two spellings of ClientRace are one entry
    struct Case {
        const char* text;
        bool found;
    } cases[] = {
        {"clientrace", true},        {"CLIENTRACE", true},        {"ClientRac", false},
        {"ClientRaceX", false},      {"a", true},                 {"b", false},
        {"sevench", true},           {"sevenchx", false},         {"EIGHTCHR", true},
        {"eightch", false},          {"ninechars", true},         {"ninecharS", true},
        {"sixteen_bytes_16", true},  {"sixteen_bytes_1", false},  {"SEVENTEEN_BYTES17", true},
        {"seventeen_bytes1", false}, {"ÜBER", true},              {"über", false},
        {"", true},                  {"@", false},                {"[", false},
    };
    for (const Case& c : cases) EXPECT_EQ(set.Contains(c.text), c.found) << c.text;

    // The neighbours of 'A' and 'Z' are not letters, and bytes past 0x7F are not folded.
    const FoldedTextSet symbols({"@[`{", "\xC3\x9C"});
    EXPECT_TRUE(symbols.Contains("@[`{"));
    EXPECT_FALSE(symbols.Contains("`{@["));
    EXPECT_FALSE(symbols.Contains("\xC3\xBC"));  // "ü" is not "Ü" here: only ASCII folds
    EXPECT_FALSE(FoldedTextSet().Contains(""));
}

TEST(FoldedTextSet, AgreesWithAFoldedStdSetOnRandomTexts) {
    std::mt19937 random(7);
    const std::string alphabet = "aAbBzZ_@[`{09\xC3";
    const auto text = [&](std::size_t maxLength) {
        std::string out(random() % (maxLength + 1), ' ');
        for (char& c : out) c = alphabet[random() % alphabet.size()];
        return out;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> entries;
        std::set<std::string> reference;
        for (int i = 0; i < 1 + static_cast<int>(random() % 40); ++i) {
            entries.push_back(text(20));
            reference.insert(Lower(entries.back()));
        }
        const FoldedTextSet set(entries);
        ASSERT_EQ(set.Size(), reference.size());
        for (int probe = 0; probe < 50; ++probe) {
            const std::string t = probe % 2 == 0 ? entries[random() % entries.size()] : text(20);
            std::string flipped = t;
            for (char& c : flipped) {
                if (random() % 2 == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
            }
            ASSERT_EQ(set.Contains(flipped), reference.count(Lower(flipped)) == 1) << flipped;
        }
    }
}

// Section names of one family differ only in their last bytes; their hashes must still pick
// different slots (the low bits), or every lookup walks one long run of slots.
TEST(FoldedTextSet, HashSpreadsTextsThatDifferOnlyAtTheEnd) {
    for (const std::string prefix : {"BlockedSection", "Sec", "ClientRaceNetworkingChannel"}) {
        std::set<uint64_t> slots;
        for (int i = 0; i < 64; ++i) slots.insert(FoldedTextSet::Hash(prefix + std::to_string(i)) & 127);
        EXPECT_GE(slots.size(), 32u) << prefix;
    }
}

}  // namespace
}  // namespace pitlune
