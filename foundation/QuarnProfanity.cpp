/*
 * Cuts texts into lower-case words with their positions and looks the words up in per-language
 * tries. Added terms and searched texts pass through the same NormaliseText, so both are split
 * alike and lose the same stop words. This makes the stop-word tries an input to the other two
 * kinds: NormaliseText asks IsStopWord, which runs Search on them. Find ties the steps together:
 * the positions that Search returns address both the searched words and the CheckWords of the
 * result, and black-list hits pass IsWhiteListed before they are recorded.
 */
#include "foundation/QuarnProfanity.h"

#include <algorithm>

#include "foundation/CodeUnitClasses.h"
#include "base/Utf16.h"

namespace Quarn::Core::SearchAlgorithms {

namespace {

bool IsSeparator(char16_t unit) {
    return pitlune::CodeUnitClasses::IsPunctuation(unit) || pitlune::CodeUnitClasses::IsWhiteSpace(unit);
}

void AddLanguage(std::vector<std::string>& languages, const std::string& languageCode) {
    if (std::find(languages.begin(), languages.end(), languageCode) == languages.end()) {
        languages.push_back(languageCode);
    }
}

}  // namespace

IQuarnProfanityCheckTrie* QuarnProfanity::TrieMap::Get(const std::string& languageCode) const {
    for (const auto& [code, trie] : m_entries) {
        if (code == languageCode) {
            return trie.get();
        }
    }
    return nullptr;
}

// The trie type counts only when the code is new; an existing trie is returned as it is, so each
// map must be used with one type. The tries are held by pointer, so a returned reference stays
// valid when m_entries grows.
template <typename TrieType>
IQuarnProfanityCheckTrie& QuarnProfanity::TrieMap::GetOrAdd(const std::string& languageCode) {
    if (IQuarnProfanityCheckTrie* trie = Get(languageCode)) {
        return *trie;
    }
    m_entries.emplace_back(languageCode, std::make_unique<TrieType>());
    return *m_entries.back().second;
}

void QuarnProfanity::TrieMap::BuildAll() {
    for (auto& entry : m_entries) {
        entry.second->Build();
    }
}

void QuarnProfanity::AddStopListTerm(std::string_view text, const std::string& languageCode) {
    IQuarnProfanityCheckTrie& trie = stopWordSearchTrees.GetOrAdd<QuarnProfanityCheckStringTrie>(languageCode);
    // The StopWord kind keeps every word of the term, so adding a term does not search the
    // stop-word tries that are still being filled.
    trie.Add(NormaliseText(base::ToUtf16(text), ProfanityTrieTypeEnum::StopWord).words);
}

void QuarnProfanity::AddBlackListTerm(std::string_view text, const std::string& languageCode) {
    AddListTerm(blackListSearchTrees, text, languageCode, ProfanityTrieTypeEnum::BlackList, true);
}

void QuarnProfanity::AddWhiteListTerm(std::string_view text, const std::string& languageCode) {
    AddListTerm(whiteListSearchTrees, text, languageCode, ProfanityTrieTypeEnum::WhiteList, false);
}

void QuarnProfanity::AddListTerm(TrieMap& map, std::string_view text, const std::string& languageCode,
                                 ProfanityTrieTypeEnum trieType, bool charTrie) {
    // Gives the language a stop-word trie even if it stays empty. A stop-word search for this code
    // then uses that trie alone instead of falling back to the lists of every language.
    stopWordSearchTrees.GetOrAdd<QuarnProfanityCheckStringTrie>(languageCode);
    IQuarnProfanityCheckTrie& trie = charTrie ? map.GetOrAdd<QuarnProfanityCheckCharTrie>(languageCode)
                                              : map.GetOrAdd<QuarnProfanityCheckStringTrie>(languageCode);
    // With "the" as a stop word, the term "beat the drum" is stored as "beat", "drum". It still
    // matches a text containing "the", because the text loses that word too.
    trie.Add(NormaliseText(base::ToUtf16(text), trieType).words);
}

void QuarnProfanity::BuildStopWordList() { stopWordSearchTrees.BuildAll(); }
void QuarnProfanity::BuildBlackList() { blackListSearchTrees.BuildAll(); }
void QuarnProfanity::BuildWhiteList() { whiteListSearchTrees.BuildAll(); }

// Lower-cases unit by unit (so positions stay those of the input) and splits at white space
// and at punctuation, except punctuation between two other units (as in "don't"), which stays
// inside the word. Outside the stop-word kind, stop words are dropped; they still count.
QuarnProfanity::Tokens QuarnProfanity::NormaliseText(std::u16string_view text, ProfanityTrieTypeEnum trieType) const {
    std::u16string lower(text);
    for (char16_t& unit : lower) {
        unit = pitlune::CodeUnitClasses::ToLower(unit);
    }
    const std::size_t n = lower.size();
    Tokens tokens;
    std::u16string current;
    int32_t wordCounter = 0;
    int32_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = lower[i];
        bool ends = false;
        if (pitlune::CodeUnitClasses::IsPunctuation(c)) {
            // A zero unit stands for "no neighbour", so punctuation at either end of the text ends
            // a word.
            const char16_t previous = i > 0 ? lower[i - 1] : u'\0';
            const char16_t next = i + 1 < n ? lower[i + 1] : u'\0';
            // Two marks in a row also split: in "a--b" each dash has a separator beside it, which
            // gives "a" and "b", while "a-b" stays one word.
            if (previous != u'\0' && next != u'\0' && !IsSeparator(previous) && !IsSeparator(next)) {
                current += c;
            } else {
                ends = true;
            }
        } else if (pitlune::CodeUnitClasses::IsWhiteSpace(c)) {
            ends = true;
        } else {
            current += c;
        }
        // The last unit goes on to the code below even when it ends nothing, otherwise a word that
        // runs to the end of the text would be lost.
        if (!ends && i + 1 < n) {
            continue;
        }
        if (!current.empty()) {
            // The kind is tested first, so normalising for the stop-word kind never calls
            // IsStopWord.
            if (trieType == ProfanityTrieTypeEnum::StopWord || !IsStopWord(current)) {
                if (!tokens.words.empty()) {
                    tokens.normalisedText += u' ';
                }
                tokens.normalisedText += current;
                // words and checkWords grow together, so one position addresses the same word in
                // both; Find relies on this.
                tokens.words.push_back(current);
                tokens.checkWords.push_back(Token{current, wordCounter, start});
            }
            // Counted for dropped words too: with "the" as a stop word, "the cat" gives "cat" at
            // position 0 of words, with wordIndex 1 and start 4.
            ++wordCounter;
            current.clear();
        }
        // Moves past each separator, also when no word was pending. In "go, don't" the comma sets
        // start to 3 and the space sets it to 4, where "don't" begins.
        if (i + 1 < n) {
            start = static_cast<int32_t>(i + 1);
        }
    }
    return tokens;
}

