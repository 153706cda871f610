#pragma once
// The chat's text filters: the pass-through filter, the filter over the game's profanity
// manager (the word lists the client ships), and the censor of the words the chat server
// flagged in a received message (whole words only, ordinal comparison, each flagged word's
// characters replaced by '*').

#include "features/club_chat/chat/ChatRecords.h"

#include <functional>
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

}  // namespace Quarn::Clubs::Chat

namespace Quarn::Profanity {
class LanguageProfanityManager;
}

namespace Quarn::Clubs::Chat {

// Asks the game's profanity manager, found at each call (the composition root makes it as its
// own row); while there is none, no text is profane and every text stays as it is.
class QZClubChatMessageTextProfanityFilter final : public IClubChatMessageTextFilter {
public:
    using ManagerSource = std::function<Quarn::Profanity::LanguageProfanityManager*()>;
    explicit QZClubChatMessageTextProfanityFilter(ManagerSource manager) : m_manager(std::move(manager)) {}
    bool DoesContainProfanity(std::string_view text) const override;
    std::string CensorText(std::string_view text) const override;

private:
    Quarn::Profanity::LanguageProfanityManager* Manager() const { return m_manager ? m_manager() : nullptr; }
    ManagerSource m_manager;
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
