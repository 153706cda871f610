/*
 * Sorts links by their ending alone; nothing is fetched or parsed, and every text falls into
 * exactly one of the two kinds.
 */
#include "foundation/utilities/StringExtensions.h"

#include <array>

namespace QuarnPlatform::Plugins::QuarnPromo::CrossPromoExtension::StringExtensions {

bool IsImageURL(std::string_view str) {
    // The pattern's "." does not cross a line break, so a link with one never matches.
    if (str.find('\n') != std::string_view::npos) {
        return false;
    }
    for (const std::string_view extension : std::array<std::string_view, 5>{".jpg", ".gif", ".png", ".tga", ".bmp"}) {
        if (str.size() < extension.size()) continue;
        const std::string_view tail = str.substr(str.size() - extension.size());
        bool equal = true;
        for (std::size_t i = 0; i < tail.size(); ++i) {
            // Folds ASCII capitals only, which suffices because the extensions are listed in lower
            // case.
            const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
            equal = equal && c == extension[i];
        }
        if (equal) return true;
    }
    return false;
}

// The plain opposite, so an empty text or "a.jpg?x=1" counts as a video link too.
bool IsYoutubeURL(std::string_view str) { return !IsImageURL(str); }

}  // namespace QuarnPlatform::Plugins::QuarnPromo::CrossPromoExtension::StringExtensions
