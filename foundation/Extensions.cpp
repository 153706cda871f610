/*
 * Supplies the non-template parts that the header's templates call: the row count for
 * permutations, and the logging and label text of record comparisons.
 */
#include "foundation/Extensions.h"

#include <cstdint>

#include "engine/Log.h"

namespace ExtensionMethods::Extensions {

int32_t Factorial(int32_t x) {
    if (x < 2) {
        return x;
    }
    // Unsigned, because signed overflow would be undefined: 13! wraps to 1932053504.
    uint32_t product = 1;
    for (int32_t i = 2; i <= x; ++i) {
        product *= static_cast<uint32_t>(i);
    }
    return static_cast<int32_t>(product);
}

namespace detail {

void LogWarning(const std::string& message) { kiln::Debug::LogWarning(message); }

void LogError(const std::string& message) { kiln::Debug::LogError(message); }

std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string RemoveFieldPrefixesUpper(std::string_view text) {
    std::string stripped;
    stripped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Matched anywhere, since labels are built up as paths: "CARS[0]+m_speed" becomes
        // "CARS[0]+SPEED". The extra increment skips the 'm', the loop's own the underscore.
        if (text[i] == 'm' && i + 1 < text.size() && text[i + 1] == '_') {
            ++i;
            continue;
        }
        stripped += text[i];
    }
    return UpperText(stripped);
}

}  // namespace detail

}  // namespace ExtensionMethods::Extensions
