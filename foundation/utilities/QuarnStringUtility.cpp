#include "foundation/utilities/QuarnStringUtility.h"

namespace pitlune::QuarnStringUtility {

namespace {

// The marker "{name?}" at `at`, name being one or more characters of the code range A..z;
// its length, or 0.
std::size_t MarkerAt(std::string_view text, std::size_t at, std::string_view& name) {
    if (text[at] != '{') return 0;
    std::size_t end = at + 1;
    while (end < text.size() && text[end] >= 'A' && text[end] <= 'z') ++end;
    if (end == at + 1 || end + 1 >= text.size() || text[end] != '?' || text[end + 1] != '}') return 0;
    name = text.substr(at + 1, end - at - 1);
    return end + 2 - at;
}

}  // namespace

std::string NamedStringReplacement(std::string_view sFormat, const Replacements& replacements) {
    std::string out;
    out.reserve(sFormat.size());
    for (std::size_t i = 0; i < sFormat.size();) {
        bool replaced = false;
        if (sFormat[i] == '{') {
            for (const auto& [key, value] : replacements) {
                const std::size_t close = i + 1 + key.size();
                if (close < sFormat.size() && sFormat[close] == '}' && sFormat.substr(i + 1, key.size()) == key) {
                    out += value;
                    i = close + 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += sFormat[i++];
    }
    return out;
}

std::string NamedStringPredicatedReplacement(std::string_view sFormat, const Replacements& replacements) {
    const std::string text = NamedStringReplacement(sFormat, replacements);
    std::string out;
    int markers = 0;
    bool keep = true;
    for (std::size_t i = 0; i < text.size();) {
        std::string_view name;
        if (const std::size_t length = MarkerAt(text, i, name)) {
            ++markers;
            // An odd marker opens a section, kept only for a known key; an even one closes it.
            keep = markers % 2 == 0 || replacements.find(name) != replacements.end();
            i += length;
            continue;
        }
        if (keep) out += text[i];
        ++i;
    }
    return out;
}

}  // namespace pitlune::QuarnStringUtility
