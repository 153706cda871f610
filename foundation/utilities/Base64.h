#pragma once
// Standard Base64 (RFC 4648) with padding, and its reading. The reading also takes the URL
// alphabet ("-" and "_") and missing padding, as the REST client's token claims come.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::Base64 {

std::string Encode(std::span<const uint8_t> bytes);
// None for a text with characters outside both alphabets or misplaced padding.
std::optional<std::vector<uint8_t>> Decode(std::string_view text);
// Only the standard alphabet with its padding: a text whose length is not a multiple of four,
// or that holds "-" or "_", gives none.
std::optional<std::vector<uint8_t>> DecodeStrict(std::string_view text);

}  // namespace pitlune::Base64
