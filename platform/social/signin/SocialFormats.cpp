/*
 * Turns score values into board text, reads scores and recipient counts out of graph replies, and
 * masks tokens in text. The functions share no state, and input that does not parse gives none or
 * 0 instead of an exception. Formatting splits off the sign first and then works on an unsigned
 * magnitude, so the helpers never meet a negative number.
 */
#include "platform/social/signin/SocialFormats.h"

#include <array>
#include <limits>

namespace pitlune::QuarnSocial {
namespace {

std::string Padded(uint64_t value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Commas go in from the right, so the positions still to be visited do not shift: 1234567 becomes
// 1234,567 and then 1,234,567.
std::string Grouped(uint64_t magnitude) {
    std::string digits = std::to_string(magnitude);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// Whole part and one padded remainder: fixed-point values and minutes.
std::string WholeAndRest(uint64_t magnitude, uint64_t divisor, size_t width) {
    return std::to_string(magnitude / divisor) + "." + Padded(magnitude % divisor, width);
}

std::string Unsigned(uint64_t m, EScoreFormatType format) {
    using F = EScoreFormatType;
    switch (format) {
        case F::k_eInteger: return Grouped(m);
        case F::k_eFixedPoint1DP: return WholeAndRest(m, 10, 1);
        case F::k_eFixedPoint2DP:
        case F::k_eMoney2DP: return WholeAndRest(m, 100, 2);
        case F::k_eFixedPoint3DP: return WholeAndRest(m, 1000, 3);
        case F::k_eElapsedTimeMin: return WholeAndRest(m, 60, 2);
        case F::k_eElapsedTimeSec: return std::to_string(m / 3600) + "." + Padded(m % 3600 / 60, 2) + "." + Padded(m % 60, 2);
        case F::k_eElapsedTimeHun:
            return std::to_string(m / 360000) + "." + Padded(m % 360000 / 6000, 2) + "." + Padded(m % 6000 / 100, 2) + "." +
                   Padded(m % 100, 2);
        case F::k_eMoneyWhole: break;
    }
    return std::to_string(m);
}

void MaskAfter(std::string& text, const std::string& marker, std::string_view stopAt) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        const size_t start = at + marker.size();
        size_t end = text.find_first_of(stopAt, start);
        if (end == std::string::npos) end = text.size();
        text.replace(start, end - start, "***");
        // The search resumes behind the mask, so the same marker is not found again:
        // "access_token=abc&x=1" becomes "access_token=***&x=1" and the scan goes on at "&".
        at = start + 3;
    }
}

}  // namespace

std::string FormatScore(int64_t value, EScoreFormatType format) {
    // The magnitude as unsigned, so the most negative value keeps its digits.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The sign is added here because the whole part alone can lose it: -5 with two decimals has
    // whole part 0 and must read -0.05.
    return (value < 0 ? "-" : "") + Unsigned(magnitude, format);
}

std::optional<int64_t> ReadGraphScore(const nlohmann::json& score) {
    // The JSON library counts unsigned numbers as integers too, so they are excluded here and
    // range-checked below. Fractions and numbers in quotes give none.
    if (score.is_number_integer() && !score.is_number_unsigned()) return score.get<int64_t>();
    if (score.is_number_unsigned() && score.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(score.get<uint64_t>());
    return std::nullopt;
}

int64_t CountAppRequestRecipients(std::string_view rawReply) {
    const nlohmann::json reply = nlohmann::json::parse(rawReply, nullptr, false);
    if (!reply.is_object()) return 0;
    const auto to = reply.find("to");
    if (to == reply.end()) return 0;
    if (to->is_array()) return static_cast<int64_t>(to->size());
    if (!to->is_string()) return 0;
    int64_t count = 0;
    const std::string& text = to->get_ref<const std::string&>();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        // A part counts if something other than a space comes before its comma: "1, 2,,3" gives 3.
        // For a blank last part the search returns npos, which is never below comma.
        if (text.find_first_not_of(' ', start) < comma) ++count;
        start = comma + 1;
    }
    return count;
}

std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets) {
    MaskAfter(text, "access_token=", "&# \"'\n");
    MaskAfter(text, "\"access_token\":\"", "\"");
    for (const std::string& secret : secrets) {
        // An empty secret matches at every position, and each replacement would lengthen the text,
        // so the loop below would not end.
        if (secret.empty()) continue;
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) text.replace(at, secret.size(), "***");
    }
    return text;
}

}  // namespace pitlune::QuarnSocial
