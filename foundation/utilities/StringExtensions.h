#pragma once
// Link kinds of the cross-promotion feed.

#include <string_view>

namespace QuarnPlatform::Plugins::QuarnPromo::CrossPromoExtension::StringExtensions {

// Ends in .jpg, .gif, .png, .tga or .bmp, ignoring case.
bool IsImageURL(std::string_view str);
// Any link that is not an image counts as a video link.
bool IsYoutubeURL(std::string_view str);

}  // namespace QuarnPlatform::Plugins::QuarnPromo::CrossPromoExtension::StringExtensions
