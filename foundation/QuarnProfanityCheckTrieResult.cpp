/*
 * Holds the outcome of a check and produces the starred text from it. SetDetectedWord adds
 * languages to a shared CheckWord and puts it on the detected list; censoredText later walks that
 * list and overwrites each word's span in a UTF-16 copy of the original text.
 */
#include "foundation/QuarnProfanityCheckTrieResult.h"

#include <algorithm>
#include <utility>

#include "base/Utf16.h"

namespace pitlune {

// The word comes in as UTF-8 but is measured in UTF-16 units: "né" takes three bytes and gets a
// wordLength of 2.
CheckWord::CheckWord(std::string_view word, int32_t wordIndex, int32_t sentenceIndex)
    : word(word),
      wordIndex(wordIndex),
      wordLength(static_cast<int32_t>(base::Utf16Length(word))),
      sentenceIndex(sentenceIndex) {}

void CheckWord::AddLanguage(const std::string& language) {
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
        languages.push_back(language);
    }
}

void CheckWord::AddLanguages(const std::vector<std::string>& toAdd) {
    for (const std::string& language : toAdd) {
        AddLanguage(language);
    }
}

TrieResult::TrieResult(std::string text, std::string normalisedText, std::vector<std::shared_ptr<CheckWord>> words)
    : normalisedWords(std::move(words)), originalText(std::move(text)), normalisedText(std::move(normalisedText)) {}

QuarnProfanityCheckTrieResult::QuarnProfanityCheckTrieResult(std::string text, std::string normalisedText,
                                                             std::vector<std::shared_ptr<CheckWord>> words)
    : TrieResult(std::move(text), std::move(normalisedText), std::move(words)) {}

void QuarnProfanityCheckTrieResult::SetDetectedWord(int32_t wordIndex, const std::vector<std::string>& languages) {
    if (wordIndex < 0 || static_cast<std::size_t>(wordIndex) >= normalisedWords.size()) {
        return;
    }
    const std::shared_ptr<CheckWord>& word = normalisedWords[static_cast<std::size_t>(wordIndex)];
    word->AddLanguages(languages);
    // Every call appends, so a position should be set once with all its languages, as Find does.
    checkWordsList.push_back(word);
}

std::string QuarnProfanityCheckTrieResult::censoredText() const {
    // With nothing detected the original bytes are returned without a conversion to UTF-16 and
    // back.
    if (checkWordsList.empty()) {
        return originalText;
    }
    std::u16string text = base::ToUtf16(originalText);
    for (const auto& word : checkWordsList) {
        // One star replaces one unit, so the length never changes and the positions of the other
        // words stay valid in whatever order they are starred. "Oh darn it" with a start of 3 and
        // a length of 4 becomes "Oh **** it".
        text = CensorText(std::move(text), word->sentenceIndex, word->wordLength, u'*');
    }
    return base::ToUtf8(text);
}

// A span that reaches past the end of the text is cut at the end.
std::u16string QuarnProfanityCheckTrieResult::CensorText(std::u16string text, int32_t start, int32_t count,
                                                         char16_t replacementChar) {
    const std::size_t size = text.size();
    const std::size_t from = std::min(static_cast<std::size_t>(std::max(start, 0)), size);
    // from is at most size, so the subtraction cannot wrap. For 10 units, a start of 8 and a count
    // of 5, two units are replaced.
    const std::size_t length = std::min(static_cast<std::size_t>(std::max(count, 0)), size - from);
    std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(from), length, replacementChar);
    return text;
}

}  // namespace pitlune
