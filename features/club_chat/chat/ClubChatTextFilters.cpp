/*
 * Stars out flagged words in received messages, and passes other text checks to a profanity
 * manager looked up at each call. Censor runs ReplaceWholeWord once per flagged word, and each run
 * works on the output of the one before. Matches are found by bytes, while the number of stars
 * counts characters. No state is kept between calls.
 */
#include "features/club_chat/chat/ClubChatTextFilters.h"

#include "foundation/text/LanguageProfanityManager.h"

namespace Quarn::Clubs::Chat {
namespace {

// Letters, digits and the underscore. Bytes of multi-byte UTF-8 characters count as letters,
// so a flagged word glued to a non-ASCII letter is not a whole word.
bool IsWordByte(unsigned char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// Characters, not bytes: UTF-8 continuation bytes do not start one.
std::size_t CharacterCount(std::string_view word) {
    std::size_t count = 0;
    // "é" is the bytes C3 A9; only C3 counts, so the word gets one star and not two.
    for (const char c : word) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

// With "bad badly" and "bad", the hit at 0 ends before a space and becomes "***"; the hit at 4 is
// followed by 'l' and stays, giving "*** badly".
std::string ClubChatServerProfanityHandler::ReplaceWholeWord(std::string_view text, std::string_view word) {
    // An empty word would match with length zero, so from could stay where it is and the loop
    // would not end.
    if (word.empty()) return std::string(text);
    std::string out;
    std::size_t unreplaced = 0;
    std::size_t from = 0;
    bool replaced = false;
    while (from < text.size()) {
        const std::size_t hit = text.find(word, from);
        if (hit == std::string_view::npos) break;
        const std::size_t after = hit + word.size();
        const bool startOk = hit == 0 || !IsWordByte(static_cast<unsigned char>(text[hit - 1]));
        const bool endOk = after >= text.size() || !IsWordByte(static_cast<unsigned char>(text[after]));
        if (!startOk || !endOk) {
            // Moves one byte, not a whole word, because a valid match may overlap the rejected
            // one: for "a a" in "ba a a" the hit at 1 fails and the one at 3 counts.
            from = hit + 1;
            continue;
        }
        out.append(text.substr(unreplaced, hit - unreplaced));
        out.append(CharacterCount(word), k_replacementCharacter);
        unreplaced = after;
        from = after;
        replaced = true;
    }
    if (!replaced) return std::string(text);
    // After a match at the very end unreplaced equals the text's size, which substr accepts and
    // answers with an empty view.
    out.append(text.substr(unreplaced));
    return out;
}

std::string ClubChatServerProfanityHandler::Censor(std::string_view message,
                                                   const std::shared_ptr<std::vector<ProfanityResult>>& results) const {
    if (message.empty()) return {};
    std::string text(message);
    if (!results) return text;
    for (const ProfanityResult& result : *results) {
        if (!result.Word || result.Word->empty()) continue;
        // Order matters: with "bad" before "bad word", the text "bad word" becomes "*** word" and
        // the second entry no longer matches.
        text = ReplaceWholeWord(text, *result.Word);
    }
    return text;
}

bool QZClubChatMessageTextProfanityFilter::DoesContainProfanity(std::string_view text) const {
    auto* manager = Manager();
    return manager != nullptr && manager->ContainsProfanity(text);
}

std::string QZClubChatMessageTextProfanityFilter::CensorText(std::string_view text) const {
    auto* manager = Manager();
    return manager != nullptr ? manager->CensorProfanity(text) : std::string(text);
}

}  // namespace Quarn::Clubs::Chat
