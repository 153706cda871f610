#include "base/JsonDepth.h"

namespace base {

namespace {

// How many bytes open an array or an object, counted in blocks the compiler vectorises,
// stopping once the count passes `limit`.
bool OpensMoreThan(std::string_view text, std::size_t limit) {
    constexpr std::size_t kBlock = 4096;
    std::size_t opened = 0;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        const std::size_t end = text.size() - at < kBlock ? text.size() : at + kBlock;
        std::size_t count = 0;
        // Branch-free: both tests are counted as numbers and or-ed.
        for (std::size_t i = at; i < end; ++i) {
            count += static_cast<std::size_t>(text[i] == '[') | static_cast<std::size_t>(text[i] == '{');
        }
        opened += count;
        if (opened > limit) return true;
    }
    return false;
}

}  // namespace

bool JsonNestsDeeper(std::string_view text, std::size_t limit) {
    if (!OpensMoreThan(text, limit)) return false;
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace base
