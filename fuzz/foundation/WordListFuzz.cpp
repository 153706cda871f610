// Word-list lines: every record starts at a comma and comes from one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/text/LanguageProfanityManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& record : Quarn::Profanity::ParseWordList(text)) {
        if (record.text.empty() || record.text[0] != ',') std::abort();
        if (record.text.find_first_of("\r\n") != std::string::npos) std::abort();
        if (record.languageCode.find(',') != std::string::npos) std::abort();
    }
    return 0;
}
