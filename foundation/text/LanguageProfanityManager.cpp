/*
 * Decides whether a text holds profanity and produces its censored form, from word lists that an
 * injected loader fetches by name. Initialising reads the black, white and stop lists, parses them
 * into records and hands them to a controller, which fills the search engine. Checks run through
 * that controller and build it first if there is none. Once it exists, InitProfanityController
 * does nothing, so a change of language has to go through ReInitializeProfanityController.
 */
#include "foundation/text/LanguageProfanityManager.h"

#include <array>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Quarn::Profanity {

using Core::SearchAlgorithms::ProfanityTrieTypeEnum;
using Core::SearchAlgorithms::QuarnProfanity;

std::vector<ProfanityFilterRecord> ParseWordList(std::string_view text) {
    std::vector<ProfanityFilterRecord> records;
    std::size_t start = 0;
    // The bound includes text.size() so that a text ending in a line break leaves the loop
    // cleanly: for "en,a\r\n" start becomes 6, the size, the last line is empty and adds no
    // record, and the break below ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (const std::size_t comma = line.find(','); comma != std::string_view::npos) {
            records.push_back({std::string(line.substr(0, comma)), std::string(line.substr(comma))});
        }
        if (end == text.size()) break;
        // CR LF counts as one break and skips two characters; a lone CR or LF skips one. The
        // length is tested before text[end + 1] is read, because a CR may be the last character.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return records;
}

std::string ListTag(std::string_view languageString) {
    std::string normalised;
    for (const char c : languageString) {
        // Dropping separators and lowering ASCII letters lets one table entry serve several
        // spellings: "pt-BR", "pt_br" and "PTBR" all become "ptbr".
        if (c == '-' || c == '_') continue;
        normalised += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The whole normalised string must match, so a region needs its own entry: "en" gives "eng",
    // but "en-GB" becomes "engb" and has no tag. The array size must grow with the entries, or the
    // code does not compile.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kTags{{
        {"en", "eng"}, {"de", "deu"}, {"es", "spa"}, {"esmx", "spa"}, {"fr", "fra"}, {"it", "ita"},
        {"ja", "jpn"}, {"ko", "kor"}, {"ptbr", "por"}, {"ru", "rus"}, {"zhcn", "cmn"}, {"zhtw", "zho"},
        {"hu", "hun"}, {"nl", "nld"}, {"fi", "fin"},
    }};
    for (const auto& [language, tag] : kTags) {
        if (language == normalised) return std::string(tag);
    }
    return {};
}

ProfanityFilterController::ProfanityFilterController(const std::vector<ProfanityFilterRecord>& black,
                                                     const std::vector<ProfanityFilterRecord>& white,
                                                     const std::vector<ProfanityFilterRecord>& stopWords) {
    // With no black words there is nothing to search for, so no engine is made and
    // CheckTextForProfanity returns no result.
    if (black.empty()) return;
    m_profanity = std::make_unique<QuarnProfanity>();
    for (const auto& record : stopWords) m_profanity->AddStopListTerm(record.text, record.languageCode);
    m_profanity->BuildStopWordList();
    // The white list must be filled and built before the black loop below, which searches it to
    // decide which words to leave out.
    if (!white.empty()) {
        for (const auto& record : white) m_profanity->AddWhiteListTerm(record.text, record.languageCode);
        m_profanity->BuildWhiteList();
    }
    for (const auto& record : black) {
        // A black word its language white-lists never enters the black list.
        if (!m_profanity->Find(record.text, record.languageCode, ProfanityTrieTypeEnum::WhiteList).wordsDetected()) {
            m_profanity->AddBlackListTerm(record.text, record.languageCode);
        }
    }
    m_profanity->BuildBlackList();
}

std::optional<pitlune::QuarnProfanityCheckTrieResult> ProfanityFilterController::CheckTextForProfanity(
    std::string_view text, const std::string& languageCode) const {
    if (!m_profanity) return std::nullopt;
    return m_profanity->Find(text, languageCode, ProfanityTrieTypeEnum::BlackList);
}

LanguageProfanityManager::LanguageProfanityManager(ResourceLoader loader, LanguageSource language)
    : LanguageProfanityManager(std::move(loader), std::move(language), std::string(kBlackListCSVPath),
                               std::string(kWhiteListCSVPath), std::string(kStopWordListCSVPath)) {}

LanguageProfanityManager::LanguageProfanityManager(ResourceLoader loader, LanguageSource language,
                                                   std::string blackListPath, std::string whiteListPath,
                                                   std::string stopWordListPath)
    : m_loader(std::move(loader)),
      m_language(std::move(language)),
      m_blackListCSVPath(std::move(blackListPath)),
      m_whiteListCSVPath(std::move(whiteListPath)),
      m_stopWordListCSVPath(std::move(stopWordListPath)) {}

