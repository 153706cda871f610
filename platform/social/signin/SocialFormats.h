#pragma once
// The social facade's text handling that the graph, the leaderboards and the logs rely on:
// score formats shown on the boards, score values read from graph replies, the recipient count
// of an app-request reply, and the masking of tokens and auth codes before a line is logged or a
// URL recorded.

#include "backend/request/EndpointPath.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pitlune::QuarnSocial {

enum class EScoreFormatType : int32_t {
    k_eInteger = 0,
    k_eFixedPoint1DP = 1,
    k_eFixedPoint2DP = 2,
    k_eFixedPoint3DP = 3,
    k_eElapsedTimeMin = 4,
    k_eElapsedTimeSec = 5,
    k_eElapsedTimeHun = 6,
    k_eMoneyWhole = 7,
    k_eMoney2DP = 8,
};

// A board's text of a value: integers with "," group separators; fixed-point values as whole
// and decimals; elapsed times as hours and minutes, seconds, hundredths. The parts after the
// first are zero-padded (decimals to 1 to 3 digits, minutes, seconds and hundredths to 2) and
// joined by "."; a negative value carries its sign once, in front.
std::string FormatScore(int64_t value, EScoreFormatType format);

// A graph "score" field: a JSON integer that fits 64 bits, else none (the record is skipped).
std::optional<int64_t> ReadGraphScore(const nlohmann::json& score);

// The recipients of an app-request reply's "to": the entries of a list, or the non-empty parts
// of comma-separated text; 0 when the reply does not decode or has no "to".
int64_t CountAppRequestRecipients(std::string_view rawReply);

// The text with the value of every "access_token" (URL parameter or JSON member) and every
// given secret (an auth code) replaced by "***".
std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets = {});

// One URL path segment: the backend's encoder (every byte outside the unreserved set
// percent-encoded, and the dots of "." and "..").
using ::pitlune::EncodePathSegment;

}  // namespace pitlune::QuarnSocial
