#include "features/ftue/TermsLinkText.h"

namespace pitlune {
namespace {

constexpr std::string_view kOpen = "<u>";
constexpr std::string_view kClose = "</u>";

}  // namespace

std::string BuildTermsLinkText(const std::string& localised) {
    const size_t first = localised.find(kOpen);
    if (first == std::string::npos) return localised;
    std::string text;
    text.reserve(localised.size() + 64);
    for (size_t pos = 0;;) {
        const size_t close = localised.find(kClose, pos);
        text.append(localised, pos, close == std::string::npos ? std::string::npos : close - pos);
        if (close == std::string::npos) break;
        text += "</link></u>";
        pos = close + kClose.size();
    }
    text.insert(first + kOpen.size(), "<link=\"TOS\">");
    const size_t last = text.rfind(kOpen);
    if (last != first) text.insert(last + kOpen.size(), "<link=\"PACP\">");
    return text;
}

}  // namespace pitlune
