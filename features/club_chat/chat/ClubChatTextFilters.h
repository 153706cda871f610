#pragma once
// The chat's two text filters: the pass-through filter for typed text, and the censor of the
// words the chat server flagged in a received message (whole words only, ordinal comparison,
// each flagged word's characters replaced by '*').

#include "features/club_chat/chat/ChatRecords.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::Clubs::Chat {

class IClubChatMessageTextFilter {
public:
    virtual ~IClubChatMessageTextFilter() = default;
    virtual bool DoesContainProfanity(std::string_view text) const = 0;
    virtual std::string CensorText(std::string_view text) const = 0;
};

class DummyClubChatMessageTextFilter final : public IClubChatMessageTextFilter {
public:
    bool DoesContainProfanity(std::string_view) const override { return false; }
    std::string CensorText(std::string_view text) const override { return std::string(text); }
};

class IClubChatProfanityHandler {
public:
    virtual ~IClubChatProfanityHandler() = default;
    virtual std::string Censor(std::string_view message,
                               const std::shared_ptr<std::vector<ProfanityResult>>& results) const = 0;
};

class ClubChatServerProfanityHandler final : public IClubChatProfanityHandler {
public:
    static constexpr char k_replacementCharacter = '*';
    // Results apply in list order, each on the text the previous one produced; a result with
    // an empty word is skipped.
    std::string Censor(std::string_view message,
                       const std::shared_ptr<std::vector<ProfanityResult>>& results) const override;
    // Every whole-word occurrence of the word replaced; the text unchanged when there is none.
    static std::string ReplaceWholeWord(std::string_view text, std::string_view word);
};

}  // namespace Quarn::Clubs::Chat
