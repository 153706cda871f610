/*
 * Covers a trie that searches a list of words for many patterns at once: node basics, the failure
 * links that Build sets, and Find in two forms, one stepping by character across word boundaries
 * and one stepping by whole word. Add stores a value under a pattern, Build links each node to its
 * fallback for a mismatch, and Find returns pairs of word index and value. The table cases store 7
 * for each pattern, so their expected pairs differ in the word index alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/Node.h"
#include "foundation/Trie.h"

namespace Quarn::Core::SearchAlgorithms {
namespace {

using Matches = std::vector<TrieMatch<int>>;
using Words = std::vector<std::u16string>;

TEST(TrieNode, IndexerValuesAndKinds) {
    Node<char16_t, int> node;
    EXPECT_FALSE(node.IsRoot());
    EXPECT_FALSE(node.IsSubRoot());
    EXPECT_EQ(node[u'a'], nullptr);
    EXPECT_EQ(node.Fail(), nullptr);
    EXPECT_TRUE(node.Values().empty());
    EXPECT_EQ(node.begin(), node.end());

    // A second child under the same key replaces the first. The key is 'a' while the nodes are
    // made with 'x' and 'y', so ToString shows the node's own character and not the key it hangs
    // on.
    node.SetChild(u'a', std::make_unique<Node<char16_t, int>>(u'x', &node));
    Node<char16_t, int>* second = node.SetChild(u'a', std::make_unique<Node<char16_t, int>>(u'y', &node));
    EXPECT_EQ(node[u'a'], second);
    EXPECT_EQ(node[u'a']->ToString(), "y");
    EXPECT_EQ(node[u'a']->Parent(), &node);

    node.Values().push_back(1);
    node.Values().push_back(2);
    node.Values().clear();
    EXPECT_TRUE(node.Values().empty());

    using WordNode = Node<std::u16string, int>;
    EXPECT_TRUE(WordNode(NodeType::Root).IsRoot());
    EXPECT_TRUE(WordNode(NodeType::SubRoot).IsSubRoot());
}

TEST(Trie, BuildLinksToTheLongestSuffixThatIsAPath) {
    CharTrie<int> trie;
    trie.Add(std::u16string(u"she"), 1);
    trie.Add(std::u16string(u"he"), 2);
    trie.Add(std::u16string(u"hers"), 3);
    trie.Build();
    auto& root = trie.Root();
    EXPECT_EQ(root.Fail(), &root);
    for (auto& child : root) {
        EXPECT_EQ(child.Fail(), &root) << child.ToString();
    }
    // The path s-h-e ends in h-e, which is itself a path from the root, so a mismatch after "she"
    // continues from "he" without rereading text. In the same way s-h falls back to h, and h-e-r-s
    // to s.
    auto* she = root[u's']->operator[](u'h')->operator[](u'e');
    auto* he = root[u'h']->operator[](u'e');
    EXPECT_EQ(she->Fail(), he);
    EXPECT_EQ(root[u's']->operator[](u'h')->Fail(), root[u'h']);
    auto* hers = he->operator[](u'r')->operator[](u's');
    EXPECT_EQ(hers->Fail(), root[u's']);

    // The same pattern twice with the same value stores it once; another value is appended.
    trie.Add(std::u16string(u"he"), 2);
    EXPECT_EQ(he->Values(), std::vector<int>{2});
    // The pointer taken earlier still refers to the live node, because adding a known pattern
    // walks the existing path instead of making a new one.
    trie.Add(std::u16string(u"he"), 5);
    EXPECT_EQ(he->Values(), (std::vector<int>{2, 5}));
}

struct CharCase {
    const char* name;
    std::vector<std::u16string> patterns;
    Words text;
    Matches expected;
};

TEST(CharTrie, FindsWhichWordsHoldAMatch) {
    // The search state carries over from word to word, so "ab" matches across "a", "b" and reports
    // both indexes; an empty word in between is reported too. With "abcd" and "bc" over "abce",
    // the failure link from a-b-c reaches the complete pattern "bc", so word 0 is reported
    // although "abcd" never completes.
    const std::vector<CharCase> cases = {
        {"empty text", {u"ab"}, {}, {}},
        {"no patterns", {}, {u"ab"}, {}},
        {"spread over two words", {u"ab"}, {u"a", u"b"}, {{0, 7}, {1, 7}}},
        {"restart inside the first word", {u"ab"}, {u"xa", u"b"}, {{0, 7}, {1, 7}}},
        {"broken by a word between", {u"ab"}, {u"a", u"x", u"b"}, {}},
        {"overlapping patterns end together: one pair", {u"she", u"he"}, {u"ushers"}, {{0, 7}}},
        {"word reported once however often it matches", {u"ab"}, {u"abab", u"ab"}, {{0, 7}, {1, 7}}},
        {"inside a longer word", {u"bad"}, {u"xxbadge"}, {{0, 7}}},
        {"three words", {u"bad"}, {u"b", u"a", u"d"}, {{0, 7}, {1, 7}, {2, 7}}},
        {"empty words keep the state", {u"ab"}, {u"a", u"", u"b"}, {{0, 7}, {1, 7}, {2, 7}}},
        {"fails into a shorter pattern", {u"abcd", u"bc"}, {u"abce"}, {{0, 7}}},
        {"no false hit after a mismatch", {u"abcd"}, {u"abc", u"e", u"d"}, {}},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.name);
        CharTrie<int> trie;
        for (const auto& pattern : c.patterns) {
            trie.Add(pattern, 7);
        }
        trie.Build();
        EXPECT_EQ(trie.Find(c.text), c.expected);
        EXPECT_EQ(trie.Find(c.text), c.expected);  // searching changes nothing
    }
}

TEST(CharTrie, PendingWordsAreReportedOncePerValue) {
    CharTrie<int> trie;
    trie.Add(std::u16string(u"ab"), 1);
    trie.Add(std::u16string(u"ab"), 2);
    trie.Add(std::u16string(u"b"), 3);
    // At the final b three values are due: 1 and 2 for "ab", and 3 through the failure link to
    // "b".
    trie.Build();
    // The first value of the first output walk takes the pending words; the rest report nothing.
    EXPECT_EQ(trie.Find({u"a", u"b"}), (Matches{{0, 1}, {1, 1}}));
}

TEST(CharTrie, UnbuiltTrieSearchesWithoutFailureLinks) {
    CharTrie<int> trie;
    trie.Add(std::u16string(u"ab"), 1);
    EXPECT_EQ(trie.Find({u"xab"}), (Matches{{0, 1}}));
    // The second a does not extend the first, so it has to be tried again from the start node, or
    // the match on the last two letters would be lost.
    EXPECT_EQ(trie.Find({u"aab"}), (Matches{{0, 1}}));
}

struct WordCase {
    const char* name;
    std::vector<Words> patterns;
    Words text;
    Matches expected;
};

TEST(StringTrie, MatchesWholeWordsAndReportsEveryWordOfTheMatch) {
    // Here one step is a whole word, which is why "bad" does not match "badge". In "big", "big",
    // "bad" the second "big" restarts the term, so words 1 and 2 are reported and word 0 is not.
    const std::vector<WordCase> cases = {
        {"big bad wolf", {{u"big", u"bad"}, {u"bad"}}, {u"big", u"bad", u"wolf"}, {{0, 7}, {1, 7}}},
        {"bad bad", {{u"big", u"bad"}, {u"bad"}}, {u"bad", u"bad"}, {{0, 7}, {1, 7}}},
        {"bad big bad", {{u"bad"}}, {u"bad", u"big", u"bad"}, {{0, 7}, {2, 7}}},
        {"no part-word matches", {{u"bad"}}, {u"badge"}, {}},
        {"three-word term", {{u"big", u"bad", u"wolf"}}, {u"the", u"big", u"bad", u"wolf"}, {{1, 7}, {2, 7}, {3, 7}}},
        {"interrupted term", {{u"big", u"bad", u"wolf"}}, {u"big", u"bad", u"big", u"wolf"}, {}},
        {"restart after a partial match", {{u"big", u"bad"}}, {u"big", u"big", u"bad"}, {{1, 7}, {2, 7}}},
        {"empty text", {{u"bad"}}, {}, {}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        StringTrie<int> trie;
        for (const auto& pattern : c.patterns) {
            trie.Add(pattern, 7);
        }
        trie.Build();
        EXPECT_EQ(trie.Find(c.text), c.expected);
    }
}

// The same pattern is stored twice, with value 1 below the sub-root and 2 below the root, and the
// start node passed to Find decides which is met. Build leaves the sub-root's failure link
// pointing at itself, which ends the fallback there.
TEST(StringTrie, SubRootStopsFailureWalks) {
    StringTrie<int> trie;
    auto* sub = trie.Root().SetChild(u"zone", std::make_unique<Node<std::u16string, int>>(
                                                  u"zone", &trie.Root(), &trie.Root(), NodeType::SubRoot));
    trie.Add(Words{u"bad"}, 1, sub);
    trie.Add(Words{u"bad"}, 2);
    trie.Build();
    EXPECT_EQ(sub->Fail(), sub);
    // From the sub-root, a miss falls back to the start node, not to the root.
    EXPECT_EQ(trie.Find({u"x", u"bad"}, sub), (Matches{{1, 1}}));
    EXPECT_EQ(trie.Find({u"bad"}), (Matches{{0, 2}}));
}

}  // namespace
}  // namespace Quarn::Core::SearchAlgorithms
