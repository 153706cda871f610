#pragma once
// Finds black-listed terms in a free text, per language, and tells which words of the text
// hold them, so that a caller can refuse or censor the text.
//
// Three word lists per language code: stop words, removed from every text before the other
// searches; the black list, matched character by character inside words and across word
// boundaries; and the white list, whole words that are not reported even when a
// black-listed term matches inside them.
//
// Fill in this order: every stop word, then BuildStopWordList; the white list, then
// BuildWhiteList; the black list, then BuildBlackList. Each later step tokenises its terms
// with the stop words removed. Afterwards the filter is only read, and may be read from
// several threads at once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/QuarnProfanityCheckTrie.h"
#include "foundation/QuarnProfanityCheckTrieResult.h"

namespace Quarn::Core::SearchAlgorithms {

enum class ProfanityTrieTypeEnum : int32_t {
    StopWord = 0,
    BlackList = 1,
    WhiteList = 2,
};

class QuarnProfanity {
public:
    QuarnProfanity() = default;

    void AddStopListTerm(std::string_view text, const std::string& languageCode);
    void AddBlackListTerm(std::string_view text, const std::string& languageCode);
    void AddWhiteListTerm(std::string_view text, const std::string& languageCode);

    void BuildStopWordList();
    void BuildBlackList();
    void BuildWhiteList();

    // Checks the text against the lists of that kind: those of the language when it has one,
    // otherwise those of every language (the empty code stands for all). A black-list hit on a
    // word that one of the finding languages white-lists as a whole word is not reported.
    pitlune::QuarnProfanityCheckTrieResult Find(std::string_view text, const std::string& languageCode,
                                                ProfanityTrieTypeEnum trieType) const;

private:
    // Languages in the order of their first addition, each with its trie.
    class TrieMap {
    public:
        IQuarnProfanityCheckTrie* Get(const std::string& languageCode) const;
        template <typename TrieType>
        IQuarnProfanityCheckTrie& GetOrAdd(const std::string& languageCode);
        void BuildAll();
        const std::vector<std::pair<std::string, std::unique_ptr<IQuarnProfanityCheckTrie>>>& Entries() const {
            return m_entries;
        }

    private:
        std::vector<std::pair<std::string, std::unique_ptr<IQuarnProfanityCheckTrie>>> m_entries;
    };

    struct Token {
        std::u16string word;
        int32_t wordIndex;
        int32_t start;
    };

    struct Tokens {
        std::u16string normalisedText;
        std::vector<std::u16string> words;
        std::vector<Token> checkWords;
    };

    // Word index -> the languages whose lists found it, in ascending index order.
    using Hits = std::map<int32_t, std::vector<std::string>>;

    Tokens NormaliseText(std::u16string_view text, ProfanityTrieTypeEnum trieType) const;
    bool IsStopWord(const std::u16string& word) const;
    Hits Search(const std::vector<std::u16string>& words, const std::string& languageCode,
                ProfanityTrieTypeEnum trieType) const;
    bool IsWhiteListed(const std::vector<std::u16string>& words, int32_t index,
                       const std::vector<std::string>& languages) const;
    const TrieMap* MapOf(ProfanityTrieTypeEnum trieType) const;
    void AddListTerm(TrieMap& map, std::string_view text, const std::string& languageCode,
                     ProfanityTrieTypeEnum trieType, bool charTrie);

    TrieMap stopWordSearchTrees;
    TrieMap blackListSearchTrees;
    TrieMap whiteListSearchTrees;
};

}  // namespace Quarn::Core::SearchAlgorithms
