// The hub's blacklisted-message set against a plain search: lines of the input are entries,
// the last line the text; both must agree (ASCII letters compared without case).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/SubstringSet.h"

namespace {
std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> entries;
    std::size_t start = 0;
    std::size_t end = 0;
    while ((end = input.find('\n', start)) != std::string_view::npos && entries.size() < 64) {
        entries.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const std::string text(input.substr(start));
    const std::string foldedText = Folded(text);
    bool expected = false;
    for (const std::string& entry : entries) expected = expected || foldedText.find(Folded(entry)) != std::string::npos;
    if (pitlune::SubstringSet(entries).FoundIn(text) != expected) std::abort();
    return 0;
}