std::string LanguageProfanityManager::PathFor(const std::string& pattern, std::string_view tag) const {
    std::string path = pattern;
    // Replaces the first "{0}", three characters long: "blacklist-{0}" with "spa" gives
    // "blacklist-spa". A pattern without the placeholder comes back unchanged, whatever the tag.
    if (const std::size_t at = path.find("{0}"); at != std::string::npos) path.replace(at, 3, tag);
    return path;
}

std::vector<ProfanityFilterRecord> LanguageProfanityManager::ReadWordList(const std::string& name) const {
    const std::optional<std::string> text = m_loader ? m_loader(name) : std::nullopt;
    // No loader, no such resource and an empty resource all give an empty list without a log
    // entry, so a language that lacks a list adds nothing to the English one.
    if (!text || text->empty()) return {};
    std::vector<ProfanityFilterRecord> records = ParseWordList(*text);
    kiln::Debug::Log("Loaded " + name + " containing " + std::to_string(records.size()) + " words.");
    return records;
}

void LanguageProfanityManager::InitProfanityController(std::string_view playerLanguage) {
    if (m_profanityController) return;
    std::vector<ProfanityFilterRecord> black = ReadWordList(PathFor(m_blackListCSVPath, kEnglishTag));
    std::vector<ProfanityFilterRecord> white = ReadWordList(PathFor(m_whiteListCSVPath, kEnglishTag));
    std::vector<ProfanityFilterRecord> stop = ReadWordList(PathFor(m_stopWordListCSVPath, kEnglishTag));
    const std::string tag = ListTag(playerLanguage);
    // English is already loaded at this point, so its tag is skipped to avoid adding each record
    // twice. A language without a tag stays with the English lists alone.
    if (!tag.empty() && tag != kEnglishTag) {
        // The second list is taken by value, so its strings can be moved out instead of copied.
        const auto append = [](std::vector<ProfanityFilterRecord>& into, std::vector<ProfanityFilterRecord> more) {
            into.insert(into.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        };
        append(black, ReadWordList(PathFor(m_blackListCSVPath, tag)));
        append(white, ReadWordList(PathFor(m_whiteListCSVPath, tag)));
        append(stop, ReadWordList(PathFor(m_stopWordListCSVPath, tag)));
    }
    m_profanityController = std::make_unique<ProfanityFilterController>(black, white, stop);
}

void LanguageProfanityManager::ReInitializeProfanityController(std::string_view playerLanguage) {
    // The old controller has to go first, because InitProfanityController returns at once while
    // one exists.
    m_profanityController.reset();
    InitProfanityController(playerLanguage);
}

bool LanguageProfanityManager::ContainsProfanity(std::string_view text) {
    std::optional<pitlune::QuarnProfanityCheckTrieResult> ignored;
    return ContainsProfanity(text, ignored);
}

bool LanguageProfanityManager::ContainsProfanity(std::string_view text,
                                                 std::optional<pitlune::QuarnProfanityCheckTrieResult>& result) {
    // Clears whatever the caller passed in, so that the early return for empty text cannot leave
    // an earlier result behind. That return also comes before the initialisation, so an empty text
    // loads no lists.
    result.reset();
    if (text.empty()) return false;
    if (!m_profanityController) {
        // Without a language source the string is empty, which has no tag, so only the English
        // lists are loaded.
        const std::string language = m_language ? m_language() : std::string();
        kiln::Debug::LogError("Profanity filter not initialized yet! Initialising it for the language '" + language +
                              "' before the check.");
        InitProfanityController(language);
    }
    result = m_profanityController->CheckTextForProfanity(text, std::string());
    // A missing result counts as no profanity. When a search did run, result stays filled even if
    // this returns false.
    return result && result->wordsDetected();
}

std::string LanguageProfanityManager::CensorProfanity(std::string_view text) {
    std::optional<pitlune::QuarnProfanityCheckTrieResult> result;
    // A true return implies that result is filled, so it can be dereferenced; otherwise the text
    // comes back unchanged.
    return ContainsProfanity(text, result) ? result->censoredText() : std::string(text);
}

LanguageProfanityManager::ResourceLoader EngineTextResources() {
    // The engine is looked up on each call and not captured, so the loader can be created before
    // an engine exists and keeps no pointer to one that is gone. Having no engine looks the same
    // to the caller as a missing resource.
    return [](const std::string& name) -> std::optional<std::string> {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        if (!engine) return std::nullopt;
        const auto asset = engine->GetResources().Load<kiln::TextAsset>(name);
        if (!asset) return std::nullopt;
        return asset->GetText();
    };
}

}  // namespace Quarn::Profanity
