/*
 * Checks the word filter from tokenising up to censoring, with terms read from word-list files or
 * set inside a test. Terms go in through the Add calls, a Build call closes each list, and Find
 * returns a result holding the tokens, the detected words and the censored text. Stop words are
 * built first because black-list terms and texts are read without them. Small helpers turn results
 * into plain values that tables of cases can be compared with.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/QuarnProfanity.h"

namespace Quarn::Core::SearchAlgorithms {
namespace {

using pitlune::CheckWord;

// The records of a word-list file: each line with a comma holds the language code before
// the first comma and the term from that comma on. A language may lack a list.
std::vector<std::pair<std::string, std::string>> ReadRecords(const std::string& name) {
    // A file that is missing leaves the stream failed, so the loop never runs and the language
    // simply has no records.
    std::ifstream in(std::string(PITLUNE_TEST_DATA) + "/" + name);
    std::vector<std::pair<std::string, std::string>> records;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos) {
            // The comma stays on the term, so a line "eng,bad" gives "eng" and ",bad"; the
            // filter's tokeniser later drops it as outer punctuation.
            records.emplace_back(line.substr(0, comma), line.substr(comma));
        }
    }
    return records;
}

// Fills a filter in the order it needs: stop words, white list, then the black list without
// the terms the white list covers.
std::unique_ptr<QuarnProfanity> LoadFilter(const std::vector<std::string>& languages) {
    auto filter = std::make_unique<QuarnProfanity>();
    for (const auto& language : languages) {
        for (const auto& [code, term] : ReadRecords("stopwords-" + language + ".txt")) {
            filter->AddStopListTerm(term, code);
        }
    }
    filter->BuildStopWordList();
    for (const auto& language : languages) {
        for (const auto& [code, term] : ReadRecords("whitelist-" + language + ".txt")) {
            filter->AddWhiteListTerm(term, code);
        }
    }
    filter->BuildWhiteList();
    for (const auto& language : languages) {
        for (const auto& [code, term] : ReadRecords("blacklist-" + language + ".txt")) {
            // This lookup needs the white list built above, so the two loops can't be swapped. A
            // covered term never enters the black list.
            if (!filter->Find(term, code, ProfanityTrieTypeEnum::WhiteList).wordsDetected()) {
                filter->AddBlackListTerm(term, code);
            }
        }
    }
    filter->BuildBlackList();
    return filter;
}

// What a test expects of one word. sentenceIndex is the offset where the word starts in the
// original text, not the number of a sentence: in "Hello, World!" the second word has wordIndex 1
// and sentenceIndex 7.
struct Token {
    std::string word;
    int32_t wordIndex;
    int32_t sentenceIndex;
    int32_t wordLength;
    bool operator==(const Token&) const = default;
};

std::vector<Token> TokensOf(const pitlune::QuarnProfanityCheckTrieResult& result) {
    std::vector<Token> tokens;
    for (const auto& w : result.words()) {
        tokens.push_back({w->word, w->wordIndex, w->sentenceIndex, w->wordLength});
    }
    return tokens;
}

std::vector<std::string> DetectedOf(const pitlune::QuarnProfanityCheckTrieResult& result) {
    std::vector<std::string> words;
    for (const auto& w : result.detectedWords()) {
        words.push_back(w->word);
    }
    return words;
}

TEST(QuarnProfanityTokeniser, SplitsAtSpacesAndOuterPunctuationKeepingPositions) {
    struct Case {
        std::string text;
        std::string normalised;
        std::vector<Token> tokens;
    };
    // Normalised text is lower case with one space between words, while positions still refer to
    // the original. In "a--b" the dashes separate, and b starts at 3; in "a.b.c" the inner dots
    // stay, giving one token of length 5.
    const std::vector<Case> cases = {
        {"Hello, World!", "hello world", {{"hello", 0, 0, 5}, {"world", 1, 7, 5}}},
        {"don't stop", "don't stop", {{"don't", 0, 0, 5}, {"stop", 1, 6, 4}}},
        {"a.b.c", "a.b.c", {{"a.b.c", 0, 0, 5}}},
        {"a--b", "a b", {{"a", 0, 0, 1}, {"b", 1, 3, 1}}},
        {"!ok", "ok", {{"ok", 0, 1, 2}}},
        {"a   b", "a b", {{"a", 0, 0, 1}, {"b", 1, 4, 1}}},
        {"\tTab\r\nLine\u2028Sep", "tab line sep", {{"tab", 0, 1, 3}, {"line", 1, 6, 4}, {"sep", 2, 11, 3}}},
        {"\u00abQuoted\u00bb x", "quoted x", {{"quoted", 0, 1, 6}, {"x", 1, 9, 1}}},
        // Positions and lengths count UTF-16 units: a code point above U+FFFF is two.
        {"\U0001F600 ÉCOLE", "\U0001F600 école", {{"\U0001F600", 0, 0, 2}, {"école", 1, 3, 5}}},
        {"", "", {}},
        {" ,. ", "", {}},
    };
    // No terms are loaded, so nothing can be detected and censoredText must return the input
    // untouched.
    QuarnProfanity filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = filter.Find(c.text, "", ProfanityTrieTypeEnum::StopWord);
        EXPECT_EQ(result.normalisedText, c.normalised);
        EXPECT_EQ(result.originalText, c.text);
        EXPECT_EQ(TokensOf(result), c.tokens);
        EXPECT_FALSE(result.wordsDetected());
        EXPECT_EQ(result.censoredText(), c.text);
    }
}

TEST(QuarnProfanityTokeniser, StopWordsAreDroppedButStillCounted) {
    auto filter = LoadFilter({"eng"});
    auto result = filter->Find("The bad word", "", ProfanityTrieTypeEnum::BlackList);
    EXPECT_EQ(result.normalisedText, "bad word");
    // "the" is gone but used up index 0, so "bad" keeps index 1 and offset 4, which still fit the
    // original text.
    EXPECT_EQ(TokensOf(result), (std::vector<Token>{{"bad", 1, 4, 3}, {"word", 2, 8, 4}}));
    // The stop-word kind itself keeps them.
    auto kept = filter->Find("The bad word", "", ProfanityTrieTypeEnum::StopWord);
    EXPECT_EQ(kept.normalisedText, "the bad word");
    EXPECT_EQ(DetectedOf(kept), std::vector<std::string>{"the"});
}

TEST(QuarnProfanity, DetectsAndCensorsWithTheFixtureLists) {
    auto filter = LoadFilter({"eng"});
    struct Case {
        std::string text;
        std::vector<std::string> detected;
        std::string censored;
    };
    // Matching runs across word breaks and inside words, but whole words are marked. "b a d"
    // spells the term over three words, so three are starred and the spaces stay; "xbadx" contains
    // it, so all five letters go.
    const std::vector<Case> cases = {
        {"This is BAD!", {"bad"}, "This is ***!"},
        {"b a d", {"b", "a", "d"}, "* * *"},
        {"badge", {}, "badge"},          // white-listed as a whole word
        {"bad badge", {"bad"}, "*** badge"},
        {"xbadx", {"xbadx"}, "*****"},  // inside a longer word
        {"Oh DARN it", {"darn"}, "Oh **** it"},  // the list's ",darn" is the term "darn"
        {"the", {}, "the"},
        {"", {}, ""},
        {"good day", {}, "good day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = filter->Find(c.text, "", ProfanityTrieTypeEnum::BlackList);
        EXPECT_EQ(DetectedOf(result), c.detected);
        EXPECT_EQ(result.wordsDetected(), !c.detected.empty());
        EXPECT_EQ(result.censoredText(), c.censored);
    }
    // A kind given as the raw number 7 must find nothing, even though "bad" is on the black list.
    auto other = filter->Find("bad", "", static_cast<ProfanityTrieTypeEnum>(7));
    EXPECT_FALSE(other.wordsDetected());
    EXPECT_EQ(other.censoredText(), "bad");
}

TEST(QuarnProfanity, TermsOfSeveralWordsAndTheirOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> terms;
        std::string text;
        std::vector<std::string> detected;
        std::string censored;
    };
    const std::vector<Case> cases = {
        {"joined term inside one word", {"bad word"}, "badword", {"badword"}, "*******"},
        {"joined term over two words", {"bad word"}, "bad word", {"bad", "word"}, "*** ****"},
        {"first word alone is no term", {"bad word"}, "bad", {}, "bad"},
        {"stop word between", {"bad word"}, "bad the word", {"bad", "word"}, "*** the ****"},
        // A one-word term that is the first word of a later term stops matching on its own.
        {"short term first", {"bad", "bad word"}, "bad", {}, "bad"},
        {"short term first, long text", {"bad", "bad word"}, "bad word", {"bad", "word"}, "*** ****"},
        {"long term first", {"bad word", "bad"}, "bad", {"bad"}, "***"},
        {"long term first, long text", {"bad word", "bad"}, "bad word", {"bad", "word"}, "*** ****"},
        {"term of stop words only adds nothing", {"the"}, "the", {}, "the"},
        {"term of punctuation only adds nothing", {"?!"}, "?!", {}, "?!"},
        {"term added twice", {"bad", "bad"}, "bad", {"bad"}, "***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuarnProfanity filter;
        // Has to be in place before the terms go in: it is why the term "the" adds nothing, and
        // why "bad the word" still matches with "the" left uncensored.
        filter.AddStopListTerm("the", "eng");
        filter.BuildStopWordList();
        for (const auto& term : c.terms) {
            filter.AddBlackListTerm(term, "eng");
        }
        filter.BuildBlackList();
        auto result = filter.Find(c.text, "", ProfanityTrieTypeEnum::BlackList);
        EXPECT_EQ(DetectedOf(result), c.detected);
        EXPECT_EQ(result.censoredText(), c.censored);
    }
}

TEST(QuarnProfanity, LanguagesSearchedAndReported) {
    auto filter = LoadFilter({"eng", "spa"});
    struct Case {
        std::string text;
        std::string language;
        std::vector<std::vector<std::string>> languagesPerDetectedWord;
    };
    // Each inner list belongs to one detected word. In "bad malo" with no language given, "bad" is
    // found by both lists and "malo" by the Spanish one; asking for "eng" leaves "malo"
    // undetected, so one inner list remains.
    const std::vector<Case> cases = {
        {"bad malo", "", {{"eng", "spa"}, {"spa"}}},
        {"bad malo", "spa", {{"spa"}, {"spa"}}},
        {"bad malo", "eng", {{"eng"}}},
        // A language without lists searches every language.
        {"bad malo", "fra", {{"eng", "spa"}, {"spa"}}},
        // Both found "badge"; the English white list exempts it for both.
        {"badge", "", {}},
        // Searched alone, the Spanish list has no white list to exempt it.
        {"badge", "spa", {{"spa"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.language);
        auto result = filter->Find(c.text, c.language, ProfanityTrieTypeEnum::BlackList);
        std::vector<std::vector<std::string>> languages;
        for (const auto& word : result.detectedWords()) {
            languages.push_back(word->languages);
        }
        EXPECT_EQ(languages, c.languagesPerDetectedWord);
    }
}

TEST(QuarnProfanity, BuiltFilterIsCheckedFromSeveralThreadsAtOnce) {
    auto filter = LoadFilter({"eng", "spa"});
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The workers share one built filter and call Find without a lock, 800 times in all. They
        // report through the atomic counter, and the main thread asserts after the joins, which
        // also keep the captured locals alive long enough.
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto result = filter->Find("the bad malo badge", "", ProfanityTrieTypeEnum::BlackList);
                if (result.censoredText() != "the *** **** badge") {
                    wrong.fetch_add(1);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(QuarnProfanityCheckTrieResult, DetectedWordsAreTheWordsThemselves) {
    auto words = std::vector<std::shared_ptr<CheckWord>>{std::make_shared<CheckWord>("bad", 0, 0),
                                                         std::make_shared<CheckWord>("day", 1, 4)};
    pitlune::QuarnProfanityCheckTrieResult result("Bad day", "bad day", words);
    EXPECT_FALSE(result.wordsDetected());
    EXPECT_EQ(result.censoredText(), "Bad day");

    // Repeated languages collapse: this call and the next leave word 0 with "eng" and "spa" once
    // each.
    result.SetDetectedWord(0, {"eng", "eng"});
    EXPECT_EQ(result.censoredText(), "*** day");
    result.SetDetectedWord(0, {"spa"});
    // 2 and -1 lie outside the two words. The four calls so far leave two detected entries.
    result.SetDetectedWord(2, {"eng"});
    result.SetDetectedWord(-1, {"eng"});
    ASSERT_EQ(result.detectedWords().size(), 2u);
    // Compares the pointers: a detected word is the same object as in words(), so languages set on
    // one are seen through the other.
    EXPECT_EQ(result.detectedWords()[0], result.words()[0]);
    EXPECT_EQ(result.words()[0]->languages, (std::vector<std::string>{"eng", "spa"}));
    result.SetDetectedWord(1, {"eng"});
    EXPECT_EQ(result.censoredText(), "*** ***");

    // A span past the end of the text is cut at the end.
    pitlune::QuarnProfanityCheckTrieResult shortText("ab", "ab", {std::make_shared<CheckWord>("abcdef", 0, 1)});
    // The word claims six units from offset 1, but the text has one left there, so a single star
    // is written. An empty language list still marks the word.
    shortText.SetDetectedWord(0, {});
    EXPECT_EQ(shortText.censoredText(), "a*");
}

}  // namespace
}  // namespace Quarn::Core::SearchAlgorithms