// A stop-word check of the word on its own, against every language: tokenising a word that
// the tokeniser produced gives back that word, so the search takes it as it is.
bool QuarnProfanity::IsStopWord(const std::u16string& word) const {
    return !Search({word}, std::string(), ProfanityTrieTypeEnum::StopWord).empty();
}

// Whether one of the languages that found the word white-lists it as a whole, one-word term.
bool QuarnProfanity::IsWhiteListed(const std::vector<std::u16string>& words, int32_t index,
                                   const std::vector<std::string>& languages) const {
    if (index < 0 || static_cast<std::size_t>(index) >= words.size()) {
        return false;
    }
    const std::vector<std::u16string> word{words[static_cast<std::size_t>(index)]};
    // One white-listing language among the finders is enough to drop the hit for all of them. A
    // white list of a language that did not find the word has no say.
    for (const std::string& language : languages) {
        const IQuarnProfanityCheckTrie* whiteList = whiteListSearchTrees.Get(language);
        if (whiteList != nullptr && !whiteList->Find(word).empty()) {
            return true;
        }
    }
    return false;
}

const QuarnProfanity::TrieMap* QuarnProfanity::MapOf(ProfanityTrieTypeEnum trieType) const {
    switch (trieType) {
        case ProfanityTrieTypeEnum::StopWord:
            return &stopWordSearchTrees;
        case ProfanityTrieTypeEnum::BlackList:
            return &blackListSearchTrees;
        case ProfanityTrieTypeEnum::WhiteList:
            return &whiteListSearchTrees;
    }
    // Reached only for a value outside the enumeration; Search then reports no hits.
    return nullptr;
}

QuarnProfanity::Hits QuarnProfanity::Search(const std::vector<std::u16string>& words, const std::string& languageCode,
                                            ProfanityTrieTypeEnum trieType) const {
    Hits hits;
    const TrieMap* map = MapOf(trieType);
    if (map == nullptr) {
        return hits;
    }
    const auto searchWith = [&](const std::string& code, const IQuarnProfanityCheckTrie& trie) {
        for (const auto& match : trie.Find(words)) {
            // Several terms of one language may hit the same word; its code is still listed once.
            AddLanguage(hits[match.first], code);
        }
    };
    // The fallback is decided per kind of list: a code with a white list but no black list is
    // checked against the black lists of all languages, and the hits carry the codes of those
    // languages.
    if (const IQuarnProfanityCheckTrie* trie = map->Get(languageCode)) {
        searchWith(languageCode, *trie);
    } else {
        for (const auto& [code, languageTrie] : map->Entries()) {
            searchWith(code, *languageTrie);
        }
    }
    return hits;
}

pitlune::QuarnProfanityCheckTrieResult QuarnProfanity::Find(std::string_view text, const std::string& languageCode,
                                                            ProfanityTrieTypeEnum trieType) const {
    Tokens tokens = NormaliseText(base::ToUtf16(text), trieType);
    std::vector<std::shared_ptr<pitlune::CheckWord>> checkWords;
    checkWords.reserve(tokens.checkWords.size());
    for (const Token& token : tokens.checkWords) {
        // The start counts units of the converted input, which is the same conversion that
        // censoredText later applies to the original text.
        checkWords.push_back(
            std::make_shared<pitlune::CheckWord>(base::ToUtf8(token.word), token.wordIndex, token.start));
    }
    pitlune::QuarnProfanityCheckTrieResult result(std::string(text), base::ToUtf8(tokens.normalisedText),
                                                  std::move(checkWords));
    // The hits come keyed by position in ascending order, so each word is recorded once and
    // detected words follow the order of the text.
    for (const auto& [index, languages] : Search(tokens.words, languageCode, trieType)) {
        if (trieType == ProfanityTrieTypeEnum::BlackList && IsWhiteListed(tokens.words, index, languages)) {
            continue;
        }
        result.SetDetectedWord(index, languages);
    }
    return result;
}

}  // namespace Quarn::Core::SearchAlgorithms
