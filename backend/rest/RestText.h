#pragma once
// Text rules of the REST client that stand apart from its state: the nonce scan of a reply,
// the status line, the token's claims, the masking of secrets, the application version and
// the time-zone offset. Each takes untrusted text and never fails on it.

#include "backend/request/Payload.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pitlune::rest {

// The value of the first "nextSessionNonce":"<value>" in the text whose value is one or more
// lower-case hex digits, "/" or "-", with no blank anywhere between the quotes.
std::optional<std::string> FindSessionNonce(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing past
// U+10FFFF, no sequence cut short): text the JSON writer writes without refusing it.
bool IsUtf8Text(std::string_view bytes);
// Whether a reply's headers, as a JSON object of name to value (a later header of a name
// replacing an earlier one), can be written as JSON: every name and every kept value UTF-8 text.
bool HeadersAreText(const std::vector<std::pair<std::string, std::string>>& headers);

// The status of a status line ("HTTP/1.1 200 OK"); 0, with `error` called with the line to
// log, when it has fewer than three blank-separated fields or its code is not a 32-bit integer.
int32_t ParseStatusCode(std::string_view line, std::string_view url,
                        const std::function<void(const std::string&)>& error);

// The claims of a token of three "."-separated segments whose middle one is Base64 (either
// alphabet, padding optional) of a JSON object. None for anything else; `error` receives the
// line to log for a wrong segment count.
std::optional<Payload> DecodeTokenClaims(std::string_view token, const std::function<void(const std::string&)>& error);

// Keys whose string values are secrets: bearer tokens, the token sequence's tokens, a social
// provider's token and the race session's key.
bool IsSecretKey(std::string_view key);
// The text with the string value of every secret key ("key":"value", blanks allowed around the
// colon, escapes honoured) replaced by the mask; any other text is left as it stands.
std::string MaskSecrets(std::string_view text, std::string_view mask);

// "<major>.<minor>.00" of a version with at least two non-empty "."-separated parts; fails with
// std::invalid_argument otherwise.
std::string SafeAppVersion(std::string_view bundleVersion);

// Whole hours of a UTC offset given in minutes, rounded toward zero (+5:30 gives 5, -3:30 gives -3).
int32_t WholeHours(int32_t offsetMinutes);
// The local time zone's standard offset from UTC in minutes (daylight saving not applied).
int32_t LocalStandardOffsetMinutes();

}  // namespace pitlune::rest
