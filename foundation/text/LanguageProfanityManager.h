#pragma once
// What the club features ask of the profanity search engine: whether a text holds profanity
// and its censored form, with the word lists of English and of the player's language.
//
// Checking before initialisation initialises with the player's language (the language source
// the composition root gives) and logs that it did; no text passes unchecked.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/QuarnProfanity.h"

namespace Quarn::Profanity {

struct ProfanityFilterRecord {
    std::string languageCode;
    std::string text;
};

// One record per non-empty line holding a comma: the code before the first comma, and the
// rest of the line from that comma on. Lines split at CR LF, CR or LF.
std::vector<ProfanityFilterRecord> ParseWordList(std::string_view text);
// The word-list tag of a language string ("ES-MX" gives "spa"); empty when it has none.
std::string ListTag(std::string_view languageString);

class ProfanityFilterController {
public:
    ProfanityFilterController(const std::vector<ProfanityFilterRecord>& black,
                              const std::vector<ProfanityFilterRecord>& white,
                              const std::vector<ProfanityFilterRecord>& stopWords);
    std::optional<pitlune::QuarnProfanityCheckTrieResult> CheckTextForProfanity(std::string_view text,
                                                                               const std::string& languageCode) const;

private:
    std::unique_ptr<Core::SearchAlgorithms::QuarnProfanity> m_profanity;
};

class LanguageProfanityManager {
public:
    static constexpr std::string_view kEnglishTag = "eng";
    static constexpr std::string_view kBlackListCSVPath = "blacklist-{0}";
    static constexpr std::string_view kWhiteListCSVPath = "whitelist-{0}";
    static constexpr std::string_view kStopWordListCSVPath = "stopwords-{0}";

    // The text resource of a name, or none when it does not exist.
    using ResourceLoader = std::function<std::optional<std::string>(const std::string& name)>;
    // The player's language string, for a check made before initialisation.
    using LanguageSource = std::function<std::string()>;

    LanguageProfanityManager(ResourceLoader loader, LanguageSource language);
    LanguageProfanityManager(ResourceLoader loader, LanguageSource language, std::string blackListPath,
                             std::string whiteListPath, std::string stopWordListPath);

    bool IsInitialized() const { return m_profanityController != nullptr; }
    void InitProfanityController(std::string_view playerLanguage);
    void ReInitializeProfanityController(std::string_view playerLanguage);

    bool ContainsProfanity(std::string_view text);
    bool ContainsProfanity(std::string_view text, std::optional<pitlune::QuarnProfanityCheckTrieResult>& result);
    std::string CensorProfanity(std::string_view text);

private:
    std::vector<ProfanityFilterRecord> ReadWordList(const std::string& name) const;
    std::string PathFor(const std::string& pattern, std::string_view tag) const;

    ResourceLoader m_loader;
    LanguageSource m_language;
    std::string m_blackListCSVPath;
    std::string m_whiteListCSVPath;
    std::string m_stopWordListCSVPath;
    std::unique_ptr<ProfanityFilterController> m_profanityController;
};

// Loads text resources through the current engine's resources.
LanguageProfanityManager::ResourceLoader EngineTextResources();

}  // namespace Quarn::Profanity
