#pragma once
// The tries that hold the text filter's word lists, behind one interface: a term is added
// as its words, and a search tells which of the searched words hold a term.

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/Trie.h"

namespace Quarn::Core::SearchAlgorithms {

class IQuarnProfanityCheckTrie : public virtual ITrie {
public:
    virtual void Add(const std::vector<std::u16string>& words) = 0;
    virtual std::vector<TrieMatch<bool>> Find(const std::vector<std::u16string>& words) const = 0;
};

// Black-list terms: matched character by character, inside words and across word boundaries.
class QuarnProfanityCheckCharTrie : public CharTrie<bool>, public IQuarnProfanityCheckTrie {
public:
    using CharTrie<bool>::Add;

    // The term's words form one continuous character path without separators; only its end
    // keeps the value. Clearing the values on the way also clears the mark that an earlier
    // one-word term left there, so a term that is the first word of a later term of several
    // words stops matching on its own.
    void Add(const std::vector<std::u16string>& words) override {
        NodeT* node = nullptr;
        std::size_t count = 0;
        for (const std::u16string& word : words) {
            node = CharTrie<bool>::Add(word, true, node);
            ++count;
            if (count < words.size()) {
                node->Values().clear();
            }
        }
    }

    std::vector<TrieMatch<bool>> Find(const std::vector<std::u16string>& words) const override {
        return CharTrie<bool>::Find(words, nullptr);
    }
};

// Stop-word and white-list terms: matched as whole words; a match reports every word of the term.
class QuarnProfanityCheckStringTrie : public StringTrie<bool>, public IQuarnProfanityCheckTrie {
public:
    using StringTrie<bool>::Add;

    void Add(const std::vector<std::u16string>& words) override { StringTrie<bool>::Add(words, true); }

    std::vector<TrieMatch<bool>> Find(const std::vector<std::u16string>& words) const override {
        return StringTrie<bool>::Find(words, nullptr);
    }
};

}  // namespace Quarn::Core::SearchAlgorithms
