#pragma once
// Every secret the fixtures hand out in this process: the backend's tokens (whole, and their
// signature segment), the race host's session keys. The tests' log and analytics watches look
// for them in what leaves the client; nothing is ever forgotten, so a token of an earlier test
// still counts.

#include <optional>
#include <string>
#include <string_view>

namespace pitlune::testing {

class IssuedSecrets {
public:
    // Texts shorter than this are too common to be told apart from ordinary text.
    static constexpr std::size_t kShortest = 12;

    // Records a secret (ignored when shorter than kShortest).
    static void Issue(std::string_view secret);
    // A token of three dot-separated segments: the whole token and its signature segment.
    static void IssueToken(std::string_view token);
    // The first recorded secret that occurs in the text.
    static std::optional<std::string> FoundIn(std::string_view text);
};

}  // namespace pitlune::testing
