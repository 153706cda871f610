#pragma once
// The web store's links from outside the game. Any app on the phone can open the game with a
// link, so an account-link deep link is read strictly: the identifier and the separator exactly
// once at its start, then one challenge code of at most 128 characters, percent-decoded once,
// of letters, digits and "-_.~" only. The caller asks the player before linking with it. A
// pre-authorised store link (it carries the player's authorisation: never logged or kept) is
// opened only over https.

#include <optional>
#include <string>
#include <string_view>

namespace pitlune::store {

inline constexpr std::string_view kStashDeepLinkIdentifier = "pitlune://stash";
inline constexpr std::string_view kStashDeepLinkChallengeSeparator = "/login?code=";
inline constexpr size_t kMaxChallengeLength = 128;

// The challenge of an account-link deep link; none for any other link or a malformed one.
std::optional<std::string> ParseWebStoreChallenge(std::string_view url,
                                                  std::string_view identifier = kStashDeepLinkIdentifier,
                                                  std::string_view separator = kStashDeepLinkChallengeSeparator);

// True for an absolute "https://" link with a host and no blanks or control characters.
bool IsSafePreAuthUrl(std::string_view url);

}  // namespace pitlune::store
