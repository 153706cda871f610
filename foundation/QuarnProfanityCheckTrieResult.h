#pragma once
// What a check of the text filter returns: the checked text, its normalised form, one
// CheckWord per kept word, the words the check detected with the languages that detected
// them, and the text with every detected word starred.
//
// Texts are UTF-8; lengths and positions count UTF-16 code units of the checked text, so
// that starring a word covers exactly its units.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

class CheckWord {
public:
    CheckWord(std::string_view word, int32_t wordIndex, int32_t sentenceIndex);

    void AddLanguage(const std::string& language);
    void AddLanguages(const std::vector<std::string>& languages);

    // The normalised (lower-cased) word.
    std::string word;
    // The number of non-empty words of the text before this one, stop words included.
    int32_t wordIndex;
    // The length of the word in UTF-16 code units.
    int32_t wordLength;
    // The position of the word's first unit in the whole text, in UTF-16 code units.
    int32_t sentenceIndex;
    // The language codes whose lists detected the word; no code twice.
    std::vector<std::string> languages;
};

class TrieResult {
public:
    TrieResult(std::string text, std::string normalisedText, std::vector<std::shared_ptr<CheckWord>> words);
    virtual ~TrieResult() = default;

    const std::vector<std::shared_ptr<CheckWord>>& words() const { return normalisedWords; }

    std::vector<std::shared_ptr<CheckWord>> normalisedWords;
    std::string originalText;
    std::string normalisedText;
};

class QuarnProfanityCheckTrieResult : public TrieResult {
public:
    QuarnProfanityCheckTrieResult(std::string text, std::string normalisedText,
                                  std::vector<std::shared_ptr<CheckWord>> words);

    // Marks the word at that position of words() (not a CheckWord's own wordIndex) as
    // detected by the languages; a position outside words() changes nothing.
    void SetDetectedWord(int32_t wordIndex, const std::vector<std::string>& languages);

    // The detected words: the same objects as their entries in words().
    const std::vector<std::shared_ptr<CheckWord>>& detectedWords() const { return checkWordsList; }
    bool wordsDetected() const { return !checkWordsList.empty(); }
    // The checked text with every unit of each detected word replaced by '*', worked out on
    // every call; everything between the words stays as it was.
    std::string censoredText() const;

private:
    static std::u16string CensorText(std::u16string text, int32_t start, int32_t count, char16_t replacementChar);

    std::vector<std::shared_ptr<CheckWord>> checkWordsList;
};

}  // namespace pitlune
